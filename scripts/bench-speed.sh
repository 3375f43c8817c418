#!/bin/bash
# Conversion speed against ffmpeg for the same output (160xH MPEG-4 248 kbit/s, MP3 96 kbit/s
# in AVI) on three sources: 30 s of 1080p H.264, 30 s of 720p H.264 and a 30 s DVD title
# (MPEG-2 720x576, made with dvdauthor). Per source, RUNS interleaved rounds of: ffmpeg, the
# program's headless run with the speed choice off ("classic") and on ("fast"). Prints each
# wall time, the medians, the ratios to ffmpeg and the SSIM of each output against the source
# scaled with lanczos (frames aligned: both start at PTS 0, and the source is tried from its
# frames 0, 1 and 2, as an encoder may drop a leading frame; the best is kept).
#   scripts/bench-speed.sh                 RUNS=3 by default
#   LEVERS=1 scripts/bench-speed.sh        also each decoding lever alone, on bare MEncoder
#                                          (CPU seconds, as the machine may be shared);
#                                          LEVERS=only for these alone
#   MEDIA=DIR scripts/bench-speed.sh       keep the generated sources in DIR between calls
#   BIN=DIR scripts/bench-speed.sh         the program's folder (default build/bin)
# Not a test: the figures depend on the machine and on what else runs on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-$PWD/build/bin} # the program and its helpers
[ -x "$bin/velmora-dazivedi" ] || ./scripts/build.sh
runs=${RUNS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
media=${MEDIA:-$tmp/media}
mkdir -p "$media"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" \
    XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# --- Sources (moving test pattern with film grain, so the decoder has real work) ---------
make_h264() { # NAME SIZE BITRATE
    [ -s "$media/$1.mp4" ] && return
    echo "making $1.mp4" >&2
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=$2:rate=30,noise=alls=12:allf=t" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 30 -c:v libx264 -preset veryfast \
        -b:v "$3" -pix_fmt yuv420p -c:a aac -b:a 128k -ac 2 "$media/$1.mp4"
}
make_dvd() {
    [ -s "$media/dvd/VIDEO_TS/VTS_01_1.VOB" ] && return
    echo "making a DVD title" >&2
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=720x576:rate=25,noise=alls=12:allf=t" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 30 -target pal-dvd -aspect 4:3 \
        -b:v 5000k -c:a mp2 -b:a 192k -ac 2 "$media/title.mpg"
    rm -rf "$media/dvd"
    # MP2 sound: of the AC3 that ffmpeg writes, MEncoder 1.5 keeps only the first 0.2 s.
    VIDEO_FORMAT=PAL dvdauthor -o "$media/dvd" -t -a mp2+en -f "$media/title.mpg" >/dev/null 2>&1
    VIDEO_FORMAT=PAL dvdauthor -o "$media/dvd" -T >/dev/null 2>&1
}
make_h264 src1080 1920x1080 6M
make_h264 src720 1280x720 3M
make_dvd

# The speed choice in the store, written as the help window's check box writes it.
set_fast() { # yes|no
    mkdir -p "$XDG_CONFIG_HOME/velmora-dazivedi"
    python3 - "$XDG_CONFIG_HOME/velmora-dazivedi/registry.sqlite3" "$1" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS keys(path TEXT PRIMARY KEY COLLATE NOCASE)")
db.execute("CREATE TABLE IF NOT EXISTS vals(key TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, "
           "kind INTEGER, s TEXT, n INTEGER, PRIMARY KEY(key, name))")
key = "Software\\Freeware\\KorbexEncoder"
for k in ("Software", "Software\\Freeware", key):
    db.execute("INSERT OR IGNORE INTO keys(path) VALUES(?)", (k,))
db.execute("INSERT OR REPLACE INTO vals(key, name, kind, s, n) VALUES(?, 'FastDecode', 1, ?, NULL)",
           (key, sys.argv[2]))
db.commit()
EOF
}

# Normal line: SRC OUT FPS SIZE; DVD line: VTS_PREFIX OUT SIZE.
normal_line() {
    echo "$1,$2,12-44100-96- -Stereo-30-$3-H264-0-0-36- - - -0,$4,0;0;0;0;0;0;0;0;0;0;0;0;0;$3,100"
}
dvd_line() { echo "1;0;$1,$2,12-44100-96- -Stereo-30-0-36- -0,$3,0;0;0;0;0;0;0;0;0;0;0;0;0;25.000,100"; }

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
ssim() { # OUTPUT SOURCE SIZE -> "best offset"
    local best=0 off=0 v o
    for o in 0 1 2; do
        v=$(ffmpeg -nostdin -nostats -i "$1" -i "$2" -lavfi "[0:v]setpts=PTS-STARTPTS[a];[1:v]trim=start_frame=$o,scale=${3/x/:}:flags=lanczos,setpts=PTS-STARTPTS[b];[a][b]ssim=shortest=1" -f null - 2>&1 | sed -n 's/.*All:\([0-9.]*\).*/\1/p')
        if awk -v a="${v:-0}" -v b="$best" 'BEGIN {exit !(a > b)}'; then best=$v off=$o; fi
    done
    echo "$best (source from frame $off)"
}
bench_one() { # LABEL SOURCE_FILE TASK_SOURCE SIZE FPS DVD(0/1)
    local label=$1 src=$2 task=$3 size=$4 fps=$5 dvd=$6
    local ff=() cl=() fa=() t0 t1
    for i in $(seq "$runs"); do
        t0=$(now)
        ffmpeg -nostdin -v error -y -i "$src" -vf "scale=${size/x/:}" -c:v mpeg4 -b:v 248k -vtag DX50 \
            -c:a libmp3lame -b:a 96k -ar 44100 -ac 2 "$tmp/ff.avi"
        t1=$(now); ff+=($(((t1 - t0) / 1000000)))
        for mode in no yes; do
            set_fast "$mode"
            if [ "$dvd" = 1 ]; then
                dvd_line "$task" "$tmp/$mode.avi" "$size" >"$tmp/t.kbe"
            else
                normal_line "$task" "$tmp/$mode.avi" "$fps" "$size" >"$tmp/t.kbe"
            fi
            t0=$(now)
            "$bin/velmora-dazivedi" --batch "$tmp/t.kbe" >/dev/null
            t1=$(now)
            if [ "$mode" = no ]; then cl+=($(((t1 - t0) / 1000000))); else fa+=($(((t1 - t0) / 1000000))); fi
        done
    done
    local mf mc ma
    mf=$(printf '%s\n' "${ff[@]}" | median)
    mc=$(printf '%s\n' "${cl[@]}" | median)
    ma=$(printf '%s\n' "${fa[@]}" | median)
    echo "== $label (${size}), $runs rounds, wall ms"
    echo "ffmpeg    : ${ff[*]}  median $mf   SSIM $(ssim "$tmp/ff.avi" "$src" "$size")"
    echo "classic   : ${cl[*]}  median $mc   SSIM $(ssim "$tmp/no.avi" "$src" "$size")"
    echo "fast      : ${fa[*]}  median $ma   SSIM $(ssim "$tmp/yes.avi" "$src" "$size")"
    awk -v f="$mf" -v c="$mc" -v a="$ma" 'BEGIN {printf "ratio to ffmpeg: classic %.2f, fast %.2f (target 0.9 or less)\n", c / f, a / f}'
}

# Each lever alone and all kept together, on bare MEncoder with the classic options
# (MEncoder's user+sys CPU seconds, wall seconds, SSIM).
levers() { # LABEL SOURCE SIZE DECODER_OPTIONS_OF_THE_SPEED_CHOICE FILTERS_BEFORE_ITS_SCALE
    local label=$1 src=$2 size=$3 s=${3/x/:} kept=$4 keptHead=${5:-} name lav head tail sws
    echo "== levers, $label ($size): CPU s, wall s, SSIM"
    while IFS='|' read -r name lav head tail sws enc; do
        /usr/bin/time -f "%U %S %e" -o "$tmp/time" mencoder "$src" $lav -audio-preload 0.8 \
            -audio-delay -0.1 -srate 44100 -oac mp3lame -lameopts mode=0:cbr:br=96 -noodml \
            -vf "${head}scale=$s${tail},harddup" -sws "$sws" -ovc lavc \
            -lavcopts "vcodec=mpeg4:mbd=1:last_pred=2:vstrict=1${enc:-:threads=2}:vmax_b_frames=0:vbitrate=248" \
            -ffourcc DX50 -o "$tmp/lever.avi" </dev/null >/dev/null 2>&1
        printf '%-28s %s   %s\n' "$name" "$(awk '{printf "%.2f %.2f", $1 + $2, $3}' "$tmp/time")" \
            "$(ssim "$tmp/lever.avi" "$src" "$size")"
    done <<EOF
classic||pp=ac,||9
deblock after the scale|||,pp=ac|9
no deblocking||||9
decoding threads=2|-lavdopts threads=2|pp=ac,||9
decoding threads=3|-lavdopts threads=3|pp=ac,||9
skiploopfilter=nonref|-lavdopts skiploopfilter=nonref|pp=ac,||9
skiploopfilter=bidir|-lavdopts skiploopfilter=bidir|pp=ac,||9
skiploopfilter=all|-lavdopts skiploopfilter=all|pp=ac,||9
lowres=1|-lavdopts lowres=1|pp=ac,||9
one field before the scale||pp=ac,field,||9
bicubic scaler (-sws 2)||pp=ac,||2
one encoding thread||pp=ac,||9|:threads=1
all kept|-lavdopts $kept|$keptHead||2|:threads=1
EOF
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "${LEVERS:-0}" != only ]; then
    bench_one "1080p H.264" "$media/src1080.mp4" "$media/src1080.mp4" 160x90 30.000 0
    bench_one "720p H.264" "$media/src720.mp4" "$media/src720.mp4" 160x90 30.000 0
    bench_one "DVD title" "$media/dvd/VIDEO_TS/VTS_01_1.VOB" "$media/dvd/VIDEO_TS/VTS_01" 160x120 25.000 1
fi
if [ "${LEVERS:-0}" != 0 ]; then
    levers "1080p H.264" "$media/src1080.mp4" 160x90 threads=3:skiploopfilter=bidir field,
    levers "720p H.264" "$media/src720.mp4" 160x90 threads=3:skiploopfilter=bidir field,
    levers "DVD title" "$media/dvd/VIDEO_TS/VTS_01_1.VOB" 160x120 threads=2:lowres=1:fast
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
