#include "support/events.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

#include <memory>

namespace fixture {

bool eventsHandled(int timeout)
{
    // Shared, so that a call still waiting when the deadline passes finds it.
    const auto handled = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handled] { *handled = true; }, Qt::QueuedConnection);
    const QDeadlineTimer deadline(timeout);
    while (!*handled && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return *handled;
}

} // namespace fixture
