/*
 * Gives the batch code its access to the step values in the store. Step state consists of strings
 * under the program key, while the encoder's numbers are integers under the empty key, so a reader
 * and its matching delete must use the same one.
 */
#include "run/StepState.h"

#include "platform/Store.h"

namespace vd {
namespace {

std::optional<QString> str(const Store& s, const char* name) {
    if (auto v = s.readString(kProgramKey, name))
        return QString::fromStdString(*v);
    return std::nullopt;
}

std::optional<int> num(const Store& s, const char* name) {
    if (auto v = s.readInt("", name))
        return *v;
    return std::nullopt;
}

} // namespace

// A value that is absent leaves its field without a value, which lets callers tell "not reported"
// from 0 or an empty string.
StepSnapshot readStepSnapshot(const Store& store) {
    StepSnapshot s;
    s.etat = str(store, "Etat");
    s.numEtape = str(store, "NumEtape");
    s.etapeEnCours = str(store, "EtapeEnCours");
    s.mencoderPos = num(store, "MencoderPos");
    s.mencoderSpeed = num(store, "MencoderSpeed");
    s.mencoderSize = num(store, "MencoderSize");
    return s;
}

void deleteEtatNumEtape(Store& store) {
    store.deleteValue(kProgramKey, "Etat");
    store.deleteValue(kProgramKey, "NumEtape");
}

void deleteEtapeEnCours(Store& store) {
    store.deleteValue(kProgramKey, "EtapeEnCours");
}

void markStopped(Store& store) {
    store.writeString(kProgramKey, "Stopper", "oui");
}

// Leaves Etat and EtapeEnCours as they are; those have their own delete functions.
void clearBatchStart(Store& store) {
    store.deleteValue(kProgramKey, "NumEtape");
    store.deleteValue(kProgramKey, "Stopper");
}

void clearEncoderValues(Store& store) {
    // Includes MencoderTrem, which the snapshot does not read.
    for (const char* n : {"MencoderPos", "MencoderSpeed", "MencoderSize", "MencoderTrem"})
        store.deleteValue("", n);
}

QString encoderFailure(const Store& store) {
    return str(store, "EncoderFailed").value_or(QString());
}

void clearEncoderFailure(Store& store) {
    store.deleteValue(kProgramKey, "EncoderFailed");
}

} // namespace vd
