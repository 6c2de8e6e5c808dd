#include "session/session.hpp"

#include <fstream>
#include <sstream>

#include "support/folders.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/sections.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOkButton = "      Ок      ";
constexpr const char* kNoSchemeText =
    "|Схема вентиляции еще не создана и не открыта. |Выберите \"Новая\" для создания новой "
    "схемы|или \"Загрузить\" для загрузки уже существующей|схемы вентиляции(аспирации).|";
constexpr const char* kSavedText = "|Схема вентиляции успешно записана !|";
// A failed write must not pass for a saved scheme.
constexpr const char* kWriteFailedText =
    "|Не удалось записать схему вентиляции !|Проверьте, что папка доступна для записи|и на диске "
    "есть место.|";

}  // namespace

FirstTabLayout FirstTabFor(int kind) {
    FirstTabLayout l;
    l.captions = {
        "Температура:", "Плотность:", "Напор вентилятора:", "Производительность вентилятора:"};
    l.units = {kind >= 3 ? "град.С:" : "град.С", "кг/м3", "Па", "м3/ч"};
    l.visible = {true, true, false, false};
    l.decimals = {0, 3, 0, 0};
    l.densityButton = true;
    l.compensation = true;
    if (kind == 2) {
        l.captions[0] = "Температура внутреннего воздуха:";
        l.captions[1] = "Температура наружного воздуха:";
        l.units[1] = "град.С";
        l.decimals[1] = 0;
        l.densityButton = false;
        l.floorsTab = true;
        l.compensation = false;
    }
    if (kind >= 4 && kind <= 6) l.visible = {true, true, true, true};
    return l;
}

std::string ReadLastScheme(const fs::path& programFolder) {
    std::ifstream in(programFolder / kConfigFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto eq = line.find('=');
        if (eq != std::string::npos && Trim(line.substr(0, eq)) == "name_shema")
            return Trim(line.substr(eq + 1));
    }
    return {};
}

bool WriteLastScheme(const fs::path& programFolder, const std::string& path) {
    return WriteFileReplacing(programFolder / kConfigFile, "name_shema=" + path + "\n");
}

Session::Session(UserInterface& ui, fs::path programFolder) : ui_(ui) {
    ws.state.programFolder = std::move(programFolder);
    ResetState();
}

void Session::ResetState() {
    auto& st = ws.state;
    st.schemeModified = false;
    st.needsRecalc = true;
    st.helpContext.clear();
    st.calcKind = 0;
    st.airTemp = 20;
    st.outsideTemp = 5;
    st.airDensity = 1.205;
    st.fanHead = 0;
    st.fanFlow = 0;
    st.windSpeed = 0;
    st.deflectorOn = false;
    st.deflectorShape = 0;
    lossSummary.clear();
}

bool Session::Start(const std::optional<std::string>& schemeFromCommandLine) {
    const fs::path& folder = ws.state.programFolder;
    std::error_code ec;
    fs::create_directories(folder / "TEMP", ec);
    ResetState();
    std::string last = ReadLastScheme(folder);
    if (!fs::exists(folder / kTemplateFile, ec)) {
        ui_.ShowMessageBox(
            "|В каталоге программы отсутствует файл blank.rtf !|Скопируйте его с дистрибутива и|"
            "перезапустите программу !|",
            "   Отмена   ", "Работа невозможна", 12, 10);
        return false;
    }
    if (schemeFromCommandLine) {
        LoadSheme(*schemeFromCommandLine, true);
    } else if (!last.empty()) {
        if (!fs::exists(last, ec) && fs::exists(folder / fs::path(last).filename(), ec))
            last = (folder / fs::path(last).filename()).string();
        LoadSheme(last, false);
    }
    Obnov();
    ObnulEV();
    ObnovEV();
    return true;
}

int Session::SavePrompt() {
    if (!ws.state.schemeModified || ws.state.currentSchemeFile.empty()) return 2;
    int answer = ui_.ShowMessageBox("|   В схеме были сделаны изменения. Сохранить ? |",
                                    "   Сохранить   |   Не сохранять", "Внимание", 11, 10);
    if (answer == 1) {
        ZapisEV();
        if (!WriteScheme()) return 0;  // nothing is lost: the command stops
    }
    return answer;
}

bool Session::WriteScheme() {
    if (WriteTableSet(ws.state.currentSchemeFile, ws.scheme.Tables())) return true;
    ui_.ShowMessageBox(kWriteFailedText, kOkButton, "Ошибка", 12, 10);
    return false;
}

void Session::CloseSchemeView() {
    ws.state.currentSchemeFile.clear();
    tabAreaVisible = false;
}

bool Session::LoadSheme(const std::string& path, bool reportErrors) {
    const bool asked = ws.state.schemeModified && !ws.state.currentSchemeFile.empty();
    if (SavePrompt() == 0) return false;
    if (asked) {
        ws.state.schemeModified = false;
        ws.state.currentSchemeFile.clear();
    }
    ws.scheme.Clear();
    if (!ReadTableSet(path, ws.scheme.Tables())) {
        // Half a scheme is never shown or saved over the damaged file.
        ws.scheme.Clear();
        if (reportErrors)
            ui_.ShowMessageBox(
                "|   Схема отсутствует или повреждена !| Попробуйте загрузить другую схему или "
                "создать новую|",
                kOkButton, "Ошибка", 12, 10);
        CloseSchemeView();
        return false;
    }
    ws.state.currentSchemeFile = path;
    ws.state.schemeModified = false;
    tabAreaVisible = true;
    WriteLastScheme(ws.state.programFolder, path);
    SortShem(ws.scheme.Shem);
    SortMest(ws.scheme.Mest);
    report.Close();  // the record stream of another scheme does not belong to this one
    values = StoredCalcValues(ws);
    ObnulEV();
    ObnovEV();
    return true;
}

void Session::NewSheme() {
    if (SavePrompt() == 0) return;
    auto path = ui_.AskSaveFile(ws.state.programFolder.string(), kSchemeFilter, "sxm");
    if (!path) return;
    Scheme empty;
    if (!WriteTableSet(*path, empty.Tables())) {
        ui_.ShowMessageBox(kWriteFailedText, kOkButton, "Ошибка", 12, 10);
        return;
    }
    ws.state.schemeModified = false;
    ws.scheme.Clear();
    report.Close();
    ws.state.currentSchemeFile = *path;
    WriteLastScheme(ws.state.programFolder, *path);
    tabAreaVisible = true;
    firstTab[0] = 20;
    firstTab[1] = 1.2;
    ws.state.airTemp = 20;
    ws.state.airDensity = 1.2;
}

void Session::Load() {
    if (SavePrompt() == 0) return;
    auto path = ui_.AskOpenFile("Загрузить схему вентиляции", ws.state.programFolder.string(),
                                kSchemeFilter);
    if (!path) return;
    ws.state.schemeModified = false;
    ws.state.currentSchemeFile.clear();
    LoadSheme(Trim(*path), true);
    Obnov();
    ObnulEV();
    ObnovEV();
}

void Session::Save() {
    if (ws.state.currentSchemeFile.empty()) {
        ui_.ShowMessageBox(kNoSchemeText, kOkButton, "", 12, 10);
        return;
    }
    ZapisEV();
    if (!WriteScheme()) return;
    ws.state.schemeModified = false;
    ui_.ShowMessageBox(kSavedText, kOkButton, "Запись", 11, 10);
}

void Session::SaveAs() {
    if (ws.state.currentSchemeFile.empty()) {
        ui_.ShowMessageBox(kNoSchemeText, kOkButton, "", 12, 10);
        return;
    }
    auto path = ui_.AskSaveFile(ws.state.programFolder.string(), kSchemeFilter, "sxm");
    if (!path) return;
    std::error_code ec;
    if (fs::exists(*path, ec) &&
        ui_.ShowMessageBox("|Файл " + *path + " уже существует|Перезаписать ?|",
                           "  Перезаписать  |    Отмена    ", "Запись", 11, 10) != 1)
        return;
    const std::string previous = ws.state.currentSchemeFile;
    ws.state.currentSchemeFile = *path;
    ZapisEV();
    if (!WriteScheme()) {
        ws.state.currentSchemeFile = previous;  // still the file the scheme came from
        return;
    }
    WriteLastScheme(ws.state.programFolder, *path);
    tabAreaVisible = true;
    ws.state.schemeModified = false;
    ui_.ShowMessageBox(kSavedText, kOkButton, "Запись", 11, 10);
}

bool Session::Exit() {
    if (ws.state.schemeModified && !ws.state.currentSchemeFile.empty()) {
        int answer = ui_.ShowMessageBox("|   В схеме были сделаны изменения. Сохранить ? |",
                                        "   Сохранить   |   Не сохранять  |     Отмена    ",
                                        "Внимание", 11, 10);
        if (answer == 0 || answer == 3) return false;
        if (answer == 1) {
            ZapisEV();
            if (!WriteScheme()) return false;  // stay open rather than lose the changes
            ws.state.schemeModified = false;
            ws.state.currentSchemeFile.clear();
        }
    }
    DeleteFolderTree(ws.state.programFolder / "TEMP");
    return true;
}

std::string Session::Title() const {
    return "Квилон [" + ws.state.currentSchemeFile + "]";
}

// ---------------------------------------------------------------------------------------

// The first tab's fields of Param from the current values.
static void CopyCurrentValues(const WorkspaceState& st, ParamRecord& p) {
    p.t = st.airTemp;
    p.P = st.airDensity;
    p.t_nar = st.outsideTemp;
    p.Napor = st.fanHead;
    p.RashodV = st.fanFlow;
    p.tip_z = st.calcKind;
    p.Deflektor = st.deflectorOn;
    p.V_vetra = st.windSpeed;
    p.tip_def = st.deflectorShape;
}

void Session::EnsureParam() {
    if (!ws.scheme.Param.Empty()) return;
    // A record made by any edit starts from the values on screen, so that saving a scheme
    // whose first tab was never touched keeps its calculation kind and medium.
    ParamRecord p;
    CopyCurrentValues(ws.state, p);
    ws.scheme.Param.rows.push_back(p);
}

void Session::Obnov() {
    ParametersFromParam(ws);
    const auto& st = ws.state;
    firstTab = {st.airTemp, st.airDensity, 0, 0};
    if (st.calcKind == 2) firstTab[1] = st.outsideTemp;
    if (st.calcKind >= 4 && st.calcKind <= 6) {
        firstTab[2] = st.fanHead;
        firstTab[3] = st.fanFlow;
    }
    if (st.calcKind == 2) ObnovEV();
}

void Session::StoreFirstTab() {
    auto& st = ws.state;
    st.airTemp = firstTab[0];
    if (st.calcKind == 2) {
        st.outsideTemp = firstTab[1];
        st.deflectorOn = floors.deflector;
        st.windSpeed = floors.windSpeed;
        st.deflectorShape = floors.shape;
    } else {
        st.airDensity = firstTab[1];
    }
    if (st.calcKind >= 4 && st.calcKind <= 6) {
        st.fanHead = firstTab[2];
        st.fanFlow = firstTab[3];
    }
    EnsureParam();
    CopyCurrentValues(st, ws.scheme.Param.rows.front());
    st.schemeModified = true;
}

void Session::KindChange(int kind) {
    ws.state.calcKind = kind;
    EnsureParam();
    ws.scheme.Param.rows.front().tip_z = kind;
    Obnov();
    ObnulEV();
    ObnovEV();
    ws.state.schemeModified = true;
}

void Session::DensityButton() {
    const long double t = firstTab[0];
    if (t + 273 == 0) return;  // no density at absolute zero
    firstTab[1] = static_cast<double>(RoundDecimals(3, 352.9478L / (t + 273)));
    StoreFirstTab();
}

void Session::ObnulEV() {
    FloorsTab cleared;
    cleared.shape = -1;
    if (!ws.scheme.Param.Empty()) {
        const auto& p = ws.scheme.Param.rows.front();
        cleared.storeys = p.kol_etaz;
        cleared.windSpeed = p.V_vetra;
        cleared.chimney = p.h_truba;
        cleared.slab = p.h_perekr;
        cleared.atticHeight = p.hcherdak;
        cleared.basementHeight = p.hpodval;
        cleared.storeyHeight = p.hetaz;
        cleared.attic = p.cherdak;
        cleared.basement = p.podval;
        cleared.equalStoreys = p.rav_etaz;
        cleared.deflector = p.Deflektor;
        cleared.shape = ws.state.deflectorShape;
    }
    floors = cleared;
}

void Session::ObnovEV() {
    floors.windEnabled = floors.deflector;
    NapolnSetkaEtaz();
}

void Session::NapolnSetkaEtaz() {
    if (floors.storeys > 200) floors.storeys = 200;
    const int n = floors.storeys > 0 ? static_cast<int>(floors.storeys) : 0;
    floors.rows.clear();
    if (floors.basement) floors.rows.push_back({"подвал", ""});
    for (int i = 1; i <= n; ++i) floors.rows.push_back({std::to_string(i), ""});
    if (floors.attic) floors.rows.push_back({"чердак", ""});
    const auto& etaz = ws.scheme.Etaz.rows;
    std::size_t at = 0;  // one pass through the stored floors, never going back
    for (auto& row : floors.rows) {
        const bool storey = row.name != "чердак" && row.name != "подвал";
        if (row.name == "чердак") row.height = FormatGrouped(3, 0, floors.atticHeight);
        if (row.name == "подвал") row.height = FormatGrouped(3, 0, floors.basementHeight);
        if (storey && floors.equalStoreys) row.height = FormatGrouped(3, 0, floors.storeyHeight);
        while (at < etaz.size() && Trim(etaz[at].n_etaz) != Trim(row.name)) ++at;
        if (at == etaz.size()) continue;
        if (storey)
            row.height =
                FormatPlain(3, floors.equalStoreys ? floors.storeyHeight : etaz[at].h_etaz);
    }
}

void Session::ZapisEV() {
    EnsureParam();
    auto& p = ws.scheme.Param.rows.front();
    p.kol_etaz = static_cast<std::int32_t>(floors.storeys);
    p.V_vetra = floors.windSpeed;
    p.h_truba = floors.chimney;
    p.h_perekr = floors.slab;
    p.hcherdak = floors.atticHeight;
    p.hpodval = floors.basementHeight;
    p.hetaz = floors.storeyHeight;
    p.cherdak = floors.attic;
    p.podval = floors.basement;
    p.rav_etaz = floors.equalStoreys;
    p.Deflektor = floors.deflector;
    p.tip_def = floors.shape == 1 ? 1 : 0;
    ws.scheme.Etaz.Clear();
    for (const auto& row : floors.rows) {
        EtazRecord e;
        e.n_etaz = CutChars(Trim(row.name), 6);
        e.h_etaz = static_cast<double>(ParseFloatOrZero(row.height));
        ws.scheme.Etaz.rows.push_back(e);
    }
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
}

void Session::FloorsEdited() {
    ws.state.schemeModified = true;
    StoreFirstTab();
    ObnovEV();
}

void Session::EditFloorHeight(std::size_t row) {
    if (WarnIf(ui_, floors.rows.empty(),
               "В расчитываемом здании не введено ни одного этажа! |Введите число этажей!|"))
        return;
    if (row >= floors.rows.size()) return;
    auto& r = floors.rows[row];
    const bool storey = r.name != "чердак" && r.name != "подвал";
    auto height = ui_.AskFloorHeight("Изменение характеристик этажа: " + r.name,
                                     static_cast<double>(ParseFloatOrZero(r.height)),
                                     storey && !floors.equalStoreys);
    if (!height) return;
    r.height = FormatPlain(3, *height);
    ZapisEV();
}

CalcOutcome Session::Calculate() {
    ZapisEV();
    CalcContext ctx{ws, report, results, ui_, values, reports, true};
    CalcOutcome outcome = RunCalculation(ctx);
    if (outcome == CalcOutcome::Calculated && ws.state.calcKind != 2) lossSummary = values.summary;
    return outcome;
}

void Session::PrintShort() {
    PrintShortReport(ws, values, report, ui_);
}

void Session::PrintFull() {
    if (!report.IsOpen() && Calculate() != CalcOutcome::Calculated) return;
    CalcContext ctx{ws, report, results, ui_, values, reports, true};
    PrintFullReport(ctx);
}

void Session::TabEntered(MainTab tab) {
    if (tab == MainTab::CalculationTable && ws.state.needsRecalc) Calculate();
    if (tab == MainTab::Floors) {
        ObnulEV();
        ObnovEV();
    }
}

void Session::TabLeft(MainTab tab) {
    if (tab == MainTab::Floors) ZapisEV();
}

}  // namespace kvilon
