// The "Шум" dialog driven offscreen through its real widgets, and how the main window reaches it.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "fake_ui.hpp"
#include "ui/main_window.hpp"
#include "ui/noise_dialog.hpp"
#include "ui/window_testing.hpp"

using namespace kvilon;

namespace {

// Looks a child up by object name. A missing widget stops the whole test run through qFatal
// instead of failing one check, so renaming a widget breaks every test here.
template <class T>
T* Child(QWidget* w, const char* name) {
    auto* c = w->findChild<T*>(name);
    if (!c) qFatal("no child %s", name);
    return c;
}

// The office example opened in a session of its own program folder.
struct Office {
    // Members are built in declaration order, so the folder and the fake interface must come
    // before the session, which takes both.
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    Session session{ui, folder.Path()};
    Office() {
        // The example is copied into the program folder first. If the session cannot open the
        // copy, the run is stopped.
        const auto path = testing::CopyExample(folder, "office-supply.sxm");
        if (!session.Start(path)) qFatal("cannot open the example");
    }
};

}  // namespace

class NoiseWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // A room typed for the first end section by keyboard, its use picked, the results shown
    // red over a strict limit, then written.
    void roomTypedComputedAndWritten() {
        Office o;
        NoiseDialog d(o.session);
        d.show();
        d.ShowTab(1);
        auto* ends = Child<QTableWidget>(&d, "endSections");
        QVERIFY(ends->rowCount() > 1);
        // Before any typing, column 1 of the first end section shows the text for "no room".
        QCOMPARE(ends->item(0, 1)->text(), QString::fromUtf8(kNoiseNoRoom));
        auto* given = Child<QCheckBox>(&d, "roomGiven");
        given->setFocus();
        // Space ticks the check box, which gives the first end section a room. The volume field
        // then takes the focus, as the next check confirms.
        QTest::keyClick(given, Qt::Key_Space);
        QVERIFY(d.Form().ends[0].room);
        auto* volume = Child<QLineEdit>(&d, "roomVolume");
        QVERIFY(volume->hasFocus());
        QTest::keyClicks(volume, "60");
        QTest::keyClick(volume, Qt::Key_Tab);
        // Tab moves on to the reverberation field. Its text is kept in the form exactly as typed,
        // comma included.
        QTest::keyClicks(QApplication::focusWidget(), "0,6");
        QCOMPARE(d.Form().ends[0].room->reverberation, std::string("0,6"));
        QCOMPARE(ends->item(0, 3)->text(), QString("60"));
        auto* problem = Child<QLabel>(&d, "noiseProblem");
        QVERIFY(problem->text().isEmpty());
        Child<QLineEdit>(&d, "roomLimit")->setText("");
        // An empty limit followed by a letter is not a valid limit, so the problem label names the
        // NR limit.
        QTest::keyClicks(Child<QLineEdit>(&d, "roomLimit"), "x");
        QVERIFY(problem->text().contains("норма NR"));
        // Picking a use sets the limit.
        auto* use = Child<QComboBox>(&d, "roomUse");
        // The index must be above zero because entry 0 of the use list is the blank one.
        const int night = use->findText(QString::fromStdString(o.session.NoiseData().uses[5].name));
        QVERIFY(night > 0);
        use->setCurrentIndex(night);
        // setCurrentIndex alone does not emit activated, and the dialog reacts to activated, so
        // the signal is sent by hand.
        emit use->activated(night);
        QCOMPARE(Child<QLineEdit>(&d, "roomLimit")->text(), QString("20"));
        QVERIFY(problem->text().isEmpty());

        d.ShowTab(3);  // the results computed on opening the tab
        auto* results = Child<QTableWidget>(&d, "noiseResults");
        QCOMPARE(results->rowCount(), 1);
        QCOMPARE(results->item(0, 0)->text(), ends->item(0, 0)->text());
        QCOMPARE(results->item(0, 11)->text(), QString("NR20"));
        // The dark red text marks a result over the strict NR20 limit set by the picked use.
        QCOMPARE(results->item(0, 0)->foreground().color(), QColor(0xc0, 0, 0));
        QVERIFY(Child<QLabel>(&d, "noiseNotes")->text().startsWith("Нет звуковых данных"));

        Child<QPushButton>(&d, "writeButton")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(o.session.HasNoiseData());
        QCOMPARE(o.session.NoiseData().rooms.size(), std::size_t{1});
        // Writing asks nothing, so no message box was shown.
        QVERIFY(o.ui.boxes.empty());
    }

    // Escape with edits not written asks; "Отмена" keeps the dialog, "Не записывать" closes it.
    void escapeAsksAboutEdits() {
        Office o;
        NoiseDialog d(o.session);
        d.show();
        auto* source = Child<QComboBox>(&d, "fanSource");
        source->setCurrentIndex(2);
        // Source index 2 enables the sound power entry and disables the rotation speed.
        QVERIFY(Child<QLineEdit>(&d, "fanLw0")->isEnabled());
        QVERIFY(!Child<QLineEdit>(&d, "fanRpm")->isEnabled());
        // The answers are used one per message box in order. 3 keeps the dialog open on the first
        // Escape, and 2 closes it without writing on the second.
        o.ui.answers = {3, 2};
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(o.ui.boxes.size(), std::size_t{2});
        QCOMPARE(o.ui.boxes[0].text, std::string(kNoiseUnwrittenQuestion));
        // Neither answer wrote anything to the session.
        QVERIFY(!o.session.HasNoiseData());
    }

    void uses() {
        Office o;
        NoiseDialog d(o.session);
        d.show();
        d.ShowTab(2);
        auto* table = Child<QTableWidget>(&d, "roomUses");
        const int count = table->rowCount();
        Child<QPushButton>(&d, "addUse")->click();
        QCOMPARE(table->rowCount(), count + 1);
        // Editing the new row's cells updates the form's last use directly; "дБА" becomes the DbA
        // limit kind.
        table->item(count, 0)->setText("Серверная");
        table->item(count, 1)->setText("дБА");
        table->item(count, 2)->setText("60");
        QCOMPARE(d.Form().uses.back(), (NoiseUseFields{"Серверная", NoiseLimit::Kind::DbA, "60"}));
        // The current cell picks the row that deleteUse removes.
        table->setCurrentCell(0, 0);
        Child<QPushButton>(&d, "deleteUse")->click();
        QCOMPARE(table->rowCount(), count);
        // The room use combo lists each remaining use plus its blank first entry.
        QCOMPARE(Child<QComboBox>(&d, "roomUse")->count(), count + 1);  // with the blank
    }

    void mainWindowOpensItFromTheMenuAndTheTable() {
        const testing::ProgramFolder folder;
        FakeUserInterface ui;
        MainWindow w(folder, &ui);
        QVERIFY(w.Start(testing::CopyExample(folder, "office-supply.sxm")));
        w.show();
        // Both the menu action and the one named "noise" are tried, and each must open the same
        // dialog.
        for (const char* name : {"actNoise", "noise"}) {
            bool opened = false;
            // The hook is set anew before each trigger. It records whether the noise dialog opened
            // and rejects it, so nothing is written.
            testing::WhenDialogOpens([&](QDialog* d) {
                opened = d->objectName() == "NoiseDialog";
                d->reject();
            });
            Child<QAction>(&w, name)->trigger();
            QVERIFY2(opened, name);
        }
    }
};

QTEST_MAIN(NoiseWindowsTest)
#include "noise_windows_test.moc"
