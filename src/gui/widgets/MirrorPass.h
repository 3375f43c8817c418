#pragma once
// Right-to-left windows. Qt mirrors what its layouts place, but not the controls our windows
// put at fixed positions; this pass mirrors those inside their parents (recursively) and puts
// them back exactly when the language reads left to right again.
//
// The code that places controls keeps working in left-to-right terms: each control remembers
// where it stands in those terms, and a later geometry change is read as follows. A control
// that kept its mirrored left edge was moved up or down or resized in place (its left-to-right
// left edge stands); one whose left edge changed was placed anew in left-to-right terms.
// Code that moves a control relative to where it stands wraps that in a MirrorHold.

#include <initializer_list>
#include <QRect>
#include <QString>

class QWidget;

namespace vd {

// The left edge of a box of `width` at `left` in a parent of `parentWidth`, seen in a mirror.
constexpr int mirroredLeft(int parentWidth, int left, int width) {
    return parentWidth - left - width;
}

// `box` mirrored inside a parent of `parentWidth`; top and size stay.
QRect mirroredBox(const QRect& box, int parentWidth);

// Places every fixed-position control of `window` for the application's layout direction:
// mirrored when it runs right to left, where the code put it otherwise. Widgets in Qt
// layouts, a scroll area's page and Qt's own parts of a control are Qt's to place.
void mirrorFixedPositions(QWidget* window);

// Mirrors `window` now and again each time it is shown, so a window that lays itself out
// before it opens (one that grows with its contents) opens mirrored.
void mirrorWhenShown(QWidget* window);

// A control with its contents that stays where it is and reads left to right in every
// language: a video picture, a time line with its transport buttons.
void keepLeftToRight(QWidget* control);

// Text that reads left to right whatever the language (a file path, a number with its unit):
// the control is still placed mirrored, its text runs and aligns left to right.
void textLeftToRight(QWidget* control);

// `text` with each line starting in the application's reading direction, also a line that
// begins with a file name; unchanged left to right.
QString inReadingDirection(const QString& text);

// Controls side by side that read as one, left to right (a sign, a number and its unit):
// mirrored as one block, in the same order inside it. They share a parent.
void mirrorTogether(std::initializer_list<QWidget*> controls);

// A control that arranges its own contents for the layout direction: the pass leaves them.
void contentsPlacedByItself(QWidget* control);

// For its lifetime `control` and its contents stand where the code put them in left-to-right
// terms, so that code may read x() and move relative to it; mirrored again at the end.
class MirrorHold {
public:
    explicit MirrorHold(QWidget* control);
    ~MirrorHold();
    MirrorHold(const MirrorHold&) = delete;
    MirrorHold& operator=(const MirrorHold&) = delete;

private:
    QWidget* control_;
};

} // namespace vd
