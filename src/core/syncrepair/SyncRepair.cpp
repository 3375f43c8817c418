/*
 * Prepares the repair of an AVI file: the name of the result, the reasons to refuse, the script,
 * the launcher's arguments and the expected output. Nothing here runs the job. repairScriptLines
 * makes no checks of its own, so repairRefusal has to be asked first.
 */
#include "syncrepair/SyncRepair.h"

#include "jobs/EncoderOptions.h"
#include "platform/FileNames.h"
#include "text/QWords.h"

#include <QRegularExpression>

namespace vd {

QString resynchedPath(const QString& chosen) {
    QString r = chosen;
    r.replace(QStringLiteral(".avi"), QStringLiteral("_resynched.avi"), Qt::CaseInsensitive);
    return r;
}

RepairRefusal repairRefusal(const QString& chosen) {
    // "film.mkv" holds no ".avi", so resynchedPath returns it unchanged and source and result
    // would be one file.
    if (isSameFile(chosen, resynchedPath(chosen)))
        return RepairRefusal::OntoItself;
    // The launcher removes these names from the output folder when a task ends.
    static const QRegularExpression temporary(
        QStringLiteral("^(temp|temp_final|temp_vts_[1-9])\\.avi$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the file name is matched, and as a whole: "temp_vts_1.avi" is refused in any folder,
    // "temp_vts_10.avi" is not.
    if (temporary.match(fileNameOf(chosen)).hasMatch())
        return RepairRefusal::TemporaryName;
    return RepairRefusal::None;
}

QStringList repairScriptLines(const QString& chosen, const QString& repaired) {
    // ">>" appends, so these lines add to the two log files and keep the encoder's output already
    // there.
    const QString filler = QStringLiteral("echo RIEN >> 1.txt 2>> 2.txt");
    const QString separator(55, '~');
    return {
        QStringLiteral("./LauMin 100 1 \"AVI resynchronization\""),
        "./mencoder " + quoteArg(chosen) +
            " -noodml -audio-preload 1.0 -delay 0.2 -ovc copy -oac copy -ffourcc XVID -o " +
            quoteArg(repaired) + " >> 1.txt 2>> 2.txt",
        filler,
        filler,
        "echo " + separator + " >> 1.txt",
        "echo " + separator + " >> 2.txt",
        filler,
        filler,
        "./LauMin 100 5 " + quoteArg(chosen),
    };
}

QStringList repairLauncherArgs(const QString& chosen) {
    return {QStringLiteral("-e"), QStringLiteral("100"), ReducePath(chosen)};
}

OutputExpectation repairExpectation() {
    OutputExpectation e;
    e.width = 0;
    e.audio = false;
    return e;
}

} // namespace vd
