#pragma once
// Keyboard use of a window whose controls are placed by hand and may slide over one
// another: Tab goes through the controls a user can see, in reading order, with a ring
// around the one that has the focus, and every control has a name for assistive tools.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace vd {

class KeyboardReach : public QObject {
    Q_OBJECT
public:
    // Follows `window` from now on: its controls as they move, show, hide and change
    // their hints. A window of `columns` side by side is read a column at a time.
    explicit KeyboardReach(QWidget* window, int columns = 1);
    // Each of these boxes is read whole, at its place in the window, before what stands
    // beside or below it (side-by-side panels of fields with buttons under them).
    void setPanels(const QList<QWidget*>& panels);

    // Settles the focus policies, the Tab chain and the names now (it also runs on its
    // own after each change of the controls).
    void refresh();
    // The controls Tab goes through, in order.
    QList<QWidget*> chain() const { return chain_; }
    // The ring drawn around the focused control.
    QWidget* focusRing() const { return ring_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watch(QWidget* w);
    void placeRing();
    bool reachable(QWidget* c) const;
    QString nameOf(QWidget* c) const;

    QWidget* window_;
    int columns_;
    QWidget* ring_;
    QTimer pending_;
    QList<QWidget*> chain_;
    QList<QPointer<QWidget>> panels_;
};

} // namespace vd
