// How the desktop asked the program to show its main window.
#pragma once

namespace platform {

enum class StartRequest { Normal, Maximized, MinimizedNoActivate };

// Nothing on a Linux desktop passes a start request, so this is Normal unless
// a test has set another.
StartRequest startRequest();
void setStartRequest(StartRequest request);

} // namespace platform
