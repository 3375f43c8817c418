#!/bin/sh
# Installs the Debian 12 packages that are missing. "--tests" adds what the tests need,
# "--package" what building the Debian package needs.
set -eu
pkgs="cmake g++ make pkg-config qt6-base-dev libsqlite3-dev libdvdread-dev ttf-bitstream-vera mencoder mplayer"
# A Wayland-only session needs Qt's Wayland platform plugin.
pkgs="$pkgs qt6-wayland"
# Qt's own texts (the file dialogs) in the interface language.
pkgs="$pkgs qt6-translations-l10n"
# Fonts that draw all seventeen interface languages: Latin, Cyrillic and Hebrew (DejaVu,
# Noto), Japanese and Korean (Noto CJK), Thai (TLWG).
pkgs="$pkgs fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-thai-tlwg"
# Building the Debian package (cpack) runs dpkg-shlibdeps and file.
package="dpkg-dev file"
case "${1:-}" in
--tests)
    # The package test also checks the desktop entry, the metadata and the package.
    pkgs="$pkgs libgtest-dev ffmpeg dvdauthor xvfb xauth xdotool clang-format sqlite3 $package"
    pkgs="$pkgs desktop-file-utils appstream lintian trayer libglib2.0-bin" ;;
--package) pkgs="$pkgs $package" ;;
esac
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
