#!/usr/bin/env bash
# Start-up and memory of the tutorial against a bare QMainWindow, offscreen and
# under Xvfb with openbox, each with a session bus as on a desktop (without
# one, Qt starts a D-Bus helper on every start, which slows the bare window
# most). Usage: bench/startup.sh [BUILD_DIR] [ROUNDS]
# BUILD_DIR defaults to build-tests; its benchmarks must be built.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-tests}
rounds=${2:-21}
driver=$build/bin/voxtra-bench-startup
[ -x "$driver" ] || { echo "no $driver; build the benchmarks first" >&2; exit 2; }

# Qt warns on every start when there is no runtime folder; give it one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

status=0
QT_QPA_PLATFORM=offscreen "$here/with-session-bus" "$driver" "$rounds" || status=1
echo
QT_QPA_PLATFORM=xcb "$here/with-session-bus" "$here/../tests/x11/with-x11" "$driver" "$rounds" ||
  status=1
exit $status
