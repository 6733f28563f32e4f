// The notebook of the tutorial window: its pages, changepage, and moving
// between pages by mouse and keyboard.
#include "support/controls.h"
#include "support/windowset.h"
#include "ui/main/Unit3.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <optional>

using fixture::control;

// Checks a window of nested tab notebooks against a table of expected pages, then changes pages by
// number, key and click and looks at which page is shown and where the focus lands. Qt Test runs
// init before and cleanup after each test function and each data row, so a row starts from a newly
// built window set and needs no result of an earlier one. A slot ending in _data fills the rows
// that the slot of the same base name reads with QFETCH. Widgets are found by object name through
// m_form, which is set only between init and cleanup.
class tst_pagetree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pageControls_data();
    void pageControls();
    void tabStrips();
    void startState();
    void changepage_data();
    void changepage();
    void nestedNotebookKeepsItsPage();
    void focusFollowsPage_data();
    void focusFollowsPage();
    void samePageChangesNothing();
    void ctrlTab_data();
    void ctrlTab();
    void arrowsOnTabStrip();
    void tabClick();

private:
    QTabWidget *tabs(const char *name) { return control<QTabWidget>(m_form, name); }
    QWidget *page(const char *name) { return control<QWidget>(m_form, name); }
    std::optional<fixture::WindowSet> m_windows;
    // Borrowed from the global Form3 and not deleted here; null between tests.
    TForm3 *m_form = nullptr;
};

void tst_pagetree::init()
{
    m_windows.emplace(fixture::WindowSet::Tutorial);
    m_form = Form3;
    m_form->show();
    // QApplication::focusWidget returns null while no window of the program is active, so the
    // focus checks would fail if a test began earlier.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void tst_pagetree::cleanup()
{
    // Dropped before the windows go, so that no dangling pointer is left between tests.
    m_form = nullptr;
    m_windows.reset();
}

namespace {

// The page tree, one row per page in tab order: its notebook, its name and
// its caption; each notebook after the page it lies on.
struct PageRow {
    const char *notebook;
    const char *page;
    const char *caption;
};
// Rows of one notebook must keep its tab order, because pageControls compares lists in this order.
// Rows of other notebooks may stand between them, as those of PageControl2 do between TabSheet3
// and TabSheet4.
const PageRow pageTree[] = {
    {"PageControl1", "TabSheet1", "Introduction"},
    {"PageControl1", "TabSheet2", "Programming Book"},
    {"PageControl1", "TabSheet3", "Demos"},
    {"PageControl2", "TabSheet8", "Voxtra Quake 3"},
    {"PageControl2", "TabSheet13", "Mirror"},
    {"PageControl2", "TabSheet14", "Demos into SDKs"},
    {"PageControl2", "TabSheet15", "Download other Demos"},
    {"PageControl1", "TabSheet4", "Voxtra SKDs"},
    {"PageControl1", "TabSheet5", "Tools"},
    {"PageControl3", "TabSheet17", "World Builder"},
    {"PageControl3", "TabSheet18", "Terrain Builder"},
    {"PageControl3", "TabSheet19", "World Text Editor"},
    {"PageControl3", "TabSheet20", "World Viewer"},
    {"PageControl1", "TabSheet6", "Engine APIs"},
    {"PageControl5", "TabSheet27", "The Engine API"},
    {"PageControl5", "TabSheet28", "The Camera API"},
    {"PageControl5", "TabSheet29", "The Object API"},
    {"PageControl5", "TabSheet30", "The Group API"},
    {"PageControl5", "TabSheet31", "The Polygon API"},
    {"PageControl5", "TabSheet32", "The Point API"},
    {"PageControl5", "TabSheet33", "The Track API"},
    {"PageControl5", "TabSheet34", "The Bitmap API"},
    {"PageControl5", "TabSheet35", "The Math API"},
    {"PageControl5", "TabSheet36", "The Utilities API"},
    {"PageControl5", "TabSheet37", "The Animation API"},
    {"PageControl5", "TabSheet38", "The 3D Card API"},
    {"PageControl5", "TabSheet39", "The Profiler API"},
    {"PageControl5", "TabSheet40", "The Background API"},
    {"PageControl1", "TabSheet7", "Getting Started"},
    {"PageControl1", "TabSheet9", "Get a License"},
    {"PageControl1", "TabSheet10", "What You Will Get"},
    {"PageControl1", "TabSheet11", "Web Addresses"},
};
// Each notebook and the page it lies on ("" for the client area).
const char *const notebooks[][2] = {
    {"PageControl1", ""},
    {"PageControl2", "TabSheet3"},
    {"PageControl3", "TabSheet5"},
    {"PageControl5", "TabSheet6"},
};

} // namespace

void tst_pagetree::pageControls_data()
{
    QTest::addColumn<QString>("notebook");
    QTest::addColumn<QString>("parentPage");
    for (const auto &[notebook, parentPage] : notebooks)
        QTest::newRow(notebook) << QString::fromLatin1(notebook) << QString::fromLatin1(parentPage);
}

// The notebook lies on its page and holds its pages under their captions,
// in the tree's order, and nothing else.
void tst_pagetree::pageControls()
{
    QFETCH(QString, notebook);
    QFETCH(QString, parentPage);
    QTabWidget *pc = control<QTabWidget>(m_form, notebook);
    if (parentPage.isEmpty())
        QCOMPARE(pc->parentWidget(), m_form->centralWidget());
    else
        QCOMPARE(pc->parentWidget()->objectName(), parentPage);
    QStringList pages, captions, gotPages, gotCaptions;
    // Picks this notebook's rows out of the mixed table: PageControl2 gives TabSheet8, TabSheet13,
    // TabSheet14 and TabSheet15.
    for (const PageRow &row : pageTree)
        if (notebook == QLatin1String(row.notebook)) {
            pages << QLatin1String(row.page);
            captions << QLatin1String(row.caption);
        }
    for (int i = 0; i < pc->count(); ++i) {
        gotPages << pc->widget(i)->objectName();
        gotCaptions << pc->tabText(i);
        QVERIFY(pc->tabIcon(i).isNull());
    }
    // Comparing whole lists catches a missing, an extra and a misplaced page alike.
    QCOMPARE(gotPages, pages);
    QCOMPARE(gotCaptions, captions);
}

// One row of tabs per control: scrolled by arrows, never wrapped or elided.
void tst_pagetree::tabStrips()
{
    // findChildren searches the whole subtree, so the notebooks lying on pages of another are
    // checked too.
    for (QTabWidget *pc : m_form->findChildren<QTabWidget *>()) {
        QVERIFY(pc->usesScrollButtons());
        QCOMPARE(pc->elideMode(), Qt::ElideNone);
        QCOMPARE(pc->tabPosition(), QTabWidget::North);
        // Qt turns the letter after an ampersand into an Alt shortcut, which would be a further
        // way to change pages.
        for (int i = 0; i < pc->count(); ++i)
            QVERIFY2(!pc->tabText(i).contains('&'), "tab captions carry no access key");
    }
    // The fourteen API tabs do not fit in 617 pixels: the strip scrolls.
    QTabWidget *api = tabs("PageControl5");
    // The size hint is the width the tabs need side by side, so shorter captions or a wider
    // notebook could make this fail.
    QVERIFY(api->tabBar()->sizeHint().width() > api->width());
}

// The state right after the window is shown. Other tests build on it: changepage, for instance,
// expects TabSheet8 in a notebook it has not touched.
void tst_pagetree::startState()
{
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet1"));
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet8"));
    QCOMPARE(tabs("PageControl3")->currentWidget(), page("TabSheet17"));
    QCOMPARE(tabs("PageControl5")->currentWidget(), page("TabSheet27"));
    QCOMPARE(QApplication::focusWidget(), tabs("PageControl1")->tabBar());
}

// Numbers match tab indexes except for 5 and 6, which are swapped: the tab at index 5 is
// TabSheet6, yet number 5 shows TabSheet7. A number outside 0 to 9 leaves the page alone, so the
// last two rows expect the page set before the call.
void tst_pagetree::changepage_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 Introduction") << 0 << "TabSheet1";
    QTest::newRow("1 Programming Book") << 1 << "TabSheet2";
    QTest::newRow("2 Demos") << 2 << "TabSheet3";
    QTest::newRow("3 Voxtra SKDs") << 3 << "TabSheet4";
    QTest::newRow("4 Tools") << 4 << "TabSheet5";
    QTest::newRow("5 is Getting Started, the seventh tab") << 5 << "TabSheet7";
    QTest::newRow("6 is Engine APIs, the sixth tab") << 6 << "TabSheet6";
    QTest::newRow("7 Get a License") << 7 << "TabSheet9";
    QTest::newRow("8 What You Will Get") << 8 << "TabSheet10";
    QTest::newRow("9 Web Addresses") << 9 << "TabSheet11";
    QTest::newRow("10 changes nothing") << 10 << "TabSheet10";
    QTest::newRow("-1 changes nothing") << -1 << "TabSheet10";
}

void tst_pagetree::changepage()
{
    QFETCH(int, number);
    QFETCH(QString, shown);
    // Page 8 is TabSheet10, so rows 10 and -1 prove that nothing changed; starting from page 0
    // would hide a fallback to the first page.
    m_form->changepage(8); // a known page before the call
    m_form->changepage(number);
    QCOMPARE(tabs("PageControl1")->currentWidget()->objectName(), shown);
    // changepage never touches a nested notebook.
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet8"));
}

void tst_pagetree::nestedNotebookKeepsItsPage()
{
    m_form->changepage(2);
    QTabBar *demoTabs = tabs("PageControl2")->tabBar();
    QTest::mouseClick(demoTabs, Qt::LeftButton, {}, demoTabs->tabRect(1).center());
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet13"));
    // Leaves for TabSheet9 and returns, so that the Demos page is really hidden in between.
    m_form->changepage(7);
    m_form->changepage(2);
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet13"));
    // Back by a click on the Demos tab as well.
    m_form->changepage(0);
    QTabBar *top = tabs("PageControl1")->tabBar();
    // Here the tab index and the changepage number are both 2; they differ only at 5 and 6.
    QTest::mouseClick(top, Qt::LeftButton, {}, top->tabRect(2).center());
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet3"));
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet13"));
}

// When a button or a text had the focus, changepage moves it into the new page; on the outer tab
// strip it stays. Number 4 shows TabSheet5, where PageControl3 lies, so that strip gets the focus.
void tst_pagetree::focusFollowsPage_data()
{
    QTest::addColumn<QString>("focusFirst");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("a button, then Tools: its tab strip") << "Button1" << 4 << "PageControl3";
    QTest::newRow("a text, then Getting Started: its text") << "RichEdit1" << 5 << "RichEdit6";
    QTest::newRow("tab strip keeps the focus") << "PageControl1" << 4 << "PageControl1";
}

void tst_pagetree::focusFollowsPage()
{
    QFETCH(QString, focusFirst);
    QFETCH(int, number);
    QFETCH(QString, focusAfter);
    // A notebook name stands for its tab bar, the widget that really holds the focus.
    auto focusTarget = [this](const QString &name) -> QWidget * {
        QWidget *w = control<QWidget>(m_form, name);
        if (auto *pc = qobject_cast<QTabWidget *>(w))
            return pc->tabBar();
        return w;
    };
    // Visit the target page first and focus something there, so that Qt's
    // own memory of the page's last focus would show if it were used.
    m_form->changepage(number);
    if (QWidget *later = control<QTextEdit>(m_form, "RichEdit6"); number == 5)
        later->setFocus();
    // Back to the first page, so that the widget given the focus next is visible and can take it
    // at once.
    m_form->changepage(0);
    focusTarget(focusFirst)->setFocus();
    QCOMPARE(QApplication::focusWidget(), focusTarget(focusFirst));
    m_form->changepage(number);
    QCOMPARE(QApplication::focusWidget(), focusTarget(focusAfter));
}

// Page 0 is shown from the start, so the focus must stay on the button instead of moving as it
// does on a real change.
void tst_pagetree::samePageChangesNothing()
{
    QWidget *button = control<QPushButton>(m_form, "Button1");
    button->setFocus();
    m_form->changepage(0);
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet1"));
    QCOMPARE(QApplication::focusWidget(), button);
}

// startPage is a changepage number, while Ctrl+Tab moves in tab order. Number 6 is TabSheet6 at
// index 5, so one step back is index 4, TabSheet5. Both ends wrap around.
void tst_pagetree::ctrlTab_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("focusName");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Quake 3 button to the next page") << 2 << "Button2" << false << "TabSheet4";
    QTest::newRow("Demos tab strip to the next") << 2 << "PageControl2" << false << "TabSheet4";
    QTest::newRow("Web Addresses wraps to the first") << 9 << "RichEdit10" << false << "TabSheet1";
    QTest::newRow("back from the first to the last") << 0 << "PageControl1" << true << "TabSheet11";
    QTest::newRow("back from Engine APIs") << 6 << "PageControl5" << true << "TabSheet5";
}

void tst_pagetree::ctrlTab()
{
    QFETCH(int, startPage);
    QFETCH(QString, focusName);
    QFETCH(bool, backwards);
    QFETCH(QString, shown);
    m_form->changepage(startPage);
    QWidget *focus = control<QWidget>(m_form, focusName);
    if (auto *pc = qobject_cast<QTabWidget *>(focus))
        focus = pc->tabBar();
    focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), focus);
    // Remembered because a QTabWidget handles Ctrl+Tab itself when the key reaches it. With the
    // focus inside the Demos page, the outer notebook has to turn and the inner one has to stay.
    const QWidget *demosPage = tabs("PageControl2")->currentWidget();
    // Qt reports Tab with Shift held as Key_Backtab, so the backward step sends that key.
    if (backwards)
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs("PageControl1")->currentWidget()->objectName(), shown);
    QCOMPARE(tabs("PageControl2")->currentWidget(), demosPage);
}

void tst_pagetree::arrowsOnTabStrip()
{
    QTabBar *top = tabs("PageControl1")->tabBar();
    top->setFocus();
    QTest::keyClick(top, Qt::Key_Right);
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet2"));
    // The second step brings up TabSheet3, which must be shown before its inner strip can take the
    // focus.
    QTest::keyClick(top, Qt::Key_Right);
    QTabBar *demos = tabs("PageControl2")->tabBar();
    demos->setFocus();
    QTest::keyClick(demos, Qt::Key_Right);
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet13"));
    QTest::keyClick(demos, Qt::Key_Left);
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet8"));
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet3"));
}

// A click on a tab moves the focus to the strip, whereas changepage(4) called with the focus on
// the same button moves it into the page.
void tst_pagetree::tabClick()
{
    QWidget *button = control<QPushButton>(m_form, "Button1");
    button->setFocus();
    QTabBar *top = tabs("PageControl1")->tabBar();
    QTest::mouseClick(top, Qt::LeftButton, {}, top->tabRect(4).center());
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet5"));
    QCOMPARE(QApplication::focusWidget(), top);
}

QTEST_MAIN(tst_pagetree)
#include "tst_pagetree.moc"
