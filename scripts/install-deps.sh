#!/bin/sh
# Installs the Debian 12 packages that are missing. "--tests" adds what the tests need.
set -eu
pkgs="cmake g++ make pkg-config qt6-base-dev libsqlite3-dev libdvdread-dev ttf-bitstream-vera mencoder mplayer"
if [ "${1:-}" = "--tests" ]; then
    pkgs="$pkgs libgtest-dev ffmpeg dvdauthor xvfb xauth xdotool clang-format sqlite3"
fi
missing=""
for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
