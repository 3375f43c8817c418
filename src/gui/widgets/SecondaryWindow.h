#pragma once
// Base of the program's secondary windows: a fixed-size dialog that stays on top, is
// created once at start and hidden on close, and enables the main window again when it
// closes, unless the main window is itself closing (its title is then "Fermer").

#include "gui/lang/LanguagePass.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

namespace vd {
class KeyboardReach;
class Session;
} // namespace vd

class SecondaryWindow : public QDialog {
    Q_OBJECT
public:
    // The marker title of a closing main window.
    static QString closingTitle() { return QStringLiteral("Fermer"); }

    // The main window: set by the start-up after all windows exist.
    void setMainWindow(QWidget* mainWindow) { Form1 = mainWindow; }
    QWidget* mainWindow() const { return Form1; }
    bool mainWindowClosing() const;
    // What the windows share: set with the main window; it outlives this window.
    void setSession(const vd::Session* session) { session_ = session; }
    const vd::Session* session() const { return session_; }

    // Tab in reading order, the focus ring and the controls' names.
    vd::KeyboardReach* keyboardReach() const { return keyboard_; }

    // Texts filled by the language pass ("Lang_*" and the other keys of its section).
    QHash<QString, QString> langTexts;

protected:
    SecondaryWindow(const QString& name, int clientWidth, int clientHeight,
                    QWidget* parent = nullptr);
    // Runs when the window closes in any way (close box, Escape, close()).
    virtual void windowClosed();
    // Each showing opens over the main window, on the screen.
    void showEvent(QShowEvent* event) override;
    // A label filling the window that later shows the background picture.
    QLabel* makeBackground(const QString& name);
    // Names a control (its historical object name) and places it in client pixels.
    template <class T> T* place(T* control, const QString& name, int x, int y, int w, int h) {
        control->setObjectName(name);
        control->setGeometry(x, y, w, h);
        return control;
    }
    QLabel* label(const QString& name, const QString& text, int x, int y, int w, int h);
    QPushButton* button(const QString& name, const QString& text, const QString& hint, int x, int y,
                        int w, int h);
    QTimer* timer(const QString& name, int intervalMs);

    QPointer<QWidget> Form1;

private:
    const vd::Session* session_ = nullptr;
    vd::KeyboardReach* keyboard_ = nullptr;
};
