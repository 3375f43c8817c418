#!/bin/sh
# Builds the Debian package from this build tree into a temporary folder, unpacks it there
# and checks what it installs; then starts the unpacked program the way the desktop would.
#   check-package.sh CPACK BUILD_DIR VERSION
# Exit 77 (skipped) when the machine cannot build a package at all.
set -u
cpack=$1
build=$2
version=$3
for tool in dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vd-package.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The programs are built already: the install step runs from the build tree as it is.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1
then
    cat "$work/cpack.log"
    exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/out/velmora-dazivedi_${version}_${arch}.deb
[ -f "$deb" ] || { ls -l "$work/out"; echo "FAIL: no $deb"; exit 1; }
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
root=$work/root
dpkg-deb -x "$deb" "$root" || exit 1

# Control fields: the libraries found by dpkg-shlibdeps and the programs run by name.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in mencoder mplayer qt6-wayland libc6 libqt6widgets6 libqt6core6 libsqlite3-0 libdvdread8; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$dep\( \|$\)" || fail "Depends lacks $dep"
done
[ "$(dpkg-deb -f "$deb" Package)" = velmora-dazivedi ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = video ] || fail "section"

# Every file lies under one of these; anything else is a stray install rule.
lib=usr/lib/velmora-dazivedi
(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) >"$work/files"
grep -v -e "^$lib/" -e '^usr/bin/velmora-dazivedi$' \
    -e '^usr/share/applications/velmora-dazivedi\.desktop$' \
    -e '^usr/share/mime/packages/velmora-dazivedi\.xml$' \
    -e '^usr/share/metainfo/[^/]*\.metainfo\.xml$' \
    -e '^usr/share/icons/hicolor/[0-9]*x[0-9]*/apps/velmora-dazivedi\.png$' \
    -e '^usr/share/man/man1/velmora-dazivedi\.1\.gz$' \
    -e '^usr/share/doc/velmora-dazivedi/\(copyright\|changelog\.gz\)$' "$work/files" |
    while read -r f; do echo "FAIL: unexpected file $f"; done | tee "$work/stray"
[ -s "$work/stray" ] && failures=$((failures + 1))

# The program and its helpers side by side, stripped; the command in PATH leads there.
for prog in velmora-dazivedi LauMin mencodersh mencoder vstrip; do
    f=$root/$lib/$prog
    [ -f "$f" ] && [ -x "$f" ] || { fail "$lib/$prog missing or not executable"; continue; }
    file -b "$f" | grep -q "ELF.*, stripped" || fail "$lib/$prog is not a stripped program"
done
[ "$(readlink "$root/usr/bin/velmora-dazivedi")" = ../lib/velmora-dazivedi/velmora-dazivedi ] ||
    fail "usr/bin/velmora-dazivedi does not lead to $lib/velmora-dazivedi"

# The icon at each size, of that size, and the compressed manual page and change log.
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/velmora-dazivedi.png
    file -b "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size, .*RGBA" ||
        fail "no ${size}x${size} icon"
done
for gz in usr/share/man/man1/velmora-dazivedi.1.gz usr/share/doc/velmora-dazivedi/changelog.gz; do
    gzip -t "$root/$gz" 2>/dev/null || fail "$gz is not gzip data"
done
zcat "$root/usr/share/man/man1/velmora-dazivedi.1.gz" | grep -qF -- '\-\-batch' ||
    fail "the manual page does not describe --batch"

# The desktop entry starts the command in PATH, shows our icon and opens our file kinds.
entry=$root/usr/share/applications/velmora-dazivedi.desktop
for line in 'Exec=velmora-dazivedi %f' 'Icon=velmora-dazivedi' \
    'Categories=AudioVideo;Video;AudioVideoEditing;'; do
    grep -qxF "$line" "$entry" || fail "desktop entry lacks $line"
done
for type in application/x-velmora-tasks application/x-velmora-settings video/mp4 video/x-msvideo; do
    grep -q "^MimeType=.*$type;" "$entry" || fail "desktop entry does not open $type"
done
for glob in '\*.kbe' '\*.kbxe'; do
    grep -q "<glob pattern=\"$glob\"/>" "$root/usr/share/mime/packages/velmora-dazivedi.xml" ||
        fail "MIME package lacks $glob"
done

# The validators, where installed.
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate"
else
    echo "note: desktop-file-validate not installed"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml ||
        fail "appstreamcli validate"
else
    echo "note: appstreamcli not installed"
fi
if command -v lintian >/dev/null; then
    # Errors fail; warnings are shown.
    lintian --fail-on error "$deb" || fail "lintian reports errors"
else
    echo "note: lintian not installed"
fi

# Started from the unpacked tree: the helpers come from beside the program, reached
# through the link in usr/bin, and the file kinds follow the system's entry.
home=$work/home
mkdir -p "$home/config" "$home/cache" "$home/data" "$home/runtime" "$work/nosystem"
chmod 700 "$home/runtime"
run() {
    env -u VD_HELPER_DIR HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" \
        XDG_RUNTIME_DIR="$home/runtime" "$@"
}
: >"$work/empty.kbe"
run "$root/usr/bin/velmora-dazivedi" --batch "$work/empty.kbe" >"$work/batch.log" 2>&1 ||
    { cat "$work/batch.log"; fail "the installed program does not run"; }
for prog in LauMin mencodersh mencoder; do
    cmp -s "$root/$lib/$prog" "$home/cache/velmora-dazivedi/$prog" ||
        fail "$prog was not deployed from $lib"
done

user_entry=$home/data/applications/velmora-dazivedi.desktop
window() { # XDG_DATA_DIRS
    run env XDG_DATA_DIRS="$1" QT_QPA_PLATFORM=offscreen VD_EXIT_WHEN_SHOWN=1 \
        "$root/usr/bin/velmora-dazivedi" >>"$work/window.log" 2>&1 ||
        { cat "$work/window.log"; fail "the window program does not start"; }
}
# The desktop does not see the package: the per-user entry starts the installed command.
window "$work/nosystem"
grep -qxF "Exec=\"$root/usr/bin/velmora-dazivedi\" %f" "$user_entry" ||
    fail "the per-user entry does not start $root/usr/bin/velmora-dazivedi"
# It sees the package: the per-user entry goes, the system's is the one used.
window "$root/usr/share"
[ ! -e "$user_entry" ] || fail "a per-user entry shadows the system's"
[ ! -e "$home/data/mime/packages/velmora-dazivedi.xml" ] ||
    fail "a per-user MIME package doubles the system's"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "package checks passed"
