#!/usr/bin/env bash
# Where the tutorial's start-up goes beyond the bare QMainWindow's, under Xvfb
# with openbox and a session bus: resident memory at the first paint by
# mapping (libraries, font files, heap, ...), each program's peak heap
# (heaptrack), and the tutorial's own work in instructions by step (callgrind,
# offscreen). Usage: bench/startup-breakdown.sh [BUILD_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-tests}" && pwd) || exit 2
bin=$build/bin
sdk=$build/sdk
for tool in heaptrack heaptrack_print valgrind callgrind_annotate python3; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
[ -x "$bin/voxtra-bench-startup-tutorial" ] || { echo "build the benchmarks first" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$tmp/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

cat > "$tmp/under-x" <<SH
#!/usr/bin/env bash
cd "$sdk"
for p in bare tutorial; do
  VOXTRA_BENCH_SMAPS=$tmp/smaps.\$p "$bin/voxtra-bench-startup-\$p" >/dev/null 2>&1
  heaptrack -o $tmp/heap.\$p "$bin/voxtra-bench-startup-\$p" >/dev/null 2>&1
done
SH
chmod +x "$tmp/under-x"
QT_QPA_PLATFORM=xcb "$here/with-session-bus" "$here/../tests/x11/with-x11" "$tmp/under-x"

echo "resident memory at the first paint, by mapping (KiB)"
python3 - "$tmp/smaps.bare" "$tmp/smaps.tutorial" <<'PY'
import collections, re, sys
def resident(path):
    sizes, name = collections.Counter(), None
    for line in open(path):
        m = re.match(r'^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$', line)
        if m:
            n = m.group(1)
            if not n: n = '[anonymous]'
            elif '/fonts/' in n: n = 'font files'
            elif 'fontconfig' in n: n = 'fontconfig cache'
            elif '.so' in n: n = n.rsplit('/', 1)[-1].split('.so')[0]
            elif 'voxtra-bench-startup' in n: n = 'the program'
            name = n
        elif line.startswith('Rss:'):
            sizes[name] += int(line.split()[1])
    return sizes
bare, tutorial = resident(sys.argv[1]), resident(sys.argv[2])
print('  %-28s %8s %8s %8s' % ('', 'bare', 'tutorial', 'extra'))
print('  %-28s %8d %8d %+8d' % ('all', sum(bare.values()), sum(tutorial.values()),
                                 sum(tutorial.values()) - sum(bare.values())))
rows = sorted(set(bare) | set(tutorial), key=lambda k: bare[k] - tutorial[k])
for k in rows[:16]:
    print('  %-28s %8d %8d %+8d' % (k[:28], bare[k], tutorial[k], tutorial[k] - bare[k]))
PY

echo
echo "peak heap (heaptrack)"
for p in bare tutorial; do
  printf "  %-9s " $p
  heaptrack_print -f "$tmp/heap.$p.zst" 2>/dev/null | sed -n 's/^peak heap memory consumption: //p'
done
echo "  the tutorial's largest peak contributions:"
heaptrack_print -f "$tmp/heap.tutorial.zst" --print-peaks 1 --print-allocators 0 \
  --print-temporary 0 --print-leaks 0 --peak-limit 8 2>/dev/null |
  awk '/peak memory consumed/{sub(/ peak memory consumed over/, ""); n=$0; getline; print "   ", n, $0}'

echo
echo "the tutorial's work by step, offscreen, in instructions (callgrind; the window is built"
echo "under TForm3::TForm3, the shown text box laid out under QTextEdit::resizeEvent, and"
echo "destroyWindows comes after the first paint)"
(cd "$sdk" && QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind \
  --callgrind-out-file="$tmp/callgrind.out" "$bin/voxtra-bench-startup-tutorial" >/dev/null 2>&1)
callgrind_annotate --inclusive=yes --threshold=100 "$tmp/callgrind.out" 2>/dev/null | python3 -c '
import re, sys
steps = ["PROGRAM TOTALS", "_dl_start", "createWindows", "TForm2::TForm2", "TForm3::TForm3",
         "style::installedFace", "FcInit", "QFontconfigDatabase::populateFontDatabase",
         "TForm3::buildMenu", "build::controls", "QTabWidget::insertTab", "QTextEdit::QTextEdit",
         "applyPageTextBox", "setPageText", "applyScreenshotChooser",
         "QFontDatabasePrivate::load", "QFontconfigDatabase::fallbacksForFamily",
         "a11y::describeMainWindow", "TAbout::TAbout", "QTextEdit::resizeEvent",
         "QCoreApplication::exec", "QWidgetRepaintManager::paintAndFlush",
         "QFontEngineFT::loadGlyph", "destroyWindows"]
seen = {}
for line in sys.stdin:
    m = re.match(r"\s*([\d,]+) \(\s*([\d.]+)%\)\s+(\S.*)$", line)
    if not m or "=>" in line:
        continue
    for step in steps:
        if step in m.group(3) and step not in seen:
            seen[step] = (m.group(1), m.group(2))
for step in steps:
    if step in seen:
        print("  %-42s %14s %6s %%" % (step, *seen[step]))
'
