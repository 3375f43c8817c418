#pragma once
// The carried files: written into the working folder at start, removed at exit.

#include <QString>
#include <QStringList>

namespace vd {

class Store;

struct DeployResult {
    QString workFolder; // without trailing "/"; empty when none could be made
    QString fontFile;   // FontFile (subtitle font), "" when none
    QString subSize;    // SubSize, "auto" unless stored
    bool complete = false; // "PDA_Gauche.bmp" is there: the folder was writable
};

// Start deployment: choose the folder, delete stale "korbEtat.txt" and "LauMin", create
// the folder, write every carried file and helper, choose the subtitle font.
DeployResult deployAtStart(Store& store);

// Writes the carried data files and the helper programs into the folder.
void extraireFichiers(const QString& folder);
// Writes one carried data file (by resource name) to a file name in the folder.
bool decompresserFichier(const QString& folder, const QString& resource, const QString& fileName);
// True when the orientation picture is in the folder (name matched without case).
bool deploymentComplete(const QString& folder);
// After the user picked a folder: chosen + "/Temp" is stored as TempRep, created and
// filled. Returns the new working folder, empty on failure.
QString relocateWorkFolder(Store& store, const QString& chosenFolder);

// The exit clean-up; false when it stopped at the "mplayer" sub-folder.
bool effacerFichiers(const QString& folder);
// Removes the player's frame pictures ("00000*.jpg").
void NettoyerJPG(const QString& folder);

// The subtitle font (stored FontFile2 used unchanged, else the first font found, written
// back even when empty) and the subtitle size.
QString FntFile(Store& store, const QString& workFolder, QString* subSize = nullptr);

} // namespace vd
