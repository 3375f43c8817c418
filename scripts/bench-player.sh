#!/bin/sh
# Picture-window benchmark, on a private Xvfb: time from opening the resize window to the
# first frame drawn in its panel, against bare `mplayer -wid` on a panel-sized window to its
# first frame; and the player's stop (quit, then kill) to its end. N runs, medians, ratio.
#   scripts/bench-player.sh [BUILD_DIR] [N]      (default: build, 7)
# The window's own waits: 360 ms in its open. Needs Xvfb, ffmpeg and mplayer.
set -eu
build=${1:-build}
n=${2:-7}
bench="$build/bin/vd-player-bench"
[ -x "$bench" ] || { echo "missing $bench (build the target vd-player-bench)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/vd-bench.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
mkdir -p "$root/home" "$root/config" "$root/cache" "$root/data" "$root/runtime"
chmod 700 "$root/runtime"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$root/display" 2>/dev/null &
xvfb=$!
i=0
while [ ! -s "$root/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
display=":$(cat "$root/display")"

clip="$root/clip.avi"
ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=25 -t 10 -c:v mpeg4 "$clip"

out=$(env HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
    XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/runtime" LANG=en_US.UTF-8 \
    VD_STORE="$root/registry.sqlite3" VD_HELPER_DIR="$build/bin" \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb "$bench" "$clip" 640 480 "$((n + 1))" 2>/dev/null)
# The first run warms the caches and is left out.
runs=$(echo "$out" | tail -n +2)

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print (v[m] + v[m + 1]) / 2 }'; }
window=$(echo "$runs" | awk '{ print $1 }')
bare=$(echo "$runs" | awk '{ print $2 }')
stop=$(echo "$runs" | awk '{ print $3 }')
wm=$(echo "$window" | median)
bm=$(echo "$bare" | median)
sm=$(echo "$stop" | median)
echo "runs: $n (Xvfb $display)"
echo "open to first frame, window ms: $(echo $window)"
echo "first frame, bare player ms:    $(echo $bare)"
echo "stop to end ms:                 $(echo $stop)"
awk -v a="$wm" -v b="$bm" 'BEGIN { printf "median window: %s ms, bare: %s ms, added: %s ms (own waits: 360 ms)\n", a, b, a - b }'
awk -v a="$wm" -v b="$bm" 'BEGIN { printf "ratio: %.2f\n", (b > 0 ? a / b : 0) }'
echo "median stop to end: $sm ms"
