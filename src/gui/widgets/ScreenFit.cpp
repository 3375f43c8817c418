/*
 * Computes where a window's frame goes on its screen and moves it there, and rebuilds a window too
 * large for the screen around a scroll area. Both public entry points that move a window feed
 * placedFrame() with an estimated frame size and the screen's usable area. The window needs its
 * final size before that, since the position is derived from it.
 */
#include "gui/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace vd {

namespace {

// Gives an empty rectangle when there is no screen at all, which placedFrame() takes as no bounds.
QRect usableArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize frameSize(const QWidget* window, const QWidget* shownNeighbour = nullptr) {
    // Shown before: the real frame; else the window and a frame like its shown neighbour's,
    // or a typical one.
    const QRect frame = window->frameGeometry();
    // A frame the same size as the window means its borders are not known yet, so the estimates
    // below are used.
    if (window->testAttribute(Qt::WA_WState_Created) && frame.size() != window->size())
        return frame.size();
    // A neighbour of 800x600 with a frame of 802x630 adds 2x30 to the window's own size.
    if (shownNeighbour && shownNeighbour->isVisible())
        return window->size() + shownNeighbour->frameGeometry().size() - shownNeighbour->size();
    return window->size() + kFrameAllowance;
}

} // namespace

QPoint placedFrame(const QRect& over, QSize frame, const QRect& available) {
    const QRect target = over.isEmpty() ? available : over;
    QPoint p = target.center() - QPoint(frame.width() / 2, frame.height() / 2);
    if (available.isEmpty())
        return p;
    // right() is the last pixel inside, hence the + 1. The right and bottom limits come first so
    // that left and top win for an oversized frame: 1200 wide on an area of 0..999 gives -200
    // here, then 0 below.
    p.setX(qMin(p.x(), available.right() + 1 - frame.width()));
    p.setY(qMin(p.y(), available.bottom() + 1 - frame.height()));
    p.setX(qMax(p.x(), available.left()));
    p.setY(qMax(p.y(), available.top()));
    return p;
}

void placeOverParent(QWidget* window, const QWidget* parent) {
    // A hidden parent counts as none: the empty rectangle centres the window on the usable area.
    const QRect over = parent && parent->isVisible() ? parent->frameGeometry() : QRect();
    window->move(placedFrame(over, frameSize(window, parent), usableArea(window)));
}

void fitToScreen(QWidget* window, QSize design) {
    // An offscreen rendering has no screen to fit into.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    const QRect available = usableArea(window);
    // Usable area less the frame: 1024x728 leaves 1008x680, so a 1000x700 design is too tall and
    // gets the scroll area.
    const QSize room = available.size() - kFrameAllowance;
    if (!available.isEmpty() &&
        (room.width() < design.width() || room.height() < design.height())) {
        auto* content = new QWidget;
        content->setObjectName("ScreenFitContent");
        content->setFixedSize(design);
        // The controls keep their places, now inside the scrolled page.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                child->setParent(content);
        // Created after the children have moved, or the loop would put the area inside its own
        // page.
        auto* area = new QScrollArea(window);
        area->setObjectName("ScreenFitArea");
        area->setFrameShape(QFrame::NoFrame);
        // The window paints its own background behind the page.
        area->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        area->setWidget(content);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(area);
        window->setMinimumSize(qMin(design.width(), 200), qMin(design.height(), 150));
        window->setMaximumSize(design);
        // In that example the window becomes 1000x680: the room, raised to at least 200x150, then
        // capped at the design.
        window->resize(design.boundedTo(room.expandedTo(QSize(200, 150))));
    }
    window->move(placedFrame(QRect(), frameSize(window), available));
}

} // namespace vd
