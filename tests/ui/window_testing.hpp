#pragma once
// What the window tests share: the builders and program folders of all tests and the modal
// dialog that opens next.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <string>
#include <string_view>

#include <QtGlobal>

#include "test_builders.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon::testing {

// The grid column of a Shem field in the calculation table; -1 when it has none.
inline int CalcColumn(const char* field) {
    const auto& cols = CalcTableColumnList();
    for (std::size_t c = 0; c < cols.size(); ++c)
        if (cols[c].field && std::string_view(cols[c].field) == field) return static_cast<int>(c);
    return -1;
}

#if defined(KVILON_TEMPLATE) && defined(KVILON_EXAMPLES)
// The real template and a copy of an example scheme in `folder`; the copy's path.
inline std::string CopyExample(const std::filesystem::path& folder, const char* name) {
    namespace fs = std::filesystem;
    fs::copy_file(KVILON_TEMPLATE, folder / "blank.rtf", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(KVILON_EXAMPLES) / name, folder / name,
                  fs::copy_options::overwrite_existing);
    return (folder / name).string();
}
#endif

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
    explicit SchemeInProgramFolder(const Scheme& scheme) {
        if (!WriteTableSet(path, scheme.Tables())) qFatal("cannot write %s", path.c_str());
    }
};

}  // namespace kvilon::testing
