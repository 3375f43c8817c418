#!/bin/sh
# Builds the Debian package from a Release build in ./build-package and prints its path.
# Extra arguments go to cmake's configure step.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --package
build=build-package
# Debian's hardening flags, as its own packages are built (unless the caller sets flags).
if [ -z "${CXXFLAGS:-}${LDFLAGS:-}" ]; then
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
    export CXXFLAGS LDFLAGS
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVD_BUILD_TESTS=OFF "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/velmora-dazivedi_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/velmora-dazivedi_*.deb
