#include "core/frames.h"

#include <QWidget>

void setSingleFixedFrame(QWidget *window, QSize client)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes: the window manager offers no resizing
    // and no maximise.
    window->setFixedSize(client);
}

void setDialogFixedFrame(QWidget *window, QSize client)
{
    // A plain window type with a dialog's buttons: Qt marks a Qt::Dialog
    // without a parent as transient for the whole program (WM_TRANSIENT_FOR
    // the client leader), and window managers that honour group transients
    // then keep it above the main window, which must be able to come in front.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->setFixedSize(client);
}
