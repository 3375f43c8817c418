#include "gui/widgets/MirrorPass.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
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
constexpr char kGroup[] = "vdMirrorGroup";
// A label's own alignment, and the one the pass last gave it.
constexpr char kAlignment[] = "vdMirrorAlignment";
constexpr char kAlignmentSet[] = "vdMirrorAlignmentSet";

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

// Where the code put `w` in left-to-right terms, read from where it stands now.
QRect logicalOf(const QWidget* w) {
    const QRect now = w->geometry();
    const QVariant placed = w->property(kPlaced);
    QRect logical = now;
    // The left edge where the pass left it: only moved up or down, or resized in place.
    if (placed.isValid() && now.x() == placed.toRect().x())
        logical.moveLeft(w->property(kLogical).toRect().x());
    return logical;
}

// `logical` mirrored: alone, or as part of its group's block.
QRect mirroredPlace(const QWidget* w, const QRect& logical) {
    const int parentWidth = w->parentWidget()->width();
    const QVariant group = w->property(kGroup);
    if (!group.isValid())
        return mirroredBox(logical, parentWidth);
    QRect block;
    for (QObject* o : w->parentWidget()->children())
        if (auto* member = qobject_cast<QWidget*>(o); member && member->property(kGroup) == group)
            block |= member == w ? logical : logicalOf(member);
    return logical.translated(mirroredLeft(parentWidth, block.x(), block.width()) - block.x(), 0);
}

// A mirrored label's text leans the mirrored way whatever its script: a number beside a
// slider stays beside it. Pictures and text set to read left to right keep their alignment.
void alignLabel(QWidget* w, bool mirrored) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label || label->testAttribute(Qt::WA_SetLayoutDirection))
        return;
    const QVariant own = label->property(kAlignment);
    if (!own.isValid() && !mirrored)
        return;
    // Set by the code since the last pass: that is the label's own alignment now.
    const bool changed =
        own.isValid() && int(label->alignment()) != label->property(kAlignmentSet).toInt();
    const Qt::Alignment original =
        own.isValid() && !changed ? Qt::Alignment(own.toInt()) : label->alignment();
    Qt::Alignment wanted = original;
    if (mirrored && label->pixmap().isNull())
        wanted = QStyle::visualAlignment(Qt::RightToLeft, original) | Qt::AlignAbsolute;
    if (wanted != label->alignment())
        label->setAlignment(wanted);
    label->setProperty(kAlignment, int(original));
    label->setProperty(kAlignmentSet, int(wanted));
}

void placeOne(QWidget* w, bool mirrored) {
    const QVariant placed = w->property(kPlaced);
    if (!placed.isValid() && !mirrored)
        return; // never mirrored: nothing to put back
    const QRect now = w->geometry();
    const QRect logical = logicalOf(w);
    const QRect target = mirrored ? mirroredPlace(w, logical) : logical;
    if (target != now)
        w->setGeometry(target);
    w->setProperty(kLogical, logical);
    w->setProperty(kPlaced, target);
    alignLabel(w, mirrored);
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

void mirrorTogether(std::initializer_list<QWidget*> controls) {
    if (controls.size() == 0)
        return;
    const auto group = reinterpret_cast<quintptr>(*controls.begin());
    for (QWidget* c : controls) {
        c->setProperty(kGroup, group);
        textLeftToRight(c);
    }
}

QString inReadingDirection(const QString& text) {
    if (!rightToLeft() || text.isEmpty())
        return text;
    const QChar mark(0x200F); // right-to-left mark: the line's first word no longer decides
    QStringList lines = text.split('\n');
    for (QString& line : lines)
        line.prepend(mark);
    return lines.join('\n');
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
