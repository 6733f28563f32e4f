// The tutorial started by its own program entry, for the See Image benchmark:
// once its window is painted, the first chooser holds its first item and the
// program says where See Image is; then it notes, on CLOCK_MONOTONIC, each
// step from the click on the button to the viewer's first completed paint,
// and prints them as "phase <name> <ns>" lines.
#include "app/entry.h"
#include "ui/controls/image.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QComboBox>
#include <QEvent>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

long long monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class SeeImageApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool release = type == QEvent::MouseButtonRelease && isButton(receiver);
        const bool show = type == QEvent::Show && Form2 && receiver == Form2;
        const bool paint =
            type == QEvent::Paint && Form2 && receiver == static_cast<QObject *>(Form2->Image1);
        if (release)
            mark("click");
        else if (show)
            mark("show");
        else if (paint)
            mark("paint");
        else if (type == QEvent::Expose && Form2 && receiver == Form2->windowHandle())
            mark("expose");
        if (!m_ready && type == QEvent::Paint && Form3 && receiver->isWidgetType() &&
            static_cast<QWidget *>(receiver)->window() == Form3)
            m_mainPainted = true;

        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;

        if (release)
            mark("handled");
        else if (show)
            mark("shown");
        else if (paint)
            mark("painted");
        if (m_depth == 0) {
            if (m_mainPainted && !m_ready)
                announce();
            // The paint events of one repaint are sent from inside the event
            // that caused it; the backing store is flushed when it returns.
            if (!m_reported && has("painted"))
                report();
        }
        return result;
    }

private:
    static bool isButton(QObject *receiver)
    {
        return receiver->objectName() == QLatin1String("Button1");
    }

    void mark(const char *name)
    {
        if (!has(name))
            m_phases.push_back({name, monotonicNow()});
    }
    bool has(const char *name) const
    {
        for (const auto &phase : m_phases) {
            if (qstrcmp(phase.name, name) == 0)
                return true;
        }
        return false;
    }

    // The chooser's first item names the screenshot the driver has put in
    // its place; the button's centre is given in the main window's client
    // coordinates, with that window's X id, and the viewer's (0 while it has
    // no window).
    void announce()
    {
        m_ready = true;
        auto *chooser = Form3->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        auto *button = Form3->findChild<QWidget *>(QStringLiteral("Button1"));
        if (!chooser || !button) {
            std::fprintf(stderr, "no ComboBox1 or Button1\n");
            QCoreApplication::exit(2);
            return;
        }
        chooser->setCurrentIndex(0);
        // Said after what the program itself queues once its window is
        // painted; with the viewer's X id when its window exists by then.
        QMetaObject::invokeMethod(
            this,
            [button] {
                const QPoint centre = button->mapTo(Form3, button->rect().center());
                const qreal ratio = Form3->devicePixelRatioF();
                std::printf("ready %llu %d %d %llu\n",
                            static_cast<unsigned long long>(Form3->winId()),
                            qRound(centre.x() * ratio), qRound(centre.y() * ratio),
                            static_cast<unsigned long long>(Form2->internalWinId()));
                std::fflush(stdout);
            },
            Qt::QueuedConnection);
    }

    void report()
    {
        m_reported = true;
        mark("flushed");
        for (const auto &phase : m_phases)
            std::printf("phase %s %lld\n", phase.name, phase.at);
        std::fflush(stdout);
    }

    struct Phase {
        const char *name;
        long long at;
    };
    std::vector<Phase> m_phases;
    int m_depth = 0;
    bool m_mainPainted = false;
    bool m_ready = false;
    bool m_reported = false;
};

} // namespace

int main(int argc, char *argv[])
{
    return programMain<SeeImageApplication>(argc, argv);
}
