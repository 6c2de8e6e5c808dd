#pragma once
// What the main window works with besides its widgets, one feature at a time: the document
// (Files), the first tab and the floors (Parameters), the edits of the network and their
// history (Edits), the calculation and its reports (Calc), and the tools on the scheme
// (Tools). The windows read the workspace through a const view and forward the user's actions;
// every change of the scheme goes through a named operation, so each is recorded.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diagram/network_diagram.hpp"
#include "diagram/pressure_profile.hpp"
#include "session/calculation_commands.hpp"
#include "session/document_commands.hpp"
#include "session/edit_commands.hpp"
#include "session/parameter_forms.hpp"
#include "session/session_core.hpp"
#include "session/tool_commands.hpp"
#include "workspace/main_tab.hpp"

namespace kvilon {

// The caption and help topic of a main-window tab.
const char* TabCaption(MainTab tab);
const char* TabTopic(MainTab tab);

// What the main window shows around its grids for the current scheme and kind.
struct MainView {
    bool tabArea = false;
    bool floorsTab = false;
    bool compensation = false;
    std::vector<int> sectionColumns;
    std::vector<int> calcColumns;
};

struct SessionTestAccess;

class Session {
  public:
    Session(UserInterface& ui, std::filesystem::path programFolder);

    // The user's own folders, before Start; without them the program folder keeps everything.
    void UseUserFolders(UserFolders folders) { c_.ws.state.user = std::move(folders); }
    // Start-up: TEMP, the workspace reset, the template check and the last scheme (or the
    // one given on the command line). False when the program cannot work.
    bool Start(const std::optional<std::string>& schemeFromCommandLine = std::nullopt);

    DocumentCommands& Files() { return files_; }
    const DocumentCommands& Files() const { return files_; }
    ParameterForms& Parameters() { return parameters_; }
    const ParameterForms& Parameters() const { return parameters_; }
    EditCommands& Edits() { return edits_; }
    CalculationCommands& Calc() { return calc_; }
    const CalculationCommands& Calc() const { return calc_; }
    ToolCommands& Tools() { return tools_; }
    const ToolCommands& Tools() const { return tools_; }

    MainView View() const;
    // The diagram of the scheme; with the results while the tables hold those of a
    // calculation of the current kind made after the last edit.
    Diagram NetworkDiagram(const DiagramMetrics& metrics) const;
    // The pressure profile to the section of a Shem row (the main line without one), under the
    // same rule: empty unless the tables hold the current calculation's results.
    PressureProfile ProfileTo(std::optional<std::size_t> row) const;
    // The diagram coloured by the last solve's deviation while it is kept.
    void SetDeviationColours(bool on) { deviationColours_ = on; }
    bool DeviationColours() const { return deviationColours_ && c_.flows; }
    // The end sections whose room is over its limit coloured (the scheme's noise computed for
    // every diagram); this colouring wins over the deviation's.
    void SetNoiseColours(bool on) { noiseColours_ = on; }
    bool NoiseColours() const { return noiseColours_ && c_.HasNoiseData(); }
    // The sections coloured by their leakage per metre while the tables hold current results
    // and some section has an airtightness class; over the deviation's, under the noise's.
    void SetLeakageColours(bool on) { leakageColours_ = on; }
    bool LeakageColours() const {
        return leakageColours_ && tools_.HasLeakage() && c_.ResultsCurrent();
    }

    // Entering a tab: its help topic, the recalculation or the floors refresh.
    void TabEntered(MainTab tab);
    // Leaving the floors tab stores it.
    void TabLeft(MainTab tab);
    const std::string& HelpContext() const { return c_.window.helpTopic; }
    void SetHelpContext(std::string topic) { c_.window.helpTopic = std::move(topic); }
    // The window's own facts (help topic, the folder file dialogs start in).
    const WindowState& Window() const { return c_.window; }

    // What the windows show: the tables and state, read only.
    const Workspace& workspace() const { return c_.ws; }
    UserInterface& ui() { return c_.ui; }

  private:
    friend struct SessionTestAccess;  // tests set up states no single command reaches

    SessionCore c_;
    DocumentCommands files_{c_};
    ParameterForms parameters_{c_};
    EditCommands edits_{c_};
    CalculationCommands calc_{c_};
    ToolCommands tools_{c_};
    bool deviationColours_ = false;
    bool noiseColours_ = false;
    bool leakageColours_ = false;
};

}  // namespace kvilon
