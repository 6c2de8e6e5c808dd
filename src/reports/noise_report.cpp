/*
 * Writes the noise chapter from a SchemeNoise calculated elsewhere. It writes the fan's sound
 * power and duty, the rooms' inputs, and one sheet per room. Each sheet follows the feeder links
 * from the fan to the room and, for every element, prints its change of level, its own noise and
 * the level after it. It then lists the end sections that have no room, and notes the formulas
 * chosen where the sources differ. Band tables use "str3" records, the rooms table "str5", and
 * sheet headings "zag".
 */
#include "reports/noise_report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "acoustics/noise_kinds.hpp"
#include "resistances/kind.hpp"
#include "support/numbers.hpp"

namespace kvilon {

namespace {

using C = ReportCell;

// A level is a value even at 0 dB; only an absent one is blank.
std::string Db(double level) {
    // A level that is not finite (an absent one) prints as an empty cell. A bare "0" from
    // one-decimal formatting is widened to "0.0", so it looks like the other levels.
    if (!std::isfinite(level)) return "";
    const std::string text = FormatPlain(1, level);
    return text == "0" ? "0.0" : text;
}

// The overall level is the energy sum over all the bands, not an arithmetic sum.
double Overall(const Spectrum& levels) {
    return EnergySum(std::span<const double>(levels));
}

const char* WhatText(NoiseElementKind what) {
    return RowOf(kNoiseElementKinds, what).title;
}

std::string ElementText(const NoiseElement& e) {
    std::string text = WhatText(e.what);
    // A code of 0 means the element has no resistance code, so none is appended.
    if (e.code != 0) text += ", код " + std::to_string(e.code);
    return text;
}

// The sheets' table: the section, the row's name, the eight bands and the overall level.
void BandHeader(ReportStream& r, const char* first) {
    std::vector<C> cells = {C::C(first), C::C("Элемент")};
    // The band frequencies are cut to whole numbers for the header cells.
    for (double band : kBands)
        cells.push_back(C::C(std::to_string(static_cast<int>(band)) + " Гц"));
    cells.push_back(C::C("Сумма, дБ"));
    r.AddReportRecord("str3", cells);
}

// `overall` defaults to empty, so change rows leave the sum column blank.
void BandRow(ReportStream& r, std::string section, std::string name,
             const std::array<std::string, kBandCount>& bands, std::string overall = {}) {
    std::vector<C> cells = {C::C(std::move(section)), C::C(std::move(name))};
    for (const std::string& band : bands) cells.push_back(C::C(band));
    cells.push_back(C::C(std::move(overall)));
    r.AddReportRecord("str3", cells);
}

void LevelRow(ReportStream& r, std::string section, std::string name, const Spectrum& levels) {
    std::array<std::string, kBandCount> cells;
    for (std::size_t b = 0; b < kBandCount; ++b) cells[b] = Db(levels[b]);
    BandRow(r, std::move(section), std::move(name), cells, Db(Overall(levels)));
}

// What the element does to the level passing it: its attenuation with the sign of a change,
// "-" where it does nothing, as the report writes a zero.
void ChangeRow(ReportStream& r, std::int32_t section, const NoiseElement& e) {
    // The attenuation is negated, so a drop in level prints with a minus sign.
    std::array<std::string, kBandCount> cells;
    for (std::size_t b = 0; b < kBandCount; ++b)
        cells[b] = FormatReportNumber(1, -e.attenuation[b]);
    BandRow(r, std::to_string(section), ElementText(e), cells);
}

// Fills only the bands where the element regenerates noise, and sums just those bands. When no
// band has any, no row is written.
void OwnNoiseRow(ReportStream& r, const PartialSpectrum& regenerated) {
    std::array<std::string, kBandCount> cells;
    std::vector<double> present;
    for (std::size_t b = 0; b < kBandCount; ++b) {
        if (!regenerated[b]) continue;
        cells[b] = Db(*regenerated[b]);
        present.push_back(*regenerated[b]);
    }
    if (present.empty()) return;
    BandRow(r, "", "шум", cells, Db(EnergySum(present)));
}

void FanLines(const SchemeNoise& noise, const NoiseDuty& duty, const NoiseInputs& inputs,
              ReportStream& r) {
    // With no fan input stored, a default FanSoundInput is used, so the branches below read its
    // spectrum, class and rpm.
    const FanSoundInput fan = inputs.fan.value_or(FanSoundInput{});
    // Without a duty the walk has no fan to hear, as natural ventilation has none.
    const bool noDuty = !(duty.conditions.fanFlow > 0 && duty.conditions.fanPressure > 0);
    // The cases are checked in this order. A missing duty counts only while no spectrum is given.
    // A given spectrum with no duty falls through to the later branches.
    if (noDuty && !fan.spectrum) {
        r.AddReportLine(
            "Давление или расход вентилятора равны нулю: шум вентилятора не учитывается, его "
            "уровень принят 0 дБ; в помещения приходит только собственный шум элементов сети.");
    } else if (noise.fanAssumed) {
        r.AddReportLine(
            "Звуковые данные вентилятора не заданы: принята оценка VDI 2081 для радиального "
            "вентилятора с лопатками, загнутыми назад, при 1450 мин-1.");
    } else if (fan.spectrum) {
        r.AddReportLine(
            "Спектр звуковой мощности вентилятора задан (по данным изготовителя или "
            "измерений).");
    } else {
        std::string text =
            "Вентилятор: " + std::string(RowOf(kFanClasses, fan.fanClass).reportText) + ", " +
            FormatReportNumber(0, fan.rpm) + " мин-1";
        if (fan.blades > 0) text += ", лопаток " + std::to_string(fan.blades);
        r.AddReportLine(text + "; звуковая мощность по VDI 2081.");
    }
    std::string at = "Режим вентилятора: расход " + FormatReportNumber(0, duty.conditions.fanFlow) +
                     " м3/ч, давление " + FormatReportNumber(0, duty.conditions.fanPressure) +
                     " Па - ";
    // actualFlows wins over flowsNotFound when both are set. This duty line follows whichever fan
    // text was chosen above.
    if (duty.actualFlows)
        at += "фактические расходы на характеристике вентилятора.";
    else if (duty.flowsNotFound)
        at += "проектные расходы (фактические на характеристике вентилятора не найдены).";
    else
        at += "проектные расходы.";
    r.AddReportLine(at);
    r.AddReportLine("Звуковая мощность вентилятора в воздуховоде, дБ:");
    BandHeader(r, "");
    LevelRow(r, "", "вентил.", noise.fan);
}

void RoomsTable(const SchemeNoise& noise, const NoiseInputs& inputs, ReportStream& r) {
    // With no rooms, neither the table nor the notes are written.
    if (inputs.rooms.empty()) return;
    r.AddReportLine("");
    r.AddReportLine(
        "Помещения: V - объем, T - время реверберации, A - эквивалентная площадь "
        "звукопоглощения (по Сэбину из V и T, если не задана), r - расстояние от "
        "выхода до слушателя, Q - фактор направленности выхода.");
    r.AddReportRecord(
        "str5", {C::C("№ уч."), C::C("Выход"), C::C("V, м3"), C::C("T, с"), C::C("A, м2"),
                 C::C("r, м"), C::C("Выходов"), C::C("Норма"), C::C("Назначение"), C::C("Q")});
    for (const RoomInput& room : inputs.rooms) {
        const bool flush = room.mount == TerminalMount::Flush;
        // The Q column is 2 for an outlet flush with a ceiling or wall and 1 for a free-standing
        // one.
        r.AddReportRecord(
            "str5", {C::I(room.N_uch), C::C(flush ? "в потолке или стене" : "свободно"),
                     C::F(room.volume, 1), C::F(room.reverberationTime, 2),
                     C::F(RoomAbsorption(room), 1), C::F(room.distance, 2), C::I(room.outlets),
                     C::C(LimitShown(room.limit)), C::C(room.use), C::I(flush ? 2 : 1)});
    }
    for (const std::string& note : noise.notes) r.AddReportLine("Примечание: " + note + ".");
}

// The sections from the fan to `end`, fan first; none when the walk never reached it.
std::vector<const SectionNoise*> PathTo(const SchemeNoise& noise, std::int32_t end) {
    std::vector<const SectionNoise*> path;
    // Walks up from `end` through each section's feeder until a section has none or is not found.
    // The size cap stops a cycle of feeders after sections.size() + 1 steps. An unknown `end`
    // gives an empty path.
    for (const SectionNoise* s = noise.Section(end); s && path.size() <= noise.sections.size();
         s = s->feeder ? noise.Section(*s->feeder) : nullptr)
        path.push_back(s);
    std::reverse(path.begin(), path.end());
    return path;
}

// Three outcomes: the limit is met; it is exceeded only in the A-weighted level (no failing band);
// or it is exceeded in bands. In the last case the excess of each failing band is listed in order,
// e.g. excesses 3.2 and 1.5 give "(на 3.2, 1.5 дБ)" with the plural wording.
std::string Verdict(const RoomNoise& room) {
    std::string text = "Норма " + LimitShown(room.limit) + ": ";
    if (room.ok) return text + "соответствует.";
    if (room.failingBands.empty()) return text + "превышение по уровню звука А.";
    std::string over;
    for (std::size_t b : room.failingBands)
        over += (over.empty() ? "" : ", ") + Db(room.overLimit[b]);
    return text +
           (room.failingBands.size() == 1 ? "превышение в полосе " : "превышение в полосах ") +
           FailingBandsText(room) + " (на " + over + " дБ).";
}

void LoudestLine(const SchemeNoise& noise, const RoomNoise& room, ReportStream& r) {
    // No line is written when no loudest source was found, or when its section or element index
    // does not resolve.
    if (!room.loudest) return;
    const LoudestSource& l = *room.loudest;
    const SectionNoise* s = noise.Section(l.N_uch);
    if (!s || l.element >= s->elements.size()) return;
    r.AddReportLine(
        "Наибольший собственный шум на выходе в помещение: " + ElementText(s->elements[l.element]) +
        " участка " + std::to_string(l.N_uch) + ", " + Db(l.atRoom) + " дБ в полосе " +
        std::to_string(static_cast<int>(kBands[l.band])) + " Гц.");
}

void PathSheet(const SchemeNoise& noise, const RoomNoise& room, const RoomInput* input,
               ReportStream& r) {
    std::string heading = "Участок " + std::to_string(room.N_uch);
    if (input && !input->use.empty()) heading += ": " + input->use;
    r.AddReportRecord("zag", {C::C(heading)});
    BandHeader(r, "№ уч.");
    LevelRow(r, "", "вентил.", noise.fan);
    for (const SectionNoise* s : PathTo(noise, room.N_uch)) {
        // Each section restarts from its feeder's stored lwEnd, or from the fan's power when it
        // has no feeder. The level is not carried over from the previous section's rows.
        Spectrum level = s->feeder ? noise.Section(*s->feeder)->lwEnd : noise.fan;
        for (const NoiseElement& e : s->elements) {
            ChangeRow(r, s->N_uch, e);
            // The room element prints the room's stored sound pressure level in place of a power
            // level. The running level is not passed through it.
            if (e.what == NoiseElementKind::Room) {
                LevelRow(r, "", "Lp", room.lp);
                continue;
            }
            OwnNoiseRow(r, e.regenerated);
            // PassElement combines the incoming level with the element's attenuation and
            // regenerated noise. The result is printed after every element.
            level = PassElement(level, e.attenuation, e.regenerated);
            LevelRow(r, "", "уровень", level);
        }
    }
    r.AddReportLine("Уровень звукового давления в помещении " + Db(room.dba) + " дБА, NR" +
                    std::to_string(room.nr) + ". " + Verdict(room));
    LoudestLine(noise, room, r);
}

// A section counts as an end when any of its elements is a terminal.
bool IsEnd(const SectionNoise& s) {
    return std::any_of(s.elements.begin(), s.elements.end(),
                       [](const NoiseElement& e) { return e.what == NoiseElementKind::Terminal; });
}

bool HasRoom(const SchemeNoise& noise, std::int32_t section) {
    return std::any_of(noise.rooms.begin(), noise.rooms.end(),
                       [&](const RoomNoise& room) { return room.N_uch == section; });
}

// Terminal sections whose number matches no calculated room get only their outlet power, in order
// of the sections list.
void EndsWithoutRoom(const SchemeNoise& noise, ReportStream& r) {
    std::vector<const SectionNoise*> ends;
    for (const SectionNoise& s : noise.sections)
        if (IsEnd(s) && !HasRoom(noise, s.N_uch)) ends.push_back(&s);
    if (ends.empty()) return;
    r.AddReportLine("");
    r.AddReportLine("Концевые участки без помещения: звуковая мощность на выходе, дБ:");
    BandHeader(r, "№ уч.");
    for (const SectionNoise* s : ends) LevelRow(r, std::to_string(s->N_uch), "выход", s->lwEnd);
}

// Why a formula was taken where the sources offer several or none fits the data at hand.
struct MethodReason {
    // Matched as a substring anywhere in the element's method text. One method can match several
    // marks.
    const char* mark;  // a part of NoiseElement::method
    const char* reason;
};
constexpr MethodReason kReasons[] = {
    {"поровну", "размеры и расходы ответвлений неизвестны: мощность делится поровну"},
    {"по расходам",
     "площади ответвлений неизвестны: мощность делится по расходам, что при равных скоростях "
     "то же"},
    {"r/d=0", "скругление ответвления неизвестно: принят острый тройник, самый шумный"},
    {"vh=va", "для поворота взята формула ответвления при равных скоростях, как в VDI 2081-2"},
    {"однолопастная заслонка",
     "формула заслонки VDI 2081-1:2019 известна лишь в пересказе; метод ASHRAE берет "
     "коэффициент потерь и скорость расчета"},
    {"C=eps", "для диафрагмы своей формулы нет: многолопастная заслонка с C = eps"},
    {"Reynolds", "шум воздухораспределителя в единицах СИ, полосы отсчитаны от пиковой вверх"},
};

void MethodsNote(const SchemeNoise& noise, ReportStream& r) {
    // Distinct (kind, method) pairs, in the order they are first met along the sections.
    std::vector<std::pair<NoiseElementKind, std::string>> used;
    for (const SectionNoise& s : noise.sections)
        for (const NoiseElement& e : s.elements) {
            const std::pair<NoiseElementKind, std::string> method{e.what, e.method};
            if (std::find(used.begin(), used.end(), method) == used.end()) used.push_back(method);
        }
    // A line of the formula, then its reasons: one line could run over a cell's length.
    std::vector<std::string> lines;
    for (const auto& [what, method] : used) {
        std::vector<std::string> reasons;
        for (const MethodReason& m : kReasons)
            if (method.find(m.mark) != std::string::npos) reasons.push_back(m.reason);
        // A method that matches no mark gets no line. If no pair matches, the whole note is left
        // out.
        if (reasons.empty()) continue;
        lines.push_back("- " + std::string(WhatText(what)) + ": " + method + ":");
        for (const std::string& reason : reasons) lines.push_back("    " + reason + ".");
    }
    if (lines.empty()) return;
    r.AddReportLine("");
    r.AddReportLine("Принятые формулы там, где источники расходятся:");
    for (const std::string& line : lines) r.AddReportLine(line);
}

void KindsUsed(const SchemeNoise& noise, ReportStream& r) {
    // Distinct non-zero codes in order of first use. A code with no descriptor is skipped, but the
    // heading is still written.
    std::vector<int> codes;
    for (const SectionNoise& s : noise.sections)
        for (const NoiseElement& e : s.elements)
            if (e.code != 0 && std::find(codes.begin(), codes.end(), e.code) == codes.end())
                codes.push_back(e.code);
    if (codes.empty()) return;
    r.AddReportLine("Коды местных сопротивлений:");
    for (int code : codes)
        if (const KindDescriptor* kind = FindKind(code))
            r.AddReportLine("    " + std::to_string(code) + " - " + NameOf(*kind));
}

}  // namespace

// Returns the stored noise inputs as they are; an empty optional when the scheme keeps none.
std::optional<NoiseInputs> KeptNoiseInputs(const SchemeExtras& extras) {
    return extras.noise;
}

void ReportNoise(const SchemeNoise& noise, const NoiseDuty& duty, const NoiseInputs& inputs,
                 ReportStream& r) {
    r.AddReportRecord("zag", {C::C("")});
    r.AddReportRecord("zag", {C::C(kNoiseHeading)});
    r.AddReportRecord("zag", {C::C("")});
    FanLines(noise, duty, inputs, r);
    RoomsTable(noise, inputs, r);
    // The legend and the code list appear only when at least one room was calculated.
    if (!noise.rooms.empty()) {
        r.AddReportLine("");
        r.AddReportLine(
            "Пути от вентилятора к помещениям, дБ. Для каждого элемента: изменение уровня "
            "(снижение со знаком минус), собственный шум и уровень звуковой мощности после него.");
        r.AddReportLine(
            "«Прямой» - прямой участок воздуховода; Lp - уровень звукового давления в помещении.");
        KindsUsed(noise, r);
    }
    // RoomOf may find no input for a room. PathSheet then writes the heading without its use.
    for (const RoomNoise& room : noise.rooms) PathSheet(noise, room, inputs.RoomOf(room.N_uch), r);
    EndsWithoutRoom(noise, r);
    MethodsNote(noise, r);
}

}  // namespace kvilon
