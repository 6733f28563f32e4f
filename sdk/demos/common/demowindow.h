// The window every demo runs in, and the whole of a demo's main(): it reads
// the demo's world from the working directory and renders it on a timer.
#pragma once

#include "common/demo.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace scene {

class DemoWindow : public QWidget {
public:
    // frames > 0 runs that many frames at fixed steps and then closes (a check
    // of the demo without a screen); 0 runs in real time until closed.
    DemoWindow(const DemoInfo &info, World world, int frames = 0);

    // What the window showed last in a fixed-step run.
    const QPixmap &shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void step();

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
