#pragma once
// The carried files: written into the working folder at start, removed at exit.
//
// Data files (language files, pictures, font, change log, guide) are Qt resources under
// ":/carried/", named as the files they become. The helper programs are copied from
// beside the app, and "mplayer" and "cat" are links to the system's programs. File names
// in the folder are looked up without regard to case wherever the clean-up names them.

#include <QString>
#include <QStringList>

namespace vd {

class Store;

struct DeployResult {
    QString workFolder;    // without trailing "/"; empty when none could be made
    QString fontFile;      // FontFile (subtitle font), "" when none
    QString subSize;       // SubSize, "auto" unless stored
    bool complete = false; // "PDA_Gauche.bmp" is there: the folder was writable
};

// Start deployment: choose the folder, delete stale "korbEtat.txt" and "LauMin", create
// the folder, write every carried file and helper, choose the subtitle font. Makes the
// working folder the current folder, as the tools and RunAndWait expect.
DeployResult deployAtStart(Store& store);

// Writes the carried data files and the helper programs into the folder, in a fixed
// order. A file that cannot be written is skipped; nothing is reported.
void extraireFichiers(const QString& folder);
// Writes one carried data file (by resource name: the file name under ":/carried/", or a
// full ":/" path) to a file name in the folder: an existing file is deleted first, and a
// write cut short leaves no file. False when the file could not be written.
bool decompresserFichier(const QString& folder, const QString& resource, const QString& fileName);
// True when the orientation picture is in the folder (name matched without case).
bool deploymentComplete(const QString& folder);
// After the user picked a folder: chosen + "/Temp" is stored as TempRep, created
// (mode 0700) and filled, and made the current folder. Returns the new working folder,
// empty when it could not be created or is not private to the user.
QString relocateWorkFolder(Store& store, const QString& chosenFolder);

// The exit clean-up: deletes the carried files, the helpers and the run's scratch files,
// ignoring every failure, except that an "mplayer" sub-folder that cannot be removed (it
// is not empty) stops the clean-up there. Returns false in that case; the files listed
// after the sub-folder then stay. The caller ends the encoder processes and closes.
bool effacerFichiers(const QString& folder);
// Removes the player's frame pictures ("00000*.jpg", any letter case).
void NettoyerJPG(const QString& folder);

// The subtitle font (stored FontFile2 used unchanged when isStoredFontPath, else the first
// font found, written back even when empty) and the subtitle size (stored Subsize when
// isSubtitleSize, else "auto").
QString FntFile(Store& store, const QString& workFolder, QString* subSize = nullptr);
// As above, searching the system fonts under `fontsFolder` (with a final "/").
QString FntFile(Store& store, const QString& workFolder, const QString& fontsFolder,
                QString* subSize);

// "auto" or a plain number such as "3" or "3.5" (the stream window offers "1" to "9").
bool isSubtitleSize(const QString& size);
// An absolute path without a double quote or a control character.
bool isStoredFontPath(const QString& path);

// The data files carried as resources, in the order they are written.
QStringList carriedDataFiles();

} // namespace vd
