/*
 * Form for adding or changing one section: builds its widgets, lays them out, shows a SectionInput
 * and reads one back through Input(). Which size fields are shown follows the calculation kind,
 * the shape and the flow check box. The roughness label follows the chosen material. Checks on
 * Write and the question on closing happen only after CheckWith has given a UserInterface. The
 * values first shown are kept in shown_ so reject() can tell whether anything was typed.
 */
#include "ui/section_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "session/dialog_closing.hpp"
#include "session/leakage_form.hpp"
#include "support/numbers.hpp"
#include "ui/navigation_filter.hpp"
#include "ui/number_edit.hpp"

namespace kvilon {

namespace {
QString U(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

SectionDialog::SectionDialog(int kind, bool adding, const MaterialChoice& materials,
                             const std::vector<std::string>& floors, const SectionInput& in,
                             QWidget* parent)
    : QDialog(parent), kind_(kind), materials_(materials), floors_(floors) {
    setWindowTitle(adding ? "Добавление нового участка схемы"
                          : "Изменение характеристик участка схемы");
    setObjectName("SectionDialog");

    // Zero decimals and the full 32-bit signed range, so any section number can be typed.
    number_ = MakeNumberEdit(this, "numberEdit", 0, -2147483648.0, 2147483647.0);
    length_ = MakeNumberEdit(this, "lengthEdit", 3);
    hasFlow_ = new QCheckBox("На участке происходит приток/забор воздуха", this);
    hasFlow_->setObjectName("flowCheck");
    flowLabel_ = new QLabel("Расход (приток/забор) воздуха на участке (м3/ч)", this);
    flow_ = MakeNumberEdit(this, "flowEdit", 3);
    predecessors_ = new QLineEdit(this);
    predecessors_->setObjectName("predecessorsEdit");
    // Only digits and commas, at most 20 characters; the list's meaning is checked elsewhere.
    predecessors_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9,]*"), predecessors_));
    predecessors_->setMaxLength(20);
    auto* shapeBox = new QGroupBox("Конфигурация сечения воздуховода", this);
    round_ = new QRadioButton("Круглый", shapeBox);
    round_->setObjectName("roundRadio");
    rect_ = new QRadioButton("Прямоугольный", shapeBox);
    rect_->setObjectName("rectRadio");
    auto* shapeLayout = new QHBoxLayout(shapeBox);
    shapeLayout->addWidget(round_);
    shapeLayout->addWidget(rect_);
    material_ = new QComboBox(this);
    material_->setObjectName("materialCombo");
    material_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (std::size_t i = 0; i < materials_.names.size(); ++i)
        material_->addItem(U(MaterialItemText(materials_.names[i], materials_.roughness[i])));
    roughness_ = new QLabel("(ke=0)", this);
    roughness_->setObjectName("roughnessLabel");
    velocityLabel_ = new QLabel("Скорость среды на участке (м/с)", this);
    velocity_ = MakeNumberEdit(this, "velocityEdit", 1);
    diameterLabel_ = new QLabel("Диаметр воздуховода (мм)", this);
    diameter_ = MakeNumberEdit(this, "diameterEdit", 0);
    sizeLabel_ = new QLabel("Ширина (мм)", this);
    width_ = MakeNumberEdit(this, "widthEdit", 0);
    heightLabel_ = new QLabel("и высота  (мм)", this);
    height_ = MakeNumberEdit(this, "heightEdit", 0);
    auto* sizeCaption = new QLabel("сечения воздуховода", this);
    floorLabel_ = new QLabel("Участок расположен на уровне этажа", this);
    floor_ = new QComboBox(this);
    floor_->setObjectName("floorCombo");
    for (const auto& f : floors_) floor_->addItem(U(f));
    leakage_ = new QComboBox(this);
    leakage_->setObjectName("leakageCombo");
    // Item 0 stands for the scheme's own airtightness. Class items follow it, so a class's item
    // index is its AirtightnessItems position plus one, and the last item lets c be typed.
    leakage_->addItem(kSchemeAirtightnessItem);
    for (const std::string& item : AirtightnessItems()) leakage_->addItem(U(item));
    leakageC_ = MakeNumberEdit(this, "leakageCEdit", 5, 0);
    leakageC_->setToolTip("c, л/(с*м2) при 1 Па");
    auto* ok = new QPushButton("Записать", this);
    ok->setObjectName("okButton");
    // Neither default nor auto-default, so Enter does not press Записать through the dialog's
    // default-button handling.
    ok->setDefault(false);
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);

    LayOut(shapeBox, sizeCaption, ok, cancel);
    SetTabOrder(ok, cancel);
    // Values are shown before the toggled and index-changed signals are connected. Setting them
    // therefore triggers nothing, and the two refreshes below run once by hand.
    ShowValues(in);

    connect(hasFlow_, &QCheckBox::toggled, this, [this] { VidimostPolei(); });
    connect(round_, &QRadioButton::toggled, this, [this] { VidimostPolei(); });
    connect(material_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { ShowRoughness(); });
    connect(ok, &QPushButton::clicked, this, &SectionDialog::Write);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    VidimostPolei();
    ShowRoughness();
    (new NavigationFilter(this))->Install();
    number_->setFocus();
    // Read back after everything is set. The comparison in reject() then starts from what the
    // widgets hold, for example an empty floor when the given floor is not in the list.
    shown_ = Input();
}

void SectionDialog::LayOut(QWidget* shapeBox, QWidget* sizeCaption, QWidget* ok, QWidget* cancel) {
    auto* grid = new QGridLayout;
    int r = 0;
    grid->addWidget(new QLabel("Номер участка", this), r, 0);
    grid->addWidget(number_, r++, 1);
    grid->addWidget(new QLabel("Длина участка (м)", this), r, 0);
    grid->addWidget(length_, r++, 1);
    grid->addWidget(hasFlow_, r++, 0, 1, 2);
    grid->addWidget(flowLabel_, r, 0);
    grid->addWidget(flow_, r++, 1);
    grid->addWidget(new QLabel("Номера предыдущих участков (через запятую)", this), r, 0);
    grid->addWidget(predecessors_, r++, 1);
    grid->addWidget(shapeBox, r++, 0, 1, 2);
    grid->addWidget(new QLabel("Материал воздуховода", this), r, 0);
    // The roughness label shares the row of the material caption; the combo box takes the full row
    // below it.
    grid->addWidget(roughness_, r++, 1);
    grid->addWidget(material_, r++, 0, 1, 2);
    grid->addWidget(floorLabel_, r, 0);
    grid->addWidget(floor_, r++, 1);
    grid->addWidget(new QLabel("Класс герметичности воздуховода", this), r, 0);
    auto* leakageRow = new QHBoxLayout;
    leakageRow->addWidget(leakage_);
    leakageRow->addWidget(leakageC_);
    grid->addLayout(leakageRow, r++, 1);
    // Velocity, diameter and width/height share one row.
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(velocityLabel_);
    sizes->addWidget(velocity_);
    sizes->addWidget(diameterLabel_);
    sizes->addWidget(diameter_);
    sizes->addWidget(sizeLabel_);
    sizes->addWidget(width_);
    sizes->addWidget(heightLabel_);
    sizes->addWidget(height_);
    sizes->addWidget(sizeCaption);
    sizes->addStretch();
    sizeCaption->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(sizes);
    main->addSpacing(8);
    main->addLayout(buttons);
}

void SectionDialog::SetTabOrder(QWidget* ok, QWidget* cancel) {
    setTabOrder(number_, length_);
    setTabOrder(length_, hasFlow_);
    setTabOrder(hasFlow_, flow_);
    setTabOrder(flow_, predecessors_);
    setTabOrder(predecessors_, material_);
    setTabOrder(material_, velocity_);
    setTabOrder(velocity_, diameter_);
    setTabOrder(diameter_, width_);
    setTabOrder(width_, height_);
    setTabOrder(height_, floor_);
    setTabOrder(floor_, leakage_);
    setTabOrder(leakage_, leakageC_);
    setTabOrder(leakageC_, ok);
    setTabOrder(ok, cancel);
    // The shape radio buttons come last, after the buttons.
    setTabOrder(cancel, round_);
    setTabOrder(round_, rect_);
}

void SectionDialog::ShowValues(const SectionInput& in) {
    // ObnulPolei.
    number_->setValue(in.number);
    length_->setValue(in.length);
    hasFlow_->setChecked(in.hasFlow);
    flow_->setValue(in.flow);
    predecessors_->setText(U(in.predecessors));
    (in.round ? round_ : rect_)->setChecked(true);
    material_->setCurrentIndex(static_cast<int>(in.material));
    velocity_->setValue(in.velocity);
    diameter_->setValue(in.diameter);
    width_->setValue(in.width);
    height_->setValue(in.height);
    // An empty floor, or one not found in the list, leaves no floor selected (index -1).
    floor_->setCurrentIndex(in.floor.empty() ? -1 : floor_->findText(U(in.floor)));
    // No own airtightness selects item 0 and sets c to 0; otherwise the class's item index is
    // shifted by one past item 0.
    leakage_->setCurrentIndex(in.airtightness ? AirtightnessItem(*in.airtightness) + 1 : 0);
    leakageC_->setValue(in.airtightness ? in.airtightness->c : 0);
    const auto typedC = [this] {
        // The c field is shown only while the last item is chosen.
        leakageC_->setVisible(leakage_->currentIndex() == leakage_->count() - 1);
    };
    typedC();
    connect(leakage_, qOverload<int>(&QComboBox::currentIndexChanged), this, typedC);
}

void SectionDialog::VidimostPolei() {
    // The free function decides from the calculation kind, the shape and the flow check box. Size
    // fields are hidden, while the flow field is only disabled.
    auto v = kvilon::VidimostPolei(kind_, round_->isChecked(), hasFlow_->isChecked());
    velocityLabel_->setVisible(v.velocity);
    velocity_->setVisible(v.velocity);
    diameterLabel_->setVisible(v.diameter);
    diameter_->setVisible(v.diameter);
    sizeLabel_->setVisible(v.widthHeight);
    width_->setVisible(v.widthHeight);
    heightLabel_->setVisible(v.widthHeight);
    height_->setVisible(v.widthHeight);
    floorLabel_->setVisible(v.floor);
    floor_->setVisible(v.floor);
    flowLabel_->setEnabled(v.flowEnabled);
    flow_->setEnabled(v.flowEnabled);
}

void SectionDialog::ShowRoughness() {
    const int i = material_->currentIndex();
    // No selection (-1) or an index past the roughness list gives ke 0.
    const double ke = i >= 0 && static_cast<std::size_t>(i) < materials_.roughness.size()
                          ? materials_.roughness[static_cast<std::size_t>(i)]
                          : 0;
    roughness_->setText(U(RoughnessLabel(ke)));
}

void SectionDialog::Write() {
    // Without CheckWith there is no check and the dialog accepts at once.
    const auto refused = ui_ ? RefuseSectionInput(*ui_, kind_, Input()) : std::nullopt;
    if (!refused) {
        // The duplicate-number question comes only after the values pass. A refusal keeps the
        // dialog open with focus on the number.
        if (ui_ && !DuplicateNumberAgreed(*ui_, otherNumbers_, number_->value())) {
            number_->setFocus();
            return;
        }
        accept();
        return;
    }
    QDoubleSpinBox* edits[] = {number_, length_, flow_, velocity_, diameter_, width_, height_};
    // The refused field's enum value indexes this array, so its order must match the enum: number,
    // length, flow, velocity, diameter, width, height.
    edits[static_cast<int>(*refused)]->setFocus();
}

void SectionDialog::reject() {
    const Closing closing =
        ui_ ? SectionDialogClosing(*ui_, windowTitle().toStdString(), shown_, Input())
            : Closing::Discard;
    // Write may still keep the dialog open when a value is refused. Any other closing choice than
    // Write or Discard leaves the dialog open.
    if (closing == Closing::Write) Write();
    if (closing == Closing::Discard) QDialog::reject();
}

SectionInput SectionDialog::Input() const {
    SectionInput in;
    in.number = number_->value();
    in.length = length_->value();
    in.hasFlow = hasFlow_->isChecked();
    in.flow = flow_->value();
    in.predecessors = predecessors_->text().toStdString();
    in.round = round_->isChecked();
    // No selection is read as material 0.
    in.material =
        material_->currentIndex() < 0 ? 0 : static_cast<std::size_t>(material_->currentIndex());
    in.velocity = velocity_->value();
    in.diameter = diameter_->value();
    in.width = width_->value();
    in.height = height_->value();
    in.floor = floor_->currentIndex() < 0 ? std::string() : floor_->currentText().toStdString();
    // Item 0, the scheme's airtightness, leaves airtightness unset.
    if (leakage_->currentIndex() > 0)
        in.airtightness = AirtightnessOfItem(leakage_->currentIndex() - 1, leakageC_->value());
    return in;
}

}  // namespace kvilon
