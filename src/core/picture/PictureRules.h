#pragma once
// The numbers of the picture window: track-bar ranges, the picture and frame geometry on
// the device's screen area, the size labels, the arrow steps and their auto-repeat, the
// seek bar, and what apply and the cut marks write back. All divisions truncate toward
// zero, as the window's layout relies on.
//
// Units: a track-bar position is half an output pixel count; a coefficient is screen-area
// pixels per 1000 output pixels (1000 for the 160x128 screen area of the device).

#include <optional>
#include <QString>

namespace vd {

// --- Track bars ---------------------------------------------------------------------------

struct TrackMaxima {
    int width = 0;  // TrackBar1: half the largest scaled width
    int height = 0; // TrackBar2: half the largest scaled height
};

// The ranges for a source of srcW x srcH on a device of lMax x hMax: half the source, raised
// until the largest scaled picture overhangs the screen by a margin (160 for resize, 60 for
// cut), the other bar then following the source's ratio.
TrackMaxima trackMaxima(int srcW, int srcH, int lMax, int hMax, bool cutMode);

// Width or height of the scaled picture on the screen area for a track-bar position.
int pictureSpan(int coeff, int position);
// The picture's origin that centres it in the frame (it may overhang it).
int centredOrigin(int frameSpan, int pictureSpan);

// Locked ratio: width-to-height x 16000.
int lockRatio(int widthPos, int heightPos);
int lockedHeight(int widthPos, int ratio);
int lockedWidth(int heightPos, int ratio);
// The partner bar's new position, or nothing while it is within one step of `locked` (so
// the two bars do not adjust each other without end).
std::optional<int> lockedPartner(int partnerPos, int locked);

// The size label after a track-bar move: the scaled size, or "visible/scaled" when the
// frame keeps less than the scaled picture.
QString trackLabel(int position, int frameSpan, int coeff);
// The size label after an arrow step (its own rounding, unlike trackLabel).
QString arrowLabel(int position, int frameSpan, int coeff);

// --- Arrow steps ---------------------------------------------------------------------------

// One axis of the visible frame inside the screen area, and of the picture inside it.
struct FrameAxis {
    int frameOrigin = 0;
    int frameSpan = 0;
    int pictureOrigin = 0;
    bool operator==(const FrameAxis&) const = default;
};

// The frame shrinks or grows by 2 around its centre, the picture staying where it is on the
// screen; false, nothing changed, at the limit (8 pixels, the screen area).
bool shrinkFrame(FrameAxis& axis);
bool growFrame(FrameAxis& axis, int screenSpan);

// Steps made by one auto-repeat tick when `stepsSoFar` steps were made since the press:
// one, plus one for each of 2, 4, 8, 16, 32 that the count exceeds as the tick goes on.
int repeatTickSteps(int stepsSoFar);

// Which bar maximise moves and where: the picture fills the frame in one direction.
struct MaximiseMove {
    bool heightBar = false;
    int position = 0;
};
MaximiseMove maximiseMove(int srcW, int srcH, int lMax, int hMax, int frameW, int frameH,
                          int coeff1, int coeff2);

// --- Seek bar --------------------------------------------------------------------------------

// Percent sent for a press at x inside a bar of inner width barW with a slider of sliderW.
int seekPercentAt(int x, int barW, int sliderW);
// Percent sent when a dragged slider is let go at `sliderLeft`.
int seekPercentOfSlider(int sliderLeft, int barW, int sliderW);
int sliderLeftFor(int percent, int barW, int sliderW);
// Left end of the beginning mark's span, and its width up to the current position.
int markLeftFor(int percent, int barW);
int spanWidthFor(int percent, int barW, int spanLeft);

// --- What the window writes back ----------------------------------------------------------

struct AppliedSize {
    int crop1 = 0, crop2 = 0; // scaled size: the last number of each label
    QString vidL, vidH;       // kept size: the first number of each label
};
AppliedSize appliedSize(const QString& label1, const QString& label2);

struct CutMarks {
    QString coup1, coup2; // start and length, whole seconds
    int length = 0;
};
// The cut between two marks; nothing when the end is not after the beginning.
std::optional<CutMarks> cutBetween(int beginSecond, int endSecond);

} // namespace vd
