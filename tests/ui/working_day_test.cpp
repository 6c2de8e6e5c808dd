// What an engineer met in a working day, in the windows: reports no application showed, the
// diagram that did not fit the window, heads hidden by the selected row, file dialogs in the
// program folder and air no one can have. Driven through the real widgets.

#include <QAction>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <fstream>
#include <functional>
#include <optional>

#include "fake_ui.hpp"
#include "paint/diagram_painter.hpp"
#include "session_access.hpp"
#include "ui/button_keys.hpp"
#include "ui/diagram_tab.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_user_interface.hpp"
#include "ui/scheme_grid.hpp"
#include "ui/window_testing.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/calc_table_rules.hpp"

using namespace kvilon;
namespace fs = std::filesystem;

class WorkingDayTest : public QObject {
    Q_OBJECT

    std::optional<testing::ProgramFolder> program_;
    fs::path folder_;

    // The real template and a copy of an example scheme, in `sub` of the program folder.
    std::string Example(const char* name, const char* sub = "") {
        fs::copy_file(KVILON_TEMPLATE, folder_ / "blank.rtf", fs::copy_options::overwrite_existing);
        fs::create_directories(folder_ / sub);
        const fs::path to = folder_ / sub / name;
        fs::copy_file(fs::path(KVILON_EXAMPLES) / name, to, fs::copy_options::overwrite_existing);
        return to.string();
    }
    // The window at 1024x700 on `tab`, the scheme calculated on the way.
    bool ShowCalculated(MainWindow& w, const char* scheme, MainTab tab) {
        if (!w.Start(Example(scheme))) return false;
        w.resize(1024, 700);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) return false;
        w.ShowTab(MainTab::CalculationTable);  // outdated on opening: calculates
        w.ShowTab(tab);
        return true;
    }
    static DiagramTab* Diagram(MainWindow& w) {
        return static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
    }
    static double Scale(MainWindow& w) {
        return Diagram(w)->findChild<QGraphicsView*>("diagramView")->transform().m11();
    }
    // The scene shown whole in the view.
    static bool WholeInView(QGraphicsView* view) {
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        return shown.adjusted(-1, -1, 1, 1).contains(view->sceneRect());
    }
    static void Resize(MainWindow& w, int width, int height) {
        w.resize(width, height);
        QApplication::processEvents();
    }

    // Runs `fn` on the message box once it is up: the opener is waited for in an event loop
    // of its own, which would take a timer meant for the box.
    template <class Fn>
    static void WhenMessageBoxOpens(Fn fn) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, fn] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w);
                    d && d->isVisible() && d->objectName() == "MessageBox") {
                    poll->deleteLater();
                    return fn(d);
                }
        });
        poll->start(20);
    }

  private slots:
    void initTestCase() { InstallButtonKeys(); }
    void init() { folder_ = program_.emplace().Path(); }
    void cleanup() { program_.reset(); }

    // The opener's exit status: a failure is noticed, one still running has the document.
    void openerFailureIsNoticed() {
        QtUserInterface ui;
        const fs::path document = folder_ / "report.rtf";
        ui.opener = "false";
        QVERIFY(!ui.OpenDocument(document));
        ui.opener = QString::fromStdString((folder_ / "no-such-opener").string());
        QVERIFY(!ui.OpenDocument(document));
        ui.opener = "true";
        QVERIFY(ui.OpenDocument(document));
        const fs::path waiting = folder_ / "waiting-opener";
        std::ofstream(waiting) << "#!/bin/sh\nsleep 2\n";
        fs::permissions(waiting, fs::perms::owner_all);
        ui.opener = QString::fromStdString(waiting.string());
        ui.openerPatienceMs = 200;
        QVERIFY(ui.OpenDocument(document));
    }

    // F9 away from the calculation table: the run switches to the table, which must not
    // calculate once more on being entered, so the results show once.
    void oneRunShowsOneResultsWindow() {
        struct SwitchingUi : FakeUserInterface {
            std::function<void(MainTab)> onSwitch;
            void SwitchToTab(MainTab tab) override {
                FakeUserInterface::SwitchToTab(tab);
                if (onSwitch) onSwitch(tab);
            }
        } ui;
        MainWindow w(folder_, &ui);
        ui.onSwitch = [&w](MainTab tab) { w.ShowTab(tab); };
        QVERIFY(w.Start(Example("office-supply.sxm")));
        for (MainTab from : {MainTab::Sections, MainTab::Resistances, MainTab::NetworkDiagram}) {
            w.ShowTab(from);
            MutableWorkspace(w.session()).state.needsRecalc = true;
            const int shown = ui.resultsShown;
            w.findChild<QAction*>("actCalculate")->trigger();
            QCOMPARE(ui.resultsShown, shown + 1);
            QCOMPARE(w.findChild<QTabWidget*>("tabs")->currentWidget(),
                     w.TabPage(MainTab::CalculationTable));
        }
    }

    // "Печать" where nothing opens the document: the box says where it is.
    void reportNoApplicationOpensIsShownByItsPath() {
        QtUserInterface ui;
        ui.opener = "false";
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("office-supply.sxm")));
        QString text;
        WhenMessageBoxOpens([&](QDialog* d) {
            text = d->findChild<QLabel*>("TextLabel")->text();
            d->findChild<QPushButton*>("Button2")->click();  // "Ок"
        });
        w.findChild<QPushButton*>("print")->click();
        const fs::path document = folder_ / "TEMP" / "_ot1.rtf";
        QVERIFY(fs::is_regular_file(document));
        QVERIFY2(text.contains(QString::fromStdString(document.string())), qPrintable(text));
    }

    // Another program wrote the scheme after it was opened: "Сохранить" asks in a real box;
    // "Отмена" leaves that program's file as it is, "Записать" writes over it.
    void saveAsksWhenTheFileChangedOnDisk() {
        QtUserInterface ui;
        MainWindow w(folder_, &ui);
        const std::string path = Example("office-supply.sxm");
        QVERIFY(w.Start(path));
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        fs::copy_file(fs::path(KVILON_EXAMPLES) / "supply-unit.sxm", path,
                      fs::copy_options::overwrite_existing);
        const QByteArray other = [&] {
            QFile file(QString::fromStdString(path));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const auto onDisk = [&] {
            QFile file(QString::fromStdString(path));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QString text;
        QStringList buttons;
        const auto answer = [&](const char* button) {
            WhenMessageBoxOpens([&, button](QDialog* d) {
                text = d->findChild<QLabel*>("TextLabel")->text();
                buttons.clear();
                for (const char* name : {"Button1", "Button2"})
                    if (auto* b = d->findChild<QPushButton*>(name)) buttons << b->text().trimmed();
                d->findChild<QPushButton*>(button)->click();
            });
        };
        answer("Button2");
        w.findChild<QAction*>("actSave")->trigger();
        QVERIFY2(text.contains(QString::fromStdString(path) + " изменен на диске после того,"),
                 qPrintable(text));
        QVERIFY2(text.contains("Записать схему поверх него ?"), qPrintable(text));
        QCOMPARE(buttons, (QStringList{"Записать", "Отмена"}));
        QCOMPARE(onDisk(), other);

        text.clear();
        answer("Button1");
        w.findChild<QAction*>("actSave")->trigger();
        QVERIFY(text.contains("изменен на диске"));
        QVERIFY(onDisk() != other);
    }

    // "Сохранить отчет как…" in the table's menu and the Расчет menu.
    void reportsSavedAsFromTheMenus() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("office-supply.sxm")));
        const auto actions = w.findChildren<QAction*>("saveFullReport");
        QCOMPARE(actions.size(), qsizetype(2));
        ui.files = {(folder_ / "full.rtf").string(), (folder_ / "brief.rtf").string()};
        actions[0]->trigger();
        w.findChildren<QAction*>("saveShortReport")[1]->trigger();
        QVERIFY(fs::is_regular_file(folder_ / "full.rtf"));
        QVERIFY(fs::is_regular_file(folder_ / "brief.rtf"));
        QVERIFY(ui.opened.empty());
    }

    // "Сохранить отчет в PDF…" beside it: both reports as PDF documents with their pages.
    void reportsSavedAsPdfFromTheMenus() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("office-supply.sxm")));
        QCOMPARE(w.findChildren<QMenu*>("savePdfMenu").size(), qsizetype(2));
        ui.files = {(folder_ / "full.pdf").string(), (folder_ / "brief.pdf").string()};
        w.findChildren<QAction*>("saveFullPdf")[1]->trigger();
        w.findChildren<QAction*>("saveShortPdf")[0]->trigger();
        QVERIFY2(ui.boxes.empty(), ui.OnlyText().c_str());
        for (const char* name : {"full.pdf", "brief.pdf"}) {
            QFile file(QString::fromStdString((folder_ / name).string()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray pdf = file.readAll();
            QVERIFY(pdf.startsWith("%PDF-"));
            QVERIFY(pdf.contains("/FontFile2"));  // fonts embedded
        }
        QVERIFY(ui.opened.empty());
    }

    // The open and save dialogs start beside the scheme, not in the program folder.
    void fileDialogsStartBesideTheScheme() {
        QtUserInterface ui;
        MainWindow w(folder_, &ui);
        const std::string scheme = Example("office-supply.sxm", "projects");
        QVERIFY(w.Start(scheme));
        const QString beside =
            QDir(QString::fromStdString((folder_ / "projects").string())).canonicalPath();
        for (const char* command : {"actLoad", "actSaveAs"}) {
            QString started;
            testing::WhenDialogOpens([&](QDialog* d) {
                if (auto* files = qobject_cast<QFileDialog*>(d))
                    started = files->directory().canonicalPath();
                d->reject();
            });
            w.findChild<QAction*>(command)->trigger();
            QCOMPARE(started, beside);
        }
    }

    // The selected row keeps the yellow head: the cell inside a frame of the selection.
    void selectedRowKeepsItsHeadColour() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(ShowCalculated(w, "office-supply.sxm", MainTab::CalculationTable));
        const auto& rows = w.session().workspace().scheme.Shem.rows;
        int yellow = -1;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (NaporCellColour(w.session().workspace().state.calcKind, rows[r]) ==
                CellColour::Yellow)
                yellow = static_cast<int>(r);
        QVERIFY(yellow >= 0);
        int napor = -1, length = -1;
        const auto& columns = CalcTableColumnList();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string_view field = columns[c].field ? columns[c].field : "";
            if (field == "napor") napor = static_cast<int>(c);
            if (field == "L_uch") length = static_cast<int>(c);
        }
        auto* table = w.findChild<QTableView*>("calculationGrid");
        table->selectRow(yellow);
        const QModelIndex head = table->model()->index(yellow, napor);
        table->scrollTo(head);
        QApplication::processEvents();
        const QImage shot = table->viewport()->grab().toImage();
        const QRect cell = table->visualRect(head);
        int yellowPixels = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (shot.pixelColor(x, cell.center().y()) == QColor(Qt::yellow)) ++yellowPixels;
        QVERIFY2(yellowPixels > cell.width() / 3, qPrintable(QString::number(yellowPixels)));
        const QColor highlight = table->palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(shot.pixelColor(cell.left() + 1, cell.center().y()), highlight);

        // A cell without a mark shows the selection as before.
        table->scrollTo(table->model()->index(yellow, length));
        QApplication::processEvents();
        const QRect plain = table->visualRect(table->model()->index(yellow, length));
        QCOMPARE(table->viewport()->grab().toImage().pixelColor(plain.left() + 3, plain.top() + 3),
                 highlight);
    }

    // The diagram follows the window until the user zooms, and comes back on "По размеру
    // окна"; its labels never shrink below two thirds of the window's font.
    void diagramFitsTheWindowUntilTheUserZooms() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(ShowCalculated(w, "shop-supply.sxm", MainTab::NetworkDiagram));
        DiagramTab* tab = Diagram(w);
        auto* view = tab->findChild<QGraphicsView*>("diagramView");
        const double smallest = QFontInfo(tab->font()).pixelSize() * 0.7 - 1e-9;
        QVERIFY(tab->FitsToWindow());
        QVERIFY(Scale(w) * PaintFont().pixelSize() >= smallest);
        QVERIFY(!WholeInView(view));  // too tall to be read whole: scrolled instead

        Resize(w, 1900, 1400);
        QVERIFY(WholeInView(view));
        Resize(w, 1300, 1000);
        QVERIFY(Scale(w) * PaintFont().pixelSize() >= smallest);
        const double fitted = Scale(w);

        QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), {},
                          {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        const double zoomed = Scale(w);
        QVERIFY(zoomed > fitted);
        QVERIFY(!tab->FitsToWindow());
        Resize(w, 1024, 700);
        QCOMPARE(Scale(w), zoomed);

        tab->findChild<QPushButton*>("diagramFit")->click();
        QVERIFY(tab->FitsToWindow());
        Resize(w, 1300, 1000);
        QCOMPARE(Scale(w), fitted);
    }

    // The frame marks the section the profile goes to, or nothing along the main line; the
    // profile of natural ventilation does not count from a fan.
    void selectionFrameFollowsTheCurrentSectionOnly() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(ShowCalculated(w, "residential-gravity.sxm", MainTab::NetworkDiagram));
        DiagramTab* tab = Diagram(w);
        auto* view = tab->findChild<QGraphicsView*>("diagramView");
        auto frameShown = [&] {
            for (QGraphicsItem* item : view->scene()->items())
                if (qgraphicsitem_cast<QGraphicsRectItem*>(item) && item->isVisible()) return true;
            return false;
        };
        QCOMPARE(QString::fromStdString(tab->profile().lengthCaption),
                 QString("Участки по длине от начала сети"));
        QVERIFY(!frameShown());

        // Chosen in a grid: the frame and the profile go to it.
        auto* table = w.findChild<QTableView*>("calculationGrid");
        table->setCurrentIndex(table->model()->index(3, 0));
        QCOMPARE(tab->SelectedRow(), std::optional<std::size_t>(3));
        QVERIFY(frameShown());
        QCOMPARE(tab->profile().steps.back().row, std::size_t(3));

        tab->findChild<QPushButton*>("profileMainLine")->click();
        QVERIFY(!frameShown());
        QVERIFY(tab->profile().mainLine);

        const auto at = tab->SectionPoint(3);
        QVERIFY(at);
        view->centerOn(*at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(*at));
        QVERIFY(frameShown());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(1, 1));
        QVERIFY(!frameShown());
        QVERIFY(tab->profile().mainLine);
    }

    // −300 °C typed on the first tab: refused, named, and the field shows the stored value.
    void impossibleTemperatureIsPutBack() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("office-supply.sxm")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ShowTab(MainTab::Parameters);
        auto* field = w.findChild<QDoubleSpinBox*>("field1");
        const double stored = field->value();
        ui.boxes.clear();
        field->setValue(-300);
        QCOMPARE(QString::fromStdString(ui.OnlyText()),
                 QString("|Температура должна быть выше абсолютного нуля (-273.15 град.С) !|"));
        QCOMPARE(field->value(), stored);
        QCOMPARE(w.session().workspace().state.airTemp, stored);
    }
};

QTEST_MAIN(WorkingDayTest)
#include "working_day_test.moc"
