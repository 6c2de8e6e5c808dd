/*
 * Writes Shem rows as tab-separated text and reads such text back into a PastePlan, cell by cell.
 * Records splits the text; the first non-blank record is the header, matched to columns through
 * several names; every later non-blank record becomes a Row of a RowChecker. Check runs pass after
 * pass over all rows: numbers, automatic numbers, values, predecessor lists, rings, then rows that
 * hang on refused ones, each pass needing the previous one done for every row. A problem becomes
 * one RefusedCell per row and column, a row with any refusal stays out, and Plan turns the rest
 * into section records.
 */
#include "session/spreadsheet_rows.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "reports/calc_table_csv.hpp"
#include "session/renumbering.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

enum class Col {
    Number,
    Predecessors,
    Length,
    Flow,
    Shape,
    Material,
    Velocity,
    Diameter,
    Width,
    Height,
    Floor
};
// Must equal the count of Col values, since Index(c) indexes arrays of this size.
constexpr std::size_t kColumnCount = 11;

struct ColumnName {
    Col column;
    const char* field;
    std::size_t grid;  // the column of the sections grid (the calculation table's the same)
    const char* word;  // what a spreadsheet made by hand may call it
};
// Entries follow Col order, so kColumns[Index(c)] is the entry of c; SectionRowsText also writes
// the columns in this order.
constexpr ColumnName kColumns[kColumnCount] = {
    {Col::Number, "N_uch", 0, "Номер"},
    {Col::Predecessors, "N_pred", 1, "Предыдущие"},
    {Col::Length, "L_uch", 2, "Длина"},
    {Col::Flow, "Rash", 3, "Расход"},
    {Col::Shape, "Konfig", 4, "Конфигурация"},
    {Col::Material, "Mater", 5, "Материал"},
    {Col::Velocity, "V_uch", 7, "Скорость"},
    {Col::Diameter, "D", 8, "Диаметр"},
    {Col::Width, "A", 9, "Ширина"},
    {Col::Height, "B", 10, "Высота"},
    {Col::Floor, "n_etaz", 28, "Этаж"},
};

std::size_t Index(Col c) {
    return static_cast<std::size_t>(c);
}

// Lines read as one: a word broken with "-" joined again, blanks run together.
std::string OneLine(const std::vector<std::string>& lines) {
    std::string title;
    for (const auto& line : lines) {
        const std::string part = Trim(line);
        if (part.empty()) continue;
        // A line ending in '-' joins the next with no space: "Len-" and "gth" give "Length". Other
        // lines are joined with one space.
        if (!title.empty() && title.back() == '-')
            title.pop_back();
        else if (!title.empty())
            title += ' ';
        // Every control or blank byte becomes a space, and a run of them collapses to one.
        for (char c : part)
            if (static_cast<unsigned char>(c) > 0x20)
                title += c;
            else if (title.back() != ' ')
                title += ' ';
    }
    return title;
}

// A header cell as one line (a spreadsheet keeps a title broken over lines as the grid
// shows it).
std::string HeaderText(std::string_view cell) {
    // Starts with one empty line, so a cell without a line break is still one line.
    std::vector<std::string> lines(1);
    for (char c : cell)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return OneLine(lines);
}

std::string GridTitle(std::size_t column) {
    const auto& lines = CalcTableColumnList().at(column).titleLines;
    return OneLine(std::vector<std::string>(lines.begin(), lines.end()));
}

std::optional<Col> ColumnNamed(std::string_view header) {
    const std::string name = UpperCase(HeaderText(header));
    // Each column answers to four names: the field, its one-line grid title, its title lines
    // joined, and the hand-made word; each is normalized like the header and compared after
    // UpperCase.
    for (const auto& c : kColumns)
        for (const std::string& alias : {std::string(c.field), OneLineColumnTitle(c.grid),
                                         GridTitle(c.grid), std::string(c.word)})
            if (name == UpperCase(HeaderText(alias))) return c.column;
    return std::nullopt;
}

// Tab-separated records; a cell in quotes (as spreadsheets quote one holding a tab, a line
// break or a quote) taken whole, its doubled quotes single.
std::vector<std::vector<std::string>> Records(std::string_view text) {
    // Starts with one record of one empty cell; a tab opens a new cell, a line break a new record,
    // and a carriage return is dropped.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool cellStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& cell = records.back().back();
        // A quote counts only at the start of a cell. Inside, a doubled quote gives one quote and
        // a single one ends the quoting; characters after it up to the next tab or line break join
        // the same cell.
        if (cellStart && c == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] != '"') {
                    cell += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    break;
                }
            }
            cellStart = false;
            continue;
        }
        cellStart = c == '\t' || c == '\n';
        if (c == '\t')
            records.back().emplace_back();
        else if (c == '\n')
            records.emplace_back(1);
        else if (c != '\r')
            cell += c;
    }
    return records;
}

// The empty record after a final line break is blank too.
bool Blank(const std::vector<std::string>& record) {
    return std::all_of(record.begin(), record.end(),
                       [](const std::string& cell) { return TrimView(cell).empty(); });
}

// A number as spreadsheets copy it: blanks (no-break ones too) between digit groups, a
// decimal comma or point, not both.
std::optional<double> SpreadsheetNumber(std::string_view cell) {
    std::string text;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // The two multibyte blanks are skipped whole, and every byte at or below 0x20 is skipped
        // as well: "1 234,5" becomes "1234.5".
        if (cell.substr(i, 2) == "\xC2\xA0") {
            ++i;
        } else if (cell.substr(i, 3) == "\xE2\x80\xAF") {
            i += 2;
        } else if (static_cast<unsigned char>(cell[i]) > 0x20) {
            text += cell[i];
        }
    }
    // A text holding both a comma and a point is not read as a number, so "1.234,5" is refused.
    if (text.find(',') != std::string::npos && text.find('.') != std::string::npos)
        return std::nullopt;
    std::replace(text.begin(), text.end(), ',', '.');
    return ParseFloat(text);
}

std::string NumberText(double v) {
    // The point becomes a comma, which SpreadsheetNumber reads back.
    std::string text = FormatFloatGeneral(v);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// One pasted row as it is checked.
struct Row {
    std::size_t line = 0;
    // Points into the records of PlanSpreadsheetPaste, which outlive the checker.
    const std::vector<std::string>* cells = nullptr;
    SectionInput in;
    bool numbered = false;  // its number cell holds one
    std::vector<std::int32_t> list;
    // One flag per column, so each column of a row is refused at most once.
    std::array<bool, kColumnCount> refusedAt{};
    bool Refused() const {
        return std::any_of(refusedAt.begin(), refusedAt.end(), [](bool b) { return b; });
    }
};

class RowChecker {
  public:
    RowChecker(const Workspace& ws, const MaterialChoice& materials, PastePlan& plan)
        : ws_(ws), materials_(materials), plan_(plan) {
        // Gathers the scheme's numbers, the highest of them, and for each predecessor the section
        // whose list names it.
        for (const auto& s : ws.scheme.Shem.rows) {
            existing_.insert(s.N_uch);
            top_ = std::max<std::int64_t>(top_, s.N_uch);
            for (auto p : ParsePredecessors(s.N_pred)) joinedTo_.emplace(p, s.N_uch);
        }
    }

    // The header's columns; false when it names none.
    bool Header(const std::vector<std::string>& header, std::size_t line) {
        headerLine_ = line;
        // names_ keeps each header cell as read, for refusal messages and to find cells under no
        // named column; at_ keeps the position of each known column.
        names_.resize(header.size());
        bool any = false;
        for (std::size_t k = 0; k < header.size(); ++k) {
            names_[k] = OneLineText(HeaderText(header[k]));
            if (names_[k].empty()) continue;
            const auto c = ColumnNamed(header[k]);
            // An unknown or repeated name is refused on the header line without stopping the
            // paste; only a header with no known column stops it.
            if (!c)
                Refuse(line, names_[k], "неизвестный столбец, его ячейки не читаются");
            else if (at_[Index(*c)])
                Refuse(line, names_[k], "столбец назван дважды, читается первый");
            else {
                at_[Index(*c)] = k;
                any = true;
            }
        }
        return any;
    }

    void Add(const std::vector<std::string>& cells, std::size_t line) {
        Row row;
        row.line = line;
        row.cells = &cells;
        row.in = NewSectionInput(ws_.state.calcKind);
        rows_.push_back(std::move(row));
    }
    bool Empty() const { return rows_.empty(); }

    // False when the free numbers ran out.
    bool Check() {
        // Every typed number is read before any automatic one is given, so automatic numbers go
        // above typed ones too. Rows with an empty number cell get them, but such numbers never
        // enter pasted_, so no other row can name them.
        for (auto& row : rows_) Numbered(row);
        for (auto& row : rows_)
            if (!row.numbered) {
                if (top_ >= std::numeric_limits<std::int32_t>::max()) return false;
                row.in.number = static_cast<double>(++top_);
            }
        // Values and lists come after numbering, because Predecessors needs every typed number in
        // pasted_ and each row's own number.
        for (auto& row : rows_) Values(row);
        for (auto& row : rows_) Predecessors(row);
        Loops();
        Followers();
        return true;
    }

    void Plan() {
        plan_.rowCount = rows_.size();
        const int kind = ws_.state.calcKind;
        for (auto& row : rows_) {
            // Refused rows are left out but still count in rowCount.
            if (row.Refused()) continue;
            row.in.predecessors = JoinNumbers(row.list);
            plan_.sections.push_back(NewSectionRecord(row.in, materials_, kind));
            plan_.lines.push_back(row.line);
        }
        // stable_sort groups refusals by line and keeps the order they were found in within a
        // line.
        std::stable_sort(
            plan_.refused.begin(), plan_.refused.end(),
            [](const RefusedCell& a, const RefusedCell& b) { return a.line < b.line; });
    }

  private:
    std::string Cell(const Row& row, Col c) const {
        const auto k = at_[Index(c)];
        // A column missing from the header, or a row shorter than the header, reads as empty.
        return k && *k < row.cells->size() ? Trim((*row.cells)[*k]) : std::string();
    }
    std::string Name(Col c) const {
        const auto k = at_[Index(c)];
        // A column missing from the header takes its grid title, for refusals CheckSectionInput
        // raises on it.
        return k ? names_[*k] : OneLineColumnTitle(kColumns[Index(c)].grid);
    }
    void Refuse(std::size_t line, std::string column, std::string why) {
        plan_.refused.push_back({line, std::move(column), std::move(why)});
    }
    void Refuse(Row& row, Col c, std::string why) {
        if (row.refusedAt[Index(c)]) return;
        row.refusedAt[Index(c)] = true;
        Refuse(row.line, Name(c), std::move(why));
    }

    // A number the cell holds; the refusal said and nothing otherwise.
    std::optional<double> Value(Row& row, Col c) {
        const std::string cell = Cell(row, c);
        if (cell.empty()) return std::nullopt;
        const auto v = SpreadsheetNumber(cell);
        // A negative number is refused yet still returned; the row stays out either way.
        if (!v) Refuse(row, c, "не число");
        if (v && *v < 0) Refuse(row, c, "отрицательное число");
        return v;
    }

    // Refuses non-blank cells under no named column, counted from 1, then reads and checks the
    // row's typed number.
    void Numbered(Row& row) {
        // Cells of no column: a value there is lost unless said.
        for (std::size_t k = 0; k < row.cells->size(); ++k)
            if ((k >= names_.size() || names_[k].empty()) && !TrimView((*row.cells)[k]).empty())
                Refuse(row.line, "столбец " + std::to_string(k + 1), "у столбца нет названия");
        const auto v = Value(row, Col::Number);
        // An empty cell leaves the row unnumbered, so it gets an automatic number; a cell that is
        // not a number counts as numbered, so it takes none, and the row is refused anyway.
        if (!v || row.refusedAt[Index(Col::Number)]) {
            row.numbered = row.refusedAt[Index(Col::Number)];
            return;
        }
        row.numbered = true;
        row.in.number = *v;
        // in.number keeps even a refused value; only whole numbers within int range reach the
        // duplicate checks.
        if (*v != std::trunc(*v)) return Refuse(row, Col::Number, "не целое число");
        if (*v > std::numeric_limits<std::int32_t>::max())
            return Refuse(row, Col::Number, "слишком большое число");
        const auto n = static_cast<std::int32_t>(*v);
        // top_ rises with every typed number, even one refused afterwards as a duplicate or as
        // already in the scheme.
        top_ = std::max<std::int64_t>(top_, n);
        if (const auto first = pasted_.find(n); first != pasted_.end())
            return Refuse(row, Col::Number,
                          "номер уже у строки " + std::to_string(rows_[first->second].line));
        // Rows naming it mean this row, which stays out, not the section of the scheme.
        if (n > 0) pasted_.emplace(n, static_cast<std::size_t>(&row - rows_.data()));
        // The number is already in pasted_, so rows naming it reach this refused row in Followers
        // and are refused too.
        if (existing_.contains(n))
            Refuse(row, Col::Number, "участок № " + std::to_string(n) + " уже есть в схеме");
    }

    void Values(Row& row) {
        SectionInput& in = row.in;
        const struct {
            Col column;
            double* value;
        } numbers[] = {{Col::Length, &in.length},     {Col::Flow, &in.flow},
                       {Col::Velocity, &in.velocity}, {Col::Diameter, &in.diameter},
                       {Col::Width, &in.width},       {Col::Height, &in.height}};
        for (const auto& n : numbers)
            if (const auto v = Value(row, n.column)) *n.value = *v;
        // A zero flow counts as no flow given.
        in.hasFlow = in.flow != 0;

        // Without a shape the sizes given tell it, so that the right sizes are checked.
        in.round = in.diameter > 0 || !(in.width > 0 || in.height > 0);
        // Example for the rule above: diameter 0 and width 400 give rectangular. A shape cell
        // overrides it by its first two letters, both sides passed through UpperCase.
        const std::string shape = UpperCase(Cell(row, Col::Shape));
        if (shape.starts_with(UpperCase("кр")))
            in.round = true;
        else if (shape.starts_with(UpperCase("пр")))
            in.round = false;
        else if (!shape.empty())
            Refuse(row, Col::Shape,
                   std::string("ожидается \"") + kRound + "\" или \"" + kRect + "\"");

        const std::string material = Cell(row, Col::Material);
        if (!material.empty()) {
            const auto& names = materials_.names;
            // Names match ignoring case and the list's own blanks; the found position becomes
            // in.material.
            const auto at = std::find_if(names.begin(), names.end(), [&](const std::string& m) {
                return EqualsNoCase(Trim(m), material);
            });
            if (at == names.end())
                Refuse(row, Col::Material, "такого материала нет в списке материалов");
            else
                in.material = static_cast<std::size_t>(at - names.begin());
        }

        // Natural ventilation only: the other kinds store no floor.
        const std::string floor = Cell(row, Col::Floor);
        // For other kinds the floor cell is not read.
        if (!floor.empty() && IsNaturalKind(ws_.state.calcKind)) {
            const auto& floors = ws_.scheme.Etaz.rows;
            const auto at = std::find_if(floors.begin(), floors.end(), [&](const EtazRecord& e) {
                return EqualsNoCase(Trim(e.n_etaz), floor);
            });
            if (at == floors.end())
                Refuse(row, Col::Floor, "такого этажа нет в схеме");
            else
                in.floor = at->n_etaz;
        }

        // The section dialog's own checks, each refused field set aside to find the next.
        SectionInput probe = in;
        // Each pass sets probe's refused field to 1 so the next call can report another field, and
        // the guard bounds the passes at kColumnCount. Refusals go on row while in keeps the typed
        // values.
        for (std::size_t guard = 0; guard < kColumnCount; ++guard) {
            const auto refusal = CheckSectionInput(ws_.state.calcKind, probe);
            if (!refusal) break;
            using F = SectionField;
            const struct {
                F field;
                Col column;
                double* value;
            } fields[] = {{F::Number, Col::Number, &probe.number},
                          {F::Length, Col::Length, &probe.length},
                          {F::Flow, Col::Flow, &probe.flow},
                          {F::Velocity, Col::Velocity, &probe.velocity},
                          {F::Diameter, Col::Diameter, &probe.diameter},
                          {F::Width, Col::Width, &probe.width},
                          {F::Height, Col::Height, &probe.height}};
            for (const auto& f : fields)
                if (f.field == refusal->field) {
                    Refuse(row, f.column, refusal->text);
                    *f.value = 1;
                }
        }
    }

    void Predecessors(Row& row) {
        const std::string cell = Cell(row, Col::Predecessors);
        // Only digits, commas, semicolons and spaces pass; semicolons and spaces then become
        // commas, so "3;5 7" reads as 3, 5, 7.
        if (!std::all_of(cell.begin(), cell.end(), [](char c) {
                return (c >= '0' && c <= '9') || c == ',' || c == ';' || c == ' ';
            }))
            return Refuse(row, Col::Predecessors, "не список номеров участков");
        std::string commas = cell;
        std::replace_if(
            commas.begin(), commas.end(), [](char c) { return c == ';' || c == ' '; }, ',');
        row.list = ParsePredecessors(commas);
        const std::size_t width = PredecessorsWidth();
        // The width is measured on the list as it will be stored, not as typed; zero sets no
        // limit.
        if (width && JoinNumbers(row.list).size() > width)
            return Refuse(row, Col::Predecessors,
                          "список длиннее " + std::to_string(width) + " знаков");
        // A refused number may lie beyond int; such a row joins nothing and is no list's own.
        const double number = row.in.number;
        const std::int32_t own =
            number >= 1 && number <= std::numeric_limits<std::int32_t>::max()
                ? static_cast<std::int32_t>(number)
                : 0;
        // Checking stops at the first bad number. Claims are kept only for a row not refused so
        // far, so among the rows naming a section the first accepted one keeps it and later ones
        // are refused.
        std::vector<std::int32_t> claimed;
        for (auto n : row.list) {
            const std::string section = "участок № " + std::to_string(n);
            if (n == own) return Refuse(row, Col::Predecessors, section + " - это он сам");
            if (!pasted_.contains(n) && !existing_.contains(n))
                return Refuse(row, Col::Predecessors, "нет участка № " + std::to_string(n));
            const auto joined = joinedTo_.find(n);
            if (joined != joinedTo_.end())
                return Refuse(
                    row, Col::Predecessors,
                    section + " уже присоединен к участку № " + std::to_string(joined->second));
            claimed.push_back(n);
        }
        // Only a row that goes in takes its predecessors from later rows.
        if (!row.Refused())
            for (auto n : claimed) joinedTo_.emplace(n, own);
    }

    // The row a pasted number names, if another row goes in.
    std::optional<std::size_t> PastedRow(std::int32_t n) const {
        const auto at = pasted_.find(n);
        return at == pasted_.end() ? std::nullopt : std::optional(at->second);
    }

    // Rows that name each other round: none of them joins anything.
    void Loops() {
        // down[j] is the row whose list names pasted row j; with several, the last one found.
        std::vector<std::optional<std::size_t>> down(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (!rows_[i].Refused())
                for (auto n : rows_[i].list)
                    if (const auto j = PastedRow(n)) down[*j] = i;
        std::vector<bool> inLoop(rows_.size(), false);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            auto at = down[i];
            // Follows down for at most rows_.size() steps; landing back on i means a ring.
            // Example: row A lists B and row B lists A, so down[A] is B and down[B] is A, and both
            // are refused.
            for (std::size_t steps = 0; at && *at != i && steps < rows_.size(); ++steps)
                at = down[*at];
            inLoop[i] = at == i;
        }
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (inLoop[i])
                Refuse(rows_[i], Col::Predecessors, "участки этих строк замыкают кольцо");
    }

    // A row whose list names a row that stays out would lose part of its list.
    void Followers() {
        // Repeats until a pass refuses no new row, since each refusal can shut out the rows naming
        // it: if C names B and B names a refused A, B goes out and then C.
        for (bool changed = true; changed;) {
            changed = false;
            for (auto& row : rows_)
                for (auto n : row.list)
                    if (const auto j = PastedRow(n); j && rows_[*j].Refused()) {
                        // changed is set only for a row not refused before, so the loop ends once
                        // nothing new is refused.
                        changed |= !row.Refused();
                        Refuse(row, Col::Predecessors,
                               "участок № " + std::to_string(n) + " (строка " +
                                   std::to_string(rows_[*j].line) + ") не вставляется");
                        break;
                    }
        }
    }

    const Workspace& ws_;
    const MaterialChoice& materials_;
    PastePlan& plan_;
    std::unordered_set<std::int32_t> existing_;
    std::unordered_map<std::int32_t, std::int32_t> joinedTo_;  // predecessor -> whose list
    std::unordered_map<std::int32_t, std::size_t> pasted_;     // number -> first row
    // 64-bit, so the check at the largest int32 comes before ++top_ could wrap.
    std::int64_t top_ = 0;
    std::size_t headerLine_ = 0;
    std::vector<std::string> names_;
    std::array<std::optional<std::size_t>, kColumnCount> at_{};
    std::vector<Row> rows_;
};

}  // namespace

std::string SectionRowsText(const std::vector<ShemRecord>& sections) {
    std::string text;
    // The header uses each column's one-line grid title, which ColumnNamed accepts, so the text
    // pastes back.
    for (const auto& c : kColumns) text += (text.empty() ? "" : "\t") + OneLineColumnTitle(c.grid);
    text += '\n';
    for (const auto& s : sections) {
        std::string numbers;
        // Lists are rewritten with ", " between numbers, which Predecessors reads back.
        for (auto n : ParsePredecessors(s.N_pred))
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
        // Text fields go through CsvField with the tab as separator.
        const std::string cells[kColumnCount] = {std::to_string(s.N_uch),  numbers,
                                                 NumberText(s.L_uch),      NumberText(s.Rash),
                                                 CsvField(s.Konfig, '\t'), CsvField(s.Mater, '\t'),
                                                 NumberText(s.V_uch),      NumberText(s.D),
                                                 NumberText(s.A),          NumberText(s.B),
                                                 CsvField(s.n_etaz, '\t')};
        for (std::size_t k = 0; k < kColumnCount; ++k) text += (k ? "\t" : "") + cells[k];
        text += '\n';
    }
    return text;
}

PastePlan PlanSpreadsheetPaste(const Workspace& ws, std::string_view text,
                               std::optional<std::size_t> selected,
                               const MaterialChoice& materials) {
    PastePlan plan;
    plan.fromSpreadsheet = true;
    // Three fixed leading bytes are dropped before splitting.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const auto records = Records(text);
    std::size_t at = 0;
    while (at < records.size() && Blank(records[at])) ++at;
    if (at == records.size()) {
        plan.refusal = "|В буфере обмена нет участков.|";
        return plan;
    }
    RowChecker checker(ws, materials, plan);
    // The header is the first non-blank record; line numbers are 1-based record numbers.
    if (!checker.Header(records[at], at + 1)) {
        // Clearing refused leaves only the refusal to show, and each whole-paste refusal below
        // does the same.
        plan.refused.clear();
        plan.refusal =
            "|Текст в буфере обмена - не участки схемы: его первая строка не называет|"
            "ни одного столбца участков (\"№ участка\", \"Длина участка (м)\", ... или N_uch, "
            "L_uch, ...).|";
        return plan;
    }
    for (std::size_t i = at + 1; i < records.size(); ++i)
        if (!Blank(records[i])) checker.Add(records[i], i + 1);
    if (checker.Empty()) {
        plan.refused.clear();
        plan.refusal = "|В буфере обмена только строка названий столбцов, участков нет.|";
        return plan;
    }
    if (!checker.Check()) {
        plan.refused.clear();
        plan.refusal = "|Свободных номеров участков больше нет.|";
        return plan;
    }
    checker.Plan();
    JoinPasted(ws, selected, plan);
    return plan;
}

}  // namespace kvilon
