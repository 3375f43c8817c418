#pragma once
// Reaching into a window from a test: its own controls by object name, and the main
// window's prompts one at a time.

#include "gui/app/MainWindow.h"

#include <functional>
#include <gtest/gtest.h>
#include <QWidget>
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

} // namespace vdtest
