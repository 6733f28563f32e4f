/*
 * Carries a change of the main window's minimised state over to the followers. Going down, it
 * records the windows it takes along; coming back, it restores just those and forgets the record.
 */
#include "app/minimise.h"

#include <QEvent>
#include <QWidget>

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
    // Maximising and the like also arrive here; a flip of the minimised state alone goes on.
    if (minimised == m_minimised)
        return false;
    m_minimised = minimised;
    if (minimised) {
        m_taken.clear();
        for (const QPointer<QWidget> &w : std::as_const(m_followers)) {
            if (w && w->isVisible() && !w->isMinimized()) {
                w->setWindowState(w->windowState() | Qt::WindowMinimized);
                m_taken << w;
            }
        }
    } else {
        for (const QPointer<QWidget> &w : std::as_const(m_taken)) {
            // A window already restored by hand is left alone.
            if (w && w->isVisible() && w->isMinimized())
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        }
        m_taken.clear();
    }
    return false;
}
