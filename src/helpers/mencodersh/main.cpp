// mencodersh [/C] SCRIPT: runs the lines of an encoding script one after another.
// Its name holds "mencoder" on purpose: stopping a run finds it by that text.

#include "Interpreter.h"

#include <cstdio>
#include <strings.h>

int main(int argc, char** argv) {
    int first = 1;
    if (first < argc && ::strcasecmp(argv[first], "/C") == 0)
        ++first;
    if (first >= argc) {
        std::fputs("usage: mencodersh [/C] SCRIPT\n", stderr);
        return 2;
    }
    return vd::runScript(argv[first]);
}
