// Live results through the main window: the option in the "Расчет" menu, an edit that makes
// the calculation fail and its undo that makes it pass, with no window of the calculation's.

#include <QAction>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "fake_ui.hpp"
#include "session_access.hpp"
#include "ui/diagram_tab.hpp"
#include "ui/main_window.hpp"
#include "ui/window_testing.hpp"

using namespace kvilon;
using kvilon::testing::WhenDialogOpens;

class LiveResultsTest : public QObject {
    Q_OBJECT

  private slots:
    void failingThenPassingEdit() {
        testing::ProgramFolder program;
        const std::string path = testing::CopyExample(program.Path(), "office-supply.sxm");
        FakeUserInterface ui;
        MainWindow w(program.Path(), &ui);
        QVERIFY(w.Start(path));
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Workspace& ws = MutableWorkspace(w.session());
        auto* live = w.findChild<QAction*>("actLiveResults");
        QVERIFY(live && live->isCheckable() && !live->isChecked());
        QCOMPARE(live->text(), QString("Пересчитывать автоматически"));
        auto* panel = w.findChild<QWidget*>("livePanel");
        auto* lines = w.findChild<QListWidget*>("liveLines");
        auto* outdated = w.findChild<QLabel*>("resultsOutdated");
        auto* grid = w.findChild<QTableView*>("calculationGrid");
        auto* tabs = w.findChild<QTabWidget*>("tabs");
        const auto* diagram = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
        const QModelIndex head = grid->model()->index(0, testing::CalcColumn("napor"));
        const auto greyed = [&] {
            return grid->model()->data(head, Qt::ForegroundRole).value<QBrush>().color() ==
                   QColor(150, 150, 150);
        };

        live->trigger();  // calculated at once
        QVERIFY(live->isChecked());
        QVERIFY(diagram->diagram().withResults);
        QVERIFY(!ws.state.needsRecalc);
        const QString goodHead = grid->model()->data(head).toString();

        // A section under a number the scheme has: the dialog asks, the run fails.
        w.ShowTab(MainTab::Sections);
        const std::int32_t taken = ws.scheme.Shem.rows.back().N_uch;
        ui.answers = {1};  // "Записать" all the same
        WhenDialogOpens([taken](QDialog* d) {
            d->findChild<QDoubleSpinBox*>("numberEdit")->setValue(taken);
            d->findChild<QDoubleSpinBox*>("lengthEdit")->setValue(4);
            d->findChild<QDoubleSpinBox*>("flowEdit")->setValue(50);
            d->findChild<QPushButton*>("okButton")->click();
        });
        QTest::keyClick(&w, Qt::Key_Insert);
        QCOMPARE(ui.boxes.size(), std::size_t(1));  // the dialog's question only
        QCOMPARE(ui.resultsShown, 0);
        QCOMPARE(tabs->currentWidget(), w.TabPage(MainTab::Sections));
        w.ShowTab(MainTab::CalculationTable);
        QVERIFY(panel->isVisible());
        QVERIFY(!outdated->isVisible());  // the panel says it
        QVERIFY(!lines
                     ->findItems(QString("Номер участка %1 повторяется в схеме !").arg(taken),
                                 Qt::MatchExactly)
                     .isEmpty());
        QVERIFY(greyed());
        QCOMPARE(grid->model()->data(head).toString(), goodHead);
        QVERIFY(!diagram->diagram().withResults);

        // Undone: the run passes, the results are live again.
        w.findChild<QAction*>("actUndo")->trigger();
        QVERIFY(!panel->isVisible());
        QVERIFY(!greyed());
        QCOMPARE(grid->model()->rowCount(), int(ws.scheme.Shem.Size()));
        QVERIFY(diagram->diagram().withResults);
        QVERIFY(!diagram->profile().steps.empty());
        QCOMPARE(ui.resultsShown, 0);
        QCOMPARE(ui.boxes.size(), std::size_t(1));

        // Remembered for the next start.
        FakeUserInterface quiet;
        MainWindow next(program.Path(), &quiet);
        QVERIFY(next.Start(path));
        QVERIFY(next.findChild<QAction*>("actLiveResults")->isChecked());
    }
};

QTEST_MAIN(LiveResultsTest)
#include "live_results_test.moc"
