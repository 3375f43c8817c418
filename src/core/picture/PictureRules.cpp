/*
 * Integer arithmetic that turns source and device sizes into slider ranges, picture spans, labels
 * and cut marks. The functions keep no state: a position goes through pictureSpan to a screen span
 * and centredOrigin to an offset, while the label functions word the same position as text that
 * appliedSize later splits again. A zero divisor is answered with 0, a plain label or an unchanged
 * value.
 */
#include "picture/PictureRules.h"

#include "text/QWords.h"

namespace vd {

// Width is raised first and height follows, then height is tested and may pull width along again.
// A 320x240 source on 160x128 with margin 160 starts at 160 and 120; width passes, height climbs
// to 144 and width becomes 192.
TrackMaxima trackMaxima(int srcW, int srcH, int lMax, int hMax, bool cutMode) {
    const int margin = cutMode ? 60 : 160;
    TrackMaxima m{srcW / 2, srcH / 2};
    bool raised = false;
    while (m.width * 2 - margin < lMax) {
        ++m.width;
        raised = true;
    }
    if (raised && srcW != 0)
        m.height = m.width * srcH / srcW;
    raised = false;
    while (m.height * 2 - margin < hMax) {
        ++m.height;
        raised = true;
    }
    if (raised && srcH != 0)
        m.width = m.height * srcW / srcH;
    return m;
}

int pictureSpan(int coeff, int position) {
    return coeff * position * 2 / 999;
}

int centredOrigin(int frameSpan, int pictureSpan) {
    return (frameSpan - pictureSpan) / 2;
}

int lockRatio(int widthPos, int heightPos) {
    return heightPos != 0 ? widthPos * 16000 / heightPos : 0;
}

int lockedHeight(int widthPos, int ratio) {
    return ratio != 0 ? widthPos * 16000 / ratio : 0;
}

int lockedWidth(int heightPos, int ratio) {
    return heightPos * ratio / 16000;
}

// Truncation can cost one step on the way back: 160 by 120 locks at 21333, and lockedWidth for 120
// then gives 159. A partner at 160 is therefore left alone.
std::optional<int> lockedPartner(int partnerPos, int locked) {
    if (partnerPos > locked + 1 || partnerPos < locked - 1)
        return locked;
    return std::nullopt;
}

QString trackLabel(int position, int frameSpan, int coeff) {
    const QString scaled = QString::number(position * 2);
    if (coeff == 0)
        return scaled;
    // A frame of 100 at coefficient 1000 with position 80 gives "100/160"; the visible part is cut
    // to an even number, as the scaled one is even too.
    const int visible = frameSpan * 1001 / coeff;
    if (visible < position * 2)
        return QString::number(visible / 2 * 2) + "/" + scaled;
    return scaled;
}

QString arrowLabel(int position, int frameSpan, int coeff) {
    if (coeff == 0)
        return QString::number(position * 2);
    const int scaled = position * 2002 / coeff;
    const int visible = frameSpan * 1001 / coeff;
    if (visible < scaled)
        return QString::number(visible) + "/" + QString::number(scaled);
    return QString::number(scaled);
}

bool shrinkFrame(FrameAxis& a) {
    if (a.frameSpan <= 8)
        return false;
    a.frameSpan -= 2;
    a.frameOrigin += 1;
    // pictureOrigin counts from the frame, so it moves against frameOrigin to keep their sum.
    a.pictureOrigin -= 1;
    return true;
}

bool growFrame(FrameAxis& a, int screenSpan) {
    if (a.frameSpan >= screenSpan)
        return false;
    a.frameSpan += 2;
    a.frameOrigin -= 1;
    a.pictureOrigin += 1;
    return true;
}

int repeatTickSteps(int stepsSoFar) {
    int count = stepsSoFar + 1, steps = 1;
    for (int threshold : {2, 4, 8, 16, 32}) {
        // The count grows inside the loop: after 7 steps it runs 8, 9, 10, 11, so it passes
        // threshold 8 as well and the tick makes 4 steps.
        if (count > threshold) {
            ++count;
            ++steps;
        }
    }
    return steps;
}

MaximiseMove maximiseMove(int srcW, int srcH, int lMax, int hMax, int frameW, int frameH,
                          int coeff1, int coeff2) {
    const bool wider = lMax != 0 && srcW > srcH * hMax / lMax;
    if (wider)
        return {true, coeff2 != 0 ? frameH * 1000 / coeff2 / 2 : 0};
    return {false, coeff1 != 0 ? frameW * 1000 / coeff1 / 2 : 0};
}

// The press marks the slider's centre: in a bar 210 wide with a slider 10 wide, x 105 gives 50.
int seekPercentAt(int x, int barW, int sliderW) {
    const int span = barW - sliderW;
    return span != 0 ? ((x - sliderW / 2) * 100 + 50) / span : 0;
}

int seekPercentOfSlider(int sliderLeft, int barW, int sliderW) {
    const int span = barW - sliderW;
    return span != 0 ? (sliderLeft * 100 + 50) / span : 0;
}

int sliderLeftFor(int percent, int barW, int sliderW) {
    return (barW - sliderW) * percent / 100;
}

int markLeftFor(int percent, int barW) {
    return barW * percent / 100;
}

int spanWidthFor(int percent, int barW, int spanLeft) {
    return barW * percent / 100 - spanLeft;
}

AppliedSize appliedSize(const QString& label1, const QString& label2) {
    AppliedSize s;
    s.crop1 = ExtractWord(label1, CountWords(label1, '/'), '/').toInt();
    s.crop2 = ExtractWord(label2, CountWords(label2, '/'), '/').toInt();
    s.vidL = ExtractWord(label1, 1, '/');
    s.vidH = ExtractWord(label2, 1, '/');
    return s;
}

std::optional<CutMarks> cutBetween(int beginSecond, int endSecond) {
    const int length = endSecond - beginSecond;
    if (length <= 0)
        return std::nullopt;
    return CutMarks{QString::number(beginSecond), QString::number(length), length};
}

} // namespace vd
