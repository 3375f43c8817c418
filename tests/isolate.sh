#!/bin/sh
# Runs one test program with its own HOME and XDG folders, removed afterwards.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/vd-test.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/config" "$root/cache" "$root/data" "$root/runtime"
chmod 700 "$root/runtime"
# Read only by a sanitized build (-DVD_SANITIZE=ON): stop at the first fault, and leave out
# the leaks of the system's libraries listed in the suppressions file.
supp="$(cd "$(dirname "$0")" && pwd)/sanitizer/leaks.supp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$supp:print_suppressions=0}"
HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root" \
VD_POWEROFF_COMMAND="true" "$@"
rc=$?
rm -rf "$root"
exit $rc
