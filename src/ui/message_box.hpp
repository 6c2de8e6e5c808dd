#pragma once
// The program's message box: text with "|" line breaks, an optional picture, up to ten
// buttons, all sized by LayoutMessageBox. exec() returns the number of the button pressed,
// 0 when closed by Escape or the close box.

#include <QDialog>
#include <string>

namespace kvilon {

class MessageBox : public QDialog {
    Q_OBJECT
  public:
    MessageBox(const std::string& text, const std::string& buttons, const std::string& caption,
               int picture, int textSize, QWidget* parent = nullptr);
};

int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& buttons,
                   const std::string& caption, int picture, int textSize);

}  // namespace kvilon
