// LauMin: the launcher that runs an encoding script and reports its steps.

#include "launcher/Launcher.h"

int main(int argc, char** argv) {
    return vd::launcher::launch(std::vector<std::string>(argv + 1, argv + argc));
}
