// Undo and redo of the scheme's changes through the main window's menu.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <optional>

#include "fake_ui.hpp"
#include "session_access.hpp"
#include "ui/main_window.hpp"
#include "ui/undo_history.hpp"
#include "ui/window_testing.hpp"
#include "workspace/table_set_file.hpp"

using namespace kvilon;
using kvilon::testing::WhenDialogOpens;
namespace fs = std::filesystem;

class UndoTest : public QObject {
    Q_OBJECT

    std::optional<testing::ProgramFolder> program_;
    fs::path folder_;

    std::string Scheme() {
        folder_ = program_.emplace().Path();
        const auto brick = [](int number, const char* predecessors) {
            return testing::Section(number, predecessors, 100)
                .Length(5)
                .Velocity(5)
                .Round()
                .Material("кирпич", 0);
        };
        const kvilon::Scheme s = testing::SchemeOf({brick(1, ""), brick(2, "1")}, {}, {},
                                                   testing::Params().Air(20, 1.2));
        auto path = (folder_ / "s.sxm").string();
        if (!WriteTableSet(path, s.Tables())) qFatal("the test scheme was not written");
        return path;
    }

  private slots:
    void cleanup() { program_.reset(); }

    // Edits of every kind, undone back to the saved state and redone again.
    void everyEditUndoneAndRedone() {
        FakeUserInterface ui;
        const std::string path = Scheme();
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(path));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Workspace& ws = MutableWorkspace(w.session());
        const kvilon::Scheme saved = ws.scheme;
        QUndoStack* stack = w.history().Stack();
        QAction* undo = w.findChild<QAction*>("actUndo");
        QAction* redo = w.findChild<QAction*>("actRedo");
        QVERIFY(undo && redo);
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->text(), QString("&Отменить"));

        // A section added through its dialog.
        w.ShowTab(MainTab::Sections);
        WhenDialogOpens([](QDialog* d) {
            d->findChild<QDoubleSpinBox*>("numberEdit")->setValue(3);
            d->findChild<QDoubleSpinBox*>("lengthEdit")->setValue(4);
            d->findChild<QDoubleSpinBox*>("flowEdit")->setValue(50);
            d->findChild<QPushButton*>("okButton")->click();
        });
        QTest::keyClick(&w, Qt::Key_Insert);
        QCOMPARE(ws.scheme.Shem.Size(), std::size_t(3));
        QCOMPARE(undo->text(), QString("&Отменить добавление участка № 3"));
        QVERIFY(ws.state.schemeModified);

        // An element through the selection and element dialogs.
        w.ShowTab(MainTab::Resistances);
        WhenDialogOpens([](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("ListBox1");
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == QString("Колено с острыми кромками круглого сечения"))
                    list->setCurrentRow(i);
            d->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(0);
            WhenDialogOpens([](QDialog* e) {
                e->findChild<QDoubleSpinBox*>("CurrencyEdit1")->setValue(90);
                e->findChild<QPushButton*>("BitBtn1")->click();
            });
            d->findChild<QPushButton*>("BitBtn1")->click();
        });
        QTest::keyClick(&w, Qt::Key_Insert);
        QCOMPARE(ws.scheme.Mest.Size(), std::size_t(1));
        QCOMPARE(undo->text(),
                 QString("&Отменить добавление местного сопротивления на участке № 1"));

        // A temperature typed digit by digit is one step.
        w.ShowTab(MainTab::Parameters);
        auto* temperature = w.findChild<QDoubleSpinBox*>("field1");
        temperature->setValue(2);
        temperature->setValue(25);
        QCOMPARE(ws.state.airTemp, 25.0);
        QCOMPARE(undo->text(), QString("&Отменить изменение параметров среды"));
        QCOMPARE(stack->count(), 3);

        // The kind, then the floors of natural ventilation.
        w.findChild<QRadioButton*>("kind2")->click();
        QCOMPARE(undo->text(), QString("&Отменить изменение вида расчета"));
        w.ShowTab(MainTab::Floors);
        w.findChild<QDoubleSpinBox*>("storeysEdit")->setValue(3);
        QCOMPARE(undo->text(), QString("&Отменить изменение этажей"));
        w.ShowTab(MainTab::Parameters);  // leaving the floors tab stores it: the same step
        QCOMPARE(stack->count(), 5);
        const kvilon::Scheme edited = ws.scheme;

        // All undone: the scheme as saved, unchanged again.
        for (int i = 0; i < 5; ++i) undo->trigger();
        QVERIFY(!undo->isEnabled());
        QCOMPARE(ws.state.calcKind, 0);
        QCOMPARE(ws.state.airTemp, 20.0);
        QCOMPARE(w.findChild<QDoubleSpinBox*>("field1")->value(), 20.0);
        QVERIFY(ws.scheme.Shem == saved.Shem);
        QVERIFY(ws.scheme.Mest == saved.Mest);
        QVERIFY(ws.scheme.Etaz == saved.Etaz);
        QVERIFY(!ws.state.schemeModified);
        QVERIFY(ws.state.needsRecalc);

        // All redone.
        QCOMPARE(redo->text(), QString("&Повторить добавление участка № 3"));
        for (int i = 0; i < 5; ++i) redo->trigger();
        QVERIFY(!redo->isEnabled());
        QVERIFY(ws.scheme.Shem == edited.Shem);
        QVERIFY(ws.scheme.Mest == edited.Mest);
        QVERIFY(ws.scheme.Param == edited.Param);
        QCOMPARE(ws.state.calcKind, 2);
        QVERIFY(ws.state.schemeModified);

        // Saved here: one undo changes the scheme, the redo makes it unchanged again.
        w.findChild<QAction*>("actSave")->trigger();
        QVERIFY(!ws.state.schemeModified);
        undo->trigger();
        QVERIFY(ws.state.schemeModified);
        redo->trigger();
        QVERIFY(!ws.state.schemeModified);

        // A new edit after an undo drops the steps ahead; Ctrl+Z undoes from the keyboard.
        undo->trigger();
        w.ShowTab(MainTab::Parameters);
        w.findChild<QDoubleSpinBox*>("field1")->setValue(18);
        QVERIFY(!redo->isEnabled());
        // A field keeps Ctrl+Z for its own text; after the dialogs the window is made active
        // again, as a window manager would.
        w.findChild<QWidget*>("tabs")->setFocus();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keySequence(&w, QKeySequence::Undo);
        QCOMPARE(ws.state.airTemp, 25.0);

        // Another scheme starts the history anew.
        ui.answers = {2};
        ui.files = {path};
        w.findChild<QAction*>("actLoad")->trigger();
        QCOMPARE(stack->count(), 0);
        QVERIFY(!undo->isEnabled());
    }

    // A long history keeps its last hundred steps.
    void historyKeepsAHundredSteps() {
        FakeUserInterface ui;
        const std::string path = Scheme();
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(path));
        auto* temperature = w.findChild<QDoubleSpinBox*>("field1");
        // Kind changes are not folded together.
        for (int i = 0; i < 120; ++i)
            w.findChild<QRadioButton*>(i % 2 ? "kind0" : "kind1")->click();
        QCOMPARE(w.history().Stack()->count(), 100);
        temperature->setValue(30);
        QCOMPARE(w.history().Stack()->count(), 100);
    }
};

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
