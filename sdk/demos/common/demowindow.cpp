#include "common/demowindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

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
    m_timer.start(frames > 0 ? 0 : 15);
    m_clock.start();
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
