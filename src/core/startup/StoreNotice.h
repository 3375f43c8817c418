#pragma once
// What the user is told at start when the store was damaged or cannot be used.

#include "platform/Store.h"

#include <QString>

namespace vd {

// "" when the store is fine; else what was wrong, where the old file went, and what will
// not be kept.
QString storeNotice(const StoreCheck& check, const QString& path);

} // namespace vd
