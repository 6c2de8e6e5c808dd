/*
 * Read-only table model and views over the section table, used for the sections grid and the
 * calculation table. SchemeGridModel maps each row of the shown table and each ShemColumn to cell
 * text, alignment, colour marks, warning icons and leakage values. It reads the workspace on every
 * data() call, except leakage, which Reload() works out once. MakeSchemeGrid builds the view with
 * widths that fit the titles. FitColumnsToContents later widens columns to their widest values
 * using a cheap per-character estimate, so only a few cells are measured exactly.
 */
#include "ui/scheme_grid.hpp"

#include <algorithm>
#include <array>

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QIcon>

#include "support/numbers.hpp"
#include "ui/marked_cell_delegate.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

using K = ShemColumn::Kind;

// The planned width, or the longest title line when the program's font needs more.
int TitleWidth(const ShemColumn& col, const QFontMetrics& titleMetrics) {
    // A planned width of 0 falls back to 70. Each title line then adds 12 pixels of padding over
    // its trimmed advance: for a planned 47 and a widest line of 50 pixels, the result is max(47,
    // 62) = 62.
    int width = col.width > 0 ? col.width : 70;
    for (const char* line : col.titleLines)
        width =
            std::max(width, titleMetrics.horizontalAdvance(QString::fromUtf8(line).trimmed()) + 12);
    return width;
}

const QColor kOutdatedText(150, 150, 150);

}  // namespace

// Joined with '\n' so the header shows one title line per text line.
QString ColumnTitle(const ShemColumn& column) {
    QStringList lines;
    for (const char* l : column.titleLines) lines << QString::fromUtf8(l);
    return lines.join('\n');
}

// Formats whichever alternative GetField returns; any other alternative shows as empty text.
QString FieldText(const ShemRecord& section, std::size_t field) {
    const auto v = Table<ShemRecord>::GetField(section, field);
    if (auto* d = std::get_if<double>(&v)) return QString::fromStdString(FormatFloatGeneral(*d));
    if (auto* i = std::get_if<std::int32_t>(&v)) return QString::number(*i);
    if (auto* t = std::get_if<std::string>(&v)) return QString::fromStdString(*t);
    return {};
}

// Built once and shared: models keep the column vector by reference, so it must outlive them. The
// Warning column sits at index 12, which the sections tab relies on. A planned width of 0 leaves
// the width to TitleWidth's fallback.
const std::vector<ShemColumn>& SectionGridColumns() {
    static const std::vector<ShemColumn> cols = {
        {K::Field, "N_uch", {"№       ", "учас-", "тка  "}, 47},
        {K::Field, "N_pred", {"номера", "преды-", "дущих ", "участ."}, 69},
        {K::Field, "L_uch", {"Длина", "участ", " (м) "}, 45},
        {K::Field, "Rash", {"Расход", "(м3/ч)"}, 54},
        {K::Field, "Konfig", {"Конфи", "гура-", "ция  "}, 50},
        {K::Field, "Mater", {"Материал", "воздухо-", "вода    "}, 200},
        {K::Field, "Ke", {"Абс.экв.", "шерохова", "тость ма", "териала   "}, 0},
        {K::Field, "V_uch", {"Скорость", "среды   ", "  (м/с) "}, 0},
        {K::Field, "D", {"Диаметр", "  (мм) "}, 50},
        {K::Field, "A", {"Ширина", "сечения", "  (мм) "}, 53},
        {K::Field, "B", {"Высота", "сечения", "  (мм) "}, 49},
        {K::Field, "n_etaz", {"Участок ра", "сположен ", "на уровне", "этажа    "}, 75},
        {K::Warning, nullptr, {"Преду-", "преж- ", "дение "}, 0},
        {K::Hidden, "N_uch", {}, 0},
    };
    return cols;
}

SchemeGridModel::SchemeGridModel(const Workspace& ws, const std::vector<ShemColumn>& columns,
                                 bool colours, QObject* parent)
    : QAbstractTableModel(parent),
      ws_(ws),
      rows_(&ws.scheme.Shem),
      columns_(columns),
      colours_(colours) {
    // Field positions are looked up once, in the scheme's section table. They also serve rows set
    // through ShowRows, which have the same record type. A column without a field gets -1.
    for (const auto& c : columns_)
        fieldIndex_.push_back(c.field ? ws_.scheme.Shem.FieldIndex(c.field) : -1);
}

int SchemeGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_->Size());
}

int SchemeGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// The greyed test runs before the column-kind branches, so an outdated result column's grey text
// wins over the green and red of Sufficiency. It is skipped only for Hidden columns.
QVariant SchemeGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& s = rows_->rows[static_cast<std::size_t>(index.row())];
    const auto& col = columns_[static_cast<std::size_t>(index.column())];
    const int kind = ws_.state.calcKind;
    const bool greyed = outdated_ && colours_ && col.kind != K::Hidden &&
                        IsResultColumn(kind, col.field ? col.field : "");
    if (greyed && role == Qt::ForegroundRole) return QBrush(kOutdatedText);
    if (col.kind == K::Warning) {
        // The icon and tooltip appear only on rows that fail the numbering check SledUchOdin;
        // other roles of this column stay empty.
        if (role == Qt::DecorationRole && !SledUchOdin(s)) return QIcon(":/icons/warning.svg");
        if (role == Qt::ToolTipRole && !SledUchOdin(s))
            return QString::fromUtf8(
                "Номера предыдущих участков отличаются от номера участка не на единицу");
        return {};
    }
    if (col.kind == K::Sufficiency) {
        auto suff = SufficiencyOf(kind, s);
        if (!suff) return {};
        if (role == Qt::DisplayRole) return QString::fromStdString(suff->text);
        if (role == Qt::ForegroundRole && !greyed)
            return QBrush(suff->enough ? QColor(0, 128, 0) : QColor(Qt::red));
        // Tells the delegate whether this cell keeps its own coloured text, which is false when
        // greyed.
        if (role == kColouredTextRole) return !greyed;
        return {};
    }
    if (col.kind == K::Leakage) {
        const auto row = static_cast<std::size_t>(index.row());
        // Values come from the cache made by Reload. Rows beyond it, for example after ShowRows
        // without a Reload, show nothing.
        if (row >= leakage_.sections.size()) return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(
                FormatFloatGeneral(static_cast<double>(leakage_.sections[row].leak)));
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    const int field = fieldIndex_[static_cast<std::size_t>(index.column())];
    if (field < 0) return {};
    if (role == Qt::DisplayRole) return FieldText(s, static_cast<std::size_t>(field));
    if (role == Qt::TextAlignmentRole) {
        auto v = Table<ShemRecord>::GetField(s, static_cast<std::size_t>(field));
        // Text fields align left and numbers align right.
        if (std::holds_alternative<std::string>(v)) return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Only the napor and grav_p columns can get a yellow or red background, and only with colours
    // on and the values not outdated.
    if (role == Qt::BackgroundRole && colours_ && !greyed) {
        CellColour c = CellColour::Normal;
        if (std::string_view(col.field) == "napor") c = NaporCellColour(kind, s);
        if (std::string_view(col.field) == "grav_p") c = GravCellColour(kind, s);
        if (c == CellColour::Yellow) return QBrush(QColor(Qt::yellow));
        if (c == CellColour::Red) return QBrush(QColor(Qt::red));
    }
    return {};
}

QVariant SchemeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return ColumnTitle(columns_[static_cast<std::size_t>(section)]);
}

void SchemeGridModel::Reload() {
    // The reset brackets the change so attached views drop their cached indexes and row count
    // before the tables are read again.
    beginResetModel();
    leakage_ = {};
    // Worked out once here, not per cell: one pass over the rows.
    if (std::any_of(columns_.begin(), columns_.end(),
                    [](const ShemColumn& c) { return c.kind == K::Leakage; }))
        leakage_ = LeakageOf(*rows_, ws_.extras.leakage, CalcKindOf(ws_.state.calcKind).supply);
    endResetModel();
}

QTableView* MakeSchemeGrid(SchemeGridModel* model, QWidget* parent) {
    // Edit triggers are off, so the grid is read-only; changes go through dialogs.
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setItemDelegate(new MarkedCellDelegate(view));
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    QFont small = view->horizontalHeader()->font();
    small.setPointSize(8);
    view->horizontalHeader()->setFont(small);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Four title lines plus 8 pixels, which is room for the longest titles in SectionGridColumns.
    view->horizontalHeader()->setMinimumHeight(QFontMetrics(small).lineSpacing() * 4 + 8);
    // Widths fit the titles at least: the program's fonts are larger than the pixel sizes
    // the columns were planned for.
    const QFontMetrics titleMetrics(small);
    for (int c = 0; c < model->columnCount(); ++c) {
        const auto& col = model->Column(c);
        // Hidden columns still get a width so they are sized if shown later.
        if (col.kind == ShemColumn::Kind::Hidden) view->setColumnHidden(c, true);
        view->setColumnWidth(c, TitleWidth(col, titleMetrics));
    }
    view->setObjectName("grid");
    return view;
}

namespace {

// A text's advance as the sum of its characters', each measured once: a quick way to find
// the few widest values of a column among thousands.
class AdvanceEstimate {
  public:
    // A slot of -1 means an ASCII character not yet measured.
    explicit AdvanceEstimate(const QFont& font) : metrics_(font) { ascii_.fill(-1); }
    int operator()(const QString& text) {
        int width = 0;
        for (const QChar c : text) width += Advance(c);
        return width;
    }

  private:
    // Characters below 128 are cached in the array; all others go in the hash. Each distinct
    // character is measured by the font metrics only once.
    int Advance(QChar c) {
        const char16_t u = c.unicode();
        if (u < ascii_.size()) {
            int& a = ascii_[u];
            if (a < 0) a = metrics_.horizontalAdvance(c);
            return a;
        }
        auto at = other_.find(u);
        if (at == other_.end()) at = other_.insert(u, metrics_.horizontalAdvance(c));
        return *at;
    }

    QFontMetrics metrics_;
    std::array<int, 128> ascii_;
    QHash<char16_t, int> other_;
};

}  // namespace

void FitColumnsToContents(QTableView* view, const SchemeGridModel& model) {
    // Every row counts, not only those in sight: a value further down is not cut either.
    // Only the widest few by estimate are measured as the view measures a cell (with the
    // grid line): measuring every cell took most of a refresh of a large table.
    view->verticalHeader()->setResizeContentsPrecision(-1);  // for the view's own fits
    // The number of rows per column that get an exact size hint.
    constexpr std::size_t kMeasured = 4;
    constexpr int kWithIcon = 1 << 20;  // an icon outweighs any text
    const QFontMetrics titleMetrics(view->horizontalHeader()->font());
    AdvanceEstimate estimate(view->font());
    // Kept sorted in descending order of estimate, with at most kMeasured entries.
    std::vector<std::pair<int, int>> widest;  // estimate and row, widest first
    for (int c = 0; c < model.columnCount(); ++c) {
        if (view->isColumnHidden(c)) continue;
        widest.clear();
        for (int r = 0; r < model.rowCount(); ++r) {
            const QModelIndex index = model.index(r, c);
            int width = estimate(model.data(index, Qt::DisplayRole).toString());
            if (model.data(index, Qt::DecorationRole).isValid()) width += kWithIcon;
            // Insertion keeps the list sorted. With estimates 60, 50, 40, 30 held, a row estimated
            // at 45 drops 30 and goes before 40, giving 60, 50, 45, 40. A row equal to the
            // smallest is skipped.
            if (widest.size() == kMeasured && width <= widest.back().first) continue;
            if (widest.size() == kMeasured) widest.pop_back();
            const auto at = std::find_if(widest.begin(), widest.end(),
                                         [&](const auto& w) { return w.first < width; });
            widest.insert(at, {width, r});
        }
        int width = TitleWidth(model.Column(c), titleMetrics);
        // The exact width uses the view's own size hint, plus one pixel for the grid line when it
        // is drawn.
        for (const auto& [_, r] : widest)
            width = std::max(width, view->sizeHintForIndex(model.index(r, c)).width() +
                                        (view->showGrid() ? 1 : 0));
        view->setColumnWidth(c, width);
    }
}

}  // namespace kvilon
