#pragma once
// Reaching into a window from a test: its own controls by object name, and the main
// window's prompts one at a time.

#include "gui/app/MainWindow.h"

#include <functional>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <type_traits>

namespace vdtest {

// The control of `window` itself (not of a window it owns) with that object name; the test
// fails when there is none.
template <class T> T* control(const QWidget& window, const char* name) {
    for (T* c : window.findChildren<T*>(QString::fromLatin1(name))) {
        if constexpr (std::is_base_of_v<QWidget, T>) {
            if (c->window() != &window)
                continue;
        }
        return c;
    }
    ADD_FAILURE() << "no control " << name;
    return nullptr;
}

// Changes some prompts of the main window and keeps the others.
inline void editPrompts(TForm1& w, const std::function<void(TForm1::Prompts&)>& edit) {
    TForm1::Prompts p = w.prompts();
    edit(p);
    w.setPrompts(std::move(p));
}

// A drop of `urls` as the desktop delivers it: to `window` at the middle of `over`, the
// window finding the control there, the drag entering first; then what the drop asks for
// has run. False when the drop was not taken.
inline bool dropFiles(QWidget* window, QWidget* over, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = over->mapTo(window, over->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &dropped);
    QCoreApplication::processEvents();
    return dropped.isAccepted();
}

} // namespace vdtest
