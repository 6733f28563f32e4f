// Every control that takes the keyboard focus shows that it has it, also when
// the focus came from a click or from the program rather than from Tab:
// grabbed with and without the focus, the control differs in a line of
// pixels at least as long as its shorter side, each changed by 3:1 or more.
#include "a11y/accessible.h"
#include "support/contrast.h"
#include "support/controls.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <memory>

using fixture::control;

class tst_focusmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void focusIsShown_data();
    void focusIsShown();

private:
    std::unique_ptr<TForm3> m_form;
    std::unique_ptr<TAbout> m_about;
};

void tst_focusmark::initTestCase()
{
    style::installFontSubstitutions();
    a11y::install();
    m_form = std::make_unique<TForm3>();
    m_about = std::make_unique<TAbout>();
}

void tst_focusmark::cleanupTestCase()
{
    m_about.reset();
    m_form.reset();
}

namespace {

// Each control that takes the focus, one of each kind: in the About dialog or
// the tutorial window, and there on which page.
struct Focusable {
    const char *label;
    bool about;
    const char *page;
    const char *name;
};
const Focusable focusables[] = {
    {"top-level tab strip", false, "TabSheet1", "PageControl1"},
    {"nested tab strip", false, "TabSheet8", "PageControl2"},
    {"page text box", false, "TabSheet1", "RichEdit1"},
    {"framed text box", false, "TabSheet13", "RichEdit8"},
    {"chooser", false, "TabSheet1", "ComboBox1"},
    {"page button", false, "TabSheet1", "Button1"},
    {"button in window-text colour", false, "TabSheet8", "Button12"},
    {"About OK", true, "", "OKBtn"},
    {"About text", true, "", "RichEdit1"},
};

} // namespace

void tst_focusmark::focusIsShown_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    for (const Focusable &row : focusables)
        QTest::newRow(row.label) << row.about << QString::fromLatin1(row.page)
                                 << QString::fromLatin1(row.name);
}

using contrastmeasure::contrast;

void tst_focusmark::focusIsShown()
{
    QFETCH(bool, about);
    QFETCH(QString, page);
    QFETCH(QString, name);
    QWidget *window = about ? static_cast<QWidget *>(m_about.get()) : m_form.get();
    window->show();
    window->raise();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The page, and the pages it lies on, in front.
    if (!page.isEmpty()) {
        QList<QWidget *> chain;
        for (QWidget *w = control(m_form, page); w; w = w->parentWidget())
            if (qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                             : nullptr))
                chain.prepend(w);
        for (QWidget *sheet : chain)
            m_form->selectpage(sheet);
    }

    QWidget *target = control(window, name);
    QVERIFY(target);
    QRect area = target->rect();
    if (auto *tabs = qobject_cast<QTabWidget *>(target)) {
        target = tabs->tabBar();
        area = tabs->tabBar()->tabRect(tabs->currentIndex());
    }
    QVERIFY(target->isVisible());

    // The focus comes from the program, not from Tab.
    target->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(target->hasFocus());
    const QImage focused = target->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    window->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!target->hasFocus());
    const QImage unfocused = target->grab(area).toImage().convertToFormat(QImage::Format_RGB32);

    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (contrast(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3.0)
                ++changed;
    const int shorterSide = std::min(area.width(), area.height());
    if (qEnvironmentVariableIsSet("VOXTRA_FOCUS_DIR")) {
        const QString dir = qEnvironmentVariable("VOXTRA_FOCUS_DIR");
        focused.save(dir + QLatin1Char('/') + name + QStringLiteral("-on.png"));
        unfocused.save(dir + QLatin1Char('/') + name + QStringLiteral("-off.png"));
    }
    QVERIFY2(
        changed >= shorterSide,
        qPrintable(QStringLiteral("%1 pixels change, %2 wanted").arg(changed).arg(shorterSide)));
}

QTEST_MAIN(tst_focusmark)
#include "tst_focusmark.moc"
