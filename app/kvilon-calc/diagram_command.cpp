// kvilon-calc diagram and profile: pictures of the network, painted without a display.

#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "calc_command.hpp"
#include "diagram/network_diagram.hpp"
#include "diagram/pressure_profile.hpp"
#include "diagram/view_fit.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/pdf_typesetter.hpp"
#include "paint/profile_painter.hpp"
#include "paint/report_pictures.hpp"

namespace kvilon {

namespace {

// Returns the extension with its dot, lowercased: "Plan.SVG" gives ".svg". A path without an
// extension gives an empty string.
std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Whether it calculated; why not on stdout.
bool Calculate(Workspace& ws) {
    // The stop reason goes to stdout through PrintStopReason; the caller decides the exit status.
    const QuietRun run = CalculateAsOpened(ws);
    if (run.Calculated()) return true;
    PrintStopReason(run.result);
    return false;
}

// A picture is an .svg or a .png file.
bool PictureFile(const std::string& out) {
    const std::string ext = LowerExtension(out);
    if (ext == ".svg" || ext == ".png") return true;
    // Fail is used only for its message here, because the callers return kExitFailed themselves.
    Fail("рисунок записывается в файл .svg или .png: " + out);
    return false;
}

// Fonts need an application object; no display is used, and Qt's notes about the
// session it runs in are no business of a command-line tool.
std::unique_ptr<QGuiApplication> PaintingApplication() {
    // The offscreen platform is set only when QT_QPA_PLATFORM is unset or empty, so a user's own
    // choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only critical and fatal messages reach stderr; debug, info and warning messages are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "kvilon-calc: " << text.toStdString() << "\n";
    });
    // These are static because QGuiApplication requires its argc and argv to stay valid for as
    // long as the object lives.
    static int argc = 1;
    static char name[] = "kvilon-calc";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int DiagramCommand(const Invocation& given) {
    const std::vector<std::string>& files = given.arguments;
    // Without --calc, or when the calculation stops, the diagram is drawn without results. The
    // exit status is then 1 only if --calc was given.
    const bool calc = given.Has("--calc");
    const std::string& out = files[1];
    // The target's form and permissions are checked before the scheme is loaded.
    if (!PictureFile(out) || ReadOnlyTarget(out)) return kExitFailed;
    const std::string ext = LowerExtension(out);

    Workspace ws;
    if (!LoadScheme(files[0], ws, SchemeReading::AsOpened)) return kExitFailed;
    const bool calculated = calc && Calculate(ws);

    // Created before PaintMetrics and the painting, and held by the unique_ptr until the function
    // returns.
    const auto app = PaintingApplication();

    DiagramOptions options;
    options.withResults = calculated;
    options.metrics = PaintMetrics();
    const Diagram diagram = BuildDiagram(ws.scheme, ws.state.calcKind, options);
    // The diagram's faults are printed on stdout and do not stop the picture.
    for (const auto& f : diagram.faults) std::cout << f.text << "\n";
    std::cout.flush();
    // Refused before anything is painted: a picture past the limits would need gigabytes.
    const QSizeF size = DiagramPictureSize(diagram);
    // The fit gets the picture's size, the number of sections and whether it is vector. Its scale
    // is used only for the PNG.
    const FileFit fit =
        FitPictureFile(size.width(), size.height(), ws.scheme.Shem.Size(), ext == ".svg");
    if (!fit.refusal.empty()) return Fail(fit.refusal + ": " + out);
    const QString path = QString::fromStdString(out);
    const WriteResult written =
        ext == ".svg"
            ? WriteDiagramSvg(
                  diagram, path,
                  QString::fromStdString(std::filesystem::path(files[0]).filename().string()))
            : WriteDiagramPng(diagram, path, fit.scale);
    if (!written) return WriteFailed("не удалось записать рисунок: ", out, written);
    return calc && !calculated ? kExitStopped : kExitOk;
}

// The one application the reports paint with, made when first needed.
void ReportApplication() {
    // Kept to the end of the process: destroyed among the statics it would outlive Qt's.
    [[maybe_unused]] static QGuiApplication* const app = PaintingApplication().release();
}

// The returned function makes sure the shared application exists before each painting.
ReportPictures ReportPicturesOfCli() {
    return [](const Workspace& ws) {
        ReportApplication();
        return PaintReportPictures(ws);
    };
}

const ReportTypesetter* ReportTypesetterOfCli() {
    ReportApplication();
    // Never destroyed, like the application its fonts belong to.
    static const PdfTypesetter* const typesetter = new PdfTypesetter;
    return typesetter;
}

// --to must be an integer in full: "12x" parses 2 of 3 characters and gives kBadArguments, as does
// a number outside int's range, where std::stoi throws. Without --to the profile has no end
// section.
int ProfileCommand(const Invocation& given) {
    const std::vector<std::string>& files = given.arguments;
    std::optional<std::int32_t> to;
    if (const std::string number = given.Value("--to"); !number.empty()) {
        try {
            std::size_t used = 0;
            to = std::stoi(number, &used);
            if (used != number.size()) return kBadArguments;
        } catch (const std::exception&) {
            return kBadArguments;
        }
    }
    const std::string& out = files[1];
    if (!PictureFile(out) || ReadOnlyTarget(out)) return kExitFailed;

    Workspace ws;
    if (!LoadScheme(files[0], ws, SchemeReading::AsOpened)) return kExitFailed;
    std::optional<std::size_t> end;
    // `end` is the index of the first row with that number.
    if (to) {
        const auto& rows = ws.scheme.Shem.rows;
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const ShemRecord& r) { return r.N_uch == *to; });
        if (it == rows.end()) return Fail("в схеме нет участка № " + std::to_string(*to));
        end = static_cast<std::size_t>(it - rows.begin());
    }
    if (!Calculate(ws)) return kExitStopped;
    const PressureProfile profile = BuildProfile(ws.scheme.Shem, end, ws.state.calcKind);
    // A calculated scheme whose section heads are undefined gives an empty profile and exit status
    // 1.
    if (profile.steps.empty()) {
        Fail("профиль давления не построен: напоры участков не определены");
        return kExitStopped;
    }
    std::cout << profile.title << "\n";
    // The application is made only when the profile is about to be painted, after all checks have
    // passed.
    const auto app = PaintingApplication();
    if (const WriteResult written = WriteProfileImage(profile, QString::fromStdString(out));
        !written)
        return WriteFailed("не удалось записать рисунок: ", out, written);
    return kExitOk;
}

}  // namespace kvilon
