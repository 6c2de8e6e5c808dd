#pragma once
// The kinds of local resistance are data: one descriptor per element code, registered by
// the family files (one source file per family). The element dialog, the calculation and
// the reports all work from the descriptor.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/report_stream.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

// One numeric input of an element dialog.
struct InputField {
    const char* label;
    double MestRecord::*field;
    int decimals = 0;
};

// How a kind ties itself to sections.
enum class KindLayout {
    Single,       // one section (ComboBox1), N_uch
    Tee,          // trunk, passage and branch sections; eps_s, eps_p, eps_o
    Node,         // node fittings: three sections, one eps
    SectionPair,  // 58, 59: the small (ns) and large (np) section
};

// How the reference table text is put into reports.
enum class TableStyle {
    Table,      // mode 1 names the table, mode 2 prints it
    FixedText,  // a fixed value or formula: mode 1 prints all lines, mode 2 nothing
    None,       // kind 68: no table
};

// What "Записать" has in hand: the record with the dialog's parameters stored in it, the
// "ready coefficient" box and the typed value(s).
struct ElementEntry {
    MestRecord record;
    bool ready = false;
    std::array<double, 3> typed{};  // eps (or eps_s, eps_p, eps_o; or a loss in Pa)
};

// Where epsilon writes its trace and finds the sections it needs.
struct EpsilonContext {
    ReportStream* report = nullptr;  // nothing is written when null or closed
    // The section the element sits on: its own section during a calculation, the section
    // current in the section table when a dialog writes the record. May be null.
    const ShemRecord* section = nullptr;
    // The first section with a number (tees, node fittings, 58, 59); null when none.
    std::function<const ShemRecord*(std::int32_t)> findSection{};

    void Line(std::string_view text, std::string_view formula = {}) const {
        if (report) report->AddReportLine(text, formula);
    }
    void RefLine(std::string_view text, std::string_view formula = {}) const {
        if (report) report->AddReportRefLine(text, formula);
    }
};

struct KindDescriptor {
    int code = 0;
    const char* heading = "";
    KindLayout layout = KindLayout::Single;
    std::vector<InputField> inputs{};
    // Label shown instead of inputs by fixed kinds ("Коэф.местного сопротивления eps=1.4").
    const char* fixedLabel = nullptr;
    // Caption of the "ready" box; null when the kind has none and takes only the typed
    // value (65: a coefficient, ne_raschet always true; 68: a loss, ne_raschet false).
    const char* readyCaption = "Ввод готового eps";
    // Label of the typed value when it is a loss rather than a coefficient (68).
    const char* typedLabel = nullptr;
    // The result is a pressure loss in Pa kept in A, with eps 0 (66, 68, 77).
    bool lossInA = false;
    TableStyle tableStyle = TableStyle::Table;
    std::vector<std::string> tableText{};

    // The Mest fields of the section combo boxes, ComboBox1 first, and the one whose
    // section the element sits on (N_uch). Empty: the layout's own (Single: N_uch;
    // Tee, Node: ns, np, no; SectionPair: ns, np).
    std::vector<std::int32_t MestRecord::*> sectionFields{};
    int hostCombo = 0;

    // "Записать" checks of the kind, in the kind's order (forgotten inputs, the typed
    // coefficient, consistency); the warning text, or nothing when the entry is accepted.
    // The shape and tee section checks are the framework's.
    std::function<std::optional<std::string>(const ElementEntry&)> check{};
    // The coefficient of the record with its trace lines (or a loss in Pa for 66, 68, 77).
    std::function<long double(MestRecord&, EpsilonContext&)> epsilon{};
    // One line for the reports, with or without the coefficient(s).
    std::function<std::string(const MestRecord&, bool withCoefficient)> describe{};
    // The five lines of the element panel.
    std::function<std::array<std::string, 5>(const MestRecord&)> panel{};
};

class KindRegistry {
  public:
    void Add(KindDescriptor kind);
    const KindDescriptor* Find(int code) const;
    std::vector<int> Codes() const;  // ascending

  private:
    std::vector<KindDescriptor> kinds_;  // sorted by code
};

// The registry of every kind built so far (filled once by the family files).
const KindRegistry& Kinds();
inline const KindDescriptor* FindKind(int code) {
    return Kinds().Find(code);
}

// Family registrations, one per family source file.
void RegisterShafts(KindRegistry& registry);   // 1..6, 78
void RegisterElbows(KindRegistry& registry);   // 7..20
void RegisterDevices(KindRegistry& registry);  // 68 (more of the family later)

}  // namespace kvilon
