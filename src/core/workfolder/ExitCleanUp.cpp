#include "workfolder/ExitCleanUp.h"

#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchLock.h"
#include "run/StepState.h"
#include "workfolder/Deployment.h"

#include <QFile>

namespace vd {

ExitCleanUp cleanUpAtExit(const QString& workFolder, Store& store) {
    if (!workFolder.isEmpty()) {
        // A headless run of the same user encodes with these very tools.
        if (batchRunningElsewhere(workFolder) != 0)
            return ExitCleanUp::InUse;
        BatchLock lock(workFolder); // not taken when our own batch still holds it
        const bool locked = lock.acquire();
        if (!effacerFichiers(workFolder)) {
            // The same number of rounds as a stop: an encoder may be starting its next pass.
            for (int i = 0; i < 7; ++i)
                KillProcess("mencoder", workFolder);
            return ExitCleanUp::NotEmptied;
        }
        NettoyerJPG(workFolder);
        if (locked) // held by us: no run can be starting on it
            QFile::remove(BatchLock::fileIn(workFolder));
    }
    deleteEtatNumEtape(store);
    clearBatchStart(store);
    clearEncoderValues(store);
    return ExitCleanUp::Emptied;
}

} // namespace vd
