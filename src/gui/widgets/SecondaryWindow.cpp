/*
 * Base for dialogs of fixed size that stay on top, open over Form1 and enable it again when they
 * finish. Subclasses build their contents with the helpers at the end, which parent each object to
 * the dialog, so Qt deletes it with the dialog.
 */
#include "gui/widgets/SecondaryWindow.h"

#include "gui/widgets/KeyboardReach.h"
#include "gui/widgets/ScreenFit.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

SecondaryWindow::SecondaryWindow(const QString& name, int clientWidth, int clientHeight,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(clientWidth, clientHeight);
    connect(this, &QDialog::finished, this, [this] { windowClosed(); });
    // It follows the controls the window adds after this.
    keyboard_ = new vd::KeyboardReach(this);
}

bool SecondaryWindow::mainWindowClosing() const {
    // The main window's title serves as the closing flag; without a Form1 the answer is false.
    return Form1 && Form1->windowTitle() == closingTitle();
}

void SecondaryWindow::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, as on restoring a minimized window, and
    // must not move the dialog.
    if (!event->spontaneous())
        vd::placeOverParent(this, Form1);
    QDialog::showEvent(event);
}

void SecondaryWindow::windowClosed() {
    if (Form1 && !mainWindowClosing())
        Form1->setEnabled(true);
}

QLabel* SecondaryWindow::makeBackground(const QString& name) {
    auto* image = new QLabel(this);
    image->setObjectName(name);
    image->setGeometry(rect());
    image->setScaledContents(true);
    image->lower();
    return image;
}

QLabel* SecondaryWindow::label(const QString& name, const QString& text, int x, int y, int w,
                               int h) {
    return place(new QLabel(text, this), name, x, y, w, h);
}

QPushButton* SecondaryWindow::button(const QString& name, const QString& text, const QString& hint,
                                     int x, int y, int w, int h) {
    auto* b = place(new QPushButton(text, this), name, x, y, w, h);
    b->setToolTip(hint);
    // Otherwise Enter pressed in a field of the dialog could click this button.
    b->setAutoDefault(false);
    return b;
}

// The timer is returned stopped; the caller connects and starts it.
QTimer* SecondaryWindow::timer(const QString& name, int intervalMs) {
    auto* t = new QTimer(this);
    t->setObjectName(name);
    t->setInterval(intervalMs);
    return t;
}
