// Every text of the tutorial window and the About dialog against its own
// background, measured in the pixels drawn, under the light palette and under
// a dark one: each must reach a contrast ratio of 4.5:1.
#include "a11y/accessible.h"
#include "support/contrast.h"
#include "support/controls.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <functional>
#include <memory>

using fixture::control;

namespace {

using contrastmeasure::contrast;

// What the text in a patch of pixels reaches: the patch's commonest colour
// is its background, and the pixel farthest from it in contrast is the core
// of a glyph (anti-aliased edges only come closer to the background).
struct Measure {
    // An empty patch leaves these defaults standing. A patch of one flat colour has no second
    // colour to find, so its text stays 0 and its ratio 1, which check() counts as a failure.
    QRgb background = 0;
    QRgb text = 0;
    double ratio = 1;
};

// Builds a histogram of the patch, then goes through it twice: once for the commonest colour and
// once for the colour farthest from it. The second pass needs the background settled, so the two
// loops can't be merged. The patch must hold more background than glyph, and no border or icon,
// which could be taken for the text.
Measure measure(const QImage &patch)
{
    QHash<QRgb, int> count;
    for (int y = 0; y < patch.height(); ++y)
        for (int x = 0; x < patch.width(); ++x)
            ++count[patch.pixel(x, y) | 0xff000000];
    Measure m;
    int most = 0;
    // On a tie the colour met first wins, and QHash keeps no fixed order, so a patch should have
    // one clearly dominant colour.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            m.background = it.key();
        }
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (const double r = contrast(it.key(), m.background); r > m.ratio) {
            m.ratio = r;
            m.text = it.key();
        }
    return m;
}

// The dark palette of the GTK theme Adwaita:dark as Qt's platform theme
// gives it.
QPalette darkPalette()
{
    QPalette p;
    // Gives one colour to a role in the three groups, disabled included, so the lines for disabled
    // text, base and highlight further down have to come after these calls or they would be
    // overwritten.
    auto all = [&p](QPalette::ColorRole role, const char *colour) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, role, QColor(QLatin1String(colour)));
    };
    all(QPalette::Window, "#323232");
    all(QPalette::WindowText, "#f0f0f0");
    all(QPalette::Base, "#242424");
    all(QPalette::AlternateBase, "#2b2b2b");
    all(QPalette::Text, "#f0f0f0");
    all(QPalette::Button, "#323232");
    all(QPalette::ButtonText, "#f0f0f0");
    all(QPalette::BrightText, "#4b4b4b");
    all(QPalette::Light, "#4b4b4b");
    all(QPalette::Midlight, "#2a2a2a");
    all(QPalette::Mid, "#262626");
    all(QPalette::Dark, "#212121");
    all(QPalette::Shadow, "#191919");
    all(QPalette::Highlight, "#308cc6");
    all(QPalette::HighlightedText, "#f0f0f0");
    all(QPalette::ToolTipBase, "#ffffdc");
    all(QPalette::ToolTipText, "#000000");
    all(QPalette::PlaceholderText, "#f0f0f0");
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x82, 0x82, 0x82));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0x32, 0x32, 0x32));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x91, 0x91, 0x91));
    return p;
}

} // namespace

// One run of everyText() per palette walks both windows and hands each patch of text to check(),
// which notes what falls short instead of stopping. A single run therefore lists the failures of
// the whole palette.
class tst_contrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyText_data();
    void everyText();

private:
    void check(const QString &what, QWidget *widget, QRect area);
    void save(const QString &what, const QImage &image) const;
    void look(const QString &what, QWidget *window) const;
    // The failures, labels and palette name belong to the current row; everyText() resets them at
    // its start.
    QStringList m_failures;
    // Labels already measured. The label alone identifies a patch, so two different controls with
    // the same label count as one and the second is not measured.
    QSet<QString> m_seen;
    QString m_palette;
};

void tst_contrast::initTestCase()
{
    style::installFontSubstitutions();
    a11y::install();
}

void tst_contrast::everyText_data()
{
    // The light row takes the style's own standard palette, not the one the desktop has set, so a
    // dark desktop doesn't change it.
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QApplication::style()->standardPalette();
    QTest::newRow("dark") << darkPalette();
}

// Grabs a widget and measures the text in one area of it (widget
// coordinates); the grab goes to VOXTRA_CONTRAST_DIR when that is set, to look at.
void tst_contrast::save(const QString &what, const QImage &image) const
{
    const QString dir = qEnvironmentVariable("VOXTRA_CONTRAST_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QString file = m_palette + QLatin1Char('-') + what;
    // Labels hold spaces and slashes, and a slash would be read as a directory. Under the dark
    // palette "tab A / B" becomes "dark-tab_A___B.png".
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    image.save(dir + QLatin1Char('/') + file + QStringLiteral(".png"));
}

void tst_contrast::look(const QString &what, QWidget *window) const
{
    // Tested here as well as in save() so that the window isn't drawn into a picture nobody asked
    // for.
    if (qEnvironmentVariableIsSet("VOXTRA_CONTRAST_DIR"))
        save(what, window->grab().toImage());
}

void tst_contrast::check(const QString &what, QWidget *widget, QRect area)
{
    // A sub-page's controls are met again from the page around it.
    if (m_seen.contains(what))
        return;
    m_seen.insert(what);
    const QImage image = widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const Measure m = measure(image);
    save(what, image);
    // Exactly 4.5 passes. The message rounds to two places, so a ratio of 4.497 fails and is still
    // listed as 4.50:1.
    if (m.ratio < 4.5)
        m_failures << QStringLiteral("%1: %2 on %3, %4:1")
                          .arg(what, QColor(m.text).name(), QColor(m.background).name())
                          .arg(m.ratio, 0, 'f', 2);
}

void tst_contrast::everyText()
{
    QFETCH(QPalette, palette);
    m_palette = QLatin1String(QTest::currentDataTag());
    m_failures.clear();
    // Without this the dark row would find the labels of the light row and measure nothing under
    // them.
    m_seen.clear();
    QApplication::setPalette(palette);
    // The windows take their colours from the palette when they are made.
    auto form = std::make_unique<TForm3>();
    auto about = std::make_unique<TAbout>();
    form->show();
    about->show();
    // The walk below skips controls that aren't visible, so both windows must be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));

    // The menu bar's captions.
    QMenuBar *bar = form->menuBar();
    // Trimming 2 pixels from each side keeps a frame line out of the patch, where it could pass
    // for the text colour. A caption of 60 x 24 is measured over 56 x 20.
    for (QAction *menu : bar->actions())
        check(QStringLiteral("menu ") + menu->text(), bar,
              bar->actionGeometry(menu).adjusted(2, 2, -2, -2));
    // Each menu's items, dropped down.
    for (QAction *menuAction : bar->actions()) {
        QMenu *menu = menuAction->menu();
        // popup() returns at once, where exec() would block the test until the menu closed; hence
        // the wait on the next line.
        menu->popup(form->mapToGlobal(bar->actionGeometry(menuAction).bottomLeft()));
        QTRY_VERIFY(menu->isVisible());
        for (QAction *item : menu->actions())
            check(QStringLiteral("menu item ") + item->text(), menu,
                  menu->actionGeometry(item).adjusted(2, 2, -2, -2));
        menu->hide();
    }
    check(QStringLiteral("status bar"), control<QStatusBar>(form, "StatusBar1"),
          control<QStatusBar>(form, "StatusBar1")->rect().adjusted(2, 2, -2, -2));

    // Every page of every notebook in turn, with what it holds.
    std::function<void(QTabWidget *, const QString &)> visit = [&](QTabWidget *tabs,
                                                                   const QString &path) {
        for (int i = 0; i < tabs->count(); ++i) {
            // Bringing the page to the front makes its controls visible for the checks below. It
            // also means a tab is measured in its selected state.
            tabs->setCurrentIndex(i);
            QTabBar *strip = tabs->tabBar();
            const QString page = path + tabs->tabText(i);
            check(QStringLiteral("tab ") + page, strip, strip->tabRect(i).adjusted(3, 3, -3, -3));
            QWidget *sheet = tabs->widget(i);
            // The text is drawn on the viewport, from the top, so a strip 40 pixels high is
            // enough.
            for (QTextEdit *box : sheet->findChildren<QTextEdit *>())
                if (box->isVisible())
                    check(box->objectName(), box->viewport(),
                          QRect(0, 0, box->viewport()->width(), 40));
            // lineEdit() is null for a chooser that isn't editable, so the visible choosers on
            // these pages have to be editable.
            for (QComboBox *chooser : sheet->findChildren<QComboBox *>())
                if (chooser->isVisible())
                    check(chooser->objectName(), chooser->lineEdit(), chooser->lineEdit()->rect());
            for (QPushButton *button : sheet->findChildren<QPushButton *>())
                if (button->isVisible())
                    check(button->objectName(), button, button->rect().adjusted(5, 5, -5, -5));
            // The searches above go to any depth, but this one takes direct children only: deeper
            // notebooks are reached by the recursion, which also builds their path, as in "A / B".
            for (QTabWidget *nested : sheet->findChildren<QTabWidget *>(Qt::FindDirectChildrenOnly))
                visit(nested, page + QStringLiteral(" / "));
            // Only pages of the outer notebook get a picture of the whole window. It is taken
            // after the nested visits, so a nested notebook shows its last tab there.
            if (tabs == control<QTabWidget>(form, "PageControl1"))
                look(QStringLiteral("window ") + page, form.get());
        }
    };
    visit(control<QTabWidget>(form, "PageControl1"), QString());

    // A chooser's dropped-down list, item by item.
    form->selectpage(control<QWidget>(form, "TabSheet1"));
    QComboBox *chooser = control<QComboBox>(form, "ComboBox1");
    chooser->showPopup();
    QAbstractItemView *list = chooser->view();
    QTRY_VERIFY(list->isVisible());
    // visualRect() answers in viewport coordinates, the ones check() expects. A row scrolled out
    // of view would lie outside the viewport, so the list must show its rows without scrolling.
    for (int row = 0; row < chooser->count(); ++row)
        check(QStringLiteral("ComboBox1 item ") + chooser->itemText(row), list->viewport(),
              list->visualRect(chooser->model()->index(row, 0)).adjusted(1, 1, -1, -1));
    chooser->hidePopup();

    check(QStringLiteral("About text"), about->RichEdit1->viewport(),
          QRect(0, 0, about->RichEdit1->viewport()->width(), 60));
    check(QStringLiteral("About OK"), about->OKBtn, about->OKBtn->rect().adjusted(5, 5, -5, -5));
    look(QStringLiteral("window About"), about.get());

    // Windows and palette are put back before the verdict, because a failing QVERIFY2 leaves the
    // function at once.
    about.reset();
    form.reset();
    QApplication::setPalette(QApplication::style()->standardPalette());
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_contrast)
#include "tst_contrast.moc"
