#include "ui/parameters_tab.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "session/leakage_form.hpp"
#include "ui/fan_dialog.hpp"
#include "ui/navigation_filter.hpp"
#include "ui/number_edit.hpp"

namespace kvilon {

namespace {
const char* const kFieldNames[4] = {"field1", "field2", "field3", "field4"};
}

ParametersTab::ParametersTab(Session& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    auto* kindBox = new QGroupBox(" Вид расчета ", this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    auto* group = new QButtonGroup(this);
    for (const CalcKind& kind : CalcKinds()) {
        const int k = kind.tip_z;
        kinds_[k] = new QRadioButton(QString::fromUtf8(kind.selectorText), kindBox);
        kinds_[k]->setObjectName(QString("kind%1").arg(k));
        group->addButton(kinds_[k], k);
        kindLayout->addWidget(kinds_[k]);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int k) {
        if (filling_) return;
        session_.Parameters().KindChange(k);
        Refresh();
        emit KindChanged();
    });

    auto* medium = new QGroupBox(" Параметры среды  ", this);
    auto* grid = new QGridLayout(medium);
    for (int i = 0; i < 4; ++i) {
        captions_[i] = new QLabel(medium);
        fields_[i] = MakeNumberEdit(medium, kFieldNames[i], 3);
        units_[i] = new QLabel(medium);
        grid->addWidget(captions_[i], i, 0);
        grid->addWidget(fields_[i], i, 1);
        grid->addWidget(units_[i], i, 2);
        connect(fields_[i], qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this] { FieldEdited(); });
    }
    density_ = new QPushButton("Рассчитать плотность воздуха при этой t", medium);
    density_->setObjectName("densityButton");
    density_->setToolTip("Рассчитать плотность\nвоздуха при введенной\nтемпературе");
    grid->addWidget(density_, 4, 0, 1, 3);
    fan_ = new QPushButton("Вентилятор…", medium);
    fan_->setObjectName("fanButton");
    fan_->setToolTip("Характеристика вентилятора: таблица точек, импорт, справочник");
    grid->addWidget(fan_, 5, 0, 1, 3, Qt::AlignLeft);
    connect(fan_, &QPushButton::clicked, this, [this] {
        FanDialog dialog(session_, this);
        dialog.exec();
        session_.SetHelpContext(TabTopic(MainTab::Parameters));
    });
    grid->setColumnStretch(3, 1);
    connect(density_, &QPushButton::clicked, this, [this] {
        session_.Parameters().DensityButton(fields_[0]->value());
        Refresh();
    });

    auto* leakage = new QGroupBox(" Утечки воздуха через неплотности воздуховодов ", this);
    auto* leakageGrid = new QGridLayout(leakage);
    leakageGrid->addWidget(new QLabel("Класс герметичности воздуховодов:", leakage), 0, 0);
    leakageClass_ = new QComboBox(leakage);
    leakageClass_->setObjectName("leakageClass");
    for (const std::string& item : AirtightnessItems())
        leakageClass_->addItem(QString::fromStdString(item));
    leakageGrid->addWidget(leakageClass_, 0, 1);
    leakageC_ = MakeNumberEdit(leakage, "leakageC", 5, 0);
    leakageC_->setToolTip("c, л/(с*м2) при 1 Па");
    leakageGrid->addWidget(leakageC_, 0, 2);
    leakageInFlows_ = new QCheckBox("Учитывать утечки в расходах", leakage);
    leakageInFlows_->setObjectName("leakageInFlows");
    leakageGrid->addWidget(leakageInFlows_, 1, 0, 1, 3);
    leakageGrid->setColumnStretch(3, 1);
    connect(leakageClass_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { LeakageEdited(); });
    connect(leakageC_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this] { LeakageEdited(); });
    connect(leakageInFlows_, &QCheckBox::toggled, this, [this] { LeakageEdited(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kindBox);
    layout->addWidget(medium);
    layout->addWidget(leakage);
    layout->addStretch();
    (new NavigationFilter(this, {"field1", "field2", "field3", "field4"}))->Install();
}

void ParametersTab::Refresh() {
    filling_ = true;
    const int kind = session_.workspace().state.calcKind;
    if (kind >= 0 && kind < static_cast<int>(kinds_.size())) kinds_[kind]->setChecked(true);
    const FirstTabLayout l = FirstTabFor(kind);
    const FirstTabFields values = session_.Parameters().FirstTab();
    for (int i = 0; i < 4; ++i) {
        captions_[i]->setText(QString::fromUtf8(l.captions[i]));
        units_[i]->setText(QString::fromUtf8(l.units[i]));
        fields_[i]->setDecimals(l.decimals[i]);
        fields_[i]->setValue(values[i]);
        captions_[i]->setVisible(l.visible[i]);
        fields_[i]->setVisible(l.visible[i]);
        units_[i]->setVisible(l.visible[i]);
    }
    density_->setVisible(l.densityButton);
    fan_->setVisible(!IsNaturalKind(kind));
    const LeakageInput& leakage = session_.Tools().Leakage();
    const int item = AirtightnessItem(leakage.scheme);
    leakageClass_->setCurrentIndex(item);
    leakageC_->setValue(leakage.scheme.c);
    leakageC_->setVisible(item == leakageClass_->count() - 1);
    leakageInFlows_->setChecked(leakage.inFlows);
    filling_ = false;
}

void ParametersTab::LeakageEdited() {
    if (filling_) return;
    LeakageInput leakage = session_.Tools().Leakage();
    const auto a = AirtightnessOfItem(leakageClass_->currentIndex(), leakageC_->value());
    if (a) leakage.scheme = *a;
    leakage.inFlows = leakageInFlows_->isChecked();
    session_.Tools().WriteLeakage(leakage);
    Refresh();
}

void ParametersTab::FieldEdited() {
    if (filling_) return;
    FirstTabFields shown{};
    for (int i = 0; i < 4; ++i) shown[i] = fields_[i]->value();
    if (!session_.Parameters().StoreFirstTab(shown))
        Refresh();  // a refused value gives way to the stored one
}

}  // namespace kvilon
