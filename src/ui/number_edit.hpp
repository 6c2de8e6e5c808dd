#pragma once
// A numeric edit with a fixed number of decimals, "." as the decimal point and no spin
// arrows (the arrow keys move between fields).

#include <QDoubleSpinBox>

namespace kvilon {

QDoubleSpinBox* MakeNumberEdit(QWidget* parent, const char* name, int decimals, double min = -1e12,
                               double max = 1e12);

}  // namespace kvilon
