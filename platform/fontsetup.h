// The system's font configuration read ahead of the toolkit's first font use.
#pragma once

#include <thread>

namespace platform {

// Reading the font configuration (fontconfig's FcInit: its configuration
// files and its caches of the installed fonts) takes a few milliseconds of
// the start, and nothing shown can come before it. Made before the
// application object, this reads it on a thread of its own while the
// application object connects to the display; the toolkit's first font use
// then finds it read. The destructor waits for the reading; end the object
// before the first window is made, or the toolkit, finding the configuration
// not yet there, reads it a second time itself (fontconfig is safe to set up
// from two threads at once; the second reading is only wasted). Where the
// toolkit draws without fontconfig, or no thread can be started, nothing is
// done.
class FontSetupAhead {
public:
    FontSetupAhead();
    ~FontSetupAhead();
    FontSetupAhead(const FontSetupAhead &) = delete;
    FontSetupAhead &operator=(const FontSetupAhead &) = delete;

private:
    std::thread m_reading;
};

} // namespace platform
