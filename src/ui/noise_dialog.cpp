#include "ui/noise_dialog.hpp"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvilon {

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

std::string Typed(const QLineEdit* edit) {
    return edit->text().toStdString();
}

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Field(const char* name, QWidget* parent, int width = 90) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(width);
    return edit;
}

template <std::size_t N>
QComboBox* Choice(const char* name, const std::array<const char*, N>& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
    return box;
}

QTableWidget* MakeGrid(const char* name, const auto& columns, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    table->setObjectName(name);
    QStringList titles;
    for (const char* c : columns) titles << QString::fromUtf8(c);
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    return table;
}

QTableWidgetItem* Cell(const std::string& text, bool number) {
    auto* item = new QTableWidgetItem(Text(text));
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

// The kind of a use's limit chosen from a list, by keyboard too.
class LimitKindDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return Choice("useLimitKind", kLimitKindNames, parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

NoiseLimit::Kind KindOf(const QString& text) {
    return text == QString::fromUtf8(kLimitKindNames[1]) ? NoiseLimit::Kind::DbA
                                                         : NoiseLimit::Kind::Nr;
}

}  // namespace

NoiseDialog::NoiseDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), form_(OpenNoiseDialog(session)) {
    setObjectName("NoiseDialog");
    setWindowTitle(QString::fromUtf8(kNoiseDialogTitle));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("noiseTabs");
    tabs_->addTab(FanPage(), QString::fromUtf8(kNoiseTabs[0]));
    tabs_->addTab(RoomsPage(), QString::fromUtf8(kNoiseTabs[1]));
    tabs_->addTab(UsesPage(), QString::fromUtf8(kNoiseTabs[2]));
    tabs_->addTab(ResultsPage(), QString::fromUtf8(kNoiseTabs[3]));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 3) Compute();
    });

    problem_ = new QLabel(this);
    problem_->setObjectName("noiseProblem");
    problem_->setWordWrap(true);
    problem_->setStyleSheet("color: #c00000");
    auto* write = Button("Записать", "writeButton", this);
    auto* cancel = Button("Отмена", "cancelButton", this);
    write->setDefault(true);
    connect(write, &QPushButton::clicked, this, [this] {
        if (WriteNoiseDialog(session_, form_)) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &NoiseDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(problem_, 1);
    buttons->addWidget(write);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    resize(1000, 640);

    ShowFan();
    ShowEnds();
    ShowUses();
    Edited();
}

QWidget* NoiseDialog::FanPage() {
    auto* page = new QWidget(this);
    source_ = Choice("fanSource", kFanSoundSources, page);
    fanClass_ = Choice("fanClass", kFanClassTitles, page);
    rpm_ = Field("fanRpm", page);
    blades_ = Field("fanBlades", page);
    auto* form = new QFormLayout;
    QWidget* fields[] = {source_, fanClass_, rpm_, blades_};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        auto* label = new QLabel(QString::fromUtf8(kNoiseFanLabels[i]), page);
        label->setBuddy(fields[i]);
        form->addRow(label, fields[i]);
    }
    auto* bands = new QGridLayout;
    for (std::size_t b = 0; b < kBandCount; ++b) {
        bands->addWidget(new QLabel(QString::number(kBands[b]) + QString::fromUtf8(" Гц"), page), 0,
                         static_cast<int>(b), Qt::AlignCenter);
        lw_[b] = Field(("fanLw" + std::to_string(b)).c_str(), page, 70);
        bands->addWidget(lw_[b], 1, static_cast<int>(b));
        connect(lw_[b], &QLineEdit::textEdited, this, &NoiseDialog::FanEdited);
    }
    bands->setColumnStretch(static_cast<int>(kBandCount), 1);
    connect(source_, &QComboBox::currentIndexChanged, this, &NoiseDialog::FanEdited);
    connect(fanClass_, &QComboBox::currentIndexChanged, this, &NoiseDialog::FanEdited);
    connect(rpm_, &QLineEdit::textEdited, this, &NoiseDialog::FanEdited);
    connect(blades_, &QLineEdit::textEdited, this, &NoiseDialog::FanEdited);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QString::fromUtf8(kNoiseFanLabels[4]), page));
    layout->addLayout(bands);
    layout->addStretch();
    return page;
}

QWidget* NoiseDialog::RoomsPage() {
    auto* page = new QWidget(this);
    ends_ = MakeGrid("endSections", kNoiseEndColumns, page);
    ends_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Several ends chosen (Shift, Ctrl): what is typed goes to all their rooms.
    ends_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ends_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ends_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(ends_, &QTableWidget::currentCellChanged, this, [this] { ShowRoom(); });

    roomFields_ = new QWidget(page);
    given_ = new QCheckBox(QString::fromUtf8(kNoiseRoomLabels[0]), page);
    given_->setObjectName("roomGiven");
    connect(given_, &QCheckBox::toggled, this, &NoiseDialog::RoomGiven);
    use_ = new QComboBox(roomFields_);
    use_->setObjectName("roomUse");
    use_->setMinimumContentsLength(22);
    use_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(use_, &QComboBox::activated, this, &NoiseDialog::UsePicked);
    volume_ = Field("roomVolume", roomFields_);
    reverberation_ = Field("roomReverberation", roomFields_);
    absorption_ = Field("roomAbsorption", roomFields_);
    distance_ = Field("roomDistance", roomFields_);
    mount_ = Choice("roomMount", kMountTitles, roomFields_);
    outlets_ = Field("roomOutlets", roomFields_);
    limitKind_ = Choice("roomLimitKind", kLimitKindNames, roomFields_);
    limit_ = Field("roomLimit", roomFields_, 60);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(limitKind_);
    limitRow->addWidget(limit_);
    limitRow->addStretch();
    auto* form = new QFormLayout(roomFields_);
    form->setContentsMargins(0, 0, 0, 0);
    QWidget* fields[] = {use_, volume_, reverberation_, absorption_, distance_, mount_, outlets_};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        auto* label = new QLabel(QString::fromUtf8(kNoiseRoomLabels[i + 1]), roomFields_);
        label->setBuddy(fields[i]);
        form->addRow(label, fields[i]);
    }
    auto* limitLabel = new QLabel(QString::fromUtf8(kNoiseRoomLabels[8]), roomFields_);
    limitLabel->setBuddy(limitKind_);
    form->addRow(limitLabel, limitRow);
    auto* hint = new QLabel(QString::fromUtf8(kNoiseAbsorptionHint), roomFields_);
    hint->setWordWrap(true);
    form->addRow(hint);
    const std::pair<QLineEdit*, RoomField> edits[] = {
        {volume_, RoomField::Volume},         {reverberation_, RoomField::Reverberation},
        {absorption_, RoomField::Absorption}, {distance_, RoomField::Distance},
        {outlets_, RoomField::Outlets},       {limit_, RoomField::Limit}};
    for (const auto& [e, field] : edits)
        connect(e, &QLineEdit::textEdited, this, [this, f = field] { RoomEdited(f); });
    connect(mount_, &QComboBox::activated, this, [this] { RoomEdited(RoomField::Mount); });
    connect(limitKind_, &QComboBox::activated, this, [this] { RoomEdited(RoomField::Limit); });

    auto* editor = new QVBoxLayout;
    editor->addWidget(given_);
    editor->addWidget(roomFields_);
    editor->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(ends_, 3);
    layout->addLayout(editor, 2);
    return page;
}

QWidget* NoiseDialog::UsesPage() {
    auto* page = new QWidget(this);
    uses_ = MakeGrid("roomUses", kNoiseUseColumns, page);
    uses_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    uses_->setItemDelegateForColumn(1, new LimitKindDelegate(uses_));
    uses_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    connect(uses_, &QTableWidget::cellChanged, this, &NoiseDialog::UseEdited);
    auto* add = Button("Добавить", "addUse", page);
    auto* remove = Button("Удалить", "deleteUse", page);
    connect(add, &QPushButton::clicked, this, &NoiseDialog::AddUse);
    connect(remove, &QPushButton::clicked, this, &NoiseDialog::DeleteUse);
    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(uses_, 1);
    layout->addLayout(row);
    return page;
}

QWidget* NoiseDialog::ResultsPage() {
    auto* page = new QWidget(this);
    auto* compute = Button("&Рассчитать", "computeButton", page);
    connect(compute, &QPushButton::clicked, this, &NoiseDialog::Compute);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8(kNoiseResultsHeading), page), 1);
    top->addWidget(compute);
    results_ = MakeGrid("noiseResults", kNoiseResultColumns, page);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    results_->horizontalHeader()->setStretchLastSection(true);
    resultNotes_ = new QLabel(page);
    resultNotes_->setObjectName("noiseNotes");
    resultNotes_->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(results_, 1);
    layout->addWidget(resultNotes_);
    return page;
}

void NoiseDialog::ShowTab(int tab) {
    tabs_->setCurrentIndex(tab);
}

void NoiseDialog::reject() {
    if (NoiseDialogMayClose(session_, form_)) QDialog::reject();
}

void NoiseDialog::ShowFan() {
    filling_ = true;
    const NoiseFanFields& f = form_.fan;
    source_->setCurrentIndex(static_cast<int>(f.source));
    fanClass_->setCurrentIndex(static_cast<int>(f.fanClass));
    rpm_->setText(Text(f.rpm));
    blades_->setText(Text(f.blades));
    for (std::size_t b = 0; b < kBandCount; ++b) lw_[b]->setText(Text(f.lw[b]));
    filling_ = false;
    FanEdited();
}

void NoiseDialog::FanEdited() {
    if (filling_) return;
    NoiseFanFields& f = form_.fan;
    f.source = static_cast<FanSoundSource>(source_->currentIndex());
    f.fanClass = static_cast<FanClass>(fanClass_->currentIndex());
    f.rpm = Typed(rpm_);
    f.blades = Typed(blades_);
    for (std::size_t b = 0; b < kBandCount; ++b) f.lw[b] = Typed(lw_[b]);
    const bool estimate = f.source == FanSoundSource::Estimate;
    fanClass_->setEnabled(estimate);
    rpm_->setEnabled(estimate);
    blades_->setEnabled(estimate && FanClassUsesBlades(f.fanClass));
    for (QLineEdit* e : lw_) e->setEnabled(f.source == FanSoundSource::Measured);
    Edited();
}

void NoiseDialog::ShowEnds() {
    ends_->setRowCount(static_cast<int>(form_.ends.size()));
    for (int r = 0; r < ends_->rowCount(); ++r) ShowEndRow(r);
    if (ends_->rowCount() > 0) ends_->setCurrentCell(0, 0);
    ShowRoom();
}

void NoiseDialog::ShowEndRow(int row) {
    const auto cells = NoiseEndCells(form_.ends[static_cast<std::size_t>(row)]);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        auto* item = Cell(cells[c], c == 0 || (c > 2 && c != 7));
        item->setToolTip(item->text());  // a use's name may be longer than its column
        ends_->setItem(row, static_cast<int>(c), item);
    }
}

int NoiseDialog::CurrentEnd() const {
    const int row = ends_->currentRow();
    return row >= 0 && row < static_cast<int>(form_.ends.size()) ? row : -1;
}

void NoiseDialog::ShowRoom() {
    const int end = CurrentEnd();
    const NoiseRoomFields* room = end >= 0 && form_.ends[static_cast<std::size_t>(end)].room
                                      ? &*form_.ends[static_cast<std::size_t>(end)].room
                                      : nullptr;
    filling_ = true;
    given_->setEnabled(end >= 0);
    given_->setChecked(room != nullptr);
    roomFields_->setEnabled(room != nullptr);
    const NoiseRoomFields shown = room ? *room : NoiseRoomFields{};
    FillUseChoice();
    use_->setCurrentIndex(std::max(0, use_->findText(Text(shown.use))));
    volume_->setText(Text(room ? shown.volume : std::string()));
    reverberation_->setText(Text(room ? shown.reverberation : std::string()));
    absorption_->setText(Text(room ? shown.absorption : std::string()));
    distance_->setText(Text(room ? shown.distance : std::string()));
    mount_->setCurrentIndex(static_cast<int>(shown.mount));
    outlets_->setText(Text(room ? shown.outlets : std::string()));
    limitKind_->setCurrentIndex(static_cast<int>(shown.limitKind));
    limit_->setText(Text(room ? shown.limit : std::string()));
    filling_ = false;
}

void NoiseDialog::FillUseChoice() {
    use_->clear();
    use_->addItem(QString());  // no use: the limit as typed
    for (const NoiseUseFields& u : form_.uses) use_->addItem(Text(u.name));
}

std::vector<std::size_t> NoiseDialog::ChosenEnds() const {
    std::vector<std::size_t> chosen;
    for (const QModelIndex& index : ends_->selectionModel()->selectedRows())
        if (index.row() >= 0 && index.row() < static_cast<int>(form_.ends.size()))
            chosen.push_back(static_cast<std::size_t>(index.row()));
    return chosen;
}

void NoiseDialog::SpreadToChosen(int end, RoomField field) {
    const auto chosen = ChosenEnds();
    if (chosen.size() < 2) return;
    CopyRoomField(form_, static_cast<std::size_t>(end), chosen, field);
    for (std::size_t row : chosen) ShowEndRow(static_cast<int>(row));
}

void NoiseDialog::RoomEdited(RoomField field) {
    const int end = CurrentEnd();
    if (filling_ || end < 0 || !form_.ends[static_cast<std::size_t>(end)].room) return;
    NoiseRoomFields& r = *form_.ends[static_cast<std::size_t>(end)].room;
    r.volume = Typed(volume_);
    r.reverberation = Typed(reverberation_);
    r.absorption = Typed(absorption_);
    r.distance = Typed(distance_);
    r.mount = static_cast<TerminalMount>(mount_->currentIndex());
    r.outlets = Typed(outlets_);
    r.limitKind = static_cast<NoiseLimit::Kind>(limitKind_->currentIndex());
    r.limit = Typed(limit_);
    ShowEndRow(end);
    SpreadToChosen(end, field);
    Edited();
}

void NoiseDialog::RoomGiven(bool given) {
    const int end = CurrentEnd();
    if (filling_ || end < 0) return;
    auto rows = ChosenEnds();
    if (rows.empty()) rows.push_back(static_cast<std::size_t>(end));
    for (std::size_t row : rows) {
        if (given)
            GiveRoom(form_, row);
        else
            ClearRoom(form_, row);
        ShowEndRow(static_cast<int>(row));
    }
    ShowEndRow(end);
    ShowRoom();
    if (given) volume_->setFocus();
    Edited();
}

void NoiseDialog::UsePicked(int index) {
    const int end = CurrentEnd();
    if (filling_ || end < 0) return;
    if (index <= 0) {
        if (form_.ends[static_cast<std::size_t>(end)].room)
            form_.ends[static_cast<std::size_t>(end)].room->use.clear();
    } else {
        PickUse(form_, static_cast<std::size_t>(end), static_cast<std::size_t>(index - 1));
    }
    ShowEndRow(end);
    SpreadToChosen(end, RoomField::Use);
    ShowRoom();
    Edited();
}

void NoiseDialog::ShowUses() {
    filling_ = true;
    uses_->setRowCount(static_cast<int>(form_.uses.size()));
    for (int r = 0; r < uses_->rowCount(); ++r) {
        const NoiseUseFields& u = form_.uses[static_cast<std::size_t>(r)];
        uses_->setItem(r, 0, Cell(u.name, false));
        uses_->setItem(r, 1, Cell(kLimitKindNames[static_cast<std::size_t>(u.limitKind)], false));
        uses_->setItem(r, 2, Cell(u.limit, true));
    }
    filling_ = false;
}

void NoiseDialog::UseEdited(int row, int column) {
    if (filling_ || row < 0 || row >= static_cast<int>(form_.uses.size())) return;
    const auto use = static_cast<std::size_t>(row);
    const std::string text = uses_->item(row, column)->text().toStdString();
    if (column == 0)
        RenameUse(form_, use, text);
    else if (column == 1)
        SetUseLimit(form_, use, KindOf(Text(text)), form_.uses[use].limit);
    else
        SetUseLimit(form_, use, form_.uses[use].limitKind, text);
    for (int r = 0; r < ends_->rowCount(); ++r) ShowEndRow(r);
    ShowRoom();
    Edited();
}

void NoiseDialog::AddUse() {
    const int row = static_cast<int>(kvilon::AddUse(form_));
    ShowUses();
    ShowRoom();
    uses_->setCurrentCell(row, 0);
    uses_->editItem(uses_->item(row, 0));
    Edited();
}

void NoiseDialog::DeleteUse() {
    const int row = uses_->currentRow();
    if (row < 0) return;
    kvilon::DeleteUse(form_, static_cast<std::size_t>(row));
    ShowUses();
    for (int r = 0; r < ends_->rowCount(); ++r) ShowEndRow(r);
    ShowRoom();
    Edited();
}

void NoiseDialog::Edited() {
    problem_->setText(Text(NoiseFormProblem(form_)));
}

void NoiseDialog::Compute() {
    const NoiseResultsView view = NoiseResultsOf(session_, form_);
    results_->setRowCount(static_cast<int>(view.rows.size()));
    for (std::size_t r = 0; r < view.rows.size(); ++r) {
        const NoiseResultRow& row = view.rows[r];
        std::vector<std::string> cells{row.section};
        cells.insert(cells.end(), row.lp.begin(), row.lp.end());
        cells.insert(cells.end(), {row.dba, row.nr, row.limit, row.failing});
        for (std::size_t c = 0; c < cells.size(); ++c) {
            auto* item = Cell(cells[c], c + 2 < cells.size());
            if (!row.ok) item->setForeground(QColor(0xc0, 0, 0));
            results_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    std::string notes = view.stopped;
    for (const std::string& n : view.notes) notes += (notes.empty() ? "" : "\n") + n;
    resultNotes_->setText(Text(notes));
    resultNotes_->setStyleSheet(view.stopped.empty() ? QString() : QString("color: #c00000"));
}

}  // namespace kvilon
