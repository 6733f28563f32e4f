// The application object of the start-up benchmark's programs: notes when the
// main window's first paint has completed, reports it and ends the program.
#pragma once

#include <QApplication>

#include <functional>

class QWidget;

// The moment is CLOCK_MONOTONIC in nanoseconds, written to standard output as
// "first-paint <ns>" once the outermost event that painted the main window has
// been handled (every widget drawn and the backing store flushed). The program
// is then asked to quit. With VOXTRA_BENCH_SMAPS set, /proc/self/smaps is
// copied to that path at that moment.
class FirstPaintApplication : public QApplication {
public:
    FirstPaintApplication(int &argc, char **argv, std::function<QWidget *()> mainWindow);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void reportOnce();

    std::function<QWidget *()> m_mainWindow;
    int m_depth = 0;
    bool m_painted = false;
    bool m_reported = false;
};
