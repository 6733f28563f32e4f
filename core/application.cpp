#include "core/application.h"

#include "core/failure.h"
#include "core/rules.h"
#include "platform/frame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

TApplication *Application = nullptr;

TApplication::TApplication(QObject *parent)
    : QObject(parent)
    , m_title(applicationTitleFor(QCoreApplication::applicationFilePath()))
    , m_icon(QStringLiteral(":/MAINICON.ico"))
{
    QCoreApplication::setApplicationName(m_title); // the task-bar entry (WM_CLASS) shows it
    QGuiApplication::setWindowIcon(m_icon);
    if (!Application)
        Application = this;
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ShowWindow(QWidget *window, IfMinimised ifMinimised)
{
    if (!window->isVisible())
        window->show();
    if (window->isMinimized()) {
        if (ifMinimised == IfMinimised::Stays)
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->activateWindow();
}

void TApplication::HideWindow(QWidget *window)
{
    window->hide();
}

void TApplication::HandleException(std::exception_ptr failure)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();

    {
        QMessageBox box(QMessageBox::Critical, m_title, errorBoxText(failureMessage(failure)),
                        QMessageBox::Ok);
        box.setObjectName(QStringLiteral("ErrorBox"));
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    // The box's window is gone before the activation is asked for, so the
    // window manager cannot hand the activation back to it.

    if (active) {
        active->activateWindow();
        if (focus && focus->window() == active)
            focus->setFocus(Qt::OtherFocusReason);
    }
}

void TApplication::HandleExceptionLater(std::exception_ptr failure)
{
    QMetaObject::invokeMethod(
        this, [this, failure] { HandleException(failure); }, Qt::QueuedConnection);
}

void handleFailure(std::exception_ptr failure)
{
    if (Application)
        Application->HandleException(failure);
    else
        qWarning("%s", qPrintable(failureMessage(failure)));
}

void handleFailureLater(std::exception_ptr failure)
{
    if (Application)
        Application->HandleExceptionLater(failure);
    else
        qWarning("%s", qPrintable(failureMessage(failure)));
}

namespace {

// Everything is counted in device pixels, which are what the window manager
// reports for the frame: at a scale factor of 1.5 or 2 a logical computation
// would misplace the window by a fraction of the frame.
void placeCentred(QWidget *window, bool clampAtZero)
{
    const platform::ScreenArea area = platform::primaryScreenArea(window);
    if (area.screen.isEmpty())
        return;
    // A window manager may have changed the size of a fixed-size window
    // while it was on view (fluxbox grows it by its frame when a pager moves
    // it); it comes back at its own size.
    const QSize own =
        window->size().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    if (own != window->size())
        window->resize(own);
    const QMargins frame = platform::frameMargins(window);
    const qreal ratio = window->devicePixelRatioF();
    const QSize outer =
        QSize(qRound(window->width() * ratio), qRound(window->height() * ratio)).grownBy(frame);
    QPoint origin(centredStart(area.screen.width(), outer.width()),
                  centredStart(area.screen.height(), outer.height()));
    if (clampAtZero)
        origin = QPoint(std::max(origin.x(), 0), std::max(origin.y(), 0));
    origin += area.screen.topLeft();
    // A frame larger than the screen would put its title bar, and with it the
    // only handle for moving or closing the window, out of reach: its left and
    // top edges stay inside the available area.
    origin = QPoint(std::max(origin.x(), area.available.left()),
                    std::max(origin.y(), area.available.top()));
    platform::placeClient(window, origin + QPoint(frame.left(), frame.top()));
}

} // namespace

void centreWindow(QWidget *window)
{
    placeCentred(window, false);
}

void centreWindowClamped(QWidget *window)
{
    placeCentred(window, true);
}
