#!/usr/bin/env bash
# See Image to pixels on the screen against feh, under Xvfb with openbox and
# a session bus, as on a desktop. Usage: bench/seeimage.sh [BUILD_DIR] [ROUNDS]
# BUILD_DIR defaults to build-tests; its benchmarks must be built.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-tests}
rounds=${2:-11}
driver=$build/bin/voxtra-bench-seeimage
[ -x "$driver" ] || { echo "no $driver; build the benchmarks first" >&2; exit 2; }
command -v feh >/dev/null || { echo "feh is not installed (Debian: feh)" >&2; exit 2; }

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
QT_QPA_PLATFORM=xcb "$here/with-session-bus" "$here/../tests/x11/with-x11" "$driver" "$rounds" \
  "${@:3}"
