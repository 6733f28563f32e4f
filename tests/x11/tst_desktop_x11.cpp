// The program's windows on a real desktop, as the X server and the window
// manager see them: where the frames go on small and scaled screens, and
// that the command line changes nothing.
#include "app/windows.h"
#include "core/application.h"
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

// Waits until the window manager has framed the window and shows it.
bool waitUntilFramed(QWidget *w)
{
    return QTest::qWaitFor([w] { return x11::wmState(w) == 1 && !x11::frameExtents(w).isNull(); },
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

} // namespace

class tst_desktop_x11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void framesCentredInDevicePixels_data();
    void framesCentredInDevicePixels();
    void qtOptionsOnTheCommandLineDoNothing();
    void windowManagerOffers_data();
    void windowManagerOffers();
    void aboutComesBackFromMinimised();
    void minimisingTheTutorialWindowMinimisesTheProgram();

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
    x11::askWindowManager(windows.first(), "_NET_CLOSE_WINDOW", {0, x11::FromUser});
    QVERIFY(program.waitForFinished(x11::Deadline));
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
    if (minimise)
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

    QVERIFY(x11::hasAtom(id, "_NET_WM_WINDOW_TYPE", qPrintable(type)));
    // Owned by no window: the tutorial window can come in front of any other.
    QVERIFY(x11::listProperty(id, "WM_TRANSIENT_FOR").isEmpty());
    QCOMPARE(x11::hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"), !taskBarEntry);
    QCOMPARE(x11::hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER"), !taskBarEntry);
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

// A window manager that offers minimise for every dialog (openbox does) can
// leave the About dialog minimised; its command brings it back, in front and
// active.
void tst_desktop_x11::aboutComesBackFromMinimised()
{
    QAction *command = Form3->findChild<QAction *>(QStringLiteral("About1"));
    command->trigger();
    QVERIFY(waitUntilFramed(About));
    // Qt asks for the activation once it has seen the window mapped; a
    // minimise that came before that request would be undone by it.
    QTRY_VERIFY_WITH_TIMEOUT(x11::isActive(About), x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());
    x11::iconify(About);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 3, x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(About->isMinimized(), x11::Deadline);
    x11::askWindowManager(x11::id(Form3), "_NET_ACTIVE_WINDOW", {x11::FromUser, 0, 0});
    QTRY_VERIFY_WITH_TIMEOUT(x11::isActive(Form3), x11::Deadline);

    command->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 1, x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(x11::isActive(About), x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(x11::above(About, Form3), x11::Deadline);
    QVERIFY(hideAndWait(About));
}

// The viewer and the About dialog go with the tutorial window when it is
// minimised and come back when it is restored; a viewer the user minimised
// on its own stays minimised.
void tst_desktop_x11::minimisingTheTutorialWindowMinimisesTheProgram()
{
    const auto restoreFromTaskBar = [] {
        x11::askWindowManager(x11::id(Form3), "_NET_ACTIVE_WINDOW", {x11::FromUser, 0, 0});
    };
    TApplication::ShowWindow(Form2);
    QTRY_VERIFY_WITH_TIMEOUT(x11::isActive(Form2), x11::Deadline);
    TApplication::ShowWindow(About);
    QTRY_VERIFY_WITH_TIMEOUT(x11::isActive(About), x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());

    x11::iconify(Form3);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form3), 3, x11::Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form2), 3, x11::Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 3, x11::Deadline);
    QVERIFY(x11::hasAtom(x11::id(Form2), "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"));

    restoreFromTaskBar();
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form3), 1, x11::Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form2), 1, x11::Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 1, x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(x11::isViewable(Form2) && x11::isViewable(About), x11::Deadline);

    // The user minimises the viewer alone, then the program.
    // Qt reads a window's state when it gets to the window manager's
    // notices; one that comes before Qt has seen the restore would be lost.
    QVERIFY(x11::syncWithWindowManager());
    x11::iconify(Form2);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form2), 3, x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(Form2->isMinimized(), x11::Deadline);
    x11::iconify(Form3);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 3, x11::Deadline);
    restoreFromTaskBar();
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(Form3), 1, x11::Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(x11::wmState(About), 1, x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());
    QCOMPARE(x11::wmState(Form2), 3);

    QVERIFY(hideAndWait(Form2));
    QVERIFY(hideAndWait(About));
}

QTEST_MAIN(tst_desktop_x11)
#include "tst_desktop_x11.moc"
