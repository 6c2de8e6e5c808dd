/*
 * Turns the element dialog's form into a local-resistance record, writes it into the scheme's Mest
 * table, and builds the dialog state for adding or changing an element. WriteElement runs its
 * checks in a fixed order: input ranges, the kind's own check, the section choice, the tee join,
 * then plausibility. It stops at the first refusal or declined question, then fills in code, name
 * and result before adding or replacing the row. Per-kind behaviour comes from KindDescriptor. Its
 * layout picks the default section fields and captions, while inputs and choices map dialog values
 * onto record members through member pointers.
 */
#include "resistances/element_write.hpp"

#include <algorithm>

#include "resistances/framework.hpp"
#include "support/text.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

namespace {

// An index is usable only when it is non-negative and points inside items; anything else counts as
// no section chosen.
bool Valid(const SectionList& sections, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < sections.items.size();
}

// Returns the first row with that number, so later duplicates are ignored; nullptr when none
// matches, and that null is passed on as is to ImplausibleInput and ctx.section.
const ShemRecord* FirstSection(const Table<ShemRecord>& shem, std::int32_t number) {
    for (const auto& s : shem.rows)
        if (s.N_uch == number) return &s;
    return nullptr;
}

bool HasThreeSections(const KindDescriptor& kind) {
    return kind.layout == KindLayout::Tee || kind.layout == KindLayout::Node;
}

// The entry's record with the chosen sections in its section fields (0 where none).
MestRecord WithSections(const KindDescriptor& kind, const SectionList& sections,
                        const ElementForm& form) {
    // Combo i writes sectionNumbers[index] into field i, or 0 when its index is invalid. N_uch is
    // then copied from the host combo's field; for example, a tee with hostCombo 1 gets N_uch
    // equal to np. at() throws if hostCombo lies outside the field list.
    MestRecord rec = form.entry.record;
    const auto fields = SectionFields(kind);
    for (std::size_t i = 0; i < fields.size() && i < form.sectionIndex.size(); ++i) {
        const int index = form.sectionIndex[i];
        rec.*fields[i] =
            Valid(sections, index) ? sections.sectionNumbers[static_cast<std::size_t>(index)] : 0;
    }
    rec.N_uch = rec.*fields.at(static_cast<std::size_t>(kind.hostCombo));
    return rec;
}

// Tees and node fittings need three different sections; the others a section that fits
// the kind's shape. A single-section dialog without a section gets the selection dialog's
// warning.
bool RefuseSections(UserInterface& ui, const KindDescriptor& kind, const SectionList& sections,
                    const ElementForm& form) {
    const auto& index = form.sectionIndex;
    if (!HasThreeSections(kind)) {
        // A single- or pair-section kind needs its first combo set; the shape check then decides,
        // and its false result becomes a refusal.
        if (WarnIf(ui, !Valid(sections, index[0]), kForgotSectionWarning)) return true;
        return !CheckShapeFit(ui, sections, index[0], kind.code);
    }
    const char* forgot[] = {kForgotTrunk, kForgotPassage, kForgotBranch};
    for (std::size_t i = 0; i < 3; ++i)
        if (WarnIf(ui, !Valid(sections, index[i]), forgot[i])) return true;
    auto text = [&](std::size_t i) { return sections.items[static_cast<std::size_t>(index[i])]; };
    // The three picks are compared by their list text, so choosing the same item for any two roles
    // is refused.
    return WarnIf(ui, text(0) == text(1) || text(0) == text(2) || text(1) == text(2),
                  kTeeSectionsDiffer);
}

// A tee or node fitting whose passage and branch are not its trunk's predecessors is
// calculated all the same, with flows from elsewhere in the tree: asked, not refused.
bool SectionsJoinAgreed(UserInterface& ui, const KindDescriptor& kind,
                        const Table<ShemRecord>& shem, const MestRecord& rec) {
    if (!HasThreeSections(kind)) return true;
    const auto fields = SectionFields(kind);
    const std::int32_t trunk = rec.*fields[0], passage = rec.*fields[1], branch = rec.*fields[2];
    const auto apart = ApartFromTrunk(shem, trunk, passage, branch);
    // Empty when passage and branch both join the trunk. One entry says which of the two is apart;
    // two entries switch to the plural wording.
    if (apart.empty()) return true;
    const std::string tail = std::to_string(trunk) + ":|" +
                             (apart.size() == 1 ? "он не сходится" : "они не сходятся") +
                             " с ним в одном узле.|Записать с этими номерами участков ?|";
    if (apart.size() == 1)
        return AgreedToWrite(
            ui,
            std::string(apart[0] == passage ? "|Участок-проход № " : "|Участок-ответвление № ") +
                std::to_string(apart[0]) + "|не указан как предыдущий у участка-ствола № " + tail);
    return AgreedToWrite(ui, "|Участок-проход № " + std::to_string(passage) +
                                 " и участок-ответвление № " + std::to_string(branch) +
                                 "|не указаны как предыдущие у участка-ствола № " + tail);
}

// ne_raschet and the coefficient(s), or the loss in A.
void StoreResult(const KindDescriptor& kind, const ElementEntry& entry, MestRecord& rec,
                 EpsilonContext& ctx) {
    const auto& typed = entry.typed;
    // Without a ready caption the typed value is stored as is. Loss kinds put it in A, zero eps
    // and clear ne_raschet; others put it in eps and set ne_raschet.
    if (!kind.readyCaption) {  // the typed value is all the dialog has
        if (kind.lossInA) {
            rec.A = typed[0];
            rec.eps = 0;
            rec.ne_raschet = false;
        } else {
            rec.eps = typed[0];
            rec.ne_raschet = true;
        }
        return;
    }
    // ne_raschet follows the ready box. When it is not ready, tee and node coefficients keep
    // whatever the record already held.
    rec.ne_raschet = entry.ready;
    if (kind.layout == KindLayout::Tee) {  // computed only with the flows of a calculation
        if (entry.ready) {
            rec.eps_s = typed[0];
            rec.eps_p = typed[1];
            rec.eps_o = typed[2];
        }
        return;
    }
    if (kind.layout == KindLayout::Node) {
        if (entry.ready) rec.eps = typed[0];
        return;
    }
    // Other kinds always compute eps from the context; the typed value replaces it only when the
    // ready box is ticked.
    const double computed = static_cast<double>(EpsilonOf(kind, rec, ctx));
    const double value = entry.ready ? typed[0] : computed;
    if (kind.lossInA) {
        rec.A = value;
        rec.eps = 0;
    } else {
        rec.eps = value;
    }
}

}  // namespace

namespace {

// A row outside the catalogue, such as a negative one, falls back to NameOf(kind).
std::string CatalogueName(const KindDescriptor& kind, int row) {
    const auto catalogue = Catalogue();
    if (row >= 0 && static_cast<std::size_t>(row) < catalogue.size())
        return catalogue[static_cast<std::size_t>(row)].name;
    return NameOf(kind);
}

}  // namespace

DialogMode ModeFromCaption(std::string_view caption) {
    // Any caption containing "Добав", as kAddElementCaption does, means Add; everything else,
    // including ChangeElementCaption's text, means Change.
    return caption.find("Добав") != std::string_view::npos ? DialogMode::Add : DialogMode::Change;
}

std::vector<std::int32_t MestRecord::*> MestSectionFields(const MestRecord& m) {
    // N_uch always comes first and the kind's fields follow without it, so single kinds and
    // unknown codes both yield just N_uch.
    std::vector<std::int32_t MestRecord::*> fields{&MestRecord::N_uch};
    if (const KindDescriptor* kind = FindKind(m.cod))
        for (auto f : SectionFields(*kind))
            if (f != &MestRecord::N_uch) fields.push_back(f);
    return fields;
}

std::vector<std::int32_t MestRecord::*> SectionFields(const KindDescriptor& kind) {
    // Fields given explicitly on the kind override the layout's defaults.
    if (!kind.sectionFields.empty()) return kind.sectionFields;
    switch (kind.layout) {
        case KindLayout::Tee:
        case KindLayout::Node:
            return {&MestRecord::ns, &MestRecord::np, &MestRecord::no};
        case KindLayout::SectionPair:
            return {&MestRecord::ns, &MestRecord::np};
        case KindLayout::Single:
            break;
    }
    return {&MestRecord::N_uch};
}

std::vector<const char*> SectionCaptions(const KindDescriptor& kind) {
    if (!kind.sectionCaptions.empty()) return kind.sectionCaptions;
    switch (kind.layout) {
        case KindLayout::Tee:
        case KindLayout::Node:
            return {"Участок - ствол :", "Участок - проход :", "Участок - ответвление :"};
        case KindLayout::SectionPair:
            return {"Установить на участке:", "Второй участок :"};
        case KindLayout::Single:
            break;
    }
    return {"Установить на участке:"};
}

namespace {

ElementDialog DialogFrame(const KindDescriptor& kind, DialogMode mode) {
    ElementDialog d;
    d.mode = mode;
    d.heading = Trim(kind.heading);
    d.sectionCaptions = SectionCaptions(kind);
    d.fixedLabel = FixedEpsLabel(kind);
    d.readyCaption = kind.readyCaption;
    // Only kinds with no ready box whose typed value is a coefficient, not a loss in A, are always
    // ready.
    d.alwaysReady = !kind.readyCaption && !kind.lossInA;
    if (HasThreeSections(kind)) {
        d.sectionsTitle = "Введите номера участков:";
        d.ownSection = kind.hostCombo;
    }
    if (kind.layout == KindLayout::Tee)
        d.typedLabels = {"Участок - ствол                  eps_s:",
                         "Участок - проход               eps_p:", "Участок - ответвление  eps_o :"};
    else
        d.typedLabels = {kind.typedLabel ? kind.typedLabel : "eps="};
    d.moreButton = kind.tableStyle != TableStyle::None;
    d.focusOnSection = kind.layout != KindLayout::Single;
    return d;
}

}  // namespace

ElementDialog AddElementDialog(const KindDescriptor& kind, std::int32_t chosenSection) {
    ElementDialog d = DialogFrame(kind, DialogMode::Add);
    StoreChoices(kind, std::vector<int>(kind.choices.size(), 0), d.entry.record);
    // All choices start at their first value, and the host combo is preselected with the section
    // chosen before the dialog opened.
    d.preselect[static_cast<std::size_t>(kind.hostCombo)] = chosenSection;
    d.typedEnabled = !d.readyCaption;
    return d;
}

ElementDialog ChangeElementDialog(const KindDescriptor& kind, const MestRecord& record) {
    ElementDialog d = DialogFrame(kind, DialogMode::Change);
    const auto fields = SectionFields(kind);
    for (std::size_t i = 0; i < fields.size() && i < d.preselect.size(); ++i)
        d.preselect[i] = record.*fields[i];
    d.entry.record = record;
    // The typed fields are editable when the kind has no ready box or the stored record is already
    // marked ready.
    d.entry.ready = record.ne_raschet;
    if (kind.layout == KindLayout::Tee)
        d.entry.typed = {record.eps_s, record.eps_p, record.eps_o};
    else
        d.entry.typed[0] = kind.lossInA ? record.A : record.eps;
    d.typedEnabled = !d.readyCaption || record.ne_raschet;
    return d;
}

std::vector<double> InputValues(const KindDescriptor& kind, const MestRecord& record) {
    std::vector<double> values;
    for (const auto& in : kind.inputs) values.push_back(record.*in.field);
    return values;
}

void StoreInputs(const KindDescriptor& kind, std::span<const double> values, MestRecord& record) {
    for (std::size_t i = 0; i < kind.inputs.size() && i < values.size(); ++i)
        record.*kind.inputs[i].field = values[i];
}

namespace {

// Uses the double field when one is set, otherwise the integer field widened to double.
double ChoiceValue(const ChoiceInput& c, const MestRecord& record) {
    return c.field ? record.*c.field : record.*c.intField;
}

}  // namespace

std::vector<int> ChoiceIndexes(const KindDescriptor& kind, const MestRecord& record) {
    std::vector<int> indexes;
    for (const auto& c : kind.choices) {
        const auto at = std::find(c.values.begin(), c.values.end(), ChoiceValue(c, record));
        // A stored value that is not among the choice's values shows as index 0 instead of
        // failing.
        indexes.push_back(at == c.values.end() ? 0 : static_cast<int>(at - c.values.begin()));
    }
    return indexes;
}

void StoreChoices(const KindDescriptor& kind, std::span<const int> indexes, MestRecord& record) {
    for (std::size_t i = 0; i < kind.choices.size() && i < indexes.size(); ++i) {
        const auto& c = kind.choices[i];
        // An index outside the value list is skipped, leaving that record field unchanged.
        if (indexes[i] < 0 || static_cast<std::size_t>(indexes[i]) >= c.values.size()) continue;
        const double value = c.values[static_cast<std::size_t>(indexes[i])];
        if (c.field)
            record.*c.field = value;
        else
            record.*c.intField = static_cast<std::int32_t>(value);
    }
}

std::optional<std::size_t> WriteElement(Workspace& ws, UserInterface& ui,
                                        const KindDescriptor& kind, const SectionList& sections,
                                        const ElementForm& form, const WriteTarget& target) {
    auto& mest = ws.scheme.Mest;
    const bool add = target.mode == DialogMode::Add;
    // A stale index in change mode returns nullopt without any message.
    if (!add && target.current >= mest.rows.size()) return std::nullopt;

    MestRecord rec = WithSections(kind, sections, form);
    // Out of range first: a negative size is not a forgotten one.
    if (auto warning = CheckInputRanges(kind, rec)) {
        WarnIf(ui, true, *warning);
        return std::nullopt;
    }
    // The kind's own check sees the record with its sections already filled in, plus the ready box
    // and typed values.
    if (auto warning = kind.check(kind, ElementEntry{rec, form.entry.ready, form.entry.typed})) {
        WarnIf(ui, true, *warning);
        return std::nullopt;
    }
    // Section warnings come after the value checks, so a bad value is reported before a forgotten
    // section.
    if (RefuseSections(ui, kind, sections, form)) return std::nullopt;
    if (!SectionsJoinAgreed(ui, kind, ws.scheme.Shem, rec)) return std::nullopt;
    const ShemRecord* host = FirstSection(ws.scheme.Shem, rec.N_uch);
    // Here the entry carries no typed values, so plausibility is judged on the record, the ready
    // box and the host section only.
    if (auto question = ImplausibleInput(kind, ElementEntry{rec, form.entry.ready, {}}, host))
        if (!AgreedToWrite(ui, *question)) return std::nullopt;

    // Adding takes the code from the kind and the name from the catalogue row. Changing keeps
    // n_zap, cod and name from the old row, so the dialog cannot alter them.
    if (add) {
        rec.cod = kind.code;
        rec.name = CatalogueName(kind, target.catalogueRow);
    } else {
        const MestRecord& old = mest.rows[target.current];
        rec.n_zap = old.n_zap;
        rec.cod = old.cod;
        rec.name = old.name;
    }
    // Computed as the calculation would, but silently and with the section as it is now.
    EpsilonContext ctx;
    ctx.section = host;
    // The lambda holds a reference to the Shem table, so ctx must not be used after the workspace
    // changes or goes away.
    ctx.findSection = [&shem = ws.scheme.Shem](std::int32_t n) { return FirstSection(shem, n); };
    ctx.airDensity = ws.state.airDensity;
    StoreResult(kind, form.entry, rec, ctx);

    return add ? AddMestRecord(ws, std::move(rec))
               : ReplaceMestRecord(ws, target.current, std::move(rec));
}

std::string DescribeElement(const MestRecord& record, bool withCoefficient) {
    const KindDescriptor* kind = FindKind(record.cod);
    // An unknown code gives an empty string instead of a description.
    return kind ? kind->describe(*kind, record, withCoefficient) : std::string();
}

ElementPanel ShowElementPanel(const Table<MestRecord>& mest, std::size_t current) {
    // An out-of-range index gives an empty panel; a known picture with an unknown kind gives a
    // panel with no lines.
    if (current >= mest.rows.size()) return {};
    const MestRecord& record = mest.rows[current];
    ElementPanel panel;
    panel.picture = PictureOf(record.cod);
    const KindDescriptor* kind = FindKind(record.cod);
    if (kind) panel.lines = kind->panel(*kind, record);
    return panel;
}

}  // namespace kvilon
