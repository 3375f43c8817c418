#!/bin/sh
# The whole corpus: every kind of source users bring, made with ffmpeg, plus a long
# recording (two hours unless LONG_SECONDS says otherwise), encoded through the headless run
# and each output checked. Prints the table; exits 1 when an output fails its check.
# Usage: scripts/corpus.sh [BUILD_DIR]   (the build must hold bin/vd-corpus)
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/bin/vd-corpus" ] || { echo "build $build first (target vd-corpus)" >&2; exit 2; }
keep=${KEEP:-}
folder=$(mktemp -d "${TMPDIR:-/tmp}/vd-corpus.XXXXXX") || exit 1
# The headless run keeps its store and working folder under its own HOME, not the user's.
tests/isolate.sh "$build/bin/vd-corpus" "$folder/files" --long "${LONG_SECONDS:-7200}"
rc=$?
if [ -n "$keep" ]; then
    echo "files kept in $folder/files"
else
    rm -rf "$folder"
fi
exit $rc
