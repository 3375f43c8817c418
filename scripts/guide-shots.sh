#!/bin/sh
# Takes the pictures of the user guide from the real program, then writes them into
# resources/Guide.html (scripts/guide-embed.sh).
#   scripts/guide-shots.sh [BUILD_DIR] [OUT_DIR]        (default: build, BUILD_DIR/guide-shots)
# The program runs on a private X server (Xvfb) with its own HOME and XDG folders, on clips
# made by ffmpeg, and is driven with xdotool at the fixed places of its controls. A picture
# that cannot be taken is reported and left out; the guide keeps the one it had.
# GUIDE_NO_EMBED=1 only takes the pictures; GUIDE_SCENES="help_window report" takes only those
# scenes (batch_run needs progress before it).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=${2:-$build/guide-shots}
app="$build/bin/velmora-dazivedi"

[ -x "$app" ] || { echo "missing $app: build first (scripts/build.sh)" >&2; exit 1; }
missing=""
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick convert:imagemagick ffmpeg:ffmpeg \
    mencoder:mencoder mplayer:mplayer; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
done
[ -z "$missing" ] || { echo "install first:$missing" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/vd-guide.XXXXXX")
app_pid=""
xvfb_pid=""
cleanup() {
    [ -z "$app_pid" ] || kill -KILL "$app_pid" 2>/dev/null || true
    # An encode this script started runs detached from the program, in its working folder.
    for cwd in /proc/[0-9]*/cwd; do
        if [ "$(readlink "$cwd" 2>/dev/null)" = "$root/.cache/velmora-dazivedi" ]; then
            pid=${cwd#/proc/}
            kill -KILL "${pid%/cwd}" 2>/dev/null || true
        fi
    done
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$out" "$root/Videos" "$root/.config" "$root/.cache" "$root/.local/share" \
    "$root/runtime" "$root/shots"
chmod 700 "$root/runtime"
rm -f "$out"/*.png "$out"/*.txt
videos="$root/Videos"
export HOME="$root" XDG_CONFIG_HOME="$root/.config" XDG_CACHE_HOME="$root/.cache" \
    XDG_DATA_HOME="$root/.local/share" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root" \
    LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE="" QT_QPA_PLATFORM=xcb VD_POWEROFF_COMMAND=true
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
work="$XDG_CACHE_HOME/velmora-dazivedi"

say() { printf '%s\n' "$*" >&2; }

# --- the X server -------------------------------------------------------------------------

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$root/display" 2>"$root/xvfb.log" &
xvfb_pid=$!
i=0
while [ ! -s "$root/display" ]; do
    i=$((i + 1))
    [ $i -lt 100 ] || { say "Xvfb did not start"; cat "$root/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=":$(cat "$root/display")"
export DISPLAY

# --- clips ----------------------------------------------------------------------------------

clip() { # name seconds [extra ffmpeg arguments before the output]
    name=$1 seconds=$2
    shift 2
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=25" \
        -f lavfi -i "sine=frequency=330:sample_rate=44100" -t "$seconds" \
        -map 0:v -map 1:a -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 96k "$@" "$videos/$name"
}
say "making clips"
clip holiday.mp4 20
clip concert.mp4 240
# Two sound tracks and a subtitle track, for the stream window.
printf '1\n00:00:00,500 --> 00:00:09,000\nHello from the Vorlin!\n' >"$root/talk.srt"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=25" \
    -f lavfi -i "sine=frequency=330:sample_rate=44100" \
    -f lavfi -i "sine=frequency=550:sample_rate=44100" -i "$root/talk.srt" -t 10 \
    -map 0:v -map 1:a -map 2:a -map 3:s -c:v mpeg4 -q:v 5 -c:a libvorbis -c:s srt \
    -metadata:s:a:0 language=eng -metadata:s:a:1 language=fra -metadata:s:s:0 language=eng \
    "$videos/interview.mkv"

# --- driving the program ------------------------------------------------------------------

# Starts the program with these arguments, waits for its main window ($main) and for the
# description of a source given to it. A start that ends at once met the instance still
# closing (or its helpers still holding the lock): it is tried again.
app_start() {
    tries=0
    main=""
    while [ -z "$main" ]; do
        tries=$((tries + 1))
        [ $tries -le 20 ] || { say "no main window"; return 1; }
        "$app" "$@" >>"$root/app.log" 2>&1 &
        app_pid=$!
        i=0
        while [ -z "$main" ] && [ $i -lt 150 ] && running "$app_pid"; do
            i=$((i + 1))
            sleep 0.1
            # The oldest: a question at start carries the same title.
            main=$(windows '^Velmora Dazivedi$' | sort -n | head -n 1)
        done
        if [ -z "$main" ]; then
            app_stop
            sleep 1
        fi
    done
    # No window manager here: the window gets the focus, and with it its first activation
    # (which takes up the command line), only when given.
    xdotool windowfocus "$main" 2>/dev/null || true
    sleep 1
    wait_idle
}

# The shown top-level windows of the program whose title matches (its native child widgets
# are X windows too, with titles of their own).
windows() {
    xdotool search --maxdepth 1 --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null
}

# Whether the process runs (an ended child of ours stays a zombie until waited for).
running() {
    state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null)
    [ -n "$state" ] && [ "$state" != Z ]
}

# Waits until the program has run no helper (identify run, player) for a second.
wait_idle() {
    quiet=0 i=0
    while [ $quiet -lt 10 ] && [ $i -lt 600 ]; do
        if pgrep -P "$app_pid" >/dev/null 2>&1; then quiet=0; else quiet=$((quiet + 1)); fi
        i=$((i + 1))
        sleep 0.1
    done
}

# Ends the program as its Quit button does, and waits for the end.
app_stop() {
    [ -n "$app_pid" ] || return 0
    kill -TERM "$app_pid" 2>/dev/null || true
    i=0
    while running "$app_pid"; do
        i=$((i + 1))
        if [ $i -gt 150 ]; then
            kill -KILL "$app_pid" 2>/dev/null || true
            break
        fi
        sleep 0.1
    done
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# The newest shown window of the program whose title matches, other than the main window
# and the windows named after the wait; waits $2 tenths of a second (default 20 s).
wait_window() {
    pattern=$1 tenths=${2:-200}
    shift
    [ $# -eq 0 ] || shift
    i=0
    while [ $i -lt "$tenths" ]; do
        for id in $(windows "$pattern" | sort -rn); do
            case " $main $* " in
            *" $id "*) ;;
            *)
                echo "$id"
                return 0
                ;;
            esac
        done
        i=$((i + 1))
        sleep 0.1
    done
    say "no window '$pattern'"
    return 1
}

# Clicks at x y of a window, then takes the pointer away so that no hint shows.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1 sleep 0.2 mousemove 1279 1023
}

# Scrolls the report window's log, just opened at its top, to its end: its scroll bar's
# handle dragged down past the foot of the track.
log_end() {
    xdotool mousemove --window "$1" 480 36 mousedown 1 sleep 0.2 \
        mousemove --window "$1" 480 200 sleep 0.2 mousemove --window "$1" 480 460 sleep 0.2 \
        mouseup 1 mousemove 1279 1023
    sleep 1
}

# Saves window $1 as $2.png, cropped to WxH+X+Y when given, with 256 colours.
grab() {
    import -window "$1" "$root/shots/raw.png" || { say "cannot grab $2"; return 1; }
    convert "$root/shots/raw.png" ${3:+-crop "$3" +repage} +dither -colors 256 -strip \
        "PNG8:$out/$2.png"
    say "  $2.png  $(wc -c <"$out/$2.png") bytes"
}

# Runs one scene; a scene that fails is reported and the next one runs.
scene() {
    say "scene: $1"
    if ! "$@"; then
        say "scene $1 failed"
    fi
    app_stop
}

# The main window's sections with a source chosen; then one task queued (which empties the
# source fields), the advanced options and the sound panel.
main_window() {
    app_start "$videos/holiday.mp4" || return 1
    grab "$main" main
    grab "$main" main-source 392x104+0+0
    grab "$main" main-options 392x279+0+99
    grab "$main" main-finish 392x97+0+375
    click "$main" 194 354 # Add to the list
    sleep 1
    grab "$main" main-tasks 424x452+386+0
    click "$main" 695 426 # Advanced options: the task panel folds away
    sleep 2
    click "$main" 5 257 # the sound panel slides in
    sleep 1.5
    grab "$main" main-advanced 424x452+386+0
    grab "$main" main-audio 392x279+0+99
}

# The main window in German, Japanese and Hebrew: each a first start in that language (a
# configuration folder of its own, the language taken from the locale).
languages() {
    for pair in de_DE:de ja_JP:ja he_IL:he; do
        export XDG_CONFIG_HOME="$root/.config-${pair#*:}" LC_ALL="" LC_MESSAGES="${pair%%:*}.UTF-8"
        mkdir -p "$XDG_CONFIG_HOME"
        if app_start "$videos/holiday.mp4"; then
            grab "$main" "main-${pair#*:}"
        fi
        app_stop
    done
    export XDG_CONFIG_HOME="$root/.config" LC_ALL=C.UTF-8
    unset LC_MESSAGES
}

file_info() {
    app_start "$videos/holiday.mp4" || return 1
    click "$main" 356 36 # Info
    info=$(wait_window .) || return 1
    sleep 1
    grab "$info" file-info
}

picture_resize() {
    app_start "$videos/holiday.mp4" || return 1
    click "$main" 318 177 # Change
    pic=$(wait_window .) || return 1
    sleep 4
    grab "$pic" picture-resize
}

picture_cut() {
    app_start "$videos/holiday.mp4" || return 1
    click "$main" 318 322 # Cut video
    pic=$(wait_window .) || return 1
    sleep 4
    click "$pic" 225 440 # Mark beginning, while it plays
    sleep 3
    grab "$pic" picture-cut
}

# A source with two sound tracks asks which one to encode; its subtitle track is then
# offered by the subtitles button.
streams() {
    app_start "$videos/interview.mkv" || return 1
    chooser=$(wait_window .) || return 1
    sleep 0.5
    click "$chooser" 80 58 # the first track
    sleep 1
    grab "$chooser" audio-chooser
    click "$chooser" 144 195 # Apply
    sleep 1
    wait_idle
    click "$main" 328 36 # Subtitles
    # The stream window, not the file dialog that stands in when no track is found.
    subs=$(wait_window 'subtitle you want') || return 1
    sleep 1
    click "$subs" 80 58 # the first subtitle track
    sleep 1
    grab "$subs" subtitles
}

help_window() {
    app_start || return 1
    click "$main" 103 450 # Help
    help=$(wait_window .) || return 1
    sleep 1
    grab "$help" help
}

# A short batch to its end: the report, then its log.
report() {
    app_start "$videos/holiday.mp4" || return 1
    click "$main" 194 354 # Add to the list
    sleep 0.5
    click "$main" 490 426 # Encode all
    prog=$(wait_window .) || return 1
    rep=$(wait_window . 1200 "$prog") || return 1
    sleep 1
    grab "$rep" report
    click "$rep" 136 64 # View the log file
    sleep 2
    grab "$rep" report-log
}

# A batch whose source went away after its task was added: the report counts the failure
# and the end of the log gives the reason.
failed() {
    cp "$videos/holiday.mp4" "$videos/party.mp4"
    app_start "$videos/party.mp4" || return 1
    click "$main" 194 354 # Add to the list
    sleep 0.5
    rm -f "$videos/party.mp4"
    click "$main" 490 426 # Encode all
    prog=$(wait_window .) || return 1
    rep=$(wait_window . 1200 "$prog") || return 1
    sleep 1
    grab "$rep" report-failed
    click "$rep" 136 64 # View the log file
    sleep 1.5
    log_end "$rep"
    grab "$rep" report-failed-log
}

# A long batch: the progress window; then it is stopped, and the next start asks whether to
# take the unfinished task up again.
progress() {
    app_start "$videos/concert.mp4" || return 1
    click "$main" 194 354 # Add to the list
    sleep 0.5
    click "$main" 490 426 # Encode all
    prog=$(wait_window .) || return 1
    sleep 6
    grab "$prog" progress
    click "$prog" 126 212 # Stop encoding
    rep=$(wait_window . 300 "$prog") || return 1
    sleep 1
    click "$rep" 136 64 # View the log file
    sleep 1.5
    log_end "$rep"
    grab "$rep" report-stopped
    cp "$work/korbTaches.txt" "$root/resume.txt" || return 1
    app_stop
    app_start || return 1
    question=$(wait_window . 100) || return 1
    sleep 0.5
    grab "$question" resume-question
}

# The headless run of a task list: the stopped task, then one whose source is gone.
batch_run() {
    [ -s "$root/resume.txt" ] || { say "no task list from the stopped run"; return 1; }
    list="$videos/evening.kbe"
    head -n 1 "$root/resume.txt" >"$list"
    head -n 1 "$root/resume.txt" |
        sed "s|^[^,]*,[^,]*,|$videos/lost.mp4,$videos/lost_Vorlin.avi,|" >>"$list"
    set +e
    (cd "$videos" && "$app" --batch evening.kbe) >"$root/batch.out" 2>&1
    status=$?
    set -e
    {
        echo "\$ velmora-dazivedi --batch evening.kbe"
        # Of each run of progress lines, the last.
        awk '/^  Total : / { total = $0; next }
             { if (total != "") print total; total = ""; print }
             END { if (total != "") print total }' "$root/batch.out" | sed "s|$HOME/|~/|g"
        echo "\$ echo \$?"
        echo "$status"
    } >"$out/batch-run.txt"
    say "  batch-run.txt (exit status $status)"
}

for name in ${GUIDE_SCENES:-main_window languages file_info picture_resize picture_cut streams \
    help_window report failed progress batch_run}; do
    scene "$name"
done

if [ "${GUIDE_NO_EMBED:-0}" != 1 ]; then
    "$top/scripts/guide-embed.sh" "$out" "$top/resources/Guide.html"
fi
