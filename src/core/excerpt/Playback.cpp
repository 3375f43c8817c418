/*
 * Builds and launches the player's command line, and works out the position, task line and output
 * name of a preview excerpt. playerCommand only assembles values, and startPlayer alone starts a
 * process. previewCutStart supplies the start that previewTaskLine puts into the task, and
 * previewOutputToPlay then looks on disk for the file to show.
 */
#include "excerpt/Playback.h"

#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vd {

QStringList uprightOption(const QString& orientation) {
    if (orientation == QLatin1String("Droite"))
        return {QStringLiteral("-vf"), QStringLiteral("rotate=1")};
    if (orientation == QLatin1String("Gauche"))
        return {QStringLiteral("-vf"), QStringLiteral("rotate=2")};
    return {};
}

PlayerCommand playerCommand(const QString& workFolder, const QString& orientation,
                            const QString& file) {
    PlayerCommand c;
    c.program = workFolder + "/mplayer";
    c.args << "-vo"
           << "xv,x11,"
           << "-ao"
           // "null" last: without a sound server the player's own fallback can stall the picture.
           << "pulse,alsa,null" << uprightOption(orientation) << QFileInfo(file).absoluteFilePath();
    return c;
}

qint64 startPlayer(const PlayerCommand& command, const QString& workFolder) {
    // Owned by the application, so that a normal end of the program ends the player too;
    // the parent-death signal covers a program that is killed.
    auto* runner = new ProcessRunner(QCoreApplication::instance());
    runner->setProgram(command.program);
    runner->setArguments(command.args);
    runner->setWorkingDirectory(workFolder);
    runner->setEndWithThisProgram(true);
    // Whichever signal comes, the runner frees itself. deleteLater waits for the event loop, so
    // the runner still exists when its process id is read below, even if the start fails at once.
    QObject::connect(runner, &ProcessRunner::finished, runner, &QObject::deleteLater);
    QObject::connect(runner, &ProcessRunner::failedToStart, runner, &QObject::deleteLater);
    runner->start();
    return runner->processId();
}

QString previewExcerptPath(const QString& workFolder) {
    return workFolder + "/preview.avi";
}

QStringList previewOutputNames(const QString& D, const QString& shortDevice) {
    const QString suffix = "_" + shortDevice;
    QString second = D;
    // The suffix is removed first so that it is not doubled: with "Vorlin", both "clip.avi" and
    // "clip_Vorlin.avi" become "clip_Vorlin.avi".
    second.replace(suffix, QString(), Qt::CaseInsensitive);
    second.replace(QStringLiteral(".avi"), suffix + ".avi", Qt::CaseInsensitive);
    QString third = D;
    third.replace(QStringLiteral(".avi"), QStringLiteral("_.avi"), Qt::CaseInsensitive);
    return {D, second, third};
}

QString previewOutputToPlay(const QString& D, const QString& shortDevice) {
    for (const QString& name : previewOutputNames(D, shortDevice))
        if (!name.isEmpty() && QFileInfo(name).isFile())
            return name;
    return {};
}

qint32 previewCutStart(qint32 seconds, qint32 r, bool dvd) {
    // For 160 seconds and r = 159, a file starts at 16 + 1590 / 16 = 115 and a DVD title at 16 +
    // 79 = 95. The 64-bit product keeps r * 10 from overflowing.
    return seconds / 10 + static_cast<qint32>(dvd ? r / 2 : (qint64(r) * 10) / 16);
}

QString previewTaskLine(TaskChoices c, qint32 cutStart, bool dvd) {
    // `c` is a copy, so the caller's own duration, cut and FourCC stay unchanged.
    c.durationMs = 1000 * 1000;
    c.cutStart = QString::number(cutStart);
    c.cutLength = QStringLiteral("10");
    if (dvd)
        c.fourCC = QStringLiteral("VOB");
    return buildNormalTaskLine(c);
}

} // namespace vd
