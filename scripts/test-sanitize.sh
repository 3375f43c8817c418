#!/bin/sh
# Builds the windows' tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-sanitize and runs them. Slower than the normal build: larger time limits.
set -eu
cd "$(dirname "$0")/.."
gui_tests="test_window test_road test_language test_progress test_fileinfo test_desktop \
test_finishing_road test_help test_texts_fit test_subtitles test_picture test_tray"
launcher=""
command -v ccache >/dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
# -O1 keeps the build and the runs quick enough and the stacks readable.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DVD_SANITIZE=ON -DVD_WERROR=ON -DVD_TEST_TIMEOUT_SCALE=4 $launcher "$@" >/dev/null
# Only the windows' tests and the programs they start (test_tray needs xvfb-run).
known=$(cmake --build build-sanitize --target help)
targets=""
for t in $gui_tests; do
    echo "$known" | grep -q "\.\.\. $t\$" && targets="$targets --target $t"
done
cmake --build build-sanitize -j"$(nproc)" $targets
# test_screenshots runs test_texts_fit's program on an X server.
regex=$(echo $gui_tests test_screenshots | sed 's/ /|/g')
# Left out: a test that times the event loop while two encodes run (samples per second, the
# longest gap), which instrumented code on a shared machine does not keep; the same windows'
# memory is checked by the other progress tests.
GTEST_FILTER="-ProgressTest.TwoTasksChainToTheReport" \
    ctest --test-dir build-sanitize --output-on-failure -j2 -R "^($regex)\$"
