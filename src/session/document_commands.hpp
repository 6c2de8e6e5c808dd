#pragma once
// The document commands of the "Файл" menu: open, create, save, and the schemes opened last.

#include <string>
#include <vector>

#include "session/session_core.hpp"

namespace kvilon {

class DocumentCommands {
  public:
    explicit DocumentCommands(SessionCore& core) : c_(core) {}

    // SchemeDocument's commands, each followed by a history that starts anew when another
    // scheme is open; Open also drops a recent scheme that is gone from the list.
    bool LoadSheme(const std::string& path, bool reportErrors);
    void NewSheme();
    bool Load();
    bool Open(const std::string& path);
    void Save();
    void SaveAs();
    // The schemes opened last, the latest first.
    const std::vector<std::string>& RecentSchemes() const { return c_.recent; }
    // The line a save leaves for the status bar, once ("" when none).
    std::string TakeStatus() { return c_.document.TakeStatus(); }
    bool Exit() { return c_.document.Exit(); }
    std::string Title() const { return c_.document.Title(); }

  private:
    SessionCore& c_;
};

}  // namespace kvilon
