#include "app/frames.h"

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
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->setFixedSize(client);
}
