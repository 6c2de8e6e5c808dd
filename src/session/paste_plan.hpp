#pragma once
// What a paste of sections will do, whether the sections came as our text or as rows of a
// spreadsheet, and where the pasted sections join the scheme.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "workspace/workspace.hpp"

namespace kvilon {

// A cell of a pasted spreadsheet row that keeps the row out.
struct RefusedCell {
    std::size_t line = 0;  // of the pasted text, the header being 1
    std::string column;    // as the header names it
    std::string why;
};

struct PastePlan {
    // Why nothing can be pasted ("|...|" framed); the rest is empty then.
    std::optional<std::string> refusal;
    bool fromSpreadsheet = false;
    // The sections to add, numbered and with their lists as they will be stored, and the
    // line of the pasted text each came from (spreadsheet rows only).
    std::vector<ShemRecord> sections;
    std::vector<std::size_t> lines;
    // The local resistances on them, their sections mapped; numbered on when added.
    std::vector<MestRecord> elements;
    std::vector<RefusedCell> refused;
    std::size_t rowCount = 0;  // of the spreadsheet, refused ones too
    // What was left out and where the pasted sections join, one line each.
    std::vector<std::string> notes;
    // The Shem row whose list takes the pasted sections that join nothing else.
    std::optional<std::size_t> joint;
    std::string jointList;
};

// A refusal found once the plan is half made: nothing of it is kept.
void RefusePaste(PastePlan& plan, std::string text);
// Fills `joint`, `jointList` and the note of the join (see PlanPaste); a list grown too long
// refuses the paste.
void JoinPasted(const Workspace& ws, std::optional<std::size_t> selected, PastePlan& plan);

}  // namespace kvilon
