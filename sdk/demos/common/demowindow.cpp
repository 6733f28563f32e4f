#include "common/demowindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scene {

namespace {
// The renderer draws at most this many pixels a frame; the window shows the
// frame stretched, so a maximised demo stays smooth.
constexpr double PixelBudget = 640.0 * 480.0;
// In a fixed-step run each frame moves the demo on by this many seconds.
constexpr double FixedStep = 0.1;
} // namespace

DemoWindow::DemoWindow(const DemoInfo &info, World world, int frames)
    : m_info(info)
    , m_world(std::move(world))
    , m_frameLimit(frames)
{
    setWindowTitle(info.title);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(800, 600);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DemoWindow::step);
    m_clock.start();
    if (frames > 0) {
        // A fixed-step run draws its frames one after the other, seen or not.
        m_timer.start(0);
        return;
    }
    // The native window exists from here on, so its exposure can be followed
    // and, under X11, its covering asked for before it is first mapped.
    winId();
    m_watched = windowHandle();
    if (m_watched)
        m_watched->installEventFilter(this);
    watchCovering();
}

DemoWindow::~DemoWindow()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

int DemoWindow::frameInterval() const
{
    const QScreen *shownOn = screen();
    const double rate = shownOn ? shownOn->refreshRate() : 0;
    // Rounded up, so that no more frames are drawn than the screen shows.
    return rate >= 1 ? std::max(1, int(std::ceil(1000.0 / rate))) : 17;
}

void DemoWindow::followVisibility()
{
    if (m_frameLimit > 0)
        return;
    const bool seen =
        isVisible() && !isMinimized() && m_watched && m_watched->isExposed() && !m_covered;
    if (seen && !m_timer.isActive()) {
        m_fpsSince = m_clock.elapsed();
        m_fpsFrames = 0;
        m_timer.start(frameInterval());
    } else if (!seen && m_timer.isActive()) {
        m_timer.stop();
    }
}

bool DemoWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        followVisibility();
        break;
    case QEvent::ScreenChangeInternal:
        if (m_timer.isActive() && m_frameLimit == 0)
            m_timer.setInterval(frameInterval());
        break;
    default:
        break;
    }
    return handled;
}

bool DemoWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The window system tells the native window when it can be seen at all:
    // it is unexposed while minimised or unmapped.
    if (watched == m_watched && event->type() == QEvent::Expose)
        QTimer::singleShot(0, this, [this] { followVisibility(); });
    return QWidget::eventFilter(watched, event);
}

void DemoWindow::watchCovering()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    // X11 reports a window's visibility only to a client that asks for it;
    // Qt does not, so the demo adds it to the events Qt asks for. Under a
    // compositing window manager every window counts as uncovered.
    xcb_connection_t *connection = x11->connection();
    const auto window = xcb_window_t(winId());
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool DemoWindow::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *generic = static_cast<const xcb_generic_event_t *>(message);
    if ((generic->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto *visibility = static_cast<const xcb_visibility_notify_event_t *>(message);
    if (visibility->window != xcb_window_t(winId()))
        return false;
    m_covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    followVisibility();
    return false;
}

void DemoWindow::resizeEvent(QResizeEvent *)
{
    const double area = double(width()) * height();
    const double scale = area > PixelBudget ? std::sqrt(PixelBudget / area) : 1.0;
    const QSize size(std::max(1, int(width() * scale)), std::max(1, int(height() * scale)));
    if (m_frame.size() != size)
        m_frame = QImage(size, QImage::Format_RGB32);
}

void DemoWindow::step()
{
    if (m_frame.isNull())
        return;
    const double seconds =
        m_frameLimit > 0 ? m_frames * FixedStep : double(m_clock.elapsed()) / 1000.0;
    Camera camera;
    std::vector<Placement> placements(m_world.groups.size());
    m_info.animation(seconds, camera, placements);
    m_renderer.render(m_world, camera, m_frame, placements);
    ++m_frames;

    ++m_fpsFrames;
    const qint64 now = m_clock.elapsed();
    if (now - m_fpsSince >= 1000) {
        m_fps = m_fpsFrames * 1000.0 / double(now - m_fpsSince);
        m_fpsSince = now;
        m_fpsFrames = 0;
    }
    update();

    if (m_frameLimit > 0 && m_frames >= m_frameLimit) {
        m_timer.stop();
        m_shown = grab();
        close();
    }
}

void DemoWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_frames == 0) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_frame);
    if (m_frameLimit > 0)
        return; // a fixed-step run shows the scene alone
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QString note = QStringLiteral("%1 fps   Esc quits").arg(int(m_fps + 0.5));
    const QRect box(8, height() - 24, 200, 18);
    painter.setPen(QColor(0, 0, 0, 160));
    painter.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, note);
    painter.setPen(QColor(255, 220, 170, 200));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, note);
}

void DemoWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void showAsRequested(QWidget &window)
{
    if (qEnvironmentVariable("VOXTRA_SHOW_COMMAND") == QLatin1String("maximized"))
        window.showMaximized();
    else
        window.show();
}

int runDemo(int argc, char **argv, const DemoInfo &info)
{
    QApplication app(argc, argv);
    const int frames = qEnvironmentVariableIntValue("VOXTRA_DEMO_FRAMES");
    const QString dump = qEnvironmentVariable("VOXTRA_DEMO_DUMP");

    World world;
    try {
        world = loadWorld(info.worldFile);
    } catch (const std::exception &e) {
        const QString message = QStringLiteral("%1.\n\nStart the demo in its folder, %2.")
                                    .arg(QString::fromUtf8(e.what()), info.folder);
        if (frames > 0)
            std::fprintf(stderr, "%s\n", qPrintable(message));
        else
            QMessageBox::critical(nullptr, info.title, message);
        return 2;
    }

    DemoWindow window(info, std::move(world), std::max(0, frames));
    showAsRequested(window);
    const int status = app.exec();

    if (frames > 0 && !dump.isEmpty()) {
        // Written whole under its final name only once the demo has ended.
        QSaveFile file(dump);
        if (!file.open(QIODevice::WriteOnly) || !window.shown().save(&file, "PNG") ||
            !file.commit()) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(dump));
            return 3;
        }
    }
    return status;
}

} // namespace scene
