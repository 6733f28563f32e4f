#include "firstpaint.h"

#include <QEvent>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

FirstPaintApplication::FirstPaintApplication(int &argc, char **argv,
                                             std::function<QWidget *()> mainWindow)
    : QApplication(argc, argv)
    , m_mainWindow(std::move(mainWindow))
{
}

bool FirstPaintApplication::notify(QObject *receiver, QEvent *event)
{
    if (!m_reported && event->type() == QEvent::Paint && receiver->isWidgetType()) {
        const QWidget *main = m_mainWindow();
        if (main && static_cast<QWidget *>(receiver)->window() == main)
            m_painted = true;
    }
    ++m_depth;
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{m_depth};
    const bool result = QApplication::notify(receiver, event);
    // The paint events of one repaint are sent from inside the event that
    // caused it (an expose or an update request); the paint is complete when
    // that event returns.
    if (m_depth == 1 && m_painted)
        reportOnce();
    return result;
}

void FirstPaintApplication::reportOnce()
{
    if (m_reported)
        return;
    m_reported = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first-paint %lld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    // For bench/startup-breakdown.sh: what the process has resident then,
    // mapping by mapping.
    if (const char *path = std::getenv("VOXTRA_BENCH_SMAPS")) {
        QFile in(QStringLiteral("/proc/self/smaps"));
        QFile out(QFile::decodeName(path));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(in.readAll());
    }
    QCoreApplication::exit(0);
}
