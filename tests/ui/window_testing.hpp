#pragma once
// What the window tests share: a program folder of their own and the modal dialog that opens
// next.

#include <unistd.h>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

namespace kvilon::testing {

// An empty program folder with a template, named for the test program and the process.
inline std::filesystem::path FreshProgramFolder(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "blank.rtf") << "{\\rtf1}";
    return folder;
}

// Runs `fn` on the modal dialog that opens next (to press its buttons).
template <class Fn>
void WhenDialogOpens(Fn fn) {
    QTimer::singleShot(0, [fn] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return fn(d);
    });
}

}  // namespace kvilon::testing
