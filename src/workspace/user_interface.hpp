#pragma once
// How the core talks to people. The window layer implements it with real windows; tests
// with a scripted fake that records what was shown and answers with prepared buttons.

#include <filesystem>
#include <optional>
#include <string>

namespace kvilon {

class ResultsList;

// Main window tabs by index; the network diagram follows the calculation table.
enum class MainTab {
    Parameters = 0,
    Floors = 1,
    Sections = 2,
    Resistances = 3,
    CalculationTable = 4,
    NetworkDiagram = 5
};

class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // Texts framed and broken by "|", buttons separated by "|". Returns the number of
    // the button pressed (1 for the first), 0 when the box was closed.
    virtual int ShowMessageBox(const std::string& text, const std::string& buttons,
                               const std::string& caption, int picture, int textSize) = 0;
    // Shows the results window modally with the list and its look.
    virtual void ShowResults(const ResultsList& results) = 0;
    virtual void SwitchToTab(MainTab tab) = 0;

    // File dialogs: the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> AskSaveFile(const std::string& /*folder*/,
                                                   const std::string& /*filter*/,
                                                   const std::string& /*defaultExtension*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> AskOpenFile(const std::string& /*title*/,
                                                   const std::string& /*folder*/,
                                                   const std::string& /*filter*/) {
        return std::nullopt;
    }
    // The floor dialog: the height typed, or nothing when cancelled.
    virtual std::optional<double> AskFloorHeight(const std::string& /*caption*/, double /*height*/,
                                                 bool /*editable*/) {
        return std::nullopt;
    }
    // Wait window: mode above 0 shows the text, 0 steps (false once the user cancelled),
    // below 0 hides. Long loops call the step to keep the windows alive.
    virtual bool ShowWaitWindow(int /*mode*/, const std::string& /*text*/) { return true; }
    // Progress window: modes 1, 2, 3 show with their layouts, 0 steps to the position
    // (false once the user cancelled), below 0 hides.
    virtual bool ShowProgress(int /*mode*/, int /*position*/, int /*maximum*/,
                              const std::string& /*text*/, bool /*showCancel*/) {
        return true;
    }
    // Opens a document with the application the system associates with it, maximised.
    // False when it cannot be opened.
    virtual bool OpenDocument(const std::filesystem::path& path) = 0;
};

// The warning of every dialog's checks: a message box when the condition holds.
bool WarnIf(UserInterface& ui, bool condition, const std::string& text);

}  // namespace kvilon
