#pragma once
// The user-interface port implemented with real windows.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "workspace/user_interface.hpp"

namespace kvilon {

class WaitWindow;
class ProgressWindow;

class QtUserInterface : public UserInterface {
  public:
    explicit QtUserInterface(QWidget* parent = nullptr);
    ~QtUserInterface() override;
    // Who switches the main window's tabs.
    std::function<void(MainTab)> onSwitchTab;

    int ShowMessageBox(const Message& message) override;
    void ShowResults(const ResultsList& results) override;
    void SwitchToTab(MainTab tab) override;
    std::optional<std::string> AskSaveFile(const std::string& folder, const std::string& filter,
                                           const std::string& defaultExtension) override;
    std::optional<std::string> AskOpenFile(const std::string& title, const std::string& folder,
                                           const std::string& filter) override;
    std::optional<double> AskFloorHeight(const std::string& caption, double height,
                                         bool editable) override;
    bool OpenDocument(const std::filesystem::path& path) override;
    bool ShowWaitWindow(int mode, const std::string& text) override;
    bool ShowProgress(int mode, int position, int maximum, const std::string& text,
                      bool showCancel) override;

    // The program that opens documents, where the system has one we can ask (xdg-open on
    // Linux and the BSDs); empty: the platform's association, which says nothing of a failure.
    QString opener;
    // How long the opener may take to fail; one still running by then has shown the document
    // (some wait until its application is closed).
    int openerPatienceMs = 3000;

    // Made on first use, then kept for the whole run.
    WaitWindow& waitWindow();
    ProgressWindow& progressWindow();

  private:
    QPointer<QWidget> parent_;
    std::unique_ptr<WaitWindow> wait_;
    std::unique_ptr<ProgressWindow> progress_;
};

}  // namespace kvilon
