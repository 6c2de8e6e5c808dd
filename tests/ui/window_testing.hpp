#pragma once
// What the window tests share: the builders and program folders of all tests and the modal
// dialog that opens next.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "test_builders.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon::testing {

// Runs `fn` on the modal dialog that opens next (to press its buttons).
template <class Fn>
void WhenDialogOpens(Fn fn) {
    QTimer::singleShot(0, [fn] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return fn(d);
    });
}

// A program folder with the scheme file "s.sxm" in it, for a main window to open.
struct SchemeInProgramFolder {
    ProgramFolder program;
    std::string path = (program.Path() / "s.sxm").string();
    explicit SchemeInProgramFolder(const Scheme& scheme) { WriteTableSet(path, scheme.Tables()); }
};

}  // namespace kvilon::testing
