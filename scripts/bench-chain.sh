#!/bin/bash
# Encodes one clip five times through the whole chain (launcher, script interpreter,
# step reports, encoder front, MEncoder) and five times with bare MEncoder on the identical
# options, and prints the median times and their ratio (target: 1.02 or less).
# CLIP_SECONDS sets the clip's length (default 120 s of 640x480), RUNS the runs (5).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$PWD/build/bin"
[ -x "$bin/velmora-dazivedi" ] || ./scripts/build.sh
runs=${RUNS:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data"
mkdir -p "$HOME"

ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 \
    -t "${CLIP_SECONDS:-120}" -c:v mpeg4 -q:v 3 -c:a libmp3lame -b:a 128k "$tmp/clip.avi"
# One task line: 160x120, stereo 96 kbit/s, normalise, single pass.
printf '%s\r\n' "$tmp/clip.avi,$tmp/out.avi,12-44100-96- -Stereo-${CLIP_SECONDS:-120}-25.000-DX50-0-0-36- - - -0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000" > "$tmp/t.kbe"
"$bin/velmora-dazivedi" --batch "$tmp/t.kbe" > /dev/null
work="$XDG_CACHE_HOME/velmora-dazivedi"
line=$(grep -a '^\./mencoder ' "$work/temp.bat" | head -1 | tr -d '\r')
args=${line#./mencoder }
args=${args% >> 1.txt 2>> 2.txt}

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
chain=() bare=()
for i in $(seq "$runs"); do
    # The launcher in run mode, as the program starts it, on the script it wrote.
    : > "$work/1.txt"; : > "$work/2.txt"
    t0=$(now); (cd "$work" && ./LauMin -e 100 "$tmp"); t1=$(now)
    chain+=($(( (t1 - t0) / 1000000 )))
    t0=$(now); (cd "$work" && eval "/usr/bin/mencoder $args" >> "$tmp/b1.txt" 2>> "$tmp/b2.txt"); t1=$(now)
    bare+=($(( (t1 - t0) / 1000000 )))
done
mc=$(printf '%s\n' "${chain[@]}" | median)
mb=$(printf '%s\n' "${bare[@]}" | median)
echo "chain ms: ${chain[*]}  (median $mc)"
echo "bare  ms: ${bare[*]}  (median $mb)"
awk -v c="$mc" -v b="$mb" 'BEGIN {printf "median ratio chain/bare: %.3f (target 1.02 or less); the chain adds %d ms per task\n", c / b, c - b}'
