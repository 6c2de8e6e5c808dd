/*
 * Sections tab: the section grid with Add, Change and Delete buttons and the matching keys. Adding
 * and changing open a SectionDialog filled from the workspace, with materials reloaded from their
 * folder each time. The result goes through the session's Edits(); the tab then emits Changed and
 * selects the row the edit reports. Refresh reloads the model and shows only the columns the main
 * view lists.
 */
#include "ui/sections_tab.hpp"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "resistances/element_write.hpp"
#include "ui/scheme_grid.hpp"
#include "ui/section_dialog.hpp"
#include "ui/tab_page.hpp"
#include "workspace/materials.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

namespace {

// The warning column: a double click there explains the warning instead of changing.
constexpr int kWarningColumn = 12;

// Floor names in the order of the floor table, which is the order of the dialog's floor list.
std::vector<std::string> FloorNames(const Workspace& ws) {
    std::vector<std::string> floors;
    for (const auto& e : ws.scheme.Etaz.rows) floors.push_back(e.n_etaz);
    return floors;
}

}  // namespace

SectionsTab::SectionsTab(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    // Colours off: the sections grid draws no result marks.
    model_ = new SchemeGridModel(session_.workspace(), SectionGridColumns(), false, this);
    grid_ = MakeSchemeGrid(model_, this);
    grid_->setObjectName("sectionsGrid");
    // Overrides the single selection set by MakeSchemeGrid.
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);  // rows copied together
    auto* add = TabButton("Добавить  (Ins)", "addSection", this);
    auto* change = TabButton("Изменить  (Enter)", "changeSection", this);
    auto* remove = TabButton("Удалить  (Del)", "deleteSection", this);
    connect(add, &QPushButton::clicked, this, &SectionsTab::AddSection);
    connect(change, &QPushButton::clicked, this, &SectionsTab::ChangeSection);
    connect(remove, &QPushButton::clicked, this, &SectionsTab::DeleteSection);
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        const auto& rows = session_.workspace().scheme.Shem.rows;
        if (index.column() == kWarningColumn) {
            // The row is checked against the table before it is used.
            if (index.row() >= 0 && static_cast<std::size_t>(index.row()) < rows.size())
                NumberingNote(session_.ui(), rows[static_cast<std::size_t>(index.row())]);
            return;
        }
        ChangeSection();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit CurrentRowChanged(current.row()); });
    ListKeys(
        this, [this] { AddSection(); }, [this] { ChangeSection(); }, [this] { DeleteSection(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
}

void SectionsTab::Refresh(const MainView& view) {
    model_->Reload();
    const auto& visible = view.sectionColumns;
    // Every column not listed in the view's sectionColumns is hidden, including the Hidden column
    // unless it is listed.
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumnHidden(c, std::find(visible.begin(), visible.end(), c) == visible.end());
}

int SectionsTab::CurrentRow() const {
    auto index = grid_->currentIndex();
    // With no current cell, the first row counts as current in a non-empty table; an empty table
    // gives -1.
    return index.isValid() ? index.row() : (session_.workspace().scheme.Shem.Empty() ? -1 : 0);
}

std::vector<std::size_t> SectionsTab::SelectedRows() const {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    // With nothing selected, the current row is used, so a single-row action still has a target.
    // Rows are returned in ascending order.
    if (rows.empty() && CurrentRow() >= 0) rows.push_back(static_cast<std::size_t>(CurrentRow()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SectionsTab::SetContextActions(const QList<QAction*>& actions) {
    grid_->addActions(actions);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void SectionsTab::SelectRow(std::size_t row) {
    grid_->selectRow(static_cast<int>(row));
    // The current index is set too, so CurrentRow follows the selection.
    grid_->setCurrentIndex(model_->index(static_cast<int>(row), 0));
}

void SectionsTab::AddSection() {
    const auto& ws = session_.workspace();
    auto materials = MaterialChoiceFrom(LoadMaterials(MaterialsFolder(ws.state), session_.ui()));
    SectionDialog dialog(ws.state.calcKind, true, materials, FloorNames(ws),
                         NewSectionInput(ws.state.calcKind), this);
    // nullopt excludes no row, so every existing number counts as taken.
    dialog.CheckWith(session_.ui(), OtherSectionNumbers(ws.scheme.Shem, std::nullopt));
    if (dialog.exec() != QDialog::Accepted) return;
    // The returned row is where the edit placed the new section.
    std::size_t row = session_.Edits().AddSection(dialog.Input(), materials);
    emit Changed();
    SelectRow(row);
}

std::optional<std::size_t> SectionsTab::AddSectionAt(std::size_t row, AddPlace place) {
    const auto& ws = session_.workspace();
    // A row outside the table gives no result, and so does a plan refusal or a cancelled dialog.
    // Unlike AddSection, this neither emits Changed nor selects a row.
    if (row >= ws.scheme.Shem.Size()) return std::nullopt;
    auto materials = MaterialChoiceFrom(LoadMaterials(MaterialsFolder(ws.state), session_.ui()));
    const auto floors = FloorNames(ws);
    const auto plan = PlanAddition(ws, row, place, materials, floors);
    if (plan.refusal) {
        session_.ui().ShowMessageBox({*plan.refusal, button::kOkCyrillic,
                                      place == AddPlace::After ? kAddAfterTitle : kAddBranchTitle,
                                      Picture::Stop});
        return std::nullopt;
    }
    SectionDialog dialog(ws.state.calcKind, true, materials, floors, plan.input, this);
    dialog.CheckWith(session_.ui(), OtherSectionNumbers(ws.scheme.Shem, std::nullopt));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return session_.Edits().AddSectionAt(plan, place, dialog.Input(), materials);
}

void SectionsTab::ChangeSection() {
    const auto& ws = session_.workspace();
    const int row = CurrentRow();
    if (row < 0) return;
    auto materials = MaterialChoiceFrom(LoadMaterials(MaterialsFolder(ws.state), session_.ui()));
    const auto floors = FloorNames(ws);
    const ShemRecord& section = ws.scheme.Shem.rows[static_cast<std::size_t>(row)];
    auto input = SectionInputFrom(section, materials, floors, ws.state.calcKind);
    // The dialog shows the section's own airtightness, if it has one, in place of what
    // SectionInputFrom gave.
    input.airtightness = ws.extras.leakage.Own(section.N_uch);
    SectionDialog dialog(ws.state.calcKind, false, materials, floors, input, this);
    dialog.CheckWith(session_.ui(),
                     OtherSectionNumbers(ws.scheme.Shem, static_cast<std::size_t>(row)));
    if (dialog.exec() != QDialog::Accepted) return;
    std::size_t at =
        session_.Edits().ChangeSection(static_cast<std::size_t>(row), dialog.Input(), materials);
    emit Changed();
    SelectRow(at);
}

void SectionsTab::DeleteSection() {
    const auto& ws = session_.workspace();
    const int row = CurrentRow();
    if (row < 0) return;
    // Nothing is emitted or selected when the deletion does not happen.
    if (!session_.Edits().DeleteSection(static_cast<std::size_t>(row))) return;
    emit Changed();
    // ws refers to the workspace, so it sees the table after deletion. The same index is kept,
    // clamped to the new last row: deleting row 5 of 6 leaves 5 rows and selects min(5, 4) = 4.
    if (!ws.scheme.Shem.Empty())
        SelectRow(std::min<std::size_t>(static_cast<std::size_t>(row), ws.scheme.Shem.Size() - 1));
}

}  // namespace kvilon
