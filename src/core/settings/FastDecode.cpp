/*
 * Keeps the speed choice as a text in the store; only a stored "no" turns it off.
 */
#include "settings/FastDecode.h"

#include "platform/Store.h"

namespace vd {

bool fastDecodeChoice(const Store& store) {
    if (!store.isOpen())
        return true;
    const auto v = store.readString(kProgramKey, kFastDecodeName);
    return !v || *v != "no";
}

void storeFastDecodeChoice(Store& store, bool on) {
    if (store.isOpen())
        store.writeString(kProgramKey, kFastDecodeName, on ? "yes" : "no");
}

} // namespace vd
