// The two fixed frames the program's windows use.
#pragma once

#include <QSize>

class QWidget;

// Single border, fixed size; system menu, minimise and close; no maximise.
void setSingleFixedFrame(QWidget *window, QSize client);
// Dialog frame, fixed size; close button only.
void setDialogFixedFrame(QWidget *window, QSize client);
