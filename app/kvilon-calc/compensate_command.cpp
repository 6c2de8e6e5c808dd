// kvilon-calc compensate: the compensation wizard of one end section without its window, or
// the chosen way applied to every end section with excess head.

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "calc_command.hpp"
#include "resistances/element_commands.hpp"
#include "session/compensation.hpp"
#include "session/compensation/noise_choice.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/side_file.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using Json = nlohmann::ordered_json;

// What the wizard shows for one section, gathered once and then printed either as text or as JSON.
// `confirm` stays empty when the search found no candidate. `noise` is nullopt without sound data,
// and AddRooms and PrintNoise return early in that case.
struct Pages {
    CompensationInput in;
    SectionSearch search;
    std::string confirm;
    DiaphragmPage diaphragm;
    ValvePage valve;
    GatePage gate;
    ConicalPage conical;
    std::optional<std::vector<WayNoise>> noise{};  // with sound data: the room after each way
};

// Every page is computed from the same CompensationInput of the row. The confirmation is worded
// only for the first candidate, and only when there is one. The noise of the ways is computed only
// when sound data were given.
Pages AllPages(const Workspace& ws, std::size_t row, const SoundData& sound, UserInterface& ui) {
    Pages p;
    p.in = CompensationInputOf(ws, row);
    p.search = SearchSection(p.in, ui);
    if (!p.search.candidates.empty())
        p.confirm = ConfirmText(p.in, p.search.round, p.search.candidates.front());
    p.diaphragm = Diaphragm(p.in);
    p.valve = Valve(p.in);
    p.gate = Gate(p.in);
    p.conical = Conical(p.in);
    if (sound.given) p.noise = NoiseOfWays(ws, row, sound.inputs, ui);
    return p;
}

// The way's entry among the ways NoiseOfWays could compute; none when it could not.
const WayNoise* NoiseOf(const Pages& p, CompensationWay way, std::size_t index) {
    // Dereferences `p.noise` unchecked, so it may only be called once `p.noise` holds a value, as
    // AddRooms checks. Duplicate entries for the same way and index give the first one.
    for (const WayNoise& w : *p.noise)
        if (w.way == way && w.index == index) return &w;
    return nullptr;
}

// Narrows the core's long double values to double for the JSON documents.
double D(long double x) {
    return static_cast<double>(x);
}

// A label's text as lines: its "\r" breaks the line.
std::string Lines(std::string text) {
    // Each "\r" becomes "\n" in place, so "a\rb" prints as two lines.
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

// The room after a way as NoiseTextOf words it, with the levels as numbers; null without one.
Json RoomJson(const WayNoise* w) {
    // A way without an entry, or an entry without a room result, gives JSON null, so the "room"
    // key is still written.
    if (!w || !w->room) return nullptr;
    const RoomNoise& r = *w->room;
    return {{"dba", r.dba},
            {"nr", r.nr},
            {"limit", LimitText(r.limit)},
            {"ok", r.ok},
            {"verdict", NoiseTextOf(*w).verdict},
            {"left_over", w->leftOver}};
}

// Each device of the pages gets its room, only with sound data: without them the pages are
// what they were.
void AddRooms(const Pages& p, Json& doc) {
    if (!p.noise) return;
    // The diaphragm and the gate have a single entry, looked up as index 0. Valve entries and
    // conical variants are matched by their position in the arrays PagesJson built.
    doc["diaphragm"]["room"] = RoomJson(NoiseOf(p, CompensationWay::Diaphragm, 0));
    Json& valves = doc["valve"]["entries"];
    for (std::size_t i = 0; i < valves.size(); ++i)
        valves[i]["room"] = RoomJson(NoiseOf(p, CompensationWay::Valve, i));
    doc["gate"]["room"] = RoomJson(NoiseOf(p, CompensationWay::Gate, 0));
    Json& variants = doc["conical"]["variants"];
    for (std::size_t i = 0; i < variants.size(); ++i)
        variants[i]["room"] = RoomJson(NoiseOf(p, CompensationWay::Conical, i));
}

Json PagesJson(const Pages& p) {
    const ShemRecord& s = p.in.section;
    Json doc;
    doc["N_uch"] = s.N_uch;
    const auto opening = OpeningLines(s);
    doc["opening"] = {opening[0], opening[1]};
    doc["eps_req"] = D(RequiredEps(s));
    Json candidates = Json::array();
    // A round search gives a size with "D"; otherwise the size has "A" and "B".
    for (const auto& c : p.search.candidates) {
        const Json size = p.search.round ? Json{{"shape", "round"}, {"D", c.d}}
                                         : Json{{"shape", "rect"}, {"A", c.a}, {"B", c.b}};
        candidates.push_back({{"size", size}, {"velocity", D(c.v)}, {"text", Lines(c.text)}});
    }
    doc["search"] = {{"message", Lines(p.search.message)},
                     {"candidates", candidates},
                     {"button", Lines(p.search.button)},
                     {"confirm", Lines(p.confirm)}};
    doc["diaphragm"] = {
        {"eps_req", D(p.diaphragm.eps)}, {"d0", p.diaphragm.d0}, {"text", Lines(p.diaphragm.text)}};
    Json entries = Json::array();
    for (const auto& e : p.valve.entries)
        entries.push_back({{"n", e.n}, {"angle", e.angle}, {"text", Lines(e.text)}});
    doc["valve"] = {
        {"eps_req", D(p.valve.eps)}, {"entries", entries}, {"text", Lines(p.valve.text)}};
    doc["gate"] = {{"eps_req", D(p.gate.eps)}, {"h", p.gate.h}, {"text", Lines(p.gate.text)}};
    Json variants = Json::array();
    for (const auto& v : p.conical.variants)
        variants.push_back(
            {{"alf", v.alf}, {"d2", v.d2}, {"dP", D(v.dP)}, {"text", Lines(v.text)}});
    doc["conical"] = {{"variants", variants}, {"message", Lines(p.conical.message)}};
    // Must come after the pages are filled in, because AddRooms walks the valve entries and
    // conical variants written above.
    AddRooms(p, doc);
    return doc;
}

void PrintList(const std::vector<std::string>& items) {
    for (const auto& item : items) std::cout << "  " << item << "\n";
}

// The `text` of each item, in order, for the candidate list, the valve entries and the conical
// variants.
template <class T>
std::vector<std::string> Texts(const std::vector<T>& items) {
    std::vector<std::string> texts;
    for (const auto& i : items) texts.push_back(i.text);
    return texts;
}

// The window's table of the room after each entry of a device page, a line per entry.
void PrintNoise(const Pages& p, CompensationWay way) {
    if (!p.noise) return;
    std::cout << "Шум в помещении после устройства :\n";
    // Lists only the entries of `way`, in the order NoiseOfWays gave them. The norm and verdict
    // are printed only when a limit text exists.
    for (const WayNoise& w : *p.noise) {
        if (w.way != way) continue;
        const WayNoiseText t = NoiseTextOf(w);
        std::cout << "  " << w.added << ": остаток " << t.leftOver << " Па; " << t.level;
        if (!t.limit.empty()) std::cout << "; норма " << t.limit << " - " << t.verdict;
        std::cout << "\n";
    }
}

// "[Шибер]" and its line end: the page's heading as the wizard's choice names it.
std::string Heading(CompensationWay way) {
    // This is the RowOf of the ways' table, not the section lookup of the same name further down.
    return "[" + std::string(RowOf(kCompensationWays, way).title) + "]\n";
}

// The pages come in a fixed order: section search, diaphragm, valve, gate, conical. Each device
// page is followed by its room noise when there is any; the section search has none.
void PrintPages(const Pages& p) {
    const auto opening = OpeningLines(p.in.section);
    std::cout << opening[0] << "\n" << opening[1] << "\n\n";
    std::cout << Heading(CompensationWay::Section) << Lines(p.search.message) << "\n";
    if (!p.search.candidates.empty()) {
        std::cout << "Выбор нового сечения воздуховода :\n";
        PrintList(Texts(p.search.candidates));
        std::cout << "\n" << Lines(p.confirm) << "\n";
    }
    std::cout << "\n" << Heading(CompensationWay::Diaphragm) << Lines(p.diaphragm.text) << "\n";
    PrintNoise(p, CompensationWay::Diaphragm);
    std::cout << "\n" << Heading(CompensationWay::Valve) << Lines(p.valve.text) << "\n";
    PrintList(Texts(p.valve.entries));
    PrintNoise(p, CompensationWay::Valve);
    std::cout << "\n" << Heading(CompensationWay::Gate) << Lines(p.gate.text) << "\n";
    PrintNoise(p, CompensationWay::Gate);
    std::cout << "\n" << Heading(CompensationWay::Conical) << Lines(p.conical.message) << "\n";
    PrintList(Texts(p.conical.variants));
    PrintNoise(p, CompensationWay::Conical);
}

// Returns the index of the first row whose N_uch equals `number`, so with duplicate numbers the
// first one wins; nullopt when no row matches.
std::optional<std::size_t> RowOf(const Workspace& ws, int number) {
    const auto& rows = ws.scheme.Shem.rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].N_uch == number) return i;
    return std::nullopt;
}

// The way the noise chose, and the silencer of a room none quietens enough: the bands it must
// work in and its insertion loss in every band.
void AddChoice(const EndCompensation& d, Json& section) {
    // JSON null when the noise choice picked no way.
    section["way"] = d.way ? Json(WayChoiceText(*d.way, d.index)) : Json(nullptr);
    if (!d.silencer) return;
    Json bands = Json::array();
    // "bands" lists only the bands with a positive insertion loss. "insertion_loss" keeps every
    // band, zeros included.
    for (std::size_t b = 0; b < kBandCount; ++b)
        if ((*d.silencer)[b] > 0) bands.push_back(static_cast<int>(kBands[b]));
    section["silencer"] = {{"bands", bands}, {"insertion_loss", *d.silencer}};
}

// Calculates and then saves the scheme pair even when the calculation stopped; a failed save
// returns its own status before anything is printed. It then reports each compensated section's
// head before and after, and returns 0 when calculated and 1 when stopped.
int Recalculated(Workspace& ws, const std::string& path, const std::vector<EndCompensation>& done,
                 bool json, bool byNoise = false) {
    const CalcResult result = CalculateAsOpened(ws).result;
    if (const int saved = SavePair(path, &ws.scheme, ws.extras); saved != kExitOk) return saved;
    const bool calculated = result.status == CalcOutcome::Calculated;
    // The heads after, found in one pass: the first section of each number, as RowOf finds it.
    std::unordered_map<std::int32_t, double> heads;
    // try_emplace keeps the first row of each number, so the head matches what RowOf would find
    // for that section.
    for (const auto& s : ws.scheme.Shem.rows) heads.try_emplace(s.N_uch, s.napor);
    Json list = Json::array();
    for (const auto& d : done) {
        const auto head = heads.find(d.section);
        // A number no longer in the scheme gives 0, though the value is shown only when the
        // calculation succeeded.
        const double after = head != heads.end() ? head->second : 0;
        if (json) {
            list.push_back({{"N_uch", d.section},
                            {"added", Lines(d.added)},
                            {"napor_before", d.before},
                            {"napor_after", calculated ? Json(after) : Json(nullptr)}});
            if (byNoise) AddChoice(d, list.back());
            continue;
        }
        // An empty `added` means nothing was fitted for the section, so "не подобрано" is printed
        // instead.
        std::cout << "Участок № " << d.section << ": "
                  << (d.added.empty() ? std::string("не подобрано") : d.added)
                  << "; избыточное давление было " << FormatGrouped(3, 0, d.before) << " Па";
        if (calculated) std::cout << ", стало " << FormatGrouped(3, 0, after) << " Па";
        std::cout << "\n";
        if (!d.note.empty()) std::cout << d.note << "\n";
    }
    // "message" is empty on success; otherwise it is the stop reason's lines joined by line ends.
    if (json)
        PrintJsonAnswer(Json{{"sections", list},
                             {"calculated", calculated},
                             {"message", calculated ? "" : Join(StopLines(result), "\n")}});
    else if (!calculated)
        PrintStopReason(result);
    // Flushed here so that OutputChecked sees whether stdout took everything.
    std::cout.flush();
    return calculated ? kExitOk : kExitStopped;
}

}  // namespace

// Runs in one of three modes. Without --apply and --all it shows one section's pages. With --apply
// it applies one way to that section and saves. With --all and --way it compensates every end
// section and saves.
int CompensateCommand(const Invocation& given) {
    const std::string& path = given.arguments[0];
    const std::string number = given.arguments.size() > 1 ? given.arguments[1] : "";
    const std::string apply = given.Value("--apply"), way = given.Value("--way");
    const bool json = given.Has("--json"), all = given.Has("--all"), byNoise = way == "noise";
    // nullopt both for an empty argument and for one that is not a 32-bit integer.
    const auto n = ParseInt32(number);
    // --all takes a way without a list index of its own; one section takes no --way.
    if (all && !number.empty()) return Fail("--all: без номера участка, лишний аргумент " + number);
    if (all && !apply.empty()) return Fail("--apply: не вместе с --all");
    if (all && way.empty()) return Fail("--all: нужен --way");
    if (!all && !n)
        return Fail(number.empty() ? "не указан N" : "N: ожидается номер участка: " + number);
    std::optional<WayChoice> choice;
    if (!apply.empty()) choice = ParseWayChoice(apply);
    // Sound data serve the choice by noise and the pages of one section, nothing else.
    const bool hears = byNoise || (!all && !choice);
    if (!hears && !given.Value("--noise-data").empty())
        return Fail("--noise-data: только для страниц участка N или с --way noise");

    // When the scheme will be written, the lock is taken and the target checked before loading, so
    // nothing is computed for a file that cannot be saved. The lock lives until this function
    // returns, which spans the save in Recalculated.
    const bool writes = all || choice.has_value();
    FileLock lock;
    if (writes && !HoldScheme(path, lock)) return kExitFailed;
    if (writes && SchemeTargetRefused(path)) return kExitFailed;
    Workspace ws;
    SoundData sound;
    if (hears && !ReadNoiseData(given, sound)) return kExitFailed;
    // Refuse when writing: a file that does not look like a scheme is not overwritten.
    if (!LoadScheme(path, ws, SchemeReading::AsOpened,
                    writes ? IfSuspect::Refuse : IfSuspect::Warn))
        return kExitFailed;
    if (hears) KeptNoiseData(ws, sound);
    if (byNoise && !sound.given)
        return Fail("--way noise: нет данных по шуму (ни части \"noise\" в файле " +
                    SideFilePath(path).string() + ", ни --noise-data)");
    // The main window offers no compensation for natural ventilation.
    if (IsNaturalKind(ws.state.calcKind)) {
        // Fail prints the message, but its exit status 2 is replaced by 1, since this is a stop
        // and not a failure.
        Fail("компенсация избыточного давления не выполняется для естественной вентиляции");
        return kExitStopped;
    }
    // The scheme is calculated once before any way is chosen; a stopped calculation answers with
    // its reason in text or JSON.
    if (const QuietRun run = CalculateAsOpened(ws); !run.Calculated())
        return Stopped(run.result, json);

    NoWindows ui;
    if (all && byNoise) {
        // The choice the desktop program makes; nothing here stops the wait.
        auto done = CompensateAllEndsByNoise(ws, sound.inputs, ui);
        // No result from the noise choice still recalculates and saves, with an empty list of
        // sections.
        return Recalculated(ws, path, done ? *done : std::vector<EndCompensation>{}, json, true);
    }
    if (all) return Recalculated(ws, path, CompensateAllEnds(ws, *WayOfToken(way), ui), json);

    const auto row = RowOf(ws, *n);
    if (!row) return Fail("в схеме нет участка № " + std::to_string(*n));
    // A section the wizard refuses gets the framed refusal text and exit status 1.
    if (const auto refusal = CompensationRefusal(ws.scheme.Shem.rows[*row]))
        return Refused(refusal->text);
    if (choice) {
        // The head is taken before ApplyWay changes the row; it is reported as "before".
        const double before = ws.scheme.Shem.rows[*row].napor;
        const auto added = ApplyWay(ws, *row, choice->way, choice->index, ui);
        // nullopt when the requested list index does not exist for that way.
        if (!added) return Fail("в списке нет варианта " + std::to_string(choice->index));
        return Recalculated(ws, path, {{*n, before, *added}}, json);
    }
    // The page mode writes nothing, so it returns 0 without recalculating.
    const Pages pages = AllPages(ws, *row, sound, ui);
    if (json)
        PrintJsonAnswer(PagesJson(pages));
    else
        PrintPages(pages);
    std::cout.flush();
    return kExitOk;
}

}  // namespace kvilon
