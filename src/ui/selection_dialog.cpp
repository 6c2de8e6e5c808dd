#include "ui/selection_dialog.hpp"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/sketch_view.hpp"

namespace kvilon {

namespace {

// Group headers on silver, kinds on the window colour, the selected row in the caption colours.
class CatalogueDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool header = index.data(Qt::UserRole).toInt() == 0;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        QColor back = selected ? pal.color(QPalette::Highlight)
                      : header ? QColor(192, 192, 192)
                               : pal.color(QPalette::Base);
        QColor fore = selected ? pal.color(QPalette::HighlightedText) : QColor(Qt::black);
        p->fillRect(option.rect, back);
        p->setPen(fore);
        QFont f = option.font;
        f.setBold(header);
        p->setFont(f);
        p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    index.data().toString());
    }
};

}  // namespace

int& SelectionDialog::LastRow() {
    static int row = 0;
    return row;
}

SelectionDialog::SelectionDialog(const Table<ShemRecord>& shem, UserInterface& ui,
                                 std::int32_t currentSection, QWidget* parent)
    : QDialog(parent), shem_(shem), ui_(ui) {
    setWindowTitle("Выбор местного сопротивления");
    setObjectName("SelectionDialog");
    list_ = new QListWidget(this);
    list_->setObjectName("ListBox1");
    list_->setItemDelegate(new CatalogueDelegate(list_));
    for (const auto& row : Catalogue()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(row.name), list_);
        item->setData(Qt::UserRole, row.code);
    }
    list_->setMinimumSize(480, 420);
    list_->setCurrentRow(std::clamp(LastRow(), 0, list_->count() - 1));
    combo_ = new QComboBox(this);
    combo_->setObjectName("ComboBox1");
    sections_ = FillSectionList(shem_, currentSection);
    for (const auto& item : sections_.items) combo_->addItem(QString::fromStdString(item));
    combo_->setCurrentIndex(sections_.selected);
    sketch_ = new SketchView(this);
    memo_ = new QTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    QFont tf("Times New Roman");
    tf.setPointSize(11);
    memo_->setFont(tf);
    memo_->setTextColor(QColor(0, 0, 128));
    memo_->setMaximumHeight(110);
    auto* choose = new QPushButton("Выбрать", this);
    choose->setObjectName("BitBtn1");
    choose->setAutoDefault(false);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("BitBtn2");
    cancel->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Установить местное сопротивление на участке", this));
    right->addWidget(combo_);
    right->addWidget(sketch_, 0, Qt::AlignHCenter);
    right->addWidget(memo_);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    search_ = new QLineEdit(this);
    search_->setObjectName("kindSearch");
    search_->setPlaceholderText("Поиск по названию: колено, тройник круглый, решетка…");
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, &SelectionDialog::Filter);
    search_->installEventFilter(this);
    auto* left = new QVBoxLayout;
    left->addWidget(search_);
    left->addWidget(list_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { ObnovKartin(); });
    connect(combo_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { ObnovKartin(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
    connect(choose, &QPushButton::clicked, this, &SelectionDialog::Choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    list_->installEventFilter(this);
    ObnovKartin();
    list_->setFocus();
}

void SelectionDialog::Filter(const QString& typed) {
    const std::vector<bool> shown = CatalogueRowsFound(typed.toStdString());
    int first = -1;
    for (int row = 0; row < list_->count(); ++row) {
        const auto at = static_cast<std::size_t>(row);
        const bool on = at < shown.size() && shown[at];
        list_->setRowHidden(row, !on);
        if (on && first < 0 && list_->item(row)->data(Qt::UserRole).toInt() != 0) first = row;
    }
    const int current = list_->currentRow();
    if ((current < 0 || list_->isRowHidden(current)) && first >= 0) list_->setCurrentRow(first);
}

void SelectionDialog::ObnovKartin() {
    auto preview = kvilon::ObnovKartin(list_->currentRow(), sections_, combo_->currentIndex());
    sketch_->SetPicture(preview.picture);
    memo_->setPlainText(QString::fromStdString(preview.description));
}

void SelectionDialog::Choose() {
    auto choice =
        ChooseResistance(ui_, shem_, sections_, list_->currentRow(), combo_->currentIndex());
    if (choice.shemRow) shemRow_ = choice.shemRow;
    if (!choice.accepted) return;
    LastRow() = list_->currentRow();
    accept();
}

bool SelectionDialog::eventFilter(QObject* watched, QEvent* event) {
    // From the search box the arrows walk the list and Enter chooses, as in the list.
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            QApplication::sendEvent(list_, event);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            return true;
        }
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int SelectionDialog::Row() const {
    return list_->currentRow();
}

std::int32_t SelectionDialog::Section() const {
    const int i = combo_->currentIndex();
    return i >= 0 && static_cast<std::size_t>(i) < sections_.sectionNumbers.size()
               ? sections_.sectionNumbers[static_cast<std::size_t>(i)]
               : 0;
}

}  // namespace kvilon
