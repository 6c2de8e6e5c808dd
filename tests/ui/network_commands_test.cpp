// "Перенумеровать сеть" with its preview, "Найти участок", "Увязка сети подбором сечений…",
// the diagram's edits of the network and sections copied and pasted, in the main window.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "fake_ui.hpp"
#include "session/dialog_closing.hpp"
#include "session_access.hpp"
#include "ui/diagram_tab.hpp"
#include "ui/main_window.hpp"
#include "ui/undo_history.hpp"
#include "ui/window_testing.hpp"

using namespace kvilon;
using kvilon::testing::WhenDialogOpens;
namespace fs = std::filesystem;

// Qt Test fixture whose private slots each run as one test, with cleanup called after each of
// them. Every test builds its own scheme through Scheme() and opens a MainWindow on it. Dialogs
// are driven by a WhenDialogOpens handler registered before the action that opens them.
// FakeUserInterface keeps each message box shown in ui.boxes and takes the answers to questions
// from ui.answers.
class NetworkCommandsTest : public QObject {
    Q_OBJECT

    std::optional<testing::SchemeInProgramFolder> files_;
    // Program folder of the current scheme, set by Scheme() and passed to each MainWindow, so it
    // must be filled before a window is built.
    fs::path folder_;

    // The fan at 3; branches 2 (ends 1, 4) and 5 (ends 6, 7), 7 the longest way. A tee at
    // the joint of 2 and a node fitting at 5 name their sections.
    std::string Scheme() {
        // Every section shares velocity 5, the round shape and the same material, and differs only
        // in number, predecessor list and length. The predecessor string lists the sections that
        // feed into it, so "2,5" makes 2 and 5 the ends that join section 3.
        const auto duct = [](int number, const char* predecessors, double length) {
            return testing::Section(number, predecessors, 100)
                .Length(length)
                .Velocity(5)
                .Round()
                .Material("кирпич", 0);
        };
        // emplace replaces the scheme of any earlier call. The second list holds the two local
        // resistances: code 27 on section 2 joining 1 and 4, and code 70 on section 6 joining 5
        // with 6 and 7. Numbered gives them the record numbers 1 and 2, which the edit cases read
        // back as n_zap.
        files_.emplace(testing::SchemeOf(
            {duct(1, "", 10), duct(2, "1,4", 10), duct(3, "2,5", 10), duct(4, "", 10),
             duct(5, "6,7", 10), duct(6, "", 10), duct(7, "", 25)},
            {testing::Element(2, 27).Joins(2, 1, 4).Numbered(1),
             testing::Element(6, 70, "узел").Joins(5, 6, 7).Numbered(2)},
            {}, testing::Params().Air(20, 1.2)));
        // Taken before returning, because callers build the window from folder_ right after they
        // get the path.
        folder_ = files_->program.Path();
        return files_->path;
    }

    // Section numbers in table row order, so a renumbering that also reorders the rows reads back
    // as 1..7.
    static std::vector<int> Numbers(const Workspace& ws) {
        std::vector<int> n;
        for (const auto& s : ws.scheme.Shem.rows) n.push_back(s.N_uch);
        return n;
    }

    // The main window on the scheme at 1024x700, shown and active; nothing when it failed.
    std::unique_ptr<MainWindow> Shown(FakeUserInterface& ui) {
        // Called first, because it also sets folder_, which the constructor on the next line
        // needs.
        const std::string path = Scheme();
        auto w = std::make_unique<MainWindow>(folder_, &ui);
        // A failed start or a window that never becomes active gives null, which every caller
        // checks with QVERIFY.
        if (!w->Start(path)) return nullptr;
        w->resize(1024, 700);
        w->show();
        // Without activation, key clicks and shortcuts such as Ctrl+F would not reach the window.
        if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
        return w;
    }

    // The same on a tab.
    std::unique_ptr<MainWindow> ShownOn(FakeUserInterface& ui, MainTab tab) {
        auto w = Shown(ui);
        if (!w) return nullptr;
        w->ShowTab(tab);
        // Lets the tab switch take effect, including the actions it enables or disables, before
        // the test acts on it.
        QApplication::processEvents();
        return w;
    }

  private slots:
    // Drops the scheme of the test that just ran, so the next test's Scheme() starts from a new
    // one.
    void cleanup() { files_.reset(); }

    // The preview lists old -> new; cancelled it changes nothing; accepted it is one step
    // named in the menu, the references follow and the chosen section stays chosen.
    void renumberPreviewedAndUndone() {
        FakeUserInterface ui;
        const auto window = Shown(ui);
        QVERIFY(window);
        MainWindow& w = *window;
        Workspace& ws = MutableWorkspace(w.session());
        // Copy compared against after the cancel and after the undo, to prove both left the tables
        // as they were.
        const kvilon::Scheme saved = ws.scheme;
        QUndoStack* stack = w.history().Stack();
        QAction* renumber = w.findChild<QAction*>("actRenumber");
        QAction* undo = w.findChild<QAction*>("actUndo");
        QVERIFY(renumber && renumber->isEnabled());
        // The diagram tab's page is a DiagramTab, which this cast relies on to reach SelectRow and
        // SelectedRow.
        auto* diagram = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
        diagram->SelectRow(6);  // section 7

        QStringList shown;
        std::string topic;
        // Registered before the trigger, because the dialog is modal: trigger returns only after
        // this handler has read the table and cancelled.
        WhenDialogOpens([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Перенумеровать сеть"));
            topic = w.session().HelpContext();  // F1 shows the page of renumbering
            auto* table = d->findChild<QTableWidget*>("renumberTable");
            // Each row reads "old->new" from columns 0 and 1, in the order the dialog lists them.
            for (int r = 0; r < table->rowCount(); ++r)
                shown << table->item(r, 0)->text() + "->" + table->item(r, 1)->text();
            shown << d->findChild<QLabel*>("ruleLabel")->text();
            d->findChild<QPushButton*>("cancelButton")->click();
        });
        renumber->trigger();
        // The help topic is "setka" only while the dialog is open, and is put back once it closes.
        QCOMPARE(topic, std::string("setka"));
        QVERIFY(w.session().HelpContext() != "setka");
        // Traced on this scheme: the fan 3 becomes 1, then the branch through 5 is taken before
        // branch 2, and 7 (25 m) before 6. So 5->2, 7->3 and 6->4, and only then 2->5, 1->6, 4->7.
        QCOMPARE(shown, QStringList({"3->1", "5->2", "7->3", "6->4", "2->5", "1->6", "4->7",
                                     "Главная линия - по расчету."}));
        QVERIFY(ws.scheme.Shem == saved.Shem);
        // Cancelling pushes nothing onto the undo stack.
        QCOMPARE(stack->count(), 0);

        WhenDialogOpens([](QDialog* d) { d->findChild<QPushButton*>("okButton")->click(); });
        renumber->trigger();
        // The rows are reordered too, so that row i now holds section i+1.
        QCOMPARE(Numbers(ws), std::vector<int>({1, 2, 3, 4, 5, 6, 7}));
        // Row 0 is old section 3, whose list "2,5" is mapped element by element (2->5, 5->2) with
        // its order kept.
        QCOMPARE(ws.scheme.Shem.rows[0].N_pred, std::string("5,2"));
        // Worked through: the tee was on old 2 joining 1 and 4, now 5 joining 6 and 7. The node
        // was on old 6, now 4, and its sections map 5->2, 6->4, 7->3. The Mest rows are ordered by
        // section, so the node on 4 comes first.
        const auto& tee = ws.scheme.Mest.rows[1];  // now on section 5, after the node on 4
        QCOMPARE(std::vector<int>({tee.cod, tee.N_uch, tee.ns, tee.np, tee.no}),
                 std::vector<int>({27, 5, 5, 6, 7}));
        const auto& node = ws.scheme.Mest.rows[0];
        QCOMPARE(std::vector<int>({node.cod, node.N_uch, node.ns, node.np, node.no}),
                 std::vector<int>({70, 4, 2, 4, 3}));
        // The chosen old section 7 is new section 3, which is row 2, in both the diagram and the
        // grid.
        QCOMPARE(diagram->SelectedRow(), std::optional<std::size_t>(2));
        auto* grid = w.findChild<QTableView*>("sectionsGrid");
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(undo->text(), QString("&Отменить перенумерацию сети"));
        QCOMPARE(stack->count(), 1);
        QVERIFY(ws.state.schemeModified);

        // Renumbered once, the network is in order: said, nothing recorded.
        renumber->trigger();
        // It is the first box of the test, because the cancel and the accepted renumbering showed
        // none.
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QCOMPARE(ui.boxes.back().text, std::string("|Участки уже пронумерованы по порядку.|"));
        QCOMPARE(stack->count(), 1);

        // One undo restores both the sections and the local resistances, and redo brings back the
        // whole renumbering.
        undo->trigger();
        QVERIFY(ws.scheme.Shem == saved.Shem);
        QVERIFY(ws.scheme.Mest == saved.Mest);
        w.findChild<QAction*>("actRedo")->trigger();
        QCOMPARE(Numbers(ws), std::vector<int>({1, 2, 3, 4, 5, 6, 7}));
    }

    // Escape with values typed asks whether to apply; "Применить" previews values not yet
    // previewed first (what is applied is what was seen), then applies them.
    void balanceAsksBeforeTypedValuesGo() {
        FakeUserInterface ui;
        const auto window = Shown(ui);
        QVERIFY(window);
        MainWindow& w = *window;
        bool keptOnCancel = false, previewedFirst = false;
        WhenDialogOpens([&](QDialog* d) {
            auto* tolerance = d->findChild<QLineEdit*>("toleranceEdit");
            tolerance->selectAll();
            // Replaces the selected tolerance text, so the dialog holds a typed value that has not
            // been previewed.
            QTest::keyClicks(tolerance, "8");
            // Answer 3 to the apply question is expected to keep the dialog open with nothing
            // applied.
            ui.answers = {3};
            QTest::keyClick(d, Qt::Key_Escape);
            keptOnCancel = d->isVisible();
            // Answer 1 is "Применить". Since the typed value has not been previewed yet, this
            // first press only previews it: the dialog stays and the stack stays empty.
            ui.answers = {1};
            QTest::keyClick(d, Qt::Key_Escape);
            previewedFirst = d->isVisible() && w.history().Stack()->count() == 0;
            // The same answer now applies the values already seen, which closes the dialog and
            // records one step.
            ui.answers = {1};
            QTest::keyClick(d, Qt::Key_Escape);
            if (d->isVisible()) d->done(QDialog::Rejected);  // fails below, does not hang
        });
        w.findChild<QAction*>("actBalance")->trigger();
        QVERIFY(keptOnCancel);
        QVERIFY(previewedFirst);
        // One question for each of the three Escape presses, all with the same text, caption and
        // buttons.
        QCOMPARE(ui.boxes.size(), std::size_t{3});
        QCOMPARE(ui.boxes[0].text, std::string(kBalanceUnwrittenQuestion));
        QCOMPARE(ui.boxes[0].caption, std::string(kBalanceTitle));
        QVERIFY(ui.boxes[0].buttons == kApplyNotOrCancel);
        // Only the third Escape recorded a step.
        QCOMPARE(w.history().Stack()->count(), 1);
    }

    // "Увязка сети подбором сечений…": the preview on opening, a wrong value said and nothing
    // to apply, "Применить" one step named in the menu, undone to the sizes as they were.
    void balancePreviewedAppliedAndUndone() {
        FakeUserInterface ui;
        const auto window = Shown(ui);
        QVERIFY(window);
        MainWindow& w = *window;
        Workspace& ws = MutableWorkspace(w.session());
        const kvilon::Scheme saved = ws.scheme;
        QUndoStack* stack = w.history().Stack();
        int rows = 0, totals = 0;
        bool refusedDisables = false;
        std::string topicOpen;
        // Set beforehand, to check that the dialog's own topic "uvyazka" is replaced by this one
        // again when it closes.
        w.session().SetHelpContext("shag4");
        WhenDialogOpens([&](QDialog* d) {
            topicOpen = w.session().HelpContext();
            // One balance row for each of the 7 sections, and 3 totals rows on this scheme.
            rows = d->findChild<QTableWidget*>("balanceTable")->rowCount();
            totals = d->findChild<QTableWidget*>("totalsTable")->rowCount();
            auto* tolerance = d->findChild<QLineEdit*>("toleranceEdit");
            auto* apply = d->findChild<QPushButton*>("applyButton");
            tolerance->selectAll();
            // 200 is outside the range 0 to 99.9, so the preview refuses it with a message and
            // leaves "Применить" disabled.
            QTest::keyClicks(tolerance, "200");
            d->findChild<QPushButton*>("previewButton")->click();
            refusedDisables = !apply->isEnabled();
            tolerance->selectAll();
            // A valid tolerance previewed again enables "Применить", so the click that follows
            // applies and closes the dialog.
            QTest::keyClicks(tolerance, "10");
            d->findChild<QPushButton*>("previewButton")->click();
            apply->click();
        });
        w.findChild<QAction*>("actBalance")->trigger();
        QCOMPARE(topicOpen, std::string("uvyazka"));
        QCOMPARE(w.session().HelpContext(), std::string("shag4"));
        QCOMPARE(rows, 7);
        QCOMPARE(totals, 3);
        QVERIFY(refusedDisables);
        // The only box is the refusal of 200, so the valid preview and the apply showed nothing.
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QCOMPARE(ui.boxes[0].text, std::string("|Допустимая невязка - число от 0 до 99.9 %.|"));
        QCOMPARE(stack->count(), 1);
        QCOMPARE(w.findChild<QAction*>("actUndo")->text(),
                 QString("&Отменить увязку сети подбором сечений"));
        // After balancing, every section's zad holds "d".
        for (const auto& s : ws.scheme.Shem.rows) QCOMPARE(s.zad, std::string("d"));
        w.findChild<QAction*>("actUndo")->trigger();
        // One undo restores the local resistances and every section's zad, row by row.
        QVERIFY(ws.scheme.Mest == saved.Mest);
        for (std::size_t i = 0; i < saved.Shem.Size(); ++i)
            QCOMPARE(ws.scheme.Shem.rows[i].zad, saved.Shem.rows[i].zad);
    }

    // A network that cannot be renumbered is refused before any preview.
    void renumberRefused() {
        FakeUserInterface ui;
        const std::string path = Scheme();
        // Never shown, because the refusal comes from the scheme's check alone.
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(path));
        Workspace& ws = MutableWorkspace(w.session());
        // Written straight into the workspace, so no undo step exists. Section 1 now names a
        // predecessor 9 that is absent from the scheme.
        ws.scheme.Shem.rows[0].N_pred = "9";
        w.findChild<QAction*>("actRenumber")->trigger();
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QVERIFY(
            ui.boxes[0].text.starts_with("|Перенумеровать сеть нельзя:|Не существует участок № 9"));
        // Section 1 keeps its number, so nothing was renumbered before the refusal.
        QCOMPARE(ws.scheme.Shem.rows[0].N_uch, 1);
    }

    // Ctrl+F from every tab finds the section and chooses it in the grids and the diagram;
    // a tab without sections turns to the sections grid. A number no section has is said.
    void findSectionFromEveryTab() {
        FakeUserInterface ui;
        const std::string path = Scheme();
        MainWindow w(folder_, &ui);
        QVERIFY(w.Start(path));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* diagram = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
        auto* sections = w.findChild<QTableView*>("sectionsGrid");
        auto* calculation = w.findChild<QTableView*>("calculationGrid");
        // Each case gives the tab that is current, the number typed, the row expected to be chosen
        // (number minus one, since rows run 1..7) and the tab expected afterwards. Parameters has
        // no sections, so it turns to Sections.
        const struct {
            MainTab tab;
            const char* typed;
            std::size_t row;
            MainTab shown;
        } cases[] = {
            {MainTab::Parameters, "5", 4, MainTab::Sections},
            {MainTab::Sections, "7", 6, MainTab::Sections},
            {MainTab::Resistances, "2", 1, MainTab::Resistances},
            {MainTab::CalculationTable, "4", 3, MainTab::CalculationTable},
            {MainTab::NetworkDiagram, "6", 5, MainTab::NetworkDiagram},
        };
        for (const auto& c : cases) {
            w.ShowTab(c.tab);
            QApplication::processEvents();
            WhenDialogOpens([&](QDialog* d) {
                QCOMPARE(d->windowTitle(), QString("Найти участок"));
                QTest::keyClicks(d->findChild<QLineEdit*>("findNumberEdit"), c.typed);
                d->findChild<QPushButton*>("okButton")->click();
            });
            // Ctrl+F goes to whatever holds focus on that tab, as a user's key press would, or to
            // the window when nothing has focus.
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : &w, Qt::Key_F, Qt::ControlModifier);
            QCOMPARE(w.TabPage(c.shown),
                     static_cast<QTabWidget*>(w.findChild<QTabWidget*>("tabs"))->currentWidget());
            // The diagram, the sections grid and the calculation grid must all agree on the found
            // row.
            QCOMPARE(diagram->SelectedRow(), std::optional<std::size_t>(c.row));
            QCOMPARE(sections->currentIndex().row(), static_cast<int>(c.row));
            QCOMPARE(calculation->currentIndex().row(), static_cast<int>(c.row));
        }
        // None of the five finds showed a message.
        QVERIFY(ui.boxes.empty());
        // F alone is no shortcut.
        bool opened = false;
        WhenDialogOpens([&](QDialog* d) {
            opened = true;
            d->reject();
        });
        // If F opened the find dialog, the handler would set opened and reject it, so the wait
        // never hangs.
        QTest::keyClick(&w, Qt::Key_F);
        QApplication::processEvents();
        QVERIFY(!opened);

        WhenDialogOpens([](QDialog* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>("findNumberEdit"), "40");
            d->findChild<QPushButton*>("okButton")->click();
        });
        // 40 matches no section, so the message is shown and the choice stays on row 5 (section
        // 6), left by the last case of the loop.
        w.findChild<QAction*>("actFindSection")->trigger();
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QCOMPARE(ui.boxes[0].text, std::string("|Участка № 40 в схеме нет.|"));
        QCOMPARE(diagram->SelectedRow(), std::optional<std::size_t>(5));
    }

    // Number -> predecessor list. Being a std::map, it compares the network regardless of row
    // order.
    static std::map<int, std::string> Lists(const Workspace& ws) {
        std::map<int, std::string> lists;
        for (const auto& s : ws.scheme.Shem.rows) lists[s.N_uch] = s.N_pred;
        return lists;
    }

    // A right click on a section chooses it and offers the edits; each edit (from the menu,
    // the keys or a drag) is one step named in the menu and undone whole. A loop is refused
    // and records nothing.
    void diagramEditsUndone() {
        FakeUserInterface ui;
        const auto window = ShownOn(ui, MainTab::NetworkDiagram);
        QVERIFY(window);
        MainWindow& w = *window;
        Workspace& ws = MutableWorkspace(w.session());
        const kvilon::Scheme saved = ws.scheme;
        const auto before = Lists(ws);
        QUndoStack* stack = w.history().Stack();
        QAction* undo = w.findChild<QAction*>("actUndo");
        auto* diagram = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
        auto* view = w.findChild<QGraphicsView*>("diagramView");
        auto* grid = w.findChild<QTableView*>("sectionsGrid");
        // Opens the edit menu at the section's point, mapped from scene to view coordinates.
        // processEvents lets the new choice reach the sections grid before it is read.
        const auto rightClick = [&](std::size_t row) {
            QMenu* menu = diagram->OpenEditMenu(view->mapFromScene(*diagram->SectionPoint(row)));
            QApplication::processEvents();
            return menu;
        };

        // Beside every section nothing is chosen: the edits are offered disabled.
        diagram->SelectRow(std::nullopt);
        // Point (2,2) of the view is taken to lie beside every section.
        QMenu* menu = diagram->OpenEditMenu(QPoint(2, 2));
        QStringList offered;
        for (QAction* a : menu->actions()) {
            offered << a->text();
            // With nothing chosen, only the separator and "Вставить участки" are enabled.
            QCOMPARE(a->isEnabled(), a->isSeparator() || a->objectName() == "actPasteSections");
        }
        // The separator contributes an empty text.
        QCOMPARE(offered,
                 QStringList({"Изменить участок...", "Добавить участок за ним",
                              "Добавить ответвление", "Вставить участок в разрыв",
                              "Удалить участок", "Удалить ветвь", "Присоединить к участку...", "",
                              "Копи&ровать участки", "Вст&авить участки"}));
        menu->close();

        menu = rightClick(1);  // section 2
        QCOMPARE(diagram->SelectedRow(), std::optional<std::size_t>(1));
        QCOMPARE(grid->currentIndex().row(), 1);
        for (QAction* a : menu->actions()) QVERIFY(a->isEnabled());
        // Takes a screenshot only when KVILON_SHOTS names a folder. It asserts nothing.
        if (const QByteArray folder = qgetenv("KVILON_SHOTS"); !folder.isEmpty()) {
            // The window with the menu painted where it opened.
            QPixmap shot = w.grab();
            QPainter painter(&shot);
            // The menu is a window of its own, so w.grab() misses it. It is painted in at its
            // position mapped into the window.
            painter.drawPixmap(w.mapFromGlobal(menu->pos()), menu->grab());
            painter.end();
            shot.save(QString(folder) + "/diagram_context_menu.png");
        }
        menu->close();

        const auto accept = [](QDialog* d) { d->findChild<QPushButton*>("okButton")->click(); };
        // Builds a handler for the "Присоединить участок" dialog that types the given section
        // number and accepts.
        const auto typed = [](const char* number) {
            return [number](QDialog* d) {
                QCOMPARE(d->windowTitle(), QString("Присоединить участок"));
                QTest::keyClicks(d->findChild<QLineEdit*>("findNumberEdit"), number);
                d->findChild<QPushButton*>("okButton")->click();
            };
        };
        // One edit: the action's object name, the row chosen first, the dialog handler, the
        // predecessor lists expected afterwards, the n_zap of each local resistance record left,
        // and the undo menu text.
        struct Case {
            const char* action;
            std::size_t row;
            std::function<void(QDialog*)> dialog;  // none: the question answered "Удалить"
            std::map<int, std::string> lists;
            std::vector<int> records;
            const char* undoText;
        };
        const Case cases[] = {
            {"actAddAfter",
             1,
             [](QDialog* d) {
                 // The proposed section is 8, one past the highest number 7. It follows 2 and
                 // takes 2's length of 10 m.
                 QCOMPARE(d->findChild<QDoubleSpinBox*>("numberEdit")->value(), 8.0);
                 QCOMPARE(d->findChild<QLineEdit*>("predecessorsEdit")->text(), QString("2"));
                 QCOMPARE(d->findChild<QDoubleSpinBox*>("lengthEdit")->value(), 10.0);
                 d->findChild<QPushButton*>("okButton")->click();
             },
             {{1, ""}, {2, "1,4"}, {3, "8,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}, {8, "2"}},
             {1, 2},
             "&Отменить добавление участка"},
            {"actAddBranch",
             0,
             accept,
             {{1, ""}, {2, "1,4,8"}, {3, "2,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}, {8, ""}},
             {1, 2},
             "&Отменить добавление ответвления"},
            // Section 1 of 10 m split, 4 m kept: a part of nothing refused first.
            {"actSplit",
             0,
             [&ui](QDialog* d) {
                 QCOMPARE(d->windowTitle(), QString("Вставить участок в разрыв"));
                 auto* kept = d->findChild<QDoubleSpinBox*>("keptLengthEdit");
                 kept->setValue(0);
                 d->findChild<QPushButton*>("okButton")->click();
                 // The zero length is refused while the dialog stays open.
                 QVERIFY(d->isVisible());
                 QCOMPARE(ui.boxes.size(), std::size_t(1));
                 QCOMPARE(ui.boxes[0].text,
                          std::string("|Длина каждой части должна быть больше нуля !|"));
                 // Cleared so that the case's own box count afterwards sees only what the accepted
                 // split showed.
                 ui.boxes.clear();
                 kept->setValue(4);
                 // 10 m minus the 4 m kept leaves 6 m for new section 8.
                 QCOMPARE(d->findChild<QLabel*>("restLengthLabel")->text(),
                          QString("Длина нового участка № 8: 6.000 м"));
                 d->findChild<QRadioButton*>("resistancesMove")->setChecked(true);
                 d->findChild<QPushButton*>("okButton")->click();
             },
             {{1, ""}, {2, "8,4"}, {3, "2,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}, {8, "1"}},
             {1, 2},
             "&Отменить вставку участка в разрыв"},
            {"actRemoveSection",
             1,
             nullptr,
             {{1, ""}, {3, "1,4,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}},
             {2},
             "&Отменить удаление участка"},
            {"actRemoveBranch",
             4,
             nullptr,
             {{1, ""}, {2, "1,4"}, {3, "2"}, {4, ""}},
             {1},
             "&Отменить удаление ветви"},
            {"actReconnect",
             6,
             typed("1"),
             {{1, "7"}, {2, "1,4"}, {3, "2,5"}, {4, ""}, {5, "6"}, {6, ""}, {7, ""}},
             {1, 2},
             "&Отменить присоединение участка"},
        };
        for (const auto& c : cases) {
            // The right click chooses the case's section, and the menu is closed because the
            // action is triggered directly.
            rightClick(c.row)->close();
            ui.boxes.clear();
            if (c.dialog) WhenDialogOpens(c.dialog);
            w.findChild<QAction*>(c.action)->trigger();
            QVERIFY2(Lists(ws) == c.lists, c.action);
            std::vector<int> records;
            for (const auto& m : ws.scheme.Mest.rows) records.push_back(m.n_zap);
            QVERIFY2(records == c.records, c.action);
            if (std::string(c.action) == "actSplit") {
                // The tee at the joint of 2 names the new part as its passage.
                const auto& tee = ws.scheme.Mest.rows[0];
                // 2 still holds the tee, now passing into 8, the new part of the split section,
                // with 4 as the other end.
                QCOMPARE(std::vector<int>({tee.N_uch, tee.ns, tee.np, tee.no}),
                         std::vector<int>({2, 2, 8, 4}));
                QCOMPARE(ws.scheme.Shem.rows[0].L_uch, 4.0);
            }
            // Cases without a dialog show exactly one box, the question answered by the fake. The
            // others show none.
            QCOMPARE(ui.boxes.size(), std::size_t(c.dialog ? 0 : 1));
            // After each case's undo, the new push drops the redo entry, so the stack holds one
            // step every time.
            QCOMPARE(stack->count(), 1);
            QCOMPARE(undo->text(), QString(c.undoText));
            undo->trigger();
            // Each single undo must restore both tables exactly before the next case starts.
            QVERIFY2(ws.scheme.Shem == saved.Shem && ws.scheme.Mest == saved.Mest, c.action);
        }

        // The keys of the diagram: Ins and Del, with Shift for the branch.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::size_t row;
            const char* undoText;
        } keys[] = {
            {Qt::Key_Delete, Qt::NoModifier, 6, "&Отменить удаление участка"},
            {Qt::Key_Delete, Qt::ShiftModifier, 6, "&Отменить удаление ветви"},
            {Qt::Key_Insert, Qt::NoModifier, 6, "&Отменить добавление участка"},
            {Qt::Key_Insert, Qt::ShiftModifier, 6, "&Отменить добавление ответвления"},
        };
        // Each key acts on section 7. Every key's edit is undone before the next key.
        for (const auto& k : keys) {
            rightClick(k.row)->close();
            WhenDialogOpens(accept);
            // Sent to the view, where the diagram's Ins and Del keys apply.
            QTest::keyClick(view, k.key, k.modifiers);
            QCOMPARE(undo->text(), QString(k.undoText));
            undo->trigger();
            QVERIFY(ws.scheme.Shem == saved.Shem && ws.scheme.Mest == saved.Mest);
        }

        // A section dragged onto another is connected there, one step; onto its own branch it
        // is refused; a drag from beside every section pans and changes nothing.
        const auto at = [&](std::size_t row) {
            return view->mapFromScene(*diagram->SectionPoint(row));
        };
        // Press, move and release in viewport coordinates, with boxes cleared first so each drag's
        // messages are counted alone.
        const auto drag = [&](QPoint from, QPoint onto) {
            ui.boxes.clear();
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
            QTest::mouseMove(view->viewport(), onto);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, onto);
        };
        drag(at(6), at(0));  // 7 onto 1
        // The same result as reconnecting 7 to 1 from the menu.
        QCOMPARE(Lists(ws),
                 (std::map<int, std::string>{
                     {1, "7"}, {2, "1,4"}, {3, "2,5"}, {4, ""}, {5, "6"}, {6, ""}, {7, ""}}));
        // The dragged section stays chosen.
        QCOMPARE(diagram->SelectedRow(), std::optional<std::size_t>(6));
        QCOMPARE(undo->text(), QString("&Отменить присоединение участка"));
        undo->trigger();
        // 7 is an end of 5's branch, so the drag is refused with a box captioned as the reconnect
        // dialog.
        drag(at(4), at(6));  // 5 onto its end 7
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QCOMPARE(ui.boxes[0].caption, std::string("Присоединить участок"));
        // Starting beside every section pans instead, showing nothing and changing no list.
        drag(QPoint(2, 2), at(0));
        QVERIFY(ui.boxes.empty());
        QCOMPARE(Lists(ws), before);

        // Onto a section of its own branch: refused, nothing recorded.
        const int steps = stack->count();
        rightClick(4)->close();  // section 5
        ui.boxes.clear();
        WhenDialogOpens(typed("7"));
        w.findChild<QAction*>("actReconnect")->trigger();
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QCOMPARE(ui.boxes[0].text, std::string("|Участок № 7 лежит на ветви участка № 5:|"
                                               "присоединение замкнуло бы кольцо.|"));
        QCOMPARE(Lists(ws), before);
        // The count is unchanged and redo is still possible, so no step was pushed.
        QCOMPARE(stack->count(), steps);
        QVERIFY(stack->canRedo());
    }

    // Every local resistance as "cod:N_uch/ns/np/no", in table order.
    static QStringList Elements(const Workspace& ws) {
        QStringList out;
        for (const auto& m : ws.scheme.Mest.rows)
            out << QString("%1:%2/%3/%4/%5").arg(m.cod).arg(m.N_uch).arg(m.ns).arg(m.np).arg(m.no);
        return out;
    }

    // Sections chosen in the grid with Ctrl and copied with Ctrl+C, pasted with 3 chosen: new
    // numbers, the tee whose sections came along follows them, the node fitting whose 5
    // stayed behind is left out and named; the sections join 3. One step, undone whole.
    void copiedSectionsPastedAndUndone() {
        FakeUserInterface ui;
        const auto window = ShownOn(ui, MainTab::Sections);
        QVERIFY(window);
        MainWindow& w = *window;
        Workspace& ws = MutableWorkspace(w.session());
        const kvilon::Scheme saved = ws.scheme;
        QUndoStack* stack = w.history().Stack();
        QAction* undo = w.findChild<QAction*>("actUndo");
        auto* grid = w.findChild<QTableView*>("sectionsGrid");
        // Clicks the centre of column 0 in the given row, optionally with modifiers such as Ctrl
        // to extend the selection.
        const auto click = [&](int row, Qt::KeyboardModifiers keys = {}) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys,
                              grid->visualRect(grid->model()->index(row, 0)).center());
        };
        QAction* copy = w.findChild<QAction*>("actCopySections");
        QAction* paste = w.findChild<QAction*>("actPasteSections");
        // The grid's right-click menu shows exactly these two actions.
        QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(grid->actions(), QList<QAction*>({copy, paste}));
        click(0);  // sections 1, 2, 4 and 6
        // Ctrl adds rows 1, 3 and 5 (sections 2, 4 and 6) to the row clicked first.
        for (int row : {1, 3, 5}) click(row, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // The clipboard holds the sections' own MIME format next to tab-separated text with a
        // header line.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasFormat(kSectionsMimeType));
        QVERIFY(data->text().startsWith("№ участка\tНомера предыдущих участков\t"));
        // Five line breaks: the header and one line for each of the four sections.
        QCOMPARE(data->text().count('\n'), 5);
        QCOMPARE(stack->count(), 0);

        click(2);  // section 3
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        // Traced: the copies take the numbers 8 to 11 in row order, so 1->8, 2->9, 4->10 and
        // 6->11. 9 keeps 2's list as "8,10". 9 and 11 lost their successors 3 and 5, which were
        // not copied, so they join the chosen section 3.
        QCOMPARE(Lists(ws), (std::map<int, std::string>{{1, ""},
                                                        {2, "1,4"},
                                                        {3, "2,5,9,11"},
                                                        {4, ""},
                                                        {5, "6,7"},
                                                        {6, ""},
                                                        {7, ""},
                                                        {8, ""},
                                                        {9, "8,10"},
                                                        {10, ""},
                                                        {11, ""}}));
        // The copied tee maps 2/1/4 to 9/8/10. The node is left out because its section 5 was not
        // copied.
        QCOMPARE(Elements(ws), QStringList({"27:2/2/1/4", "70:6/5/6/7", "27:9/9/8/10"}));
        QCOMPARE(ui.OnlyText(),
                 std::string("|Не вставлены местные сопротивления, участки которых не "
                             "скопированы:|узел (запись 2)|Участки № 9, 11 присоединяются к "
                             "участку № 3.|"));
        // The first pasted section, 8, is row 7 and becomes current.
        QCOMPARE(grid->currentIndex().row(), 7);  // section 8, the first pasted
        QCOMPARE(stack->count(), 1);
        QCOMPARE(undo->text(), QString("&Отменить вставку участков"));
        undo->trigger();
        QVERIFY(ws.scheme.Shem == saved.Shem);
        QVERIFY(ws.scheme.Mest == saved.Mest);

        // Elsewhere Ctrl+C and Ctrl+V stay the fields' and grids' own.
        w.ShowTab(MainTab::CalculationTable);
        QApplication::processEvents();
        // On the calculation table, both actions are disabled.
        QVERIFY(!copy->isEnabled() && !paste->isEnabled());
    }

    // A spreadsheet's rows on the diagram: the preview lists the rows that go in and names
    // every refused cell; "Отмена" writes nothing, "Вставить" the rows without refusals as one
    // step. Text that names no column is refused with a message.
    void spreadsheetRowsPreviewed() {
        FakeUserInterface ui;
        const auto window = ShownOn(ui, MainTab::NetworkDiagram);
        QVERIFY(window);
        MainWindow& w = *window;
        Workspace& ws = MutableWorkspace(w.session());
        const auto before = Lists(ws);
        QUndoStack* stack = w.history().Stack();
        auto* diagram = static_cast<DiagramTab*>(w.TabPage(MainTab::NetworkDiagram));
        auto* view = w.findChild<QGraphicsView*>("diagramView");
        // Section 5 is the one the pasted rows will join.
        diagram->SelectRow(4);  // section 5
        // The header names the columns. The decimal comma in "2,5" and the point in "4.5" are both
        // given. 22 has a text length, 23 a zero velocity and a predecessor already joined
        // elsewhere, and 24 follows 22.
        QGuiApplication::clipboard()->setText(
            "№ участка\tНомера предыдущих участков\tДлина участка (м)\tРасход (м3/ч)\t"
            "Скорость среды (м/с)\n"
            "20\t21\t2,5\t0\t\n"
            "21\t\t4.5\t120\t\n"
            "22\t\tдва\t80\t\n"
            "23\t5\t3\t60\t0\n"
            "24\t22\t1\t50\t\n");

        QStringList rows, refused;
        QString summary, notes;
        bool okEnabled = false;
        const auto read = [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Вставка участков"));
            auto* table = d->findChild<QTableWidget*>("pasteRows");
            for (int r = 0; r < table->rowCount(); ++r)
                rows << table->item(r, 0)->text() + ":" + table->item(r, 1)->text();
            auto* cells = d->findChild<QTableWidget*>("refusedCells");
            for (int r = 0; r < cells->rowCount(); ++r)
                refused << cells->item(r, 0)->text() + " " + cells->item(r, 1)->text() + ": " +
                               cells->item(r, 2)->text();
            summary = d->findChild<QLabel*>("pasteSummary")->text();
            notes = d->findChild<QLabel*>("pasteNotes")->text();
            okEnabled = d->findChild<QPushButton*>("okButton")->isEnabled();
        };
        WhenDialogOpens([&](QDialog* d) {
            read(d);
            d->findChild<QPushButton*>("cancelButton")->click();
        });
        // Ctrl+V on the view opens the preview, which the handler cancels.
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rows, QStringList({"2:20", "3:21"}));
        QCOMPARE(refused,
                 QStringList({"4 Длина участка (м): не число",
                              "5 Скорость среды (м/с): Скорость среды на участке должна быть "
                              "больше нуля !",
                              "5 Номера предыдущих участков: участок № 5 уже присоединен к "
                              "участку № 3",
                              "6 Номера предыдущих участков: участок № 22 (строка 4) не "
                              "вставляется"}));
        QCOMPARE(summary, QString("Строк участков: 5, из них будут вставлены: 2."));
        QCOMPARE(notes, QString("Участок № 20 присоединяется к участку № 5."));
        // "Вставить" stays enabled while some rows pass, even with refusals listed.
        QVERIFY(okEnabled);
        QCOMPARE(Lists(ws), before);
        QCOMPARE(stack->count(), 0);

        WhenDialogOpens([](QDialog* d) { d->findChild<QPushButton*>("okButton")->click(); });
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        // Expected: 20 is the free end, so it joins section 5. 21 follows nothing and feeds 20.
        auto after = before;
        after[5] = "6,7,20";
        after[20] = "21";
        after[21] = "";
        QCOMPARE(Lists(ws), after);
        const auto& s = ws.scheme.Shem.rows.back();
        // Pasted rows go to the end of the table, so the last one is 21. Its empty velocity cell
        // reads back as 6.0.
        QCOMPARE(std::make_tuple(s.N_uch, s.L_uch, s.Rash, s.V_uch),
                 std::make_tuple(21, 4.5, 120.0, 6.0));
        QCOMPARE(stack->count(), 1);
        QVERIFY(ui.boxes.empty());
        w.findChild<QAction*>("actUndo")->trigger();
        QCOMPARE(Lists(ws), before);

        // Neither cell of the first line names a column, so no preview opens and only a message is
        // shown.
        QGuiApplication::clipboard()->setText("Протокол совещания\tпо вентиляции\n1\t2\n");
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ui.boxes.size(), std::size_t(1));
        QCOMPARE(ui.boxes[0].caption, std::string("Вставка участков"));
        QCOMPARE(Lists(ws), before);
        // The refused paste pushed nothing: the count is the same and the undone paste can still
        // be redone.
        QCOMPARE(stack->count(), 1);
        QVERIFY(stack->canRedo());
    }
};

// Creates the application and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(NetworkCommandsTest)
#include "network_commands_test.moc"
