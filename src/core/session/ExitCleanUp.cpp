#include "session/ExitCleanUp.h"

#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/StepState.h"
#include "session/Deployment.h"

namespace vd {

bool cleanUpAtExit(const QString& workFolder, Store& store) {
    if (!workFolder.isEmpty()) {
        if (!effacerFichiers(workFolder)) {
            // The same number of rounds as a stop: an encoder may be starting its next pass.
            for (int i = 0; i < 7; ++i)
                KillProcess("mencoder", workFolder);
            return false;
        }
        NettoyerJPG(workFolder);
    }
    deleteEtatNumEtape(store);
    clearBatchStart(store);
    clearEncoderValues(store);
    return true;
}

} // namespace vd
