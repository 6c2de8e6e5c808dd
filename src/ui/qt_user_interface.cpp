#include "ui/qt_user_interface.hpp"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "support/numbers.hpp"
#include "ui/message_box.hpp"
#include "ui/navigation_filter.hpp"
#include "ui/number_edit.hpp"
#include "ui/results_window.hpp"
#include "ui/wait_windows.hpp"

namespace kvilon {

namespace {

// "Схемы вентиляции|*.sxm" -> "Схемы вентиляции (*.sxm)"
QString QtFilter(const std::string& filter) {
    auto parts = QString::fromStdString(filter).split('|');
    return parts.size() == 2 ? parts[0] + " (" + parts[1] + ")" : QString::fromStdString(filter);
}

// The opener's exit status tells whether an application took the document: "xdg-open: no
// method available" ends with a failure at once, and the document must not be lost silently.
bool RunOpener(const QString& program, const QString& file, int patienceMs) {
    auto* process = new QProcess;  // outlives this call while the opener still runs
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(patienceMs, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    process->start(program, {file});  // an argument, never a command line
    if (process->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool shown = process->error() == QProcess::UnknownError &&
                       process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    return shown;
}

}  // namespace

QtUserInterface::QtUserInterface(QWidget* parent) : parent_(parent) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    opener = QStandardPaths::findExecutable("xdg-open");
#endif
}

QtUserInterface::~QtUserInterface() = default;

int QtUserInterface::ShowMessageBox(const Message& message) {
    return kvilon::ShowMessageBox(parent_, message);
}

bool QtUserInterface::OpenDocument(const std::filesystem::path& path) {
    const QString file = QString::fromStdString(path.string());
    if (!opener.isEmpty()) return RunOpener(opener, file, openerPatienceMs);
    // The system's own association; no command line is built from the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

bool QtUserInterface::ShowWaitWindow(int mode, const std::string& text) {
    return waitWindow().Run(mode, QString::fromStdString(text));
}

bool QtUserInterface::ShowProgress(int mode, int position, int maximum, const std::string& text,
                                   bool showCancel) {
    return progressWindow().Run(mode, position, maximum, QString::fromStdString(text), showCancel);
}

WaitWindow& QtUserInterface::waitWindow() {
    if (!wait_) wait_ = std::make_unique<WaitWindow>();
    return *wait_;
}

ProgressWindow& QtUserInterface::progressWindow() {
    if (!progress_) progress_ = std::make_unique<ProgressWindow>();
    return *progress_;
}

void QtUserInterface::ShowResults(const ResultsList& results) {
    ResultsWindow window(results, parent_);
    window.exec();
}

void QtUserInterface::SwitchToTab(MainTab tab) {
    if (onSwitchTab) onSwitchTab(tab);
}

std::optional<std::string> QtUserInterface::AskSaveFile(const std::string& folder,
                                                        const std::string& filter,
                                                        const std::string& defaultExtension) {
    QFileDialog dialog(parent_, QString(), QString::fromStdString(folder), QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the commands ask themselves
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtUserInterface::AskOpenFile(const std::string& title,
                                                        const std::string& folder,
                                                        const std::string& filter) {
    QString path = QFileDialog::getOpenFileName(parent_, QString::fromStdString(title),
                                                QString::fromStdString(folder), QtFilter(filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<double> QtUserInterface::AskFloorHeight(const std::string& caption, double height,
                                                      bool editable) {
    QDialog dialog(parent_);
    dialog.setWindowTitle("Этаж");
    dialog.setObjectName("FloorDialog");
    auto* label = new QLabel(QString::fromStdString(caption), &dialog);
    auto* edit = MakeNumberEdit(&dialog, "heightEdit", 3);
    edit->setValue(height);
    edit->setEnabled(editable);
    auto* ok = new QPushButton("Записать", &dialog);
    ok->setObjectName("okButton");
    auto* cancel = new QPushButton("Отмена", &dialog);
    cancel->setObjectName("cancelButton");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Высота этажа от пола до потолка (м)", &dialog));
    row->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    (new NavigationFilter(&dialog, {"heightEdit", "okButton"}))->Install();
    (editable ? static_cast<QWidget*>(edit) : cancel)->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return edit->value();
}

}  // namespace kvilon
