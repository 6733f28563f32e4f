#include "app/minimise.h"

#include "platform/wmhints.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

MinimisedTogether::MinimisedTogether(QWidget *main, QList<QWidget *> followers)
    : QObject(main)
    , m_main(main)
    , m_minimised(main->isMinimized())
{
    for (QWidget *w : followers)
        m_followers << w;
    main->installEventFilter(this);
}

bool MinimisedTogether::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_main || event->type() != QEvent::WindowStateChange)
        return false;
    const bool minimised = m_main->isMinimized();
    if (minimised == m_minimised)
        return false;
    m_minimised = minimised;
    if (minimised) {
        // Their stacking is read before any of them leaves the screen: a
        // window the window manager has let go of is stacked no more.
        m_taken.clear();
        for (const QPointer<QWidget> &w : std::as_const(m_followers)) {
            if (w && w->isVisible() && !w->isMinimized())
                m_taken.append({w, How::Minimised, platform::stackingPosition(w)});
        }
        std::stable_sort(m_taken.begin(), m_taken.end(),
                         [](const Taken &a, const Taken &b) { return a.stacked < b.stacked; });
        for (Taken &taken : m_taken) {
            QWidget *w = taken.window;
            // A window manager that offers no minimise for the window ignores
            // the request; the window then leaves the screen without it.
            taken.how = platform::windowManagerMinimises(w) ? How::Minimised : How::OffScreen;
            if (taken.how == How::Minimised)
                w->setWindowState(w->windowState() | Qt::WindowMinimized);
            else
                platform::takeOffScreen(w);
        }
    } else {
        // Each comes back in front of the tutorial window, which the user has
        // just restored, and of those that were below it.
        for (const Taken &taken : std::as_const(m_taken)) {
            QWidget *w = taken.window;
            if (!w || !w->isVisible())
                continue;
            if (taken.how == How::OffScreen)
                platform::bringBackOnScreen(w);
            else if (w->isMinimized())
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->raise();
        }
        m_taken.clear();
    }
    return false;
}
