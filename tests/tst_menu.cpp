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
    std::unique_ptr<TApplication> m_app;
    QTemporaryDir m_sdk;
    QString m_reports;
};

void tst_menu::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    picture::registerStartupKinds();
    // An SDK root whose word processor and demos are the recorder, which
    // writes down how it was started.
    QVERIFY(m_sdk.isValid());
    QDir root(m_sdk.path());
    for (const char *dir : {"win", "reports", "demos/vquake3/exe", "demos/mirror"})
        QVERIFY(root.mkpath(dir));
    for (const char *program :
         {"win/write", "demos/vquake3/exe/quake_step4", "demos/mirror/mirrorv"})
        QVERIFY(QFile::link(QStringLiteral(LAUNCH_RECORDER), root.filePath(program)));
    QVERIFY(root.mkpath("book") && root.mkpath("API"));
    for (const char *document : {"book/book.doc", "API/cvoxtraa.h", "API/dvoxtraa.pas"}) {
        QFile file(root.filePath(document));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_reports = root.filePath("reports");
    qputenv("LAUNCH_REPORT_DIR", m_reports.toLocal8Bit());
    qputenv("WINDIR", root.filePath("win").toLocal8Bit());
    QVERIFY(QDir::setCurrent(m_sdk.path()));
}

void tst_menu::init()
{
    createWindows();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
}

void tst_menu::cleanup()
{
    destroyWindows();
}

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
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("keys");
    QTest::newRow("bar") << "MainMenu1" << QStringList{"File1",  "Demos1",   "EngineAPIs1",
                                                       "Tools1", "License1", "Help1"}
                         << QStringList{"  File  ",  "  Demos  ",   "Engine APIs",
                                        "  Tools  ", "  License  ", "  Help  "}
                         << "FDETLH";
    QTest::newRow("File") << "File1"
                          << QStringList{"ProgrammingBook1", "SDKforVisualC1", "ApiforDelphi1",
                                         "APIsforOtherCompilers1", "Exit1"}
                          << QStringList{"Programming Book", "API for Visual C++", "Api for Delphi",
                                         "All Voxtra SDKs", "Exit"}
                          << "PAILE";
    QTest::newRow("Demos") << "Demos1"
                           << QStringList{"DemoswithSource1", "DemosintoSDKs1",
                                          "DownloadotherDemos1"}
                           << QStringList{"Demos", "Demos into SDKs", "Download other Demos"}
                           << "DEO";
    QTest::newRow("Engine APIs")
        << "EngineAPIs1"
        << QStringList{"EngineAPI1",      "CameraAPI1",       "ObjectAPI1",       "GroupAPI1",
                       "ThePolygonAPI1",  "ThePointAPI1",     "TheTrackAPI1",     "TheBitmapAPI1",
                       "TheMathAPI1",     "TheUtilitiesAPI1", "TheAnimationAPI1", "The3DCardAPI1",
                       "TheProfilerAPI1", "TheBackgroundAPI1"}
        << QStringList{"The Engine API",    "The Camera API",    "The Object API",
                       "The Group API",     "The Polygon API",   "The Point API",
                       "The Track API",     "The Bitmap API",    "The Math API",
                       "The Utilities API", "The Animation API", "The 3D Card API",
                       "The Profiler API",  "The Background API"}
        << "THEGPORBMUA3FC";
    QTest::newRow("Tools") << "Tools1"
                           << QStringList{"WorldBuilder1", "TerrainBuilder1", "WorldTextEditor1",
                                          "WorldViewer1"}
                           << QStringList{"World Builder", "Terrain Builder", "World Text Editor",
                                          "World Viewer"}
                           << "WTOR";
    QTest::newRow("License") << "License1" << QStringList{"Howtogetalicense1", "WhatIwillget1"}
                             << QStringList{"How to get a license ?",
                                            "What I will get if I buy a license?"}
                             << "HW";
    QTest::newRow("Help") << "Help1" << QStringList{"Webaddresses1", "GettingStarted1", "About1"}
                          << QStringList{"Web addresses", "Getting Started", "About"} << "WGA";
}

// Names, exact captions, keys marked as mnemonics, and nothing else on the
// items: no shortcut, icon, check mark or separator; all enabled.
void tst_menu::menuTree()
{
    QFETCH(QString, bar);
    QFETCH(QStringList, names);
    QFETCH(QStringList, captions);
    QFETCH(QString, keys);
    QList<QAction *> level;
    if (bar == "MainMenu1") {
        QCOMPARE(Form3->menuBar()->objectName(), bar);
        level = Form3->menuBar()->actions();
    } else {
        QMenu *list = control<QMenu>(Form3, bar);
        QVERIFY(list);
        Q_EMIT list->aboutToShow();
        level = list->actions();
    }
    QCOMPARE(level.size(), names.size());
    for (qsizetype i = 0; i < level.size(); ++i) {
        QAction *a = level[i];
        QCOMPARE(a->objectName(), names[i]);
        QString plain = a->text();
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
    QTest::newRow("All Voxtra SDKs") << "APIsforOtherCompilers1"
                                     << "TabSheet4"
                                     << "";
    QTest::newRow("Demos") << "DemoswithSource1"
                           << "TabSheet3"
                           << "TabSheet8";
    QTest::newRow("Demos into SDKs") << "DemosintoSDKs1"
                                     << "TabSheet3"
                                     << "TabSheet14";
    QTest::newRow("Download other Demos") << "DownloadotherDemos1"
                                          << "TabSheet3"
                                          << "TabSheet15";
    const char *api[][2] = {
        {"EngineAPI1", "TabSheet27"},       {"CameraAPI1", "TabSheet28"},
        {"ObjectAPI1", "TabSheet29"},       {"GroupAPI1", "TabSheet30"},
        {"ThePolygonAPI1", "TabSheet31"},   {"ThePointAPI1", "TabSheet32"},
        {"TheTrackAPI1", "TabSheet33"},     {"TheBitmapAPI1", "TabSheet34"},
        {"TheMathAPI1", "TabSheet35"},      {"TheUtilitiesAPI1", "TabSheet36"},
        {"TheAnimationAPI1", "TabSheet37"}, {"The3DCardAPI1", "TabSheet38"},
        {"TheProfilerAPI1", "TabSheet39"},  {"TheBackgroundAPI1", "TabSheet40"}};
    for (const auto &row : api)
        QTest::newRow(row[0]) << row[0] << "TabSheet6" << row[1];
    QTest::newRow("World Builder") << "WorldBuilder1"
                                   << "TabSheet5"
                                   << "TabSheet17";
    QTest::newRow("Terrain Builder") << "TerrainBuilder1"
                                     << "TabSheet5"
                                     << "TabSheet18";
    QTest::newRow("World Text Editor") << "WorldTextEditor1"
                                       << "TabSheet5"
                                       << "TabSheet19";
    QTest::newRow("World Viewer") << "WorldViewer1"
                                  << "TabSheet5"
                                  << "TabSheet20";
    QTest::newRow("How to get a license") << "Howtogetalicense1"
                                          << "TabSheet9"
                                          << "";
    QTest::newRow("What I will get") << "WhatIwillget1"
                                     << "TabSheet10"
                                     << "";
    QTest::newRow("Web addresses") << "Webaddresses1"
                                   << "TabSheet11"
                                   << "";
    QTest::newRow("Getting Started is number 5") << "GettingStarted1"
                                                 << "TabSheet7"
                                                 << "";
}

void tst_menu::pageCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, page);
    QFETCH(QString, subPage);
    control<QAction>(Form3, item)->trigger();
    QCOMPARE(control<QTabWidget>(Form3, "PageControl1")->currentWidget()->objectName(), page);
    if (!subPage.isEmpty()) {
        QWidget *sub = control<QWidget>(Form3, subPage);
        auto *owner = qobject_cast<QTabWidget *>(sub->parentWidget()->parentWidget());
        QCOMPARE(owner->currentWidget(), sub);
        QVERIFY(sub->isVisible());
    }
    QVERIFY(!About->isVisible() && !Form2->isVisible());
}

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
    QSignalSpy top(control<QTabWidget>(Form3, "PageControl1"), &QTabWidget::currentChanged);
    QSignalSpy tools(control<QTabWidget>(Form3, "PageControl3"), &QTabWidget::currentChanged);
    control<QAction>(Form3, "WorldViewer1")->trigger();
    QCOMPARE(top.size(), 0);
    QCOMPARE(tools.size(), 0);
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
    const QString book = "book\\book.doc";
    QTest::newRow("Programming Book") << "ProgrammingBook1" << 0 << ""
                                      << "write" << book << "";
    QTest::newRow("API for Visual C++") << "SDKforVisualC1" << 0 << ""
                                        << "write"
                                        << "API\\cvoxtraa.h"
                                        << "";
    QTest::newRow("Api for Delphi") << "ApiforDelphi1" << 0 << ""
                                    << "write"
                                    << "API\\dvoxtraa.pas"
                                    << "";
    QTest::newRow("Launch Demo, Quake 3") << "Button2" << 2 << "TabSheet8"
                                          << "quake_step4"
                                          << ""
                                          << "demos/vquake3/exe";
    QTest::newRow("Launch Demo, Mirror") << "Button3" << 2 << "TabSheet13"
                                         << "mirrorv"
                                         << ""
                                         << "demos/mirror";
    QTest::newRow("See Content, Programming Book") << "Button4" << 1 << ""
                                                   << "write" << book << "";
    const char *api[][2] = {{"Button5", "TabSheet27"}, {"Button6", "TabSheet28"},
                            {"Button7", "TabSheet29"}, {"Button8", "TabSheet30"},
                            {"Button9", "TabSheet31"}, {"Button10", "TabSheet34"},
                            {"Button11", "TabSheet37"}};
    for (const auto &row : api)
        QTest::addRow("See Content, %s", row[1]) << row[0] << 6 << row[1] << "write" << book << "";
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
    for (const QString &f : reports.entryList(QDir::Files))
        reports.remove(f);
    ErrorBoxWatcher boxes;
    Form3->changepage(page);
    if (!subPage.isEmpty())
        Form3->selectpage(control<QWidget>(Form3, subPage));
    QObject *source = control<QObject>(Form3, command);
    if (auto *item = qobject_cast<QAction *>(source))
        item->trigger();
    else
        QTest::mouseClick(qobject_cast<QPushButton *>(source), Qt::LeftButton);
    QCOMPARE(QDir::currentPath(), QDir(m_sdk.path()).canonicalPath());
    QTRY_COMPARE(reports.entryList({"*.report"}).size(), 1);
    QFile file(reports.filePath(reports.entryList({"*.report"}).first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList args;
    QString argv0, cwd, show;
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
    QCOMPARE(args, argument.isEmpty() ? QStringList() : QStringList{argument});
    QCOMPARE(QDir(cwd).canonicalPath(), QDir(m_sdk.filePath(folder)).canonicalPath());
    QCOMPARE(show, "maximized");
    // The watch over the start ends with the program; then it has told
    // whatever it had to tell.
    QTRY_COMPARE(fixture::childProcesses(), QList<qint64>());
    QCOMPARE(reports.entryList({"*.report"}).size(), 1);
    QCOMPARE(boxes.texts(), QStringList()); // a start that worked is not told
}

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
    QCOMPARE(About, same.data());
    QVERIFY(About->isVisible());
}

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

QString tst_menu::pressedByEnter(QWidget *focus, Qt::KeyboardModifiers modifiers)
{
    QStringList pressed;
    QList<QMetaObject::Connection> spies;
    for (QPushButton *b : Form3->findChildren<QPushButton *>())
        spies << connect(b, &QPushButton::clicked, this,
                         [&pressed, b] { pressed << b->objectName(); });
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return, modifiers);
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
    auto rows = [](const char *label, int page, const char *sub, QStringList focusAndPressed) {
        for (qsizetype i = 0; i + 1 < focusAndPressed.size(); i += 2)
            QTest::addRow("%s, focus on %s", label, qPrintable(focusAndPressed[i]))
                << page << QString(sub) << focusAndPressed[i] << focusAndPressed[i + 1];
    };
    rows(
        "Introduction", 0, "",
        {"PageControl1", "Button1", "ComboBox1", "Button1", "RichEdit1", "", "Button1", "Button1"});
    rows("Programming Book", 1, "",
         {"PageControl1", "Button4", "RichEdit15", "", "Button4", "Button4"});
    rows("Voxtra Quake 3", 2, "TabSheet8",
         {"PageControl1", "Button2", "PageControl2", "Button2", "ComboBox2", "Button2", "RichEdit7",
          "", "Button2", "Button2", "Button12", "Button12"});
    rows("Mirror", 2, "TabSheet13",
         {"PageControl2", "Button3", "ComboBox3", "Button3", "Button13", "Button13", "RichEdit8",
          ""});
    rows("Demos into SDKs", 2, "TabSheet14", {"PageControl2", "", "RichEdit28", ""});
    rows("Download other Demos", 2, "TabSheet15", {"PageControl2", ""});
    rows("Voxtra SKDs", 3, "", {"PageControl1", "", "RichEdit2", ""});
    rows("World Builder", 4, "TabSheet17", {"PageControl3", "", "RichEdit29", ""});
    rows("World Viewer", 4, "TabSheet20", {"PageControl1", ""});
    const char *api[][3] = {{"The Engine API", "TabSheet27", "Button5"},
                            {"The Camera API", "TabSheet28", "Button6"},
                            {"The Object API", "TabSheet29", "Button7"},
                            {"The Group API", "TabSheet30", "Button8"},
                            {"The Polygon API", "TabSheet31", "Button9"},
                            {"The Bitmap API", "TabSheet34", "Button10"},
                            {"The Animation API", "TabSheet37", "Button11"}};
    for (const auto &row : api)
        rows(row[0], 6, row[1], {"PageControl5", row[2], row[2], row[2]});
    for (const char *sub : {"TabSheet32", "TabSheet33", "TabSheet35", "TabSheet36", "TabSheet38",
                            "TabSheet39", "TabSheet40"})
        rows(sub, 6, sub, {"PageControl5", ""});
    rows("Getting Started", 5, "", {"PageControl1", "", "RichEdit6", ""});
    rows("Get a License", 7, "", {"PageControl1", ""});
    rows("What You Will Get", 8, "", {"PageControl1", ""});
    rows("Web Addresses", 9, "", {"PageControl1", "", "RichEdit10", ""});
}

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
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+Enter on the tab strip") << "PageControl1" << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter on the tab strip") << "PageControl1" << int(Qt::ControlModifier);
    QTest::newRow("Shift+Enter on the button") << "Button1" << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter on the button") << "Button1" << int(Qt::ControlModifier);
}

void tst_menu::enterWithModifiersPressesNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, modifiers);
    QCOMPARE(pressedByEnter(focusTarget(focus), Qt::KeyboardModifiers(modifiers)), QString());
    // Escape does nothing either: no cancel button, the window stays.
    QTest::keyClick(focusTarget(focus), Qt::Key_Escape);
    QVERIFY(Form3->isVisible());
}

void tst_menu::enterOnOpenChooserOnlyClosesIt()
{
    QComboBox *chooser = control<QComboBox>(Form3, "ComboBox1");
    chooser->setFocus();
    chooser->showPopup();
    QAbstractItemView *list = chooser->view();
    QTRY_VERIFY(list->isVisible());
    QSignalSpy button(control<QPushButton>(Form3, "Button1"), &QPushButton::clicked);
    QTest::keyClick(list, Qt::Key_Down);
    const int highlighted = list->currentIndex().row();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(button.size(), 0);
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

    QDir(m_sdk.path()).mkpath("bmps");
    QVERIFY(fixture::writeFile(m_sdk.filePath("bmps/quake3_2.jpg"),
                               fixture::encodeJpeg(fixture::scenePattern(64, 48))));
    ErrorBoxWatcher boxes;
    QTest::mouseClick(control<QPushButton>(Form3, "Button12"), Qt::LeftButton);
    QVERIFY(boxes.boxes().isEmpty());
    QVERIFY(Form2->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), Form2);
    Form3->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Form3);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(Form3, "Button12"));
    Form2->hide();
    QCOMPARE(pressedByEnter(control<QPushButton>(Form3, "Button12")), "Button12");
    QVERIFY(Form2->isVisible());
    QVERIFY(boxes.boxes().isEmpty());
    Form2->hide();
}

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
    QTest::newRow("Introduction") << 0 << ""
                                  << QStringList{"PageControl1", "RichEdit1", "ComboBox1",
                                                 "Button1", "PageControl1"};
    QTest::newRow("Voxtra Quake 3")
        << 2 << "TabSheet8"
        << QStringList{"PageControl1", "PageControl2", "RichEdit7",   "ComboBox2",
                       "Button2",      "Button12",     "PageControl1"};
    QTest::newRow("Mirror") << 2 << "TabSheet13"
                            << QStringList{"PageControl1", "PageControl2", "RichEdit8",
                                           "ComboBox3",    "Button3",      "Button13",
                                           "PageControl1"};
    QTest::newRow("The Engine API")
        << 6 << "TabSheet27"
        << QStringList{"PageControl1", "PageControl5", "RichEdit20", "Button5", "PageControl1"};
    QTest::newRow("World Viewer") << 4 << "TabSheet20"
                                  << QStringList{"PageControl1", "PageControl3", "RichEdit13",
                                                 "PageControl1"};
    QTest::newRow("Web Addresses")
        << 9 << "" << QStringList{"PageControl1", "RichEdit10", "PageControl1"};
}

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
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), focusTarget(order[i]));
    }
}

QTEST_MAIN(tst_menu)
#include "tst_menu.moc"
