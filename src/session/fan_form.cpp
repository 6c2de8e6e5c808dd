/*
 * Turns the fan dialog's table of text cells into fan points and back, checks them, and stores
 * them in the scheme's extras. FanFormPoints is the single parser: FanFormProblem, FanFormEdited
 * and WriteFanForm all go through it. A blank row is therefore skipped, and a bad cell refused,
 * the same way everywhere. The CSV import reads a file, parses it with ParseFanCurveCsv and
 * returns a form built by FanFormOf.
 */
#include "session/fan_form.hpp"

#include <algorithm>

#include "session/file_dialogs.hpp"
#include "solve/fan_curve.hpp"
#include "support/numbers.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"
#include "support/typed_number.hpp"

namespace kvilon {

namespace {

// Indexed by the column of FanRowText, so a failing cell is named by its column.
constexpr const char* kColumnNames[3] = {"расход", "давление", "мощность"};
// A curve's file is a few lines; anything far larger is not one.
constexpr std::size_t kMaxCsvSize = 1u << 20;

}  // namespace

FanForm FanFormOf(const std::string& name, const std::vector<FanPoint>& points) {
    FanForm form{name, {}};
    for (const FanPoint& p : points)
        form.rows.push_back({FormatFloatGeneral(p.flow), FormatFloatGeneral(p.pressure),
                             p.power ? FormatFloatGeneral(*p.power) : std::string()});
    return form;
}

Result<std::vector<FanPoint>> FanFormPoints(const FanForm& form) {
    std::vector<FanPoint> points;
    for (std::size_t r = 0; r < form.rows.size(); ++r) {
        const FanRowText& row = form.rows[r];
        // Messages number rows with r + 1, which still counts skipped blank rows, so the number
        // matches the row in the table.
        if (std::all_of(row.begin(), row.end(), [](const auto& c) { return Trim(c).empty(); }))
            continue;
        std::optional<double> values[3];
        for (int c = 0; c < 3; ++c) {
            // Only the power column may stay empty; its value then stays nullopt.
            if (c == 2 && Trim(row[c]).empty()) continue;
            values[c] = ParseTypedFloat(row[c]);
            if (!values[c])
                return Failure{"Строка " + std::to_string(r + 1) + ", " + kColumnNames[c] + ": \"" +
                               Trim(row[c]) + "\" не является числом."};
        }
        points.push_back({*values[0], *values[1], values[2]});
    }
    return points;
}

std::string FanFormProblem(const FanForm& form) {
    const auto points = FanFormPoints(form);
    if (!points) return points.error();
    return points->empty() ? std::string() : FanCurveProblem(*points);
}

std::string ImplausiblePower(const std::vector<FanPoint>& points) {
    constexpr double kLowest = 0.05, kHighest = 0.95;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const FanPoint& p = points[i];
        if (!p.power || p.flow <= 0 || p.pressure <= 0) continue;
        // Example: 3600 m3/h at 1000 Pa is 1 m3/s times 1000 Pa, which is 1 kW of air power. A
        // shaft power of 2 kW gives an efficiency of 0.5 and passes. A value of 2000, typed in W,
        // gives 0.0005 and is asked about.
        const double airPower = p.flow / 3600 * p.pressure / 1000;  // kW
        // A zero or negative power gets efficiency 0, which is always below the lowest bound.
        const double efficiency = *p.power > 0 ? airPower / *p.power : 0;
        if (efficiency >= kLowest && efficiency <= kHighest) continue;
        // Below 1 % the percentage is printed with three decimals, so tiny efficiencies stay
        // readable.
        return "|Точка " + std::to_string(i + 1) + ": мощность " + FormatFloatGeneral(*p.power) +
               " кВт при расходе " + FormatFloatGeneral(p.flow) + " м3/ч и давлении " +
               FormatFloatGeneral(p.pressure) + " Па|означает КПД вентилятора " +
               FormatPlain(efficiency < 0.01 ? 3 : 1, efficiency * 100) +
               " %.|Мощность задается в кВт. Записать как есть ?|";
    }
    return {};
}

bool FanFormEdited(const SchemeExtras& extras, const FanForm& form) {
    const auto points = FanFormPoints(form);
    if (!points) return true;  // something typed that is no number yet
    // The name counts only when there are points, just as WriteFanForm stores it, so a leftover
    // name in a form with no rows is not an edit.
    const std::string name = points->empty() ? std::string() : Trim(form.name);
    return *points != extras.fanCurve || name != extras.fanName;
}

bool WriteFanForm(Workspace& ws, const FanForm& form, UserInterface& ui) {
    if (const std::string problem = FanFormProblem(form); WarnIf(ui, !problem.empty(), problem))
        return false;
    // FanFormProblem came back empty, so FanFormPoints succeeded and holds a value.
    auto points = *FanFormPoints(form);
    if (const std::string question = ImplausiblePower(points);
        !question.empty() && !AgreedToWrite(ui, question))
        return false;
    const std::string name = points.empty() ? std::string() : Trim(form.name);
    // An unchanged curve and name return true without marking the scheme modified.
    if (points == ws.extras.fanCurve && name == ws.extras.fanName) return true;
    ws.extras.fanCurve = std::move(points);
    ws.extras.fanName = name;
    ws.extras.Replace(kFanPartName);
    ws.state.schemeModified = true;
    return true;
}

std::optional<FanForm> ImportFanCsv(const std::filesystem::path& path, UserInterface& ui) {
    std::string text;
    const Status read = ReadRegularFile(path, text, kMaxCsvSize + 1);
    const std::string lead = "Файл " + path.string() + " не прочитан";
    if (WarnIf(ui, !read, lead + ": " + read.Reason() + ".")) return std::nullopt;
    // The read limit is one above kMaxCsvSize, and any text longer than kMaxCsvSize is refused
    // here.
    if (WarnIf(ui, text.size() > kMaxCsvSize, lead + ": больше 1 МБ.")) return std::nullopt;
    const auto points = ParseFanCurveCsv(text);
    if (WarnIf(ui, !points, lead + ".|" + points.error())) return std::nullopt;
    // The form is named after the file's stem: importing folder/A1.csv gives "A1".
    return FanFormOf(path.stem().string(), *points);
}

std::optional<FanForm> AskImportFanCsv(const WorkspaceState& st, WindowState& window,
                                       UserInterface& ui) {
    const auto path = AskOpenFileIn(st, window, ui, "Импорт характеристики вентилятора",
                                    "Характеристика вентилятора (*.csv)|*.csv");
    // A cancelled dialog returns nothing, with no message shown.
    if (!path) return std::nullopt;
    return ImportFanCsv(*path, ui);
}

}  // namespace kvilon
