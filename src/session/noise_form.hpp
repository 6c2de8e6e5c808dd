#pragma once
// The "Шум" dialog without its window: the fan's sound data, the room of every end section and
// the table of room uses as typed, what "Записать" checks and stores, the question on closing
// with edits not written, and the results of the inputs as typed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "acoustics/noise_inputs.hpp"
#include "acoustics/noise_kinds.hpp"
#include "session/noise_results.hpp"
#include "session/unwritten_edits.hpp"
#include "support/result.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

inline constexpr const char* kNoiseDialogTitle = "Шум";

// Where the fan's sound comes from.
enum class FanSoundSource {
    Assumed,   // no data: the estimate for a radial fan, backward blades, 1450 min-1
    Estimate,  // the VDI 2081 estimate of the class and speed typed
    Measured,  // a measured octave spectrum typed
};
inline constexpr std::array<const char*, 3> kFanSoundSources = {
    "Нет данных: оценка VDI 2081 для радиального вентилятора с загнутыми назад лопатками, "
    "1450 мин⁻¹",
    "Оценка VDI 2081 по типу и частоте вращения", "Измеренный спектр звуковой мощности"};
// In the order of FanClass and of TerminalMount.
inline constexpr auto kFanClassTitles = TitlesOf(kFanClasses);
inline constexpr auto kMountTitles = TitlesOf(kTerminalMounts);
// In the order of NoiseLimit::Kind.
inline constexpr std::array<const char*, 2> kLimitKindNames = {"NR", "дБА"};

// The words of the window.
inline constexpr std::array<const char*, 4> kNoiseTabs = {"Вентилятор", "Помещения",
                                                          "Назначения помещений", "Результаты"};
inline constexpr std::array<const char*, 5> kNoiseFanLabels = {
    "&Звуковые данные:", "&Тип вентилятора:", "&Частота вращения, мин⁻¹:",
    "Число &лопаток (осевой):", "Уровни звуковой мощности в воздуховоде, дБ:"};
// The room editor, in the order of its fields.
inline constexpr std::array<const char*, 9> kNoiseRoomLabels = {"Помещение &задано",
                                                                "&Назначение:",
                                                                "&Объем, м3:",
                                                                "&Время реверберации, с:",
                                                                "&Площадь звукопоглощения, м2:",
                                                                "&Расстояние до слушателя, м:",
                                                                "Воз&духораспределитель:",
                                                                "&Число воздухораспределителей:",
                                                                "Нор&ма:"};
inline constexpr const char* kNoiseAbsorptionHint =
    "Площадь звукопоглощения, если задана, заменяет объем и время реверберации.";
inline constexpr std::array<const char*, 9> kNoiseEndColumns = {
    "№ уч.", "Назначение", "Норма", "V, м3", "T, с", "A, м2", "r, м", "Установка", "Кол."};
inline constexpr std::array<const char*, 3> kNoiseUseColumns = {"Назначение помещения", "Норма",
                                                                "Значение"};
inline constexpr std::array<const char*, 13> kNoiseResultColumns = {
    "№ уч.", "63",   "125", "250", "500",   "1000",          "2000",
    "4000",  "8000", "дБА", "NR",  "Норма", "Превышение, Гц"};
inline constexpr const char* kNoiseResultsHeading =
    "Уровни звукового давления в помещениях по октавным полосам, дБ";
inline constexpr const char* kNoiseNoRoom = "нет помещения";

// The blade-pass allowance of the estimate is given for axial fans only.
bool FanClassUsesBlades(FanClass fan);

struct NoiseFanFields {
    FanSoundSource source = FanSoundSource::Assumed;
    FanClass fanClass = FanClass::RadialBackward;
    std::string rpm = "1450";
    std::string blades{};                      // empty: not known
    std::array<std::string, kBandCount> lw{};  // dB, 63..8000 Hz
    bool operator==(const NoiseFanFields&) const = default;
};

// The room of an end section as typed.
struct NoiseRoomFields {
    std::string volume{};         // m3
    std::string reverberation{};  // s
    std::string absorption{};     // m2; wins over volume and time
    std::string distance = "1.5";
    TerminalMount mount = TerminalMount::Flush;
    std::string outlets = "1";
    NoiseLimit::Kind limitKind = NoiseLimit::Kind::Nr;
    std::string limit = "35";
    std::string use{};
    bool operator==(const NoiseRoomFields&) const = default;
};

struct NoiseEndRow {
    std::int32_t N_uch = 0;
    std::optional<NoiseRoomFields> room{};
    bool operator==(const NoiseEndRow&) const = default;
};

// The ends table's row: the section and a summary of its room.
std::array<std::string, kNoiseEndColumns.size()> NoiseEndCells(const NoiseEndRow& row);

struct NoiseUseFields {
    std::string name{};
    NoiseLimit::Kind limitKind = NoiseLimit::Kind::Nr;
    std::string limit = "35";
    bool operator==(const NoiseUseFields&) const = default;
};

struct NoiseForm {
    NoiseFanFields fan{};
    std::vector<NoiseEndRow> ends{};  // every end section, in table order
    std::vector<NoiseUseFields> uses{};
    // Rooms of sections that are no end sections now: kept as they are, not shown.
    std::vector<RoomInput> others{};
    bool operator==(const NoiseForm&) const = default;
};

// The dialog as it opens on `inputs` over the end sections of `shem`.
NoiseForm NoiseFormOf(const NoiseInputs& inputs, const Table<ShemRecord>& shem);

// A room given to the end section at `end` (the usual values), or taken away.
void GiveRoom(NoiseForm& form, std::size_t end);
void ClearRoom(NoiseForm& form, std::size_t end);
// The use at `use` picked for the room at `end`: its name and its limit.
void PickUse(NoiseForm& form, std::size_t end, std::size_t use);

// Several end sections chosen, one value typed: the field just edited in the room at `from`
// goes to the rooms at `to` (given where there is none); their other fields stay.
enum class RoomField { Volume, Reverberation, Absorption, Distance, Mount, Outlets, Limit, Use };
void CopyRoomField(NoiseForm& form, std::size_t from, const std::vector<std::size_t>& to,
                   RoomField field);

// The table of uses. A new use is added at the end and its row returned.
std::size_t AddUse(NoiseForm& form);
// The rooms that carry the use's name follow its new name, unless another use has it.
void RenameUse(NoiseForm& form, std::size_t use, const std::string& name);
// The rooms of the use whose limit is still the use's follow its new limit.
void SetUseLimit(NoiseForm& form, std::size_t use, NoiseLimit::Kind kind, const std::string& limit);
// The rooms of a deleted use keep their limit and lose its name.
void DeleteUse(NoiseForm& form, std::size_t use);

// The inputs of the form; a failure names the field and the section when a value is wrong
// (a decimal comma is taken for the point).
Result<NoiseInputs> NoiseFormInputs(const NoiseForm& form);
std::string NoiseFormProblem(const NoiseForm& form);

// The results table of the inputs as typed, or why there is none.
struct NoiseResultsView {
    std::vector<NoiseResultRow> rows{};
    std::vector<std::string> notes{};  // the fan assumed, flows not found, rooms left out
    std::string stopped{};             // the form refused or the calculation stopped
};
inline constexpr const char* kNoiseNoRooms =
    "Ни одному концевому участку не задано помещение: уровни в помещениях не рассчитываются.";
inline constexpr const char* kNoiseUnwrittenQuestion = "|   Данные по шуму изменены. Записать ? |";
inline const Buttons& kNoiseCloseButtons = kWriteNotOrCancel;

class Session;
// The dialog as it opens on the session's scheme.
NoiseForm NoiseDialogOf(const Session& session);
// The same when the dialog opens: F1 then shows "shum".
NoiseForm OpenNoiseDialog(Session& session);
// "Записать": a refusal shown (false), or the inputs kept as one step of the history when
// they differ from the scheme's.
bool WriteNoiseDialog(Session& session, const NoiseForm& form);
// The form holds something other than the scheme's data.
bool NoiseFormEdited(const Session& session, const NoiseForm& form);
// Closing with edits not written asks whether to write them; false keeps the dialog open.
bool NoiseDialogMayClose(Session& session, const NoiseForm& form);
// "Рассчитать": the scheme calculated on a copy, its noise with the inputs as typed.
NoiseResultsView NoiseResultsOf(const Session& session, const NoiseForm& form);

}  // namespace kvilon
