// Test helper: starts the program of its arguments as a player of ours, prints its process
// id and waits to be killed.
#include "excerpt/Playback.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const vd::PlayerCommand command{args.takeFirst(), args};
    std::printf("%lld\n", static_cast<long long>(vd::startPlayer(command, QDir::currentPath())));
    std::fflush(stdout);
    return app.exec();
}
