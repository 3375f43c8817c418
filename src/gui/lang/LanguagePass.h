#pragma once
// The language pass: pushes a language file's texts into a window by object names.
// "X.Caption" sets the text of the child named X (button, label, check box, group box),
// "Caption" the window title, "X.Hint" its tool tip; every other key (the "Lang_" texts,
// dialog titles and filters) lands in `texts` for the window's handlers to use.

#include "lang/LanguageFile.h"

#include <QHash>
#include <QString>

class QWidget;

namespace vd {

// Fallbacks for keys absent from the file, by key.
using LanguageFallbacks = QHash<QString, QString>;

void applyLanguage(QWidget* window, const LanguageFile& file, const QString& section,
                   QHash<QString, QString>& texts, const LanguageFallbacks& fallbacks = {});

} // namespace vd
