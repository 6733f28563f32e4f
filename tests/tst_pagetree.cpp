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
    TForm3 *m_form = nullptr;
};

void tst_pagetree::init()
{
    m_windows.emplace(fixture::WindowSet::Tutorial);
    m_form = Form3;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void tst_pagetree::cleanup()
{
    m_form = nullptr;
    m_windows.reset();
}

void tst_pagetree::pageControls_data()
{
    QTest::addColumn<QString>("notebook");
    QTest::addColumn<QString>("parentPage");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("PageControl1") << "PageControl1"
                                  << "" << QRect(0, 8, 641, 465)
                                  << QStringList{"TabSheet1", "TabSheet2", "TabSheet3",
                                                 "TabSheet4", "TabSheet5", "TabSheet6",
                                                 "TabSheet7", "TabSheet9", "TabSheet10",
                                                 "TabSheet11"}
                                  << QStringList{"Introduction",
                                                 "Programming Book",
                                                 "Demos",
                                                 "Voxtra SKDs",
                                                 "Tools",
                                                 "Engine APIs",
                                                 "Getting Started",
                                                 "Get a License",
                                                 "What You Will Get",
                                                 "Web Addresses"};
    QTest::newRow("PageControl2") << "PageControl2"
                                  << "TabSheet3" << QRect(8, 8, 617, 417)
                                  << QStringList{"TabSheet8", "TabSheet13", "TabSheet14",
                                                 "TabSheet15"}
                                  << QStringList{"Voxtra Quake 3", "Mirror", "Demos into SDKs",
                                                 "Download other Demos"};
    QTest::newRow("PageControl3") << "PageControl3"
                                  << "TabSheet5" << QRect(8, 8, 617, 417)
                                  << QStringList{"TabSheet17", "TabSheet18", "TabSheet19",
                                                 "TabSheet20"}
                                  << QStringList{"World Builder", "Terrain Builder",
                                                 "World Text Editor", "World Viewer"};
    QTest::newRow("PageControl5")
        << "PageControl5"
        << "TabSheet6" << QRect(8, 8, 617, 417)
        << QStringList{"TabSheet27", "TabSheet28", "TabSheet29", "TabSheet30", "TabSheet31",
                       "TabSheet32", "TabSheet33", "TabSheet34", "TabSheet35", "TabSheet36",
                       "TabSheet37", "TabSheet38", "TabSheet39", "TabSheet40"}
        << QStringList{"The Engine API",    "The Camera API",    "The Object API",
                       "The Group API",     "The Polygon API",   "The Point API",
                       "The Track API",     "The Bitmap API",    "The Math API",
                       "The Utilities API", "The Animation API", "The 3D Card API",
                       "The Profiler API",  "The Background API"};
}

void tst_pagetree::pageControls()
{
    QFETCH(QString, notebook);
    QFETCH(QString, parentPage);
    QFETCH(QRect, geometry);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, captions);
    QTabWidget *pc = control<QTabWidget>(m_form, notebook);
    QVERIFY(pc);
    if (parentPage.isEmpty())
        QCOMPARE(pc->parentWidget(), m_form->centralWidget());
    else
        QCOMPARE(pc->parentWidget()->objectName(), parentPage);
    QCOMPARE(pc->geometry(), geometry);
    QStringList gotPages, gotCaptions;
    for (int i = 0; i < pc->count(); ++i) {
        gotPages << pc->widget(i)->objectName();
        gotCaptions << pc->tabText(i);
        QVERIFY(pc->tabIcon(i).isNull());
    }
    QCOMPARE(gotPages, pages);
    QCOMPARE(gotCaptions, captions);
}

// One row of tabs per control: scrolled by arrows, never wrapped or elided.
void tst_pagetree::tabStrips()
{
    for (QTabWidget *pc : m_form->findChildren<QTabWidget *>()) {
        QVERIFY(pc->usesScrollButtons());
        QCOMPARE(pc->elideMode(), Qt::ElideNone);
        QCOMPARE(pc->tabPosition(), QTabWidget::North);
        for (int i = 0; i < pc->count(); ++i)
            QVERIFY2(!pc->tabText(i).contains('&'), "tab captions carry no access key");
    }
    // The fourteen API tabs do not fit in 617 pixels: the strip scrolls.
    QTabWidget *api = tabs("PageControl5");
    QVERIFY(api->tabBar()->sizeHint().width() > api->width());
}

void tst_pagetree::startState()
{
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet1"));
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet8"));
    QCOMPARE(tabs("PageControl3")->currentWidget(), page("TabSheet17"));
    QCOMPARE(tabs("PageControl5")->currentWidget(), page("TabSheet27"));
    QCOMPARE(QApplication::focusWidget(), tabs("PageControl1")->tabBar());
}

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
    m_form->changepage(7);
    m_form->changepage(2);
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet13"));
    // Back by a click on the Demos tab as well.
    m_form->changepage(0);
    QTabBar *top = tabs("PageControl1")->tabBar();
    QTest::mouseClick(top, Qt::LeftButton, {}, top->tabRect(2).center());
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet3"));
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet13"));
}

void tst_pagetree::focusFollowsPage_data()
{
    QTest::addColumn<QString>("focusFirst");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("button of Introduction, then Tools: the nested tab strip")
        << "Button1" << 4 << "PageControl3";
    QTest::newRow("text box of Introduction, then Getting Started: its text box")
        << "RichEdit1" << 5 << "RichEdit6";
    QTest::newRow("tab strip keeps the focus") << "PageControl1" << 4 << "PageControl1";
}

void tst_pagetree::focusFollowsPage()
{
    QFETCH(QString, focusFirst);
    QFETCH(int, number);
    QFETCH(QString, focusAfter);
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
    m_form->changepage(0);
    focusTarget(focusFirst)->setFocus();
    QCOMPARE(QApplication::focusWidget(), focusTarget(focusFirst));
    m_form->changepage(number);
    QCOMPARE(QApplication::focusWidget(), focusTarget(focusAfter));
}

void tst_pagetree::samePageChangesNothing()
{
    QWidget *button = control<QPushButton>(m_form, "Button1");
    button->setFocus();
    m_form->changepage(0);
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet1"));
    QCOMPARE(QApplication::focusWidget(), button);
}

void tst_pagetree::ctrlTab_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("focusName");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("shown");
    QTest::newRow("from a Quake 3 button to the next top-level page")
        << 2 << "Button2" << false << "TabSheet4";
    QTest::newRow("from the Demos tab strip as well")
        << 2 << "PageControl2" << false << "TabSheet4";
    QTest::newRow("Web Addresses wraps to Introduction")
        << 9 << "RichEdit10" << false << "TabSheet1";
    QTest::newRow("back from Introduction wraps to Web Addresses")
        << 0 << "PageControl1" << true << "TabSheet11";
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
    const QWidget *demosPage = tabs("PageControl2")->currentWidget();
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
    QTest::keyClick(top, Qt::Key_Right);
    QTabBar *demos = tabs("PageControl2")->tabBar();
    demos->setFocus();
    QTest::keyClick(demos, Qt::Key_Right);
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet13"));
    QTest::keyClick(demos, Qt::Key_Left);
    QCOMPARE(tabs("PageControl2")->currentWidget(), page("TabSheet8"));
    QCOMPARE(tabs("PageControl1")->currentWidget(), page("TabSheet3"));
}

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
