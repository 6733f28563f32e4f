#include "platform/fontsetup.h"

#include <dlfcn.h>

#include <system_error>

namespace platform {

FontSetupAhead::FontSetupAhead()
{
    // The toolkit's own copy, found among the libraries the program was
    // started with: without one there is nothing to read ahead for.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init)
        return;
    try {
        m_reading = std::thread(init);
    } catch (const std::system_error &) {
        // The toolkit reads it itself at its first font use.
    }
}

FontSetupAhead::~FontSetupAhead()
{
    if (m_reading.joinable())
        m_reading.join();
}

} // namespace platform
