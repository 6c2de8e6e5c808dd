/*
 * Turns the noise dialog's typed strings into NoiseInputs and back, and edits the form in memory
 * between the two. NoiseFormOf fills the form from stored inputs and the Shem's end sections. The
 * room and use helpers change only the form. NoiseFormInputs reads the whole form through the
 * readers in the unnamed namespace, which throw Refusal at the first bad value; it catches that
 * once and returns it as a Failure. Writing, the edited check, the close question and the results
 * all go through NoiseFormInputs, so they refuse on exactly the same values.
 */
#include "session/noise_form.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "session/operations.hpp"
#include "session/session.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "support/typed_number.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

// A reason of refusal; thrown inside the reader only.
struct Refusal {
    std::string reason;
};

// A field's bounds, the unit said with them.
struct Range {
    SoundRange bounds;
    const char* unit;
};
// The limit's field name already carries its kind ("норма NR" or "норма дБА", built in LimitFrom),
// so no unit follows its bounds.
constexpr Range kLimitRange{kNoiseLimitRange, ""};
constexpr Range kLevelRange{kSoundPowerRange, " дБ"};

// What the field wants, said for the value typed.
std::string Wanted(const Range& range, std::optional<double> typed) {
    const SoundRange& b = range.bounds;
    if (!b.aboveLow)
        return "нужно число от " + FormatFloatGeneral(b.low) + " до " + FormatFloatGeneral(b.high) +
               range.unit;
    if (typed && *typed > b.high)
        return "нужно число не больше " + FormatFloatGeneral(b.high) + range.unit;
    return "нужно число больше нуля";
}

// The message puts the field, the typed text and what is wanted together. For example, "abc" in
// the distance of section 5 gives `Участок 5, расстояние до слушателя: "abc" - нужно ...`.
double Number(const std::string& field, const std::string& typed, const Range& range) {
    const auto x = ParseTypedFloat(typed);
    if (!x || !range.bounds.Holds(*x))
        throw Refusal{field + ": \"" + Trim(typed) + "\" - " + Wanted(range, x) + "."};
    return *x;
}

// An empty field is no value (0).
double OptionalNumber(const std::string& field, const std::string& typed, const Range& range) {
    // Only a blank field gives 0. Anything else typed must still be in range, so "0" itself is
    // refused wherever the range excludes zero.
    return Trim(typed).empty() ? 0 : Number(field, typed, range);
}

// Text that does not read as an integer gets the "не меньше" wording. For example, outlets "x" or
// "0" with low 1 both give "нужно целое число не меньше 1.", while "999" above high gives "не
// больше high".
int Whole(const std::string& field, const std::string& typed, int low, int high) {
    const auto n = ParseInt32(typed);
    if (!n || *n < low || *n > high)
        throw Refusal{field + ": \"" + Trim(typed) + "\" - нужно целое число " +
                      (n && *n > high ? "не больше " + std::to_string(high)
                       : low == 0     ? std::string("не меньше нуля")
                                      : "не меньше " + std::to_string(low)) +
                      "."};
    return *n;
}

// The inverse of OptionalNumber: a value of 0 (not given) shows as an empty field, so it reads
// back as 0 again.
std::string Shown(double x) {
    return x > 0 ? FormatFloatGeneral(x) : std::string();
}

std::string LimitName(NoiseLimit::Kind kind) {
    // Indexes by the enum's value, so kLimitKindNames must stay in the order of NoiseLimit::Kind.
    return kLimitKindNames[static_cast<std::size_t>(kind)];
}

NoiseLimit LimitFrom(const std::string& where, NoiseLimit::Kind kind, const std::string& typed) {
    return {kind, Number(where + "норма " + LimitName(kind), typed, kLimitRange)};
}

// Only the Estimate and Measured sources reach here; Assumed is filtered out in NoiseFormInputs.
// Under Measured, a speed or blade count that does not read in range is skipped rather than
// refused, and the field keeps FanSoundInput's own value.
FanSoundInput FanFrom(const NoiseFanFields& f) {
    FanSoundInput fan{.fanClass = f.fanClass};
    const bool estimate = f.source == FanSoundSource::Estimate;
    // With a spectrum the class and speed are kept as far as they read; they decide nothing.
    if (estimate || kRpmRange.Holds(ParseTypedFloat(f.rpm).value_or(0)))
        fan.rpm = Number("Вентилятор, частота вращения", f.rpm, {kRpmRange, ""});
    // Blades are read only for classes that use them and only when the field is not blank. Under
    // Measured, the count must also read as 0..kMostBlades first; an estimate validates it and
    // refuses a bad one.
    if (FanClassUsesBlades(f.fanClass) && !Trim(f.blades).empty() &&
        (estimate || (ParseInt32(f.blades).value_or(-1) >= 0 &&
                      ParseInt32(f.blades).value_or(-1) <= kMostBlades)))
        fan.blades = Whole("Вентилятор, число лопаток", f.blades, 0, kMostBlades);
    if (f.source == FanSoundSource::Measured) {
        Spectrum lw{};
        // Every band is required with a measured spectrum. Each field is named by the band's
        // frequency cut to a whole number of hertz.
        for (std::size_t b = 0; b < kBandCount; ++b)
            lw[b] =
                Number("Вентилятор, уровень " + std::to_string(static_cast<int>(kBands[b])) + " Гц",
                       f.lw[b], kLevelRange);
        fan.spectrum = lw;
    }
    return fan;
}

RoomInput RoomFrom(std::int32_t section, const NoiseRoomFields& f) {
    // The section prefix makes every refusal point at its row, such as "Участок 7, объем
    // помещения".
    const std::string where = "Участок " + std::to_string(section) + ", ";
    RoomInput room{.N_uch = section, .mount = f.mount, .use = Trim(f.use)};
    room.volume = OptionalNumber(where + "объем помещения", f.volume, {kRoomVolumeRange, ""});
    room.reverberationTime =
        OptionalNumber(where + "время реверберации", f.reverberation, {kReverberationRange, ""});
    room.absorptionArea =
        OptionalNumber(where + "площадь звукопоглощения", f.absorption, {kAbsorptionRange, ""});
    // Blank fields read as 0, so a room needs either an absorption area or both a volume and a
    // reverberation time. For example, volume 120 with reverberation and area blank is refused.
    if (room.absorptionArea == 0 && (room.volume == 0 || room.reverberationTime == 0))
        throw Refusal{"Участок " + std::to_string(section) +
                      ": нужны площадь звукопоглощения или объем помещения и время реверберации."};
    room.distance =
        Number(where + "расстояние до слушателя", f.distance, {kListenerDistanceRange, ""});
    room.outlets = Whole(where + "число воздухораспределителей", f.outlets, 1, kMostOutlets);
    room.limit = LimitFrom(where, f.limitKind, f.limit);
    return room;
}

// Names are trimmed before being checked, so " Офис" and "Офис" count as the same name. The first
// repeat is refused, and the error names the row counting from 1.
std::vector<RoomUse> UsesFrom(const std::vector<NoiseUseFields>& fields) {
    std::vector<RoomUse> uses;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = Trim(fields[i].name);
        if (name.empty())
            throw Refusal{"Назначение помещения в строке " + std::to_string(i + 1) +
                          ": нет названия."};
        if (std::any_of(uses.begin(), uses.end(), [&](const RoomUse& u) { return u.name == name; }))
            throw Refusal{"Назначение помещения \"" + name + "\" задано дважды."};
        uses.push_back({name, LimitFrom("Назначение \"" + name + "\", ", fields[i].limitKind,
                                        fields[i].limit)});
    }
    return uses;
}

}  // namespace

// A section without a room shows only its number and "нет помещения"; the other cells stay empty.
std::array<std::string, kNoiseEndColumns.size()> NoiseEndCells(const NoiseEndRow& row) {
    std::array<std::string, kNoiseEndColumns.size()> cells{std::to_string(row.N_uch)};
    if (!row.room) {
        cells[1] = kNoiseNoRoom;
        return cells;
    }
    const NoiseRoomFields& r = *row.room;
    cells[1] = r.use;
    // NR is written before its value and dBA after it. For example, NR with "35" shows "NR35", and
    // dBA with "40" shows "40 дБА".
    cells[2] = r.limitKind == NoiseLimit::Kind::Nr ? "NR" + Trim(r.limit)
                                                   : Trim(r.limit) + " " + LimitName(r.limitKind);
    cells[3] = Trim(r.volume);
    cells[4] = Trim(r.reverberation);
    cells[5] = Trim(r.absorption);
    cells[6] = Trim(r.distance);
    cells[7] = RowOf(kTerminalMounts, r.mount).cell;
    cells[8] = Trim(r.outlets);
    return cells;
}

bool FanClassUsesBlades(FanClass fan) {
    return RowOf(kFanClasses, fan).usesBlades;
}

// Without fan data the fan fields keep their defaults, with the Assumed source. The ends follow
// the Shem's row order, keeping only end sections.
NoiseForm NoiseFormOf(const NoiseInputs& inputs, const Table<ShemRecord>& shem) {
    NoiseForm form;
    if (inputs.fan) {
        const FanSoundInput& fan = *inputs.fan;
        form.fan.source = fan.spectrum ? FanSoundSource::Measured : FanSoundSource::Estimate;
        form.fan.fanClass = fan.fanClass;
        form.fan.rpm = FormatFloatGeneral(fan.rpm);
        // A blade count of 0 is shown blank, which FanFrom reads as "not known" and skips.
        form.fan.blades = fan.blades > 0 ? std::to_string(fan.blades) : std::string();
        if (fan.spectrum)
            for (std::size_t b = 0; b < kBandCount; ++b)
                form.fan.lw[b] = FormatFloatGeneral((*fan.spectrum)[b]);
    }
    for (const ShemRecord& s : shem.rows) {
        if (!IsEndSection(s)) continue;
        NoiseEndRow row{.N_uch = s.N_uch};
        if (const RoomInput* room = inputs.RoomOf(s.N_uch))
            row.room = NoiseRoomFields{.volume = Shown(room->volume),
                                       .reverberation = Shown(room->reverberationTime),
                                       .absorption = Shown(room->absorptionArea),
                                       .distance = FormatFloatGeneral(room->distance),
                                       .mount = room->mount,
                                       .outlets = std::to_string(room->outlets),
                                       .limitKind = room->limit.kind,
                                       .limit = FormatFloatGeneral(room->limit.value),
                                       .use = room->use};
        form.ends.push_back(std::move(row));
    }
    // Rooms whose sections are no longer end sections are carried in `others`, so writing the form
    // does not drop them.
    for (const RoomInput& room : inputs.rooms)
        if (std::none_of(form.ends.begin(), form.ends.end(),
                         [&](const NoiseEndRow& e) { return e.N_uch == room.N_uch; }))
            form.others.push_back(room);
    for (const RoomUse& use : inputs.uses)
        form.uses.push_back({use.name, use.limit.kind, FormatFloatGeneral(use.limit.value)});
    return form;
}

// An existing room is left as typed; an index out of range does nothing.
void GiveRoom(NoiseForm& form, std::size_t end) {
    if (end < form.ends.size() && !form.ends[end].room) form.ends[end].room = NoiseRoomFields{};
}

void ClearRoom(NoiseForm& form, std::size_t end) {
    if (end < form.ends.size()) form.ends[end].room.reset();
}

// Gives the end a room with the usual values first if it has none, then takes the use's name and
// its limit strings as they stand.
void PickUse(NoiseForm& form, std::size_t end, std::size_t use) {
    if (end >= form.ends.size() || use >= form.uses.size()) return;
    GiveRoom(form, end);
    NoiseRoomFields& room = *form.ends[end].room;
    room.use = form.uses[use].name;
    room.limitKind = form.uses[use].limitKind;
    room.limit = form.uses[use].limit;
}

void CopyRoomField(NoiseForm& form, std::size_t from, const std::vector<std::size_t>& to,
                   RoomField field) {
    // Nothing is copied from a section without a room.
    if (from >= form.ends.size() || !form.ends[from].room) return;
    // The typed fields in the order of RoomField.
    using R = NoiseRoomFields;
    constexpr std::string R::*kTyped[] = {&R::volume, &R::reverberation, &R::absorption,
                                          &R::distance};
    const NoiseRoomFields source = *form.ends[from].room;
    for (std::size_t end : to) {
        // The source itself and indexes out of range are skipped.
        if (end == from || end >= form.ends.size()) continue;
        GiveRoom(form, end);
        NoiseRoomFields& room = *form.ends[end].room;
        if (field == RoomField::Mount) {
            room.mount = source.mount;
        } else if (field == RoomField::Outlets) {
            room.outlets = source.outlets;
        } else if (field == RoomField::Limit || field == RoomField::Use) {
            // The limit and the use it came by go together.
            room.use = source.use;
            room.limitKind = source.limitKind;
            room.limit = source.limit;
        } else {
            // Only Volume, Reverberation, Absorption and Distance get here. Their enum values 0..3
            // index kTyped, so that array must follow the first four members of RoomField.
            const auto member = kTyped[static_cast<std::size_t>(field)];
            room.*member = source.*member;
        }
    }
}

// Each new use gets the same name. A second one added before renaming is refused only when the
// form is read, by UsesFrom.
std::size_t AddUse(NoiseForm& form) {
    form.uses.push_back({"Новое назначение"});
    return form.uses.size() - 1;
}

void RenameUse(NoiseForm& form, std::size_t use, const std::string& name) {
    if (use >= form.uses.size()) return;
    // Both checks run before the rename. The old name counts itself once, so the threshold for it
    // is above 1. For example, with uses "Офис" and "Склад", renaming "Офис" to "Склад" keeps the
    // rooms on "Офис", while renaming it to "Кабинет" moves them.
    const std::string old = form.uses[use].name;
    // While two uses share a name (refused on writing) the rooms of that name are not told
    // apart: they stay as they are rather than follow the wrong one.
    const auto shared = [&](const std::string& n) {
        return std::count_if(form.uses.begin(), form.uses.end(), [&](const NoiseUseFields& u) {
                   return u.name == n;
               }) > (n == old ? 1 : 0);
    };
    const bool keep = shared(name) || shared(old);
    form.uses[use].name = name;
    if (keep) return;
    for (NoiseEndRow& end : form.ends)
        if (end.room && end.room->use == old) end.room->use = name;
}

void SetUseLimit(NoiseForm& form, std::size_t use, NoiseLimit::Kind kind,
                 const std::string& limit) {
    if (use >= form.uses.size()) return;
    NoiseUseFields& u = form.uses[use];
    // Only a room whose name, kind and limit text all match the use's current ones follows. A room
    // with its own limit, or one written as "35.0" against "35", keeps its own. The rooms are
    // updated before the use changes because the match needs the old values.
    for (NoiseEndRow& end : form.ends)
        if (end.room && end.room->use == u.name && end.room->limitKind == u.limitKind &&
            end.room->limit == u.limit) {
            end.room->limitKind = kind;
            end.room->limit = limit;
        }
    u.limitKind = kind;
    u.limit = limit;
}

void DeleteUse(NoiseForm& form, std::size_t use) {
    if (use >= form.uses.size()) return;
    // The use's name is taken from its row before the row is erased.
    for (NoiseEndRow& end : form.ends)
        if (end.room && end.room->use == form.uses[use].name) end.room->use.clear();
    form.uses.erase(form.uses.begin() + static_cast<std::ptrdiff_t>(use));
}

Result<NoiseInputs> NoiseFormInputs(const NoiseForm& form) {
    NoiseInputs inputs;
    try {
        // Under Assumed, `fan` stays empty; an estimate or a spectrum is read in full. Checks run
        // in a fixed order: fan, then the ends in table order, then the uses. Only the first
        // refusal is reported.
        if (form.fan.source != FanSoundSource::Assumed) inputs.fan = FanFrom(form.fan);
        for (const NoiseEndRow& end : form.ends)
            if (end.room) inputs.rooms.push_back(RoomFrom(end.N_uch, *end.room));
        inputs.rooms.insert(inputs.rooms.end(), form.others.begin(), form.others.end());
        inputs.uses = UsesFrom(form.uses);
    } catch (const Refusal& refusal) {
        return Failure{refusal.reason};
    }
    return inputs;
}

// The Result's error text is returned as it stands.
std::string NoiseFormProblem(const NoiseForm& form) {
    return NoiseFormInputs(form).error();
}

NoiseForm NoiseDialogOf(const Session& session) {
    return NoiseFormOf(session.Tools().NoiseData(), session.workspace().scheme.Shem);
}

NoiseForm OpenNoiseDialog(Session& session) {
    // The help context is set before the form is built.
    session.SetHelpContext(OperationNamed("noise").helpTopic);
    return NoiseDialogOf(session);
}

bool WriteNoiseDialog(Session& session, const NoiseForm& form) {
    const auto inputs = NoiseFormInputs(form);
    if (WarnIf(session.ui(), !inputs, inputs.error())) return false;
    // Nothing typed over a scheme without sound data leaves it without them.
    if (*inputs != session.Tools().NoiseData()) session.Tools().WriteNoise(*inputs);
    return true;
}

bool NoiseFormEdited(const Session& session, const NoiseForm& form) {
    // A form still equal to the one the dialog would open on is never edited. Otherwise, a form
    // that parses to the same inputs is not edited either, so "1,5" typed over "1.5" asks nothing
    // on closing. A form that fails to parse always counts as edited.
    if (form == NoiseDialogOf(session)) return false;
    const auto inputs = NoiseFormInputs(form);
    return !inputs || *inputs != session.Tools().NoiseData();
}

bool NoiseDialogMayClose(Session& session, const NoiseForm& form) {
    // The question is asked only when the form is edited; its write callback refuses through
    // WriteNoiseDialog like the button does.
    return !NoiseFormEdited(session, form) ||
           MayCloseUnwritten(session.ui(), kNoiseUnwrittenQuestion, kNoiseDialogTitle,
                             [&] { return WriteNoiseDialog(session, form); });
}

NoiseResultsView NoiseResultsOf(const Session& session, const NoiseForm& form) {
    NoiseResultsView view;
    const auto inputs = NoiseFormInputs(form);
    // A form that does not read stops the results with the same reason Записать would show.
    if (!inputs) {
        view.stopped = inputs.error();
        return view;
    }
    const CalculatedNoise calculated = session.Tools().NoiseOf(*inputs);
    if (!calculated.noise) {
        view.stopped = "Расчет схемы не выполнен.";
        const CalcResult& result = calculated.result;
        // An invalid scheme lists its result lines; any other failure lists the calculation's
        // messages.
        if (result.status == CalcOutcome::Invalid)
            for (const auto& line : result.results.Lines()) view.stopped += "\n" + line.text;
        else
            for (const std::string& line : result.message) view.stopped += "\n" + line;
        return view;
    }
    const SchemeNoise& noise = *calculated.noise;
    const NoiseConditions& at = calculated.duty.conditions;
    view.rows = NoiseResultRows(noise);
    // The notes come in a fixed order: the assumed fan, with the flow and pressure it was taken
    // at, then the flow state, then the calculation's own notes, then the note for no rooms when
    // the table is empty.
    if (noise.fanAssumed)
        view.notes.push_back(
            "Нет звуковых данных вентилятора: принят спектр VDI 2081 радиального вентилятора с "
            "загнутыми назад лопатками, 1450 мин⁻¹, при " +
            WholeText(at.fanFlow) + " м3/ч и " + WholeText(at.fanPressure) + " Па.");
    if (calculated.duty.actualFlows)
        view.notes.push_back("Шум при фактических расходах на характеристике вентилятора.");
    if (calculated.duty.flowsNotFound)
        view.notes.push_back("Фактические расходы не найдены: шум при проектных расходах.");
    view.notes.insert(view.notes.end(), noise.notes.begin(), noise.notes.end());
    if (view.rows.empty()) view.notes.push_back(kNoiseNoRooms);
    return view;
}

}  // namespace kvilon
