#pragma once
// The language pass over every window: the main window, then the progress, picture,
// stream, help, file-information and report windows, in that order. Run at start and when
// the user picks another language in the help window.

#include <QString>

class TForm1;

// Applies "<TempRep>/<code>.ini" to all windows; false (and no text changed) when that
// file does not exist. The texts built from the language texts are refreshed either way.
bool Apply_Language(TForm1& main, const QString& code);
