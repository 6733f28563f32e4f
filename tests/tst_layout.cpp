// The tutorial window as it is built: every control on its page, at its place,
// in its style and focus order, and what the window looks like on screen.
#include "content/layout.h"
#include "content/menu.h"
#include "support/controls.h"
#include "support/needs.h"
#include "ui/controls/image.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

using fixture::control;

namespace {

using layout::Kind;

// What the builder must make of one row of the window's table: a control on
// its page at its place; a framed text is two controls, the panel on the page
// and its text box on the panel at 0, 0. Notebooks, pages and the status bar
// have tests of their own.
struct Built {
    QString name;
    Kind kind; // a framed text's box is a TextBox
    QString parent;
    QRect place;
    const layout::Row *row;
};

QList<Built> builtControls()
{
    QList<Built> built;
    for (const layout::Row &row : layout::mainWindow()) {
        const QRect place(row.place.left, row.place.top, row.place.width, row.place.height);
        const QString name = QLatin1String(row.name), page = QLatin1String(row.page);
        switch (row.kind) {
        case Kind::PageControl:
        case Kind::TabSheet:
        case Kind::StatusBar:
            break;
        case Kind::FramedText:
            built.append({name, Kind::FramedText, page, place, &row});
            built.append({QLatin1String(row.box), Kind::TextBox, name,
                          QRect(QPoint(0, 0), place.size()), &row});
            break;
        default:
            built.append({name, row.kind, page, place, &row});
        }
    }
    return built;
}

const Built &builtNamed(const QString &name)
{
    static const QList<Built> built = builtControls();
    for (const Built &b : built)
        if (b.name == name)
            return b;
    qFatal("no control %s", qPrintable(name));
}

QStringList itemCaptions(const layout::Row &row)
{
    QStringList captions;
    for (const layout::Screenshot &item : row.items)
        captions << QString::fromUtf8(item.caption);
    return captions;
}

// The values of the table that no view shows, written down here on their
// own: the choosers' items (their lists are closed in every view), one row
// per item in list order. The views' pictures hold every place and caption.
const char *const chooserItems[][2] = {
    {"ComboBox1", "Voxtra Quake3"}, {"ComboBox1", "Mirror Demo"}, {"ComboBox2", "Quake3_1"},
    {"ComboBox2", "Quake3_2"},      {"ComboBox2", "Quake3_3"},    {"ComboBox2", "Quake3_4"},
    {"ComboBox2", "Quake4_5"},      {"ComboBox3", "Mirror_1"},    {"ComboBox3", "Mirror_2"},
    {"ComboBox3", "Mirror_3"},      {"ComboBox3", "Mirror_4"},    {"ComboBox3", "Mirror_5"},
};

struct BuiltInPicture {
    const char *name;
    const char *resource;
    QSize size;
};
const BuiltInPicture pictures[] = {
    {"Logo", ":/pictures/logo.bmp", {168, 185}},
    {"Book cover", ":/pictures/bookcover.jpg", {439, 390}},
    {"Quake 3 view 1", ":/pictures/quake3_view1.bmp", {134, 118}},
    {"Quake 3 view 2", ":/pictures/quake3_view2.bmp", {277, 245}},
    {"Mirror view 1", ":/pictures/mirror_view1.bmp", {171, 96}},
    {"Mirror view 2", ":/pictures/mirror_view2.bmp", {221, 125}},
};

const BuiltInPicture &pictureAt(const QString &resource)
{
    for (const BuiltInPicture &p : pictures)
        if (resource == QLatin1String(p.resource))
            return p;
    qFatal("no picture %s", qPrintable(resource));
}

// The page (tab sheet) a control lies on, the nearest one.
QWidget *pageOf(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("TabSheet")))
            return p;
    return nullptr;
}

// Brings the control's page, and the pages around it, into view.
void showPageOf(TForm3 *form, QWidget *w)
{
    QList<QWidget *> pages;
    for (QWidget *p = pageOf(w); p; p = pageOf(p))
        pages.prepend(p);
    for (QWidget *p : pages)
        form->selectpage(p);
    QVERIFY(w->isVisible());
}

// The name a focusable widget answers to: a tab strip by its notebook, a
// chooser's edit field by its chooser.
QString focusName(QWidget *w)
{
    if (qobject_cast<QTabBar *>(w) || qobject_cast<QLineEdit *>(w))
        if (w->parentWidget() && !w->parentWidget()->objectName().isEmpty())
            return w->parentWidget()->objectName();
    return w->objectName();
}

QString resourceText(const QString &box)
{
    QFile file(QStringLiteral(":/text/%1.txt").arg(box));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Nearest-neighbour scaling written out here, independent of the control's
// own drawing: each target pixel takes the source pixel under its centre.
QImage nearestScaled(const QImage &source, QSize size)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const int sy = int((y + 0.5) * src.height() / size.height());
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(sy));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = in[int((x + 0.5) * src.width() / size.width())];
    }
    return out;
}

struct Difference {
    double mean = 0;     // mean absolute difference per channel
    double farShare = 0; // share of pixels off by more than 48 in a channel
};

Difference difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    Q_ASSERT(x.size() == y.size());
    double sum = 0;
    qint64 far = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int dr = qAbs(qRed(p) - qRed(q)), dg = qAbs(qGreen(p) - qGreen(q)),
                      db = qAbs(qBlue(p) - qBlue(q));
            sum += dr + dg + db;
            if (qMax(dr, qMax(dg, db)) > 48)
                ++far;
        }
    const double pixels = double(x.width()) * x.height();
    return {sum / (3 * pixels), far / pixels};
}

bool rowIsUniform(const QImage &image, int row, QRgb colour, int from = 0, int to = -1)
{
    if (to < 0)
        to = image.width();
    for (int x = from; x < to; ++x)
        if ((image.pixel(x, row) & 0xFFFFFF) != (colour & 0xFFFFFF))
            return false;
    return true;
}

} // namespace

class tst_layout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void window();
    void installedFaces_data();
    void installedFaces();
    void statusBar();
    void controls_data();
    void controls();
    void creationOrder();
    void everyRowIsFoundByItsName();
    void tableHoldsWhatMatters();
    void focusOrder_data();
    void focusOrder();
    void windowGrab();
    void bookCoverStretched_data();
    void bookCoverStretched();
    void chooserChoice_data();
    void chooserChoice();
    void typingAddsNoItem();
    void textBoxes_data();
    void textBoxes();
    void scrollBarsFollowTheText();
    void wrapping_data();
    void wrapping();
    void selectionWithoutFocus_data();
    void selectionWithoutFocus();
    void keepsScrollAndSelection_data();
    void keepsScrollAndSelection();

private:
    std::unique_ptr<TForm3> makeForm();
    void addControlRows(std::initializer_list<Kind> kinds);
    // A window left at its start state, for the checks that change nothing.
    std::unique_ptr<TForm3> m_form;
};

std::unique_ptr<TForm3> tst_layout::makeForm()
{
    auto form = std::make_unique<TForm3>();
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("window not active");
    return form;
}

void tst_layout::initTestCase()
{
    style::installFontSubstitutions();
    m_form = makeForm();
    QVERIFY(m_form->isActiveWindow());
}

void tst_layout::cleanupTestCase()
{
    m_form.reset();
}

void tst_layout::window()
{
    TForm3 *form = m_form.get();
    QCOMPARE(form->windowTitle(), "Voxtra 3D Engine Tutorial");
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);

    // The client area lies below the menu bar and is 642 x 490.
    QWidget *client = form->centralWidget();
    const int menuHeight = form->menuBar()->height();
    QVERIFY(menuHeight > 0);
    QCOMPARE(client->geometry(), QRect(0, menuHeight, 642, 490));
    QCOMPARE(form->size(), QSize(642, 490 + menuHeight));
    QCOMPARE(control<QTabWidget>(form, "PageControl1")->parentWidget(), client);

    QCOMPARE(form->palette().color(QPalette::Window),
             style::systemColour(style::SystemColour::BtnFace));
    QCOMPARE(form->palette().color(QPalette::WindowText),
             style::systemColour(style::SystemColour::WindowText));
    // The window font, also on every tab strip.
    QList<QFont> fonts{form->font()};
    for (auto *tabs : form->findChildren<QTabWidget *>())
        fonts << tabs->tabBar()->font();
    for (const QFont &font : fonts) {
        QCOMPARE(font.family(), style::installedFace("MS Sans Serif"));
        QCOMPARE(font.pixelSize(), 11);
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic());
    }
}

// The fonts name the face that stands in for each declared family; it must be
// the face Qt draws for the declared family itself, so that the pages look
// the same either way.
void tst_layout::installedFaces_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face"); // with the pages' fonts installed
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "Liberation Sans";
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Arial Black") << "Arial Black"
                                 << "Inter Black";
    QTest::newRow("an installed family stays") << "Lato"
                                               << "Lato";
    QTest::newRow("nothing stands in") << "No Such Family Anywhere"
                                       << "No Such Family Anywhere";
}

void tst_layout::installedFaces()
{
    QFETCH(QString, family);
    QFETCH(QString, face);
    const QString installed = style::installedFace(family);
    if (needs::pageFonts())
        QCOMPARE(installed, face);
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
        QFont declared(family);
        declared.setPixelSize(13);
        declared.setWeight(weight);
        QFont named = declared;
        named.setFamily(installed);
        const QFontInfo drawn(declared), drawnNamed(named);
        QCOMPARE(drawnNamed.family(), drawn.family());
        QCOMPARE(drawnNamed.styleName(), drawn.styleName());
        QCOMPARE(drawnNamed.pixelSize(), drawn.pixelSize());
        QCOMPARE(QFontMetrics(named).horizontalAdvance("See Intro Images"),
                 QFontMetrics(declared).horizontalAdvance("See Intro Images"));
    }
}

void tst_layout::statusBar()
{
    auto *bar = control<QStatusBar>(m_form.get(), "StatusBar1");
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget(), m_form->centralWidget());
    QCOMPARE(bar->geometry(), QRect(0, 474, 642, 16));
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->isSizeGripEnabled());
    const QString notice = bar->currentMessage();
    static const QRegularExpression form(
        QStringLiteral("^VOXTRA 3D ENGINE - Copyright \\(c\\) (\\d{4})-(\\d{4}) \\S.*$"));
    const auto match = form.match(notice);
    QVERIFY2(match.hasMatch(), qPrintable(notice));
    QVERIFY(match.captured(1).toInt() < match.captured(2).toInt());

    // Nothing writes to it: a status tip from the menu (an item under the
    // mouse) leaves the notice standing.
    QStatusTipEvent tip(QStringLiteral("a tip"));
    QApplication::sendEvent(m_form->menuBar(), &tip);
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(m_form->centralWidget(), &none);
    QCOMPARE(bar->currentMessage(), notice);
}

void tst_layout::addControlRows(std::initializer_list<Kind> kinds)
{
    QTest::addColumn<QString>("name");
    for (const Built &c : builtControls())
        if (std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end())
            QTest::newRow(qPrintable(c.name)) << c.name;
}

void tst_layout::controls_data()
{
    addControlRows({Kind::Picture, Kind::TextBox, Kind::FramedText, Kind::Chooser, Kind::Button});
}

void tst_layout::controls()
{
    QFETCH(QString, name);
    const Built &expected = builtNamed(name);
    const layout::Row &row = *expected.row;
    TForm3 *form = m_form.get();
    const QList<QWidget *> named = form->findChildren<QWidget *>(name);
    QCOMPARE(named.size(), 1);
    QWidget *w = named.first();
    QCOMPARE(w->parentWidget()->objectName(), expected.parent);
    QCOMPARE(w->geometry(), expected.place);
    showPageOf(form, w);
    QVERIFY(w->isVisible());

    switch (expected.kind) {
    case Kind::Picture: {
        auto *image = qobject_cast<TImage *>(w);
        QVERIFY(image);
        const BuiltInPicture &expected = pictureAt(QLatin1String(row.picture));
        QVERIFY(image->picture());
        QCOMPARE(image->picture()->size(), expected.size);
        // One picture object, shared by every control that shows it.
        QCOMPARE(image->picture(), picture::builtInPicture(QLatin1String(expected.resource)));
        QCOMPARE(image->focusPolicy(), Qt::NoFocus);
        QVERIFY(image->testAttribute(Qt::WA_TransparentForMouseEvents));
        break;
    }
    case Kind::FramedText: {
        auto *panel = qobject_cast<QFrame *>(w);
        QVERIFY(panel && !qobject_cast<QTextEdit *>(w));
        QCOMPARE(panel->frameShape(), QFrame::NoFrame);
        // It holds its text box alone, covering it completely.
        const QList<QWidget *> inside =
            panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(inside.size(), 1);
        QVERIFY(qobject_cast<QTextEdit *>(inside.first()));
        QCOMPARE(inside.first()->geometry(), panel->rect());
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        break;
    }
    case Kind::TextBox: {
        auto *box = qobject_cast<QTextEdit *>(w);
        QVERIFY(box);
        QVERIFY(box->isReadOnly());
        QVERIFY(!(box->textInteractionFlags() & Qt::TextEditable));
        QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QCOMPARE(box->frameShadow(), QFrame::Sunken);
        QVERIFY(box->frameShape() != QFrame::NoFrame);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->lineWrapMode(),
                 row.flags & layout::NoWordWrap ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        QVERIFY(box->focusPolicy() & Qt::TabFocus);

        const QFont font = box->font();
        QCOMPARE(font.family(), style::installedFace("Arial"));
        QCOMPARE(font.pixelSize(), 13);
        QCOMPARE(font.weight(), QFont::Bold);
        const QString face = QFontInfo(font).family();
        if (needs::pageFonts())
            QVERIFY2(face == "Arial" || face == "Liberation Sans", qPrintable(face));

        const QColor grey = style::systemColour(style::SystemColour::GrayText);
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(box->palette().color(group, QPalette::Base), grey);
            QCOMPARE(box->palette().color(group, QPalette::Text), QColor(Qt::black));
        }
        // The box holds its own page text, one font for the whole of it.
        QCOMPARE(box->toPlainText(), resourceText(name));
        QVERIFY(!box->toPlainText().isEmpty());
        break;
    }
    case Kind::Chooser: {
        auto *box = qobject_cast<QComboBox *>(w);
        QVERIFY(box);
        QVERIFY(box->isEditable());
        QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(box->maxVisibleItems(), 8);
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->currentText(), QLatin1String(row.prompt));
        QCOMPARE(box->lineEdit()->text(), QLatin1String(row.prompt));
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, itemCaptions(row));
        QVERIFY(!items.contains(QLatin1String(row.prompt)));
        QVERIFY(box->focusPolicy() & Qt::TabFocus);

        const QFont font = box->font();
        QCOMPARE(font.family(), style::installedFace("Arial Black"));
        QCOMPARE(font.pixelSize(), 13);
        QCOMPARE(font.weight(), QFont::Normal);
        const QFontInfo face(font);
        if (needs::pageFonts())
            QVERIFY2(face.family() == "Arial Black" || face.styleName().contains("Black"),
                     qPrintable(face.family() + ' ' + face.styleName()));
        const QColor back = style::systemColour(style::SystemColour::InactiveCaptionText);
        for (QWidget *part : {static_cast<QWidget *>(box), static_cast<QWidget *>(box->lineEdit())})
            for (auto group : {QPalette::Active, QPalette::Inactive}) {
                QCOMPARE(part->palette().color(group, QPalette::Base), back);
                QCOMPARE(part->palette().color(group, QPalette::Text), QColor(Qt::black));
            }
        break;
    }
    case Kind::Button: {
        auto *button = qobject_cast<QPushButton *>(w);
        QVERIFY(button);
        QCOMPARE(button->text(), QLatin1String(row.caption));
        QVERIFY(button->icon().isNull());
        // Declared default; with the focus on the tab strip, as at start, every
        // button shows the default frame.
        QVERIFY(QApplication::focusWidget() == control<QTabWidget>(form, "PageControl1")->tabBar());
        QVERIFY(button->isDefault());
        const QFont font = button->font();
        QCOMPARE(font.family(), style::installedFace("Arial Black"));
        QCOMPARE(font.pixelSize(), 11);
        QCOMPARE(font.weight(), QFont::Normal);
        const QColor caption = row.flags & layout::WindowTextCaption
                                   ? style::systemColour(style::SystemColour::WindowText)
                                   : QColor(Qt::black);
        for (auto group : {QPalette::Active, QPalette::Inactive})
            QCOMPARE(button->palette().color(group, QPalette::ButtonText), caption);
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        break;
    }
    default:
        QFAIL("not a control of a page");
    }
}

// Controls of a page come in their creation order (which is also the order
// in which they lie on top of each other), pages in tree order.
void tst_layout::creationOrder()
{
    QHash<QString, QStringList> expected;
    QStringList parents;
    const QList<Built> built = builtControls();
    for (const Built &c : built) {
        if (!parents.contains(c.parent))
            parents << c.parent;
        expected[c.parent] << c.name;
    }
    for (const QString &parent : parents) {
        QWidget *container = control(m_form.get(), parent);
        QVERIFY(container);
        QStringList got;
        for (QObject *child : container->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && !w->objectName().isEmpty())
                got << w->objectName();
        QCOMPARE(got, expected.value(parent));
    }
}

// Every control of the layout table is found under its name, once: a row
// whose name another control of the window also has fails here. Every menu
// entry of the menu table is there under its name (a bar item is its list
// and the list's entry in the bar).
void tst_layout::everyRowIsFoundByItsName()
{
    QStringList names;
    for (const layout::Row &row : layout::mainWindow()) {
        names << QLatin1String(row.name);
        if (*row.box)
            names << QLatin1String(row.box);
    }
    for (const QString &name : std::as_const(names))
        QVERIFY2(m_form->findChildren<QWidget *>(name).size() == 1, qPrintable(name));
    for (const menu::Item &item : menu::mainMenu()) {
        const QString name = QLatin1String(item.name);
        QCOMPARE(m_form->findChildren<QAction *>(name).size(), 1);
        QCOMPARE(m_form->findChildren<QMenu *>(name).size(), *item.bar ? 0 : 1);
    }
}

void tst_layout::tableHoldsWhatMatters()
{
    QStringList items, expectedItems;
    for (const Built &c : builtControls())
        if (c.kind == Kind::Chooser)
            for (const QString &item : itemCaptions(*c.row))
                items << c.name + ' ' + item;
    for (const auto &[chooser, item] : chooserItems)
        expectedItems << QLatin1String(chooser) + ' ' + QLatin1String(item);
    QCOMPARE(items, expectedItems);
    // Only the Introduction's box runs its lines on and keeps its selection
    // shown; only the demo pages' "See Image" buttons have a window-text caption.
    QStringList runOn, keeps, windowText;
    for (const layout::Row &row : layout::mainWindow()) {
        if (row.flags & layout::NoWordWrap)
            runOn << QLatin1String(row.name);
        if (row.flags & layout::KeepSelection)
            keeps << QLatin1String(row.name);
        if (row.flags & layout::WindowTextCaption)
            windowText << QLatin1String(row.name);
    }
    QCOMPARE(runOn, QStringList{"RichEdit1"});
    QCOMPARE(keeps, QStringList{"RichEdit1"});
    QCOMPARE(windowText, (QStringList{"Button12", "Button13"}));
}

void tst_layout::focusOrder_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order");
    // Every page of the table: a notebook first on its page, a framed text
    // box in its panel's place.
    QStringList pages;
    QHash<QString, QList<std::pair<int, QString>>> byPage;
    for (const layout::Row &row : layout::mainWindow()) {
        if (row.focus < 0 || !*row.page || row.kind == Kind::TabSheet)
            continue;
        const QString page = QLatin1String(row.page);
        if (!pages.contains(page))
            pages << page;
        byPage[page].append({row.focus, QLatin1String(*row.box ? row.box : row.name)});
    }
    for (const QString &page : pages) {
        auto entries = byPage.value(page);
        std::sort(entries.begin(), entries.end());
        QStringList order;
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].first, i); // the table numbers them from 0 without gaps
            order << entries[i].second;
        }
        QTest::newRow(qPrintable(page)) << page << order;
    }
}

// Following the focus chain from the page's first control meets the page's
// controls in the table's order, and no other control of that page.
void tst_layout::focusOrder()
{
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    TForm3 *form = m_form.get();
    QWidget *sheet = control(form, page);
    QVERIFY(sheet);
    QWidget *first = control(form, order.first());
    if (auto *tabs = qobject_cast<QTabWidget *>(first))
        first = tabs->tabBar();
    showPageOf(form, first);

    QStringList met;
    QWidget *w = first;
    do {
        const bool takesTab = (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) &&
                              w->isEnabled() && !w->focusProxy();
        if (takesTab && pageOf(w) == sheet) {
            const QString name = focusName(w);
            if (met.isEmpty() || met.last() != name)
                met << (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name);
        }
        w = w->nextInFocusChain();
    } while (w != first);
    QCOMPARE(met, order);
}

void tst_layout::windowGrab()
{
    auto form = makeForm();
    const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int top = form->centralWidget()->y();
    QCOMPARE(shot.size(), QSize(642, 490 + top));
    const QRgb face = style::systemColour(style::SystemColour::BtnFace).rgb();

    // The 8-pixel strip of window background above the notebook, which
    // itself starts in row 8.
    for (int row = 0; row < 8; ++row)
        QVERIFY2(rowIsUniform(shot, top + row, face), qPrintable(QString::number(row)));
    QVERIFY(!rowIsUniform(shot, top + 8, face));
    // One row of window background between the notebook and the status bar.
    QVERIFY(!rowIsUniform(shot, top + 472, face, 0, 641));
    QVERIFY(rowIsUniform(shot, top + 473, face));
    // The notebook is one pixel narrower than the client area.
    for (int row = 8; row < 473; ++row)
        QVERIFY(shot.pixel(641, top + row) == face);
    // The status bar fills rows 474 to 489, notice and all.
    const QImage bar = control<QStatusBar>(form, "StatusBar1")
                           ->grab()
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(bar.size(), QSize(642, 16));
    QCOMPARE(shot.copy(0, top + 474, 642, 16), bar);
    int inked = 0;
    for (int row = 0; row < 16; ++row)
        inked += rowIsUniform(bar, row, bar.pixel(0, row)) ? 0 : 1;
    QVERIFY2(inked >= 5, "the notice is drawn");

    // The text boxes show the grey background where there is no text.
    showPageOf(form.get(), control<QTextEdit>(form, "RichEdit10"));
    const QImage box = control<QTextEdit>(form, "RichEdit10")->viewport()->grab().toImage();
    const QColor grey = style::systemColour(style::SystemColour::GrayText);
    QCOMPARE(QColor(box.pixel(box.width() - 3, box.height() - 3)), grey);
    // The chooser's edit field shows its own background beside the prompt.
    showPageOf(form.get(), control<QComboBox>(form, "ComboBox1"));
    QLineEdit *edit = control<QComboBox>(form, "ComboBox1")->lineEdit();
    const QImage field = edit->grab().toImage();
    QCOMPARE(QColor(field.pixel(field.width() - 2, field.height() / 2)),
             style::systemColour(style::SystemColour::InactiveCaptionText));
}

void tst_layout::bookCoverStretched_data()
{
    QTest::addColumn<QString>("name");
    for (const Built &c : builtControls())
        if (c.kind == Kind::Picture && QByteArray(c.row->picture) == ":/pictures/bookcover.jpg")
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 x %3")
                                         .arg(c.name)
                                         .arg(c.place.width())
                                         .arg(c.place.height())))
                << c.name;
}

// Each control shows the whole cover stretched to its own rectangle, by the
// nearest source pixel; checked against a scaling of the picture file read by
// Qt's own reader.
void tst_layout::bookCoverStretched()
{
    QFETCH(QString, name);
    auto *image = control<TImage>(m_form.get(), name);
    showPageOf(m_form.get(), image);
    const QImage shown = image->grab().toImage();
    QCOMPARE(shown.size(), image->size());

    const QImage source(QStringLiteral(":/pictures/bookcover.jpg"));
    QCOMPARE(source.size(), QSize(439, 390));
    const Difference stretched = difference(shown, nearestScaled(source, image->size()));
    QVERIFY2(
        stretched.mean < 2 && stretched.farShare < 0.01,
        qPrintable(QStringLiteral("mean %1, far %2").arg(stretched.mean).arg(stretched.farShare)));
    // Much nearer to that than to a smoothed scaling (which would blur the
    // cover's lettering).
    const Difference smoothed = difference(
        shown, source.scaled(image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QVERIFY2(smoothed.mean > 3 * stretched.mean, qPrintable(QString::number(smoothed.mean)));
    // Neither a crop of the picture nor the picture scaled for the other size.
    const Difference cropped = difference(shown, source.copy(QRect(QPoint(0, 0), image->size())));
    QVERIFY2(cropped.mean > 3 * stretched.mean + 4, qPrintable(QString::number(cropped.mean)));
    const QSize other = image->size() == QSize(169, 169) ? QSize(145, 121) : QSize(169, 169);
    const QImage otherScaled = nearestScaled(source, other).scaled(image->size());
    const Difference wrong = difference(shown, otherScaled);
    QVERIFY2(wrong.farShare > stretched.farShare, qPrintable(QString::number(wrong.farShare)));
}

void tst_layout::chooserChoice_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("mouse") << true;
    QTest::newRow("keyboard") << false;
}

void tst_layout::chooserChoice()
{
    QFETCH(bool, mouse);
    auto form = makeForm();
    form->changepage(2);
    QComboBox *box = control<QComboBox>(form, "ComboBox2");
    QVERIFY(box->isVisible());
    QCOMPARE(box->currentIndex(), -1);

    if (mouse) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxArrow, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    } else {
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus() || box->lineEdit()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    }
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    // All five items show at once.
    QCOMPARE(list->model()->rowCount(), 5);
    QVERIFY(list->visualRect(list->model()->index(4, 0)).bottom() <= list->viewport()->height());

    const QModelIndex last = list->model()->index(4, 0);
    if (mouse) {
        // The list ignores a release until a timer of one double-click
        // interval, started as it opened, has fired. Timers fire in the order
        // they fall due, so once a later one has fired, so has the list's.
        bool listTimerFired = false;
        QTimer::singleShot(QApplication::doubleClickInterval() + 50,
                           [&listTimerFired] { listTimerFired = true; });
        QTRY_VERIFY_WITH_TIMEOUT(listTimerFired, 30000);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
    } else {
        for (int i = 0; i < 8 && list->currentIndex().row() != 4; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 4);
        QTest::keyClick(list, Qt::Key_Return);
    }
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentIndex(), 4);
    QCOMPARE(box->currentText(), "Quake4_5");
    QCOMPARE(box->count(), 5);
    // The other choosers are untouched, and the choice survives a page change.
    QCOMPARE(control<QComboBox>(form, "ComboBox3")->currentIndex(), -1);
    form->changepage(0);
    form->changepage(2);
    QCOMPARE(box->currentIndex(), 4);
}

// The edit field takes typing, but the list never grows, even when the
// typed text is confirmed the way a combo box would insert it.
void tst_layout::typingAddsNoItem()
{
    auto form = makeForm();
    form->changepage(2);
    form->selectpage(control<QWidget>(form, "TabSheet13"));
    QComboBox *box = control<QComboBox>(form, "ComboBox3");
    QLineEdit *edit = box->lineEdit();
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus() || box->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, "Mirror_9");
    QCOMPARE(edit->text(), "Mirror_9");
    // Enter with the list closed belongs to the page's buttons; here the edit
    // field gets it directly, which is where an inserting combo box adds.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    static_cast<QObject *>(edit)->event(&enter);
    QCOMPARE(box->count(), 5);
    QCOMPARE(box->findText("Mirror_9"), -1);
    QCOMPARE(box->itemText(4), "Mirror_5");
    // The typed text stays across a page change.
    form->changepage(0);
    form->changepage(2);
    QCOMPARE(edit->text(), "Mirror_9");
}

void tst_layout::textBoxes_data()
{
    addControlRows({Kind::TextBox});
}

// At start every box shows its first line and both of its scroll bars, a bar
// disabled exactly when there is nothing to scroll.
void tst_layout::textBoxes()
{
    QFETCH(QString, name);
    auto *box = control<QTextEdit>(m_form.get(), name);
    showPageOf(m_form.get(), box);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    QCOMPARE(box->horizontalScrollBar()->value(), 0);
    QCOMPARE(box->cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
    QCOMPARE(box->textCursor().position(), 0);
    QVERIFY(!box->textCursor().hasSelection());
    for (QScrollBar *bar : {box->verticalScrollBar(), box->horizontalScrollBar()}) {
        QVERIFY(bar->isVisible());
        QTRY_COMPARE(bar->isEnabled(), bar->maximum() > bar->minimum());
    }
    // Enter goes to the box, which does nothing with it.
    const QString before = box->toPlainText();
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->toPlainText(), before);
    QCOMPARE(QApplication::focusWidget(), box);
}

void tst_layout::scrollBarsFollowTheText()
{
    auto form = makeForm();
    QTextEdit *box = control<QTextEdit>(form, "RichEdit10");
    showPageOf(form.get(), box);
    box->setPlainText(QStringLiteral("one short line"));
    QTRY_VERIFY(!box->verticalScrollBar()->isEnabled());
    QVERIFY(!box->horizontalScrollBar()->isEnabled());
    QVERIFY(box->verticalScrollBar()->isVisible() && box->horizontalScrollBar()->isVisible());
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("line %1").arg(i);
    box->setPlainText(many.join('\n'));
    QTRY_VERIFY(box->verticalScrollBar()->isEnabled());
    QVERIFY(!box->horizontalScrollBar()->isEnabled());
    box->setPlainText(QStringLiteral("back to one line"));
    QTRY_VERIFY(!box->verticalScrollBar()->isEnabled());
}

void tst_layout::wrapping_data()
{
    addControlRows({Kind::TextBox});
}

// A line longer than the box wraps onto further rows, except on the
// Introduction page, where it runs on and the horizontal bar reaches it.
void tst_layout::wrapping()
{
    QFETCH(QString, name);
    auto form = makeForm();
    auto *box = control<QTextEdit>(form.get(), name);
    showPageOf(form.get(), box);
    const bool wraps = !(builtNamed(name).row->flags & layout::NoWordWrap);
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertText(QStringLiteral("a line much longer than the box ").repeated(8));
    const QTextBlock longLine = box->document()->lastBlock();
    QTRY_VERIFY(longLine.layout()->lineCount() > 0);
    QScrollBar *across = box->horizontalScrollBar();
    if (wraps) {
        QVERIFY(longLine.layout()->lineCount() > 1);
        QCOMPARE(across->maximum(), 0);
        QVERIFY(!across->isEnabled());
    } else {
        QCOMPARE(longLine.layout()->lineCount(), 1);
        QTRY_VERIFY(across->maximum() > 0);
        QVERIFY(across->isEnabled());
        across->setValue(across->maximum());
        // Scrolled right, the end of the long line is in view.
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        const QRect endRect = box->cursorRect(end);
        QVERIFY(box->viewport()->rect().contains(endRect.center()));
    }
}

void tst_layout::selectionWithoutFocus_data()
{
    addControlRows({Kind::TextBox});
}

namespace {
// Whether grab differs from plain by a selection's highlight: more than a few
// pixels of clearly another colour. Text set in runs split at the selection's
// ends may differ in a pixel of its smoothing with some fonts.
bool showsSelection(const QImage &grab, const QImage &plain)
{
    if (grab.size() != plain.size())
        return true;
    int changed = 0;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            const QRgb a = grab.pixel(x, y);
            const QRgb b = plain.pixel(x, y);
            const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            if (most > 40)
                ++changed;
        }
    }
    return changed > 20;
}
} // namespace

// Grabs of a box with part of its text selected: with the focus the
// selection shows; without it, it shows only on the Introduction page.
void tst_layout::selectionWithoutFocus()
{
    QFETCH(QString, name);
    auto form = makeForm();
    auto *box = control<QTextEdit>(form.get(), name);
    showPageOf(form.get(), box);
    QWidget *elsewhere = control<QTabWidget>(form, "PageControl1")->tabBar();
    const bool stays = builtNamed(name).row->flags & layout::KeepSelection;

    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());
    QTextCursor some(box->document());
    some.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
    some.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    box->setTextCursor(some);
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    const QImage focused = box->viewport()->grab().toImage();

    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());
    QVERIFY(box->textCursor().hasSelection());
    const QImage unfocused = box->viewport()->grab().toImage();

    // The same view without the selection: the cursor stays where it was, so
    // the box keeps its scroll, whichever font the text is set in.
    QTextCursor none = box->textCursor();
    none.clearSelection();
    box->setTextCursor(none);
    const QImage plain = box->viewport()->grab().toImage();
    QVERIFY(showsSelection(focused, plain));
    QCOMPARE(showsSelection(unfocused, plain), stays);
}

void tst_layout::keepsScrollAndSelection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("elsewhere"); // page number to visit meanwhile
    QTest::newRow("Introduction, long lines") << "RichEdit1" << 7;
    QTest::newRow("Getting Started") << "RichEdit6" << 0;
    QTest::newRow("framed box on a Demos sub-page") << "RichEdit7" << 4;
    QTest::newRow("API sub-page") << "RichEdit20" << 2;
}

void tst_layout::keepsScrollAndSelection()
{
    QFETCH(QString, name);
    QFETCH(int, elsewhere);
    auto form = makeForm();
    auto *box = control<QTextEdit>(form.get(), name);
    showPageOf(form.get(), box);
    // Enough text to scroll both ways.
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    for (int i = 0; i < 40; ++i)
        end.insertText(QStringLiteral("\nfiller %1 ").arg(i) +
                       (box->lineWrapMode() == QTextEdit::NoWrap ? QString(80, 'w') : QString()));
    box->setFocus(Qt::MouseFocusReason);
    QTextCursor some(box->document());
    some.setPosition(5);
    some.setPosition(40, QTextCursor::KeepAnchor);
    box->setTextCursor(some);
    QScrollBar *down = box->verticalScrollBar();
    QTRY_VERIFY(down->maximum() > 20);
    down->setValue(down->maximum() / 2);
    const int across = box->horizontalScrollBar()->maximum() / 3;
    box->horizontalScrollBar()->setValue(across);
    const int value = down->value();

    form->changepage(elsewhere);
    QVERIFY(!box->isVisible());
    showPageOf(form.get(), box);
    QCOMPARE(down->value(), value);
    QCOMPARE(box->horizontalScrollBar()->value(), across);
    QCOMPARE(box->textCursor().anchor(), 5);
    QCOMPARE(box->textCursor().position(), 40);
}

VOXTRA_TEST_MAIN(tst_layout)
#include "tst_layout.moc"
