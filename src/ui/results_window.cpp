#include "ui/results_window.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kvilon {

ResultsWindow::ResultsWindow(const ResultsList& results, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Результаты расчета");
    setObjectName("ResultsWindow");
    const bool failed = results.GetLook() == ResultsList::Look::Failure;
    // Calculated, but the network will not work: no green tick above that verdict.
    const bool warning = results.GetLook() == ResultsList::Look::Warning;
    auto* caption = new QLabel(QString::fromStdString(results.Caption()), this);
    caption->setObjectName("captionLabel");
    QFont f("Times New Roman");
    f.setPointSize(21);
    f.setBold(true);
    caption->setFont(f);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(failed ? "color: red;" : warning ? "color: #b06000;" : "color: blue;");
    auto* picture = new QLabel(this);
    picture->setObjectName(failed    ? "failurePicture"
                           : warning ? "warningPicture"
                                     : "successPicture");
    picture->setText(failed ? "✖" : warning ? "⚠" : "✔");
    QFont pf = picture->font();
    pf.setPointSize(28);
    picture->setFont(pf);
    picture->setStyleSheet(failed    ? "color: red;"
                           : warning ? "color: #d07000;"
                                     : "color: #1c8a1c;");
    auto* list = new QTextEdit(this);
    list->setObjectName("resultsList");
    list->setReadOnly(true);
    list->setMinimumSize(860, 320);
    for (const auto& line : results.Lines()) {
        list->setTextColor(line.red ? Qt::red : Qt::black);
        list->append(QString::fromStdString(line.text));
    }
    list->moveCursor(QTextCursor::Start);
    auto* ok = new QPushButton("Ок", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(caption, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list);
    layout->addLayout(bottom);
}

}  // namespace kvilon
