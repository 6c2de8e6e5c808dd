// kvilon-calc diagram: the picture of the network, painted without a display.

#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "calc_command.hpp"
#include "diagram/network_diagram.hpp"
#include "paint/diagram_painter.hpp"

namespace kvilon {

namespace {

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Whether it calculated; why not on stdout.
bool Calculate(Workspace& ws) {
    HeadlessRun run(ws);
    const CalcOutcome outcome = run.Run();
    if (outcome == CalcOutcome::Calculated) return true;
    PrintStopReason(outcome, run.results, run.ui);
    return false;
}

}  // namespace

int DiagramCommand(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool calc = false;
    for (const auto& a : args) {
        if (a == "--calc")
            calc = true;
        else if (a.empty() || a[0] == '-')
            return -1;
        else
            files.push_back(a);
    }
    if (files.size() != 2) return -1;
    const std::string& out = files[1];
    const std::string ext = LowerExtension(out);
    if (ext != ".svg" && ext != ".png") {
        std::cerr << "kvilon-calc: рисунок записывается в файл .svg или .png: " << out << "\n";
        return 2;
    }

    Workspace ws;
    if (!LoadWorkspace(files[0], ws)) return 2;
    const bool calculated = calc && Calculate(ws);

    // Fonts need an application object; no display is used, and Qt's notes about the
    // session it runs in are no business of a command-line tool.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "kvilon-calc: " << text.toStdString() << "\n";
    });
    static int argc = 1;
    static char name[] = "kvilon-calc";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    DiagramOptions options;
    options.withResults = calculated;
    options.metrics = PaintMetrics();
    const Diagram diagram = BuildDiagram(ws.scheme, ws.state.calcKind, options);
    for (const auto& f : diagram.faults) std::cout << f.text << "\n";
    std::cout.flush();
    const QString path = QString::fromStdString(out);
    const bool written =
        ext == ".svg"
            ? WriteDiagramSvg(
                  diagram, path,
                  QString::fromStdString(std::filesystem::path(files[0]).filename().string()))
            : WriteDiagramPng(diagram, path);
    if (!written) {
        std::cerr << "kvilon-calc: не удалось записать рисунок: " << out << "\n";
        return 2;
    }
    return calc && !calculated ? 1 : 0;
}

}  // namespace kvilon
