// kvilon: the desktop program.

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <optional>

#include "support/folders.hpp"
#include "support/single_instance.hpp"
#include "ui/info_windows.hpp"
#include "ui/instance_server.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_user_interface.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kvilon");
    QApplication::setWindowIcon(QIcon(":/icons/kvilon.svg"));
    // The standard dialogs and buttons of the toolkit speak Russian too.
    QTranslator qtTexts;
    // If the translation does not load, the toolkit's standard texts simply stay untranslated.
    if (qtTexts.load(QLocale(QLocale::Russian), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    std::optional<std::string> scheme;
    const QStringList args = QCoreApplication::arguments();
    // Only the first argument is used. It is made absolute against the current directory, so it
    // still names the same file when passed to an instance started elsewhere.
    if (args.size() > 1) scheme = QDir::current().absoluteFilePath(args[1]).toStdString();

    const std::filesystem::path lock = kvilon::SingleInstance::DefaultLockFile();
    const QString socket =
        QString::fromStdString(kvilon::SingleInstance::SocketBeside(lock).string());
    kvilon::SingleInstance instance(lock);
    // A second start with a file hands the file over and exits 0. Without a file, or when the
    // hand-over fails, it shows the message and exits 1.
    if (!instance.Acquired()) {
        // A file to open goes to the window already running.
        if (scheme && kvilon::PassFileToRunningInstance(socket, *scheme)) return 0;
        kvilon::QtUserInterface ui;
        ui.ShowMessageBox({"|Программа уже запущена !|", kvilon::button::kCancel, "Ошибка",
                           kvilon::Picture::Stop});
        return 1;
    }

    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();

    // Where this platform keeps a user's files; the core decides what goes there.
    auto place = [](QStandardPaths::StandardLocation l) -> std::filesystem::path {
        return QStandardPaths::writableLocation(l).toStdString();
    };
    kvilon::UserLocations user;
    user.data = place(QStandardPaths::AppDataLocation);
    user.config = place(QStandardPaths::AppConfigLocation);
    user.cache = place(QStandardPaths::CacheLocation);
    user.home = place(QStandardPaths::HomeLocation);
    user.documents = place(QStandardPaths::DocumentsLocation);

    auto splash = kvilon::ShowSplash();
    kvilon::MainWindow window(folder);
    // The user folders are chosen from the program's folder together with the platform places
    // gathered above.
    window.session().UseUserFolders(kvilon::ChooseUserFolders(folder, user));
    kvilon::WaitProcessingEvents(1000);
    splash.reset();
    // A start that returns false exits 0, without serving other instances or showing the window.
    if (!window.Start(scheme)) return 0;
    // The server is created only after the window has started, so a passed file always has a
    // window to open in.
    kvilon::InstanceServer server(socket);
    QObject::connect(&server, &kvilon::InstanceServer::FilePassed, &window,
                     &kvilon::MainWindow::OpenPassed);
    // Without a window manager "maximised" means nothing: take the screen first.
    if (auto* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
