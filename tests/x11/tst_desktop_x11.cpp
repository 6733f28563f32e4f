// The program's windows on a real desktop, as the X server and the window
// manager see them: where the frames go on small and scaled screens, and
// that the command line changes nothing.
#include "app/windows.h"
#include "core/application.h"
#include "support/installed.h"
#include "support/x11.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QWidget *windowNamed(const QString &name)
{
    if (name == "Form3")
        return Form3;
    if (name == "Form2")
        return Form2;
    return About;
}

// Waits until the window manager has framed the window and shows it. mutter
// sets the window's state as it takes the window on, and maps it later: a
// hide before that map would be lost.
bool waitUntilFramed(QWidget *w)
{
    return QTest::qWaitFor(
        [w] {
            return x11::wmState(w) == 1 && !x11::frameExtents(w).isNull() && x11::isViewable(w);
        },
        x11::Deadline);
}

// Hides the window and waits until the window manager has let it go, so that
// the next show is a new map and not a late echo of the last one.
bool hideAndWait(QWidget *w)
{
    w->hide();
    return QTest::qWaitFor([w] { return x11::wmState(w) == 0; }, x11::Deadline) &&
           x11::syncWithWindowManager();
}

// The window manager the test runs under (tests/x11/with-x11).
QString windowManager()
{
    return qEnvironmentVariable("VOXTRA_X11_WM", QStringLiteral("openbox"));
}

// The window manager has the window active and the keyboard goes to it. Qt's
// widgets now and then keep no active window although its window layer has
// the focus window right (seen under fluxbox, about once in 50 runs under
// load); keys still reach the window's focus widget then.
bool hasFocus(QWidget *w)
{
    return x11::activeClient() == x11::id(w) && QGuiApplication::focusWindow() == w->windowHandle();
}

// Whether the window manager offers minimise for the window, as its button,
// menu and key binding do.
bool offersMinimise(QWidget *w)
{
    return x11::hasAtom(x11::id(w), "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MINIMIZE");
}

// Off the screen: iconic, or withdrawn by the program where the window
// manager will not minimise the window; the program still has it shown.
bool offScreen(QWidget *w)
{
    return !x11::isViewable(w) && x11::wmState(w) != 1 && w->isVisible();
}

QString programPath()
{
    return qEnvironmentVariable("VOXTRA_BUILD_DIR") + "/bin/voxtra-tutorial";
}

// The client windows of another program, by its process id.
QList<xcb_window_t> clientsOf(qint64 pid)
{
    QList<xcb_window_t> windows;
    for (const xcb_window_t w : x11::listProperty(x11::root(), "_NET_CLIENT_LIST")) {
        const QList<quint32> owner = x11::listProperty(w, "_NET_WM_PID");
        if (!owner.isEmpty() && owner.first() == quint32(pid))
            windows << w;
    }
    return windows;
}

// The key code that types a key symbol on the X server's keyboard; 0 when none.
xcb_keycode_t keycodeOf(xcb_keysym_t symbol)
{
    xcb_connection_t *c = x11::connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(count)), nullptr),
        &std::free);
    if (!map)
        return 0;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int i = 0; i < count * map->keysyms_per_keycode; ++i) {
        if (symbols[i] == symbol)
            return xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
    }
    return 0;
}

// Whether some client holds the passive grab of Alt+F4 on the root window, as
// openbox, xfwm4, fluxbox and KWin's global-shortcut service do for their
// close-window binding: grabbing the same key fails with BadAccess then.
bool altF4GrabbedOnRoot()
{
    const xcb_keysym_t f4 = 0xffc1;
    xcb_connection_t *c = x11::connection();
    const xcb_keycode_t key = keycodeOf(f4);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c, xcb_grab_key_checked(c, 1, x11::root(), XCB_MOD_MASK_1, key,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        &std::free);
    if (!error) {
        xcb_ungrab_key(c, key, x11::root(), XCB_MOD_MASK_1);
        xcb_flush(c);
        return false;
    }
    const quint8 badAccess = 10;
    return error->error_code == badAccess;
}

// The window that has the X server's keyboard focus.
xcb_window_t inputFocus()
{
    xcb_connection_t *c = x11::connection();
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    return focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
}

bool viewable(xcb_window_t window)
{
    xcb_connection_t *c = x11::connection();
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Keys through the X server's test extension, as the keyboard types them.
bool xdotool(const QStringList &arguments)
{
    return installed::run(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

class tst_desktop_x11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void framesCentredInDevicePixels_data();
    void framesCentredInDevicePixels();
    void qtOptionsOnTheCommandLineDoNothing();
    void altF4EndsTheProgram();
    void windowManagerOffers_data();
    void windowManagerOffers();
    void aboutComesBackFromMinimised();
    void minimisingTheTutorialWindowMinimisesTheProgram_data();
    void minimisingTheTutorialWindowMinimisesTheProgram();
    void growingIsTakenBack_data();
    void growingIsTakenBack();

private:
    std::unique_ptr<TApplication> m_app;
};

void tst_desktop_x11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    QApplication::setQuitOnLastWindowClosed(false);
    style::installFontSubstitutions();
    m_app = std::make_unique<TApplication>();
    createWindows();
    QVERIFY(waitUntilFramed(Form3));
}

void tst_desktop_x11::cleanupTestCase()
{
    destroyWindows();
}

// The frame is centred by the window manager's own extents and the X
// server's screen size, all in device pixels, whatever QT_SCALE_FACTOR says;
// a frame larger than the screen keeps its title bar on the screen.
void tst_desktop_x11::framesCentredInDevicePixels_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("tutorial window") << "Form3";
    QTest::newRow("viewer") << "Form2";
    QTest::newRow("About") << "About";
}

void tst_desktop_x11::framesCentredInDevicePixels()
{
    QFETCH(QString, window);
    QWidget *w = windowNamed(window);
    TApplication::ShowWindow(w);
    QVERIFY(waitUntilFramed(w));
    const QRect available = x11::workArea();
    QTRY_COMPARE_WITH_TIMEOUT(x11::frameOrigin(w), x11::centredFrameInDevicePixels(w),
                              x11::Deadline);
    QVERIFY(x11::frameOrigin(w).x() >= available.left());
    QVERIFY(x11::frameOrigin(w).y() >= available.top());
    // The client is as large as declared, in device pixels.
    const qreal ratio = w->devicePixelRatioF();
    QCOMPARE(x11::clientRect(x11::id(w)).size(), (QSizeF(w->size()) * ratio).toSize());
    if (w != Form3)
        QVERIFY(hideAndWait(w));
}

void tst_desktop_x11::qtOptionsOnTheCommandLineDoNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile sheet(dir.filePath("sheet.qss"));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("QMainWindow { background: red; }");
    sheet.close();

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // "-platform offscreen" alone would keep the window off this screen.
    program.start(programPath(), {"-reverse", "-qwindowtitle", "Hacked", "-stylesheet",
                                  sheet.fileName(), "-platform", "offscreen"});
    QVERIFY(program.waitForStarted());
    QList<xcb_window_t> windows;
    QTRY_VERIFY_WITH_TIMEOUT(!(windows = clientsOf(program.processId())).isEmpty(), x11::Deadline);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(x11::textProperty(windows.first(), "_NET_WM_NAME"), "Voxtra 3D Engine Tutorial");
    // Closed as a user closes it, once it is on the screen: mutter 43 was
    // seen to die of an X error after a close request for a window it was
    // still taking on, which no user can send.
    QTRY_VERIFY_WITH_TIMEOUT(viewable(windows.first()), x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());
    x11::askWindowManager(windows.first(), "_NET_CLOSE_WINDOW", {0, x11::FromUser});
    QVERIFY(program.waitForFinished(x11::Deadline));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// Alt+F4 on the active tutorial window, pressed as a person presses it: the
// window manager asks the program to close its window, and the program ends
// with status 0, without a box or a crash.
void tst_desktop_x11::altF4EndsTheProgram()
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(programPath(), {});
    QVERIFY(program.waitForStarted());
    xcb_window_t window = 0;
    const auto active = [&window] {
        return viewable(window) && x11::activeClient() == window && inputFocus() == window;
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        clientsOf(program.processId()).size() == 1 &&
            (window = clientsOf(program.processId()).first(), viewable(window)),
        x11::Deadline);
    // A window manager that keeps a new window of another program from
    // taking the focus (KWin, mutter) has the user click it first.
    QVERIFY(x11::syncWithWindowManager());
    if (!active())
        x11::askWindowManager(window, "_NET_ACTIVE_WINDOW", {x11::FromUser, 0, 0});
    QTRY_VERIFY_WITH_TIMEOUT(active(), x11::Deadline);
    // KWin's global-shortcut service grabs the key some time after KWin has
    // taken the screen; the others that grab it on the root do so before.
    if (QStringList{"openbox", "xfwm4", "kwin", "fluxbox"}.contains(windowManager()))
        QTRY_VERIFY_WITH_TIMEOUT(altF4GrabbedOnRoot(), x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());

    // Now and then a window manager loses a press right after it has started
    // on a loaded machine (mutter, and KWin whose service gets the key and
    // tells KWin over D-Bus): the program is still running and its window
    // still active then, and the user presses again. A press is never made
    // once the window has gone, where it would close another window.
    const int tries = 4;
    int presses = 0;
    while (presses < tries && program.state() == QProcess::Running && active()) {
        ++presses;
        // Alt is down when the window manager gets F4.
        QVERIFY(xdotool({"keydown", "Alt_L"}));
        QVERIFY(x11::syncWithWindowManager());
        QVERIFY(xdotool({"key", "F4", "keyup", "Alt_L"}));
        QVERIFY(x11::syncWithWindowManager());
        // The program takes its window off the screen as it ends; a window
        // manager asks it to close within a moment of the press, and a press
        // that did nothing leaves the window as it was.
        const bool ending = QTest::qWaitFor(
            [&] {
                return program.state() != QProcess::Running || !viewable(window) ||
                       clientsOf(program.processId()).size() != 1;
            },
            1000 << presses);
        QCOMPARE(clientsOf(program.processId()).size() > 1, false);
        if (ending)
            break;
    }
    qInfo("Alt+F4 pressed %d times under %s", presses, qPrintable(windowManager()));
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, x11::Deadline);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// What the window manager itself offers for each window (its allowed actions)
// and what the program asks it to draw (the Motif decorations): never a
// maximise or resize, minimise only for the two single-border windows, and one
// task-bar entry for the program.
void tst_desktop_x11::windowManagerOffers_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("minimise");
    QTest::addColumn<bool>("taskBarEntry");
    QTest::addColumn<QString>("type");
    QTest::newRow("tutorial window") << "Form3" << true << true << "_NET_WM_WINDOW_TYPE_NORMAL";
    QTest::newRow("viewer") << "Form2" << true << false << "_NET_WM_WINDOW_TYPE_NORMAL";
    QTest::newRow("About") << "About" << false << false << "_NET_WM_WINDOW_TYPE_DIALOG";
}

void tst_desktop_x11::windowManagerOffers()
{
    QFETCH(QString, window);
    QFETCH(bool, minimise);
    QFETCH(bool, taskBarEntry);
    QFETCH(QString, type);
    QWidget *w = windowNamed(window);
    TApplication::ShowWindow(w);
    QVERIFY(waitUntilFramed(w));
    const xcb_window_t id = x11::id(w);

    QList<quint32> allowed;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(allowed = x11::listProperty(id, "_NET_WM_ALLOWED_ACTIONS")).isEmpty(), x11::Deadline);
    QVERIFY(allowed.contains(x11::atom("_NET_WM_ACTION_CLOSE")));
    QVERIFY(allowed.contains(x11::atom("_NET_WM_ACTION_MOVE")));
    QVERIFY(!allowed.contains(x11::atom("_NET_WM_ACTION_RESIZE")));
    QVERIFY(!allowed.contains(x11::atom("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    QVERIFY(!allowed.contains(x11::atom("_NET_WM_ACTION_MAXIMIZE_VERT")));
    // A window without a task-bar entry gets no minimise from some window
    // managers (xfwm4, mutter), whatever it asks for; the program's own
    // entry always has one.
    if (minimise && taskBarEntry)
        QVERIFY(allowed.contains(x11::atom("_NET_WM_ACTION_MINIMIZE")));

    // Motif hints: flags, functions, decorations.
    const QList<quint32> motif = x11::listProperty(id, "_MOTIF_WM_HINTS");
    QVERIFY(motif.size() >= 3);
    QCOMPARE(motif[0] & 3u, 3u);
    const quint32 funcResize = 1 << 1, funcMinimize = 1 << 3, funcMaximize = 1 << 4,
                  funcClose = 1 << 5, decorMinimize = 1 << 5, decorMaximize = 1 << 6;
    QVERIFY(!(motif[1] & (funcResize | funcMaximize)));
    QVERIFY(motif[1] & funcClose);
    QVERIFY(!(motif[2] & decorMaximize));
    QCOMPARE(bool(motif[1] & funcMinimize), minimise);
    QCOMPARE(bool(motif[2] & decorMinimize), minimise);

    // Owned by no window: the tutorial window can come in front of any other.
    QVERIFY(x11::listProperty(id, "WM_TRANSIENT_FOR").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(x11::hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"),
                              !taskBarEntry, x11::Deadline);
    QCOMPARE(x11::hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER"), !taskBarEntry);
    // mutter keeps a dialog that no window owns in the task bar, so there the
    // About dialog is a plain window with the dialog's buttons.
    if (type == "_NET_WM_WINDOW_TYPE_DIALOG" && windowManager() == "mutter")
        type = "_NET_WM_WINDOW_TYPE_NORMAL";
    QVERIFY(x11::hasAtom(id, "_NET_WM_WINDOW_TYPE", qPrintable(type)));
    if (w != Form3) {
        // Hidden and shown again, the window manager is told the same again.
        QVERIFY(hideAndWait(w));
        TApplication::ShowWindow(w);
        QVERIFY(waitUntilFramed(w));
        QTRY_COMPARE_WITH_TIMEOUT(x11::hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"),
                                  !taskBarEntry, x11::Deadline);
        QVERIFY(hideAndWait(w));
    }
}

// A window manager that offers minimise for every dialog (openbox, KWin) can
// leave the About dialog minimised; its command brings it back, in front and
// active.
void tst_desktop_x11::aboutComesBackFromMinimised()
{
    QAction *command = Form3->findChild<QAction *>(QStringLiteral("About1"));
    command->trigger();
    QVERIFY(waitUntilFramed(About));
    // Qt asks for the activation once it has seen the window mapped; a
    // minimise that came before that request would be undone by it.
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(About), x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());
    if (!offersMinimise(About)) {
        QVERIFY(hideAndWait(About));
        QSKIP("the window manager offers no minimise for the About dialog");
    }
    x11::iconify(About);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 3, x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(About->isMinimized(), x11::Deadline);
    x11::askWindowManager(x11::id(Form3), "_NET_ACTIVE_WINDOW", {x11::FromUser, 0, 0});
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(Form3), x11::Deadline);

    command->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 1, x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(About), x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(x11::above(About, Form3), x11::Deadline);
    QVERIFY(hideAndWait(About));
}

// The viewer and the About dialog go with the tutorial window when it is
// minimised, whether the window manager minimises them or the program takes
// them off the screen where it will not, and come back where they were when
// it is restored; a viewer the user minimised on its own stays minimised.
void tst_desktop_x11::minimisingTheTutorialWindowMinimisesTheProgram_data()
{
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("restored once off the screen") << false;
    // As a second click on the task-bar entry does: the program has seen the
    // minimise and asked for its other windows to go, and the restore comes
    // while the window manager is still taking them off the screen.
    QTest::newRow("restored at once") << true;
}

void tst_desktop_x11::minimisingTheTutorialWindowMinimisesTheProgram()
{
    QFETCH(bool, atOnce);
    const auto restoreFromTaskBar = [] {
        x11::askWindowManager(x11::id(Form3), "_NET_ACTIVE_WINDOW", {x11::FromUser, 0, 0});
    };
    TApplication::ShowWindow(Form2);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(Form2), x11::Deadline);
    TApplication::ShowWindow(About);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(About), x11::Deadline);
    // The user brings the viewer in front of the About dialog.
    x11::askWindowManager(x11::id(Form2), "_NET_ACTIVE_WINDOW", {x11::FromUser, 0, 0});
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(Form2), x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(x11::above(Form2, About), x11::Deadline);
    // Where the user has put them, if they fit on the screen.
    for (QWidget *w : {static_cast<QWidget *>(Form2), static_cast<QWidget *>(About)}) {
        const QRect moved = QRect(x11::frameOrigin(w) + QPoint(7, 5),
                                  x11::clientRect(x11::id(w)).size().grownBy(x11::frameExtents(w)));
        if (QRect(QPoint(), x11::screenSize()).contains(moved))
            x11::moveFrame(w, moved.topLeft());
    }
    QVERIFY(x11::syncWithWindowManager());
    const QPoint mainFrame = x11::frameOrigin(Form3), viewerFrame = x11::frameOrigin(Form2),
                 aboutFrame = x11::frameOrigin(About);

    for (int round = 0; round < 2; ++round) {
        x11::iconify(Form3);
        if (atOnce) {
            QTRY_VERIFY_WITH_TIMEOUT(Form3->isMinimized(), x11::Deadline);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form3), 3, x11::Deadline);
            QTRY_VERIFY_WITH_TIMEOUT(offScreen(Form2), x11::Deadline);
            QTRY_VERIFY_WITH_TIMEOUT(offScreen(About), x11::Deadline);
            QVERIFY(x11::syncWithWindowManager());
            QVERIFY(x11::listProperty(x11::root(), "_NET_CLIENT_LIST").contains(x11::id(Form3)));
        }

        restoreFromTaskBar();
        // The program has seen the restore and asked for its windows back,
        // and the window manager has done all it was asked until then.
        QTRY_VERIFY_WITH_TIMEOUT(!Form3->isMinimized(), x11::Deadline);
        QVERIFY(x11::syncWithWindowManager());
        QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form3), 1, x11::Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form2), 1, x11::Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 1, x11::Deadline);
        QTRY_VERIFY_WITH_TIMEOUT(x11::isViewable(Form2) && x11::isViewable(About), x11::Deadline);
        // openbox animates each frame back into place at the height of its
        // title bar; one restored right after its minimise begins at the
        // place and leaves it for a step. A place counts once the frame is
        // whole again.
        QTRY_COMPARE_WITH_TIMEOUT(x11::frameOriginOnView(Form3), mainFrame, x11::Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(x11::frameOriginOnView(Form2), viewerFrame, x11::Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(x11::frameOriginOnView(About), aboutFrame, x11::Deadline);
        // In front of the tutorial window, in the order they were.
        QTRY_VERIFY_WITH_TIMEOUT(x11::above(About, Form3), x11::Deadline);
        QTRY_VERIFY_WITH_TIMEOUT(x11::above(Form2, About), x11::Deadline);
        // Back without a task-bar entry of their own.
        for (QWidget *w : {static_cast<QWidget *>(Form2), static_cast<QWidget *>(About)})
            QTRY_VERIFY_WITH_TIMEOUT(
                x11::hasAtom(x11::id(w), "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"),
                x11::Deadline);
        // Qt reads a window's state when it gets to the window manager's
        // notices; one that comes before Qt has seen the restore would be lost.
        QVERIFY(x11::syncWithWindowManager());
    }

    // The user minimises the viewer alone, then the program, where the window
    // manager offers a minimise for the viewer.
    if (!atOnce && offersMinimise(Form2)) {
        x11::iconify(Form2);
        QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form2), 3, x11::Deadline);
        QTRY_VERIFY_WITH_TIMEOUT(Form2->isMinimized(), x11::Deadline);
        x11::iconify(Form3);
        QTRY_VERIFY_WITH_TIMEOUT(offScreen(About), x11::Deadline);
        restoreFromTaskBar();
        QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form3), 1, x11::Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 1, x11::Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(x11::frameOriginOnView(Form3), mainFrame, x11::Deadline);
        QVERIFY(x11::syncWithWindowManager());
        QCOMPARE(x11::wmState(Form2), 3);
        Form2->setWindowState(Form2->windowState() & ~Qt::WindowMinimized);
        QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form2), 1, x11::Deadline);
    }

    QVERIFY(hideAndWait(Form2));
    QVERIFY(hideAndWait(About));
}

// The tutorial window and the viewer keep their fixed size whatever the
// window manager is asked (a pager's request, the window menu's Maximize and
// the key bindings ask the same): it refuses, or carries it out and the
// program takes it back at once.
void tst_desktop_x11::growingIsTakenBack_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    for (const char *window : {"Form3", "Form2"}) {
        QTest::addRow("%s maximised", window) << window << "_NET_WM_STATE_MAXIMIZED_VERT"
                                              << "_NET_WM_STATE_MAXIMIZED_HORZ";
        QTest::addRow("%s full screen", window)
            << window << "_NET_WM_STATE_FULLSCREEN" << QString();
    }
}

void tst_desktop_x11::growingIsTakenBack()
{
    QFETCH(QString, window);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QWidget *w = windowNamed(window);
    TApplication::ShowWindow(w);
    QVERIFY(waitUntilFramed(w));
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(w), x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());
    const QRect before = x11::clientRect(x11::id(w));

    const quint32 add = 1;
    x11::askWindowManager(x11::id(w), "_NET_WM_STATE",
                          {add, x11::atom(qPrintable(first)),
                           second.isEmpty() ? 0 : x11::atom(qPrintable(second)), x11::FromUser});
    // The window manager has done what it does; then the program has seen it
    // and answered, and the window manager has done that.
    QVERIFY(x11::syncWithWindowManager());
    QVERIFY(x11::syncWithWindowManager());
    QTRY_COMPARE_WITH_TIMEOUT(x11::clientRect(x11::id(w)), before, x11::Deadline);
    for (const char *grown : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                              "_NET_WM_STATE_FULLSCREEN"})
        QVERIFY2(!x11::hasAtom(x11::id(w), "_NET_WM_STATE", grown), grown);
    QTRY_COMPARE_WITH_TIMEOUT(int(w->windowState()), int(Qt::WindowNoState), 3000);
    QCOMPARE(w->size(), w->minimumSize());
    if (w != Form3)
        QVERIFY(hideAndWait(w));
}

QTEST_MAIN(tst_desktop_x11)
#include "tst_desktop_x11.moc"
