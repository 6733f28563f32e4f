// The application object: title, icon, window showing and centring, the error
// box, and the one wrapper through which every handler runs.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

class TApplication : public QObject {
    Q_OBJECT
public:
    // Reads the title from the program file's name and loads "MAINICON".
    explicit TApplication(QObject *parent = nullptr);
    ~TApplication() override;

    const QString &Title() const { return m_title; }
    const QIcon &Icon() const { return m_icon; }
    bool Terminated() const { return m_terminated; }

    // Asks the message loop to end; the program then destroys its windows.
    void Terminate();

    // Makes a window visible (its show handler runs only if it was hidden),
    // then brings it to the front and activates it. A minimised window stays
    // minimised (the viewer), or is restored first (the About dialog, which
    // offers no minimise but may be minimised by a window manager that
    // ignores that, and must come back with its command).
    enum class IfMinimised { Stays, Restored };
    static void ShowWindow(QWidget *window, IfMinimised ifMinimised = IfMinimised::Stays);
    static void HideWindow(QWidget *window);

    // The failure handler: releases the mouse capture and shows the error box,
    // modal to every window of the program; focus and activation come back.
    void HandleException(std::exception_ptr failure);
    // The same, run from the event loop right after the current event; for
    // failures raised inside a paint, where no modal box may open.
    void HandleExceptionLater(std::exception_ptr failure);

private:
    QString m_title;
    QIcon m_icon;
    bool m_terminated = false;
};

// The program-wide application object; null until the program creates it.
extern TApplication *Application;

// Hands a failure to the application object's handler (or, before it exists,
// to the warning log).
void handleFailure(std::exception_ptr failure);
void handleFailureLater(std::exception_ptr failure);

// Runs a handler; a failure that leaves it goes to the error box and never
// crosses Qt's event loop.
template <class F> void guarded(F &&handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        handleFailure(std::current_exception());
    }
}

// Places a top-level window in the middle of the primary screen by its outer
// size (frame, title bar and menu bar included).
void centreWindow(QWidget *window);
// The same rule, but a negative left or top is raised to 0.
void centreWindowClamped(QWidget *window);
