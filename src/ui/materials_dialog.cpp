#include "ui/materials_dialog.hpp"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "support/numbers.hpp"
#include "ui/navigation_filter.hpp"
#include "ui/number_edit.hpp"

namespace kvilon {

MaterialEntryDialog::MaterialEntryDialog(UserInterface& ui, const QString& title,
                                         const QString& name, double ke, QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setWindowTitle(title);
    setObjectName("MaterialEntryDialog");
    name_ = new QLineEdit(name, this);
    name_->setObjectName("nameEdit");
    name_->setMinimumWidth(260);
    ke_ = MakeNumberEdit(this, "keEdit", 2, -1e6, 1e6);
    ke_->setValue(ke);
    auto* ok = new QPushButton("Записать", this);
    ok->setObjectName("okButton");
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel("Материал", this), 0, 0);
    form->addWidget(name_, 0, 1);
    form->addWidget(new QLabel("Абсолютная эквивалентная шероховатость Ke (мм)", this), 1, 0);
    form->addWidget(ke_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (AcceptMaterialEntry(ui_, Name().toStdString(), Roughness()))
            accept();
        else
            (Name().trimmed().isEmpty() ? static_cast<QWidget*>(name_) : ke_)->setFocus();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    (new NavigationFilter(this, {"nameEdit", "keEdit", "okButton"}))->Install();
    name_->setFocus();
}

QString MaterialEntryDialog::Name() const {
    return name_->text();
}
double MaterialEntryDialog::Roughness() const {
    return ke_->value();
}

MaterialsDialog::MaterialsDialog(UserInterface& ui, const std::filesystem::path& programFolder,
                                 QWidget* parent)
    : QDialog(parent), ui_(ui), editor_(programFolder, ui) {
    setWindowTitle("Материалы воздуховодов");
    setObjectName("MaterialsDialog");
    auto* heading =
        new QLabel("Абсолютная эквивалентная шероховатость \r\nматериалов воздуховодов", this);
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName("materialsGrid");
    grid_->setHorizontalHeaderLabels({"Материал", "  Ке   (мм)"});
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->setMinimumSize(420, 360);
    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    auto* add = button("Добавить", "addButton");
    auto* change = button("Изменить", "changeButton");
    auto* remove = button("Удалить", "deleteButton");
    auto* exit = button("Выход", "exitButton");
    auto* buttons = new QHBoxLayout;
    for (auto* b : {add, change, remove}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &MaterialsDialog::Add);
    connect(change, &QPushButton::clicked, this, &MaterialsDialog::Change);
    connect(remove, &QPushButton::clicked, this, &MaterialsDialog::Delete);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &MaterialsDialog::Change);
    Fill();
    grid_->setFocus();
}

void MaterialsDialog::Fill() {
    const int current = grid_->currentRow();
    const auto& rows = editor_.sher.rows;
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(rows[i].Mater)));
        auto* ke = new QTableWidgetItem(QString::fromStdString(FormatFloatGeneral(rows[i].ke)));
        ke->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(i, 1, ke);
    }
    if (!rows.empty()) grid_->selectRow(std::clamp(current, 0, static_cast<int>(rows.size()) - 1));
}

void MaterialsDialog::Add() {
    MaterialEntryDialog entry(ui_, "Добавление", "", 0, this);
    if (entry.exec() != QDialog::Accepted) return;
    editor_.Add(entry.Name().toStdString(), entry.Roughness());
    Fill();
    grid_->selectRow(grid_->rowCount() - 1);
}

void MaterialsDialog::Change() {
    const int row = grid_->currentRow();
    if (editor_.sher.Empty() || row < 0) return;
    const auto& m = editor_.sher.rows[static_cast<std::size_t>(row)];
    MaterialEntryDialog entry(ui_, "Изменение", QString::fromStdString(m.Mater), m.ke, this);
    if (entry.exec() != QDialog::Accepted) return;
    editor_.Change(static_cast<std::size_t>(row), entry.Name().toStdString(), entry.Roughness());
    Fill();
}

void MaterialsDialog::Delete() {
    const int row = grid_->currentRow();
    if (editor_.sher.Empty() || row < 0) return;
    if (editor_.Delete(static_cast<std::size_t>(row), ui_)) Fill();
}

void MaterialsDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Insert:
        case Qt::Key_F7:
            Add();
            return;
        case Qt::Key_F4:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Change();
            return;
        case Qt::Key_Delete:
        case Qt::Key_F8:
            Delete();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void MaterialsDialog::done(int result) {
    editor_.Close();  // "Выход", Escape and the close box all write the catalogue
    QDialog::done(result);
}

}  // namespace kvilon
