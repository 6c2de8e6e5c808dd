// What a new user met in the window: the summary and the results of another scheme or run,
// inputs not checked, Enter that did nothing, menus without keys, a report nobody opened
// and values cut by their columns. Driven through the real widgets.

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "fake_ui.hpp"
#include "resistances/element_write.hpp"
#include "session/dialog_closing.hpp"
#include "session_access.hpp"
#include "test_builders.hpp"
#include "ui/button_keys.hpp"
#include "ui/correction_dialog.hpp"
#include "ui/element_dialog.hpp"
#include "ui/main_window.hpp"
#include "ui/network_dialogs.hpp"
#include "ui/scheme_grid.hpp"
#include "ui/section_dialog.hpp"
#include "ui/window_testing.hpp"
#include "workspace/calc_table_rules.hpp"

using namespace kvilon;
namespace fs = std::filesystem;

// Qt Test class that drives the main window and the section, element, correction and split dialogs
// through their real widgets. Every dialog and window reports through a FakeUserInterface: it
// records each message box and each request to open a file, and it hands out scripted answers from
// `answers`, one per box, in order. Each test gets a fresh program folder from init and loses it
// in cleanup, and examples are copied into that folder before they are opened. initTestCase
// installs the button keys once, before any widget of any test is built.
class MendsTest : public QObject {
    Q_OBJECT

    std::optional<testing::ProgramFolder> program_;
    // Path of the current test's program folder, set in init; it names a live folder only while
    // program_ holds one.
    fs::path folder_;

    // Copies the named example scheme into the test's folder and returns the copy's path, so the
    // test can load, edit and save it without touching the example itself.
    std::string Example(const char* name) { return testing::CopyExample(folder_, name); }
    static QLabel* Label(QWidget* w, const char* name) { return w->findChild<QLabel*>(name); }
    static QTableView* Table(QWidget* w) { return w->findChild<QTableView*>("calculationGrid"); }
    static int Column(const char* field) { return testing::CalcColumn(field); }
    // Gives an empty name when nothing has focus, so comparing with a field name fails instead of
    // dereferencing null.
    static QString Focused() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // Enter on the focused field until the focus is on `name`, at most `steps` times.
    static bool EnterTo(const QString& name, int steps = 20) {
        // Stops before pressing Enter on `name` itself, so the caller decides what Enter does
        // there. For example, three fields before okButton take three presses; if the focus never
        // arrives within `steps` presses, the function returns false.
        for (int i = 0; i < steps && Focused() != name; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return Focused() == name;
    }

    // A scheme with one round section numbered 1, for the element and correction dialogs that open
    // on a scheme's section.
    static Workspace OneRoundSection() {
        Workspace ws;
        ws.scheme.Shem.rows.push_back(testing::Section(1).Round());
        return ws;
    }

  private slots:
    // Installed once for the whole run, so the Enter and focus-frame tests below meet the buttons
    // with their keys in place.
    void initTestCase() { InstallButtonKeys(); }
    // emplace drops any earlier folder before making a new one, so nothing one test writes there,
    // such as remembered options, reaches the next.
    void init() { folder_ = program_.emplace().Path(); }
    // Removes the test's folder; folder_ is stale until the next init.
    void cleanup() { program_.reset(); }

    // The summary under the table is this scheme's: empty after a load, for natural
    // ventilation and after a run that stopped.
    void summaryLabelBelongsToTheScheme() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("office-supply.sxm")));
        auto* summary = Label(&w, "lossSummary");
        QCOMPARE(summary->text(), QString());
        // Showing the table calculates it, because a freshly loaded scheme counts as outdated.
        w.ShowTab(MainTab::CalculationTable);  // outdated on opening: calculates
        QVERIFY(summary->text().startsWith("Общие потери по магистрали= "));

        // Loading over the open scheme asks about saving it; answer 2 declines, so the load goes
        // on without writing.
        ui.answers = {2};  // not saved
        QVERIFY(w.session().Files().LoadSheme(Example("residential-gravity.sxm"), false));
        w.Refresh();
        QCOMPARE(summary->text(), QString());
        w.findChild<QPushButton*>("calculate")->click();
        // calcKind 2 is natural ventilation, for which a calculation leaves the loss summary
        // empty.
        QCOMPARE(w.session().workspace().state.calcKind, 2);
        QCOMPARE(summary->text(), QString());
    }

    // A stopped run keeps the stored values but greys them and says so above the table,
    // until a run succeeds again.
    void stoppedRunGreysTheResults() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("office-supply.sxm")));
        w.show();
        w.ShowTab(MainTab::CalculationTable);
        auto* line = Label(&w, "resultsOutdated");
        auto* table = Table(&w);
        QVERIFY(line->isHidden());
        auto& shem = MutableWorkspace(w.session()).scheme.Shem;
        const int napor = Column("napor");
        const int length = Column("L_uch");
        auto cell = [&](int row, int column, int role) {
            return table->model()->data(table->model()->index(row, column), role);
        };
        // A coloured head cell, to see the colour go.
        std::size_t coloured = shem.Size();
        for (std::size_t r = 0; r < shem.Size(); ++r)
            if (NaporCellColour(1, shem.rows[r]) != CellColour::Normal) coloured = r;
        // Head value and displayed text from the good run, compared again after the failing run.
        const double head = shem.rows[0].napor;
        const auto displayed = cell(0, napor, Qt::DisplayRole);

        // A negative length makes the calculation stop without writing new results.
        shem.rows[0].L_uch = -5;  // as an imported file may hold it
        const int shown = ui.resultsShown;
        w.findChild<QPushButton*>("calculate")->click();
        // resultsShown counts result windows; one more means the list of errors was shown.
        QCOMPARE(ui.resultsShown, shown + 1);  // the red list
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(),
                 QString("Расчет не выполнен: результаты в таблице не соответствуют схеме"));
        QCOMPARE(Label(&w, "lossSummary")->text(), QString());
        QCOMPARE(shem.rows[0].napor, head);  // stored as the earlier run left it
        QCOMPARE(cell(0, napor, Qt::DisplayRole), displayed);
        // Stale results carry a foreground brush that is valid and not black; the test does not
        // fix its exact shade.
        const QColor grey = cell(0, napor, Qt::ForegroundRole).value<QBrush>().color();
        QVERIFY(grey.isValid() && grey != QColor(Qt::black));
        // Input columns such as the length get no foreground role; only computed columns are
        // greyed.
        QVERIFY(!cell(0, length, Qt::ForegroundRole).isValid());  // the user's own data
        // While the results are stale, a head cell loses its warning background.
        if (coloured < shem.Size())
            QVERIFY(!cell(static_cast<int>(coloured), napor, Qt::BackgroundRole).isValid());

        // A valid length lets the next run succeed, which hides the line, drops the grey and fills
        // the summary again.
        shem.rows[0].L_uch = 5;
        w.findChild<QPushButton*>("calculate")->click();
        QVERIFY(line->isHidden());
        QVERIFY(!cell(0, napor, Qt::ForegroundRole).isValid());
        QVERIFY(!Label(&w, "lossSummary")->text().isEmpty());
    }

    // The section dialog names the wrong field and stays open; number 0 likewise.
    void sectionDialogRefusesValuesNotAboveZero() {
        FakeUserInterface ui;
        SectionInput in = NewSectionInput(0);
        in.number = 3;
        in.length = 4;
        in.flow = 100;
        SectionDialog d(0, true, {{"кирпич"}, {4}}, {}, in);
        // Routes the dialog's refusals and questions to the fake interface, so the boxes can be
        // read back.
        d.CheckWith(ui);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* ok = d.findChild<QPushButton*>("okButton");
        d.findChild<QDoubleSpinBox*>("lengthEdit")->setValue(-5);
        ok->click();
        QVERIFY(d.isVisible());
        // A result of 0 with the dialog still visible means the click neither accepted nor closed
        // it.
        QCOMPARE(d.result(), 0);
        // OnlyText asserts that exactly one box has been shown so far; its text has its lines
        // separated by "|".
        QCOMPARE(QString::fromStdString(ui.OnlyText()),
                 QString("|Длина участка должна быть больше нуля !|"));
        // The refused field takes the focus, so the user can correct it at once.
        QCOMPARE(Focused(), QString("lengthEdit"));

        d.findChild<QDoubleSpinBox*>("lengthEdit")->setValue(5);
        d.findChild<QDoubleSpinBox*>("numberEdit")->setValue(0);
        ok->click();
        QVERIFY(d.isVisible());
        QCOMPARE(QString::fromStdString(ui.boxes.back().text),
                 QString("|Номер участка должен быть больше нуля !|"));
        QCOMPARE(Focused(), QString("numberEdit"));

        d.findChild<QDoubleSpinBox*>("numberEdit")->setValue(3);
        ok->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Two boxes, one per refusal; the accepted click adds none.
        QCOMPARE(ui.boxes.size(), std::size_t(2));
    }

    // A number another section has: asked, and the user may go on or correct it.
    void sectionDialogAsksBeforeARepeatedNumber() {
        FakeUserInterface ui;
        SectionInput in = NewSectionInput(0);
        in.number = 5;
        in.length = 4;
        in.flow = 100;
        SectionDialog d(0, true, {{"кирпич"}, {4}}, {}, in);
        // The second argument lists the numbers the scheme already has; 5 is among them, so the
        // question comes up.
        d.CheckWith(ui, {3, 5});
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* ok = d.findChild<QPushButton*>("okButton");
        // In this two-button question, 2 is "Отмена" and keeps the dialog with the focus on the
        // number.
        ui.answers = {2};  // "Отмена"
        ok->click();
        QVERIFY(d.isVisible());
        QCOMPARE(QString::fromStdString(ui.OnlyText()),
                 QString("|Участок № 5 уже есть в схеме.|"
                         "Записать еще один участок с этим номером ?|"));
        QCOMPARE(Focused(), QString("numberEdit"));
        ui.answers = {1};  // "Записать"
        ok->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));

        FakeUserInterface quiet;
        SectionDialog other(0, true, {{"кирпич"}, {4}}, {}, in);
        // With 5 absent from {3, 6}, the same input is accepted without any question.
        other.CheckWith(quiet, {3, 6});
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.findChild<QPushButton*>("okButton")->click();
        QCOMPARE(other.result(), int(QDialog::Accepted));
        QVERIFY(quiet.boxes.empty());
    }

    // Enter walks the fields to "Записать" and presses it there; "Отмена" likewise.
    void enterOnAFocusedButtonPressesIt() {
        SectionInput in = NewSectionInput(0);
        in.number = 3;
        in.length = 4;
        in.flow = 100;
        FakeUserInterface ui;
        SectionDialog d(0, true, {{"кирпич"}, {4}}, {}, in);
        d.CheckWith(ui);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Return on a field moves the focus on instead of accepting, so the walk must end on
        // okButton before Return there accepts.
        QVERIFY(EnterTo("okButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));

        SectionDialog cancelled(0, true, {{"кирпич"}, {4}}, {}, in);
        cancelled.show();
        QVERIFY(QTest::qWaitForWindowActive(&cancelled));
        cancelled.findChild<QPushButton*>("cancelButton")->setFocus();
        // The keypad Enter key cancels as Return would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
    }

    // In an element dialog the Enter on "Записать" writes the record.
    void enterOnWriteWritesTheElement() {
        Workspace ws = OneRoundSection();
        FakeUserInterface ui;
        const KindDescriptor& shaft = *FindKind(1);
        ElementCalculatorDialog d(ws, ui, shaft, "Добавление местного сопротивления", -1, 1, 0);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // The kind's dialog opens with the focus on its first value field.
        QCOMPARE(Focused(), QString("CurrencyEdit1"));
        d.findChild<QDoubleSpinBox*>("CurrencyEdit1")->setValue(500);
        d.findChild<QDoubleSpinBox*>("CurrencyEdit2")->setValue(250);
        QVERIFY(EnterTo("BitBtn1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(ws.scheme.Mest.Size(), std::size_t(1));
        // The two typed values land in the new record as D and h.
        QCOMPARE(ws.scheme.Mest.rows[0].D, 500.0);
        QCOMPARE(ws.scheme.Mest.rows[0].h, 250.0);
    }

    // An angle past 180 degrees is refused by "Записать" and the dialog stays open.
    void elementDialogRefusesAnAngleOutOfRange() {
        Workspace ws = OneRoundSection();
        FakeUserInterface ui;
        // Kind 7's first field is the elbow angle, which is limited to 180.
        ElementCalculatorDialog d(ws, ui, *FindKind(7), "Добавление местного сопротивления", -1, 1,
                                  0);
        d.show();
        d.findChild<QDoubleSpinBox*>("CurrencyEdit1")->setValue(200);
        d.findChild<QPushButton*>("BitBtn1")->click();
        QVERIFY(d.isVisible());
        QCOMPARE(
            QString::fromStdString(ui.OnlyText()),
            QString("|Значение \"Угол поворота колена alf (град)\"|не может быть больше 180 !|"));
        QVERIFY(ws.scheme.Mest.Empty());
    }

    // Escape in a dialog with values typed asks before they go: "Отмена" keeps the dialog,
    // "Не записывать" closes it, "Записать" does what the dialog's own button does. Nothing
    // typed closes it unasked. Each dialog with its question and one value typed.
    void escapeAsksBeforeTypedValuesGo() {
        SectionInput in = NewSectionInput(0);
        in.number = 3;
        in.length = 4;
        in.flow = 100;
        Workspace ws = OneRoundSection();
        // One dialog per row: how to open it on a given interface, which spin box to change, and
        // the question and button set its Escape must show.
        struct Case {
            const char* dialog;
            std::function<std::unique_ptr<QDialog>(FakeUserInterface&)> open;
            const char* edit;  // a number field given another value
            const char* question;
            // A reference to a buttons constant, which outlives the array.
            const Buttons& buttons;
        };
        const Case cases[] = {
            {"section",
             [&](FakeUserInterface& ui) {
                 auto d = std::make_unique<SectionDialog>(0, true, MaterialChoice{{"кирпич"}, {4}},
                                                          std::vector<std::string>{}, in);
                 d->CheckWith(ui);
                 return std::unique_ptr<QDialog>(std::move(d));
             },
             "lengthEdit", kSectionUnwrittenQuestion, kWriteNotOrCancel},
            {"element",
             [&](FakeUserInterface& ui) {
                 return std::unique_ptr<QDialog>(std::make_unique<ElementCalculatorDialog>(
                     ws, ui, *FindKind(1), "Добавление местного сопротивления", -1, 1, 0));
             },
             "CurrencyEdit1", kElementUnwrittenQuestion, kWriteNotOrCancel},
            {"correction",
             [&](FakeUserInterface& ui) {
                 auto d = std::make_unique<CorrectionDialog>(OpenCorrection(ws.scheme.Shem, 0));
                 d->AskWith(ui);
                 return std::unique_ptr<QDialog>(std::move(d));
             },
             "CurrencyEdit1", kCorrectionUnwrittenQuestion, kWriteNotOrCancel},
            {"split",
             [](FakeUserInterface& ui) {
                 return std::unique_ptr<QDialog>(std::make_unique<SplitDialog>(
                     1, Split{.refusal = {}, .number = 2, .length = 600, .joint = {}}, ui));
             },
             "keptLengthEdit", kSplitUnwrittenQuestion, kInsertNotOrCancel},
        };
        for (const Case& c : cases) {
            FakeUserInterface ui;
            // Opened and closed with nothing typed: Escape must close it without any box.
            auto untouched = c.open(ui);
            untouched->show();
            QTest::keyClick(untouched.get(), Qt::Key_Escape);
            QVERIFY2(!untouched->isVisible() && ui.boxes.empty(), c.dialog);

            // The second dialog reuses `ui`, which is still empty after the untouched case, so the
            // counts below cover this dialog only.
            auto d = c.open(ui);
            d->show();
            auto* edit = d->findChild<QDoubleSpinBox*>(c.edit);
            // Adding 250 makes the field differ from its opening value, so the dialog has an edit
            // to ask about.
            edit->setValue(edit->value() + 250);
            // Consumed one per Escape: 3 keeps the dialog open, then 2 closes it rejected.
            ui.answers = {3, 2};
            QTest::keyClick(d.get(), Qt::Key_Escape);
            QVERIFY2(d->isVisible(), c.dialog);
            QTest::keyClick(d.get(), Qt::Key_Escape);
            QVERIFY2(!d->isVisible() && d->result() == QDialog::Rejected, c.dialog);
            QCOMPARE(ui.boxes.size(), std::size_t{2});
            QCOMPARE(ui.boxes[0].text, std::string(c.question));
            // The question is captioned with the dialog's own window title.
            QCOMPARE(ui.boxes[0].caption, d->windowTitle().toStdString());
            QVERIFY(ui.boxes[0].buttons == c.buttons);
        }
        // "Не записывать" in the element case left the scheme without a new record.
        QVERIFY(ws.scheme.Mest.Empty());
    }

    // "Записать" in the question writes as the dialog's button does, refusals included.
    void writeInTheQuestionWritesTheElement() {
        Workspace ws = OneRoundSection();
        FakeUserInterface ui;
        ElementCalculatorDialog d(ws, ui, *FindKind(7), "Добавление местного сопротивления", -1, 1,
                                  0);
        d.show();
        auto* angle = d.findChild<QDoubleSpinBox*>("CurrencyEdit1");
        angle->setValue(200);
        // Answer 1 runs the same check as the dialog's button, so the 200° angle is refused and
        // the dialog stays open.
        ui.answers = {1};
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());  // the angle refused
        // Two boxes: the question and then the angle refusal.
        QCOMPARE(ui.boxes.size(), std::size_t{2});
        QVERIFY(ws.scheme.Mest.Empty());
        angle->setValue(90);
        ui.answers = {1};
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(ws.scheme.Mest.Size(), std::size_t{1});
        // Written gives the index of the record written, here 0 as the first one in Mest.
        QCOMPARE(*d.Written(), std::size_t{0});
    }

    // The focused button shows a frame wherever the focus came from.
    void focusedButtonShowsAFrame() {
        QWidget window;
        auto* a = new QPushButton("Записать", &window);
        auto* b = new QPushButton("Отмена", &window);
        b->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus is set by OtherFocusReason rather than Tab, so the frame must appear whatever
        // way the focus arrived.
        b->setFocus(Qt::OtherFocusReason);
        const QImage unfocused = a->grab().toImage();
        a->setFocus(Qt::OtherFocusReason);
        QVERIFY(a->hasFocus());
        QVERIFY(a->grab().toImage() != unfocused);
    }

    // Alt letters on the menus, the usual shortcuts shown beside the items, F9 calculates.
    void menusCarryTheirKeys() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("office-supply.sxm")));
        QStringList titles;
        for (QAction* a : w.menuBar()->actions()) titles << a->text();
        // "&" marks each title's Alt letter.
        QCOMPARE(titles, (QStringList{"&Схема", "&Настройки", "&Расчет", "&Помощь", "&О программе",
                                      "В&ыход"}));
        const std::pair<const char*, QKeySequence> keys[] = {
            {"actNew", QKeySequence("Ctrl+N")},         {"actLoad", QKeySequence("Ctrl+O")},
            {"actSave", QKeySequence("Ctrl+S")},        {"actSaveAs", QKeySequence("Ctrl+Shift+S")},
            {"actCalculate", QKeySequence(Qt::Key_F9)}, {"actTabHelp", QKeySequence(Qt::Key_F1)},
        };
        for (const auto& [name, key] : keys) {
            auto* a = w.findChild<QAction*>(name);
            QVERIFY2(a, name);
            QCOMPARE(a->shortcut(), key);
            // A non-empty associatedObjects list means the action sits in a widget such as a menu.
            QVERIFY2(!a->associatedObjects().isEmpty(), name);  // in a menu, so shown there
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const int shown = ui.resultsShown;
        // F9 sent to the window calculates, which shows one more results window and fills the
        // summary.
        QTest::keyClick(&w, Qt::Key_F9);
        QCOMPARE(ui.resultsShown, shown + 1);
        QVERIFY(!Label(&w, "lossSummary")->text().isEmpty());
    }

    // No application opens the report: the message gives the path and opens its folder.
    void reportNobodyOpensShowsWhereItIs() {
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example("office-supply.sxm")));
        w.ShowTab(MainTab::CalculationTable);
        // Every open request now fails. `opened` still records each path asked for: the report
        // first, then its folder once the message is answered with 1.
        ui.openSucceeds = false;
        ui.boxes.clear();
        ui.answers = {1};
        w.findChild<QPushButton*>("printFull")->click();
        QCOMPARE(ui.opened.size(), std::size_t(2));
        const fs::path document = ui.opened[0];
        QVERIFY(fs::is_regular_file(document));
        QCOMPARE(QString::fromStdString(ui.OnlyText()),
                 QString::fromStdString("|Отчет записан в файл " + document.string() +
                                        ";|откройте его текстовым редактором.|"));
        QCOMPARE(ui.opened[1], document.parent_path());
    }

    // After every calculation no value of the table is cut by its column.
    void columnsHoldTheirWidestValue_data() {
        QTest::addColumn<QString>("scheme");
        // Each row loads one example scheme, so the widths are checked for each of the four
        // schemes.
        QTest::newRow("design") << "office-supply.sxm";
        QTest::newRow("natural ventilation") << "residential-gravity.sxm";
        QTest::newRow("aspiration") << "dust-aspiration.sxm";
        QTest::newRow("check") << "supply-unit.sxm";
    }
    void columnsHoldTheirWidestValue() {
        QFETCH(QString, scheme);
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Example(scheme.toUtf8().constData())));
        w.resize(1024, 700);
        w.show();
        w.ShowTab(MainTab::CalculationTable);
        QTableView* table = Table(&w);
        const QFontMetrics metrics(table->font());
        int checked = 0;
        // Called through the base class, where sizeHintForColumn is public, so the call still
        // reaches QTableView's override.
        const QAbstractItemView* cells = table;  // the table view hides the per-column hint
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            // Hidden columns, such as the leakage column of a scheme without an airtightness
            // class, are skipped.
            if (table->isColumnHidden(c)) continue;
            // As wide as the view's own measure of every cell (the fit measures a few).
            QVERIFY2(table->columnWidth(c) >= cells->sizeHintForColumn(c),
                     qPrintable(QString::number(c)));
            for (int r = 0; r < table->model()->rowCount(); ++r) {
                const QString text = table->model()->index(r, c).data().toString();
                // Four pixels of padding per cell: for example, text 60 px wide needs a column of
                // at least 64.
                QVERIFY2(metrics.horizontalAdvance(text) + 4 <= table->columnWidth(c),
                         qPrintable(QString("column %1 row %2: %3").arg(c).arg(r).arg(text)));
                ++checked;
            }
        }
        // More than 100 checked cells makes sure the table was actually filled, not left empty.
        QVERIFY(checked > 100);
    }
};

QTEST_MAIN(MendsTest)
#include "mends_test.moc"
