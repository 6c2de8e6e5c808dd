#include "session/session.hpp"

#include <algorithm>

#include "diagram/leakage_colours.hpp"
#include "diagram/room_noise_colours.hpp"
#include "reports/calc_table_csv.hpp"
#include "reports/calc_table_xlsx.hpp"
#include "resistances/element_commands.hpp"
#include "session/file_dialogs.hpp"
#include "support/numbers.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/leakage_part.hpp"
#include "workspace/materials.hpp"
#include "workspace/physics.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNextVersion = "появится в следующей версии программы.";

struct TabRow {
    MainTab tab;
    const char* caption;
    const char* topic;
};
constexpr TabRow kTabs[] = {
    {MainTab::Parameters, "Характеристики схемы", "main"},
    {MainTab::Floors, "Этажи", "shag2a"},
    {MainTab::Sections, "Участки", "shag2"},
    {MainTab::Resistances, "Местные сопротивления", "shag3"},
    {MainTab::CalculationTable, "Расчетная таблица", "shag4"},
    {MainTab::NetworkDiagram, "Схема сети", "main"},
};

const TabRow& RowOf(MainTab tab) {
    for (const auto& r : kTabs)
        if (r.tab == tab) return r;
    return kTabs[0];
}

}  // namespace

const char* TabCaption(MainTab tab) {
    return RowOf(tab).caption;
}

const char* TabTopic(MainTab tab) {
    return RowOf(tab).topic;
}

namespace {
void NextVersionNote(UserInterface& ui, const std::string& lead) {
    ui.ShowMessageBox(
        {"|" + lead + kNextVersion + "|", button::kOkCyrillic, "", Picture::Information});
}
}  // namespace

Session::Session(UserInterface& ui, fs::path programFolder)
    : ui_(ui), run_(ws_, ui), document_(ws_, ui, floors_, run_) {
    ws_.state.programFolder = std::move(programFolder);
    ResetState();
}

void Session::ResetState() {
    auto& st = ws_.state;
    st.schemeModified = false;
    st.needsRecalc = true;
    st.helpContext.clear();
    st.calcKind = 0;
    st.airTemp = 20;
    st.outsideTemp = 5;
    st.airDensity = static_cast<double>(kAirDensityAt20);
    st.fanHead = 0;
    st.fanFlow = 0;
    st.windSpeed = 0;
    st.deflectorOn = false;
    st.deflectorShape = 0;
    run_.ClearLossSummary();
}

bool Session::Start(const std::optional<std::string>& schemeFromCommandLine) {
    const fs::path& folder = ws_.state.programFolder;
    const UserFolders& user = ws_.state.user;
    std::error_code ec;
    if (!user.InProgramFolder()) {
        PrepareUserFolder(user.data, folder, {kMaterialsFile});
        PrepareUserFolder(user.config, folder, {kConfigFile});
    }
    fs::create_directories(ReportsFolder(ws_.state) / "TEMP", ec);
    ResetState();
    run_.Live().Switch(ReadLiveResultsOption(ConfigFolder(ws_.state)));
    recent_ = ReadRecentSchemes(ConfigFolder(ws_.state));
    std::string last = ReadLastScheme(ConfigFolder(ws_.state));
    if (!fs::exists(folder / kTemplateFile, ec)) {
        ui_.ShowMessageBox(
            {"|В каталоге программы отсутствует файл blank.rtf !|Скопируйте его с дистрибутива и|"
             "перезапустите программу !|",
             button::kCancel, "Работа невозможна", Picture::Stop});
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
    if (base_)
        Rebase();  // the forms refilled after the scheme opened are no change
    else
        AfterOpening({});
    return true;
}

bool Session::LoadSheme(const std::string& path, bool reportErrors) {
    const std::string before = ws_.state.currentSchemeFile;
    const bool loaded = document_.LoadSheme(path, reportErrors);
    AfterOpening(before);
    return loaded;
}

void Session::NewSheme() {
    const std::string before = ws_.state.currentSchemeFile;
    Checkpoint();
    document_.NewSheme();
    AfterOpening(before);
}

bool Session::Load() {
    const std::string before = ws_.state.currentSchemeFile;
    Checkpoint();
    const bool opened = document_.Load();
    AfterOpening(before);
    return opened;
}

bool Session::Open(const std::string& path) {
    const std::string before = ws_.state.currentSchemeFile;
    Checkpoint();
    const bool opened = document_.Open(path);
    AfterOpening(before);
    std::error_code ec;
    if (!opened && !fs::exists(path, ec) && std::count(recent_.begin(), recent_.end(), path)) {
        recent_ = RecentWithout(std::move(recent_), path);
        WriteRecentSchemes(ConfigFolder(ws_.state), recent_);
    }
    return opened;
}

void Session::NoteRecent() {
    const std::string& file = ws_.state.currentSchemeFile;
    if (file.empty() || (!recent_.empty() && recent_.front() == file)) return;
    recent_ = RecentWith(std::move(recent_), file);
    WriteRecentSchemes(ConfigFolder(ws_.state), recent_);
}

void Session::Save() {
    Checkpoint();
    document_.Save();
    Rebase();
}

void Session::SaveAs() {
    Checkpoint();
    document_.SaveAs();
    Rebase();
    NoteRecent();
}

CalcOutcome Session::Calculate() {
    Record({});
    const CalcOutcome outcome = run_.Calculate(floors_);
    Rebase();
    return outcome;
}

void Session::PrintFull() {
    Checkpoint();
    run_.PrintFull(floors_);
    Rebase();
}

void Session::SaveFullReportAs() {
    Checkpoint();
    run_.SaveFullAs(floors_);
    Rebase();
}

void Session::SaveFullReportPdf() {
    Checkpoint();
    run_.SaveFullPdf(floors_);
    Rebase();
}

bool Session::Checkpoint(std::string what) {
    if (!Record(std::move(what))) return false;
    CalculateLive();
    return true;
}

bool Session::Record(std::string what) {
    auto now = CaptureState(ws_, floors_, base_.get());
    // An edit of the sections can leave a shut number on no end section; it goes with the edit.
    if (base_ && !(base_->Shem == now->Shem) && DropStaleClosed(ws_.extras, ws_.scheme.Shem))
        now = CaptureState(ws_, floors_, base_.get());
    const bool changed = base_ && !SameState(*base_, *now);
    if (changed) {
        KeepFlows(std::nullopt);  // solved for the scheme before the change
        if (editListener_.recorded)
            editListener_.recorded(
                EditStep{what.empty() ? DescribeEdit(*base_, *now) : std::move(what), base_, now});
    }
    base_ = std::move(now);
    return changed;
}

void Session::CalculateLive() {
    if (!run_.Live().On() || !document_.TabAreaVisible()) return;
    run_.Run(floors_);
    Rebase();  // the results are no change of the user's
}

void Session::SetLiveResults(bool on) {
    run_.Live().Switch(on);
    WriteLiveResultsOption(ConfigFolder(ws_.state), on);
    if (!on) return;
    Record({});
    CalculateLive();
}

void Session::KeepFlows(std::optional<ActualFlows> flows) {
    flows_ = std::move(flows);
    chart_.reset();
    run_.SetActualFlows(flows_ ? &*flows_ : nullptr);
}

std::optional<std::size_t> Session::Renumber(const RenumberPlan& plan,
                                             std::optional<std::size_t> chosenRow) {
    Checkpoint();
    const auto& rows = ws_.scheme.Shem.rows;
    const auto number = chosenRow && *chosenRow < rows.size()
                            ? std::optional<std::int32_t>(rows[*chosenRow].N_uch)
                            : std::nullopt;
    ApplyRenumbering(ws_, plan);
    Checkpoint(kRenumberStep);
    return number ? RowOfRenumbered(ws_.scheme.Shem, plan, *number) : std::nullopt;
}

bool Session::Step(const char* step, const std::function<bool()>& change) {
    Checkpoint();
    if (!change()) return false;
    Checkpoint(step);
    return true;
}

std::size_t Session::AddSectionAt(const SectionAddition& plan, AddPlace place,
                                  const SectionInput& typed, const MaterialChoice& materials) {
    std::size_t row = 0;
    Step(place == AddPlace::After ? kAddAfterStep : kAddBranchStep, [&] {
        row = AddPlanned(ws_, plan, typed, materials);
        return true;
    });
    return row;
}

bool Session::Remove(std::size_t row, RemoveWhat what) {
    return Step(what == RemoveWhat::Section ? kRemoveSectionStep : kRemoveBranchStep,
                [&] { return RemoveAsked(ws_, ui_, row, what); });
}

bool Session::Reconnect(std::size_t row, std::string_view typedTarget) {
    return Step(kReconnectStep, [&] { return ReconnectAsked(ws_, ui_, row, typedTarget); });
}

std::size_t Session::Split(std::size_t row, const kvilon::Split& plan, double keptLength,
                           bool resistancesMove) {
    std::size_t at = row;
    Step(kSplitStep, [&] {
        at = ApplySplit(ws_, row, plan, keptLength, resistancesMove);
        return true;
    });
    return at;
}

bool Session::Reconnect(std::size_t row, std::size_t targetRow) {
    return Step(kReconnectStep, [&] { return ReconnectAsked(ws_, ui_, row, targetRow); });
}

std::optional<std::size_t> Session::Paste(const PastePlan& plan) {
    std::optional<std::size_t> row;
    Step(kPasteStep, [&] { return (row = PasteTold(ws_, ui_, plan)).has_value(); });
    return row;
}

void Session::Rebase() {
    base_ = CaptureState(ws_, floors_, base_.get());
}

void Session::AfterOpening(const std::string& fileBefore) {
    NoteRecent();
    auto now = CaptureState(ws_, floors_, base_.get());
    const bool another =
        !base_ || fileBefore != ws_.state.currentSchemeFile || !SameState(*base_, *now);
    base_ = std::move(now);
    // The run of the scheme before says nothing of this one: entering the table calculates.
    if (another) ws_.state.needsRecalc = true;
    if (another) KeepFlows(std::nullopt);
    if (another && editListener_.cleared) editListener_.cleared();
}

bool Session::WriteFan(const FanForm& form) {
    const SchemeExtras before = ws_.extras;
    if (!WriteFanForm(ws_, form, ui_)) return false;
    if (ws_.extras != before) KeepFlows(std::nullopt);
    Checkpoint("Вентилятор");
    return true;
}

bool Session::WriteLeakage(const LeakageInput& leakage) {
    return Step("Утечки", [&] {
        if (ws_.extras.leakage == leakage) return false;
        ws_.extras.leakage = leakage;
        ws_.extras.Replace(kLeakagePartName);
        ws_.state.schemeModified = true;
        ws_.state.needsRecalc = true;
        return true;
    });
}

NoiseInputs Session::NoiseData() const {
    return ws_.extras.noise.value_or(NoiseInputs{});
}

bool Session::WriteNoise(const NoiseInputs& inputs) {
    return Step("Шум", [&] {
        const SchemeExtras before = ws_.extras;
        KeepNoiseInputs(ws_.extras, inputs);
        if (ws_.extras == before) return false;
        ws_.state.schemeModified = true;
        return true;
    });
}

CalculatedNoise Session::NoiseOf(const NoiseInputs& inputs) const {
    return NoiseOnACopy(ws_, floors_, inputs);
}

ActualFlowsRun Session::OpenActualFlows() {
    ws_.state.helpContext = "fakt";
    return SolveActual(ShutEnds(ws_.scheme.Shem, ws_.extras.closed));
}

ActualFlowsRun Session::SolveActual(const std::set<std::int32_t>& closed) {
    // Edits not yet recorded go first: recorded after the solve they would drop it.
    Checkpoint();
    if (closed != ws_.extras.closed) {
        ws_.extras.closed = closed;
        ws_.extras.Replace(kClosedPartName);
        ws_.state.schemeModified = true;
        Checkpoint();  // the shut ends are a change of the scheme, one step of the history
    }
    PrepareCalculation(ws_, floors_);
    Rebase();  // the floors tab stored is no change
    ActualFlowsRun run = RunActualFlows(ws_, closed, ui_);
    KeepFlows(run.flows.status == SolveStatus::Solved ? std::optional(run.flows) : std::nullopt);
    if (flows_) chart_ = run.chart;
    return run;
}

void Session::RestoreEdit(const SchemeState& state) {
    RestoreState(state, ws_, floors_);
    KeepFlows(std::nullopt);
    run_.TablesRestored();
    Rebase();
    CalculateLive();
}

bool Session::StoreFirstTab(const FirstTabFields& shown) {
    const FirstTabCheck check = CheckFirstTab(ws_.state.calcKind, shown, FirstTab());
    if (check.refusal) {
        ui_.ShowMessageBox({*check.refusal, button::kOkCyrillic, "Ошибка", Picture::Stop});
        return false;
    }
    for (const std::string& warning : check.warnings)
        ui_.ShowMessageBox({warning, button::kOkCyrillic, "Внимание", Picture::Information});
    kvilon::StoreFirstTab(ws_, shown, floors_);
    Checkpoint();
    return true;
}

void Session::KindChange(int kind) {
    ws_.state.calcKind = kind;
    EditParam(ws_).tip_z = kind;
    Obnov();
    ObnulEV();
    ObnovEV();
    ws_.state.schemeModified = true;
    Checkpoint();
}

void Session::DensityButton(double temperature) {
    FirstTabFields fields = FirstTab();
    fields[0] = temperature;
    const auto density = DensityAt(temperature);
    if (density) fields[1] = *density;
    // The temperature is stored as any typed one; the density only when the formula gives one.
    if (!StoreFirstTab(fields) || density) return;
    ui_.ShowMessageBox({"|При температуре " + FormatFloatGeneral(temperature) +
                            " град.С|плотность воздуха по формуле не рассчитывается !|",
                        button::kOkCyrillic, "Ошибка", Picture::Stop});
}

void Session::FloorsEdited(const FloorFields& typed) {
    floors_.fields = typed;
    ws_.state.schemeModified = true;
    // For natural ventilation this copies the deflector settings into the current values.
    StoreFirstTab(FirstTab());
    ObnovEV();
    Checkpoint();
}

void Session::DeflectorShapeChosen(int shape) {
    floors_.shape = shape;
    ws_.state.deflectorShape = shape;
    ws_.state.schemeModified = true;
    Checkpoint();
}

void Session::EditFloorHeight(std::size_t row) {
    auto& rows = floors_.rows;
    if (WarnIf(ui_, rows.empty(),
               "В расчитываемом здании не введено ни одного этажа! |Введите число этажей!|"))
        return;
    if (row >= rows.size()) return;
    auto& r = rows[row];
    auto height = ui_.AskFloorHeight("Изменение характеристик этажа: " + r.name,
                                     static_cast<double>(ParseFloatOrZero(r.height)),
                                     IsStoreyRow(r.name) && !floors_.fields.equalStoreys);
    if (!height) return;
    r.height = FormatPlain(3, *height);
    ZapisEV();
    Checkpoint();
}

const KindDescriptor* Session::KindToAdd(int code) {
    const KindDescriptor* kind = FindKind(code);
    if (!kind && code != 0) NextVersionNote(ui_, "Расчет этого местного сопротивления|");
    return kind;
}

const KindDescriptor* Session::KindToChange(std::size_t index) {
    const auto& mest = ws_.scheme.Mest.rows;
    if (index >= mest.size()) return nullptr;
    const KindDescriptor* kind = FindKind(mest[index].cod);
    if (!kind) NextVersionNote(ui_, "Расчет этого местного сопротивления|");
    return kind;
}

std::optional<CorrectionForm> Session::Correction(std::optional<std::size_t> row) {
    const auto& shem = ws_.scheme.Shem;
    if (shem.Empty()) return std::nullopt;
    return OpenCorrection(shem, row && *row < shem.Size() ? *row : 0);
}

bool Session::CorrectionWritten(std::size_t row, const CorrectionForm& form) {
    if (!WriteCorrection(ws_, row, form)) return false;
    Calculate();
    return true;
}

std::optional<CompensationWizard> Session::Compensation(std::optional<std::size_t> row) {
    const auto& rows = ws_.scheme.Shem.rows;
    if (!row || *row >= rows.size()) return std::nullopt;
    if (!CompensationRequested(ui_, rows[*row])) return std::nullopt;
    ws_.state.helpContext = "napor";
    CompensationWizard wizard(ws_, *row);
    if (HasNoiseData()) {
        ui_.ShowWaitWindow(1, "Расчет шума в помещении для каждого устройства...");
        wizard.SetNoise(NoiseOfWays(ws_, *row, NoiseData(), ui_));
        ui_.ShowWaitWindow(-1, "");
    }
    return wizard;
}

bool Session::CompensationApplied(const CompensationWizard& wizard, std::size_t selected) {
    if (!wizard.Apply(ws_, selected)) return false;
    // Every kind is recalculated, so the table never shows heads without the new device.
    Calculate();
    return true;
}

bool Session::CompensateAllEnds() {
    if (ws_.state.needsRecalc && Calculate() != CalcOutcome::Calculated) return false;
    const auto& rows = ws_.scheme.Shem.rows;
    if (std::none_of(rows.begin(), rows.end(), NeedsCompensation)) {
        ui_.ShowMessageBox(
            {kNoExcessAnywhere, button::kOkCyrillic, kAllEndsCaption, Picture::Information});
        return false;
    }
    const std::string closedNote = ClosedEndsNote(ws_);
    if (EndsToCompensate(ws_).empty()) {
        ui_.ShowMessageBox(
            {"|" + closedNote, button::kOkCyrillic, kAllEndsCaption, Picture::Information});
        return false;
    }
    const auto answer = AskWayForAllEnds(ui_, HasNoiseData());
    if (!answer) return false;
    std::vector<EndCompensation> done;
    if (answer->byNoise) {
        auto chosen = CompensateAllEndsByNoise(ws_, NoiseData(), ui_);
        if (!chosen) return false;
        done = std::move(*chosen);
    } else {
        done = kvilon::CompensateAllEnds(ws_, answer->way, ui_);
    }
    Calculate();
    ui_.ShowMessageBox({AllEndsReport(done, ws_.scheme.Shem) + closedNote, button::kOkCyrillic,
                        kAllEndsCaption, Picture::Information});
    return true;
}

std::optional<NetworkBalance> Session::BalancePreview(const BalanceForm& form) {
    const BalanceInput input = BalanceInputOf(form);
    if (!input.options) {
        ui_.ShowMessageBox(
            {"|" + input.error + "|", button::kOkCyrillic, kBalanceTitle, Picture::Warning});
        return std::nullopt;
    }
    // A large network takes a second or two: say that it works.
    const bool wait = ws_.scheme.Shem.Size() >= kActualFlowsProgressFrom;
    if (wait) ui_.ShowWaitWindow(1, "Подбор сечений для увязки сети...");
    NetworkBalance balance = BalanceNetwork(ws_, *input.options, kBalanceWays[form.way]);
    if (wait) ui_.ShowWaitWindow(-1, "");
    return balance;
}

bool Session::BalanceApplied(const NetworkBalance& balance) {
    if (balance.status == BalancePlan::Status::Invalid) return false;
    Step(kBalanceStep, [&] {
        ApplyBalance(ws_, balance);
        return true;
    });
    Calculate();
    return true;
}

void Session::ExportCalcTable() {
    ExportCalcTableAs(".csv", "Таблицы CSV|*.csv", [this](const fs::path& file) {
        return WriteCalcTableCsv(ws_, CsvLocale::Russian, file);
    });
}

void Session::ExportCalcTableXlsx() {
    ExportCalcTableAs(".xlsx", "Книги Excel|*.xlsx",
                      [this](const fs::path& file) { return WriteCalcTableXlsx(ws_, file); });
}

void Session::ExportCalcTableAs(const std::string& extension, const std::string& filter,
                                const std::function<WriteResult(const fs::path&)>& write) {
    // Offered beside the scheme, under its name.
    const std::string name = ws_.state.currentSchemeFile.empty()
                                 ? ""
                                 : fs::path(ws_.state.currentSchemeFile)
                                       .filename()
                                       .replace_extension(extension)
                                       .string();
    auto path = AskSaveFileIn(ws_.state, ui_, name, filter, extension.substr(1));
    if (!path || !OverwriteAgreed(ui_, *path)) return;
    if (const WriteResult written = write(*path); !written)
        ui_.ShowMessageBox({"|Не удалось записать файл " + *path + " !|" +
                                WriteFailureLine(written) +
                                "|Проверьте, что папка доступна для записи|и на диске есть место.|",
                            button::kOkCyrillicWide, "Ошибка", Picture::Stop});
}

MainView Session::View() const {
    const int kind = ws_.state.calcKind;
    const FirstTabLayout layout = FirstTabFor(kind);
    MainView v;
    v.tabArea = document_.TabAreaVisible();
    v.floorsTab = layout.floorsTab;
    v.compensation = layout.compensation;
    v.sectionColumns = VisibleSectionColumns(kind);
    v.calcColumns = VisibleCalcColumns(kind, ws_.extras.leakage.Active());
    return v;
}

Diagram Session::NetworkDiagram(const DiagramMetrics& metrics) const {
    const int kind = ws_.state.calcKind;
    DiagramOptions options;
    options.withResults = ResultsCurrent();
    options.metrics = metrics;
    Diagram diagram = BuildDiagram(ws_.scheme, kind, options);
    MarkClosedEnds(diagram, ShutEnds(ws_.scheme.Shem, ws_.extras.closed));
    if (DeviationColours()) ColourByDeviation(diagram, *flows_);
    if (LeakageColours())
        ColourByLeakage(diagram, ws_.scheme.Shem,
                        LeakageOf(ws_.scheme.Shem, ws_.extras.leakage, CalcKindOf(kind).supply),
                        CalcKindOf(kind).supply);
    if (NoiseColours())
        if (const CalculatedNoise noise = Noise(); noise.noise)
            ColourByRoomNoise(diagram, *noise.noise);
    return diagram;
}

bool Session::ResultsCurrent() const {
    return !ws_.state.needsRecalc && run_.CalculatedKind() == ws_.state.calcKind;
}

PressureProfile Session::ProfileTo(std::optional<std::size_t> row) const {
    if (!ResultsCurrent()) return {};
    return BuildProfile(ws_.scheme.Shem, row, ws_.state.calcKind);
}

void Session::TabEntered(MainTab tab) {
    ws_.state.helpContext = TabTopic(tab);
    if (tab == MainTab::CalculationTable && ws_.state.needsRecalc) Calculate();
    if (tab == MainTab::Floors) {
        // The tab refilled from what is stored is not a change of the user's.
        Checkpoint();
        ObnulEV();
        ObnovEV();
        Rebase();
    }
}

void Session::TabLeft(MainTab tab) {
    if (tab == MainTab::Floors) {
        ZapisEV();
        Checkpoint();
    }
}

}  // namespace kvilon
