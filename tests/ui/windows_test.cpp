// The windows of the desktop program driven through their real widgets.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <array>
#include <optional>

#include <QLabel>
#include <QListWidget>
#include "fake_ui.hpp"
#include "session_access.hpp"
#include "ui/diagram_tab.hpp"
#include "ui/floors_tab.hpp"
#include "ui/main_window.hpp"
#include "ui/materials_dialog.hpp"
#include "ui/section_dialog.hpp"
#include "ui/selection_dialog.hpp"
#include "ui/window_testing.hpp"
#include "workspace/table_set_file.hpp"

using namespace kvilon;
using kvilon::testing::WhenDialogOpens;
namespace fs = std::filesystem;

class WindowsTest : public QObject {
    Q_OBJECT

    std::optional<testing::ProgramFolder> program_;
    // The current program folder, set by Folder() and read by Scheme() and by the slots that build
    // paths in it. It keeps its value after cleanup, so each slot calls Folder() before using it.
    fs::path folder_;

    // A fresh program folder for the test, removed after it.
    fs::path Folder() { return folder_ = program_.emplace().Path(); }
    // Writes the two-section brick scheme of the given calculation kind to s.sxm in folder_ and
    // returns the path, so Folder() must run first. A failed write stops the whole run through
    // qFatal.
    std::string Scheme(int kind) {
        // Section 1 the section dialog takes back unchanged; 5 draws a numbering warning.
        const auto brick = [](int number, const char* predecessors, double flow) {
            return testing::Section(number, predecessors, flow)
                .Length(10)
                .Velocity(6)
                .Round()
                .Material("кирпич", 0);
        };
        // Section 5 names 3, which is not in the scheme, as its predecessor and has no flow of its
        // own. The slots that calculate first set its N_pred to "1".
        const kvilon::Scheme s = testing::SchemeOf({brick(1, "", 100), brick(5, "3", 0)}, {}, {},
                                                   testing::Params(kind).Air(20, 1.2));
        auto path = (folder_ / "s.sxm").string();
        if (!WriteTableSet(path, s.Tables())) qFatal("the test scheme was not written");
        return path;
    }
    // findChild searches recursively, so actions of menus and of the grids are found by object
    // name; it gives nullptr when none matches.
    static QAction* Action(QWidget* w, const char* name) { return w->findChild<QAction*>(name); }

    // In the selection dialog: the catalogue row by its name and the section by its index.
    static void PickRow(QDialog* d, const char* name, int section) {
        // Every row whose text matches becomes current, so with duplicate names the last one wins
        // and with no match the selection stays as it was. section is an index into ComboBox1,
        // where 0 is the scheme's first section.
        auto* list = d->findChild<QListWidget*>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == QString::fromUtf8(name)) list->setCurrentRow(i);
        d->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(section);
    }

  private slots:
    // QTest runs cleanup after every test function; resetting the optional destroys that test's
    // ProgramFolder.
    void cleanup() { program_.reset(); }

    // round and flow set the section input, and the remaining columns are the fields expected to
    // be visible. For kind 2, the diameter field follows a round section, the width field a
    // non-round one, and the floor list the flow.
    void sectionDialogShowsTheInputsOfTheKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("round");
        QTest::addColumn<bool>("flow");
        QTest::addColumn<bool>("velocity");
        QTest::addColumn<bool>("diameter");
        QTest::addColumn<bool>("sides");
        QTest::addColumn<bool>("floor");
        QTest::newRow("design") << 0 << true << true << true << false << false << false;
        QTest::newRow("aspiration") << 3 << false << false << true << false << false << false;
        QTest::newRow("natural, intake") << 2 << true << true << false << true << false << true;
        QTest::newRow("natural, no intake")
            << 2 << false << false << false << false << true << false;
        QTest::newRow("check") << 5 << false << true << false << false << true << false;
    }
    void sectionDialogShowsTheInputsOfTheKind() {
        QFETCH(int, kind);
        QFETCH(bool, round);
        QFETCH(bool, flow);
        SectionInput in = NewSectionInput(kind);
        in.round = round;
        in.hasFlow = flow;
        SectionDialog d(kind, true, {{"кирпич"}, {4}}, {"1", "2"}, in);
        // isVisible() is false for every child of a hidden window, so the dialog is shown before
        // the checks.
        d.show();
        QCOMPARE(d.windowTitle(), QString("Добавление нового участка схемы"));
        QFETCH(bool, velocity);
        QCOMPARE(d.findChild<QWidget*>("velocityEdit")->isVisible(), velocity);
        QFETCH(bool, diameter);
        QFETCH(bool, sides);
        QFETCH(bool, floor);
        QCOMPARE(d.findChild<QWidget*>("diameterEdit")->isVisible(), diameter);
        QCOMPARE(d.findChild<QWidget*>("widthEdit")->isVisible(), sides);
        QCOMPARE(d.findChild<QWidget*>("floorCombo")->isVisible(), floor);
        QCOMPARE(d.findChild<QWidget*>("flowEdit")->isEnabled(), flow);
        // Ticking the flow box shows the floor list of kind 2 and enables the flow.
        d.findChild<QCheckBox*>("flowCheck")->setChecked(true);
        QVERIFY(d.findChild<QWidget*>("flowEdit")->isEnabled());
        QCOMPARE(d.findChild<QWidget*>("floorCombo")->isVisible(), kind == 2);
        // The expected default velocities are 6 for kinds 0 and 1 and 12 for kind 3; the other
        // kinds are not checked.
        if (kind == 0 || kind == 1)
            QCOMPARE(d.findChild<QDoubleSpinBox*>("velocityEdit")->value(), 6.0);
        if (kind == 3) QCOMPARE(d.findChild<QDoubleSpinBox*>("velocityEdit")->value(), 12.0);
    }

    // Return and Down move the focus forward and Up moves it back, skipping the disabled flow
    // edit, so the checks follow the field order one field at a time. The typed values are then
    // read back through Input().
    void sectionDialogKeyboardWalksTheFields() {
        SectionInput in = NewSectionInput(0);
        in.hasFlow = false;
        SectionDialog d(0, true, {{"кирпич", "фанера"}, {4, 0.12}}, {}, in);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto focused = [] {
            // Gives the object name of the focused widget, or an empty string when no widget has
            // focus.
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QString();
        };
        QCOMPARE(focused(), QString("numberEdit"));
        // keyClicks goes to the focused widget, the number field, which gives 7 as out.number.
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), QString("lengthEdit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(focused(), QString("flowCheck"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // the flow edit is disabled
        QCOMPARE(focused(), QString("predecessorsEdit"));
        // Of "6a;,5", the letter and the semicolon are dropped, leaving 6,5 as Input() reports.
        QTest::keyClicks(QApplication::focusWidget(), "6a;,5");  // only digits and commas
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(focused(), QString("materialCombo"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // moves, not selects
        QCOMPARE(focused(), QString("velocityEdit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(focused(), QString("predecessorsEdit"));
        auto out = d.Input();
        QCOMPARE(out.number, 7.0);
        QCOMPARE(QString::fromStdString(out.predecessors), QString("6,5"));
        QCOMPARE(out.material, std::size_t(0));
    }

    // schemeModified is set straight through MutableWorkspace so that the save prompt appears
    // without any edit. Each prompt takes the next queued answer from ui.answers.
    void lifecycleWithPrompts() {
        Folder();
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Scheme(0)));
        w.show();
        QCOMPARE(w.windowTitle(), QString("s.sxm[*] — Квилон"));
        QVERIFY(!w.isWindowModified());
        // Change something, then Load: the save prompt; Escape abandons.
        MutableWorkspace(w.session()).state.schemeModified = true;
        ui.answers = {0};
        Action(&w, "actLoad")->trigger();
        QCOMPARE(QString::fromStdString(ui.boxes.back().text),
                 QString("|   В схеме были сделаны изменения. Сохранить ? |"));
        // The Escape answer leaves before any file dialog, so none was recorded.
        QVERIFY(ui.fileDialogs.empty());
        // "Не сохранять", then the dialog is cancelled: nothing changes.
        ui.answers = {2};
        Action(&w, "actLoad")->trigger();
        // This time Load went on to a file dialog.
        QCOMPARE(ui.fileDialogs.size(), std::size_t(1));
        // Save: written and reported.
        Action(&w, "actSave")->trigger();
        QVERIFY(w.statusBar()->currentMessage().contains("успешно записана"));
        // Closing with changes: Escape keeps the window, "Не сохранять" closes it.
        MutableWorkspace(w.session()).state.schemeModified = true;
        ui.answers = {0};
        // close() returns false when the window ignores its close event, as it does here after the
        // Escape answer.
        QVERIFY(!w.close());
        ui.answers = {2};
        QVERIFY(w.close());
        // After the close, no TEMP folder is left in the program folder.
        QVERIFY(!fs::exists(folder_ / "TEMP"));
    }

    // The title marks a change; a scheme chosen from "Последние схемы", dropped on the window
    // or passed by a second start opens as Загрузить would, with its save prompt.
    void titleRecentDropAndPassedFile() {
        Folder();
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        const std::string first = Scheme(0);
        // The second copy's name has a space and Cyrillic letters, so the title, the drop and the
        // recent list are checked with such a name.
        const std::string second = (folder_ / "Объект 2.sxm").string();
        fs::copy_file(first, second);
        QVERIFY(w.Start(first));
        w.show();
        QCOMPARE(w.findChild<QLabel*>("schemePath")->text(), QString::fromStdString(first));
        MutableWorkspace(w.session()).state.schemeModified = true;
        // Refresh makes the window take up the flag set behind its back, and the [*] in the title
        // then shows as modified.
        w.Refresh();
        QVERIFY(w.isWindowModified());

        // The drop: the save prompt first ("Нет"), then the scheme.
        ui.answers = {2};
        // The events do not own the mime data, so it lives on the heap and is deleted after both
        // events have been sent.
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(second)),
                       QUrl::fromLocalFile("/tmp/notes.txt")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &drop);
        // QTRY_COMPARE processes events while it waits, so the check holds whether the drop opens
        // the scheme at once or from a queued call.
        QTRY_COMPARE(w.windowTitle(), QString("Объект 2.sxm[*] — Квилон"));
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QVERIFY(!w.isWindowModified());
        delete data;

        // The recent list, the latest first, each item's tooltip the full path.
        QMenu* recent = w.findChild<QMenu*>("menuRecent");
        // The recent list is expected to be filled when its parent menu is about to show, so
        // emitting that signal fills it without opening a popup. The cast requires that parent to
        // be a QMenu.
        emit static_cast<QMenu*>(recent->parent())->aboutToShow();
        QCOMPARE(recent->actions().size(), 2);
        // &1 marks the mnemonic, and Объект 2.sxm comes first because it was opened last.
        QCOMPARE(recent->actions()[0]->text(), QString("&1 Объект 2.sxm"));
        QCOMPARE(recent->actions()[1]->toolTip(), QString::fromStdString(first));
        recent->actions()[1]->trigger();
        QCOMPARE(w.windowTitle(), QString("s.sxm[*] — Квилон"));

        // A file passed while a dialog is open waits for it to close.
        WhenDialogOpens([&](QDialog* d) {
            w.OpenPassed(QString::fromStdString(second));
            QCOMPARE(w.windowTitle(), QString("s.sxm[*] — Квилон"));
            d->reject();
        });
        QDialog modal(&w);
        modal.exec();
        QTRY_COMPARE(w.windowTitle(), QString("Объект 2.sxm[*] — Квилон"));
    }

    void sectionsTabKeysAndWarning() {
        Folder();
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Scheme(0)));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));  // the tab keys are shortcuts there
        QTest::keyClick(&w, Qt::Key_Delete);       // the keys of a tab act on it alone
        QVERIFY(ui.boxes.empty());
        w.ShowTab(MainTab::Sections);
        auto* grid = w.findChild<QTableView*>("sectionsGrid");
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), 2);
        QVERIFY(grid->isColumnHidden(8));   // no diameter in a design kind
        QVERIFY(!grid->isColumnHidden(7));  // the velocity
        // Row 1 is section 5, whose warning is expected as an icon in column 12; section 1 in row
        // 0 carries none.
        QVERIFY(grid->model()->data(grid->model()->index(1, 12), Qt::DecorationRole).isValid());
        QVERIFY(!grid->model()->data(grid->model()->index(0, 12), Qt::DecorationRole).isValid());
        // Delete asks; "Отмена" keeps the section.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        ui.answers = {2};
        QTest::keyClick(&w, Qt::Key_Delete);
        QCOMPARE(QString::fromStdString(ui.OnlyText()), QString(kDeleteSectionQuestion));
        QCOMPARE(w.session().workspace().scheme.Shem.Size(), std::size_t(2));
        // Insert opens the section dialog in add mode; Записать adds section 3 sorted between.
        WhenDialogOpens([](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Добавление нового участка схемы"));
            d->findChild<QDoubleSpinBox*>("numberEdit")->setValue(3);
            d->findChild<QDoubleSpinBox*>("lengthEdit")->setValue(4);
            d->findChild<QDoubleSpinBox*>("flowEdit")->setValue(50);
            d->findChild<QPushButton*>("okButton")->click();
        });
        QTest::keyClick(&w, Qt::Key_Insert);
        QCOMPARE(w.session().workspace().scheme.Shem.Size(), std::size_t(3));
        // The new section is row 1, sorted between 1 and 5. Only its number, length and flow were
        // typed, so its velocity of 6 is the kind-0 default that the dialog test also expects.
        QCOMPARE(w.session().workspace().scheme.Shem.rows[1].V_uch, 6.0);
        QVERIFY(w.session().workspace().state.needsRecalc);
    }

    // Runs a Session and the floors tab without a main window. The second Folder() call replaces
    // the first folder, and Scheme(2) writes into the new folder that the Session was given.
    void floorsGridFollowsTheTab() {
        Folder();
        FakeUserInterface ui;
        Session session(ui, Folder());
        QVERIFY(session.Start(Scheme(2)));
        FloorsTabWidget tab(session);
        tab.show();
        tab.findChild<QCheckBox*>("basementCheck")->setChecked(true);
        tab.findChild<QCheckBox*>("atticCheck")->setChecked(true);
        auto* storeys = tab.findChild<QDoubleSpinBox*>("storeysEdit");
        storeys->setValue(3);
        auto* grid = tab.findChild<QTableWidget*>("floorsGrid");
        // Three storeys plus the basement and the attic give 5 rows, with the basement first and
        // the attic last.
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->item(0, 0)->text(), QString("подвал"));
        QCOMPARE(grid->item(4, 0)->text(), QString("чердак"));
        // 250 is clamped to 200 storeys, which with the basement and the attic gives 202 rows.
        storeys->setValue(250);
        QCOMPARE(storeys->value(), 200.0);
        QCOMPARE(grid->rowCount(), 202);
        // Equal storeys: every storey row shows the common height.
        tab.findChild<QDoubleSpinBox*>("storeysEdit")->setValue(2);
        tab.findChild<QDoubleSpinBox*>("storeyHeightEdit")->setValue(2.8);
        tab.findChild<QCheckBox*>("equalCheck")->setChecked(true);
        // Rows 1 and 2 are the two storeys after the basement row, and the height shows with three
        // decimals.
        QCOMPARE(grid->item(1, 1)->text(), QString("2.800"));
        QCOMPARE(grid->item(2, 1)->text(), QString("2.800"));
        // The wind speed follows the deflector box.
        QVERIFY(!tab.findChild<QWidget*>("windEdit")->isEnabled());
        tab.findChild<QCheckBox*>("deflectorCheck")->setChecked(true);
        QVERIFY(tab.findChild<QWidget*>("windEdit")->isEnabled());
    }

    // Each nested WhenDialogOpens is armed before the click that opens the next dialog. That click
    // runs the dialog modally and returns only after the dialog closes.
    void resistanceAddedThroughSelectionAndElementDialogs() {
        Folder();
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Scheme(0)));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ShowTab(MainTab::Resistances);
        // A rectangular-only elbow on a round section is refused; the dialog stays open.
        WhenDialogOpens([&](QDialog* d) {
            PickRow(d, "Колено с острыми кромками прямоугольного сечения", 0);
            d->findChild<QPushButton*>("BitBtn1")->click();
            QVERIFY(d->isVisible());
            // The refusal is checked through the box the fake recorded, and the selection dialog
            // stays open for a second pick.
            QCOMPARE(QString::fromStdString(ui.boxes.back().text),
                     QString("|Это местное сопротивление предназначено|для участков прямоугольного "
                             "сечения !|"));
            // The round elbow fits; then the element dialog opens in add mode.
            WhenDialogOpens([](QDialog* e) {
                QCOMPARE(e->windowTitle(), QString("Добавление местного сопротивления"));
                e->findChild<QDoubleSpinBox*>("CurrencyEdit1")->setValue(90);
                e->findChild<QPushButton*>("BitBtn1")->click();
            });
            PickRow(d, "Колено с острыми кромками круглого сечения", 0);
            d->findChild<QPushButton*>("BitBtn1")->click();
        });
        QTest::keyClick(&w, Qt::Key_Insert);
        auto& mest = w.session().workspace().scheme.Mest.rows;
        QCOMPARE(mest.size(), std::size_t(1));
        // For the round sharp-edged elbow at 90 degrees, the record is expected to hold code 7,
        // eps 1.2 and record number 1. LabelP2 shows that eps with three decimals.
        QCOMPARE(mest[0].cod, 7);
        QCOMPARE(mest[0].alf, 90.0);
        QCOMPARE(mest[0].eps, 1.2);
        QCOMPARE(mest[0].n_zap, 1);
        QVERIFY(w.session().workspace().state.needsRecalc);
        QCOMPARE(w.findChild<QLabel*>("LabelP2")->text(),
                 QString("Коэф местного сопротивления eps= 1.200"));

        // Change keeps the record; the caption names the section.
        WhenDialogOpens([](QDialog* e) {
            QCOMPARE(e->windowTitle(),
                     QString("Изменение характеристик местного сопротивления на участке 1"));
            e->findChild<QDoubleSpinBox*>("CurrencyEdit1")->setValue(45);
            e->findChild<QPushButton*>("BitBtn1")->click();
        });
        // F4 opens the change dialog for the current record. At 45 degrees, eps becomes 0.32 and
        // the record number stays 1.
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(mest.size(), std::size_t(1));
        QCOMPARE(mest[0].n_zap, 1);
        QCOMPARE(mest[0].eps, 0.32);

        // Delete asks first.
        ui.answers = {1};
        QTest::keyClick(&w, Qt::Key_Delete);
        QVERIFY(mest.empty());
    }

    // Throttling devices and a filter through the selection and element dialogs; the scheme
    // with them then calculates.
    void devicesAddedChangedDeletedAndCalculated() {
        Folder();
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Scheme(0)));
        w.show();
        // These references point into the live scheme, so the edits below go straight into the
        // open session, and later checks read its results.
        auto& sections = MutableWorkspace(w.session()).scheme.Shem.rows;
        sections[1].N_pred = "1";  // one network: 1 feeds 5
        sections[0].V_uch = sections[1].V_uch = 5;
        w.ShowTab(MainTab::Resistances);
        auto& mest = w.session().workspace().scheme.Mest.rows;
        // Insert: the kind and the section in the selection dialog, then fill the element dialog.
        auto add = [&](const char* name, int section, auto fill) {
            WhenDialogOpens([=](QDialog* d) {
                auto* list = d->findChild<QListWidget*>("ListBox1");
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text() == QString::fromUtf8(name)) list->setCurrentRow(i);
                d->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(section);
                WhenDialogOpens([=](QDialog* e) {
                    fill(e);
                    e->findChild<QPushButton*>("BitBtn1")->click();
                });
                d->findChild<QPushButton*>("BitBtn1")->click();
            });
            QTest::keyClick(&w, Qt::Key_Insert);
        };
        // change opens the current record's dialog with F4 and applies fill before pressing
        // Записать.
        auto change = [&](auto fill) {
            WhenDialogOpens([=](QDialog* e) {
                fill(e);
                e->findChild<QPushButton*>("BitBtn1")->click();
            });
            QTest::keyClick(&w, Qt::Key_F4);
        };
        auto edit = [](QDialog* e, const char* name, double v) {
            e->findChild<QDoubleSpinBox*>(name)->setValue(v);
        };

        add("Дроссель-клапан", 0, [=](QDialog* e) {
            edit(e, "CurrencyEdit1", 2);
            edit(e, "CurrencyEdit2", 45);
        });
        QCOMPARE(mest.size(), std::size_t(1));
        QCOMPARE(mest[0].cod, 60);
        QCOMPARE(mest[0].eps, 8.75);
        // Changing the second field from 45 to 30 drops eps from 8.75 to 2.5. The count stays 1,
        // so the change edits the record in place.
        change([=](QDialog* e) { edit(e, "CurrencyEdit2", 30); });
        QCOMPARE(mest.size(), std::size_t(1));
        QCOMPARE(mest[0].eps, 2.5);

        add("Диафрагма конусная", 1, [=](QDialog* e) {
            edit(e, "CurrencyEdit1", 150);
            e->findChild<QComboBox*>("ComboBox4")->setCurrentIndex(1);
        });
        QCOMPARE(mest.size(), std::size_t(2));
        QCOMPARE(mest[1].cod, 64);
        QCOMPARE(mest[1].alf, 25.0);
        // Index 1 in ComboBox1 is the second section, number 5.
        QCOMPARE(mest[1].N_uch, 5);
        change([=](QDialog* e) {
            QCOMPARE(e->findChild<QComboBox*>("ComboBox4")->currentIndex(), 1);
            e->findChild<QComboBox*>("ComboBox4")->setCurrentIndex(3);
        });
        // ComboBox4 index 1 gave 25 degrees, and index 3 gives 35.
        QCOMPARE(mest[1].alf, 35.0);
        ui.answers = {1};
        // The diaphragm is the record removed: the throttle's eps of 2.5 is later found on section
        // 1, and the filter takes index 1.
        QTest::keyClick(&w, Qt::Key_Delete);
        QCOMPARE(mest.size(), std::size_t(1));

        add("Фильтр тканевый (незапыленный) для вентиляции", 1, [=](QDialog* e) {
            e->findChild<QRadioButton*>("RadioGroup1_2")->click();
            edit(e, "CurrencyEdit1", 1500);
        });
        QCOMPARE(mest.size(), std::size_t(2));
        QCOMPARE(mest[1].cod, 77);
        // The third radio button is stored as ns 2. The filter's loss is held in A rather than as
        // a coefficient, so eps stays 0.
        QCOMPARE(mest[1].ns, 2);
        QCOMPARE(mest[1].A, 255.0);  // "Байка" at 1500 m3/h per m2
        QCOMPARE(mest[1].eps, 0.0);
        QCOMPARE(w.findChild<QLabel*>("LabelP3")->text(),
                 QString("Потеря давления на фильтре (Па) = 255.000"));
        change([=](QDialog* e) {
            QVERIFY(e->findChild<QRadioButton*>("RadioGroup1_2")->isChecked());
            edit(e, "CurrencyEdit1", 2000);
        });
        // Raising the first value to 2000 raises the loss stored in A to 343.
        QCOMPARE(mest[1].A, 343.0);
        QVERIFY(ui.boxes.size() == 1);  // only the question before the deletion

        // needsRecalc is forced so that entering the table tab runs a calculation, which counts
        // once in resultsShown.
        MutableWorkspace(w.session()).state.needsRecalc = true;
        w.ShowTab(MainTab::CalculationTable);
        QCOMPARE(ui.resultsShown, 1);
        // Section 5 carries the 100 fed to it by section 1.
        QCOMPARE(sections[1].qi, 100.0);
        QVERIFY(sections[1].pmsi >= 343);  // the filter's loss is the section's
        // The throttle's eps of 2.5 stays on section 1 through the calculation.
        QCOMPARE(sections[0].eps, 2.5);
    }

    // A tee and a node fitting through the selection and element dialogs: the refusals keep
    // the dialog open, "Записать" stores the sections, the angle and the method.
    void teeAndNodeThroughSelectionAndElementDialogs() {
        Folder();
        // The scheme is built here rather than by Scheme() so that it holds the three round
        // sections of a tee; it is saved as tee.sxm.
        kvilon::Scheme s = testing::SchemeOf({}, {}, {}, testing::Params().Air(20, 1.2));
        for (int n : {1, 2, 3})  // 1 is the trunk of the branches 2 and 3
            s.Shem.rows.push_back(testing::Section(n, n == 1 ? "2,3" : "", n == 1 ? 0 : 100)
                                      .Round()
                                      .Material("кирпич", 0));
        const auto path = (folder_ / "tee.sxm").string();
        if (!WriteTableSet(path, s.Tables())) qFatal("the test scheme was not written");
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(path));
        w.show();
        w.ShowTab(MainTab::Resistances);
        auto& mest = w.session().workspace().scheme.Mest.rows;
        // ComboBox1 to ComboBox3 hold the trunk, passage and branch sections, in the order in
        // which the refusals name them.
        auto combo = [](QDialog* d, int i) {
            return d->findChild<QComboBox*>(QString("ComboBox%1").arg(i));
        };
        // findText returns -1 for a missing item, and setting index -1 clears the combo.
        auto section = [&](QDialog* d, int i, const char* item) {
            combo(d, i)->setCurrentIndex(combo(d, i)->findText(QString::fromUtf8(item)));
        };
        // Presses Записать and expects the dialog to stay open and the last recorded box to hold
        // the given text framed by bars.
        auto refused = [&](QDialog* d, const char* text) {
            d->findChild<QPushButton*>("BitBtn1")->click();
            QVERIFY(d->isVisible());
            QCOMPARE(QString::fromStdString(ui.boxes.back().text),
                     QString("|") + QString::fromUtf8(text) + "|");
        };
        // The labels styled red mark the side that the record's own section takes.
        auto redLabels = [](QDialog* d) {
            QStringList red;
            for (auto* l : d->findChildren<QLabel*>())
                if (l->styleSheet().contains("red")) red << l->text();
            return red;
        };

        // The pants tee on section 1: the trunk is preselected, passage and branch are not.
        WhenDialogOpens([&](QDialog* d) {
            WhenDialogOpens([&](QDialog* e) {
                QCOMPARE(e->windowTitle(), QString("Добавление местного сопротивления"));
                // Section 1, the record's own section, is preselected as the trunk, and the other
                // two combos start empty.
                QCOMPARE(combo(e, 1)->currentText(), QString("1 (круг.)"));
                QCOMPARE(combo(e, 2)->currentIndex(), -1);
                QCOMPARE(combo(e, 3)->currentIndex(), -1);
                QCOMPARE(redLabels(e), QStringList{"Участок - ствол :"});
                refused(e, "Вы забыли ввести номер участка-проход !");
                section(e, 2, "2 (круг.)");
                refused(e, "Вы забыли ввести номер участка-ответвление !");
                // Setting both the passage and the branch to 2 gives the refusal for repeated
                // numbers.
                section(e, 3, "2 (круг.)");
                refused(e,
                        "Номера участков ствол-проход-ответвление|для тройника должны быть "
                        "разными !");
                // Clearing the trunk again shows the missing-trunk refusal, even after the other
                // checks have passed.
                combo(e, 1)->setCurrentIndex(-1);
                refused(e, "Вы забыли ввести номер участка-ствол !");
                section(e, 1, "1 (круг.)");
                section(e, 3, "3 (круг.)");
                e->findChild<QComboBox*>("ComboBox4")->setCurrentIndex(1);  // 45 degrees
                e->findChild<QPushButton*>("BitBtn1")->click();
            });
            PickRow(d, "Тройник штанообразный вытяжной", 0);
            d->findChild<QPushButton*>("BitBtn1")->click();
        });
        QTest::keyClick(&w, Qt::Key_Insert);
        QCOMPARE(mest.size(), std::size_t(1));
        QCOMPARE(mest[0].cod, 30);
        // The section, trunk, passage and branch of the stored tee are 1, 1, 2 and 3.
        QCOMPARE((std::array{mest[0].N_uch, mest[0].ns, mest[0].np, mest[0].no}),
                 (std::array{1, 1, 2, 3}));
        QCOMPARE(mest[0].alf, 45.0);
        QVERIFY(!mest[0].ne_raschet);

        // Change: back to 30 degrees, the three coefficients typed.
        WhenDialogOpens([&](QDialog* e) {
            QCOMPARE(e->findChild<QComboBox*>("ComboBox4")->currentText(), QString("45"));
            QCOMPARE(combo(e, 3)->currentText(), QString("3 (круг.)"));
            // The coefficient field stays disabled until CheckBox1 is ticked. With the box ticked,
            // the three typed coefficients are stored and ne_raschet is set.
            QVERIFY(!e->findChild<QDoubleSpinBox*>("CurrencyEditEps")->isEnabled());
            e->findChild<QComboBox*>("ComboBox4")->setCurrentIndex(0);
            e->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
            e->findChild<QDoubleSpinBox*>("CurrencyEditEps")->setValue(0.1);
            e->findChild<QDoubleSpinBox*>("CurrencyEditEps1")->setValue(0.25);
            e->findChild<QDoubleSpinBox*>("CurrencyEditEps2")->setValue(1.5);
            e->findChild<QPushButton*>("BitBtn1")->click();
        });
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(mest.size(), std::size_t(1));
        QCOMPARE(mest[0].alf, 30.0);
        QVERIFY(mest[0].ne_raschet);
        QCOMPARE((std::array{mest[0].eps_s, mest[0].eps_p, mest[0].eps_o}),
                 (std::array{0.1, 0.25, 1.5}));

        // A supply node branch on section 3: its own side is the branch, in red.
        WhenDialogOpens([&](QDialog* d) {
            WhenDialogOpens([&](QDialog* e) {
                // The node is picked on section index 2, number 3, so the record's own section is
                // preselected as the branch and the trunk starts empty.
                QCOMPARE(combo(e, 1)->currentIndex(), -1);
                QCOMPARE(combo(e, 3)->currentText(), QString("3 (круг.)"));
                QCOMPARE(redLabels(e), QStringList{"Участок - ответвление :"});
                QVERIFY(e->findChild<QRadioButton*>("RadioGroup1_0")->isChecked());
                refused(e, "Вы забыли ввести номер участка-ствол !");
                section(e, 1, "1 (круг.)");
                section(e, 2, "3 (круг.)");
                refused(e,
                        "Номера участков ствол-проход-ответвление|для тройника должны быть "
                        "разными !");
                section(e, 2, "2 (круг.)");
                // RadioGroup1_1 is stored as n 1, and switching back to RadioGroup1_0 later stores
                // n 0.
                e->findChild<QRadioButton*>("RadioGroup1_1")->click();  // by formula
                e->findChild<QPushButton*>("BitBtn1")->click();
            });
            PickRow(d, "Ответвление узла (тройник, крестовина) круглого сечения (приток)", 2);
            d->findChild<QPushButton*>("BitBtn1")->click();
        });
        QTest::keyClick(&w, Qt::Key_Insert);
        QCOMPARE(mest.size(), std::size_t(2));
        const auto& node = mest[1];  // sorted by section: the tee on 1 stays first
        QCOMPARE(node.cod, 73);
        QCOMPARE((std::array{node.N_uch, node.ns, node.np, node.no}), (std::array{3, 1, 2, 3}));
        QCOMPARE(node.n, 1.0);

        // Change the node back to the table; then delete both, the node first.
        WhenDialogOpens([&](QDialog* e) {
            QVERIFY(e->findChild<QRadioButton*>("RadioGroup1_1")->isChecked());
            e->findChild<QRadioButton*>("RadioGroup1_0")->click();
            e->findChild<QPushButton*>("BitBtn1")->click();
        });
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(mest[1].n, 0.0);
        // One answer is queued for each deletion, and each one confirms.
        ui.answers = {1, 1};
        QTest::keyClick(&w, Qt::Key_Delete);
        QCOMPARE(mest.size(), std::size_t(1));
        QCOMPARE(mest[0].cod, 30);
        // The second Delete removes the tee that remained.
        QTest::keyClick(&w, Qt::Key_Delete);
        QVERIFY(mest.empty());
    }

    // ui.resultsShown counts the calculations shown. Entering the tab runs one only when
    // needsRecalc is set, while the calculate button runs one regardless.
    void calculationFromTheTableTab() {
        Folder();
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Scheme(0)));
        w.show();
        MutableWorkspace(w.session()).scheme.Shem.rows[1].N_pred = "1";  // one network: 1 feeds 5
        MutableWorkspace(w.session()).scheme.Shem.rows[0].V_uch = 5;
        MutableWorkspace(w.session()).scheme.Shem.rows[1].V_uch = 5;
        MutableWorkspace(w.session()).state.needsRecalc = true;
        w.ShowTab(MainTab::CalculationTable);  // entering the tab recalculates
        QCOMPARE(ui.resultsShown, 1);
        QVERIFY(!w.session().workspace().state.needsRecalc);
        // Section 1's own flow of 100 is its qi.
        QVERIFY(w.session().workspace().scheme.Shem.rows[0].qi == 100);
        QVERIFY(
            w.findChild<QLabel*>("lossSummary")->text().startsWith("Общие потери по магистрали="));
        w.ShowTab(MainTab::Sections);
        w.ShowTab(MainTab::CalculationTable);  // nothing changed: no new run
        QCOMPARE(ui.resultsShown, 1);
        w.findChild<QPushButton*>("calculate")->click();
        QCOMPARE(ui.resultsShown, 2);
        // The compensation of a section with predecessors is refused with its reason.
        auto* grid = w.findChild<QTableView*>("calculationGrid");
        // Row 1 is section 5, which has section 1 as its predecessor.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        w.findChild<QPushButton*>("compensation")->click();
        QCOMPARE(QString::fromStdString(ui.boxes.back().text),
                 QString("|Участок № 5 не является конечным.|Компенсация избыточного давления не "
                         "требуется.|"));
        // The popup menu writes the table to the file named in the dialog.
        ui.files = {(folder_ / "t.csv").string()};
        Action(grid, "exportCsv")->trigger();
        QVERIFY(fs::file_size(folder_ / "t.csv") > 100);
    }

    // A section chosen in the diagram is chosen in both grids and the reverse; a double click
    // opens its dialog; the diagram follows a calculation, an edit and a new scheme.
    void diagramSelectionFollowsTheGrids() {
        Folder();
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Scheme(0)));
        MutableWorkspace(w.session()).scheme.Shem.rows[1].N_pred = "1";
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* tabs = w.findChild<QTabWidget*>("tabs");
        // The network diagram is the last tab.
        QCOMPARE(tabs->tabText(tabs->count() - 1), QString("Схема сети"));
        w.ShowTab(MainTab::CalculationTable);  // calculates
        w.ShowTab(MainTab::NetworkDiagram);
        // The cast relies on the diagram tab's page being a DiagramTab.
        auto* tab = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
        QVERIFY(tab->diagram().withResults);
        QVERIFY(tab->diagram().faults.empty());
        auto* view = tab->findChild<QGraphicsView*>("diagramView");
        auto* sections = w.findChild<QTableView*>("sectionsGrid");
        auto* table = w.findChild<QTableView*>("calculationGrid");
        // centerOn first brings the section into the viewport, so the point mapped from the scene
        // lies within the widget that receives the click. SectionPoint is empty for a row that has
        // no drawn section.
        auto click = [&](std::size_t row, bool twice = false) {
            const auto at = tab->SectionPoint(row);
            QVERIFY(at);
            view->centerOn(*at);
            const QPoint p = view->mapFromScene(*at);
            if (twice)
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
            else
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
        };
        // Clicking row 1 in the diagram selects it there and moves both grids to row 1.
        click(1);
        QCOMPARE(tab->SelectedRow(), std::optional<std::size_t>(1));
        QCOMPARE(sections->currentIndex().row(), 1);
        QCOMPARE(table->currentIndex().row(), 1);
        // Choosing a row in either grid moves the diagram frame and the other grid to it.
        sections->setCurrentIndex(sections->model()->index(0, 2));
        QCOMPARE(tab->SelectedRow(), std::optional<std::size_t>(0));
        QCOMPARE(table->currentIndex().row(), 0);
        table->setCurrentIndex(table->model()->index(1, 3));
        QCOMPARE(tab->SelectedRow(), std::optional<std::size_t>(1));
        QCOMPARE(sections->currentIndex().row(), 1);
        w.ShowTab(MainTab::Sections);  // the grids are refilled; the choice stays
        QCOMPARE(sections->currentIndex().row(), 1);
        w.ShowTab(MainTab::NetworkDiagram);
        // Outside every section a click clears the frame; the grids keep their row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(1, 1));
        QCOMPARE(tab->SelectedRow(), std::optional<std::size_t>());
        QCOMPARE(sections->currentIndex().row(), 1);

        // The double click opens the section's dialog; a changed section drops the results.
        QString title;
        WhenDialogOpens([&](QDialog* d) {
            title = d->windowTitle();
            d->findChild<QPushButton*>("okButton")->click();
        });
        // OK is pressed with the values unchanged, and the results are still expected to be
        // dropped.
        click(0, true);
        QCOMPARE(title, QString("Изменение характеристик участка схемы"));
        QCOMPARE(sections->currentIndex().row(), 0);
        QVERIFY(!tab->diagram().withResults);

        // A new scheme: the old sections are gone from the picture and the selection.
        ui.answers = {2};  // the changes are not saved
        // The fake gives this path to the new-scheme file dialog.
        ui.files = {(folder_ / "new.sxm").string()};
        Action(&w, "actNew")->trigger();
        // After actNew, no point is drawn for row 0 and nothing is selected.
        QCOMPARE(tab->SectionPoint(0), std::optional<QPointF>());
        QCOMPARE(tab->SelectedRow(), std::optional<std::size_t>());
    }

    void printingFromTheTableTab() {
        Folder();
        // The report template blank.rtf is copied in from KVILON_TEMPLATE, which the build must
        // define.
        fs::copy_file(KVILON_TEMPLATE, folder_ / "blank.rtf", fs::copy_options::overwrite_existing);
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Scheme(0)));
        w.show();
        MutableWorkspace(w.session()).scheme.Shem.rows[1].N_pred = "1";
        w.ShowTab(MainTab::CalculationTable);
        // Two full printouts of one calculation: two documents, numbered 1 and 2.
        w.findChild<QPushButton*>("printFull")->click();
        w.findChild<QPushButton*>("printFull")->click();
        // Each printout writes the next numbered file in TEMP. _ot1 and _ot2 come from one
        // calculation and so have the same size.
        QVERIFY(fs::exists(folder_ / "TEMP" / "_ot1.rtf"));
        QVERIFY(fs::exists(folder_ / "TEMP" / "_ot2.rtf"));
        QCOMPARE(fs::file_size(folder_ / "TEMP" / "_ot1.rtf"),
                 fs::file_size(folder_ / "TEMP" / "_ot2.rtf"));
        // The short report closes the stream: the next full printout calculates again.
        const int runs = ui.resultsShown;
        w.findChild<QPushButton*>("print")->click();
        QVERIFY(fs::exists(folder_ / "TEMP" / "_ot3.rtf"));
        w.findChild<QPushButton*>("printFull")->click();
        QCOMPARE(ui.resultsShown, runs + 1);
        QVERIFY(fs::exists(folder_ / "TEMP" / "_ot4.rtf"));
    }

    // One kind of each terminal family through the selection and element dialogs: a refused
    // "Записать" keeps the dialog open and writes nothing; then add, change and delete.
    void terminalKindsAddedChangedAndDeleted_data() {
        // refused holds CurrencyEdit values that must be turned down with warning, accepted holds
        // values stored with eps, and changed holds values typed through F4 that give changedEps.
        // For the inlet, 1 - fo/f1 gives 1 - 100/400 = 0.75, and 200 of 400 gives 0.5, while 500
        // of 400 is refused. The diffuser's 45 degrees is over the limit, and the distributor's
        // diameter of 0 counts as not entered.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<double>>("refused");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QList<double>>("accepted");
        QTest::addColumn<double>("eps");
        QTest::addColumn<QList<double>>("changed");
        QTest::addColumn<double>("changedEps");
        // d 200, bo 30: bo/d 0.15 between 4.0 and 2.8; bo 100 is taken as bo/d 0.3.
        QTest::newRow("air distributor")
            << "Воздухораспределитель 2-х струйный с перфорир.диском типа ВДП" << 22
            << QList<double>{0, 30} << "|Вы забыли ввести диаметр патрубка|"
            << QList<double>{200, 30} << 3.4 << QList<double>{200, 100} << 1.9;
        // 1 - fo/f1.
        QTest::newRow("inlet") << "Вход в трубу с острой кромкой" << 34 << QList<double>{500, 400}
                               << "|Малое сечение должно быть меньше большого !|"
                               << QList<double>{100, 400} << 0.75 << QList<double>{200, 400} << 0.5;
        // fo/f1 0.3 at 20 deg; 5 deg is looked up at 10.
        QTest::newRow("diffuser") << "Диффузор пирамидальный" << 50
                                  << QList<double>{30000, 100000, 45}
                                  << "|Угол раскрытия не может быть| больше 40 град. !|"
                                  << QList<double>{30000, 100000, 20} << 0.24
                                  << QList<double>{30000, 100000, 5} << 0.11;
    }
    void terminalKindsAddedChangedAndDeleted() {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QList<double>, refused);
        QFETCH(QString, warning);
        QFETCH(QList<double>, accepted);
        QFETCH(double, eps);
        QFETCH(QList<double>, changed);
        QFETCH(double, changedEps);
        Folder();
        FakeUserInterface ui;
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(Scheme(0)));
        w.show();
        w.ShowTab(MainTab::Resistances);
        auto& mest = w.session().workspace().scheme.Mest.rows;
        // Fills CurrencyEdit1, CurrencyEdit2 and so on from values in order; for the diffuser
        // rows, the last field is the angle.
        auto type = [](QDialog* e, const QList<double>& values) {
            for (int i = 0; i < values.size(); ++i)
                e->findChild<QDoubleSpinBox*>(QString("CurrencyEdit%1").arg(i + 1))
                    ->setValue(values[i]);
        };
        // The refusal is collected in a flag and verified after Insert returns, on the test's own
        // stack, because a QVERIFY inside the callback would only return from the lambda.
        bool refusedAndOpen = false;
        WhenDialogOpens([&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("ListBox1");
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == kind) list->setCurrentRow(i);
            d->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(0);
            WhenDialogOpens([&](QDialog* e) {
                type(e, refused);
                e->findChild<QPushButton*>("BitBtn1")->click();
                // The flag is true only if the dialog stayed open, nothing was written, a box was
                // shown and its text is the row's warning.
                refusedAndOpen = e->isVisible() && mest.empty() && !ui.boxes.empty() &&
                                 QString::fromStdString(ui.boxes.back().text) == warning;
                type(e, accepted);
                e->findChild<QPushButton*>("BitBtn1")->click();
            });
            d->findChild<QPushButton*>("BitBtn1")->click();
        });
        QTest::keyClick(&w, Qt::Key_Insert);
        QVERIFY(refusedAndOpen);
        QCOMPARE(mest.size(), std::size_t(1));
        QCOMPARE(mest[0].cod, code);
        QCOMPARE(mest[0].eps, eps);

        WhenDialogOpens([&](QDialog* e) {
            type(e, changed);
            e->findChild<QPushButton*>("BitBtn1")->click();
        });
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(mest.size(), std::size_t(1));
        // The change keeps the record's number 1.
        QCOMPARE(mest[0].n_zap, 1);
        QCOMPARE(mest[0].eps, changedEps);

        ui.answers = {1};
        QTest::keyClick(&w, Qt::Key_Delete);
        QVERIFY(mest.empty());
    }

    // Records are refused until both a name and a roughness are given, and each refusal keeps the
    // dialog open and adds a box.
    void materialEntryRefusesAndStaysOpen() {
        FakeUserInterface ui;
        MaterialEntryDialog d(ui, "Добавление", "", 0);
        d.show();
        auto* ok = d.findChild<QPushButton*>("okButton");
        ok->click();
        QVERIFY(d.isVisible());
        QCOMPARE(QString::fromStdString(ui.boxes.back().text),
                 QString("|Вы забыли ввести наименование|материала ! |"));
        d.findChild<QLineEdit*>("nameEdit")->setText("медь");
        ok->click();
        QCOMPARE(QString::fromStdString(ui.boxes.back().text),
                 QString("|Вы забыли ввести шероховатость ! |"));
        d.findChild<QDoubleSpinBox*>("keEdit")->setValue(0.01);
        ok->click();
        // Only the third click accepts the dialog.
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void materialsDialogDeletesAfterAsking() {
        FakeUserInterface ui;
        // Opens the materials catalogue of a new program folder.
        MaterialsDialog d(ui, Folder());
        d.show();
        auto* grid = d.findChild<QTableWidget*>("materialsGrid");
        // A new folder is expected to yield a catalogue of 16 entries.
        QCOMPARE(grid->rowCount(), 16);
        QCOMPARE(grid->item(0, 0)->text(), QString("cталь новые"));
        ui.answers = {1};
        grid->selectRow(1);
        // Delete acts on the selected row 1 once the queued answer 1 confirms it, leaving 15 rows.
        QTest::keyClick(&d, Qt::Key_Delete);
        QCOMPARE(grid->rowCount(), 15);
        QCOMPARE(QString::fromStdString(ui.boxes.back().caption), QString("Удаление"));
        QTest::keyClick(&d, Qt::Key_Escape);  // closing writes the catalogue
        // Reading the catalogue back from the folder shows that the deletion was written.
        QCOMPARE(LoadMaterials(folder_, ui).Size(), std::size_t(15));
    }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
