// The window every demo runs in, and the whole of a demo's main(): it reads
// the demo's world from the working directory and renders it on a timer
// while the window can be seen.
#pragma once

#include "common/demo.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace scene {

// In real time the window draws a frame at most once per refresh of its
// screen, and only while it can be seen: not while it is hidden, minimised
// or, under X11, covered by other windows.
class DemoWindow : public QWidget, public QAbstractNativeEventFilter {
public:
    // frames > 0 runs that many frames at fixed steps and then closes (a check
    // of the demo without a screen); 0 runs in real time until closed.
    DemoWindow(const DemoInfo &info, World world, int frames = 0);
    ~DemoWindow() override;

    // What the window showed last in a fixed-step run.
    const QPixmap &shown() const { return m_shown; }
    // Whether frames are being drawn now, and how many have been.
    bool rendering() const { return m_timer.isActive(); }
    int frames() const { return m_frames; }
    // The wait between two frames in real time: one refresh of the screen.
    int frameInterval() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void step();
    // Starts or stops the frames as the window can or cannot be seen.
    void followVisibility();
    // Under X11, asks the server to tell when the window is covered.
    void watchCovering();

    DemoInfo m_info;
    World m_world;
    Renderer m_renderer;
    QImage m_frame;
    QPixmap m_shown;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_frameLimit;
    int m_frames = 0;
    double m_fps = 0;
    qint64 m_fpsSince = 0;
    int m_fpsFrames = 0;
    bool m_covered = false;
    QWindow *m_watched = nullptr;
};

// Shows the window as whoever started the demo asked: maximised when the
// environment holds VOXTRA_SHOW_COMMAND=maximized (the tutorial's launcher
// sets it), otherwise as a normal window.
void showAsRequested(QWidget &window);

// Runs a demo. The launcher asks for a maximised window by setting
// VOXTRA_SHOW_COMMAND=maximized. VOXTRA_DEMO_FRAMES=N with VOXTRA_DEMO_DUMP=file
// renders N frames, saves the last as it was shown, and ends; the tutorial
// never sets them.
int runDemo(int argc, char **argv, const DemoInfo &info);

} // namespace scene
