#pragma once
// The user-interface port implemented with real windows.

#include <QWidget>
#include <functional>

#include "workspace/user_interface.hpp"

namespace kvilon {

class QtUserInterface : public UserInterface {
  public:
    explicit QtUserInterface(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    // Who switches the main window's tabs.
    std::function<void(MainTab)> onSwitchTab;

    int ShowMessageBox(const std::string& text, const std::string& buttons,
                       const std::string& caption, int picture, int textSize) override;
    void ShowResults(const ResultsList& results) override;
    void SwitchToTab(MainTab tab) override;
    std::optional<std::string> AskSaveFile(const std::string& folder, const std::string& filter,
                                           const std::string& defaultExtension) override;
    std::optional<std::string> AskOpenFile(const std::string& title, const std::string& folder,
                                           const std::string& filter) override;
    std::optional<double> AskFloorHeight(const std::string& caption, double height,
                                         bool editable) override;

  private:
    QWidget* parent_;
};

}  // namespace kvilon
