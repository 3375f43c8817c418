#include "gui/widgets/KeyboardReach.h"

#include "gui/widgets/MirrorPass.h"
#include "gui/widgets/PanelWidgets.h"

#include <algorithm>
#include <climits>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTextEdit>
#include <tuple>

namespace vd {
namespace {

// Window coordinates of a control.
QRect inWindow(const QWidget* c, const QWidget* window) {
    return QRect(c->mapTo(window, QPoint(0, 0)), c->size());
}

// A control of its own, not a part of another one (a list's scroll bars, a combo's list).
bool isControl(const QWidget* c, const QWidget* window) {
    if (c->window() != window)
        return false;
    const bool kind =
        qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QAbstractSlider*>(c) ||
        qobject_cast<const QLineEdit*>(c) || qobject_cast<const QComboBox*>(c) ||
        qobject_cast<const QAbstractItemView*>(c) || qobject_cast<const ClickLabel*>(c) ||
        qobject_cast<const QPlainTextEdit*>(c) || qobject_cast<const QTextEdit*>(c);
    if (!kind)
        return false;
    for (const QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p))
            return false;
        if (p->objectName().endsWith(QLatin1String("container")))
            return false;
    }
    return true;
}

// The ring: drawn over the window, never in the way of the mouse or of a drop.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent) : QWidget(parent) {
        setObjectName("FocusRing");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        keepLeftToRight(this); // placed over the control where it stands, mirrored or not
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

// A control's place seen in its reading direction: mirrored back in a right-to-left parent, so
// that the caption before a control is found on the same side in every language.
QRect alongReading(const QWidget* c) {
    const QWidget* parent = c->parentWidget();
    return parent->isRightToLeft() ? mirroredBox(c->geometry(), parent->width()) : c->geometry();
}

// The caption of a control: a label (or a box's text) before it on the same row (to its left,
// to its right in a mirrored window), in the same panel; "" when there is none.
QWidget* captionBeside(const QWidget* c) {
    const QWidget* parent = c->parentWidget();
    if (!parent)
        return nullptr;
    QWidget* best = nullptr;
    const QRect g = alongReading(c);
    for (QWidget* s : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (s == c || !s->isVisibleTo(parent))
            continue;
        const bool caption = qobject_cast<QLabel*>(s) || qobject_cast<QAbstractButton*>(s);
        const QRect sg = alongReading(s);
        // Right beside it: a title further along the row names something else.
        if (!caption || sg.right() > g.left() || sg.right() < g.left() - 24 ||
            std::abs(sg.center().y() - g.center().y()) > 6)
            continue;
        if (!best || sg.right() > alongReading(best).right())
            best = s;
    }
    return best;
}

QString textOf(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return {};
}

// The texts after a control on its row (a value and its unit), in order.
QString textsAfter(const QWidget* c) {
    const QWidget* parent = c->parentWidget();
    QList<QLabel*> after;
    for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect lg = alongReading(l), g = alongReading(c);
        // Only the value and unit next to it, not the next control's.
        if (l->isVisibleTo(parent) && lg.left() >= g.right() && lg.left() < g.right() + 80 &&
            lg.top() <= g.bottom() && lg.bottom() >= g.top() && !l->text().isEmpty())
            after << l;
    }
    std::sort(after.begin(), after.end(),
              [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
    QStringList texts;
    for (const QLabel* l : after)
        texts << l->text();
    return texts.join(' ');
}

// The title above a control: the nearest label above it that spans its left edge.
QString titleAbove(const QWidget* c, const QWidget* window) {
    const QRect g = inWindow(c, window);
    const QLabel* best = nullptr;
    int bestY = 0;
    for (const QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->text().isEmpty())
            continue;
        const QRect lg = inWindow(l, window);
        if (lg.bottom() > g.top() || lg.left() > g.left() + 8 || lg.right() < g.left())
            continue;
        if (!best || lg.top() > bestY) {
            best = l;
            bestY = lg.top();
        }
    }
    return best ? best->text() : QString();
}

// Reading order of places in a window `width` wide: a column, then the next one (right to
// left in a mirrored window); in a column, rows from the top, and along a row in the
// reading direction. Places whose middles are a few pixels apart stand on one row.
QList<qsizetype> readingOrder(const QList<QRect>& places, int columns, int width, bool rtl) {
    struct Place {
        qsizetype index;
        int column, y, x;
    };
    QList<Place> sorted;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QPoint m = places[i].center();
        const int column = std::clamp(m.x() * columns / std::max(1, width), 0, columns - 1);
        sorted.push_back({i, rtl ? columns - 1 - column : column, m.y(), rtl ? -m.x() : m.x()});
    }
    std::sort(sorted.begin(), sorted.end(), [](const Place& a, const Place& b) {
        return std::tie(a.column, a.y) < std::tie(b.column, b.y);
    });
    int row = 0, rowY = INT_MIN, column = -1;
    QList<std::tuple<int, int, int, qsizetype>> ordered;
    for (const Place& p : sorted) {
        if (p.column != column || p.y > rowY + 8) {
            ++row;
            rowY = p.y;
            column = p.column;
        }
        ordered.push_back({p.column, row, p.x, p.index});
    }
    std::sort(ordered.begin(), ordered.end());
    QList<qsizetype> order;
    for (const auto& o : ordered)
        order << std::get<3>(o);
    return order;
}

} // namespace

KeyboardReach::KeyboardReach(QWidget* window, int columns)
    : QObject(window), window_(window), columns_(std::max(1, columns)),
      ring_(new FocusRing(window)) {
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &KeyboardReach::refresh);
    connect(qApp, &QApplication::focusChanged, this, [this] { placeRing(); });
    watch(window_);
    for (QWidget* w : window_->findChildren<QWidget*>())
        watch(w);
    refresh();
}

void KeyboardReach::setPanels(const QList<QWidget*>& panels) {
    panels_.clear();
    for (QWidget* p : panels)
        panels_ << p;
    refresh();
}

void KeyboardReach::watch(QWidget* w) {
    if (w != ring_)
        w->installEventFilter(this);
}

bool KeyboardReach::reachable(QWidget* c) const {
    if (!c->isVisibleTo(window_) || !c->isEnabled())
        return false;
    const QRect g = inWindow(c, window_);
    if (g.isEmpty() || !window_->rect().contains(g.center()))
        return false;
    // Seen by the user only when nothing that slid over it covers its middle.
    QWidget* top = window_->childAt(g.center());
    return top && (top == c || c->isAncestorOf(top));
}

void KeyboardReach::refresh() {
    pending_.stop();
    QList<QWidget*> controls;
    for (QWidget* c : window_->findChildren<QWidget*>()) {
        if (c == ring_)
            continue;
        if (!isControl(c, window_)) {
            // Panels that scroll hold controls; they are none themselves.
            if (qobject_cast<QAbstractScrollArea*>(c) && !qobject_cast<QAbstractItemView*>(c))
                c->setFocusPolicy(Qt::NoFocus);
            // A gauge takes no focus but is read out: named by its title.
            if (qobject_cast<QProgressBar*>(c) && c->window() == window_)
                c->setAccessibleName(nameOf(c));
            continue;
        }
        const bool reach = reachable(c);
        c->setFocusPolicy(reach ? Qt::StrongFocus : Qt::NoFocus);
        // A text to read keeps Tab for the walk.
        if (auto* text = qobject_cast<QPlainTextEdit*>(c))
            text->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(c))
            rich->setTabChangesFocus(true);
        if (reach)
            controls << c;

        // Names: a control's own text, else its caption, else its hint.
        if (!textOf(c).isEmpty() && !qobject_cast<ClickLabel*>(c))
            continue;
        c->setAccessibleName(nameOf(c));
    }

    // Controls of a panel that is read whole stand in for the panel, in its place.
    const bool rtl = window_->layoutDirection() == Qt::RightToLeft;
    QList<QRect> places;
    QList<QList<QWidget*>> groups;
    QList<QWidget*> groupPanels;
    for (QWidget* c : controls) {
        QWidget* panel = nullptr;
        for (const QPointer<QWidget>& p : panels_)
            if (p && p->isAncestorOf(c))
                panel = p;
        const qsizetype at = panel ? groupPanels.indexOf(panel) : -1;
        if (at >= 0) {
            groups[at] << c;
            continue;
        }
        places << inWindow(panel ? panel : c, window_);
        groups << QList<QWidget*>{c};
        groupPanels << panel;
    }
    chain_.clear();
    for (const qsizetype g : readingOrder(places, columns_, window_->width(), rtl)) {
        QList<QRect> inner;
        for (QWidget* c : groups[g])
            inner << inWindow(c, window_);
        for (const qsizetype i : readingOrder(inner, 1, window_->width(), rtl))
            chain_ << groups[g][i];
    }
    for (qsizetype i = 1; i < chain_.size(); ++i)
        QWidget::setTabOrder(chain_[i - 1], chain_[i]);
    placeRing();
}

QString KeyboardReach::nameOf(QWidget* c) const {
    // A clickable label (a picture link, a panel's handle) is named by its hint.
    if (qobject_cast<ClickLabel*>(c)) {
        if (!c->toolTip().isEmpty())
            return c->toolTip();
        return textOf(c).isEmpty() ? window_->windowTitle() : textOf(c);
    }
    QWidget* caption = captionBeside(c);
    if (auto* label = qobject_cast<QLabel*>(caption)) {
        label->setBuddy(c); // assistive tools then follow the caption's language
        return label->text();
    }
    if (caption && !textOf(caption).isEmpty())
        return textOf(caption);
    // A field or a list is known by the title of its panel; its hint is its content.
    const bool field = qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractItemView*>(c);
    if (field) {
        if (const QString title = titleAbove(c, window_); !title.isEmpty())
            return title;
    }
    if (!c->toolTip().isEmpty())
        return c->toolTip();
    if (const QString after = textsAfter(c); !after.isEmpty())
        return after;
    if (const QString title = titleAbove(c, window_); !title.isEmpty())
        return title;
    // The window's own title names the one text it shows.
    return window_->windowTitle();
}

void KeyboardReach::placeRing() {
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != window_ || f == window_ || !f->isVisible()) {
        ring_->hide();
        return;
    }
    ring_->setGeometry(inWindow(f, window_).adjusted(-3, -3, 3, 3));
    ring_->raise();
    ring_->show();
}

bool KeyboardReach::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::ChildAdded:
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
            watch(w);
        pending_.start();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ToolTipChange:
    case QEvent::EnabledChange:
        pending_.start();
        break;
    case QEvent::KeyPress: {
        // A clickable label answers the keys of a button.
        auto* label = qobject_cast<ClickLabel*>(watched);
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (label && (enter || key->key() == Qt::Key_Space)) {
            emit label->clicked();
            return true;
        }
        // Enter presses the focused button, as Space does, rather than the window's
        // default one; a box (checkable) keeps Enter for the window.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && enter && !button->isCheckable() &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button->hasFocus() &&
            button->isEnabled()) {
            button->click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace vd
