// The program's run: its windows created in order, the message loop, the end.
#pragma once

#include <QStringList>

// The files of an SDK that the tutorial names, relative to the SDK's root:
// its documents, the screenshots of its choosers and its demo programs. A
// folder holding any of them is an SDK.
QStringList sdkFiles();

// Creates the windows in their order: the viewer Form2 hidden, the tutorial
// window Form3 shown at once as the main window, the About dialog hidden; then
// applies the desktop's start request (a maximised start keeps the fixed
// size and activates the window).
void createWindows();
// Destroys the three windows.
void destroyWindows();
// The whole program after QApplication exists; returns the exit status.
int runProgram();

// Whether there is a display to show the windows on: a platform asked for in
// QT_QPA_PLATFORM, or DISPLAY or WAYLAND_DISPLAY set. When there is none, says
// so in one line on standard error. (Qt itself ends a program that finds no
// display with abort(), which leaves a core dump.)
bool displayNamed(const char *program);

// From the first to the second call, a fatal message from Qt, which it gives
// when no platform plugin could open the display (one that is named but cannot
// be reached), ends the program with status 1 after Qt's own lines, not with
// abort(). Later fatal messages abort as before.
void beginOpeningDisplay();
void endOpeningDisplay();
