#pragma once
// The scheme file: opening a scheme as both programs do, the remembered last scheme, and
// the document commands (New, Load, Save, Save as, Exit) with their prompts.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "session/calculation_run.hpp"
#include "session/floors_form.hpp"
#include "session/window_state.hpp"
#include "support/safe_file.hpp"
#include "support/status.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

inline constexpr const char* kConfigFile = "ravo.cfg";
inline constexpr const char* kTemplateFile = "blank.rtf";
inline constexpr const char* kSchemeFilter = "Схемы вентиляции|*.sxm";

// Reads the scheme file into the four tables, sorts Shem and Mest on N_uch and takes the
// current parameter values from Param, then the extras from the side file. On failure (a
// missing or damaged file) the tables and the extras are empty and the status says why. A file
// that opened but does not look like a scheme puts why in `suspicion` (see SchemeSuspicion);
// what of the side file was left out, and why, goes to `sideIgnored`.
// `sideNotRead` gets why the side file as a whole was not read (see SideReading::notRead).
Status OpenScheme(const std::string& path, Workspace& ws, std::string* suspicion = nullptr,
                  std::vector<std::string>* sideIgnored = nullptr,
                  std::string* sideNotRead = nullptr);
// The line added under the message about a scheme that did not open: where the reading
// stopped, or why the file could not be read, starting with a capital.
std::string LoadFailureDetail(const Status& read);
// The line of a message box about a failed write that says why: "Нет места на диске."
std::string WriteFailureLine(const WriteResult& written);

// The remembered path of the last scheme ("name_shema" in ravo.cfg).
std::string ReadLastScheme(const std::filesystem::path& programFolder);
bool WriteLastScheme(const std::filesystem::path& programFolder, const std::string& path);
// The same for the file's text: the path it remembers (empty when none), and the text
// that remembers a path.
std::string LastSchemeFromConfig(std::string_view text);
// The value of `key` in a config file's "key=value" lines; empty when it has none.
std::string ConfigValue(std::string_view text, std::string_view key);
std::string ConfigText(const std::string& path);
// Before a file is written over: true when it does not exist or the user agrees.
bool OverwriteAgreed(UserInterface& ui, const std::string& path);

class SchemeDocument {
  public:
    // The floors tab is stored before every write and refilled after every open; the
    // calculation's record stream belongs to the scheme it was made for.
    SchemeDocument(Workspace& ws, WindowState& window, UserInterface& ui, FloorsForm& floors,
                   CalculationRun& run)
        : ws_(ws), window_(window), ui_(ui), floors_(floors), run_(run) {}

    // LoadSheme: the save prompt, then the scheme of `path`. On failure no scheme is open,
    // and the user is told when `reportErrors`.
    bool LoadSheme(const std::string& path, bool reportErrors);
    // NewSheme: an empty scheme in a file the user names.
    void NewSheme();
    bool Load();  // true when a scheme was opened
    // Load with the file already chosen (a recent scheme, a file dropped or passed by a second
    // start of the program): the save prompt, then the scheme of `path`.
    bool Open(const std::string& path);
    void Save();
    void SaveAs();
    // What a save that needs no answer says in the status bar ("" when nothing), once.
    std::string TakeStatus() { return std::exchange(status_, {}); }
    // Exit: true when the program may close.
    bool Exit();

    std::string Title() const;
    // With no scheme open only the menu works.
    bool TabAreaVisible() const { return !ws_.state.currentSchemeFile.empty(); }

  private:
    // 1 save, 2 go on, 0 abandon; 2 when there is nothing to ask.
    int SavePrompt();
    // What Load does once the user answered the prompt and chose the file.
    bool OpenAfterPrompt(const std::string& path);
    // Stores the floors tab, then writes the tables to the current file and the extras to its
    // side file, as one document, holding the scheme against other writers meanwhile. A file
    // that did not look like a scheme when it was opened, or that another program changed
    // since, is written over only when the user agrees. A side file that cannot be read whole
    // is never written over: the user is told and offered "Сохранить как…".
    bool WriteScheme();
    // "Сохранить как": the name asked, then the write; true when written.
    bool SaveAsAsked();
    // The digest of the current file as this program last read or wrote it.
    void RememberFile(const std::string& path);

    // The opened file that did not look like a scheme and why, until the user lets a save
    // write over it.
    std::string suspectFile_, suspicion_;
    // The digest of the current scheme file when it was opened or last saved; empty when the
    // file was not there or not readable.
    std::string fileDigest_;
    std::string status_;

    Workspace& ws_;
    WindowState& window_;
    UserInterface& ui_;
    FloorsForm& floors_;
    CalculationRun& run_;
};

}  // namespace kvilon
