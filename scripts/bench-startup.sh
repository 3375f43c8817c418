#!/bin/sh
# Start-up benchmark: time from launch until the main window has painted once, for the
# program and for an empty Qt Widgets window, N runs each, medians and their ratio.
#   scripts/bench-startup.sh [BUILD_DIR] [N]      (default: build, 10)
# Both run with private HOME/XDG folders on the same platform: offscreen by default,
# a real X server with BENCH_XVFB=1 (needs xvfb-run).
set -eu
build=${1:-build}
n=${2:-10}
app="$build/bin/velmora-dazivedi"
empty="$build/bin/vd-empty-window"
for p in "$app" "$empty"; do
    [ -x "$p" ] || { echo "missing $p (build the targets velmora-dazivedi and vd-empty-window)" >&2; exit 1; }
done

if [ "${BENCH_XVFB:-0}" = 1 ] && [ -z "${BENCH_UNDER_XVFB:-}" ]; then
    BENCH_UNDER_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build" "$n"
fi
if [ -n "${BENCH_UNDER_XVFB:-}" ]; then
    platform=xcb
else
    platform=offscreen
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/vd-bench.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/cache" "$root/data" "$root/runtime"
chmod 700 "$root/runtime"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Prints one run's wall time in milliseconds.
run_once() {
    start=$(now_ms)
    env HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
        XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/runtime" LANG=en_US.UTF-8 \
        QT_QPA_PLATFORM=$platform VD_EXIT_WHEN_SHOWN=1 "$@" >/dev/null 2>&1 || {
        echo "run of $1 failed" >&2
        exit 1
    }
    echo $(($(now_ms) - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print (v[m] + v[m + 1]) / 2 }'; }

measure() {
    run_once "$@" >/dev/null # warm-up: first deployment, file caches
    i=0
    while [ $i -lt "$n" ]; do
        run_once "$@"
        i=$((i + 1))
    done
}

app_times=$(measure "$app")
empty_times=$(measure "$empty")
label_times=$(measure "$empty" --label)
app_med=$(echo "$app_times" | median)
empty_med=$(echo "$empty_times" | median)
label_med=$(echo "$label_times" | median)
echo "platform: $platform, runs: $n"
echo "velmora-dazivedi ms: $(echo $app_times)"
echo "empty window     ms: $(echo $empty_times)"
echo "median velmora-dazivedi: $app_med ms"
echo "median empty window:     $empty_med ms"
echo "median window with one line of text: $label_med ms"
awk -v a="$app_med" -v e="$empty_med" 'BEGIN { printf "ratio: %.2f\n", (e > 0 ? a / e : 0) }'
awk -v a="$app_med" -v e="$label_med" 'BEGIN { printf "ratio to the window with text: %.2f\n", (e > 0 ? a / e : 0) }'
