// The positive marker before a check that nothing (more) happened.
#pragma once

namespace fixture {

// Runs the event loop until it has handled everything it had been handed
// before this call: a queued call posted now has run, and so has each one
// posted earlier (a failure's later error box, a queued close). False when
// that took longer than timeout milliseconds.
bool eventsHandled(int timeout = 10000);

} // namespace fixture
