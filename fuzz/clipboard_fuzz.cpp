// Fuzz target for text pasted from the clipboard, our form of copied sections or a
// spreadsheet's rows: any text is planned without a crash; a refusal is a framed message and
// changes nothing; a paste leaves every pasted number once in the scheme, every list naming
// sections there within its width, and every local resistance on a section there.

#include <algorithm>
#include <string>
#include <unordered_set>

#include "fuzz_checks.hpp"
#include "resistances/element_write.hpp"
#include "session/renumbering.hpp"
#include "session/section_clipboard.hpp"
#include "workspace/predecessors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvilon;
    using fuzz::Require;
    // The fan at 3, joint 2; a check kind, so that sizes are asked for as well.
    Workspace ws;
    ws.state.calcKind = 4;
    for (const auto& [number, list] : {std::pair{1, ""}, {2, "1,4"}, {3, "2"}, {4, ""}}) {
        ShemRecord s;
        s.N_uch = number;
        s.N_pred = list;
        ws.scheme.Shem.rows.push_back(s);
    }
    const Table<ShemRecord> before = ws.scheme.Shem;
    const MaterialChoice materials{{"Сталь", "Кирпич"}, {0.1, 4}};

    const PastePlan plan = PlanPaste(ws, fuzz::Bytes(data, size), 1, materials);
    if (plan.refusal) {
        const std::string& text = *plan.refusal;
        Require(text.size() > 2 && text.front() == '|' && text.back() == '|');
        Require(plan.sections.empty() && !ApplyPaste(ws, plan));
        Require(ws.scheme.Shem == before);
        return 0;
    }
    Require(!plan.fromSpreadsheet || plan.lines.size() == plan.sections.size());
    const auto first = ApplyPaste(ws, plan);
    Require(first.has_value() == !plan.sections.empty());

    std::unordered_set<std::int32_t> numbers;
    for (const auto& s : ws.scheme.Shem.rows) numbers.insert(s.N_uch);
    Require(numbers.size() == ws.scheme.Shem.Size());
    for (const auto& s : ws.scheme.Shem.rows) {
        Require(s.N_pred.size() <= PredecessorsWidth());
        for (auto p : ParsePredecessors(s.N_pred)) Require(numbers.contains(p));
    }
    for (const auto& m : ws.scheme.Mest.rows)
        for (auto f : MestSectionFields(m))
            Require((m.*f == 0 && f != &MestRecord::N_uch) || numbers.contains(m.*f));
    return 0;
}
