// The correction window Tkor and the compensation window TVDros, driven offscreen through
// their real widgets.

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "fake_ui.hpp"
#include "session/compensation.hpp"
#include "session/correction.hpp"
#include "session/session.hpp"
#include "test_builders.hpp"
#include "ui/calculation_tab.hpp"
#include "ui/compensation_dialog.hpp"
#include "ui/correction_dialog.hpp"
#include "ui/qt_user_interface.hpp"
#include "ui/wait_windows.hpp"

namespace kvilon {

class CompensationWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void correctionOpensOnTheSizeOfTheCurrentShape();
    void correctionOfTheCurrentSection_data();
    void correctionOfTheCurrentSection();
    void correctionRefusesZeroSilently();
    void correctionOfTickedSections();
    void correctionEnterMovesOverTheFields();
    void correctionEscapeCancels();
    void wizardWaysToApply_data();
    void wizardWaysToApply();
    void wizardWithoutCandidateCloses();
    void wizardShowsTheRoomLevelOfEachWay();
    void wizardCancelOfTheRectangularSearch();
    void wizardEscapeOnEveryPage_data();
    void wizardEscapeOnEveryPage();
    void calculationTabOpensBothWindows();
};

namespace {

using testing::EndSection;

// 500 m3/h entering on round section 1 and going on through rectangular section 2.
Workspace TwoSections() {
    Workspace ws;
    ws.scheme.Shem.rows = {testing::Section(1, "", 500).Round(200),
                           testing::Section(2).Rect(300, 200)};
    for (auto& s : ws.scheme.Shem.rows) s.vi = 4, s.qi = 500;
    return ws;
}

template <class T>
T* Child(QWidget* w, const char* name) {
    auto* c = w->findChild<T*>(name);
    if (!c) qFatal("no child %s", name);
    return c;
}

void Type(QDoubleSpinBox* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Records message boxes instead of showing them; the progress window is the real one.
class RecordingUi : public QtUserInterface {
  public:
    QStringList boxes;
    int ShowMessageBox(const Message& message) override {
        boxes << QString::fromStdString(message.text);
        return 1;
    }
};

int Page(QDialog& d) {
    return Child<QStackedWidget>(&d, "bo")->currentIndex() + 1;
}

}  // namespace

void CompensationWindowsTest::correctionOpensOnTheSizeOfTheCurrentShape() {
    const Workspace ws = TwoSections();
    for (std::size_t row : {0u, 1u}) {
        CorrectionDialog d(OpenCorrection(ws.scheme.Shem, row));
        d.show();
        const bool round = row == 0;
        QCOMPARE(d.windowTitle(), QString("Коррекция данных для перерасчета"));
        QCOMPARE(Child<QRadioButton>(&d, "RadioDiameter")->isVisible(), round);
        QCOMPARE(Child<QRadioButton>(&d, "RadioSize")->isVisible(), !round);
        QVERIFY(Child<QRadioButton>(&d, round ? "RadioDiameter" : "RadioSize")->isChecked());
        QCOMPARE(Child<QDoubleSpinBox>(&d, "CurrencyEdit1")->isVisible(), round);
        QCOMPARE(Child<QDoubleSpinBox>(&d, "CurrencyEdit2")->value(), round ? 0. : 300.);
        QVERIFY(!Child<QDoubleSpinBox>(&d, "CurrencyEdit4")->isEnabled());
        QVERIFY(!Child<QDoubleSpinBox>(&d, "CurrencyEdit5")->isEnabled());
        QVERIFY(Child<QRadioButton>(&d, "RadioCurrent")->isChecked());
        QVERIFY(!Child<QTreeWidget>(&d, "CheckListBox1")->isEnabled());
        QVERIFY(!Child<QPushButton>(&d, "TickAll")->isEnabled());
        QCOMPARE(Child<QTreeWidget>(&d, "CheckListBox1")->topLevelItemCount(), 2);
        // The pieces of a line in columns of their own, which line up whatever the shape.
        auto* second = Child<QTreeWidget>(&d, "CheckListBox1")->topLevelItem(1);
        QCOMPARE(second->columnCount(), 4);
        QCOMPARE(QStringList({second->text(0), second->text(1), second->text(2), second->text(3)}),
                 QStringList({"2", "прямоугольное сечение 300 x 200 мм", "4.000", "500.000"}));
        QCOMPARE(Child<QLabel>(&d, "correctedSection")->text(),
                 round ? QString("Участок № 1: круглое сечение d=200 мм")
                       : QString("Участок № 2: прямоугольное сечение 300 x 200 мм"));
    }
}

void CompensationWindowsTest::correctionOfTheCurrentSection_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("vi");
    QTest::addColumn<double>("Rash");
    QTest::addColumn<QString>("zad");
    QTest::newRow("size") << "RadioDiameter"
                          << "CurrencyEdit1"
                          << "315" << 315. << 4. << 500. << "d";
    QTest::newRow("velocity") << "RadioVelocity"
                              << "CurrencyEdit4"
                              << "6.5" << 200. << 6.5 << 500. << "v";
    QTest::newRow("flow") << "RadioFlow"
                          << "CurrencyEdit5"
                          << "650.5" << 200. << 4. << 650.5 << "";
}

void CompensationWindowsTest::correctionOfTheCurrentSection() {
    QFETCH(QString, radio);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    Workspace ws = TwoSections();
    CorrectionDialog d(OpenCorrection(ws.scheme.Shem, 0));
    d.show();
    QApplication::setActiveWindow(&d);
    QTest::mouseClick(Child<QRadioButton>(&d, radio.toUtf8().constData()), Qt::LeftButton, {},
                      QPoint(5, 5));
    auto* field = Child<QDoubleSpinBox>(&d, edit.toUtf8().constData());
    QVERIFY(field->isEnabled());
    QCOMPARE(field->hasFocus(), true);
    for (const char* other : {"CurrencyEdit1", "CurrencyEdit4", "CurrencyEdit5"})
        if (edit != other) QVERIFY(!Child<QDoubleSpinBox>(&d, other)->isEnabled());
    Type(field, typed);
    QTest::mouseClick(Child<QPushButton>(&d, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(WriteCorrection(ws, 0, d.Form()));
    const ShemRecord& s = ws.scheme.Shem.rows[0];
    QTEST(s.D, "D");
    QTEST(s.vi, "vi");
    QTEST(s.Rash, "Rash");
    QTEST(QString::fromStdString(s.zad), "zad");
}

void CompensationWindowsTest::correctionRefusesZeroSilently() {
    Workspace ws = TwoSections();
    CorrectionDialog d(OpenCorrection(ws.scheme.Shem, 0));
    d.show();
    QTest::mouseClick(Child<QRadioButton>(&d, "RadioVelocity"), Qt::LeftButton, {}, QPoint(5, 5));
    Type(Child<QDoubleSpinBox>(&d, "CurrencyEdit4"), "0");
    QTest::mouseClick(Child<QPushButton>(&d, "BitBtn1"), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void CompensationWindowsTest::correctionOfTickedSections() {
    Workspace ws = TwoSections();
    CorrectionDialog d(OpenCorrection(ws.scheme.Shem, 0));
    d.show();
    auto* list = Child<QTreeWidget>(&d, "CheckListBox1");
    QTest::mouseClick(Child<QRadioButton>(&d, "RadioSeveral"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(list->isEnabled());
    QTest::mouseClick(Child<QPushButton>(&d, "TickAll"), Qt::LeftButton);
    QCOMPARE(list->topLevelItem(1)->checkState(0), Qt::Checked);
    QTest::mouseClick(Child<QPushButton>(&d, "UntickAll"), Qt::LeftButton);
    QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(Child<QRadioButton>(&d, "RadioVelocity"), Qt::LeftButton, {}, QPoint(5, 5));
    Type(Child<QDoubleSpinBox>(&d, "CurrencyEdit4"), "3.25");
    QTest::mouseClick(Child<QPushButton>(&d, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(WriteCorrection(ws, 0, d.Form()));
    QCOMPARE(ws.scheme.Shem.rows[0].vi, 4.);  // the current one was not ticked
    QCOMPARE(ws.scheme.Shem.rows[1].vi, 3.25);
    QCOMPARE(QString::fromStdString(ws.scheme.Shem.rows[1].zad), QString("v"));
}

void CompensationWindowsTest::correctionEnterMovesOverTheFields() {
    const Workspace ws = TwoSections();
    CorrectionDialog d(OpenCorrection(ws.scheme.Shem, 1));  // width and height shown
    d.show();
    QApplication::setActiveWindow(&d);
    auto* width = Child<QDoubleSpinBox>(&d, "CurrencyEdit2");
    QVERIFY(width->hasFocus());
    QTest::keyClick(width, Qt::Key_Return);
    QVERIFY(Child<QDoubleSpinBox>(&d, "CurrencyEdit3")->hasFocus());
    // The velocity and flow fields are disabled: on to "Записать", then round again.
    QTest::keyClick(Child<QDoubleSpinBox>(&d, "CurrencyEdit3"), Qt::Key_Down);
    QVERIFY(Child<QPushButton>(&d, "BitBtn1")->hasFocus());
    QTest::keyClick(Child<QPushButton>(&d, "BitBtn1"), Qt::Key_Down);
    QVERIFY(width->hasFocus());
    QTest::keyClick(width, Qt::Key_Up);
    QVERIFY(Child<QPushButton>(&d, "BitBtn1")->hasFocus());
    QVERIFY(d.isVisible());  // Enter moved the focus, it did not write
}

void CompensationWindowsTest::correctionEscapeCancels() {
    const Workspace ws = TwoSections();
    CorrectionDialog d(OpenCorrection(ws.scheme.Shem, 0));
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void CompensationWindowsTest::wizardWaysToApply_data() {
    QTest::addColumn<bool>("round");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("list");  // the page's list, to choose its second entry
    QTest::addColumn<int>("cod");       // of the new Mest record; 0: the section changed
    QTest::newRow("smaller diameter") << true << "Podbor1" << 3 << "SectionList" << 0;
    QTest::newRow("diaphragm") << true << "Podbor2" << 4 << "" << 63;
    QTest::newRow("throttle valve") << true << "Podbor3" << 5 << "List5" << 60;
    QTest::newRow("gate, rectangular") << false << "Podbor4" << 6 << "" << 62;
    QTest::newRow("conical diaphragm") << true << "Podbor5" << 7 << "List7" << 64;
}

void CompensationWindowsTest::wizardWaysToApply() {
    QFETCH(bool, round);
    QFETCH(QString, way);
    QFETCH(int, page);
    QFETCH(QString, list);
    QFETCH(int, cod);
    Workspace ws;
    ws.scheme.Shem.rows = {EndSection(round)};
    if (way == "Podbor5")
        ws.scheme.Shem.rows[0].ddi = 135, ws.scheme.Shem.rows[0].napor = 100,
        ws.scheme.Shem.rows[0].dei = 400;
    CompensationWizard wizard(ws, 0);
    RecordingUi ui;
    CompensationDialog d(wizard, ui);
    d.show();
    QCOMPARE(Child<QLabel>(&d, "Opening1")->text(),
             QString::fromStdString(OpeningLines(ws.scheme.Shem.rows[0])[0]));
    QVERIFY(Child<QRadioButton>(&d, "Podbor1")->isChecked());
    Child<QRadioButton>(&d, way.toUtf8().constData())->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(&d, "Calculate"), Qt::LeftButton);
    if (page == 3) {
        QCOMPARE(Page(d), 2);
        auto* sections = Child<QComboBox>(&d, "SectionList");
        QVERIFY(sections->count() > 1);
        sections->setCurrentIndex(1);
        QTest::mouseClick(Child<QPushButton>(&d, "Next"), Qt::LeftButton);
        QCOMPARE(Child<QLabel>(&d, "LabelSoob1")->text(),
                 QString::fromStdString(wizard.Confirm()).replace('\r', '\n'));
        // Back keeps the choice.
        QTest::mouseClick(Child<QPushButton>(&d, "Back3"), Qt::LeftButton);
        QCOMPARE(sections->currentIndex(), 1);
        QTest::mouseClick(Child<QPushButton>(&d, "Next"), Qt::LeftButton);
    } else if (!list.isEmpty()) {
        auto* combo = Child<QComboBox>(&d, list.toUtf8().constData());
        QVERIFY(combo->count() > 1);
        QCOMPARE(combo->currentIndex(), 0);
        // The entries shown whole, in the box and in its drop-down.
        QVERIFY(combo->width() >= combo->sizeHint().width());
        QVERIFY(combo->view()->width() >= combo->view()->sizeHintForColumn(0));
        combo->setCurrentIndex(1);
    }
    QCOMPARE(Page(d), page);
    const QString apply = QString("Apply%1").arg(page);
    QTest::mouseClick(Child<QPushButton>(&d, apply.toUtf8().constData()), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(wizard.Apply(ws, d.Selected()));
    if (cod == 0) {
        QCOMPARE(ws.scheme.Shem.rows[0].D, wizard.Search().candidates[1].d);
        QCOMPARE(QString::fromStdString(ws.scheme.Shem.rows[0].zad), QString("d"));
    } else {
        QCOMPARE(ws.scheme.Mest.Size(), std::size_t(1));
        QCOMPARE(ws.scheme.Mest.rows[0].cod, cod);
        if (!list.isEmpty()) QCOMPARE(d.Selected(), std::size_t(1));
    }
    QVERIFY(ui.boxes.isEmpty());
}

void CompensationWindowsTest::wizardWithoutCandidateCloses() {
    Workspace ws;
    ws.scheme.Shem.rows = {EndSection(true)};
    ws.scheme.Shem.rows[0].pmsi = 100;  // the local losses alone exceed the head
    CompensationWizard wizard(ws, 0);
    RecordingUi ui;
    CompensationDialog d(wizard, ui);
    d.show();
    QTest::mouseClick(Child<QPushButton>(&d, "Calculate"), Qt::LeftButton);
    QCOMPARE(Page(d), 2);
    auto* next = Child<QPushButton>(&d, "Next");
    QCOMPARE(next->text(), QString("Отмена"));
    QVERIFY(!Child<QComboBox>(&d, "SectionList")->isVisible());
    QVERIFY(!Child<QLabel>(&d, "ChoiceLabel")->isVisible());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
}

void CompensationWindowsTest::wizardShowsTheRoomLevelOfEachWay() {
    Workspace ws;
    ws.scheme.Shem.rows = {EndSection(true)};
    RecordingUi ui;
    {
        CompensationWizard plain(ws, 0);
        CompensationDialog d(plain, ui);
        QVERIFY(!d.findChild<QTableWidget*>("Noise5"));  // no noise data, no table
    }
    auto room = [](double dba, bool ok) {
        return RoomNoise{.dba = dba, .nr = ok ? 30 : 41, .limit = {}, .ok = ok};
    };
    CompensationWizard wizard(ws, 0);
    wizard.SetNoise({{.way = CompensationWay::Diaphragm, .added = "диафрагма"},
                     {.way = CompensationWay::Valve,
                      .index = 0,
                      .added = "клапан 0",
                      .leftOver = 2,
                      .room = room(35.04, true)},
                     {.way = CompensationWay::Valve,
                      .index = 1,
                      .added = "клапан 1",
                      .leftOver = 1,
                      .room = room(46.2, false)}});
    CompensationDialog d(wizard, ui);
    d.show();
    Child<QRadioButton>(&d, "Podbor3")->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(&d, "Calculate"), Qt::LeftButton);
    auto* table = Child<QTableWidget>(&d, "Noise5");
    QVERIFY(table->isVisible());
    QCOMPARE(table->rowCount(), 2);
    const QStringList quiet = {"клапан 0", "2.0", "35.0 дБА, NR30", "NR35", "в норме"};
    const QStringList loud = {"клапан 1", "1.0", "46.2 дБА, NR41", "NR35", "выше нормы"};
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(table->item(0, c)->text(), quiet[c]);
        QCOMPARE(table->item(1, c)->text(), loud[c]);
    }
    QCOMPARE(table->item(1, 2)->foreground().color(), QColor(Qt::red));
    QVERIFY(table->item(0, 2)->foreground().color() != QColor(Qt::red));
    // The table's row and the list's entry go together, and "Применить" takes it.
    auto* list = Child<QComboBox>(&d, "List5");
    table->setCurrentCell(1, 2);
    QCOMPARE(list->currentIndex(), 1);
    list->setCurrentIndex(0);
    QCOMPARE(table->currentRow(), 0);
    table->setCurrentCell(1, 0);
    QTest::mouseClick(Child<QPushButton>(&d, "Apply5"), Qt::LeftButton);
    QCOMPARE(d.Selected(), std::size_t(1));

    QCOMPARE(Child<QTableWidget>(&d, "Noise4")->rowCount(), 0);  // not on screen yet
    wizard.Back();
    CompensationDialog again(wizard, ui);
    again.show();
    Child<QRadioButton>(&again, "Podbor2")->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(&again, "Calculate"), Qt::LeftButton);
    auto* diaphragm = Child<QTableWidget>(&again, "Noise4");
    QCOMPARE(diaphragm->rowCount(), 1);
    QCOMPARE(diaphragm->item(0, 2)->text(), QString("нет помещения"));
    QCOMPARE(diaphragm->item(0, 4)->text(), QString());
}

void CompensationWindowsTest::wizardCancelOfTheRectangularSearch() {
    Workspace ws;
    ShemRecord s = EndSection(false);
    s.napor1 = 1e9;  // nothing stops the search early
    ws.scheme.Shem.rows = {s};
    CompensationWizard wizard(ws, 0);
    RecordingUi ui;
    CompensationDialog d(wizard, ui);
    d.show();
    // The cancel button is pressed while the search runs; the search answers at its next step.
    QElapsedTimer clock;
    qint64 pressedAt = -1;
    QTimer::singleShot(0, &d, [&] {
        auto* cancel = ui.progressWindow().findChild<QPushButton*>("CancelButton");
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        pressedAt = clock.elapsed();
    });
    clock.start();
    QTest::mouseClick(Child<QPushButton>(&d, "Calculate"), Qt::LeftButton);
    const qint64 endedAt = clock.elapsed();
    QVERIFY(pressedAt >= 0);
    QVERIFY2(endedAt - pressedAt < 100, qPrintable(QString::number(endedAt - pressedAt)));
    QVERIFY(!ui.progressWindow().isVisible());
    QCOMPARE(ui.boxes, QStringList({"|Расчет отменен.|"}));
    QCOMPARE(Page(d), 1);
    QVERIFY(d.isVisible());
}

void CompensationWindowsTest::wizardEscapeOnEveryPage_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("page");
    QTest::newRow("p1") << "" << 1;
    QTest::newRow("p2") << "Podbor1" << 2;
    QTest::newRow("p3") << "Podbor1" << 3;
    QTest::newRow("p4") << "Podbor2" << 4;
    QTest::newRow("p5") << "Podbor3" << 5;
    QTest::newRow("p6") << "Podbor4" << 6;
    QTest::newRow("p7") << "Podbor5" << 7;
}

void CompensationWindowsTest::wizardEscapeOnEveryPage() {
    QFETCH(QString, way);
    QFETCH(int, page);
    Workspace ws;
    ws.scheme.Shem.rows = {EndSection(true)};
    CompensationWizard wizard(ws, 0);
    RecordingUi ui;
    CompensationDialog d(wizard, ui);
    d.show();
    if (!way.isEmpty()) {
        Child<QRadioButton>(&d, way.toUtf8().constData())->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(&d, "Calculate"), Qt::LeftButton);
    }
    if (page == 3) QTest::mouseClick(Child<QPushButton>(&d, "Next"), Qt::LeftButton);
    QCOMPARE(Page(d), page);
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(ws.scheme.Mest.Empty());
}

// The buttons of the calculation table open the windows for the selected row; the
// compensation's checks speak first.
void CompensationWindowsTest::calculationTabOpensBothWindows() {
    const testing::ProgramFolder folder;
    const std::string scheme = (folder / "lab-exhaust.sxm").string();
    std::filesystem::copy_file(KVILON_EXAMPLES "/lab-exhaust.sxm", scheme);
    FakeUserInterface ui;
    Session session(ui, folder);
    QVERIFY(session.Start(scheme));
    QCOMPARE(session.Calc().Calculate(), CalcOutcome::Calculated);
    CalculationTab tab(session);
    tab.Refresh(session.View());
    tab.show();

    // Whatever window opens modally is recorded and closed with Escape.
    QStringList opened;
    auto closeNextWindow = [&] {
        QTimer::singleShot(0, &tab, [&] {
            QWidget* w = QApplication::activeModalWidget();
            opened << (w ? w->objectName() : QString("none"));
            if (w) QTest::keyClick(w, Qt::Key_Escape);
        });
    };
    tab.SelectRow(1);  // section 2, not an end section
    closeNextWindow();
    QTest::mouseClick(Child<QPushButton>(&tab, "correction"), Qt::LeftButton);
    ui.boxes.clear();
    QTest::mouseClick(Child<QPushButton>(&tab, "compensation"), Qt::LeftButton);
    QCOMPARE(ui.OnlyText(), QString("|Участок № 2 не является конечным.|Компенсация избыточного "
                                    "давления не требуется.|")
                                .toStdString());
    tab.SelectRow(3);  // section 4, an end section with excess head
    closeNextWindow();
    QTest::mouseClick(Child<QPushButton>(&tab, "compensation"), Qt::LeftButton);
    QCOMPARE(opened, QStringList({"Tkor", "TVDros"}));
    QCOMPARE(session.HelpContext(), std::string("shag4"));

    // Every end section at once from the table's menu: three end sections get a diaphragm.
    const std::size_t elements = session.workspace().scheme.Mest.Size();
    ui.boxes.clear();
    ui.answers = {1};
    QAction* all = tab.findChild<QAction*>("compensateAll");
    QVERIFY(all && all->isVisible());
    all->trigger();
    QCOMPARE(session.workspace().scheme.Mest.Size(), elements + 3);
    QCOMPARE(ui.boxes.size(), std::size_t(2));  // the way asked, then the report
}

}  // namespace kvilon

QTEST_MAIN(kvilon::CompensationWindowsTest)
#include "compensation_windows_test.moc"
