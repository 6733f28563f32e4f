// The program's run: its windows created in order, the message loop, the end.
#pragma once

// Creates the windows in their order: the viewer Form2 hidden, the tutorial
// window Form3 shown at once as the main window, the About dialog hidden; then
// applies the desktop's start request.
void createWindows();
// Destroys the three windows.
void destroyWindows();
// The whole program after QApplication exists; returns the exit status.
int runProgram();
