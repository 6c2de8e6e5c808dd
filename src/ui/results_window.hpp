#pragma once
// The results window: whether the calculation was made, and the verdict or error lines.

#include <QDialog>

#include "support/results_list.hpp"

namespace kvilon {

class ResultsWindow : public QDialog {
    Q_OBJECT
  public:
    ResultsWindow(const ResultsList& results, QWidget* parent = nullptr);
};

}  // namespace kvilon
