/*
 * Opens scheme files into the workspace, remembers the last opened scheme in a config file, and
 * carries out the document commands with their message boxes. Every command that could drop the
 * current scheme calls SavePrompt first, and SavePrompt may call WriteScheme. LoadSheme reads
 * through OpenScheme and stores the file's digest with RememberFile. WriteScheme then refuses or
 * asks in a fixed order before it writes the tables and the side file as a pair. Across calls they
 * share suspectFile_, suspicion_, fileDigest_, status_ and the current file and modified flag in
 * ws_.state. In the message texts '|' starts a new line, as SuspicionLines shows.
 */
#include "session/scheme_document.hpp"

#include <algorithm>
#include <chrono>

#include "session/file_dialogs.hpp"
#include "session/first_tab.hpp"
#include "session/recent_schemes.hpp"
#include "support/folders.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"
#include "workspace/physics.hpp"
#include "workspace/sections.hpp"
#include "workspace/side_file.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSavePrompt = "|   В схеме были сделаны изменения. Сохранить ? |";
constexpr const char* kNoSchemeText =
    "|Схема вентиляции еще не создана и не открыта. |Выберите \"Новая\" для создания новой "
    "схемы|или \"Загрузить\" для загрузки уже существующей|схемы вентиляции(аспирации).|";
// Said in the status bar: a save needs no answer.
std::string SavedText(const std::string& path) {
    return "Схема вентиляции успешно записана: " + path;
}
// A failed write must not pass for a saved scheme.
std::string WriteFailedText(const WriteResult& written) {
    // Used only when the scheme part of the pair failed; the reason line comes from
    // WriteFailureLine.
    return "|Не удалось записать схему вентиляции !|" + WriteFailureLine(written) +
           "|Проверьте, что папка доступна для записи|и на диске есть место.|";
}

// What could not be read whole is never written over; the user may write elsewhere.
std::string SideRefusedText(std::string refusal) {
    // The message says itself that nothing was written, so a refusal ending in that suffix loses
    // it: "x; схема не записана" becomes "x".
    constexpr std::string_view kNotWritten = "; схема не записана";
    if (refusal.ends_with(kNotWritten)) refusal.resize(refusal.size() - kNotWritten.size());
    return "|" + LoadFailureDetail(Status::Failure(refusal)) +
           ".|Схема не записана, чтобы не потерять данные этого файла.|Запишите ее под другим "
           "именем.|";
}

// Asked only when the file's digest differs from the one remembered at the last open or save.
std::string ChangedOnDiskText(const std::string& path) {
    return "|Файл " + path +
           " изменен на диске после того,|как схема была открыта или записана "
           "(другой программой).|Записать схему поверх него ?|";
}

// The scheme itself was written; only its side file failed, so the message names the side file's
// path.
std::string SideWriteFailedText(const std::string& scheme, const WriteResult& written) {
    return "|Не удалось записать файл " + SideFilePath(scheme).string() + " !|" +
           WriteFailureLine(written) +
           "|Характеристика вентилятора и закрытые участки|в нем не сохранены.|";
}

// The reasons a file does not look like a scheme, one to a line.
std::string SuspicionLines(const std::string& path, const std::string& suspicion) {
    // Each "; " becomes one '|': "a; b; c" gives "a|b|c". The search resumes at the replaced
    // position, which now holds '|'.
    std::string lines = suspicion;
    for (std::size_t at = 0; (at = lines.find("; ", at)) != std::string::npos;)
        lines.replace(at, 2, "|");
    return "|Файл " + path + " не похож на схему вентиляции:|" + lines + ".|";
}

}  // namespace

Status OpenScheme(const std::string& path, Workspace& ws, std::string* suspicion,
                  std::vector<std::string>* sideIgnored, std::string* sideNotRead) {
    // The tables and extras are emptied first, so nothing of the previous scheme survives a read.
    ws.scheme.Clear();
    ws.extras = {};
    if (sideIgnored) sideIgnored->clear();
    if (sideNotRead) sideNotRead->clear();
    // On failure the tables are cleared a second time, because ReadTableSet may have filled part
    // of them.
    if (Status read = ReadTableSet(path, ws.scheme.Tables(), suspicion); !read) {
        ws.scheme.Clear();  // half a scheme is never shown, calculated or saved
        return read;
    }
    // Sorting comes before ParametersFromParam and before any caller sees the tables; the side
    // file is read only after the tables opened.
    SortShem(ws.scheme.Shem);
    SortMest(ws.scheme.Mest);
    ParametersFromParam(ws);
    SideReading side = ReadSideFile(path);
    ws.extras = std::move(side.extras);
    if (sideIgnored) *sideIgnored = std::move(side.ignored);
    if (sideNotRead) *sideNotRead = std::move(side.notRead);
    return {};
}

// An empty reason gives an empty line. NextCodePoint moves `first` past the first code point, so a
// multibyte Cyrillic letter is uppercased whole and not split.
std::string LoadFailureDetail(const Status& read) {
    const std::string& reason = read.Reason();
    if (reason.empty()) return {};
    std::size_t first = 0;
    NextCodePoint(reason, first);
    return UpperCase(std::string_view(reason).substr(0, first)) + reason.substr(first);
}

// Reuses the capitalising and adds a full stop.
std::string WriteFailureLine(const WriteResult& written) {
    return LoadFailureDetail(Status::Failure(written.Reason())) + ".";
}

std::string ConfigValue(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        // Works line by line: a last line without '\n' ends at the text's end, and a trailing '\r'
        // is dropped so CRLF files match. Lines without '=' are skipped, and the first line whose
        // trimmed key matches wins. "name_shema = C:\a.sxm\r\n" gives "C:\a.sxm".
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto eq = line.find('=');
        if (eq != std::string_view::npos && TrimView(line.substr(0, eq)) == key)
            return Trim(line.substr(eq + 1));
    }
    return {};
}

std::string LastSchemeFromConfig(std::string_view text) {
    return ConfigValue(text, "name_shema");
}

std::string ConfigText(const std::string& path) {
    return "name_shema=" + path + "\n";
}

std::string ReadLastScheme(const fs::path& programFolder) {
    // The file holds one short line; whatever else a damaged one holds is not read through.
    constexpr std::size_t kMaxConfigBytes = 64 * 1024;
    std::string text;
    // A missing or unreadable config gives an empty path, meaning no remembered scheme.
    if (!ReadRegularFile(programFolder / kConfigFile, text, kMaxConfigBytes)) return {};
    return LastSchemeFromConfig(text);
}

// With the error_code overload, a path whose existence cannot be checked counts as absent, so the
// user is not asked. Button 1 is overwrite.
bool OverwriteAgreed(UserInterface& ui, const std::string& path) {
    std::error_code ec;
    return !fs::exists(path, ec) ||
           ui.ShowMessageBox({"|Файл " + path + " уже существует|Перезаписать ?|",
                              button::kOverwriteOrCancel, "Запись", Picture::Information}) == 1;
}

bool WriteLastScheme(const fs::path& programFolder, const std::string& path) {
    return WriteFileReplacing(programFolder / kConfigFile, ConfigText(path)).Ok();
}

// Returns 2 without asking when nothing is modified or no file is open. Otherwise the user's
// answer passes through, except that Cancel, or a save that failed, becomes 0.
int SchemeDocument::SavePrompt() {
    if (!ws_.state.schemeModified || ws_.state.currentSchemeFile.empty()) return 2;
    int answer = ui_.ShowMessageBox(
        {kSavePrompt, button::kSaveNotOrCancel, "Внимание", Picture::Information});
    if (answer == 3) return 0;                    // "Отмена": the command stops
    if (answer == 1 && !WriteScheme()) return 0;  // nothing is lost: the command stops
    return answer;
}

bool SchemeDocument::WriteScheme() {
    const std::string path = ws_.state.currentSchemeFile;
    // Asked only when the suspect file is the one being written. After the user agrees it is
    // forgotten, so the question is not repeated.
    if (!suspectFile_.empty() && suspectFile_ == path) {
        if (ui_.ShowMessageBox(
                {SuspicionLines(suspectFile_, suspicion_) + "Записать схему поверх него ?|",
                 button::kWriteOrCancel, "Запись", Picture::Question}) != 1)
            return false;
        suspectFile_.clear();
    }
    // Another program wrote the file since: the user decides, as in an editor.
    if (!fileDigest_.empty())
        if (const auto now = FileDigest(path);
            now && *now != fileDigest_ &&
            ui_.ShowMessageBox({ChangedOnDiskText(path), button::kWriteOrCancel, "Запись",
                                Picture::Question}) != 1)
            return false;
    // When the side file cannot be read whole, the only way on is Save As. That calls WriteScheme
    // again with the new path and returns its result.
    if (const std::string refusal = SideFileRefusal(path); !refusal.empty()) {
        const bool elsewhere =
            ui_.ShowMessageBox({SideRefusedText(refusal), button::kSaveAsOrCancel, "Запись",
                                Picture::Warning}) == 1;
        return elsewhere && SaveAsAsked();
    }
    // Held for the write alone: no question waits with it held.
    FileLock lock;
    // Waits up to 3 seconds. Only Busy stops the write; any other outcome goes on.
    if (lock.Acquire(path, std::chrono::seconds(3)) == FileLock::Outcome::Busy) {
        ui_.ShowMessageBox({"|Схема " + path +
                                " занята другой программой.|Попробуйте записать "
                                "ее позже.|",
                            button::kOkCyrillicWide, "Ошибка", Picture::Stop});
        return false;
    }
    // The floors tab is stored into the workspace before serialising, so its edits are part of
    // what is written.
    floors_.ZapisEV(ws_);
    const Scheme& scheme = ws_.scheme;
    const PairWritten written = WriteSchemeAndSide(
        path, [&](const PieceWriter& put) { return SerializeTableSet(scheme.Tables(), put); },
        ws_.extras);
    // The side file is checked again at write time, since it may have changed after the check
    // above.
    if (!written.refusal.empty()) {  // changed between the look and the write
        ui_.ShowMessageBox(
            {SideRefusedText(written.refusal), button::kOkCyrillicWide, "Ошибка", Picture::Stop});
        return false;
    }
    if (!written.scheme) {
        ui_.ShowMessageBox(
            {WriteFailedText(written.scheme), button::kOkCyrillicWide, "Ошибка", Picture::Stop});
        return false;
    }
    // The digest is taken as soon as the scheme is on disk, even if the side file then fails.
    // False is still returned, so callers keep the modified flag.
    RememberFile(path);
    if (!written.side) {
        ui_.ShowMessageBox({SideWriteFailedText(path, written.side), button::kOkCyrillicWide,
                            "Ошибка", Picture::Stop});
        return false;
    }
    return true;
}

void SchemeDocument::RememberFile(const std::string& path) {
    // A failed digest leaves it empty, which turns off the changed-on-disk check for this file.
    fileDigest_ = FileDigest(path).value_or(std::string());
}

bool SchemeDocument::LoadSheme(const std::string& path, bool reportErrors) {
    // Computed before SavePrompt, which does not clear these fields itself.
    const bool asked = ws_.state.schemeModified && !ws_.state.currentSchemeFile.empty();
    if (SavePrompt() == 0) return false;
    // Once the user has answered, the old scheme is let go. Its flag and file are cleared, so no
    // later prompt or Exit asks about it again.
    if (asked) {
        ws_.state.schemeModified = false;
        ws_.state.currentSchemeFile.clear();
    }
    // The suspicion and the digest belong to the previous file.
    suspectFile_.clear();
    fileDigest_.clear();
    std::string suspicion;
    std::vector<std::string> sideIgnored;
    if (const Status read = OpenScheme(path, ws_, &suspicion, &sideIgnored); !read) {
        if (reportErrors)
            ui_.ShowMessageBox(
                {"|   Схема отсутствует или повреждена !| Попробуйте загрузить другую схему или "
                 "создать новую|" +
                     LoadFailureDetail(read) + "|",
                 button::kOkCyrillicWide, "Ошибка", Picture::Stop});
        ws_.state.currentSchemeFile.clear();
        // The calculation run is told that no scheme is open, whether or not the error was shown.
        run_.SchemeLost();
        return false;
    }
    ws_.state.currentSchemeFile = path;
    ws_.state.schemeModified = false;
    RememberFile(path);
    // The suspicion is kept so that WriteScheme asks before writing over this file.
    if (!suspicion.empty()) {
        // What it held is shown as read; a save must not silently destroy the rest.
        suspectFile_ = path;
        suspicion_ = suspicion;
        ui_.ShowMessageBox({SuspicionLines(path, suspicion) +
                                "Открыто то, что удалось прочитать; перед записью|в этот файл "
                                "программа спросит разрешения.|",
                            button::kOkCyrillicWide, "Внимание", Picture::Warning});
    }
    if (!sideIgnored.empty()) {
        ui_.ShowMessageBox({"|Файл " + SideFilePath(path).string() + " прочитан не полностью:|" +
                                Join(sideIgnored, "|") + "|Схема открыта без этих данных.|",
                            button::kOkCyrillicWide, "Внимание", Picture::Warning});
    }
    // A failure to remember the path is ignored; the scheme is open either way.
    WriteLastScheme(ConfigFolder(ws_.state), path);
    run_.SchemeOpened();
    // The floors tab is refilled from the newly read tables.
    floors_.ObnulEV(ws_);
    floors_.ObnovEV(ws_.scheme.Etaz);
    return true;
}

void SchemeDocument::NewSheme() {
    if (SavePrompt() == 0) return;
    auto path = AskSaveFileIn(ws_.state, window_, ui_, "", kSchemeFilter, "sxm");
    if (!path) return;
    const Scheme empty;
    // A side file left there belongs to the scheme written over, and goes with it.
    const PairWritten written = WriteSchemeAndSide(
        *path, [&](const PieceWriter& put) { return SerializeTableSet(empty.Tables(), put); }, {});
    if (!written.refusal.empty()) {
        ui_.ShowMessageBox(
            {SideRefusedText(written.refusal), button::kOkCyrillicWide, "Ошибка", Picture::Stop});
        return;
    }
    if (!written.scheme) {
        ui_.ShowMessageBox(
            {WriteFailedText(written.scheme), button::kOkCyrillicWide, "Ошибка", Picture::Stop});
        return;
    }
    ws_.state.schemeModified = false;
    ws_.scheme.Clear();
    ws_.extras = {};
    suspectFile_.clear();
    RememberFile(*path);
    run_.SchemeCreated();
    ws_.state.currentSchemeFile = *path;
    WriteLastScheme(ConfigFolder(ws_.state), *path);
    // The kind and the other fields keep their values; no Param record is made yet.
    ws_.state.airTemp = 20;
    ws_.state.airDensity = static_cast<double>(kStandardAirDensity);
}

bool SchemeDocument::Load() {
    if (SavePrompt() == 0) return false;
    auto path = AskOpenFileIn(ws_.state, window_, ui_, "Загрузить схему вентиляции", kSchemeFilter);
    if (!path) return false;
    return OpenAfterPrompt(*path);
}

bool SchemeDocument::Open(const std::string& path) {
    if (SavePrompt() == 0) return false;
    return OpenAfterPrompt(path);
}

bool SchemeDocument::OpenAfterPrompt(const std::string& chosen) {
    const std::string path = Trim(chosen);
    // Cleared so that the SavePrompt inside LoadSheme returns 2 without asking a second time. The
    // caller has already asked.
    ws_.state.schemeModified = false;
    ws_.state.currentSchemeFile.clear();
    const bool opened = LoadSheme(path, true);
    // The tabs are refreshed even when the open failed, so they show the emptied workspace.
    Obnov(ws_, floors_);
    floors_.ObnulEV(ws_);
    floors_.ObnovEV(ws_.scheme.Etaz);
    return opened;
}

void SchemeDocument::Save() {
    if (ws_.state.currentSchemeFile.empty()) {
        ui_.ShowMessageBox({kNoSchemeText, button::kOkCyrillicWide, "", Picture::Stop});
        return;
    }
    // The modified flag is cleared only after a write that fully succeeded.
    if (!WriteScheme()) return;
    ws_.state.schemeModified = false;
    status_ = SavedText(ws_.state.currentSchemeFile);
}

void SchemeDocument::SaveAs() {
    if (ws_.state.currentSchemeFile.empty()) {
        ui_.ShowMessageBox({kNoSchemeText, button::kOkCyrillicWide, "", Picture::Stop});
        return;
    }
    SaveAsAsked();
}

bool SchemeDocument::SaveAsAsked() {
    auto path = AskSaveFileIn(ws_.state, window_, ui_, "", kSchemeFilter, "sxm");
    if (!path) return false;
    if (!OverwriteAgreed(ui_, *path)) return false;
    // The old path and digest are kept so that a failed write can restore them.
    const std::string previous = ws_.state.currentSchemeFile, digest = fileDigest_;
    ws_.state.currentSchemeFile = *path;
    // The user agreed to write over whatever is there.
    fileDigest_.clear();
    if (!WriteScheme()) {
        // Still the file the scheme came from.
        if (ws_.state.currentSchemeFile == *path) {
            ws_.state.currentSchemeFile = previous;
            fileDigest_ = digest;
        }
        return false;
    }
    WriteLastScheme(ConfigFolder(ws_.state), ws_.state.currentSchemeFile);
    ws_.state.schemeModified = false;
    status_ = SavedText(ws_.state.currentSchemeFile);
    return true;
}

bool SchemeDocument::Exit() {
    if (ws_.state.schemeModified && !ws_.state.currentSchemeFile.empty()) {
        int answer = ui_.ShowMessageBox(
            {kSavePrompt, button::kSaveNotOrCancel, "Внимание", Picture::Information});
        // Answer 0 and Cancel both keep the program open.
        if (answer == 0 || answer == 3) return false;
        if (answer == 1) {
            if (!WriteScheme()) return false;  // stay open rather than lose the changes
            ws_.state.schemeModified = false;
            ws_.state.currentSchemeFile.clear();
        }
    }
    // The TEMP reports folder is deleted on every exit that is allowed.
    DeleteFolderTree(ReportsFolder(ws_.state) / "TEMP");
    return true;
}

std::string SchemeDocument::Title() const {
    return WindowTitle(ws_.state.currentSchemeFile);
}

}  // namespace kvilon
