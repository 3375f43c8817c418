#pragma once
// What one polling tick reads from the store: the step state that the launcher writes
// and the encoder values that the encoder front writes.

#include <optional>
#include <QString>

namespace vd {

class Store;

struct StepSnapshot {
    std::optional<QString> etat;         // program key, overall percent at the end of the step
    std::optional<QString> numEtape;     // program key, step kind (1 running, 5 task done)
    std::optional<QString> etapeEnCours; // program key, caption of the step now starting
    std::optional<int> mencoderPos;      // root, hundredths of a percent
    std::optional<int> mencoderSpeed;    // root, frames per second
    std::optional<int> mencoderSize;     // root, projected MiB
};

StepSnapshot readStepSnapshot(const Store& store);

// Step-state and encoder values: removed at the start of a batch and at exit.
void deleteEtatNumEtape(Store& store);
void deleteEtapeEnCours(Store& store);
void markStopped(Store& store);     // Stopper = "oui"
void clearBatchStart(Store& store); // NumEtape and Stopper
void clearEncoderValues(Store& store);

// A failed encoder pass of the running task (EncoderFailed, program key); "" when none.
QString encoderFailure(const Store& store);
void clearEncoderFailure(Store& store);

} // namespace vd
