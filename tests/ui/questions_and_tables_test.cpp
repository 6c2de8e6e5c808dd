// The element dialog's questions before it writes what may be a slip, and the calculation
// table as it shows after a scheme is opened and in its selected row. Driven through the
// real widgets.

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <optional>

#include "fake_ui.hpp"
#include "resistances/element_write.hpp"
#include "ui/button_keys.hpp"
#include "ui/element_dialog.hpp"
#include "ui/main_window.hpp"
#include "ui/window_testing.hpp"
#include "workspace/calc_table_columns.hpp"

using namespace kvilon;
namespace fs = std::filesystem;

class QuestionsAndTablesTest : public QObject {
    Q_OBJECT

    std::optional<testing::ProgramFolder> program_;
    fs::path folder_;

    std::string Example(const char* name) { return testing::CopyExample(folder_, name); }
    static int Column(const char* field) { return testing::CalcColumn(field); }
    // The flow of the first section as the calculation table shows it, and its banner.
    static QString FirstFlow(MainWindow& w) {
        auto* grid = w.findChild<QTableView*>("calculationGrid");
        return grid->model()->index(0, Column("qi")).data().toString();
    }
    static bool Banner(MainWindow& w) {
        return w.findChild<QLabel*>("resultsOutdated")->isVisibleTo(&w);
    }

  private slots:
    void initTestCase() { InstallButtonKeys(); }
    void init() { folder_ = program_.emplace().Path(); }
    void cleanup() { program_.reset(); }

    // A tee whose passage and branch do not both come into its trunk: asked, the dialog
    // stays open on "Отмена" and writes the tee on "Записать".
    void teeWhoseSectionsDoNotMeetIsAskedAbout() {
        Workspace ws;
        ws.scheme.Shem.rows = {testing::Section(1, "3").Round(), testing::Section(3).Round(),
                               testing::Section(5).Round()};
        FakeUserInterface ui;
        ElementCalculatorDialog d(ws, ui, *FindKind(28), "Добавление местного сопротивления", -1, 1,
                                  0);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.findChild<QComboBox*>("ComboBox1")->currentText(), QString("1 (круг.)"));
        d.findChild<QComboBox*>("ComboBox2")->setCurrentIndex(1);
        d.findChild<QComboBox*>("ComboBox3")->setCurrentIndex(2);
        ui.answers = {2};  // "Отмена"
        d.findChild<QPushButton*>("BitBtn1")->click();
        QVERIFY(d.isVisible());
        QVERIFY(ws.scheme.Mest.Empty());
        QCOMPARE(QString::fromStdString(ui.OnlyText()),
                 QString("|Участок-ответвление № 5|не указан как предыдущий у "
                         "участка-ствола № 1:|он не сходится с ним в одном "
                         "узле.|Записать с этими номерами участков ?|"));
        ui.answers = {1};  // "Записать"
        d.findChild<QPushButton*>("BitBtn1")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(ws.scheme.Mest.Size(), std::size_t(1));
        QCOMPARE(ws.scheme.Mest.rows[0].no, 5);
    }

    // A conical diaphragm wider than its duct: the question names the duct's diameter.
    void implausibleInputIsAskedAbout() {
        Workspace ws;
        ws.scheme.Shem.rows = {testing::Section(1).Round(125)};
        FakeUserInterface ui;
        ElementCalculatorDialog d(ws, ui, *FindKind(64), "Добавление местного сопротивления", -1, 1,
                                  0);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.findChild<QDoubleSpinBox*>("CurrencyEdit1")->setValue(500);
        ui.answers = {2};
        d.findChild<QPushButton*>("BitBtn1")->click();
        QVERIFY(d.isVisible());
        QVERIFY(ws.scheme.Mest.Empty());
        QCOMPARE(QString::fromStdString(ui.OnlyText()),
                 QString("|Значение \"Диаметр диафрагмы d2 (мм)\" = 500|больше диаметра "
                         "участка № 1 (125 мм).|Записать это значение ?|"));
        d.findChild<QDoubleSpinBox*>("CurrencyEdit1")->setValue(100);
        d.findChild<QPushButton*>("BitBtn1")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QCOMPARE(ws.scheme.Mest.rows[0].D, 100.0);
    }

    // A scheme opened after another was calculated, from another tab or while the table is
    // shown: the table is calculated, not shown with the zeros it was stored with and no
    // word that they are not results.
    void tableOfASchemeOpenedLaterIsCalculated_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("stay");  // opened while the table is shown
        QTest::newRow("dust-aspiration after office-supply") << "office-supply.sxm"
                                                             << "dust-aspiration.sxm" << false;
        QTest::newRow("office-supply after dust-aspiration") << "dust-aspiration.sxm"
                                                             << "office-supply.sxm" << false;
        QTest::newRow("dust-aspiration again") << "dust-aspiration.sxm"
                                               << "dust-aspiration.sxm" << false;
        QTest::newRow("dust-aspiration on the table") << "office-supply.sxm"
                                                      << "dust-aspiration.sxm" << true;
        QTest::newRow("office-supply on the table") << "dust-aspiration.sxm"
                                                    << "office-supply.sxm" << true;
    }
    void tableOfASchemeOpenedLaterIsCalculated() {
        QFETCH(QString, first);
        QFETCH(QString, then);
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example(first.toUtf8().constData())));
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ShowTab(MainTab::CalculationTable);
        QVERIFY(FirstFlow(w) != "0" && !FirstFlow(w).isEmpty());
        QVERIFY(!Banner(w));
        QFETCH(bool, stay);
        if (!stay) w.ShowTab(MainTab::Parameters);

        ui.files = {Example(then.toUtf8().constData())};
        w.findChild<QAction*>("actLoad")->trigger();
        QCOMPARE(QString::fromStdString(w.session().workspace().state.currentSchemeFile),
                 QString::fromStdString((folder_ / then.toStdString()).string()));
        w.ShowTab(MainTab::CalculationTable);
        QVERIFY2(FirstFlow(w) != "0" && !FirstFlow(w).isEmpty(), qPrintable(FirstFlow(w)));
        QVERIFY(!Banner(w));
        QCOMPARE(ui.resultsShown, 2);
    }

    // In the selected row the sufficiency word keeps its green or red on white, framed in
    // the selection's colour, instead of turning white.
    void selectedSufficiencyStaysReadable() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("residential-gravity.sxm")));
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ShowTab(MainTab::CalculationTable);
        auto* grid = w.findChild<QTableView*>("calculationGrid");
        int column = -1;
        const auto& cols = CalcTableColumnList();
        for (std::size_t c = 0; c < cols.size(); ++c)
            if (cols[c].kind == ShemColumn::Kind::Sufficiency) column = static_cast<int>(c);
        QVERIFY(column >= 0 && !grid->isColumnHidden(column));
        int row = 0;
        while (row < grid->model()->rowCount() &&
               grid->model()->index(row, column).data().toString().isEmpty())
            ++row;
        QVERIFY(row < grid->model()->rowCount());
        grid->setFocus();
        grid->selectRow(row);
        grid->scrollTo(grid->model()->index(row, column));
        QApplication::processEvents();
        const QRect cell =
            grid->visualRect(grid->model()->index(row, column)).adjusted(3, 3, -3, -3);
        const QImage shot = grid->viewport()->grab().toImage();
        const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
        int selected = 0, coloured = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                selected += p == highlight;
                coloured += p.green() > p.blue() + 60 || p.red() > p.blue() + 60;
            }
        QCOMPARE(selected, 0);
        QVERIFY(coloured > 0);
    }
};

QTEST_MAIN(QuestionsAndTablesTest)
#include "questions_and_tables_test.moc"
