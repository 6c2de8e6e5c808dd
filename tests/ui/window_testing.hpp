#pragma once
// What the window tests share: the builders and program folders of all tests and the modal
// dialog that opens next.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "test_builders.hpp"

namespace kvilon::testing {

// Runs `fn` on the modal dialog that opens next (to press its buttons).
template <class Fn>
void WhenDialogOpens(Fn fn) {
    QTimer::singleShot(0, [fn] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return fn(d);
    });
}

}  // namespace kvilon::testing
