// Picture-window benchmark (scripts/bench-player.sh): time from opening the resize window to
// the first frame in its panel, against a bare player drawing into a panel-sized window;
// and the player's stop to its end. Prints one line per run: "window_ms bare_ms stop_ms".
#include "gui/app/Windows.h"
#include "gui/picture/PictureWindow.h"
#include "player/Player.h"
#include "session/Session.h"

#include <csignal>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Grabs the window's area from the screen and looks for a pixel that differs from the top-left
// one. Testing every second pixel of every second row is enough for a video picture and keeps the
// poll short. A window of one flat colour counts as not drawn.
bool drawn(QWidget* w) {
    const QImage img = QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage();
    // A failed grab counts as not drawn yet, so the caller simply tries again.
    if (img.isNull())
        return false;
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixel(x, y) != first)
                return true;
    return false;
}

// Polls until the widget shows a picture and returns the milliseconds on the caller's timer, or -1
// after 20 seconds. The qWait between grabs runs the event loop, without which neither the window
// nor the player's signals would advance.
qint64 untilDrawn(QWidget* w, const QElapsedTimer& t) {
    while (t.elapsed() < 20000) {
        if (drawn(w))
            return t.elapsed();
        QTest::qWait(5);
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: vd-player-bench CLIP WIDTH HEIGHT [RUNS]\n");
        return 2;
    }
    const QString clip = args[1];
    const int runs = args.size() > 4 ? args[4].toInt() : 5;

    Windows windows = makeWindows(vd::StartRequest{});
    vd::Session& s = *windows.session;
    s.VidInfo.dsMediaVideoWidth = args[2];
    s.VidInfo.dsMediaVideoHeight = args[3];
    s.VidInfo.dsMediaDuration = 10;
    s.Crop1 = 160;
    s.Crop2 = 120;
    TForm12& picture = *windows.picture;
    PictureHost host;
    host.session = &s;
    host.source = clip;
    host.audio.noAudio = true;
    picture.setHost(host);

    QWidget bare;
    bare.setAttribute(Qt::WA_NativeWindow);
    bare.setFixedSize(TForm12::kScreenArea.size());

    for (int i = 0; i < runs; ++i) {
        // The clock starts before the set-up, so building the form, showing it and starting the
        // player all count.
        QElapsedTimer t;
        t.start();
        picture.setupForm(PictureMode::Resize);
        picture.show();
        picture.openOn(PictureMode::Resize, {clip});
        const qint64 window = untilDrawn(picture.videoPanel, t);

        // The process id is read before the stop, because the loop below still needs it
        // afterwards.
        const qint64 pid = picture.player().processId();
        t.restart();
        picture.player().forceStop();
        // Signal 0 delivers nothing and only tests whether the process exists. An ended child
        // exists until it is reaped, so events are processed here. Without a valid id the loop is
        // skipped.
        while (pid > 0 && ::kill(pid_t(pid), 0) == 0 && t.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        const qint64 stop = t.elapsed();
        picture.seekTimer->stop();
        picture.hide();
        QTest::qWait(200);

        bare.show();
        QTest::qWait(200);
        QProcess player;
        // Restarted once the bare window has had 200 ms to appear, so only the player's own start
        // is measured.
        t.restart();
        player.start("mplayer", {"-quiet", "-wid", QString::number(bare.winId()), "-vo", "xv,x11,",
                                 "-nosound", "-loop", "0", "--", clip});
        const qint64 plain = untilDrawn(&bare, t);
        player.kill();
        player.waitForFinished(3000);
        bare.hide();
        QTest::qWait(200);

        std::printf("%lld %lld %lld\n", static_cast<long long>(window),
                    static_cast<long long>(plain), static_cast<long long>(stop));
        std::fflush(stdout);
    }
    return 0;
}
