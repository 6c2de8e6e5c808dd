#include "ui/number_edit.hpp"

#include <QLocale>

namespace kvilon {

QDoubleSpinBox* MakeNumberEdit(QWidget* parent, const char* name, int decimals, double min,
                               double max) {
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(name);
    e->setLocale(QLocale::c());
    e->setDecimals(decimals);
    e->setRange(min, max);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignRight);
    e->setKeyboardTracking(false);
    e->setMinimumWidth(90);
    e->setMaximumWidth(170);
    return e;
}

}  // namespace kvilon
