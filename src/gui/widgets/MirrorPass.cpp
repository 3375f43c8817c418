#include "gui/widgets/MirrorPass.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace vd {

namespace {

// Where the code put a control (left to right) and where the pass last put it.
constexpr char kLogical[] = "vdMirrorLogical";
constexpr char kPlaced[] = "vdMirrorPlaced";
constexpr char kKeep[] = "vdMirrorKeep";
constexpr char kOwnContents[] = "vdMirrorOwnContents";

bool rightToLeft() {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

bool inLayout(const QLayout* layout, const QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && inLayout(item->layout(), w)))
            return true;
    }
    return false;
}

// Controls whose children are Qt's own parts, placed by the control itself.
bool placesItsOwnParts(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QTabWidget*>(w) || qobject_cast<const QSplitter*>(w);
}

void placeOne(QWidget* w, bool mirrored) {
    const QRect now = w->geometry();
    const QVariant placed = w->property(kPlaced);
    if (!placed.isValid() && !mirrored)
        return; // never mirrored: nothing to put back
    QRect logical = now;
    // The left edge where the pass left it: only moved up or down, or resized in place.
    if (placed.isValid() && now.x() == placed.toRect().x())
        logical.moveLeft(w->property(kLogical).toRect().x());
    const QRect target = mirrored ? mirroredBox(logical, w->parentWidget()->width()) : logical;
    if (target != now)
        w->setGeometry(target);
    w->setProperty(kLogical, logical);
    w->setProperty(kPlaced, target);
}

void placeContents(QWidget* parent, bool mirrored) {
    if (parent->property(kOwnContents).toBool())
        return;
    if (placesItsOwnParts(parent)) {
        // A scroll area places its page (mirrored by Qt); the page's controls are ours.
        if (auto* area = qobject_cast<QScrollArea*>(parent); area && area->widget())
            placeContents(area->widget(), mirrored);
        return;
    }
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")) ||
            w->property(kKeep).toBool())
            continue;
        if (!parent->layout() || !inLayout(parent->layout(), w))
            placeOne(w, mirrored);
        placeContents(w, mirrored);
    }
}

// Mirrors its window as it opens.
constexpr char kShowWatch[] = "vdMirrorShowWatch";

class ShowWatch : public QObject {
public:
    explicit ShowWatch(QWidget* window) : QObject(window) { setObjectName(kShowWatch); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent())
            mirrorFixedPositions(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

QRect mirroredBox(const QRect& box, int parentWidth) {
    return QRect(mirroredLeft(parentWidth, box.x(), box.width()), box.y(), box.width(),
                 box.height());
}

void mirrorFixedPositions(QWidget* window) {
    if (window)
        placeContents(window, rightToLeft());
}

void mirrorWhenShown(QWidget* window) {
    if (!window)
        return;
    if (!window->findChild<QObject*>(kShowWatch, Qt::FindDirectChildrenOnly))
        window->installEventFilter(new ShowWatch(window));
    mirrorFixedPositions(window);
}

void keepLeftToRight(QWidget* control) {
    control->setProperty(kKeep, true);
    control->setLayoutDirection(Qt::LeftToRight);
}

void textLeftToRight(QWidget* control) {
    control->setLayoutDirection(Qt::LeftToRight);
}

void contentsPlacedByItself(QWidget* control) {
    control->setProperty(kOwnContents, true);
}

MirrorHold::MirrorHold(QWidget* control) : control_(control) {
    placeOne(control_, false);
    placeContents(control_, false);
}

MirrorHold::~MirrorHold() {
    const bool mirrored = rightToLeft();
    placeOne(control_, mirrored);
    placeContents(control_, mirrored);
}

} // namespace vd
