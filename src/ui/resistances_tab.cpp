#include "ui/resistances_tab.hpp"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "resistances/catalogue.hpp"
#include "resistances/element_commands.hpp"
#include "resistances/element_write.hpp"
#include "ui/element_dialog.hpp"
#include "ui/sections_tab.hpp"
#include "ui/selection_dialog.hpp"
#include "ui/sketch_view.hpp"
#include "ui/tab_page.hpp"

namespace kvilon {

ResistancesTab::ResistancesTab(Session& session, SectionsTab& sections, QWidget* parent)
    : QWidget(parent), session_(session), sections_(sections) {
    list_ = new QTableWidget(0, 2, this);
    list_->setObjectName("resistancesList");
    list_->setHorizontalHeaderLabels({"№ участка", "Местное сопротивление"});
    list_->verticalHeader()->setVisible(false);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setColumnWidth(0, 80);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setStretchLastSection(true);
    connect(list_, &QTableWidget::currentCellChanged, this, [this] { RefreshElementPanel(); });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { ChangeElement(); });
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (auto [text, slot] : {std::pair<const char*, void (ResistancesTab::*)()>{
                                  "Добавить", &ResistancesTab::AddElement},
                              {"Изменить", &ResistancesTab::ChangeElement},
                              {"Удалить", &ResistancesTab::DeleteElement}}) {
        auto* a = new QAction(QString::fromUtf8(text), list_);
        connect(a, &QAction::triggered, this, slot);
        list_->addAction(a);
    }

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::StyledPanel);
    sketch_ = new SketchView(bevel);
    auto* lines = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        lines_[i] = new QLabel(bevel);
        lines_[i]->setObjectName(QString("LabelP%1").arg(i + 1));
        lines->addWidget(lines_[i]);
    }
    lines->addStretch();
    auto* panel = new QHBoxLayout(bevel);
    panel->addWidget(sketch_, 0, Qt::AlignTop);
    panel->addLayout(lines, 1);

    auto* add = TabButton("Добавить  (Ins)", "addElement", this);
    auto* change = TabButton("Изменить (Enter)", "changeElement", this);
    auto* remove = TabButton("Удалить  (Del)", "deleteElement", this);
    auto* calc = TabButton("Расчет", "calculateResistances", this);
    connect(add, &QPushButton::clicked, this, &ResistancesTab::AddElement);
    connect(change, &QPushButton::clicked, this, &ResistancesTab::ChangeElement);
    connect(remove, &QPushButton::clicked, this, &ResistancesTab::DeleteElement);
    connect(calc, &QPushButton::clicked, this, [this] {
        session_.Calc().Calculate();
        emit Changed();
    });
    ListKeys(
        this, [this] { AddElement(); }, [this] { ChangeElement(); }, [this] { DeleteElement(); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(calc);
    auto* left = new QVBoxLayout;
    left->addWidget(list_, 1);
    left->addWidget(bevel);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

void ResistancesTab::Refresh() {
    const int current = list_->currentRow();
    const auto& mest = session_.workspace().scheme.Mest.rows;
    list_->setRowCount(static_cast<int>(mest.size()));
    for (int i = 0; i < static_cast<int>(mest.size()); ++i) {
        const auto& m = mest[static_cast<std::size_t>(i)];
        auto* n = new QTableWidgetItem(QString::number(m.N_uch));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list_->setItem(i, 0, n);
        list_->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(m.name)));
    }
    if (!mest.empty())
        list_->setCurrentCell(std::clamp(current, 0, static_cast<int>(mest.size()) - 1), 0);
    RefreshElementPanel();
}

void ResistancesTab::RefreshElementPanel() {
    const auto& mest = session_.workspace().scheme.Mest;
    const int row = CurrentRow();
    auto panel = ShowElementPanel(mest, row < 0 ? mest.Size() : static_cast<std::size_t>(row));
    sketch_->SetPicture(panel.picture);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lines_[i]->setText(QString::fromStdString(panel.lines[i]));
        lines_[i]->setVisible(!panel.lines[i].empty());
    }
}

int ResistancesTab::CurrentRow() const {
    const int row = list_->currentRow();
    if (row >= 0) return row;
    return session_.workspace().scheme.Mest.Empty() ? -1 : 0;
}

void ResistancesTab::AddElement() {
    const auto& ws = session_.workspace();
    const int sectionRow = sections_.CurrentRow();
    const std::int32_t current =
        sectionRow < 0 ? 0 : ws.scheme.Shem.rows[static_cast<std::size_t>(sectionRow)].N_uch;
    SelectionDialog selection(ws.scheme.Shem, session_.ui(), current, this);
    const int accepted = selection.exec();
    if (selection.ShemRow()) sections_.SelectRow(*selection.ShemRow());
    if (accepted != QDialog::Accepted) return;
    const int code = Catalogue()[static_cast<std::size_t>(selection.Row())].code;
    if (const KindDescriptor* kind = session_.Edits().KindToAdd(code))
        OpenElementDialog(*kind, QString::fromUtf8(kAddElementCaption), selection.Row(),
                          selection.Section(), 0);
    session_.Edits().ElementsEdited();
}

void ResistancesTab::ChangeElement() {
    const int row = CurrentRow();
    if (row < 0) return;
    const KindDescriptor* kind = session_.Edits().KindToChange(static_cast<std::size_t>(row));
    if (!kind) return;
    const auto& record = session_.workspace().scheme.Mest.rows[static_cast<std::size_t>(row)];
    OpenElementDialog(*kind, QString::fromStdString(ChangeElementCaption(record)), -1, 0,
                      static_cast<std::size_t>(row));
    session_.Edits().ElementsEdited();
}

void ResistancesTab::OpenElementDialog(const KindDescriptor& kind, const QString& caption,
                                       int catalogueRow, std::int32_t section, std::size_t index) {
    EditCommands& edits = session_.Edits();
    ElementCalculatorDialog dialog(
        session_.workspace(), session_.ui(),
        [&edits](const KindDescriptor& k, const SectionList& sections, const ElementForm& form,
                 const WriteTarget& target) {
            return edits.WriteElement(k, sections, form, target);
        },
        kind, caption, catalogueRow, section, index, this);
    dialog.exec();
    emit Changed();
    if (dialog.Written()) list_->setCurrentCell(static_cast<int>(*dialog.Written()), 0);
}

void ResistancesTab::DeleteElement() {
    const int row = CurrentRow();
    if (row < 0) return;
    if (session_.Edits().DeleteElement(static_cast<std::size_t>(row))) emit Changed();
}

}  // namespace kvilon
