// The "Вентилятор" dialog, the "Фактические расходы" window and the "Шум" dialog, driven
// offscreen through their real widgets, and how the main window reaches them.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include "diagram/flow_deviation.hpp"
#include "fake_ui.hpp"
#include "paint/report_pictures.hpp"
#include "session_access.hpp"
#include "ui/actual_flows_window.hpp"
#include "ui/diagram_tab.hpp"
#include "ui/fan_chart_view.hpp"
#include "ui/fan_dialog.hpp"
#include "ui/help_window.hpp"
#include "ui/main_window.hpp"
#include "ui/noise_dialog.hpp"
#include "ui/window_testing.hpp"
#include "workspace/airtightness.hpp"
#include "workspace/calc_table_columns.hpp"

using namespace kvilon;

namespace {

template <class T>
T* Child(QWidget* w, const char* name) {
    auto* c = w->findChild<T*>(name);
    if (!c) qFatal("no child %s", name);
    return c;
}

// Types a row into the points table as a user does: "Добавить точку" opens the new row's
// first cell, Tab goes on to the next one, Return ends the row.
void TypeRow(FanDialog& d, const QStringList& cells) {
    auto* table = Child<QTableWidget>(&d, "fanPoints");
    table->setCurrentCell(table->rowCount() - 1, 0);
    Child<QPushButton>(&d, "addPoint")->click();
    for (int c = 0; c < cells.size(); ++c) {
        QLineEdit* editor = nullptr;
        for (auto* e : table->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        QVERIFY(editor);
        QTest::keyClicks(editor, cells[c]);
        QTest::keyClick(editor, c + 1 < cells.size() ? Qt::Key_Tab : Qt::Key_Return);
    }
    QCoreApplication::processEvents();  // Return commits the last cell queued
}

// The office example opened in a session of its own program folder.
struct Office {
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    Session session{ui, folder.Path()};
    Office() {
        const auto path = testing::CopyExample(folder, "office-supply.sxm");
        if (!session.Start(path)) qFatal("cannot open the example");
    }
    // A falling curve through 1.2 times the design loss at the design flow.
    void GiveCurve() {
        session.Calc().Calculate();
        const auto design = DesignPoint(session.workspace().scheme.Shem);
        const double q = design->flow, p = design->pressure;
        MutableWorkspace(session).extras.fanCurve = {
            {0.4 * q, 1.6 * p, 2.0}, {q, 1.2 * p, 3.0}, {1.6 * q, 0.5 * p, 3.5}};
    }
};

// The main window over the office example, shown at the least size it is made for.
struct OfficeWindow {
    const testing::ProgramFolder folder;
    FakeUserInterface ui;
    MainWindow window{folder, &ui};
    OfficeWindow() {
        if (!window.Start(testing::CopyExample(folder, "office-supply.sxm")))
            qFatal("cannot open the example");
        window.resize(1024, 700);
        window.show();
    }
};

// The "Шум" dialog over the office example, shown on its tab `tab`.
struct NoiseOpened {
    Office office;
    NoiseDialog dialog{office.session};
    explicit NoiseOpened(int tab) {
        dialog.show();
        dialog.ShowTab(tab);
    }
};

}  // namespace

class FanWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void fanDialogWritesWhatWasTypedAndRefusesABadCurve() {
        Office o;
        FanDialog d(o.session);
        d.show();
        QCOMPARE(Child<QTableWidget>(&d, "fanPoints")->rowCount(), 0);
        TypeRow(d, {"1000", "800", "0,5"});
        TypeRow(d, {"2000", "700"});
        auto* problem = Child<QLabel>(&d, "fanProblem");
        QCOMPARE(
            problem->text(),
            QString("Характеристика вентилятора должна иметь не менее трех точек (задано 2)."));
        QVERIFY(Child<FanChartView>(&d, "fanChart")->Chart().fan.empty());
        // Flows not increasing: said beside the table and refused by "Записать".
        TypeRow(d, {"1500", "450"});
        QVERIFY(problem->text().startsWith("Точка 3 характеристики вентилятора: расход 1500"));
        Child<QPushButton>(&d, "writeButton")->click();
        QCOMPARE(o.ui.boxes.size(), std::size_t{1});
        QVERIFY(d.isVisible());
        QVERIFY(o.session.workspace().extras.fanCurve.empty());

        auto* table = Child<QTableWidget>(&d, "fanPoints");
        table->item(2, 0)->setText("3000");
        QVERIFY(problem->text().isEmpty());
        QCOMPARE(Child<FanChartView>(&d, "fanChart")->Chart().fanPoints.size(), std::size_t{3});
        Child<QPushButton>(&d, "writeButton")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const std::vector<FanPoint> written{{1000, 800, 0.5}, {2000, 700, {}}, {3000, 450, {}}};
        QVERIFY(o.session.workspace().extras.fanCurve == written);
        QVERIFY(o.session.workspace().state.schemeModified);
    }

    // F1 beside the modal dialog gives a help window the dialog does not block: it belongs to
    // the dialog while it is open and takes Escape itself. Escape in the dialog with points
    // typed asks before they go; "Отмена" keeps the dialog, "Не записывать" closes it.
    void helpBesideTheFanDialogAndTypedPointsAsked() {
        const testing::ProgramFolder folder;
        FakeUserInterface ui;
        MainWindow w(folder, &ui);
        QVERIFY(w.Start(testing::CopyExample(folder, "office-supply.sxm")));
        w.show();
        w.ShowTab(MainTab::Parameters);
        HelpWindow* help = nullptr;
        bool helpShownBeside = false, dialogKeptOnHelpEscape = false, keptOnCancel = false;
        testing::WhenDialogOpens([&](QDialog* d) {
            auto& dialog = *static_cast<FanDialog*>(d);
            TypeRow(dialog, {"1000", "800"});
            QApplication::setActiveWindow(d);
            QTest::keyClick(d, Qt::Key_F1);
            help = w.findChild<HelpWindow*>();
            helpShownBeside = help && help->isVisible() && help->parentWidget() == d &&
                              help->browser()->source().fileName() == "fakt.html";
            if (help) QTest::keyClick(help, Qt::Key_Escape);
            dialogKeptOnHelpEscape = help && !help->isVisible() && d->isVisible();
            ui.answers = {3, 2};
            QTest::keyClick(d, Qt::Key_Escape);
            keptOnCancel = d->isVisible();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Child<QPushButton>(&w, "fanButton")->click();
        QVERIFY(helpShownBeside);
        QVERIFY(dialogKeptOnHelpEscape);
        QVERIFY(keptOnCancel);
        QCOMPARE(ui.boxes.size(), std::size_t{2});
        QCOMPARE(ui.boxes[0].text, std::string(kFanUnwrittenQuestion));
        QVERIFY(ui.boxes[0].buttons == kWriteNotOrCancel);
        QVERIFY(w.session().workspace().extras.fanCurve.empty());
        // Back with the main window once the dialog is gone.
        QVERIFY(w.findChild<HelpWindow*>() && w.findChild<HelpWindow*>()->parentWidget() == &w);
    }

    void fanDialogKeepsCurvesInTheCatalogue() {
        Office o;
        {
            FanDialog d(o.session);
            d.show();
            for (const QStringList& row :
                 {QStringList{"1000", "800"}, {"2000", "700"}, {"3000", "450"}})
                TypeRow(d, row);
            Child<QLineEdit>(&d, "fanName")->setText("ВР-80 №5");
            Child<QPushButton>(&d, "saveFan")->click();
            QCOMPARE(Child<QComboBox>(&d, "fanCatalogue")->currentText(), QString("ВР-80 №5"));
            d.reject();
        }
        // The next dialog (for any scheme) offers it; picking it fills the table and the name.
        FanDialog d(o.session);
        auto* fans = Child<QComboBox>(&d, "fanCatalogue");
        QCOMPARE(fans->count(), 1);
        Child<QPushButton>(&d, "pickFan")->click();
        QCOMPARE(Child<QTableWidget>(&d, "fanPoints")->rowCount(), 3);
        QCOMPARE(Child<QLineEdit>(&d, "fanName")->text(), QString("ВР-80 №5"));
        Child<QPushButton>(&d, "writeButton")->click();
        QCOMPARE(o.session.workspace().extras.fanName, std::string("ВР-80 №5"));
        o.ui.answers = {1};  // "Удалить"
        Child<QPushButton>(&d, "deleteFan")->click();
        QCOMPARE(fans->count(), 0);
        QVERIFY(o.ui.boxes.back().text.find("Удалить вентилятор") != std::string::npos);
    }

    // With an airtightness class the window adds each section's leakage after the others and
    // says what leaks and what the rooms get; without one it has no such column.
    void actualFlowsWindowShowsTheLeakage() {
        Office o;
        o.GiveCurve();
        MutableWorkspace(o.session).extras.leakage.scheme = *ParseAirtightness("A");
        ActualFlowsWindow w(o.session);
        w.resize(1024, 700);
        w.show();
        auto* table = Child<QTableWidget>(&w, "actualFlows");
        QCOMPARE(table->columnCount(), 8);
        QCOMPARE(table->horizontalHeaderItem(7)->text(), QString("Утечка,\nм3/ч"));
        QVERIFY(table->item(0, 7)->text().toDouble() > 0);
        QVERIFY(Child<QLabel>(&w, "actualSummary")
                    ->text()
                    .contains("Утечки воздуха через неплотности воздуховодов при фактических"));

        MutableWorkspace(o.session).extras.leakage.scheme = Airtightness{};
        Child<QPushButton>(&w, "solveAgain")->click();
        QCOMPARE(table->columnCount(), 7);
    }

    void actualFlowsWindowShutsEndsAndSolvesAgain() {
        Office o;
        o.GiveCurve();
        ActualFlowsWindow w(o.session);
        w.show();
        auto* table = Child<QTableWidget>(&w, "actualFlows");
        const auto& shem = o.session.workspace().scheme.Shem.rows;
        QCOMPARE(table->rowCount(), static_cast<int>(shem.size()));
        QVERIFY(Child<QLabel>(&w, "actualSummary")->text().contains("Рабочая точка вентилятора"));
        QVERIFY(w.Run().chart.operating && w.Run().chart.design);
        const double before = w.Run().flows.fanFlow;

        int end = 0;
        while (!w.Run().rows[static_cast<std::size_t>(end)].end) ++end;
        QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsUserCheckable) ||
                w.Run().rows[0].end);  // only end sections can be shut
        table->item(end, 0)->setCheckState(Qt::Checked);
        Child<QPushButton>(&w, "solveAgain")->click();
        QCOMPARE(table->item(end, 4)->text(), QString("закрыт"));
        QCOMPARE(o.session.workspace().extras.closed,
                 std::set<std::int32_t>{shem[static_cast<std::size_t>(end)].N_uch});
        QVERIFY(o.session.workspace().state.schemeModified);
        // Less open: the operating point moves left on the curve.
        QVERIFY(w.Run().flows.fanFlow < before);

        // The window opens again with the scheme's shut sections ticked.
        ActualFlowsWindow again(o.session);
        QCOMPARE(again.Ticked(), o.session.workspace().extras.closed);
    }

    // With an airtightness class the calculation table shows each section's leakage last and
    // the diagram colours the sections by their leakage per metre; without one neither is
    // offered.
    void leakageInTheCalculationTableAndTheDiagram() {
        OfficeWindow o;
        MainWindow& w = o.window;
        auto* tab = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
        auto* colours = Child<QCheckBox>(tab, "leakageColours");
        w.ShowTab(MainTab::CalculationTable);
        auto* grid = Child<QTableView>(w.TabPage(MainTab::CalculationTable), "calculationGrid");
        const int leakage = static_cast<int>(CalcTableColumnList().size()) - 1;
        QVERIFY(grid->isColumnHidden(leakage));
        QVERIFY(!colours->isEnabled());

        MutableWorkspace(w.session()).extras.leakage.scheme = *ParseAirtightness("A");
        w.session().Calc().Calculate();
        w.Refresh();
        QVERIFY(!grid->isColumnHidden(leakage));
        const QString first = grid->model()->index(0, leakage).data().toString();
        QVERIFY2(first.toDouble() > 0, qPrintable(first));

        w.ShowTab(MainTab::NetworkDiagram);
        QVERIFY(colours->isEnabled());
        colours->setChecked(true);
        const auto& items = tab->diagram().items;
        QVERIFY(std::any_of(items.begin(), items.end(),
                            [](const DiagramItem& i) { return i.fill == CellColour::Yellow; }));
        QVERIFY(tab->diagram().legend.back().text.starts_with("утечка на 1 м больше двух"));
    }

    void mainWindowReachesTheDialogsAndColoursTheDiagram() {
        OfficeWindow o;
        MainWindow& w = o.window;
        FakeUserInterface& ui = o.ui;
        auto* fanButton = Child<QPushButton>(&w, "fanButton");
        w.ShowTab(MainTab::Parameters);
        QVERIFY(fanButton->isVisible());
        const int kind = w.session().workspace().state.calcKind;
        w.session().Parameters().KindChange(2);  // natural ventilation has no fan
        w.Refresh();
        QVERIFY(!fanButton->isVisible());
        w.session().Parameters().KindChange(kind);
        w.Refresh();
        QVERIFY(fanButton->isVisible());

        // F1 in the windows shows their page; the tab's topic is back when they close.
        std::string topicOpen;
        testing::WhenDialogOpens([&](QDialog* d) {
            QCOMPARE(d->objectName(), QString("FanDialog"));
            topicOpen = w.session().HelpContext();
            d->reject();
        });
        fanButton->click();
        QCOMPARE(topicOpen, std::string("fakt"));
        QCOMPARE(w.session().HelpContext(), std::string("main"));

        auto* tab = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
        w.ShowTab(MainTab::NetworkDiagram);
        auto* colours = Child<QCheckBox>(tab, "deviationColours");
        QVERIFY(!colours->isEnabled());  // no solve yet
        // Without a curve the network is solved at the passport flow: half the design flow
        // leaves every end short of air.
        w.session().Calc().Calculate();
        const auto design = DesignPoint(w.session().workspace().scheme.Shem);
        QVERIFY(design);
        MutableWorkspace(w.session()).state.fanFlow = design->flow / 2;
        w.session().Edits().Checkpoint();
        w.session().SetHelpContext("shag4");
        testing::WhenDialogOpens([&](QDialog* d) {
            QCOMPARE(d->objectName(), QString("ActualFlowsWindow"));
            topicOpen = w.session().HelpContext();
            d->accept();
        });
        Child<QAction>(&w, "actActualFlows")->trigger();
        QCOMPARE(topicOpen, std::string("fakt"));
        QCOMPARE(w.session().HelpContext(), std::string("shag4"));
        QVERIFY2(w.session().Tools().HasSolve(),
                 ui.boxes.empty() ? "" : ui.boxes.back().text.c_str());
        QVERIFY(colours->isEnabled());
        // The window's chart goes into the full report's chapter of the solve.
        QVERIFY(w.session().Tools().LastChart());
        QVERIFY(FanChartPicture(*w.session().Tools().LastChart()).png.starts_with("\x89PNG"));
        colours->setChecked(true);
        const auto& items = tab->diagram().items;
        QVERIFY(std::any_of(items.begin(), items.end(),
                            [](const DiagramItem& i) { return i.fill == CellColour::Red; }));
        QCOMPARE(tab->diagram().legend.back().text,
                 std::string("фактический расход меньше проектного более чем на 10 %"));
        // The line under the diagram says what red means with the colouring switched on.
        auto* key = Child<QLabel>(tab, "colourKey");
        QVERIFY(key->isVisible());
        QVERIFY(key->text().startsWith("Красным: заливка — фактический расход меньше"));
        colours->setChecked(false);
        QVERIFY(tab->diagram().legend.empty() ||
                tab->diagram().legend.back().text.find("фактический") == std::string::npos);
        QVERIFY(key->text().startsWith("Красным: заливка — отрицательный напор"));
        // An end closed in the actual flows is crossed on the diagram and named under it.
        const auto& shem = w.session().workspace().scheme.Shem.rows;
        const auto end = std::find_if(shem.begin(), shem.end(), [](const ShemRecord& s) {
            return s.N_pred.find_first_not_of(' ') == std::string::npos;
        });
        QVERIFY(end != shem.end());
        MutableWorkspace(w.session()).extras.closed.insert(end->N_uch);
        tab->Refresh();
        QVERIFY(tab->diagram().items[static_cast<std::size_t>(end - shem.begin())].closed);
        QVERIFY(key->text().endsWith(QString("Крест на конце: ") + kClosedLegend));
        MutableWorkspace(w.session()).extras.closed.clear();
        // A change of the scheme forgets the solve and its chart.
        MutableWorkspace(w.session()).scheme.Shem.rows.front().L_uch += 1;
        w.session().Edits().Checkpoint();
        QVERIFY(!w.session().Tools().HasSolve() && !w.session().Tools().LastChart());
    }

    // A room typed for the first end section by keyboard, its use picked, the results shown
    // red over a strict limit, then written.
    void noiseDialogRoomTypedComputedAndWritten() {
        NoiseOpened opened(1);
        Office& o = opened.office;
        NoiseDialog& d = opened.dialog;
        auto* ends = Child<QTableWidget>(&d, "endSections");
        QVERIFY(ends->rowCount() > 1);
        QCOMPARE(ends->item(0, 1)->text(), QString::fromUtf8(kNoiseNoRoom));
        auto* given = Child<QCheckBox>(&d, "roomGiven");
        given->setFocus();
        QTest::keyClick(given, Qt::Key_Space);
        QVERIFY(d.Form().ends[0].room);
        auto* volume = Child<QLineEdit>(&d, "roomVolume");
        QCOMPARE(d.focusWidget(), volume);  // a room given: on to its first field
        QTest::keyClicks(volume, "60");
        QTest::keyClick(volume, Qt::Key_Tab);
        QTest::keyClicks(d.focusWidget(), "0,6");
        QCOMPARE(d.Form().ends[0].room->reverberation, std::string("0,6"));
        QCOMPARE(ends->item(0, 3)->text(), QString("60"));
        auto* problem = Child<QLabel>(&d, "noiseProblem");
        QVERIFY(problem->text().isEmpty());
        Child<QLineEdit>(&d, "roomLimit")->setText("");
        QTest::keyClicks(Child<QLineEdit>(&d, "roomLimit"), "x");
        QVERIFY(problem->text().contains("норма NR"));
        // Picking a use sets the limit.
        auto* use = Child<QComboBox>(&d, "roomUse");
        const int night =
            use->findText(QString::fromStdString(o.session.Tools().NoiseData().uses[5].name));
        QVERIFY(night > 0);
        use->setCurrentIndex(night);
        emit use->activated(night);
        QCOMPARE(Child<QLineEdit>(&d, "roomLimit")->text(), QString("20"));
        QVERIFY(problem->text().isEmpty());

        d.ShowTab(3);  // the results computed on opening the tab
        auto* results = Child<QTableWidget>(&d, "noiseResults");
        QCOMPARE(results->rowCount(), 1);
        QCOMPARE(results->item(0, 0)->text(), ends->item(0, 0)->text());
        QCOMPARE(results->item(0, 11)->text(), QString("NR20"));
        QCOMPARE(results->item(0, 0)->foreground().color(), QColor(0xc0, 0, 0));
        QVERIFY(Child<QLabel>(&d, "noiseNotes")->text().startsWith("Нет звуковых данных"));

        Child<QPushButton>(&d, "writeButton")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(o.session.Tools().HasNoiseData());
        QCOMPARE(o.session.Tools().NoiseData().rooms.size(), std::size_t{1});
        QVERIFY(o.ui.boxes.empty());
    }

    // Escape with edits not written asks; "Отмена" keeps the dialog, "Не записывать" closes it.
    void noiseDialogAsksAboutEditsOnEscape() {
        NoiseOpened opened(0);
        Office& o = opened.office;
        NoiseDialog& d = opened.dialog;
        auto* source = Child<QComboBox>(&d, "fanSource");
        source->setCurrentIndex(2);
        QVERIFY(Child<QLineEdit>(&d, "fanLw0")->isEnabled());
        QVERIFY(!Child<QLineEdit>(&d, "fanRpm")->isEnabled());
        o.ui.answers = {3, 2};
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(o.ui.boxes.size(), std::size_t{2});
        QCOMPARE(o.ui.boxes[0].text, std::string(kNoiseUnwrittenQuestion));
        QVERIFY(!o.session.Tools().HasNoiseData());
    }

    void noiseDialogEditsTheUses() {
        NoiseOpened opened(2);
        NoiseDialog& d = opened.dialog;
        auto* table = Child<QTableWidget>(&d, "roomUses");
        const int count = table->rowCount();
        Child<QPushButton>(&d, "addUse")->click();
        QCOMPARE(table->rowCount(), count + 1);
        table->item(count, 0)->setText("Серверная");
        table->item(count, 1)->setText("дБА");
        table->item(count, 2)->setText("60");
        QCOMPARE(d.Form().uses.back(), (NoiseUseFields{"Серверная", NoiseLimit::Kind::DbA, "60"}));
        table->setCurrentCell(0, 0);
        Child<QPushButton>(&d, "deleteUse")->click();
        QCOMPARE(table->rowCount(), count);
        QCOMPARE(Child<QComboBox>(&d, "roomUse")->count(), count + 1);  // with the blank
    }

    void mainWindowOpensTheNoiseDialogFromTheMenuAndTheTable() {
        const testing::ProgramFolder folder;
        FakeUserInterface ui;
        MainWindow w(folder, &ui);
        QVERIFY(w.Start(testing::CopyExample(folder, "office-supply.sxm")));
        w.show();
        for (const char* name : {"actNoise", "noise"}) {
            bool opened = false;
            std::string topicOpen;
            QString page;
            w.session().SetHelpContext("shag4");
            testing::WhenDialogOpens([&](QDialog* d) {
                opened = d->objectName() == "NoiseDialog";
                topicOpen = w.session().HelpContext();
                // F1 in the dialog opens its page.
                QApplication::setActiveWindow(d);
                QTest::keyClick(d, Qt::Key_F1);
                if (auto* help = w.findChild<HelpWindow*>()) {
                    page = help->browser()->source().fileName();
                    help->close();
                }
                d->reject();
            });
            Child<QAction>(&w, name)->trigger();
            QVERIFY2(opened, name);
            QCOMPARE(topicOpen, std::string("shum"));
            QCOMPARE(page, QString("shum.html"));
            QCOMPARE(w.session().HelpContext(), std::string("shag4"));
        }
    }
};

QTEST_MAIN(FanWindowsTest)
#include "fan_windows_test.moc"
