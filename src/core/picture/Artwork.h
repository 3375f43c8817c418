#pragma once
// Sizes and places in the pictures that vd-artwork draws, for the windows that show them.

#include <QRect>
#include <QSize>

namespace vd::artwork {

// "Fond.jpg": the main window's background.
inline constexpr QSize kFondSize(810, 558);
// The brand mark in "Fond.jpg", under the main window's click area.
inline constexpr QRect kBrandMark(620, 476, 112, 28);

// "Form1_glassy.jpg": the task panel's background.
inline constexpr QSize kTaskPanelSize(401, 316);
// "Form6_glassy.jpg": the help window's panel.
inline constexpr QSize kHelpPanelSize(460, 300);
// "Form7_glassy1.jpg" to "Form7_glassy3.jpg": the file-information window's three panels.
inline constexpr QSize kInfoPanelSize(206, 296);

// "Fond_PocketPC.jpg": the handheld player on its side, and the place of its 160x128 screen
// in the picture. Shown at (125, 60) in the picture window, the screen lands at (344, 94),
// where that window puts its screen area, and the picture stays clear of the window's
// right edge and of the controls under it.
inline constexpr QSize kPocketFrameSize(515, 252);
inline constexpr QRect kPocketScreen(219, 34, 160, 128);

// "EcranPDA.jpg": the screen alone.
inline constexpr QSize kScreenSize(160, 128);

// The ".bmp" buttons (orientation and devices, each with an "_over" twin).
inline constexpr QSize kButtonSize(64, 64);

} // namespace vd::artwork
