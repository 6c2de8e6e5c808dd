#pragma once
// The user-interface port implemented with real windows.

#include <QWidget>

#include "workspace/user_interface.hpp"

namespace kvilon {

class QtUserInterface : public UserInterface {
  public:
    explicit QtUserInterface(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    int ShowMessageBox(const std::string& text, const std::string& buttons,
                       const std::string& caption, int picture, int textSize) override;
    void ShowResults(const ResultsList& results) override;
    void SwitchToTab(MainTab tab) override;

  private:
    QWidget* parent_;
};

}  // namespace kvilon
