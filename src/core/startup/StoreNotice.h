#pragma once
// What the user is told at start when the store was damaged or cannot be used.

#include "platform/Problem.h"
#include "platform/Store.h"

#include <optional>
#include <QString>

namespace vd {

// "" when the store is fine; else what was wrong, where the old file went, and what will
// not be kept.
QString storeNotice(const StoreCheck& check, const QString& path);
// The same notice with the main window's language key and its values.
std::optional<Problem> storeNoticeProblem(const StoreCheck& check, const QString& path);

} // namespace vd
