// The two fixed frames the program's windows use, and what the window
// manager is asked to offer and draw for them.
#pragma once

#include <QSize>

class QWidget;

// Whether a window has a task-bar entry of its own. The program has one, the
// tutorial window's; the viewer stays out of the task bar and the pager.
enum class TaskBarEntry { Own, None };

// Single border, fixed size; system menu, minimise and close; no maximise.
void setSingleFixedFrame(QWidget *window, QSize client, TaskBarEntry entry);
// Dialog frame, fixed size; close button only; no task-bar entry.
void setDialogFixedFrame(QWidget *window, QSize client);

// Makes a window that is shown later ready for its first show while the
// program has nothing else to do: its native window made, with the hints its
// frame is drawn by, and the window manager asked for that frame, so that the
// first show neither makes the window nor waits for the frame to centre it.
void prepareFirstShow(QWidget *window);
