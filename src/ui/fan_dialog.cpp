/*
 * Edits a fan's curve as a three-column text table, with a chart beside it that is redrawn after
 * each change, plus row editing, CSV import and a catalogue of saved fans. Show fills the name and
 * the cells from a FanForm, and Form reads them back as raw text. Edited checks that text with
 * FanFormProblem and, when it passes, draws the resulting FanCurve against the network line
 * captured once at construction. The filling_ flag silences Edited while cells are set in bulk, so
 * a fill ends in one redraw. Writing and closing both go through the session's tools with the
 * current form.
 */
#include "ui/fan_dialog.hpp"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "solve/fan_curve.hpp"
#include "ui/fan_chart_view.hpp"

namespace kvilon {

namespace {

// Buttons are not auto-default, so only the write button, made default explicitly, answers Enter.
QPushButton* Button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

FanDialog::FanDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), catalogue_(session.Tools().OpenFanCatalogue()) {
    setObjectName("FanDialog");
    setWindowTitle(QString::fromUtf8(kFanDialogTitle));

    name_ = new QLineEdit(this);
    name_->setObjectName("fanName");
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Название вентилятора:", this));
    nameRow->addWidget(name_, 1);

    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName("fanPoints");
    table_->setHorizontalHeaderLabels(
        {"Расход, м3/ч", "Давление, Па", "Мощность, кВт\n(необязательно)"});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->setDefaultSectionSize(24);
    table_->setMinimumWidth(380);
    // itemChanged fires for every cell set, including those set in code, which is why Show and
    // AddRow raise filling_.
    connect(table_, &QTableWidget::itemChanged, this, [this] { Edited(); });

    auto* add = Button("Добавить точку", "addPoint", this);
    auto* remove = Button("Удалить точку", "removePoint", this);
    auto* import = Button("Импорт из CSV…", "importCsv", this);
    connect(add, &QPushButton::clicked, this, &FanDialog::AddRow);
    connect(remove, &QPushButton::clicked, this, &FanDialog::RemoveRow);
    connect(import, &QPushButton::clicked, this, &FanDialog::Import);
    auto* rowButtons = new QHBoxLayout;
    for (auto* b : {add, remove, import}) rowButtons->addWidget(b);
    rowButtons->addStretch();

    problem_ = new QLabel(this);
    problem_->setObjectName("fanProblem");
    problem_->setWordWrap(true);
    problem_->setStyleSheet("color: #c00000");
    // Its lines reserved: the buttons above do not jump as the message comes and goes.
    problem_->setMinimumHeight(2 * problem_->fontMetrics().lineSpacing() + 4);
    problem_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* left = new QVBoxLayout;
    left->addWidget(table_, 1);
    left->addLayout(rowButtons);
    left->addWidget(problem_);

    chart_ = new FanChartView(this);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 2);
    middle->addWidget(chart_, 3);

    auto* catalogueBox = new QGroupBox(QString::fromUtf8(kFanCatalogueTitle), this);
    fans_ = new QComboBox(catalogueBox);
    fans_->setObjectName("fanCatalogue");
    fans_->setMinimumContentsLength(24);
    auto* pick = Button("Взять", "pickFan", catalogueBox);
    auto* save = Button("Сохранить в справочник", "saveFan", catalogueBox);
    auto* erase = Button("Удалить из справочника", "deleteFan", catalogueBox);
    connect(pick, &QPushButton::clicked, this, &FanDialog::Pick);
    connect(save, &QPushButton::clicked, this, &FanDialog::SaveToCatalogue);
    connect(erase, &QPushButton::clicked, this, &FanDialog::DeleteFromCatalogue);
    auto* catalogueRow = new QHBoxLayout(catalogueBox);
    catalogueRow->addWidget(fans_, 1);
    for (auto* b : {pick, save, erase}) catalogueRow->addWidget(b);

    auto* write = Button("Записать", "writeButton", this);
    auto* cancel = Button("Отмена", "cancelButton", this);
    // The only default button, so Enter anywhere in the dialog tries to write.
    write->setDefault(true);
    connect(write, &QPushButton::clicked, this, [this] {
        // When the session rejects the form, the dialog stays open with the table as typed.
        if (session_.Tools().WriteFan(Form())) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(kFanCurveNote, this));
    buttons->addStretch();
    buttons->addWidget(write);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(middle, 1);
    layout->addWidget(catalogueBox);
    layout->addLayout(buttons);
    resize(960, 560);

    // The scheme's side of the chart does not change while the curve is typed.
    network_ = NetworkLineOf(session_.workspace());
    // Selects the workspace's current fan name in the catalogue list when an entry has that name.
    FillCatalogue(QString::fromStdString(session_.workspace().extras.fanName));
    // Show ends by calling Edited, so the chart and the problem text are already drawn when the
    // dialog opens.
    Show(session_.Tools().FanDialog());
}

// A cell without an item reads as an empty string, and nothing is parsed here; each row keeps
// exactly three texts.
FanForm FanDialog::Form() const {
    FanForm form{name_->text().toStdString(), {}};
    for (int r = 0; r < table_->rowCount(); ++r) {
        FanRowText row;
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem* item = table_->item(r, c);
            row[static_cast<std::size_t>(c)] = item ? item->text().toStdString() : std::string();
        }
        form.rows.push_back(row);
    }
    return form;
}

// setRowCount drops any rows beyond the form's. filling_ keeps each setItem from calling Edited,
// and the one explicit call at the end redraws once.
void FanDialog::Show(const FanForm& form) {
    filling_ = true;
    name_->setText(QString::fromStdString(form.name));
    table_->setRowCount(static_cast<int>(form.rows.size()));
    for (int r = 0; r < table_->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            table_->setItem(
                r, c,
                new QTableWidgetItem(QString::fromStdString(
                    form.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
    filling_ = false;
    Edited();
}

// The chart gets no curve when there is a problem text, when the points are missing or empty, or
// when FanCurve::Make fails; the placeholder then explains the empty chart.
void FanDialog::Edited() {
    if (filling_) return;
    const FanForm form = Form();
    const std::string problem = FanFormProblem(form);
    problem_->setText(QString::fromStdString(problem));
    std::optional<FanCurve> curve;
    if (problem.empty())
        if (auto points = FanFormPoints(form); points && !points->empty())
            if (auto made = FanCurve::Make(std::move(*points))) curve = std::move(*made);
    // The network line and design point come from the copy made at construction, not from the
    // session.
    FanChart chart = MakeFanChart(curve, nullptr, network_.network, network_.design);
    chart.placeholder = "Кривая появится, когда точки таблицы зададут характеристику";
    chart_->SetChart(std::move(chart));
}

// The session decides from the current form whether closing may go ahead; otherwise the dialog
// stays open.
void FanDialog::reject() {
    if (session_.Tools().FanDialogMayClose(Form())) QDialog::reject();
}

void FanDialog::AddRow() {
    // Inserts below the current row, or appends when no row is current; for example, current row 2
    // gives a new row 3, and no current row with 5 rows gives row 5.
    const int row = table_->currentRow() >= 0 ? table_->currentRow() + 1 : table_->rowCount();
    filling_ = true;
    table_->insertRow(row);
    // Every cell gets an empty item, so editItem has an item to open and Form() reads empty text
    // rather than a missing item.
    for (int c = 0; c < 3; ++c) table_->setItem(row, c, new QTableWidgetItem);
    filling_ = false;
    table_->setCurrentCell(row, 0);
    table_->editItem(table_->item(row, 0));
    Edited();
}

void FanDialog::RemoveRow() {
    const int row = table_->currentRow();
    // With no current row, nothing is removed and the chart is not redrawn.
    if (row < 0) return;
    table_->removeRow(row);
    Edited();
}

void FanDialog::Import() {
    // A cancelled or failed import returns nothing and leaves the table as it was.
    if (auto form = session_.Tools().ImportFan()) Show(*form);
}

void FanDialog::Pick() {
    // Looks the fan up by the text shown in the combo box; an unknown name leaves the form
    // unchanged.
    const CatalogueFan* fan = catalogue_.Find(fans_->currentText().toStdString());
    if (fan) Show(FanFormOf(fan->name, fan->points));
}

void FanDialog::SaveToCatalogue() {
    const auto points = FanFormPoints(Form());
    if (!points) {
        // Points that do not parse are reported as a warning with their error, and the catalogue
        // is not touched.
        WarnIf(session_.ui(), true, points.error());
        return;
    }
    // Only after a successful put is the list refilled, with the trimmed name selected.
    if (catalogue_.Put(name_->text().toStdString(), *points, session_.ui()))
        FillCatalogue(name_->text().trimmed());
}

void FanDialog::DeleteFromCatalogue() {
    // The list is refilled only when the delete succeeds.
    if (catalogue_.Delete(fans_->currentText().toStdString(), session_.ui())) FillCatalogue({});
}

// Clears and refills the combo box from the catalogue, then selects `current` when an entry has
// exactly that text.
void FanDialog::FillCatalogue(const QString& current) {
    fans_->clear();
    for (const CatalogueFan& fan : catalogue_.Fans())
        fans_->addItem(QString::fromStdString(fan.name));
    if (const int i = fans_->findText(current); i >= 0) fans_->setCurrentIndex(i);
}

}  // namespace kvilon
