// The pressure profile below the network diagram follows the section clicked.

#include <QGraphicsView>
#include <QPushButton>
#include <QTest>

#include "fake_ui.hpp"
#include "ui/diagram_tab.hpp"
#include "ui/main_window.hpp"
#include "ui/window_testing.hpp"

using namespace kvilon;
namespace fs = std::filesystem;

class ProfileTest : public QObject {
    Q_OBJECT

  private slots:
    void profileFollowsTheClickedSection() {
        const testing::ProgramFolder folder;
        // The example is copied as o.sxm into the program folder, and the window opens that copy.
        fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", folder / "o.sxm");
        FakeUserInterface ui;
        {
            MainWindow w(folder, &ui);
            QVERIFY(w.Start((folder / "o.sxm").string()));
            w.resize(1100, 760);
            w.show();
            // The view must have real geometry before scene points are mapped to click positions.
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            auto* tab = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
            w.ShowTab(MainTab::NetworkDiagram);
            QVERIFY(tab->profile().steps.empty());  // nothing calculated yet
            // Showing the calculation table runs the calculation. Before that the diagram's
            // profile has no steps.
            w.ShowTab(MainTab::CalculationTable);   // calculates
            w.ShowTab(MainTab::NetworkDiagram);
            QCOMPARE(QString::fromStdString(tab->profile().title),
                     QString("Напор по главной линии от участка № 9 до участка № 10"));

            const auto& rows = w.session().workspace().scheme.Shem.rows;
            // Finds the index of the row for section 15, whose point is clicked below.
            std::size_t row15 = 0;
            while (rows[row15].N_uch != 15) ++row15;
            auto* view = tab->findChild<QGraphicsView*>("diagramView");
            const auto at = tab->SectionPoint(row15);
            QVERIFY(at);
            // Centering first puts the point inside the viewport, so the mapped click lands on it.
            view->centerOn(*at);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(*at));
            QCOMPARE(QString::fromStdString(tab->profile().title),
                     QString("Напор на пути от участка № 9 до участка № 15"));
            // The profile's last step ends at the head that the calculation gave section 15.
            QCOMPARE(tab->profile().steps.back().headEnd, rows[row15].napor);

            tab->findChild<QPushButton*>("profileMainLine")->click();
            QVERIFY(tab->profile().mainLine);
            // After a change the results are gone, and so is the profile.
            w.session().Parameters().KindChange(w.session().workspace().state.calcKind == 0 ? 1
                                                                                            : 0);
            w.Refresh();
            QVERIFY(tab->profile().steps.empty());
        }
    }
};

QTEST_MAIN(ProfileTest)
#include "profile_test.moc"
