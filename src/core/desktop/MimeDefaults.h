#pragma once
// Which program opens a file type by double-click, as the desktop's MIME application lists
// decide it, and keeping that choice when our right-click entries are added: a desktop that
// has no explicit default takes the first entry of the user's own folder, which would be ours.

#include <QHash>
#include <QString>
#include <QStringList>

namespace vd {

// The desktop file id that opens `type` by default: the user's and the system's
// mimeapps.list files first ([Default Applications], then [Added Associations] less
// [Removed Associations]), then the entries that declare the type, user's folder first.
// Only installed entries count. Empty when nothing opens it.
QString defaultApplication(const QString& type);

// The defaults of several types at once.
QHash<QString, QString> defaultApplications(const QStringList& types);

// Writes each type's default from `before` into the user's mimeapps.list, so that entries
// added since do not take its place. Types the user already chose a default for, types
// without one and the ids in `ours` are left alone. Returns the types written.
// The lines written are recorded for releaseKeptDefaults.
QStringList keepDefaultApplications(const QHash<QString, QString>& before, const QStringList& ours);

// Takes back the defaults keepDefaultApplications wrote, where the user's mimeapps.list still
// holds them as written: with our entries gone the desktop decides as it did before. Returns
// the types released.
QStringList releaseKeptDefaults();

} // namespace vd
