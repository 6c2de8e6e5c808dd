#pragma once
// How the core talks to people. The window layer implements it with real windows; tests
// with a scripted fake that records what was shown and answers with prepared buttons.

#include <filesystem>
#include <string>

namespace kvilon {

class ResultsList;

// Main window tabs by index.
enum class MainTab {
    Parameters = 0,
    Floors = 1,
    Sections = 2,
    Resistances = 3,
    CalculationTable = 4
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
    // Opens a document with the application the system associates with it, maximised.
    // False when it cannot be opened.
    virtual bool OpenDocument(const std::filesystem::path& path) = 0;
    // The wait window: mode 1 shows it with the text, 0 updates the text and lets pending
    // messages run (false once the user asked to cancel), -1 hides it. Windows without one
    // need not override it.
    virtual bool ShowWaitWindow(int mode, const std::string& text) {
        (void)mode;
        (void)text;
        return true;
    }
};

// When the condition holds, shows the text as a warning ("Внимание", one "Ok" button).
// Returns the condition; focusing the offending control is the window's job.
bool WarnIf(UserInterface& ui, bool condition, const std::string& text);

}  // namespace kvilon
