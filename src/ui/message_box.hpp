#pragma once
// The program's message box: text with "|" line breaks, an optional picture, up to ten
// buttons, all sized by LayoutMessageBox. exec() returns the number of the button pressed,
// 0 when closed by Escape or the close box.

#include <QDialog>

#include "support/message.hpp"

namespace kvilon {

class MessageBox : public QDialog {
    Q_OBJECT
  public:
    explicit MessageBox(const Message& message, QWidget* parent = nullptr);
};

int ShowMessageBox(QWidget* parent, const Message& message);

}  // namespace kvilon
