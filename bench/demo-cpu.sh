#!/usr/bin/env bash
# What a demo costs the processor while shown, minimised and covered, under
# Xvfb with openbox: the share of one core the demo's process used over a few
# seconds in each state. Usage: bench/demo-cpu.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR defaults to build-tests; the sample SDK must be built.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-tests}
seconds=${2:-5}
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../tests/x11/with-x11" "$0" "$build" "$seconds"
fi
command -v xdotool >/dev/null || { echo "demo-cpu: needs xdotool" >&2; exit 2; }
sdk=$build/sdk
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export QT_QPA_PLATFORM=xcb
ticks=$(getconf CLK_TCK)

# The process's processor time (user and system) in clock ticks.
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Its share of one core over the measuring time, in per cent.
share() {
  local before after
  before=$(cpu "$1")
  sleep "$seconds"
  after=$(cpu "$1")
  awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" \
    'BEGIN { printf "%.1f %% of a core\n", 100 * d / t / s }'
}
start() { # folder program title
  (cd "$sdk/$1" && exec "./$2") >/dev/null 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$3\$" | head -1)
  [ -n "$window" ] || { echo "demo-cpu: no window \"$3\"" >&2; exit 1; }
}

status=0
for demo in "demos/mirror mirrorv Voxtra Mirror Demo" "demos/vquake3/exe quake_step4 Voxtra Quake 3 - Step 4"; do
  read -r folder program title <<<"$demo"
  start "$folder" "$program" "$title"
  first=$pid
  firstWindow=$window
  sleep 1
  echo "$title shown:     $(share "$first")"
  timeout 10 xdotool windowminimize --sync "$firstWindow"
  sleep 1
  echo "$title minimised: $(share "$first")"
  timeout 10 xdotool windowactivate --sync "$firstWindow"
  sleep 1
  # Another demo, maximised, covers the whole screen.
  (cd "$sdk/$folder" && VOXTRA_SHOW_COMMAND=maximized exec "./$program") >/dev/null 2>&1 &
  cover=$!
  sleep 2
  echo "$title covered:   $(share "$first")"
  kill "$cover" "$first" 2>/dev/null
  wait "$cover" "$first" 2>/dev/null
done
exit $status
