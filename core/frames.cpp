#include "core/frames.h"

#include "platform/frame.h"
#include "platform/wmhints.h"

#include <QEvent>
#include <QWidget>

namespace {

// Writes the window manager hints each time the window is about to be
// mapped: the show event comes before the map, and the window manager drops
// a window's states when it is hidden.
class HintsOnShow : public QObject {
public:
    const platform::WindowManagerHints &hints() const { return m_hints; }

    HintsOnShow(QWidget *window, platform::WindowManagerHints hints)
        : QObject(window)
        , m_hints(hints)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && !event->spontaneous())
            platform::applyWindowManagerHints(window, m_hints);
        // The frame is fixed: a maximise or full screen that reached the
        // window anyway is taken back in the toolkit too, which would ask
        // for it again on the next show. (Qt misses the window manager's
        // own take-back when that leaves the window no states at all.)
        constexpr Qt::WindowStates grown = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (event->type() == QEvent::WindowStateChange && (window->windowState() & grown))
            window->setWindowState(window->windowState() & ~grown);
        return false;
    }

private:
    platform::WindowManagerHints m_hints;
};

} // namespace

void setSingleFixedFrame(QWidget *window, QSize client, TaskBarEntry entry)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes: the window manager offers no resizing
    // and no maximise.
    window->setFixedSize(client);
    new HintsOnShow(
        window, {.minimise = true, .dialog = false, .taskBarEntry = entry == TaskBarEntry::Own});
}

void setDialogFixedFrame(QWidget *window, QSize client)
{
    // A plain window type with a dialog's buttons: Qt marks a Qt::Dialog
    // without a parent as transient for the whole program (WM_TRANSIENT_FOR
    // the client leader), and window managers that honour group transients
    // then keep it above the main window, which must be able to come in front.
    // The window manager still learns that it is a dialog from its window type.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->setFixedSize(client);
    new HintsOnShow(window, {.minimise = false, .dialog = true, .taskBarEntry = false});
}

void prepareFirstShow(QWidget *window)
{
    if (window->isVisible())
        return;
    // The frame the window manager answers with follows the hints written on
    // the window, the same that the show writes again.
    for (const QObject *child : window->children()) {
        if (const auto *onShow = dynamic_cast<const HintsOnShow *>(child))
            platform::applyWindowManagerHints(window, onShow->hints());
    }
    platform::askFrameMargins(window);
}
