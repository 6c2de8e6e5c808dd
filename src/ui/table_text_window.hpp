#pragma once
// "Расчетная таблица": a kind's reference table as fixed-pitch text.

#include <QDialog>
#include <string>
#include <vector>

namespace kvilon {

class TableTextWindow : public QDialog {
    Q_OBJECT
  public:
    TableTextWindow(const std::vector<std::string>& lines, QWidget* parent = nullptr);
};

}  // namespace kvilon
