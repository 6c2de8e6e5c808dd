/*
 * Runs a paged wizard dialog over a CompensationWizard, which holds the state and the current
 * page, while this class only builds widgets and mirrors that state. Each page of the
 * QStackedWidget belongs to one WizardPage, and after every user step (Calculate, Next, Back) the
 * dialog asks the wizard to act and then calls Show, which puts up the page the wizard reports
 * along with its latest texts. Calculate passes the chosen way to the wizard, then refills that
 * page's drop-down list and noise table. Apply stores the chosen entry in selected_ and accepts,
 * so the caller can read it. Show relies on the stack order: the widget at index n-1 must be the
 * page whose WizardPage value is n.
 */
#include "ui/compensation_dialog.hpp"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "session/operations.hpp"
#include "ui/sketch_view.hpp"

namespace kvilon {

namespace {

// "\r" breaks a label's line.
QString LabelText(const std::string& text) {
    // Only '\r' is replaced, so a "\r\n" pair in the text yields an empty line between the two
    // lines.
    QString s = QString::fromStdString(text);
    s.replace('\r', '\n');
    return s;
}

QLabel* MessageLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The fixed minimum width keeps word-wrapped messages from shrinking into a narrow column.
    l->setMinimumWidth(420);
    return l;
}

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    // No button becomes the default, so Enter does not fire whichever button Qt would otherwise
    // pick.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right edge.
    row->addStretch();
    for (auto* b : buttons) row->addWidget(b);
    return row;
}

// The entries are long sentences: the drop-down shows them whole even where the box
// cannot be as wide.
void Fill(QComboBox* combo, const std::vector<std::string>& items) {
    combo->clear();
    for (const auto& i : items) combo->addItem(QString::fromStdString(i));
    // An empty list leaves no current entry (-1), which IndexOf turns into 0.
    combo->setCurrentIndex(items.empty() ? -1 : 0);
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 8);
}

template <class T>
std::vector<std::string> Texts(const std::vector<T>& items) {
    std::vector<std::string> texts;
    // T must have a string member text; the order of the entries is kept.
    for (const auto& i : items) texts.push_back(i.text);
    return texts;
}

std::size_t IndexOf(const QComboBox* combo) {
    // Any negative index, such as an empty list, maps to 0.
    return combo->currentIndex() < 0 ? 0 : static_cast<std::size_t>(combo->currentIndex());
}

}  // namespace

CompensationDialog::CompensationDialog(CompensationWizard& wizard, UserInterface& ui,
                                       QWidget* parent)
    : QDialog(parent), wizard_(wizard), ui_(ui) {
    setObjectName("TVDros");
    setWindowTitle(QString::fromUtf8(OperationNamed("compensate").title));
    pages_ = new QStackedWidget(this);
    pages_->setObjectName("bo");
    pages_->addWidget(Page1());
    pages_->addWidget(Page2());
    pages_->addWidget(Page3());
    pages_->addWidget(DevicePage(WizardPage::Diaphragm, ThrottleRole::Orifice, soob2_, nullptr));
    pages_->addWidget(DevicePage(WizardPage::Valve, ThrottleRole::Valve, soob3_, &valves_));
    // One sketch for both shapes.
    pages_->addWidget(DevicePage(WizardPage::Gate, ThrottleRole::RoundGate, soob4_, nullptr));
    pages_->addWidget(
        DevicePage(WizardPage::Conical, ThrottleRole::ConicalOrifice, soob5_, &cones_));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    // Shows whatever page the wizard starts on.
    Show();
}

QWidget* CompensationDialog::Page1() {
    auto* page = new QWidget(this);
    page->setObjectName("p1");
    // Page1 reads opening[0] and opening[1], so the wizard must provide at least two lines.
    const auto& opening = wizard_.Opening();
    auto* first = new QLabel(QString::fromStdString(opening[0]), page);
    first->setObjectName("Opening1");
    QFont bold = first->font();
    bold.setBold(true);
    first->setFont(bold);
    auto* second = new QLabel(QString::fromStdString(opening[1]), page);
    second->setObjectName("Opening2");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addSpacing(8);
    // A radio button's position is the CompensationWay value that Calculate casts it to.
    constexpr auto texts = TitlesOf(kCompensationWays);
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        // The devices' heading is placed before the second way, so every way after the first is
        // indented under it.
        if (i == 1) {
            layout->addSpacing(6);
            layout->addWidget(
                new QLabel(QString::fromUtf8(
                               "или добавление на участок  следующих дросселирующих устройств :"),
                           page));
        }
        auto* r = new QRadioButton(QString::fromUtf8(texts[i]), page);
        r->setObjectName(QString("Podbor%1").arg(i + 1));
        auto* row = new QHBoxLayout;
        row->addSpacing(i > 0 ? 20 : 0);  // the devices under their label
        row->addWidget(r);
        row->addStretch();
        layout->addLayout(row);
        ways_.push_back(r);
    }
    // The first way is checked by default, so Calculate always finds one checked.
    ways_[0]->setChecked(true);
    layout->addStretch();
    auto* calculate = Button("Рассчитать", "Calculate", page);
    auto* cancel = Button("Отмена", "Cancel1", page);
    layout->addLayout(ButtonRow({calculate, cancel}));
    connect(calculate, &QPushButton::clicked, this, &CompensationDialog::Calculate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* CompensationDialog::Page2() {
    auto* page = new QWidget(this);
    page->setObjectName("p2");
    soob_ = MessageLabel("LabelSoob", page);
    choiceLabel_ = new QLabel(QString::fromUtf8("Выбор нового сечения воздуховода :"), page);
    choiceLabel_->setObjectName("ChoiceLabel");
    sections_ = new QComboBox(page);
    sections_->setObjectName("SectionList");
    sections_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* back = Button("<<  Назад", "Back2", page);
    next_ = Button("Далее >>", "Next", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(soob_);
    layout->addSpacing(8);
    layout->addWidget(choiceLabel_);
    layout->addWidget(sections_);
    layout->addStretch();
    layout->addLayout(ButtonRow({back, next_}));
    // The wizard steps back, then Show displays the page it now reports.
    connect(back, &QPushButton::clicked, this, [this] {
        wizard_.Back();
        Show();
    });
    connect(next_, &QPushButton::clicked, this, &CompensationDialog::Next);
    return page;
}

QWidget* CompensationDialog::Page3() {
    auto* page = new QWidget(this);
    page->setObjectName("p3");
    soob1_ = MessageLabel("LabelSoob1", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(soob1_);
    layout->addStretch();
    layout->addLayout(ApplyRow(WizardPage::Confirm, page));
    return page;
}

// "<<  Назад", "Применить" and "Отмена" of the pages 3 to 7.
QHBoxLayout* CompensationDialog::ApplyRow(WizardPage which, QWidget* page) {
    auto name = [which](const char* what) {
        // Names combine the word with the page number; for the Conical page they would read
        // "Back7", "Apply7" and "Cancel7" if Conical is 7.
        return QString("%1%2").arg(what).arg(static_cast<int>(which)).toUtf8();
    };
    auto* back = Button("<<  Назад", name("Back").constData(), page);
    auto* apply = Button("Применить", name("Apply").constData(), page);
    auto* cancel = Button("Отмена", name("Cancel").constData(), page);
    // The Conical page's apply button is kept so Show can disable it when there are no variants.
    if (which == WizardPage::Conical) applyConical_ = apply;
    connect(back, &QPushButton::clicked, this, [this] {
        wizard_.Back();
        Show();
    });
    connect(apply, &QPushButton::clicked, this, &CompensationDialog::Apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return ButtonRow({back, apply, cancel});
}

QWidget* CompensationDialog::DevicePage(WizardPage which, ThrottleRole device, QLabel*& text,
                                        QComboBox** list) {
    // Diaphragm is the fourth stacked widget and Show subtracts one, so its number is 4 and its
    // label becomes "LabelSoob2", in line with soob2_.
    const int number = static_cast<int>(which);
    auto* page = new QWidget(this);
    page->setObjectName(QString("p%1").arg(number));
    auto* sketch = new SketchView(page);
    sketch->SetPicture(ThrottleKind(device).look.picture);
    text = MessageLabel(QString("LabelSoob%1").arg(number - 2).toUtf8().constData(), page);
    auto* top = new QHBoxLayout;
    top->addWidget(sketch, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    if (list) {
        *list = new QComboBox(page);
        (*list)->setObjectName(QString("List%1").arg(number));
        (*list)->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        layout->addWidget(*list);
    }
    // Without noise the page gets no table, noise_ has no entry for it, and FillNoise returns
    // early.
    if (wizard_.HasNoise()) {
        auto* title = new QLabel(QString::fromUtf8("Шум в помещении после устройства :"), page);
        layout->addSpacing(6);
        layout->addWidget(title);
        layout->addWidget(NoiseTable(which, list ? *list : nullptr, page), 1);
    }
    layout->addStretch();
    layout->addLayout(ApplyRow(which, page));
    return page;
}

QTableWidget* CompensationDialog::NoiseTable(WizardPage which, QComboBox* list, QWidget* page) {
    // The five columns match the five cells that FillNoise writes per row.
    auto* table = new QTableWidget(0, 5, page);
    table->setObjectName(QString("Noise%1").arg(static_cast<int>(which)));
    table->setHorizontalHeaderLabels(
        {QString::fromUtf8("Устройство"), QString::fromUtf8("Остаток, Па"),
         QString::fromUtf8("Уровень"), QString::fromUtf8("Норма"), QString::fromUtf8("Оценка")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    noise_[which] = table;
    // Pages without a list (diaphragm, gate) get a table that is not linked to anything.
    if (!list) return table;
    // A row of the table is an entry of the list: choosing either chooses both.
    connect(table, &QTableWidget::currentCellChanged, this, [table, list](int row) {
        // The list index is read from the row's UserRole, not from the row number, since the two
        // can differ.
        if (const QTableWidgetItem* item = row >= 0 ? table->item(row, 0) : nullptr)
            list->setCurrentIndex(item->data(Qt::UserRole).toInt());
    });
    // The table's current column is kept while the row changes; setting the combo to the index it
    // already has emits nothing, so the two handlers do not loop.
    connect(list, &QComboBox::currentIndexChanged, this, [table](int index) {
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->data(Qt::UserRole).toInt() == index)
                table->setCurrentCell(row, table->currentColumn() < 0 ? 0 : table->currentColumn());
    });
    return table;
}

void CompensationDialog::FillNoise(WizardPage which) {
    const auto table = noise_.find(which);
    if (table == noise_.end()) return;
    QTableWidget* t = table->second;
    const std::vector<const WayNoise*> ways = wizard_.NoiseOf(which);
    // One row per WayNoise that the wizard returns for the page; the rows are rebuilt on every
    // call.
    t->setRowCount(static_cast<int>(ways.size()));
    for (int row = 0; row < t->rowCount(); ++row) {
        const WayNoise& w = *ways[static_cast<std::size_t>(row)];
        const WayNoiseText text = NoiseTextOf(w);
        const std::string cells[] = {w.added, text.leftOver, text.level, text.limit, text.verdict};
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[column]));
            // Only "Остаток" and "Уровень" are right-aligned.
            if (column > 0 && column < 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A way flagged as over makes every cell of its row red and bold.
            if (text.over) {
                item->setForeground(Qt::red);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            t->setItem(row, column, item);
        }
        // The list index that both synchronizing handlers look up.
        t->item(row, 0)->setData(Qt::UserRole, static_cast<int>(w.index));
    }
    // Row 0 becomes current, which through the handler selects its entry in the list; an empty
    // table gets -1 instead.
    t->setCurrentCell(t->rowCount() > 0 ? 0 : -1, 0);
    // Every column whole: the window widens to the table as it does to a long list entry.
    int width = 2 * t->frameWidth() + t->verticalScrollBar()->sizeHint().width();
    const QAbstractItemView* view = t;  // the table's own hint, public only here
    for (int column = 0; column < t->columnCount(); ++column)
        width += std::max(view->sizeHintForColumn(column),
                          t->horizontalHeader()->sectionSizeHint(column));
    t->setMinimumWidth(width);
}

void CompensationDialog::Calculate() {
    int way = 0;
    for (std::size_t i = 0; i < ways_.size(); ++i)
        if (ways_[i]->isChecked()) way = static_cast<int>(i);
    wizard_.Calculate(static_cast<CompensationWay>(way), ui_);
    // Each computation rebuilds its list, the first entry selected.
    switch (wizard_.Page()) {
        case WizardPage::Sections:
            Fill(sections_, Texts(wizard_.Search().candidates));
            break;
        case WizardPage::Valve:
            Fill(valves_, Texts(wizard_.ValveResult().entries));
            break;
        case WizardPage::Conical:
            Fill(cones_, Texts(wizard_.ConicalResult().variants));
            break;
        default:
            break;
    }
    // The noise table is filled after the list, so selecting row 0 can set the matching list entry
    // without Fill overwriting it.
    FillNoise(wizard_.Page());
    Show();
    WidenToContents();
}

void CompensationDialog::WidenToContents() {
    // The dialog only grows, never shrinks, and is capped at the screen's available width.
    int width = std::max(this->width(), sizeHint().width());
    if (const QScreen* s = screen()) width = std::min(width, s->availableGeometry().width());
    resize(width, height());
}

void CompensationDialog::Next() {
    if (!wizard_.Next(IndexOf(sections_))) {
        reject();  // the button reads "Отмена" when nothing was found
        return;
    }
    Show();
}

void CompensationDialog::Apply() {
    // Nothing happens while the wizard reports that applying is not possible.
    if (!wizard_.CanApply()) return;
    const WizardPage page = wizard_.Page();
    // Only the valve and conical pages have a choice; every other page stores 0.
    selected_ = page == WizardPage::Valve     ? IndexOf(valves_)
                : page == WizardPage::Conical ? IndexOf(cones_)
                                              : 0;
    accept();
}

// The page of the wizard, with the texts and lists of its last computation.
void CompensationDialog::Show() {
    const WizardPage page = wizard_.Page();
    switch (page) {
        // With no candidates the choice label and the list are hidden, and the button shows the
        // search's text.
        case WizardPage::Sections: {
            const SectionSearch& s = wizard_.Search();
            soob_->setText(LabelText(s.message));
            const bool any = !s.candidates.empty();
            choiceLabel_->setVisible(any);
            sections_->setVisible(any);
            next_->setText(QString::fromStdString(s.button));
            break;
        }
        case WizardPage::Confirm:
            soob1_->setText(LabelText(wizard_.Confirm()));
            break;
        case WizardPage::Diaphragm:
            soob2_->setText(LabelText(wizard_.DiaphragmResult().text));
            break;
        case WizardPage::Valve:
            soob3_->setText(LabelText(wizard_.ValveResult().text));
            break;
        case WizardPage::Gate:
            soob4_->setText(LabelText(wizard_.GateResult().text));
            break;
        case WizardPage::Conical: {
            const ConicalPage& c = wizard_.ConicalResult();
            soob5_->setText(LabelText(c.message));
            cones_->setVisible(!c.variants.empty());
            // With no variants there is nothing to apply, so the button is disabled.
            applyConical_->setEnabled(!c.variants.empty());
            break;
        }
        default:
            break;
    }
    // Stack index = WizardPage value minus one, per the order of additions in the constructor.
    pages_->setCurrentIndex(static_cast<int>(page) - 1);
}

}  // namespace kvilon
