// What a screen reader learns about the program's windows and controls:
// roles where Qt's defaults say too little, names from the layout rows, and
// choosers whose items can be picked over the accessibility bus.
#pragma once

#include <QAccessible>
#include <QHash>
#include <QString>

class QWidget;

namespace a11y {

// Installs the program's accessible roles, the guard for the accessibility
// bus and the style that always shows the focus; once, before the windows
// are created.
void install();

// The role a screen reader is told for widget, where Qt's own says too little
// (a plain QWidget window is "filler" to Qt); set before the widget is shown.
void setRole(QWidget *widget, QAccessible::Role role);

// Names the page text boxes and side pictures of the tutorial window from
// its layout rows, labels each chooser by what it chooses, and lets a screen
// reader pick a chooser's item; controls are the window's controls by their
// rows' names, as they were built.
void describeMainWindow(const QHash<QString, QWidget *> &controls);

} // namespace a11y
