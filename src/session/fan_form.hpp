#pragma once
// The "Вентилятор" dialog without its window: the table of the curve's points as typed, what
// the chart beside it can draw, the CSV import, and what "Записать" checks and stores.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "session/unwritten_edits.hpp"
#include "session/window_state.hpp"
#include "support/result.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// A row of the table as typed: flow (m3/h), pressure (Pa), power (kW, may stay empty).
using FanRowText = std::array<std::string, 3>;

struct FanForm {
    std::string name;  // the catalogue name the curve came by; may be empty
    std::vector<FanRowText> rows;
    bool operator==(const FanForm&) const = default;
};

inline constexpr const char* kFanDialogTitle = "Вентилятор";
// Under the table: how the curve runs between the points, and how many points follow a
// catalogue curve (three under-read a parabola by about half a per cent).
inline constexpr const char* kFanCurveNote =
    "Между точками характеристика монотонна (без выбросов); за крайними точками не "
    "продолжается.\nПять точек и более хорошо следуют каталожной кривой; три точки дают лишь "
    "грубую оценку.";

// The dialog as it opens on the scheme's curve, or after a pick or an import.
FanForm FanFormOf(const std::string& name, const std::vector<FanPoint>& points);
// The points of the rows; a row left blank is skipped. A failure names the row and the
// column when a cell is not a number (a decimal comma is allowed).
Result<std::vector<FanPoint>> FanFormPoints(const FanForm& form);
// Why "Записать" would refuse the rows (the cell or the curve's own refusal); empty when it
// would store them. No rows at all is no refusal: the scheme is left without a curve.
std::string FanFormProblem(const FanForm& form);
// "Записать": the curve (or none) and its name into the scheme's extras, the scheme marked
// changed when they differ. A refusal is shown and nothing stored (false); an implausible
// power is asked about first.
bool WriteFanForm(Workspace& ws, const FanForm& form, UserInterface& ui);
// The question about a power that no fan has at its point (an efficiency of the air's power
// over the shaft's outside 5-95 %: mostly W typed for kW); empty when every power is plausible.
std::string ImplausiblePower(const std::vector<FanPoint>& points);
// The form holds another curve or name than the scheme's (blank rows aside).
bool FanFormEdited(const SchemeExtras& extras, const FanForm& form);
inline constexpr const char* kFanUnwrittenQuestion =
    "|   Характеристика вентилятора изменена. Записать ? |";
// "Импорт из CSV…": the file's points, named after the file, or nothing once the reason was
// shown (a file that cannot be read, a line that is not "расход;давление[;мощность]").
std::optional<FanForm> ImportFanCsv(const std::filesystem::path& path, UserInterface& ui);
// The same with the file asked for, in the folder of the file dialogs.
std::optional<FanForm> AskImportFanCsv(const WorkspaceState& st, WindowState& window,
                                       UserInterface& ui);

}  // namespace kvilon
