#pragma once
// Sections through the clipboard: the rows copied with their local resistances in a text of
// our own (a marker line, then the JSON form of the two tables), and beside it the same rows
// tab-separated for spreadsheets. Pasting that text renumbers what clashes; pasting rows of
// a spreadsheet checks every cell first (see spreadsheet_rows.hpp).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/paste_plan.hpp"
#include "workspace/sections.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// The clipboard's format of our text, beside the plain text for spreadsheets.
inline constexpr const char* kSectionsMimeType = "application/x-kvilon-sections";

struct CopiedSections {
    std::string own;    // the marker line and the JSON form
    std::string table;  // a header and one tab-separated line per section
};
// The sections of the Shem rows (in table order, each once) with the Mest records on them.
CopiedSections CopySections(const Scheme& scheme, const std::vector<std::size_t>& rows);
// Whether the text starts with our marker (it may still be damaged).
bool IsOwnSectionsText(std::string_view text);

// The text of the clipboard pasted with the section of the Shem row `selected` chosen: our
// text, or else rows of a spreadsheet. The sections that no pasted list names and that name
// no section of the scheme join the chosen one: their numbers are appended to its list (they
// become its upstream neighbours, as "Добавить ответвление" adds one). Without a chosen
// section they join nothing.
PastePlan PlanPaste(const Workspace& ws, std::string_view text, std::optional<std::size_t> selected,
                    const MaterialChoice& materials);
// The sections of our text: a number another section has (or one pasted before it) takes the
// next free one; a predecessor not copied is left out of the list; a local resistance that
// names a section not copied is left out and named in the notes.
PastePlan PlanOwnPaste(const Workspace& ws, std::string_view text,
                       std::optional<std::size_t> selected);
// Adds the planned sections and local resistances; the Shem row of the first section pasted,
// or nothing when nothing was.
std::optional<std::size_t> ApplyPaste(Workspace& ws, const PastePlan& plan);
// The same with the refusal shown instead, and the notes of our text's paste shown after it.
std::optional<std::size_t> PasteTold(Workspace& ws, UserInterface& ui, const PastePlan& plan);

// "Будут вставлены участки: 3." and the count of refused cells, for the preview.
std::string PasteSummary(const PastePlan& plan);

// The undo step as the menu names it ("Отменить вставку участков").
inline constexpr const char* kPasteStep = "вставку участков";
inline constexpr const char* kPasteTitle = "Вставка участков";

}  // namespace kvilon
