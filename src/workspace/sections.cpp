#include "workspace/sections.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/side_file.hpp"

namespace kvilon {

const char* const kNumberingWarning =
    "|Номера предыдущих участков отличаются от текущего  не  |на  единицу.|Проверьте "
    "пожалуйста правильность нумерации участки схемы.|Если же участки пронумерованы верно не "
    "обращайте |внимание на это сообщение.|";

MaterialChoice MaterialChoiceFrom(const Table<SherRecord>& sher) {
    MaterialChoice c;
    for (const auto& m : sher.rows) {
        c.names.push_back(m.Mater);
        c.roughness.push_back(m.ke);
    }
    return c;
}

std::string MaterialItemText(const std::string& name, double ke) {
    std::string padded = CutChars(name, 20);
    padded.append(20 - CharCount(padded), ' ');
    return padded + "|" + FormatGrouped(2, 0, ke) + "  (мм)";
}

std::string RoughnessLabel(double ke) {
    return "(ke=" + FormatFloatGeneral(ke) + ")";
}

SectionVisibility VidimostPolei(int kind, bool round, bool hasFlow) {
    SectionVisibility v;
    v.flowEnabled = hasFlow;
    if (IsDesignKind(kind)) {
        v.velocity = true;
    } else {
        v.diameter = round;
        v.widthHeight = !round;
        v.floor = IsNaturalKind(kind) && hasFlow;
    }
    return v;
}

std::vector<int> VisibleSectionColumns(int kind) {
    const CalcKind& k = CalcKindOf(kind);
    if (k.Design()) return {0, 1, 2, 3, 4, 5, 6, 7, 12};
    if (k.Natural()) return {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
    return {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12};
}

std::optional<SectionRefusal> CheckSectionInput(int kind, const SectionInput& in) {
    using F = SectionField;
    const SectionVisibility shown = VidimostPolei(kind, in.round, in.hasFlow);
    const struct {
        F field;
        bool used;
        double value;
        const char* text;
    } rules[] = {
        // The number is stored without its fraction.
        {F::Number, true, std::trunc(in.number), "Номер участка должен быть больше нуля !"},
        {F::Length, true, in.length, "Длина участка должна быть больше нуля !"},
        {F::Flow, in.hasFlow, in.flow, "Расход воздуха на участке должен быть больше нуля !"},
        {F::Velocity, shown.velocity, in.velocity,
         "Скорость среды на участке должна быть больше нуля !"},
        {F::Diameter, shown.diameter, in.diameter, "Диаметр воздуховода должен быть больше нуля !"},
        {F::Width, shown.widthHeight, in.width,
         "Ширина сечения воздуховода должна быть больше нуля !"},
        {F::Height, shown.widthHeight, in.height,
         "Высота сечения воздуховода должна быть больше нуля !"},
    };
    for (const auto& r : rules)
        if (r.used && !(r.value > 0)) return SectionRefusal{r.field, r.text};
    return std::nullopt;
}

std::optional<SectionField> RefuseSectionInput(UserInterface& ui, int kind,
                                               const SectionInput& in) {
    const auto refusal = CheckSectionInput(kind, in);
    if (!refusal) return std::nullopt;
    WarnIf(ui, true, refusal->text);
    return refusal->field;
}

std::vector<std::int32_t> OtherSectionNumbers(const Table<ShemRecord>& shem,
                                              std::optional<std::size_t> except) {
    std::vector<std::int32_t> numbers;
    numbers.reserve(shem.Size());
    for (std::size_t i = 0; i < shem.Size(); ++i)
        if (i != except) numbers.push_back(shem.rows[i].N_uch);
    return numbers;
}

bool DuplicateNumberAgreed(UserInterface& ui, const std::vector<std::int32_t>& others,
                           double number) {
    const auto n = static_cast<std::int32_t>(number);
    if (std::find(others.begin(), others.end(), n) == others.end()) return true;
    const std::string text = "|Участок № " + std::to_string(n) +
                             " уже есть в схеме.|Записать еще один участок с этим номером ?|";
    return AgreedToWrite(ui, text);
}

SectionInput NewSectionInput(int kind) {
    SectionInput in;
    in.velocity = CalcKindOf(kind).newSectionVelocity;
    return in;
}

SectionInput SectionInputFrom(const ShemRecord& s, const MaterialChoice& materials,
                              const std::vector<std::string>& floors, int kind) {
    SectionInput in;
    in.number = s.N_uch;
    in.length = s.L_uch;
    in.predecessors = Trim(s.N_pred);
    in.hasFlow = s.Rash != 0;
    in.flow = s.Rash != 0 ? s.Rash : 0;
    in.round = s.Konfig == kRound;
    in.velocity = s.V_uch;
    in.diameter = s.D;
    in.width = s.A;
    in.height = s.B;
    if (IsNaturalKind(kind)) {
        for (const auto& f : floors)
            if (EqualsNoCase(Trim(f), Trim(s.n_etaz))) {
                in.floor = f;
                break;
            }
    }
    in.material = 0;
    for (std::size_t i = 0; i < materials.names.size(); ++i)
        if (EqualsNoCase(Trim(materials.names[i]), Trim(s.Mater))) in.material = i;  // last wins
    return in;
}

namespace {

// Fills a section from the dialog as both Add and Change do.
void FillSection(ShemRecord& s, const SectionInput& in, const MaterialChoice& materials, int kind) {
    s.N_uch =
        static_cast<std::int32_t>(std::clamp(std::trunc(in.number), -2147483648.0, 2147483647.0));
    s.L_uch = in.length;
    s.Rash = in.hasFlow ? in.flow : 0;
    s.N_pred = CutChars(in.predecessors, 20);
    if (in.material < materials.names.size()) {
        s.Mater = CutChars(materials.names[in.material], 25);
        s.Ke = materials.roughness[in.material];
    }
    bool check = IsCheckKind(kind);
    if (in.round) {
        s.Konfig = kRound;
        s.D = check ? in.diameter : 0;
        s.A = s.B = 0;
    } else {
        s.Konfig = kRect;
        s.D = 0;
        s.A = check ? in.width : 0;
        s.B = check ? in.height : 0;
    }
    s.n_etaz = IsNaturalKind(kind) ? CutChars(Trim(in.floor), 6) : std::string();
}

}  // namespace

void SortShem(Table<ShemRecord>& shem) {
    std::stable_sort(shem.rows.begin(), shem.rows.end(),
                     [](const ShemRecord& a, const ShemRecord& b) { return a.N_uch < b.N_uch; });
}

void SortMest(Table<MestRecord>& mest) {
    std::stable_sort(mest.rows.begin(), mest.rows.end(),
                     [](const MestRecord& a, const MestRecord& b) { return a.N_uch < b.N_uch; });
}

namespace {

std::size_t SortMestFinding(Workspace& ws, std::int32_t number) {
    auto& mest = ws.scheme.Mest;
    ws.state.schemeModified = true;
    SortMest(mest);
    const auto at = std::find_if(mest.rows.begin(), mest.rows.end(),
                                 [&](const MestRecord& m) { return m.n_zap == number; });
    return static_cast<std::size_t>(at - mest.rows.begin());
}

}  // namespace

std::int32_t AddMestRecords(Workspace& ws, std::vector<MestRecord> records) {
    auto& mest = ws.scheme.Mest;
    std::int32_t top = 0;
    for (const auto& m : mest.rows) top = std::max(top, m.n_zap);
    const std::int32_t first = top + 1;
    for (auto& r : records) {
        r.n_zap = ++top;
        mest.rows.push_back(std::move(r));
    }
    ws.state.schemeModified = true;
    SortMest(mest);
    return first;
}

std::size_t AddMestRecord(Workspace& ws, MestRecord record) {
    std::vector<MestRecord> one;
    one.push_back(std::move(record));
    return SortMestFinding(ws, AddMestRecords(ws, std::move(one)));
}

std::size_t ReplaceMestRecord(Workspace& ws, std::size_t index, MestRecord record) {
    const std::int32_t number = record.n_zap;
    ws.scheme.Mest.rows.at(index) = std::move(record);
    return SortMestFinding(ws, number);
}

void ClearFixMarks(Table<ShemRecord>& shem) {
    for (auto& s : shem.rows) s.zad.clear();
}

void RenumberMest(Table<MestRecord>& mest, std::int32_t oldNumber, std::int32_t newNumber,
                  SectionFieldsOf sectionFields) {
    for (auto& m : mest.rows)
        for (auto f : sectionFields(m))
            if (m.*f == oldNumber) m.*f = newNumber;
}

namespace {

// Finds the record again after a sort: the one at `ptr`'s old content position.
std::size_t IndexAfterSort(const Table<ShemRecord>& shem, std::int32_t number, std::size_t nth) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < shem.rows.size(); ++i)
        if (shem.rows[i].N_uch == number && seen++ == nth) return i;
    return 0;
}

// How many records with this number come before `index` once sorted (the stable sort keeps
// their relative order).
std::size_t RankAmongEqual(const Table<ShemRecord>& shem, std::size_t index) {
    std::size_t rank = 0;
    for (std::size_t i = 0; i < shem.rows.size(); ++i)
        if (i != index && shem.rows[i].N_uch == shem.rows[index].N_uch && i < index) ++rank;
    return rank;
}

}  // namespace

ShemRecord NewSectionRecord(const SectionInput& in, const MaterialChoice& materials, int kind) {
    ShemRecord s;
    FillSection(s, in, materials, kind);
    s.V_uch = IsDesignKind(kind) ? in.velocity : 0;
    return s;
}

std::size_t AddSection(Workspace& ws, const SectionInput& in, const MaterialChoice& materials) {
    const ShemRecord s = NewSectionRecord(in, materials, ws.state.calcKind);
    auto& shem = ws.scheme.Shem;
    shem.rows.push_back(s);
    if (in.airtightness) ws.extras.leakage.sections[s.N_uch] = *in.airtightness;
    std::size_t rank = RankAmongEqual(shem, shem.rows.size() - 1);
    SortShem(shem);
    ClearFixMarks(shem);
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
    return IndexAfterSort(shem, s.N_uch, rank);
}

std::size_t ChangeSection(Workspace& ws, std::size_t index, const SectionInput& in,
                          const MaterialChoice& materials, SectionFieldsOf sectionFields) {
    auto& shem = ws.scheme.Shem;
    if (index >= shem.rows.size()) return index;
    int kind = ws.state.calcKind;
    std::unordered_set<std::int32_t> existing;  // the numbers before the change
    for (const ShemRecord& r : shem.rows) existing.insert(r.N_uch);
    ShemRecord& s = shem.rows[index];
    std::int32_t oldNumber = s.N_uch;
    FillSection(s, in, materials, kind);
    s.V_uch = CalcKindOf(kind).FanGiven() ? 0 : in.velocity;
    s.zad.clear();
    std::int32_t newNumber = s.N_uch;
    // The side file's closed ends and rooms stay with the section under its new number.
    if (newNumber != oldNumber)
        RenumberSideParts(
            ws.extras,
            {[&](std::int32_t n) { return n == oldNumber ? newNumber : n; },
             [&](std::int32_t n) { return existing.count(n) > 0; }});
    // The section's own class is the dialog's.
    auto& classes = ws.extras.leakage.sections;
    classes.erase(oldNumber);
    classes.erase(newNumber);
    if (in.airtightness) classes[newNumber] = *in.airtightness;
    std::size_t rank = RankAmongEqual(shem, index);
    SortShem(shem);
    ClearFixMarks(shem);
    if (newNumber != oldNumber) {
        RenumberMest(ws.scheme.Mest, oldNumber, newNumber, sectionFields);
        SortMest(ws.scheme.Mest);
    }
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
    return IndexAfterSort(shem, newNumber, rank);
}

void DeleteSection(Workspace& ws, std::size_t index) {
    auto& shem = ws.scheme.Shem;
    if (index >= shem.rows.size()) return;
    const std::int32_t number = shem.rows[index].N_uch;
    shem.rows.erase(shem.rows.begin() + static_cast<std::ptrdiff_t>(index));
    // A class of no section would pass to the next one given its number.
    if (std::none_of(shem.rows.begin(), shem.rows.end(),
                     [&](const ShemRecord& r) { return r.N_uch == number; }))
        ws.extras.leakage.sections.erase(number);
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
}

}  // namespace kvilon

namespace kvilon {

bool DeleteSectionAsked(Workspace& ws, UserInterface& ui, std::size_t index) {
    if (index >= ws.scheme.Shem.Size()) return false;
    if (ui.ShowMessageBox(
            {kDeleteSectionQuestion, button::kDeleteOrCancel, "Удаление", Picture::Stop}) != 1)
        return false;
    DeleteSection(ws, index);
    return true;
}

void NumberingNote(UserInterface& ui, const ShemRecord& section) {
    if (SledUchOdin(section)) return;
    ui.ShowMessageBox(
        {kNumberingWarning, button::kOkLopsided, "Предупреждение", Picture::Information});
}

}  // namespace kvilon
