/*
 * Starts either a batch run or a small window with one line of text. The arguments are searched
 * before any application object exists, as only one may be made.
 */
#include "run/HeadlessBatch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTextStream>
#include <cstring>

int main(int argc, char* argv[]) {
    // The headless run needs no display.
    for (int i = 1; i + 1 < argc; ++i) {
        // The loop ends before the last argument, so "--batch" without a value opens the window.
        if (std::strcmp(argv[i], "--batch") == 0) {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout), err(stderr);
            return vd::runHeadlessBatch(QString::fromLocal8Bit(argv[i + 1]), out, err);
        }
    }
    QApplication app(argc, argv);
    QLabel w("Velmora Dazivedi");
    w.setWindowTitle("Velmora Dazivedi");
    w.resize(810, 578);
    w.show();
    return app.exec();
}
