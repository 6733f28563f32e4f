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

void TApplication::ShowWindow(QWidget *window)
{
    if (!window->isVisible())
        window->show();
    if (window->isMinimized())
        return;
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

void placeCentred(QWidget *window, bool clampAtZero)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = platform::frameMargins(window);
    const QSize outer = window->size().grownBy(frame);
    const QSize screenSize = screen->geometry().size();
    int left = centredStart(screenSize.width(), outer.width());
    int top = centredStart(screenSize.height(), outer.height());
    if (clampAtZero) {
        left = std::max(left, 0);
        top = std::max(top, 0);
    }
    // move() adds the frame strut that Qt knows; before the first map it knows
    // none, so the client's own position is asked for.
    const QPoint knownStrut = window->geometry().topLeft() - window->frameGeometry().topLeft();
    const QPoint client =
        screen->geometry().topLeft() + QPoint(left + frame.left(), top + frame.top());
    window->move(client - knownStrut);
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
