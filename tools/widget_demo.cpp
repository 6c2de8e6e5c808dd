// Shows one of the windows for a look at it:
//   widget_demo question|unwritten|error|three|wide|progress1|progress2|progress3|wait|splash|about
//   widget_demo help TOPIC
//   widget_demo sheet OUT.png   (every picture of the resources on one image)
//   widget_demo element CODE [SECTION [write]]   (the element dialog of a kind, adding on
//                                                SECTION; "write": focus on Записать)
//   widget_demo diagram SCHEME BEFORE.png AFTER.png [WxH]   (the main window on the diagram
//                                              tab, before and after a calculation; 1200x760)
//   widget_demo correction SCHEME ROW   (Tkor on a calculated scheme's row)
//   widget_demo compensation SCHEME ROW PAGE   (TVDros on page 1..7 for the row)
//   widget_demo menus SCHEME OUT.png   (every menu of the main window, opened)
//   widget_demo tab SCHEME TAB OUT.png   (the main window at 1024x700 on tab TAB: 0 the
//                                        scheme's characteristics ... 5 the network diagram)
//   widget_demo renumber SCHEME OUT.png   (the main window at 1024x700 with the preview of
//                                        "Перенумеровать сеть" open over it)
//   widget_demo paste SCHEME OUT.png   (the same with the preview of a spreadsheet's rows
//                                      pasted on the sections tab)
//   widget_demo balance SCHEME OUT.png [priced]   (the main window at 1024x700 with
//                                        "Увязка сети подбором сечений…" open over it and
//                                        its preview; "priced": with an energy price)
//   widget_demo table SCHEME OUT.png [STOPPED.png]   (the calculation table at 1024x700 after
//                                    a calculation, a row with a coloured head selected;
//                                    then after a run stopped by a negative length)
//   widget_demo noise-diagram SCHEME OUT.png   (the diagram tab at 1024x700 with every end
//                                     section's room, half of them over a strict limit, coloured)
//   widget_demo noise SCHEME OUT.png [TAB [bad|stopped]]   (the "Шум" dialog at 1024x700 on
//                                     tab TAB: 0 the fan, 1 the rooms, 2 the uses, 3 the
//                                     results; rooms on every other end section, some over
//                                     their limit; "bad": a distance of 0 typed; "stopped": a
//                                     section of negative length)
//   widget_demo compensation-noise SCHEME OUT.png   (the compensation window over the main
//                                     window at 1024x700, on the valves' page with the room's
//                                     level after each)
//   widget_demo compensate-all-noise SCHEME OUT.png   (the message closing "Компенсировать все
//                                     концевые участки…" by noise, one room needing a silencer)
//   widget_demo section SCHEME OUT.png [ROW]   (the section dialog changing Shem row ROW over
//                                     the sections tab at 1024x700)
//   widget_demo selection SCHEME OUT.png [TEXT]   (the list of the resistances' kinds over the
//                                     main window at 1024x700, TEXT in its search box)
//   widget_demo diagram-menu SCHEME OUT.png [ROW]   (the diagram tab at 1024x700 with the
//                                     context menu opened on the section of Shem row ROW)
//   widget_demo live SCHEME OUT.png   (the calculation table at 1024x700 with live results on,
//                                     after an edit that makes the run fail: the red lines
//                                     under the greyed last good results)

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDirIterator>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>

#include "paint/fan_chart_painter.hpp"
#include "resistances/catalogue.hpp"
#include "resistances/kind.hpp"
#include "session/calculation_run.hpp"
#include "session/dialog_closing.hpp"
#include "session/scheme_document.hpp"
#include "session_access.hpp"
#include "ui/actual_flows_window.hpp"
#include "ui/button_keys.hpp"
#include "ui/compensation_dialog.hpp"
#include "ui/correction_dialog.hpp"
#include "ui/diagram_tab.hpp"
#include "ui/element_dialog.hpp"
#include "ui/fan_dialog.hpp"
#include "ui/help_window.hpp"
#include "ui/info_windows.hpp"
#include "ui/main_window.hpp"
#include "ui/message_box.hpp"
#include "ui/noise_dialog.hpp"
#include "ui/qt_user_interface.hpp"
#include "ui/sections_tab.hpp"
#include "ui/selection_dialog.hpp"
#include "ui/wait_windows.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/predecessors.hpp"

namespace {

int PictureSheet(const QString& out) {
    QImage sheet(900, 760, QImage::Format_ARGB32);
    sheet.fill(QColor(0xc0, 0xc0, 0xc0));
    QPainter painter(&sheet);
    QStringList names;
    for (QDirIterator it(":/pictures"); it.hasNext();) names << it.next();
    names.sort();
    int x = 8, y = 8, rowHeight = 0;
    for (const QString& name : names) {
        QSvgRenderer svg(name);
        QSize size = svg.defaultSize();
        if (size.width() < 48) size *= 2;  // small pictures shown twice as large
        if (x + size.width() > sheet.width()) {
            x = 8;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        svg.render(&painter, QRectF(QPointF(x, y), QSizeF(size)));
        x += size.width() + 8;
        rowHeight = std::max(rowHeight, size.height());
    }
    painter.end();
    return sheet.save(out) ? 0 : 1;
}

// Steps a progress or wait window forever, as a long loop would.
void KeepStepping(const std::function<void()>& step) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, step);
    timer->start(50);
}

// The element dialog of `code` adding on `section` of a small junction: 1 is the trunk of
// 2 and 3.
int ElementDemo(int code, int section, bool focusWrite) {
    const kvilon::KindDescriptor* kind = kvilon::FindKind(code);
    if (!kind) return 2;
    static kvilon::Workspace ws;
    for (int n : {1, 2, 3}) {
        kvilon::ShemRecord s;
        s.N_uch = n;
        s.N_pred = n == 1 ? "2,3" : "";
        s.Konfig = n == 1 ? kvilon::kRect : kvilon::kRound;
        ws.scheme.Shem.rows.push_back(s);
    }
    int row = 0;
    const auto catalogue = kvilon::Catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].code == code) row = static_cast<int>(i);
    static kvilon::QtUserInterface ui;
    auto* dialog = new kvilon::ElementCalculatorDialog(
        ws, ui, *kind, "Добавление местного сопротивления", row, section, 0);
    dialog->move(20, 20);
    dialog->show();
    if (focusWrite)  // once the window is up and active
        QTimer::singleShot(500, dialog, [dialog] {
            dialog->activateWindow();
            dialog->findChild<QPushButton*>("BitBtn1")->setFocus();
        });
    return qApp->exec();
}

// The main window on a scheme, in a program folder of its own, shown at `size` on `tab`;
// every message box answers itself (the results window would wait for a click).
// Boxes answered from `answers` (the first button once they run out) and kept in `shown`.
struct ScriptedBoxes : kvilon::NoWindows {
    std::deque<int> answers;
    std::vector<kvilon::Message> shown;
    int ShowMessageBox(const kvilon::Message& message) override {
        shown.push_back(message);
        if (answers.empty()) return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct DemoWindow {
    QTemporaryDir folder;
    ScriptedBoxes ui;
    std::unique_ptr<kvilon::MainWindow> window;

    bool Start(const QString& scheme, QSize size, kvilon::MainTab tab) {
        const std::filesystem::path program = folder.path().toStdString();
        std::ofstream(program / "blank.rtf") << "{\\rtf1}";
        window = std::make_unique<kvilon::MainWindow>(program, &ui);
        if (!window->Start(scheme.toStdString())) return false;
        window->resize(size);
        window->show();
        window->ShowTab(tab);
        QApplication::processEvents();
        return true;
    }
};

int DiagramDemo(const QString& scheme, const QString& before, const QString& after, QSize size) {
    DemoWindow demo;
    if (!demo.Start(scheme, size, kvilon::MainTab::NetworkDiagram)) return 1;
    kvilon::MainWindow& window = *demo.window;
    if (!window.grab().save(before)) return 1;
    window.findChild<QPushButton*>("calculate")->click();
    QApplication::processEvents();
    return window.grab().save(after) ? 0 : 1;
}

// A scheme calculated as the program would, for the correction and compensation windows.
kvilon::Workspace& Calculated(const QString& scheme) {
    static kvilon::Workspace ws;
    static kvilon::ReportStream report;
    static kvilon::CalcValues values;
    static kvilon::CalcReports reports;
    if (!kvilon::OpenScheme(scheme.toStdString(), ws)) return ws;
    kvilon::CalcContext ctx{ws, report, values, reports, true};
    kvilon::PrepareCalculation(ws);
    kvilon::RunCalculation(ctx);
    return ws;
}

int CorrectionDemo(const QString& scheme, int row) {
    kvilon::Workspace& ws = Calculated(scheme);
    if (ws.scheme.Shem.Empty()) return 1;
    auto* dialog = new kvilon::CorrectionDialog(
        kvilon::OpenCorrection(ws.scheme.Shem, static_cast<std::size_t>(row)));
    dialog->move(20, 20);
    dialog->show();
    return qApp->exec();
}

// Page 2 and 3: the section search; 4 to 7: the devices in order.
int CompensationDemo(const QString& scheme, int row, int page) {
    kvilon::Workspace& ws = Calculated(scheme);
    if (static_cast<std::size_t>(row) >= ws.scheme.Shem.Size()) return 1;
    static kvilon::QtUserInterface ui;
    static kvilon::CompensationWizard wizard(ws, static_cast<std::size_t>(row));
    auto* dialog = new kvilon::CompensationDialog(wizard, ui);
    dialog->move(20, 20);
    dialog->show();
    const char* radios[] = {"",        "",        "Podbor1", "Podbor1",
                            "Podbor2", "Podbor3", "Podbor4", "Podbor5"};
    if (page >= 2 && page <= 7) {
        dialog->findChild<QRadioButton*>(radios[page])->setChecked(true);
        dialog->findChild<QPushButton*>("Calculate")->click();
    }
    if (page == 3) dialog->findChild<QPushButton*>("Next")->click();
    return qApp->exec();
}

// The menus of the main window opened one after another, side by side in one picture.
int MenusDemo(const QString& scheme, const QString& out) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::Parameters)) return 1;
    QList<QImage> shots;
    for (QAction* a : demo.window->menuBar()->actions()) {
        if (!a->menu()) continue;
        a->menu()->popup({0, 0});
        QApplication::processEvents();
        shots << a->menu()->grab().toImage();
        a->menu()->hide();
    }
    int width = 0, height = 0;
    for (const QImage& i : shots) {
        width += i.width() + 8;
        height = std::max(height, i.height());
    }
    QImage sheet(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    int x = 0;
    for (const QImage& i : shots) {
        painter.drawImage(x, 0, i);
        x += i.width() + 8;
    }
    painter.end();
    return sheet.save(out) ? 0 : 1;
}

// The main window at 1024x700 on the tab numbered `tab`.
// A falling curve of five points through 1.2 times the design loss at the design flow, with
// the shaft power, given to the opened scheme.
bool GiveDemoCurve(kvilon::Session& session) {
    session.Calc().Calculate();
    const auto design = kvilon::DesignPoint(session.workspace().scheme.Shem);
    if (!design) return false;
    const double q = design->flow, p = design->pressure;
    MutableWorkspace(session).extras.fanName = "ВР-80-75 №5";
    MutableWorkspace(session).extras.fanCurve = {{0.4 * q, 1.6 * p, 2.1},
                                                 {0.7 * q, 1.45 * p, 2.6},
                                                 {q, 1.2 * p, 3.0},
                                                 {1.3 * q, 0.9 * p, 3.3},
                                                 {1.6 * q, 0.5 * p, 3.5}};
    return true;
}

// The fan dialog on the scheme's curve at 1024 x 700, a bad row typed when `bad`.
int FanDemo(const QString& scheme, const QString& out, bool bad) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::Parameters)) return 1;
    if (!GiveDemoCurve(demo.window->session())) return 1;
    kvilon::FanDialog dialog(demo.window->session());
    if (bad) {
        auto* table = dialog.findChild<QTableWidget*>("fanPoints");
        table->item(2, 0)->setText("900");
    }
    dialog.resize(1024, 700);
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().save(out) ? 0 : 1;
}

// The actual flows window at 1024 x 700 with the first `shut` end sections closed; its chart
// alone beside OUT as OUT-chart.png (the picture of files and reports).
int ActualDemo(const QString& scheme, const QString& out, int shut) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::CalculationTable)) return 1;
    kvilon::Session& session = demo.window->session();
    if (!GiveDemoCurve(session)) return 1;
    for (const auto& s : session.workspace().scheme.Shem.rows)
        if (shut > 0 && s.N_pred.find_first_not_of(' ') == std::string::npos) {
            MutableWorkspace(session).extras.closed.insert(s.N_uch);
            --shut;
        }
    kvilon::ActualFlowsWindow window(session);
    window.resize(1024, 700);
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(out)) return 1;
    QString chart = out;
    chart.replace(QRegularExpression("\\.png$"), "-chart.png");
    return kvilon::WriteFanChartImage(window.Run().chart, chart) ? 0 : 1;
}

// The diagram tab with the end sections coloured by the deviation of a solve at 1024 x 700.
int DeviationDemo(const QString& scheme, const QString& out) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::CalculationTable)) return 1;
    kvilon::MainWindow& window = *demo.window;
    if (!GiveDemoCurve(window.session())) return 1;
    window.session().Tools().SolveActual({});
    window.ShowTab(kvilon::MainTab::NetworkDiagram);
    window.findChild<QCheckBox*>("deviationColours")->setChecked(true);
    QApplication::processEvents();
    return window.grab().save(out) ? 0 : 1;
}

int NoiseDiagramDemo(const QString& scheme, const QString& out) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::NetworkDiagram)) return 1;
    kvilon::MainWindow& window = *demo.window;
    kvilon::Session& session = window.session();
    kvilon::NoiseInputs inputs;
    bool strict = false;
    for (const kvilon::ShemRecord& s : session.workspace().scheme.Shem.rows)
        if (kvilon::IsEndSection(s)) {
            inputs.rooms.push_back({.N_uch = s.N_uch, .volume = 60, .reverberationTime = 0.6});
            inputs.rooms.back().limit = {kvilon::NoiseLimit::Kind::Nr,
                                         (strict = !strict) ? 5.0 : 60.0};
        }
    session.Tools().WriteNoise(inputs);
    window.ShowTab(kvilon::MainTab::NetworkDiagram);
    window.findChild<QCheckBox*>("noiseColours")->setChecked(true);
    QApplication::processEvents();
    return window.grab().save(out) ? 0 : 1;
}

// The "Шум" dialog at 1024 x 700 on its tab `tab`: the fan by class and speed, a room on every
// other end section, the night bedrooms over their limit.
int NoiseDemo(const QString& scheme, const QString& out, int tab, const QString& spoilt) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::CalculationTable)) return 1;
    kvilon::Session& session = demo.window->session();
    kvilon::NoiseInputs inputs;
    inputs.fan = kvilon::FanSoundInput{.fanClass = kvilon::FanClass::DrumForward, .rpm = 960};
    const kvilon::RoomUse& night = inputs.uses[5];
    const kvilon::RoomUse& office = inputs.uses[6];
    std::size_t ends = 0;
    for (const kvilon::ShemRecord& s : session.workspace().scheme.Shem.rows)
        if (kvilon::IsEndSection(s) && ends++ % 2 == 0) {
            const kvilon::RoomUse& use = ends % 4 == 1 ? night : office;
            inputs.rooms.push_back({.N_uch = s.N_uch,
                                    .volume = 45 + 10.0 * static_cast<double>(ends),
                                    .reverberationTime = 0.6,
                                    .distance = 2,
                                    .limit = use.limit,
                                    .use = use.name});
        }
    session.Tools().WriteNoise(inputs);
    if (spoilt == "stopped") MutableWorkspace(session).scheme.Shem.rows.back().L_uch = -1;
    kvilon::NoiseDialog dialog(session);
    if (spoilt == "bad") {
        auto* distance = dialog.findChild<QLineEdit*>("roomDistance");
        distance->setText("0");
        emit distance->textEdited(distance->text());
    }
    dialog.ShowTab(tab);
    dialog.resize(1024, 700);
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().save(out) ? 0 : 1;
}

int TabDemo(const QString& scheme, int tab, const QString& out) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, static_cast<kvilon::MainTab>(tab))) return 1;
    return demo.window->grab().save(out) ? 0 : 1;
}

int TableDemo(const QString& scheme, const QString& out, const QString& stopped) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::CalculationTable)) return 1;
    kvilon::MainWindow& window = *demo.window;
    auto* table = window.findChild<QTableView*>("calculationGrid");
    // The first row with a coloured head selected, to see the mark kept.
    const auto& rows = window.session().workspace().scheme.Shem.rows;
    const int kind = window.session().workspace().state.calcKind;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (kvilon::NaporCellColour(kind, rows[r]) != kvilon::CellColour::Normal) {
            table->selectRow(static_cast<int>(r));
            break;
        }
    QApplication::processEvents();
    if (!window.grab().save(out)) return 1;
    // The same table scrolled to its last columns, beside OUT as OUT-right.png.
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    QString right = out;
    right.replace(QRegularExpression("\\.png$"), "-right.png");
    if (!window.grab().save(right)) return 1;
    table->horizontalScrollBar()->setValue(0);
    if (stopped.isEmpty()) return 0;
    MutableWorkspace(window.session()).scheme.Shem.rows.front().L_uch = -5;
    window.findChild<QPushButton*>("calculate")->click();
    QApplication::processEvents();
    return window.grab().save(stopped) ? 0 : 1;
}

int LiveDemo(const QString& scheme, const QString& out) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::CalculationTable)) return 1;
    kvilon::MainWindow& window = *demo.window;
    window.findChild<QAction*>("actLiveResults")->trigger();
    auto& rows = MutableWorkspace(window.session()).scheme.Shem.rows;
    rows.front().L_uch = -5;
    rows.back().N_pred = "999";
    window.session().Edits().Checkpoint();
    window.Refresh();
    QApplication::processEvents();
    return window.grab().save(out) ? 0 : 1;
}

// `dialog` drawn centred over `window`, in one picture.
bool SaveOverWindow(QWidget& window, QWidget& dialog, const QString& out) {
    QApplication::processEvents();
    QImage shot = window.grab().toImage();
    QPainter painter(&shot);
    const QImage over = dialog.grab().toImage();
    painter.drawImage((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2, over);
    painter.end();
    return shot.save(out);
}

// A room on every end section with excess head, within a loose limit, and on the section of
// the most excess a limit between the levels its valves leave (`strict`: one no device
// meets). Its row.
std::optional<std::size_t> GiveNoiseRooms(kvilon::Session& session, bool strict) {
    using namespace kvilon;
    Workspace& ws = MutableWorkspace(session);
    session.Calc().Calculate();
    const std::vector<std::size_t> ends = EndsToCompensate(ws);
    std::optional<std::size_t> row;
    for (std::size_t i : ends)
        if (!row || ws.scheme.Shem.rows[i].napor > ws.scheme.Shem.rows[*row].napor) row = i;
    if (!row) return std::nullopt;
    NoiseInputs inputs;
    inputs.fan = FanSoundInput{.rpm = 960};
    for (std::size_t i : ends)
        inputs.rooms.push_back({.N_uch = ws.scheme.Shem.rows[i].N_uch,
                                .absorptionArea = 30,
                                .limit = {NoiseLimit::Kind::Nr, 60}});
    const std::int32_t section = ws.scheme.Shem.rows[*row].N_uch;
    NoWindows silent;
    const std::vector<WayNoise> ways = NoiseOfWays(ws, *row, inputs, silent);
    if (ways.empty()) return std::nullopt;
    // Strict: below the quietest NR; else an A level between the valves' loudest and quietest.
    int least = ways[0].room->nr;
    double loud = 0, quiet = 1e9;
    for (const WayNoise& w : ways) {
        least = std::min(least, w.room->nr);
        if (w.way != CompensationWay::Valve) continue;
        loud = std::max(loud, w.room->dba);
        quiet = std::min(quiet, w.room->dba);
    }
    for (RoomInput& r : inputs.rooms)
        if (r.N_uch == section)
            r.limit = strict
                          ? NoiseLimit{NoiseLimit::Kind::Nr, least - 4.0}
                          : NoiseLimit{NoiseLimit::Kind::DbA, std::round((loud + quiet) * 5) / 10};
    session.Tools().WriteNoise(inputs);
    return row;
}

// The compensation window over the main window on the valves' page, with the room's level
// after each entry.
int CompensationNoiseDemo(const QString& scheme, const QString& out) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::CalculationTable)) return 1;
    kvilon::Session& session = demo.window->session();
    const auto row = GiveNoiseRooms(session, false);
    if (!row) return 1;
    auto wizard = session.Tools().Compensation(row);
    if (!wizard) return 1;
    kvilon::CompensationDialog dialog(*wizard, demo.ui, demo.window.get());
    dialog.show();
    dialog.findChild<QRadioButton*>("Podbor3")->setChecked(true);
    dialog.findChild<QPushButton*>("Calculate")->click();
    return SaveOverWindow(*demo.window, dialog, out) ? 0 : 1;
}

// "Компенсировать все концевые участки…" by noise where one room no device can satisfy: the
// closing message over the main window.
int CompensateAllNoiseDemo(const QString& scheme, const QString& out) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::CalculationTable)) return 1;
    kvilon::Session& session = demo.window->session();
    if (!GiveNoiseRooms(session, true)) return 1;
    demo.ui.answers = {5};  // "По шуму"
    if (!session.Tools().CompensateAllEnds() || demo.ui.shown.empty()) return 1;
    kvilon::MessageBox box(demo.ui.shown.back(), demo.window.get());
    box.show();
    return SaveOverWindow(*demo.window, box, out) ? 0 : 1;
}

// The dialog `action` opens drawn where it opens over the main window, in one picture;
// `before` first works the window, `prepare` the dialog.
int DialogOverWindow(const QString& scheme, const QString& out, kvilon::MainTab tab,
                     const char* action, const std::function<void(QDialog*)>& prepare = {},
                     const std::function<void(kvilon::MainWindow&)>& before = {}) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, tab)) return 1;
    kvilon::MainWindow& window = *demo.window;
    if (before) before(window);
    bool saved = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                if (prepare) prepare(d);
                saved = SaveOverWindow(window, *d, out);
                d->done(QDialog::Rejected);  // unasked, whatever was typed
            }
    });
    window.findChild<QAction*>(action)->trigger();
    return saved ? 0 : 1;
}

// Rows of a spreadsheet on the clipboard: two go in, the others show their refused cells.
int PasteDemo(const QString& scheme, const QString& out) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(
        "№ участка\tНомера предыдущих участков\tДлина участка (м)\tРасход (м3/ч)\t"
        "Конфигурация\tДиаметр (мм)\tШирина сечения (мм)\tВысота сечения (мм)\tПримечание\n"
        "101\t\t4,5\t350\tкруг.\t200\t\t\tкухня\n"
        "102\t101\t2,25\t0\tпрям.\t\t400\t200\t\n"
        "103\t101\tшесть\t120\tкруг.\t160\t\t\t\n"
        "104\t999\t3\t-80\tовал\t\t\t\t\n"
        "102\t\t1,5\t90\tкруг.\t0\t\t\tсанузел\n"));
    return DialogOverWindow(scheme, out, kvilon::MainTab::Sections, "actPasteSections");
}

// The balance dialog with its preview; `priced` with an energy price typed and previewed.
int BalanceDemo(const QString& scheme, const QString& out, bool priced) {
    return DialogOverWindow(
        scheme, out, kvilon::MainTab::CalculationTable, "actBalance", [priced](QDialog* d) {
            if (!priced) return;
            const std::pair<const char*, const char*> typed[] = {{"priceEdit", "6"},
                                                                 {"hoursEdit", "4000"},
                                                                 {"yearsEdit", "15"},
                                                                 {"efficiencyEdit", "0.6"}};
            for (const auto& [name, text] : typed) d->findChild<QLineEdit*>(name)->setText(text);
            d->findChild<QPushButton*>("previewButton")->click();
        });
}

// The section dialog changing the current section, over the sections tab.
int SectionDemo(const QString& scheme, const QString& out, int row) {
    return DialogOverWindow(
        scheme, out, kvilon::MainTab::Sections, "actChangeSection", {},
        [row](kvilon::MainWindow& window) {
            static_cast<kvilon::SectionsTab*>(window.TabPage(kvilon::MainTab::Sections))
                ->SelectRow(static_cast<std::size_t>(row));
        });
}

// The list of the resistances' kinds with `search` typed in its search box.
int SelectionDemo(const QString& scheme, const QString& out, const QString& search) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::Resistances)) return 1;
    const auto& shem = demo.window->session().workspace().scheme.Shem;
    kvilon::SelectionDialog dialog(shem, demo.ui, shem.Empty() ? 0 : shem.rows[0].N_uch,
                                   demo.window.get());
    dialog.show();
    dialog.findChild<QLineEdit*>("kindSearch")->setText(search);
    return SaveOverWindow(*demo.window, dialog, out) ? 0 : 1;
}

// The diagram tab of the calculated scheme with its context menu opened on the section of
// Shem row `row`, drawn where it opens.
int DiagramMenuDemo(const QString& scheme, const QString& out, int row) {
    DemoWindow demo;
    if (!demo.Start(scheme, {1024, 700}, kvilon::MainTab::CalculationTable)) return 1;
    kvilon::MainWindow& window = *demo.window;
    window.ShowTab(kvilon::MainTab::NetworkDiagram);
    QApplication::processEvents();
    auto* tab = static_cast<kvilon::DiagramTab*>(window.TabPage(kvilon::MainTab::NetworkDiagram));
    const auto at = tab->SectionPoint(static_cast<std::size_t>(row));
    if (!at) return 1;
    auto* view = tab->findChild<QGraphicsView*>("diagramView");
    const QPoint viewPoint = view->mapFromScene(*at);
    QMenu* menu = tab->OpenEditMenu(viewPoint);
    QApplication::processEvents();
    QImage shot = window.grab().toImage();
    QPainter painter(&shot);
    painter.drawImage(window.mapFromGlobal(menu->pos()), menu->grab().toImage());
    painter.end();
    menu->close();
    return shot.save(out) ? 0 : 1;
}

// Windows shown by themselves: the element dialog, message boxes, progress, help.
int PlainWindowDemo(QApplication& app, const QString& what, const QString& arg) {
    using namespace kvilon;
    if (what == "question")
        return ShowMessageBox(nullptr, {"|   В схеме были сделаны изменения. Сохранить ? |",
                                        button::kSaveOrNot, "Внимание", Picture::Information});
    if (what == "three")
        return ShowMessageBox(
            nullptr, {"|   В схеме были сделаны изменения. Сохранить ? |", button::kSaveNotOrCancel,
                      "Внимание", Picture::Information});
    if (what == "unwritten")  // a dialog closed with values typed
        return ShowMessageBox(nullptr,
                              {kvilon::kBalanceUnwrittenQuestion, kvilon::kApplyNotOrCancel,
                               kvilon::kBalanceTitle, Picture::Question});
    if (what == "error")
        return ShowMessageBox(nullptr,
                              {"|   Схема отсутствует или повреждена !| Попробуйте загрузить "
                               "другую схему или создать новую|",
                               button::kOkCyrillicWide, "Ошибка", Picture::Stop});
    if (what == "wide")
        return ShowMessageBox(nullptr,
                              {"|Программа уже запущена !|", button::kCancel, "", Picture::Stop});
    if (what.startsWith("progress")) {
        const int mode = what.right(1).toInt();
        ProgressWindow* window = new ProgressWindow;
        window->Run(mode, 0, 2000, "Идет процесс. Подождите пожалуйста...", true);
        int position = 0;
        KeepStepping(
            [=]() mutable { window->Run(0, position = (position + 37) % 2000, 0, "", true); });
        window->Run(0, 1240, 0, "", true);
        return app.exec();
    }
    if (what == "wait") {
        WaitWindow* window = new WaitWindow;
        window->Run(1, "Запись результатов расчета...");
        KeepStepping([=] { window->Run(0, "Запись результатов расчета..."); });
        return app.exec();
    }
    if (what == "splash") {
        auto splash = ShowSplash();
        return app.exec();
    }
    if (what == "about") {
        ShowAboutBox(nullptr);
        return app.exec();
    }
    if (what == "help") {
        HelpWindow* window = ShowHelpTopic(nullptr, arg);
        window->move(40, 20);
        window->resize(760, 820);
        return app.exec();
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvilon::InstallButtonKeys();
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("question");
    const QString arg = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    using namespace kvilon;

    if (what == "sheet") return PictureSheet(arg.isEmpty() ? "sheet.png" : arg);
    if (what == "diagram" && argc > 4) {
        const QStringList size = QString(argc > 5 ? argv[5] : "1200x760").split('x');
        return DiagramDemo(arg, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                           {size.value(0).toInt(), size.value(1).toInt()});
    }
    if (what == "correction") return CorrectionDemo(arg, argc > 3 ? std::atoi(argv[3]) : 0);
    if (what == "fan" && argc > 3)
        return FanDemo(arg, QString::fromLocal8Bit(argv[3]), argc > 4 && QString(argv[4]) == "bad");
    if (what == "actual" && argc > 3)
        return ActualDemo(arg, QString::fromLocal8Bit(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);
    if (what == "deviation" && argc > 3) return DeviationDemo(arg, QString::fromLocal8Bit(argv[3]));
    if (what == "compensation" && argc > 4)
        return CompensationDemo(arg, std::atoi(argv[3]), std::atoi(argv[4]));
    if (what == "menus" && argc > 3) return MenusDemo(arg, QString::fromLocal8Bit(argv[3]));
    if (what == "tab" && argc > 4)
        return TabDemo(arg, std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (what == "compensation-noise" && argc > 3)
        return CompensationNoiseDemo(arg, QString::fromLocal8Bit(argv[3]));
    if (what == "compensate-all-noise" && argc > 3)
        return CompensateAllNoiseDemo(arg, QString::fromLocal8Bit(argv[3]));
    if (what == "noise-diagram" && argc > 3)
        return NoiseDiagramDemo(arg, QString::fromLocal8Bit(argv[3]));
    if (what == "noise" && argc > 3)
        return NoiseDemo(arg, QString::fromLocal8Bit(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0,
                         argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString());
    if (what == "live" && argc > 3) return LiveDemo(arg, QString::fromLocal8Bit(argv[3]));
    if (what == "renumber" && argc > 3)
        return DialogOverWindow(arg, QString::fromLocal8Bit(argv[3]), MainTab::NetworkDiagram,
                                "actRenumber");
    if (what == "balance" && argc > 3)
        return BalanceDemo(arg, QString::fromLocal8Bit(argv[3]),
                           argc > 4 && QString(argv[4]) == "priced");
    if (what == "section" && argc > 3)
        return SectionDemo(arg, QString::fromLocal8Bit(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);
    if (what == "selection" && argc > 3)
        return SelectionDemo(arg, QString::fromLocal8Bit(argv[3]),
                             argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    if (what == "diagram-menu" && argc > 3)
        return DiagramMenuDemo(arg, QString::fromLocal8Bit(argv[3]),
                               argc > 4 ? std::atoi(argv[4]) : 0);
    if (what == "paste" && argc > 3) return PasteDemo(arg, QString::fromLocal8Bit(argv[3]));
    if (what == "table" && argc > 3)
        return TableDemo(arg, QString::fromLocal8Bit(argv[3]),
                         argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    if (what == "element")
        return ElementDemo(arg.toInt(), argc > 3 ? std::atoi(argv[3]) : 1,
                           argc > 4 && QString(argv[4]) == "write");
    return PlainWindowDemo(app, what, arg);
}
