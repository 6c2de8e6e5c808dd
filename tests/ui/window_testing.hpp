#pragma once
// What the window tests share: the builders and program folders of all tests and the modal
// dialog that opens next.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <string>
#include <string_view>

#include "test_builders.hpp"
#include "workspace/calc_table_columns.hpp"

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

}  // namespace kvilon::testing
