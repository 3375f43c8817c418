#!/bin/sh
# Installs what is missing, builds, checks the formatting and runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
./scripts/build.sh -DVD_WERROR=ON
./scripts/check-format.sh
ctest --test-dir build --output-on-failure -j2
