#pragma once
// The project's own sources, carried inside the program and exported on request.

#include <QString>

namespace vd {

struct ExportResult {
    bool ok = false;
    QString folder; // ~/Sources_KorbexEncoder
    QString error;  // why it failed
};

ExportResult exportSourceBundle();

} // namespace vd
