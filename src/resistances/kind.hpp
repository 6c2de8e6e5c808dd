#pragma once
// The kinds of local resistance are data: one descriptor per element code, one const row
// per kind in its family's source file. The catalogue, the element dialog, the calculation,
// the reports, the diagram and the compensation work from the descriptor and know no
// element codes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resistances/number_table.hpp"
#include "support/report_stream.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

// What an input plausibly stays within, against the section the element sits on or the
// kind's table. Beyond it "Записать" asks before taking the value.
enum class LimitOf {
    None,
    DuctArea,   // mm2: `times` the area of the section
    DuctWidth,  // mm: the diameter of a round section, the smaller side of a rectangular one
    TableEnd,   // the largest argument of the kind's tables: the lookup stops there
};
struct InputLimit {
    LimitOf of = LimitOf::None;
    double times = 1;
};

// One numeric input of an element dialog, with what the checks, the description and the
// element panel say of it.
struct InputField {
    const char* label;  // dialog: "Угол поворота колена alf (град.):"
    double MestRecord::*field;
    const char* symbol = "";  // description: " alf=90 (град.) "
    const char* unit = "";    // "мм", "град."
    const char* panel = "";   // element panel: "Угол поворота колена alf="
    // "Записать" refuses a value not above 0 with this, unless the coefficient is typed;
    // null: 0 is a value.
    const char* forgotten = nullptr;
    int decimals = 0;
    int panelDecimals = -1;  // the element panel's, when not `decimals`
    // The largest value that makes sense; 0: the unit's (180 for an angle, none otherwise).
    double max = 0;
    InputLimit plausible{};
};

// The physical range of an input: never below 0 (sizes, areas, flows, angles, counts), and
// not above its largest value.
struct InputRange {
    double min = 0;
    double max = 0;  // 0: no upper limit
};
InputRange RangeOf(const InputField& in);

// A choice among fixed items kept as a number in a Mest field: a radio group or a combo box
// of the element dialog. A new record starts at the first item.
enum class ChoiceLook { Radio, Combo };
struct ChoiceInput {
    const char* label;      // the group's title or the combo box's caption
    ChoiceLook look = ChoiceLook::Radio;
    const char* name = "";  // the control's object name ("ComboBox4", "RadioGroup1")
    // The field behind it: a number field, or an integer one (ns) when that is null.
    double MestRecord::*field = nullptr;
    std::int32_t MestRecord::*intField = nullptr;
    std::vector<const char*> items{};
    std::vector<double> values{};  // the stored value of each item
    bool afterInputs = false;      // shown after the numeric inputs, not before them
    // The element panel's label of the chosen value; null: the panel does not show it.
    const char* panel = nullptr;
};

// The shape of section a kind is made for.
enum class ShapeFit { Any, RoundOnly, RectOnly };

// How a kind looks to the user: its sketch, the sections it fits and its catalogue name.
struct KindLook {
    const char* picture = "";  // the sketch "Image" + picture
    ShapeFit shape = ShapeFit::Any;
    // The catalogue's name, which a record added from the catalogue takes as Mest.name; null
    // when it is the heading.
    const char* name = nullptr;
};

// The symbol of a family's kinds on the network diagram.
enum class SymbolKind { Shaft, Elbow, Distributor, Tee, Opening, Diffuser, Device };

// A family of kinds: one group of the catalogue under its title, one symbol on the diagram.
struct KindFamily {
    const char* title;
    SymbolKind symbol;
};

// The throttling devices the compensation sizes, each a kind with the role.
enum class ThrottleRole { None, Valve, RoundGate, RectGate, Orifice, ConicalOrifice };

// What a kind is to the sound in the duct: the noise of a scheme takes each local resistance
// by it. Every kind states its own; Unstated is only what a row that forgot it gets.
enum class AcousticRole {
    Unstated,
    None,      // no effect worth counting (transitions, heaters, filters)
    Bend,      // attenuates by VDI 2081 Table 7 and makes its own flow noise
    Junction,  // the tees and node fittings; the split itself comes from the network
    Terminal,  // opens into a room or outdoors: end reflection, its outlet noise
    Device,    // throttles the flow: its noise from its loss and velocity
};

// How a kind ties itself to sections.
enum class KindLayout {
    Single,       // one section (ComboBox1), N_uch
    Tee,          // trunk, passage and branch sections; eps_s, eps_p, eps_o
    Node,         // node fittings: three sections, one eps, on the side hostCombo names
    SectionPair,  // the small (ns) and the large (np) section
};

// How the reference table text is put into reports.
enum class TableStyle {
    Table,      // mode 1 names the table, mode 2 prints it
    FixedText,  // a fixed value or formula: mode 1 prints all lines, mode 2 nothing
    None,       // no table at all
};

// The three uses of the table text (the system's modes 1, 2 and 3 of tablica).
enum class TableTextMode {
    Name = 1,   // the reference line naming the table in the trace
    Print = 2,  // the whole table into the list of tables of a report
    Memo = 3,   // every line into the calculation-table window
};

// What epsilon does with a coefficient typed in the dialog (ne_raschet).
enum class TypedCoefficient {
    Announced,       // names the table, then "Принято пользователем eps="
    AfterTableName,  // names the table and takes it without a word
    Silent,          // takes it without any line
    // Names the table; the kind's epsilon runs, typed or not, and says itself what it takes
    // (a given loss, the three coefficients of a tee).
    ByKind,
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
    // The first section with a number (tees, node fittings, section pairs); null when none.
    std::function<const ShemRecord*(std::int32_t)> findSection{};
    double airDensity = 0;  // the scheme's, kg/m3

    const ShemRecord* FindSection(std::int32_t number) const {
        return findSection ? findSection(number) : nullptr;
    }

    void Line(std::string_view text, std::string_view formula = {}) const {
        if (report) report->AddReportLine(text, formula);
    }
    void RefLine(std::string_view text, std::string_view formula = {}) const {
        if (report) report->AddReportRefLine(text, formula);
    }
};

// The five lines of the element panel; an empty line is hidden.
using PanelLines = std::array<std::string, 5>;

struct KindDescriptor;
// "Записать" checks of the kind in its order: the warning, or nothing when accepted. The
// shape and tee section checks are the framework's.
using CheckFn = std::optional<std::string> (*)(const KindDescriptor&, const ElementEntry&);
// The kind's own step of epsilon, after the common frame: the coefficient of the record
// with its trace lines (or a loss in Pa for the kinds that keep one in A).
using EpsilonFn = long double (*)(const KindDescriptor&, MestRecord&, EpsilonContext&);
// One line for the reports, with or without the coefficient(s).
using DescribeFn = std::string (*)(const KindDescriptor&, const MestRecord&, bool withCoefficient);
using PanelFn = PanelLines (*)(const KindDescriptor&, const MestRecord&);

// What most kinds do, from their inputs alone: the forgotten inputs in order, then the
// typed coefficient; " alf=90 (град.) , r=80 (мм)" and the coefficient; a panel line per
// input and the coefficient line.
std::optional<std::string> CheckInputs(const KindDescriptor& kind, const ElementEntry& entry);
std::string DescribeInputs(const KindDescriptor& kind, const MestRecord& record,
                           bool withCoefficient);
PanelLines PanelOfInputs(const KindDescriptor& kind, const MestRecord& record);

struct KindDescriptor {
    int code = 0;
    // The dialog shows it trimmed; a blank at either end is the system's own and stays in
    // the table title.
    const char* heading = "";
    KindLook look{};
    ThrottleRole role = ThrottleRole::None;
    // The family that registered it.
    const KindFamily* family = nullptr;
    KindLayout layout = KindLayout::Single;
    // The Mest fields of the section combo boxes, ComboBox1 first, their captions, and the
    // combo box whose section the element sits on (N_uch). Empty: the layout's own.
    std::vector<std::int32_t MestRecord::*> sectionFields{};
    std::vector<const char*> sectionCaptions{};
    int hostCombo = 0;
    std::vector<InputField> inputs{};
    std::vector<ChoiceInput> choices{};
    // A coefficient fixed by the source; the dialog shows it instead of inputs.
    std::optional<double> fixedEps{};
    // Caption of the "ready" box; null when the kind has none and takes only the typed value.
    const char* readyCaption = "Ввод готового eps";
    // Label of the typed value when it is not a coefficient.
    const char* typedLabel = nullptr;
    TypedCoefficient typedCoefficient = TypedCoefficient::Announced;
    // The value is a pressure loss in Pa kept in A, with eps 0; the calculation adds it to
    // the section's losses under `lossText`.
    bool lossInA = false;
    const char* lossText = nullptr;
    TableStyle tableStyle = TableStyle::Table;
    // The title after "<Таблица N> " when it is not the heading.
    const char* tableTitle = nullptr;
    // A record uses the table only with n = 0 ("считать по таблице"): epsilon names what it
    // uses itself, and the list of tables of a report prints the table only when a record of
    // the kind uses it.
    bool tableByMethod = false;
    std::vector<NumberTable> tables{};
    // Table: the lines after the title "<Таблица N> heading"; otherwise every line.
    std::vector<std::string> tableText{};

    CheckFn check = CheckInputs;
    EpsilonFn epsilon = nullptr;
    DescribeFn describe = DescribeInputs;
    PanelFn panel = PanelOfInputs;
    // The description made from the inputs, when not " alf=90 (град.) , r=80 (мм)": each
    // input " d=200 (мм)" followed by its tail here.
    std::vector<const char*> describeTails{};
    // The panel line of each input, then of the coefficient; empty: one after another.
    std::vector<std::size_t> panelLines{};
    AcousticRole acoustic = AcousticRole::Unstated;
};

// A kind made by a family's helper, with its acoustic role stated.
inline KindDescriptor Sounding(AcousticRole role, KindDescriptor kind) {
    kind.acoustic = role;
    return kind;
}

// The name in the catalogue and in Mest.name: the look's, else the heading.
const char* NameOf(const KindDescriptor& kind);

// A row of the catalogue: a family's title (code 0) or one of its kinds.
struct CatalogueRow {
    int code;             // 0 for a family's title
    const char* name;     // also what Mest.name gets when the kind is added
    const char* picture;  // sketch "Image" + picture; empty for a title
    ShapeFit shape;
};

class KindRegistry {
  public:
    KindRegistry() = default;
    KindRegistry(KindRegistry&&) = default;
    KindRegistry& operator=(KindRegistry&&) = default;

    // A kind of `family`, which must outlive the registry. The catalogue lists the families
    // in the order of their first kind and each family's kinds in the order added; a kind
    // with a code already there takes its place.
    void Add(const KindFamily& family, KindDescriptor kind);
    // A family's kinds in its catalogue order.
    void Add(const KindFamily& family, std::span<const KindDescriptor> kinds);
    const KindDescriptor* Find(int code) const;  // stays valid as kinds are added
    std::vector<int> Codes() const;              // ascending
    std::span<const CatalogueRow> Catalogue() const { return catalogue_; }
    // The kind with the role; null when none has it.
    const KindDescriptor* WithRole(ThrottleRole role) const;

  private:
    std::vector<std::unique_ptr<KindDescriptor>> kinds_;  // in the order added
    std::vector<KindDescriptor*> byCode_;                 // sorted by code
    std::vector<CatalogueRow> catalogue_;
};

// The registry of every kind: the family files' kinds, and any registered after them.
const KindRegistry& Kinds();
inline const KindDescriptor* FindKind(int code) {
    return Kinds().Find(code);
}
// A kind added to Kinds() by a program built on the core (a test's own kind); done before
// the catalogue is read, as the rows taken from it earlier may move.
void RegisterKind(const KindFamily& family, KindDescriptor kind);

// Family registrations, one per family source file, in the catalogue's order.
void RegisterShafts(KindRegistry& registry);        // 1..6, 78
void RegisterElbows(KindRegistry& registry);        // 7..20
void RegisterDistributors(KindRegistry& registry);  // 21..26
void RegisterTees(KindRegistry& registry);          // 27..32, 79..82
void RegisterNodes(KindRegistry& registry);         // 69..76
void RegisterOpenings(KindRegistry& registry);      // 34..49
void RegisterTransitions(KindRegistry& registry);   // 50..57
void RegisterDevices(KindRegistry& registry);       // 58..68, 77

}  // namespace kvilon
