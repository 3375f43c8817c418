#pragma once
// Desktop helpers of the windows: opening a document or address, launchers, dimmed pictures.

#include <QImage>
#include <QString>

namespace vd {

// Hands a document, folder or address to the desktop's default handler.
void ShellOpen(const QString& target);

// Writes a desktop launcher; ".desktop" is appended unless the name already ends with it
// in any letter case.
void CreateShortcut(const QString& target, const QString& arguments, QString linkFile,
                    const QString& description, const QString& workingFolder,
                    const QString& iconFile, int iconIndex);

// A darkened 24-bit copy: each channel v becomes v * (255 - level) / 256.
QImage semitrans(const QImage& picture, int level);

} // namespace vd
