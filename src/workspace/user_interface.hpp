#pragma once
// How the core talks to people. The window layer implements it with real windows; tests
// with a scripted fake that records what was shown and answers with prepared buttons.
// Every method is pure: a new implementation decides each answer rather than inheriting a
// silent cancel.

#include <filesystem>
#include <optional>
#include <string>

#include "support/message.hpp"
#include "workspace/main_tab.hpp"

namespace kvilon {

class ResultsList;

class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // Returns the number of the button pressed (1 for the first), 0 when the box was closed.
    virtual int ShowMessageBox(const Message& message) = 0;
    // Shows the results window modally with the list and its look.
    virtual void ShowResults(const ResultsList& results) = 0;
    virtual void SwitchToTab(MainTab tab) = 0;

    // File dialogs: the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> AskSaveFile(const std::string& folder,
                                                   const std::string& filter,
                                                   const std::string& defaultExtension) = 0;
    virtual std::optional<std::string> AskOpenFile(const std::string& title,
                                                   const std::string& folder,
                                                   const std::string& filter) = 0;
    // The floor dialog: the height typed, or nothing when cancelled.
    virtual std::optional<double> AskFloorHeight(const std::string& caption, double height,
                                                 bool editable) = 0;
    // Wait window: mode above 0 shows the text, 0 steps (false once the user cancelled),
    // below 0 hides. Long loops call the step to keep the windows alive.
    virtual bool ShowWaitWindow(int mode, const std::string& text) = 0;
    // Progress window: modes 1, 2, 3 show with their layouts, 0 steps to the position
    // (false once the user cancelled), below 0 hides.
    virtual bool ShowProgress(int mode, int position, int maximum, const std::string& text,
                              bool showCancel) = 0;
    // Opens a document with the application the system associates with it, maximised.
    // False when it cannot be opened.
    virtual bool OpenDocument(const std::filesystem::path& path) = 0;
};

// Where there are no windows (the command-line program, benchmarks, test fakes): every box
// is answered with its first button, file and floor dialogs are cancelled, waits and
// progress go on uncancelled, and documents are left written rather than shown.
class NoWindows : public UserInterface {
  public:
    int ShowMessageBox(const Message&) override { return 1; }
    void ShowResults(const ResultsList&) override {}
    void SwitchToTab(MainTab) override {}
    std::optional<std::string> AskSaveFile(const std::string&, const std::string&,
                                           const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> AskOpenFile(const std::string&, const std::string&,
                                           const std::string&) override {
        return std::nullopt;
    }
    std::optional<double> AskFloorHeight(const std::string&, double, bool) override {
        return std::nullopt;
    }
    bool ShowWaitWindow(int, const std::string&) override { return true; }
    bool ShowProgress(int, int, int, const std::string&, bool) override { return true; }
    bool OpenDocument(const std::filesystem::path&) override { return true; }
};

// The warning of every dialog's checks: a message box when the condition holds.
bool WarnIf(UserInterface& ui, bool condition, const std::string& text);
// The question of a dialog's "Записать" about a value that may be meant: "Записать" or
// "Отмена"; true to go on. `text` carries its own "|" framing.
bool AgreedToWrite(UserInterface& ui, const std::string& text);

}  // namespace kvilon
