#pragma once
// What the program's first argument asks for.

#include <QString>
#include <QStringList>

namespace vd {

struct StartRequest {
    enum class Kind { Normal, Play, SettingsFile, TaskList, Source } kind = Kind::Normal;
    QString path;
};

// Only the first argument counts ("-play" takes the second): a path containing ".kbxe"
// or ".kb~" is a settings file, one containing ".kbe" a task list, any other text a source.
// The path comes back absolute, taken from the current folder.
StartRequest classifyArguments(const QStringList& argsWithoutProgram);

// The destination for a source given on the command line: (current destination when not
// empty, else the source) without its extension, "_", the short device name, ".avi".
QString destinationForSource(const QString& source, const QString& currentDestination,
                             const QString& shortDevice = "Vorlin");

// The destination list entry shown for that source: the destination's folder, "/", the
// source's file name with its extension replaced by "_", the short name and ".avi".
// Empty when the destination has fewer than 3 characters.
QString shownDestinationForSource(const QString& source, const QString& destination,
                                  const QString& shortDevice = "Vorlin");

// `--convert [--settings FILE] [--to FOLDER] [--save-list FILE] SOURCE...`, its paths made
// absolute. Options come before the sources ("--" ends them, for a source whose name begins
// with "-"); `problem` says what is wrong with the words, empty when nothing.
struct ConvertRequest {
    QString settingsFile, toFolder, saveList;
    QStringList sources;
    QString problem;
};
ConvertRequest parseConvertArguments(const QStringList& wordsAfterConvert);

// A first argument that reads as an option ("--x") the program does not know, and names no
// file; such a start is refused with a message (status 2) rather than taken as a source.
bool isUnknownOption(const QString& firstArgument);

// What `--help` prints.
QString commandLineHelp();

} // namespace vd
