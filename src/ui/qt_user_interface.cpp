#include "ui/qt_user_interface.hpp"

#include "ui/message_box.hpp"
#include "ui/wait_windows.hpp"

namespace kvilon {

QtUserInterface::QtUserInterface(QWidget* parent) : parent_(parent) {}

QtUserInterface::~QtUserInterface() = default;

int QtUserInterface::ShowMessageBox(const std::string& text, const std::string& buttons,
                                    const std::string& caption, int picture, int textSize) {
    return kvilon::ShowMessageBox(parent_, text, buttons, caption, picture, textSize);
}

void QtUserInterface::ShowResults(const ResultsList&) {}

void QtUserInterface::SwitchToTab(MainTab) {}

bool QtUserInterface::ShowWaitWindow(int mode, const std::string& text) {
    return waitWindow().Run(mode, QString::fromStdString(text));
}

bool QtUserInterface::ShowProgress(int mode, int position, int maximum, const std::string& text,
                                   bool showCancel) {
    return progressWindow().Run(mode, position, maximum, QString::fromStdString(text), showCancel);
}

WaitWindow& QtUserInterface::waitWindow() {
    if (!wait_) wait_ = std::make_unique<WaitWindow>();
    return *wait_;
}

ProgressWindow& QtUserInterface::progressWindow() {
    if (!progress_) progress_ = std::make_unique<ProgressWindow>();
    return *progress_;
}

}  // namespace kvilon
