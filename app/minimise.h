// Minimising the tutorial window minimises the program: the viewer and the
// About dialog go with it and come back with it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

class MinimisedTogether : public QObject {
public:
    // Watches main; followers are the program's other windows.
    MinimisedTogether(QWidget *main, QList<QWidget *> followers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Minimised by the window manager, or taken off the screen by the program
    // where the window manager will not minimise the window.
    enum class How { Minimised, OffScreen };
    struct Taken {
        QPointer<QWidget> window;
        How how;
        int stacked; // its place in the stacking when it was taken, bottom first
    };
    QWidget *m_main;
    QList<QPointer<QWidget>> m_followers;
    // The windows that were on view when the program was minimised, the only
    // ones that come back, bottom first; one the user had minimised on its own
    // stays so.
    QList<Taken> m_taken;
    bool m_minimised = false;
};
