#pragma once
// Read-only grids over the section table: the sections grid and the calculation table.

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

#include "calculation/leakage.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// The sections grid columns 0..13; the calculation table's are CalcTableColumnList().
const std::vector<ShemColumn>& SectionGridColumns();
// A column's title lines as the grid shows them, and a field's value as its cells do.
QString ColumnTitle(const ShemColumn& column);
QString FieldText(const ShemRecord& section, std::size_t field);

class SchemeGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    SchemeGridModel(const Workspace& ws, const std::vector<ShemColumn>& columns, bool colours,
                    QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The tables changed under the grid.
    void Reload();
    // The rows shown: the section table (the default) or one made to be shown in its place.
    void ShowRows(const Table<ShemRecord>& rows) { rows_ = &rows; }
    // The result columns drawn greyed and without colour marks: the values are not the
    // scheme's (the last calculation stopped).
    void SetOutdated(bool outdated) { outdated_ = outdated; }
    const ShemColumn& Column(int c) const { return columns_[c]; }

  private:
    const Workspace& ws_;
    const Table<ShemRecord>* rows_;
    const std::vector<ShemColumn>& columns_;
    std::vector<int> fieldIndex_;
    bool colours_;
    bool outdated_ = false;
    SchemeLeakage leakage_;  // of the rows shown, as of the last Reload
};

// A grid view with tall four-line titles and whole-row selection.
QTableView* MakeSchemeGrid(SchemeGridModel* model, QWidget* parent);
// Every shown column as wide as its widest value (all rows), and at least as its title.
void FitColumnsToContents(QTableView* view, const SchemeGridModel& model);

}  // namespace kvilon
