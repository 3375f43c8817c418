#include "gui/app/InterfaceLanguage.h"
#include "gui/app/MainWindow.h"
#include "gui/app/StopSignals.h"
#include "gui/app/Windows.h"
#include "gui/platform/ProgramIcon.h"
#include "lang/LanguageChoice.h"
#include "lang/LanguageFile.h"
#include "platform/RunGroups.h"
#include "platform/Store.h"
#include "player/PlayerProtocol.h"
#include "startup/CommandLine.h"
#include "startup/DisplayCheck.h"
#include "startup/InstanceChannel.h"
#include "startup/SingleInstance.h"
#include "workbench/HeadlessBatch.h"
#include "workbench/HeadlessConvert.h"
#include "workfolder/WorkFolder.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <unistd.h>

namespace {

// VD_EXIT_WHEN_SHOWN=1: end once the main window has painted, for the start-up benchmark.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    bool done_ = false;
};

// Without a folder of the user's own the program does not start: a shared folder would let
// other users plant choices and tools. Said on stderr, and in a message box when a display
// can show one.
int refuseWithoutPrivateFolders(int argc, char* argv[], const QString& problem, bool batch) {
    QTextStream(stderr) << problem << Qt::endl;
    const bool display = !qEnvironmentVariable("DISPLAY").isEmpty() ||
                         !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
    if (!batch && display) {
        QApplication app(argc, argv);
        QMessageBox box(QMessageBox::Critical, "Velmora Dazivedi", problem, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        // No store to read the chosen language from: the locale's.
        const vd::LanguageFile file = vd::carriedLanguageFile(vd::languageFromLocale());
        box.button(QMessageBox::Ok)->setText(file.text("Form1", "Lang_ButtonOK", "OK"));
        box.exec();
    }
    return 2;
}

// The running instance's answer; said on stderr, and in a message box, when it did not take
// the request.
int handOver(const vd::StartRequest& request) {
    const std::optional<QString> answer = vd::sendRequest(vd::instanceSocketPath(), request);
    if (answer && answer->isEmpty())
        return 0;
    const QString english = "Velmora Dazivedi is already running but did not answer. Try again "
                            "in a moment.";
    QTextStream(stderr) << (answer ? *answer : english) << Qt::endl;
    // The box speaks the language the running window speaks.
    vd::Store store;
    const QString code = vd::startupLanguage(store);
    const vd::LanguageFile file = vd::carriedLanguageFile(code);
    useQtTranslations(code);
    const QString words = answer ? *answer : file.text("Form1", "Lang_AlreadyRunning", english);
    QMessageBox box(QMessageBox::Warning, "Velmora Dazivedi", words, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(file.text("Form1", "Lang_ButtonOK", "OK"));
    box.setLayoutDirection(vd::isRightToLeft(code) ? Qt::RightToLeft : Qt::LeftToRight);
    box.exec();
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // Help and option mistakes are answered before anything else starts.
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first == "--help") {
        QTextStream(stdout) << vd::commandLineHelp();
        return 0;
    }
    if (vd::isUnknownOption(first)) {
        QTextStream(stderr) << "Unknown option " << first << "\n\n" << vd::commandLineHelp();
        return 2;
    }
    const bool convert = first == "--convert";
    bool batch = convert;
    for (int i = 1; i + 1 < argc; ++i)
        batch = batch || std::strcmp(argv[i], "--batch") == 0;
    if (const auto problem = vd::privateFoldersProblem())
        return refuseWithoutPrivateFolders(argc, argv, problem->words, batch);

    // The headless runs need no display, and run beside an open window: they never hand
    // their work to it.
    if (convert) {
        QCoreApplication app(argc, argv);
        QStringList words;
        for (int i = 2; i < argc; ++i)
            words << QString::fromLocal8Bit(argv[i]);
        QTextStream out(stdout), err(stderr);
        return vd::runHeadlessConvert(vd::parseConvertArguments(words), out, err,
                                      isatty(STDOUT_FILENO) == 1);
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--batch") == 0) {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout), err(stderr);
            return vd::runHeadlessBatch(QString::fromLocal8Bit(argv[i + 1]), out, err);
        }
    }

    // The player draws into our X11 windows: inside a Wayland session that offers an X
    // display, run on it unless the user chose a platform. What is missing is said in words
    // rather than by the toolkit's abort.
    const vd::DisplayPlan display =
        vd::planDisplay(qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"),
                        qEnvironmentVariable("QT_QPA_PLATFORM"), vd::qtPluginFolders());
    if (!display.problem.isEmpty()) {
        QTextStream(stderr) << display.problem << Qt::endl;
        return 1;
    }
    if (!display.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", display.platform.toUtf8());

    QApplication app(argc, argv);
    QApplication::setWindowIcon(vd::programIcon());
    QGuiApplication::setDesktopFileName("velmora-dazivedi");
    // A second start hands its request to the running instance, which acts on it and comes
    // to the front; nothing the user asked for is dropped.
    vd::SingleInstance instance;
    if (!instance.tryAcquire())
        return handOver(vd::classifyArguments(app.arguments().mid(1)));
    // Listening at once: a start that comes while this one builds its windows waits for
    // them instead of finding nobody.
    vd::InstanceServer requests;
    if (!requests.listen(vd::instanceSocketPath()))
        QTextStream(stderr) << "A second start cannot reach this window: "
                            << vd::instanceSocketPath() << " cannot be made." << Qt::endl;
    // Only the name: a display name would be appended to every window title.
    QApplication::setApplicationName("Velmora Dazivedi");
    // Numbers pass as text with "." whatever the user's regional settings.
    QLocale::setDefault(QLocale::c());

    const vd::StartRequest request = vd::classifyArguments(app.arguments().mid(1));

    Windows windows = makeWindows(request);
    TForm1& form1 = *windows.main;
    if (form1.playOnly() || form1.startAborted())
        return 0;
    applyStartLanguage(windows);

    const std::unique_ptr<QSocketNotifier> signalWatch = vd::closeOnStopSignals(form1);
    requests.handle = [&form1](const vd::StartRequest& r, bool mayWait) {
        return form1.takeRequest(r, mayWait);
    };
    QuitAfterFirstPaint quitWhenShown;
    if (qEnvironmentVariable("VD_EXIT_WHEN_SHOWN") == "1")
        form1.installEventFilter(&quitWhenShown);
    form1.show();
    const int rc = app.exec();
    form1.endRun();
    vd::endAllRunGroups();     // whatever way the loop ended, nothing of ours outlives it
    requests.handle = nullptr; // the server outlives the windows
    return rc;
}
