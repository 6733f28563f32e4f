// The main menu, the command table and the keyboard rules of the tutorial
// window: access keys, Enter and the default buttons, Tab order.
#include "app/windows.h"
#include "core/application.h"
#include "picture/picture.h"
#include "support/controls.h"
#include "support/errorboxwatcher.h"
#include "support/jpegfixture.h"
#include "support/processes.h"
#include "ui/about/Unit2.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using fixture::control;

namespace {

// The menu, one row per item in menu order: the bar item it drops down from
// ("" for a bar item), its name, its exact caption and its access key.
struct MenuRow {
    const char *bar;
    const char *name;
    const char *caption;
    // Held in upper case, because menuTree upper-cases the marked character before it compares. A
    // digit such as '3' passes through that unchanged.
    char key;
};
// The order of the rows is part of the test: menuTree collects the rows of one bar and compares
// them with the real items index by index. A new menu item needs its row at the same place in its
// list.
const MenuRow menuRows[] = {
    {"", "File1", "  File  ", 'F'},
    {"File1", "ProgrammingBook1", "Programming Book", 'P'},
    {"File1", "SDKforVisualC1", "API for Visual C++", 'A'},
    {"File1", "ApiforDelphi1", "Api for Delphi", 'I'},
    {"File1", "APIsforOtherCompilers1", "All Voxtra SDKs", 'L'},
    {"File1", "Exit1", "Exit", 'E'},
    {"", "Demos1", "  Demos  ", 'D'},
    {"Demos1", "DemoswithSource1", "Demos", 'D'},
    {"Demos1", "DemosintoSDKs1", "Demos into SDKs", 'E'},
    {"Demos1", "DownloadotherDemos1", "Download other Demos", 'O'},
    {"", "EngineAPIs1", "Engine APIs", 'E'},
    {"EngineAPIs1", "EngineAPI1", "The Engine API", 'T'},
    {"EngineAPIs1", "CameraAPI1", "The Camera API", 'H'},
    {"EngineAPIs1", "ObjectAPI1", "The Object API", 'E'},
    {"EngineAPIs1", "GroupAPI1", "The Group API", 'G'},
    {"EngineAPIs1", "ThePolygonAPI1", "The Polygon API", 'P'},
    {"EngineAPIs1", "ThePointAPI1", "The Point API", 'O'},
    {"EngineAPIs1", "TheTrackAPI1", "The Track API", 'R'},
    {"EngineAPIs1", "TheBitmapAPI1", "The Bitmap API", 'B'},
    {"EngineAPIs1", "TheMathAPI1", "The Math API", 'M'},
    {"EngineAPIs1", "TheUtilitiesAPI1", "The Utilities API", 'U'},
    {"EngineAPIs1", "TheAnimationAPI1", "The Animation API", 'A'},
    {"EngineAPIs1", "The3DCardAPI1", "The 3D Card API", '3'},
    {"EngineAPIs1", "TheProfilerAPI1", "The Profiler API", 'F'},
    {"EngineAPIs1", "TheBackgroundAPI1", "The Background API", 'C'},
    {"", "Tools1", "  Tools  ", 'T'},
    {"Tools1", "WorldBuilder1", "World Builder", 'W'},
    {"Tools1", "TerrainBuilder1", "Terrain Builder", 'T'},
    {"Tools1", "WorldTextEditor1", "World Text Editor", 'O'},
    {"Tools1", "WorldViewer1", "World Viewer", 'R'},
    {"", "License1", "  License  ", 'L'},
    {"License1", "Howtogetalicense1", "How to get a license ?", 'H'},
    {"License1", "WhatIwillget1", "What I will get if I buy a license?", 'W'},
    {"", "Help1", "  Help  ", 'H'},
    {"Help1", "Webaddresses1", "Web addresses", 'W'},
    {"Help1", "GettingStarted1", "Getting Started", 'G'},
    {"Help1", "About1", "About", 'A'},
};

// Which page each menu item shows: the top-level page, and the sub-page that
// is in view after it ("" for a page without sub-pages). Getting Started is
// page number 5, though its tab is the seventh.
struct PageCommand {
    // Object name of the QAction; it is also the name of the test row.
    const char *item;
    const char *page;
    const char *subPage;
};
// Each row starts from newly made windows. The row for DemoswithSource1 depends on that: TabSheet8
// is just the sub-page in view at the start, as that item does not choose one itself (see
// demosKeepsItsSubPage).
const PageCommand pageCommandRows[] = {
    {"APIsforOtherCompilers1", "TabSheet4", ""},
    {"DemoswithSource1", "TabSheet3", "TabSheet8"},
    {"DemosintoSDKs1", "TabSheet3", "TabSheet14"},
    {"DownloadotherDemos1", "TabSheet3", "TabSheet15"},
    {"EngineAPI1", "TabSheet6", "TabSheet27"},
    {"CameraAPI1", "TabSheet6", "TabSheet28"},
    {"ObjectAPI1", "TabSheet6", "TabSheet29"},
    {"GroupAPI1", "TabSheet6", "TabSheet30"},
    {"ThePolygonAPI1", "TabSheet6", "TabSheet31"},
    {"ThePointAPI1", "TabSheet6", "TabSheet32"},
    {"TheTrackAPI1", "TabSheet6", "TabSheet33"},
    {"TheBitmapAPI1", "TabSheet6", "TabSheet34"},
    {"TheMathAPI1", "TabSheet6", "TabSheet35"},
    {"TheUtilitiesAPI1", "TabSheet6", "TabSheet36"},
    {"TheAnimationAPI1", "TabSheet6", "TabSheet37"},
    {"The3DCardAPI1", "TabSheet6", "TabSheet38"},
    {"TheProfilerAPI1", "TabSheet6", "TabSheet39"},
    {"TheBackgroundAPI1", "TabSheet6", "TabSheet40"},
    {"WorldBuilder1", "TabSheet5", "TabSheet17"},
    {"TerrainBuilder1", "TabSheet5", "TabSheet18"},
    {"WorldTextEditor1", "TabSheet5", "TabSheet19"},
    {"WorldViewer1", "TabSheet5", "TabSheet20"},
    {"Howtogetalicense1", "TabSheet9", ""},
    {"WhatIwillget1", "TabSheet10", ""},
    {"Webaddresses1", "TabSheet11", ""},
    {"GettingStarted1", "TabSheet7", ""},
};

// What each command that starts a program starts, from the page it is on
// (page number and sub-page): the program, its one argument ("" for none)
// and the folder it starts in, below the SDK root ("" for the root).
struct StartCommand {
    // Object name of a menu item or of a push button; startCommands finds out which of the two it
    // is and triggers or clicks it.
    const char *control;
    // The number handed to Form3->changepage before the command is given. For a button it must be
    // the page the button lies on, since the test clicks it with the mouse.
    int page;
    const char *subPage;
    // Compared with the file name part of the argv[0] that the started program saw, so the folder
    // it was found in does not matter here.
    const char *program;
    const char *argument;
    const char *folder;
};
// The program names must match the links made in initTestCase, and each folder must exist there
// too, because the test compares canonical paths and those are empty for a missing folder.
const StartCommand startCommandRows[] = {
    {"ProgrammingBook1", 0, "", "write", "book\\book.doc", ""},
    {"SDKforVisualC1", 0, "", "write", "API\\cvoxtraa.h", ""},
    {"ApiforDelphi1", 0, "", "write", "API\\dvoxtraa.pas", ""},
    {"Button2", 2, "TabSheet8", "quake_step4", "", "demos/vquake3/exe"},
    {"Button3", 2, "TabSheet13", "mirrorv", "", "demos/mirror"},
    {"Button4", 1, "", "write", "book\\book.doc", ""},
    {"Button5", 6, "TabSheet27", "write", "book\\book.doc", ""},
    {"Button6", 6, "TabSheet28", "write", "book\\book.doc", ""},
    {"Button7", 6, "TabSheet29", "write", "book\\book.doc", ""},
    {"Button8", 6, "TabSheet30", "write", "book\\book.doc", ""},
    {"Button9", 6, "TabSheet31", "write", "book\\book.doc", ""},
    {"Button10", 6, "TabSheet34", "write", "book\\book.doc", ""},
    {"Button11", 6, "TabSheet37", "write", "book\\book.doc", ""},
};

// What Enter presses ("" for nothing) on a page (number and sub-page) with
// the focus on a control.
struct EnterRow {
    const char *label;
    int page;
    const char *subPage;
    // For a page control the focus goes to its tab bar, by way of focusTarget.
    const char *focus;
    // The complete result of pressedByEnter, not just a name it must contain: a second click would
    // give "Button1,Button1" and fail the row.
    const char *pressed;
};
// The same default button is tried from several places on a page, since the focus decides the
// outcome: on page 0 Enter presses Button1 from the tab strip, the chooser and the button itself,
// but nothing from RichEdit1. Label and focus together form the row name, so that pair should stay
// unique.
const EnterRow enterRows[] = {
    {"Introduction", 0, "", "PageControl1", "Button1"},
    {"Introduction", 0, "", "ComboBox1", "Button1"},
    {"Introduction", 0, "", "RichEdit1", ""},
    {"Introduction", 0, "", "Button1", "Button1"},
    {"Programming Book", 1, "", "PageControl1", "Button4"},
    {"Programming Book", 1, "", "RichEdit15", ""},
    {"Programming Book", 1, "", "Button4", "Button4"},
    {"Voxtra Quake 3", 2, "TabSheet8", "PageControl1", "Button2"},
    {"Voxtra Quake 3", 2, "TabSheet8", "PageControl2", "Button2"},
    {"Voxtra Quake 3", 2, "TabSheet8", "ComboBox2", "Button2"},
    {"Voxtra Quake 3", 2, "TabSheet8", "RichEdit7", ""},
    {"Voxtra Quake 3", 2, "TabSheet8", "Button2", "Button2"},
    {"Voxtra Quake 3", 2, "TabSheet8", "Button12", "Button12"},
    {"Mirror", 2, "TabSheet13", "PageControl2", "Button3"},
    {"Mirror", 2, "TabSheet13", "ComboBox3", "Button3"},
    {"Mirror", 2, "TabSheet13", "Button13", "Button13"},
    {"Mirror", 2, "TabSheet13", "RichEdit8", ""},
    {"Demos into SDKs", 2, "TabSheet14", "PageControl2", ""},
    {"Demos into SDKs", 2, "TabSheet14", "RichEdit28", ""},
    {"Download other Demos", 2, "TabSheet15", "PageControl2", ""},
    {"Voxtra SKDs", 3, "", "PageControl1", ""},
    {"Voxtra SKDs", 3, "", "RichEdit2", ""},
    {"World Builder", 4, "TabSheet17", "PageControl3", ""},
    {"World Builder", 4, "TabSheet17", "RichEdit29", ""},
    {"World Viewer", 4, "TabSheet20", "PageControl1", ""},
    {"The Engine API", 6, "TabSheet27", "PageControl5", "Button5"},
    {"The Engine API", 6, "TabSheet27", "Button5", "Button5"},
    {"The Camera API", 6, "TabSheet28", "PageControl5", "Button6"},
    {"The Camera API", 6, "TabSheet28", "Button6", "Button6"},
    {"The Object API", 6, "TabSheet29", "PageControl5", "Button7"},
    {"The Object API", 6, "TabSheet29", "Button7", "Button7"},
    {"The Group API", 6, "TabSheet30", "PageControl5", "Button8"},
    {"The Group API", 6, "TabSheet30", "Button8", "Button8"},
    {"The Polygon API", 6, "TabSheet31", "PageControl5", "Button9"},
    {"The Polygon API", 6, "TabSheet31", "Button9", "Button9"},
    {"The Point API", 6, "TabSheet32", "PageControl5", ""},
    {"The Track API", 6, "TabSheet33", "PageControl5", ""},
    {"The Bitmap API", 6, "TabSheet34", "PageControl5", "Button10"},
    {"The Bitmap API", 6, "TabSheet34", "Button10", "Button10"},
    {"The Math API", 6, "TabSheet35", "PageControl5", ""},
    {"The Utilities API", 6, "TabSheet36", "PageControl5", ""},
    {"The Animation API", 6, "TabSheet37", "PageControl5", "Button11"},
    {"The Animation API", 6, "TabSheet37", "Button11", "Button11"},
    {"The 3D Card API", 6, "TabSheet38", "PageControl5", ""},
    {"The Profiler API", 6, "TabSheet39", "PageControl5", ""},
    {"The Background API", 6, "TabSheet40", "PageControl5", ""},
    {"Getting Started", 5, "", "PageControl1", ""},
    {"Getting Started", 5, "", "RichEdit6", ""},
    {"Get a License", 7, "", "PageControl1", ""},
    {"What You Will Get", 8, "", "PageControl1", ""},
    {"Web Addresses", 9, "", "PageControl1", ""},
    {"Web Addresses", 9, "", "RichEdit10", ""},
};

// Tab from the page's first control meets its controls in this order, then
// the first again; Shift+Tab meets them backwards.
struct TabOrder {
    const char *label;
    int page;
    const char *subPage;
    // Object names separated by single spaces, each control once. tabOrder_data splits the text
    // and adds the first name again at the end to close the circle.
    const char *order;
};
const TabOrder tabOrderRows[] = {
    {"Introduction", 0, "", "PageControl1 RichEdit1 ComboBox1 Button1"},
    {"Quake 3", 2, "TabSheet8", "PageControl1 PageControl2 RichEdit7 ComboBox2 Button2 Button12"},
    {"Mirror", 2, "TabSheet13", "PageControl1 PageControl2 RichEdit8 ComboBox3 Button3 Button13"},
    {"The Engine API", 6, "TabSheet27", "PageControl1 PageControl5 RichEdit20 Button5"},
    {"World Viewer", 4, "TabSheet20", "PageControl1 PageControl3 RichEdit13"},
    {"Web Addresses", 9, "", "PageControl1 RichEdit10"},
};

} // namespace

// Drives the real tutorial windows through their menu, mouse and keyboard. The application object
// and the temporary SDK folder are set up once and shared by the tests, while init and cleanup
// make and destroy the windows around every test row, so pages, focus and default buttons start
// afresh. Qt Test fills the table of a test from the slot of the same name ending in _data.
class tst_menu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void menuTree_data();
    void menuTree();
    void pageCommands_data();
    void pageCommands();
    void demosKeepsItsSubPage();
    void commandOnPageInViewChangesNothing();
    void startCommands_data();
    void startCommands();
    void aboutCommand();
    void altKeyOpensList();
    void keyInOpenListChooses();
    void enter_data();
    void enter();
    void enterWithModifiersPressesNothing_data();
    void enterWithModifiersPressesNothing();
    void enterOnOpenChooserOnlyClosesIt();
    void quake3EnterCase();
    void defaultFrameFollowsArming();
    void tabOrder_data();
    void tabOrder();

private:
    QWidget *focusTarget(const QString &name);
    QString pressedByEnter(QWidget *focus, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Made once in initTestCase and kept for the whole run, so it is there before the first
    // windows are created and outlives each set of them.
    std::unique_ptr<TApplication> m_app;
    // Removed from disk together with the test object. It also serves as the current directory of
    // the process during the tests.
    QTemporaryDir m_sdk;
    // Absolute path of the folder for the start reports; startCommands empties it before each
    // command.
    QString m_reports;
};

// Builds the SDK root on disk and points the process at it. Folders come first, as the links and
// documents need them, and the environment and current directory are in place before a command can
// start a program.
void tst_menu::initTestCase()
{
    // Windows are closed and destroyed many times during the run. With Qt's default, closing the
    // last visible one would ask the application to quit in the middle of the tests.
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    picture::registerStartupKinds();
    // An SDK root whose word processor and demos are the recorder, which
    // writes down how it was started.
    QVERIFY(m_sdk.isValid());
    QDir root(m_sdk.path());
    for (const char *dir : {"win", "reports", "demos/vquake3/exe", "demos/mirror"})
        QVERIFY(root.mkpath(dir));
    // One recorder goes under three names. As the report contains argv[0], the name of the link
    // tells which program the tutorial meant to start.
    for (const char *program :
         {"win/write", "demos/vquake3/exe/quake_step4", "demos/mirror/mirrorv"})
        QVERIFY(QFile::link(QStringLiteral(LAUNCH_RECORDER), root.filePath(program)));
    QVERIFY(root.mkpath("book") && root.mkpath("API"));
    for (const char *document : {"book/book.doc", "API/cvoxtraa.h", "API/dvoxtraa.pas"}) {
        // Opening for writing is enough to create the document, which stays empty.
        QFile file(root.filePath(document));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_reports = root.filePath("reports");
    // Started programs inherit the environment of this process, so both variables must be set
    // before the first start. WINDIR names the folder with the "write" link, so a lookup below it
    // meets the recorder.
    qputenv("LAUNCH_REPORT_DIR", m_reports.toLocal8Bit());
    qputenv("WINDIR", root.filePath("win").toLocal8Bit());
    QVERIFY(QDir::setCurrent(m_sdk.path()));
}

// Qt Test calls this before every row of every test. Waiting for the window to be active matters
// for the keyboard tests: without an active window QApplication::focusWidget() is null and
// setFocus has no immediate effect.
void tst_menu::init()
{
    createWindows();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
}

void tst_menu::cleanup()
{
    destroyWindows();
}

// Gives the widget that really holds the focus for a named control. A QTabWidget passes its focus
// on to its tab bar, so keys must be sent to the bar and comparisons with
// QApplication::focusWidget() must expect it.
QWidget *tst_menu::focusTarget(const QString &name)
{
    QWidget *w = control<QWidget>(Form3, name);
    if (auto *tabs = qobject_cast<QTabWidget *>(w))
        return tabs->tabBar();
    return w;
}

void tst_menu::menuTree_data()
{
    QTest::addColumn<QString>("bar");
    QTest::newRow("bar") << "MainMenu1";
    // Bar items are the rows with an empty bar field, and each becomes a test row that checks its
    // drop-down list. The "bar" row before them checks the items of the menu bar itself.
    for (const MenuRow &row : menuRows)
        if (!*row.bar)
            QTest::newRow(row.name) << QString::fromLatin1(row.name);
}

// Names, exact captions, keys marked as mnemonics, and nothing else on the
// items: no shortcut, icon, check mark or separator; all enabled.
void tst_menu::menuTree()
{
    QFETCH(QString, bar);
    QStringList names, captions;
    QString keys;
    // Bar items carry "" in the table, so the name MainMenu1 is turned into an empty string for
    // the comparison. names, captions and keys grow together and share one index.
    for (const MenuRow &row : menuRows)
        if (QLatin1String(row.bar) == (bar == "MainMenu1" ? QString() : bar)) {
            names << QLatin1String(row.name);
            captions << QLatin1String(row.caption);
            keys += QLatin1Char(row.key);
        }
    QList<QAction *> level;
    if (bar == "MainMenu1") {
        QCOMPARE(Form3->menuBar()->objectName(), bar);
        level = Form3->menuBar()->actions();
    } else {
        QMenu *list = control<QMenu>(Form3, bar);
        QVERIFY(list);
        // The list is never opened here, so the signal that opening would send is sent by hand.
        // Whatever the program does to its items at that moment is then done before they are read.
        Q_EMIT list->aboutToShow();
        level = list->actions();
    }
    // Checked before the loop, so that an extra or missing item fails here and the index below
    // stays within the expected lists.
    QCOMPARE(level.size(), names.size());
    for (qsizetype i = 0; i < level.size(); ++i) {
        QAction *a = level[i];
        QCOMPARE(a->objectName(), names[i]);
        QString plain = a->text();
        // The character after the first & is the access key, and the text without that one & is
        // the caption. With "Ap&i for Delphi", amp is 2, the next character gives 'I' and the rest
        // reads "Api for Delphi". A second & would stay in the text and fail the caption check.
        const qsizetype amp = plain.indexOf('&');
        QVERIFY2(amp >= 0, qPrintable(a->text()));
        QCOMPARE(plain.at(amp + 1).toUpper(), keys.at(i));
        plain.remove(amp, 1);
        QCOMPARE(plain, captions[i]);
        QVERIFY(a->shortcut().isEmpty());
        QVERIFY(a->icon().isNull());
        QVERIFY(!a->isCheckable());
        QVERIFY(!a->isSeparator());
        QVERIFY(a->isEnabled() && a->isVisible());
    }
}

void tst_menu::pageCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("subPage");
    for (const PageCommand &row : pageCommandRows)
        QTest::newRow(row.item) << QString::fromLatin1(row.item) << QString::fromLatin1(row.page)
                                << QString::fromLatin1(row.subPage);
}

// Triggers the item directly, without opening its list, and then looks at the outer page first and
// the sub-page after it.
void tst_menu::pageCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, page);
    QFETCH(QString, subPage);
    control<QAction>(Form3, item)->trigger();
    QCOMPARE(control<QTabWidget>(Form3, "PageControl1")->currentWidget()->objectName(), page);
    if (!subPage.isEmpty()) {
        QWidget *sub = control<QWidget>(Form3, subPage);
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget that owns a
        // sub-page is two parents up.
        auto *owner = qobject_cast<QTabWidget *>(sub->parentWidget()->parentWidget());
        QCOMPARE(owner->currentWidget(), sub);
        // A widget counts as visible only if its ancestors are shown too, so this also proves that
        // the outer page is in front.
        QVERIFY(sub->isVisible());
    }
    QVERIFY(!About->isVisible() && !Form2->isVisible());
}

// DemoswithSource1 brings back the Demos page with whatever sub-page was last in view: TabSheet15
// is chosen, the Tools page comes between, and TabSheet15 is still there on return. DemosintoSDKs1
// does choose, and switches to TabSheet14.
void tst_menu::demosKeepsItsSubPage()
{
    control<QAction>(Form3, "DownloadotherDemos1")->trigger();
    control<QAction>(Form3, "WorldViewer1")->trigger();
    control<QAction>(Form3, "DemoswithSource1")->trigger();
    QCOMPARE(control<QTabWidget>(Form3, "PageControl2")->currentWidget(),
             control<QWidget>(Form3, "TabSheet15"));
    control<QAction>(Form3, "DemosintoSDKs1")->trigger();
    QCOMPARE(control<QTabWidget>(Form3, "PageControl2")->currentWidget(),
             control<QWidget>(Form3, "TabSheet14"));
}

void tst_menu::commandOnPageInViewChangesNothing()
{
    control<QAction>(Form3, "WorldViewer1")->trigger();
    control<QTextEdit>(Form3, "RichEdit13")->setFocus();
    // The spies are made after the first trigger, so they count only what the second one causes. A
    // switch away and back would show up here even though the final page is the same.
    QSignalSpy top(control<QTabWidget>(Form3, "PageControl1"), &QTabWidget::currentChanged);
    QSignalSpy tools(control<QTabWidget>(Form3, "PageControl3"), &QTabWidget::currentChanged);
    control<QAction>(Form3, "WorldViewer1")->trigger();
    QCOMPARE(top.size(), 0);
    QCOMPARE(tools.size(), 0);
    // The focus was put into the text beforehand; a command that set the page anew and moved the
    // focus would be noticed here.
    QCOMPARE(QApplication::focusWidget(), control<QTextEdit>(Form3, "RichEdit13"));
}

void tst_menu::startCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("folder");
    for (const StartCommand &row : startCommandRows)
        QTest::newRow(row.control)
            << QString::fromLatin1(row.control) << row.page << QString::fromLatin1(row.subPage)
            << QString::fromLatin1(row.program) << QString::fromLatin1(row.argument)
            << QString::fromLatin1(row.folder);
}

// Each command makes one start: the word processor with its document, or a
// demo in its own folder; the tutorial's directory stays the SDK root.
void tst_menu::startCommands()
{
    QFETCH(QString, command);
    QFETCH(int, page);
    QFETCH(QString, subPage);
    QFETCH(QString, program);
    QFETCH(QString, argument);
    QFETCH(QString, folder);
    QDir reports(m_reports);
    // Reports of earlier rows have to go, because the test recognises its own start by finding
    // exactly one report.
    for (const QString &f : reports.entryList(QDir::Files))
        reports.remove(f);
    ErrorBoxWatcher boxes;
    Form3->changepage(page);
    if (!subPage.isEmpty())
        Form3->selectpage(control<QWidget>(Form3, subPage));
    // Looked up as a plain QObject because the table mixes menu actions, which are no widgets,
    // with buttons.
    QObject *source = control<QObject>(Form3, command);
    if (auto *item = qobject_cast<QAction *>(source))
        item->trigger();
    else
        QTest::mouseClick(qobject_cast<QPushButton *>(source), Qt::LeftButton);
    // Checked straight after the command. A demo must get its own folder as the working directory
    // of its process, not by a change of the tutorial's directory, on which the later commands
    // depend.
    QCOMPARE(QDir::currentPath(), QDir(m_sdk.path()).canonicalPath());
    // The recorder is a separate process and writes its report some time after the command
    // returns, so the test has to poll for it.
    QTRY_COMPARE(reports.entryList({"*.report"}).size(), 1);
    QFile file(reports.filePath(reports.entryList({"*.report"}).first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList args;
    QString argv0, cwd, show;
    // Each line is a key, a space and a value. "arg book\book.doc" gives the key "arg" and the
    // value "book\book.doc"; the value runs to the end of the line, so spaces in it survive. Lines
    // with other keys, and the empty text after a final line break, are passed over.
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString key = line.section(' ', 0, 0), value = line.section(' ', 1);
        if (key == "arg")
            args << value;
        else if (key == "argv0")
            argv0 = value;
        else if (key == "cwd")
            cwd = value;
        else if (key == "show")
            show = value;
    }
    QCOMPARE(QFileInfo(argv0).fileName(), program);
    // The whole list is compared: an empty argument in the table means that the program got no
    // argument at all, not one empty string.
    QCOMPARE(args, argument.isEmpty() ? QStringList() : QStringList{argument});
    // Canonical paths on both sides, as the temporary folder may be reached through a symbolic
    // link and the two spellings would then differ.
    QCOMPARE(QDir(cwd).canonicalPath(), QDir(m_sdk.filePath(folder)).canonicalPath());
    QCOMPARE(show, "maximized");
    // The watch over the start ends with the program; then it has told
    // whatever it had to tell.
    QTRY_VERIFY(fixture::childProcesses().isEmpty());
    // Counted again now that no child process is left, which catches a second start whose report
    // came later than the first.
    QCOMPARE(reports.entryList({"*.report"}).size(), 1);
    QCOMPARE(boxes.texts(), QStringList()); // a start that worked is not told
}

// About opens beside the tutorial window without blocking it: not modal, and Form3 stays enabled.
void tst_menu::aboutCommand()
{
    QAction *about = control<QAction>(Form3, "About1");
    about->trigger();
    QVERIFY(About->isVisible());
    QVERIFY(!About->isModal());
    QVERIFY(Form3->isEnabled());
    // Hidden and shown again: the same dialog.
    QPointer<TAbout> same = About;
    About->close();
    about->trigger();
    // The QPointer turns null if closing deletes the dialog, so a newly made dialog could not pass
    // as the old one even at the same address.
    QCOMPARE(About, same.data());
    QVERIFY(About->isVisible());
}

// Alt+E belongs to Engine APIs on the bar. The list opens and closes through the event loop, hence
// the polling, and Escape closes it again so that no popup is left to take the keys.
void tst_menu::altKeyOpensList()
{
    QTest::keyClick(Form3, Qt::Key_E, Qt::AltModifier);
    QMenu *list = control<QMenu>(Form3, "EngineAPIs1");
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
}

void tst_menu::keyInOpenListChooses()
{
    // "I" in the open File list is "Api for Delphi"; in Engine APIs, "3" is
    // the 3D Card API.
    QTest::keyClick(Form3, Qt::Key_F, Qt::AltModifier);
    QMenu *file = control<QMenu>(Form3, "File1");
    QTRY_VERIFY(file->isVisible());
    QSignalSpy delphi(control<QAction>(Form3, "ApiforDelphi1"), &QAction::triggered);
    // Inside an open list the access key works alone, without Alt, and goes to the list rather
    // than to the window.
    QTest::keyClick(file, Qt::Key_I);
    QCOMPARE(delphi.size(), 1);
    QTRY_VERIFY(!file->isVisible());

    QTest::keyClick(Form3, Qt::Key_E, Qt::AltModifier);
    QMenu *api = control<QMenu>(Form3, "EngineAPIs1");
    QTRY_VERIFY(api->isVisible());
    QTest::keyClick(api, Qt::Key_3);
    QTRY_VERIFY(!api->isVisible());
    QCOMPARE(control<QTabWidget>(Form3, "PageControl5")->currentWidget(),
             control<QWidget>(Form3, "TabSheet38"));
}

// Puts the focus on a widget, sends it one Enter and returns the names of the buttons clicked by
// it, joined with commas in the order of the clicks; an empty string means none. The buttons' own
// handlers run as well, so a press here really starts a program or shows a picture.
QString tst_menu::pressedByEnter(QWidget *focus, Qt::KeyboardModifiers modifiers)
{
    QStringList pressed;
    QList<QMetaObject::Connection> spies;
    // The search goes through all levels, so buttons on pages out of view are watched too and a
    // press on the wrong page cannot go unnoticed.
    for (QPushButton *b : Form3->findChildren<QPushButton *>())
        spies << connect(b, &QPushButton::clicked, this,
                         [&pressed, b] { pressed << b->objectName(); });
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return, modifiers);
    // The lambdas hold a reference to the local list, so the connections must be cut before the
    // function returns; a later click would otherwise write to a list that no longer exists.
    for (const auto &c : spies)
        disconnect(c);
    return pressed.join(',');
}

void tst_menu::enter_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("pressed");
    for (const EnterRow &row : enterRows)
        QTest::addRow("%s, focus on %s", row.label, row.focus)
            << row.page << QString::fromLatin1(row.subPage) << QString::fromLatin1(row.focus)
            << QString::fromLatin1(row.pressed);
}

// The page is brought into view before the focus is set, because a widget on a hidden page cannot
// take the focus. Only the press is judged here, not what the button's handler does afterwards.
void tst_menu::enter()
{
    QFETCH(int, page);
    QFETCH(QString, subPage);
    QFETCH(QString, focus);
    QFETCH(QString, pressed);
    Form3->changepage(page);
    if (!subPage.isEmpty())
        Form3->selectpage(control<QWidget>(Form3, subPage));
    ErrorBoxWatcher boxes;
    QCOMPARE(pressedByEnter(focusTarget(focus)), pressed);
}

void tst_menu::enterWithModifiersPressesNothing_data()
{
    QTest::addColumn<QString>("focus");
    // The modifier travels through the table as an int and is turned back into
    // Qt::KeyboardModifiers in the test.
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+Enter on the tab strip") << "PageControl1" << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter on the tab strip") << "PageControl1" << int(Qt::ControlModifier);
    QTest::newRow("Shift+Enter on the button") << "Button1" << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter on the button") << "Button1" << int(Qt::ControlModifier);
}

// Runs on the page the new window opens with. Plain Enter presses Button1 from both of these
// places (see enterRows), so an empty result here is due to the modifier alone.
void tst_menu::enterWithModifiersPressesNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, modifiers);
    QCOMPARE(pressedByEnter(focusTarget(focus), Qt::KeyboardModifiers(modifiers)), QString());
    // Escape does nothing either: no cancel button, the window stays.
    QTest::keyClick(focusTarget(focus), Qt::Key_Escape);
    QVERIFY(Form3->isVisible());
}

// With the list open, Enter belongs to the list: it takes the highlighted entry and closes, and
// the default button Button1 must not see it.
void tst_menu::enterOnOpenChooserOnlyClosesIt()
{
    QComboBox *chooser = control<QComboBox>(Form3, "ComboBox1");
    chooser->setFocus();
    chooser->showPopup();
    // The keys are sent to the popup's own view, as that is what receives them while the list is
    // open.
    QAbstractItemView *list = chooser->view();
    QTRY_VERIFY(list->isVisible());
    QSignalSpy button(control<QPushButton>(Form3, "Button1"), &QPushButton::clicked);
    QTest::keyClick(list, Qt::Key_Down);
    // Read before Enter, since closing the list may change its current row.
    const int highlighted = list->currentIndex().row();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(button.size(), 0);
    // Without this check, -1 for "no row" on both sides would count as a match in the next
    // comparison.
    QVERIFY(highlighted >= 0);
    QCOMPARE(chooser->currentIndex(), highlighted);
}

// Pick a screenshot and press Enter with the list closed: the demo starts,
// not the screenshot. After "See Image" and a return to the tutorial window,
// that button keeps the focus and Enter shows the screenshot again.
void tst_menu::quake3EnterCase()
{
    Form3->changepage(2);
    QComboBox *chooser = control<QComboBox>(Form3, "ComboBox2");
    chooser->setFocus();
    chooser->setCurrentIndex(1);
    QCOMPARE(pressedByEnter(chooser), "Button2");

    // The folder and picture must exist before Button12 is clicked. Index 1 is the second entry of
    // the chooser, and the file for it carries the number 2.
    QDir(m_sdk.path()).mkpath("bmps");
    QVERIFY(fixture::writeFile(m_sdk.filePath("bmps/quake3_2.jpg"),
                               fixture::encodeJpeg(fixture::scenePattern(64, 48))));
    ErrorBoxWatcher boxes;
    QTest::mouseClick(control<QPushButton>(Form3, "Button12"), Qt::LeftButton);
    QVERIFY(boxes.boxes().isEmpty());
    QVERIFY(Form2->isVisible());
    // The window system changes the active window in its own time, so both switches are polled.
    // The focus is checked only after Form3 is active again, when Qt has given it back to the
    // widget that last had it.
    QTRY_COMPARE(QApplication::activeWindow(), Form2);
    Form3->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Form3);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(Form3, "Button12"));
    // Hidden first, so that its being visible after Enter can only come from the new press.
    Form2->hide();
    QCOMPARE(pressedByEnter(control<QPushButton>(Form3, "Button12")), "Button12");
    QVERIFY(Form2->isVisible());
    QVERIFY(boxes.boxes().isEmpty());
    Form2->hide();
}

// At rest all 13 buttons are marked as default, on whatever page they lie. A button that gets the
// focus becomes the only default, and moving the focus to a control that is no button gives the
// mark back to all 13.
void tst_menu::defaultFrameFollowsArming()
{
    auto defaults = [] {
        QStringList names;
        for (QPushButton *b : Form3->findChildren<QPushButton *>())
            if (b->isDefault())
                names << b->objectName();
        return names;
    };
    QCOMPARE(defaults().size(), 13);
    // Button2 and ComboBox2 lie on this page, and they must be in view to take the focus.
    Form3->changepage(2);
    control<QPushButton>(Form3, "Button2")->setFocus();
    QCOMPARE(defaults(), QStringList{"Button2"});
    control<QComboBox>(Form3, "ComboBox2")->setFocus();
    QCOMPARE(defaults().size(), 13);
}

void tst_menu::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QStringList>("order");
    for (const TabOrder &row : tabOrderRows) {
        QStringList order = QString::fromLatin1(row.order).split(' ');
        // "PageControl1 RichEdit10" becomes PageControl1, RichEdit10, PageControl1: two Tabs
        // forward, the second of which must wrap round to the start.
        order << order.first();
        QTest::newRow(row.label) << row.page << QString::fromLatin1(row.subPage) << order;
    }
}

// Walks the circle once in each direction, sending each key to whichever widget has the focus at
// that moment. This includes the text controls, which must pass Tab on rather than take it as
// input.
void tst_menu::tabOrder()
{
    QFETCH(int, page);
    QFETCH(QString, subPage);
    QFETCH(QStringList, order);
    Form3->changepage(page);
    if (!subPage.isEmpty())
        Form3->selectpage(control<QWidget>(Form3, subPage));
    focusTarget(order.first())->setFocus();
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), focusTarget(order[i]));
    }
    // The forward walk ended on the last entry, so the way back begins one before it and ends at
    // index 0. The index is signed, which lets the loop stop at -1.
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        // Qt reports Shift+Tab as the key Backtab with Shift held, so that is what has to be sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), focusTarget(order[i]));
    }
}

// Supplies main(), which makes the QApplication before the test object. The moc code is included
// after it because a Q_OBJECT class declared in a .cpp file needs its meta-object code in the same
// file.
QTEST_MAIN(tst_menu)
#include "tst_menu.moc"
