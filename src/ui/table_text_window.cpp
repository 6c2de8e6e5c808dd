#include "ui/table_text_window.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kvilon {

TableTextWindow::TableTextWindow(const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Расчетная таблица");
    setObjectName("TableTextWindow");
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName("memo");
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);  // wide tables scroll sideways
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(11);
    memo->setFont(mono);
    QStringList text;
    for (const auto& l : lines) text << QString::fromStdString(l);
    memo->setPlainText(text.join('\n'));
    memo->setMinimumSize(640, 360);
    auto* close = new QPushButton("Закрыть", this);
    close->setObjectName("closeButton");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    new QShortcut(QKeySequence(Qt::Key_Return), this, [this] { accept(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo);
    layout->addLayout(row);
    memo->setFocus();
}

}  // namespace kvilon
