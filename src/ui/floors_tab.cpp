/*
 * Shows and edits the building's storey parameters: number boxes for counts and heights, check
 * boxes for attic, basement, equal storeys and deflector, a pair of deflector shape buttons, and a
 * read-only grid of storeys with their heights. Data goes one way through the session. Edited
 * gathers every field into a FloorFields and hands it to Parameters().FloorsEdited, then Refresh
 * redraws everything from Parameters().Floors(), so derived values and the storey rows come from
 * the session. The filling_ flag swallows the change signals raised by Refresh's own setValue and
 * setChecked calls.
 */
#include "ui/floors_tab.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/navigation_filter.hpp"
#include "ui/number_edit.hpp"

namespace kvilon {

FloorsTabWidget::FloorsTabWidget(Session& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    // The storey count has no decimals and stays within 0 to 100000.
    storeys_ = MakeNumberEdit(this, "storeysEdit", 0, 0, 100000);
    chimney_ = MakeNumberEdit(this, "chimneyEdit", 3);
    slab_ = MakeNumberEdit(this, "slabEdit", 3);
    attic_ = new QCheckBox("Наличие чердака и его высота (м)", this);
    attic_->setObjectName("atticCheck");
    atticHeight_ = MakeNumberEdit(this, "atticEdit", 3);
    basement_ = new QCheckBox("Наличие подвала и его высота (м)", this);
    basement_->setObjectName("basementCheck");
    basementHeight_ = MakeNumberEdit(this, "basementEdit", 3);
    equal_ = new QCheckBox("Высота этажей /если этажи равные/ (м)", this);
    equal_->setObjectName("equalCheck");
    storeyHeight_ = MakeNumberEdit(this, "storeyHeightEdit", 3);
    deflector_ = new QCheckBox("Установить Дефлектор", this);
    deflector_->setObjectName("deflectorCheck");
    wind_ = MakeNumberEdit(this, "windEdit", 1);
    roundShape_ = new QRadioButton("круглый", this);
    roundShape_->setObjectName("roundShape");
    rectShape_ = new QRadioButton("прямоугольный", this);
    rectShape_->setObjectName("rectShape");
    auto* shapes = new QButtonGroup(this);
    shapes->addButton(roundShape_, 0);
    shapes->addButton(rectShape_, 1);
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName("floorsGrid");
    grid_->setHorizontalHeaderLabels({"Этаж", "высота(м)"});
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    // The grid itself is never edited; a height changes only through EditHeight, from the button
    // or a double-click.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    auto* heightButton = new QPushButton("Ввод высот и участков", this);
    heightButton->setObjectName("heightButton");

    auto* form = new QGridLayout;
    int r = 0;
    form->addWidget(new QLabel("Количество этажей :", this), r, 0);
    form->addWidget(storeys_, r++, 1);
    form->addWidget(new QLabel("Высота трубы H трубы (м) :", this), r, 0);
    form->addWidget(chimney_, r++, 1);
    form->addWidget(new QLabel("Толщина перекрытия H перекрытия (м) :", this), r, 0);
    form->addWidget(slab_, r++, 1);
    form->addWidget(attic_, r, 0);
    form->addWidget(atticHeight_, r++, 1);
    form->addWidget(basement_, r, 0);
    form->addWidget(basementHeight_, r++, 1);
    form->addWidget(equal_, r, 0);
    form->addWidget(storeyHeight_, r++, 1);
    form->addWidget(deflector_, r++, 0);
    form->addWidget(new QLabel("Скорость ветра  (м/с) :", this), r, 0);
    form->addWidget(wind_, r++, 1);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(roundShape_);
    shapeRow->addWidget(rectShape_);
    shapeRow->addStretch();
    form->addLayout(shapeRow, r++, 0, 1, 2);
    form->setRowStretch(r, 1);
    form->setColumnStretch(2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(grid_);
    right->addWidget(heightButton);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 3);
    layout->addLayout(right, 2);

    // A change to any one number box or check box sends the whole set of fields, not just the
    // field that changed.
    for (auto* e : {storeys_, chimney_, slab_, atticHeight_, basementHeight_, storeyHeight_, wind_})
        connect(e, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this] { Edited(); });
    for (auto* c : {attic_, basement_, equal_, deflector_})
        connect(c, &QCheckBox::toggled, this, [this] { Edited(); });
    // The shape is not part of FloorFields; it goes to the session on its own as id 0 for round
    // and 1 for rectangular.
    connect(shapes, &QButtonGroup::idClicked, this, [this](int id) {
        if (filling_) return;
        session_.Parameters().DeflectorShapeChosen(id);
    });
    connect(heightButton, &QPushButton::clicked, this, [this] { EditHeight(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { EditHeight(); });
    (new NavigationFilter(this, {"storeysEdit", "chimneyEdit", "slabEdit", "atticEdit",
                                 "basementEdit", "storeyHeightEdit", "atticCheck", "basementCheck",
                                 "equalCheck", "deflectorCheck", "windEdit"}))
        ->Install();
}

void FloorsTabWidget::Refresh() {
    filling_ = true;
    const FloorsForm& f = session_.Parameters().Floors();
    storeys_->setValue(f.fields.storeys);
    chimney_->setValue(f.fields.chimney);
    slab_->setValue(f.fields.slab);
    attic_->setChecked(f.fields.attic);
    atticHeight_->setValue(f.fields.atticHeight);
    basement_->setChecked(f.fields.basement);
    basementHeight_->setValue(f.fields.basementHeight);
    equal_->setChecked(f.fields.equalStoreys);
    storeyHeight_->setValue(f.fields.storeyHeight);
    deflector_->setChecked(f.fields.deflector);
    wind_->setValue(f.fields.windSpeed);
    wind_->setEnabled(f.windEnabled);
    roundShape_->setAutoExclusive(false);
    rectShape_->setAutoExclusive(false);
    roundShape_->setChecked(f.shape == 0);
    rectShape_->setChecked(f.shape == 1);
    roundShape_->setAutoExclusive(true);
    rectShape_->setAutoExclusive(true);
    // Saved before the rows are rebuilt and selected again only while it is still in range; for
    // example, row 4 selected and the storeys cut to 3 leaves nothing selected.
    const int current = grid_->currentRow();
    grid_->setRowCount(static_cast<int>(f.rows.size()));
    for (int i = 0; i < static_cast<int>(f.rows.size()); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(f.rows[i].name)));
        auto* h = new QTableWidgetItem(QString::fromStdString(f.rows[i].height));
        h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(i, 1, h);
    }
    if (current >= 0 && current < grid_->rowCount()) grid_->selectRow(current);
    filling_ = false;
}

// Filling returns at once, which breaks the loop Refresh would otherwise start through
// valueChanged and toggled.
void FloorsTabWidget::Edited() {
    if (filling_) return;
    FloorFields f;
    f.storeys = storeys_->value();
    f.chimney = chimney_->value();
    f.slab = slab_->value();
    f.attic = attic_->isChecked();
    f.atticHeight = atticHeight_->value();
    f.basement = basement_->isChecked();
    f.basementHeight = basementHeight_->value();
    f.equalStoreys = equal_->isChecked();
    f.storeyHeight = storeyHeight_->value();
    f.deflector = deflector_->isChecked();
    f.windSpeed = wind_->value();
    session_.Parameters().FloorsEdited(f);
    // Redraws from the session so that values it adjusted or derived, and the storey rows, show at
    // once.
    Refresh();
}

void FloorsTabWidget::EditHeight() {
    const int row = grid_->currentRow();
    // With no row selected, row 0 is edited.
    session_.Parameters().EditFloorHeight(row < 0 ? 0 : static_cast<std::size_t>(row));
    Refresh();
}

}  // namespace kvilon
