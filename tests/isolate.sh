#!/bin/sh
# Runs one test program with its own HOME and XDG folders, removed afterwards.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/vd-test.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/config" "$root/cache" "$root/data" "$root/runtime"
chmod 700 "$root/runtime"
HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root" \
VD_POWEROFF_COMMAND="true" "$@"
rc=$?
rm -rf "$root"
exit $rc
