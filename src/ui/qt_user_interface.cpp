#include "ui/qt_user_interface.hpp"

#include <QMessageBox>

namespace kvilon {

int QtUserInterface::ShowMessageBox(const std::string& text, const std::string&,
                                    const std::string& caption, int, int) {
    QMessageBox::information(parent_, QString::fromStdString(caption),
                             QString::fromStdString(text));
    return 1;
}

void QtUserInterface::ShowResults(const ResultsList&) {}

void QtUserInterface::SwitchToTab(MainTab) {}

}  // namespace kvilon
