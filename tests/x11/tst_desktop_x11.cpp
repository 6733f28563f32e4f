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
        w->hide();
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

QTEST_MAIN(tst_desktop_x11)
#include "tst_desktop_x11.moc"
