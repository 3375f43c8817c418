/*
 * Prepares the working folder's files for a batch, and drops the resume file korbTaches.txt when
 * no task could start and no line is left.
 */
#include "run/BatchQueue.h"

#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"

#include <QFile>

namespace vd {

int prepareBatch(QStringList& taskList, const QString& workFolder) {
    const int n = static_cast<int>(taskList.size());
    QFile::remove(workFolder + "/korbTaches.txt");
    for (const char* log : {"/1.txt", "/2.txt"}) {
        QFile f(workFolder + log);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.close();
    }
    if (n == 0)
        return 0;
    // The caller's own list gets the marks, so they are there even when the resume file cannot be
    // written.
    taskList = withProgressMarks(taskList);
    try {
        writeTaskListFile(taskList, workFolder + "/korbTaches.txt");
    } catch (const std::exception&) {
        // Without a resume file the batch still runs; only resumption is lost.
    }
    return n;
}

void batchStartedNothing(const QStringList& taskList, const QString& workFolder) {
    if (taskList.isEmpty())
        QFile::remove(workFolder + "/korbTaches.txt");
}

} // namespace vd
