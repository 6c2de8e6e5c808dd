// The message box, the progress window, the About box and the help window, driven as the
// user drives them.

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "support/help_topics.hpp"
#include "support/system_facts.hpp"
#include "ui/animated_picture.hpp"
#include "ui/help_window.hpp"
#include "ui/info_windows.hpp"
#include "ui/message_box.hpp"
#include "ui/qt_user_interface.hpp"
#include "ui/wait_windows.hpp"

namespace kvilon {

// Each slot builds the widget it checks and drives it with QTest key and mouse events, often from
// a zero-delay timer so that they land inside a modal event loop. It then compares layout,
// visibility and returned values. Every _data slot feeds rows to the slot of the same name, and
// QTest runs that slot once per row.
class WidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    void messageBoxSizes_data();
    void messageBoxSizes();
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void portShowsTheBoxAndReturnsTheButton();
    void progressCancelledByEscape();
    void progressModesShowTheirParts();
    void waitWindowCancelledByEscape();
    void aboutBoxClosesOnAKey_data();
    void aboutBoxClosesOnAKey();
    void aboutBoxClosesOnAClickAnywhere_data();
    void aboutBoxClosesOnAClickAnywhere();
    void aboutBoxClosesWhenAnotherWindowTakesTheFocus();
    void helpShowsEveryTopicAndItsLinksResolve();
};

namespace {

// Message box buttons are looked up by object name Button1, Button2 and so on, with k counting
// from 1; a name that is absent gives nullptr.
QPushButton* Button(QWidget* box, int k) {
    return box->findChild<QPushButton*>(QStringLiteral("Button%1").arg(k));
}

// Counts the buttons Button1 to Button10 that are visible relative to the box, which works before
// the box is shown. Each lookup is dereferenced, so all ten buttons must exist, shown or hidden.
int VisibleButtons(QWidget* box) {
    int count = 0;
    for (int k = 1; k <= 10; ++k) count += Button(box, k)->isVisibleTo(box) ? 1 : 0;
    return count;
}

}  // namespace

// The expected line count is one more than the number of bars in the text: the two bars of the
// first row give 3 lines, the four of the long text give 5, and a text without bars gives 1.
// Captions are passed with their padding spaces as written.
void WidgetsTest::messageBoxSizes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("buttonCount");
    QTest::addColumn<int>("firstWidth");
    QTest::addColumn<int>("labelLeft");
    QTest::addColumn<int>("lines");

    QTest::newRow("ok at size 10")
        << "|Программа уже запущена !|" << QStringList{"   Ok   "} << 12 << 1 << 70 << 52 << 3;
    QTest::newRow("three buttons")
        << "|   В схеме были сделаны изменения. Сохранить ? |"
        << QStringList{"   Сохранить   ", "   Не сохранять  ", "     Отмена    "} << 11 << 3 << 126
        << 44 << 3;
    QTest::newRow("no picture 13")
        << "|Расчет отменен.|" << QStringList{"    Ok    "} << 13 << 1 << 86 << 20 << 3;
    QTest::newRow("no picture -1")
        << "одна строка" << QStringList{"   Ок   "} << -1 << 1 << 70 << 20 << 1;
    QTest::newRow("long text")
        << "|В каталоге программы отсутствует файл blank.rtf !|Скопируйте его с дистрибутива "
           "и|перезапустите программу !|"
        << QStringList{"   Отмена   "} << 12 << 1 << 102 << 52 << 5;
}

void WidgetsTest::messageBoxSizes() {
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    QFETCH(int, picture);
    QFETCH(int, buttonCount);
    QFETCH(int, firstWidth);
    QFETCH(int, labelLeft);
    QFETCH(int, lines);

    Buttons captions;
    for (const QString& b : buttons) captions.push_back(b.toStdString());
    // The numbers 13 and -1 lie outside the pictures and are cast into Picture as well, to check
    // that they get no picture.
    MessageBox box({text.toStdString(), captions, "Ошибка", static_cast<Picture>(picture)});
    auto* label = box.findChild<QLabel*>("TextLabel");
    QVERIFY(label);
    QCOMPARE(label->text().count('\n') + 1, lines);
    // The label's top is expected at 10, and its left edge at the row's labelLeft, which lies
    // further right when a picture is shown.
    QCOMPARE(label->pos(), QPoint(labelLeft, 10));
    // The label is as large as its text: nothing of it is cut.
    QCOMPARE(label->size(), label->sizeHint());
    // right() is the last pixel column inside the label, so right() < width() means the label ends
    // within the box.
    QVERIFY(label->geometry().right() < box.width());

    auto* holder = box.findChild<AnimatedPicture*>("Picture");
    // A picture widget exists only for the numbers 0 to 12; of the rows, 11 and 12 are also
    // expected to be animating.
    QCOMPARE(holder != nullptr, picture >= 0 && picture <= 12);
    if (holder) {
        QCOMPARE(holder->x(), 10);
        // Centred on the text block within a pixel.
        QVERIFY(qAbs(holder->geometry().center().y() - label->geometry().center().y()) <= 1);
        QCOMPARE(holder->running(), picture == 11 || picture == 12);
    }

    QCOMPARE(VisibleButtons(&box), buttonCount);
    QPushButton* first = Button(&box, 1);
    // The last visible button is taken to be Button<buttonCount>, so the buttons are expected to
    // fill from Button1 without gaps.
    QPushButton* last = Button(&box, buttonCount);
    QCOMPARE(first->width(), firstWidth);
    // bottom() is inclusive, so bottom() + 1 is the first row under the label, and the buttons sit
    // 10 pixels below it.
    QCOMPARE(first->y(), label->geometry().bottom() + 1 + 10);
    // The row is centred: equal margins within a pixel.
    const int leftMargin = first->x();
    // right() + 1 is the first column past the last button, so this is the space left between the
    // row and the box's right edge.
    const int rightMargin = box.width() - (last->geometry().right() + 1);
    QVERIFY2(qAbs(leftMargin - rightMargin) <= 1,
             qPrintable(QStringLiteral("%1 vs %2").arg(leftMargin).arg(rightMargin)));
    // Client height: label and button row, then 2G - S (6 pixels at size 10) below the row.
    QCOMPARE(box.height(), first->geometry().bottom() + 1 + 6);
    QCOMPARE(box.windowTitle(), QStringLiteral("Ошибка"));
}

void WidgetsTest::messageBoxAnswers_data() {
    QTest::addColumn<int>("press");  // 0: Escape, -1: close box, k: button k
    QTest::addColumn<int>("expected");
    QTest::newRow("escape") << 0 << 0;
    QTest::newRow("close box") << -1 << 0;
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("second") << 2 << 2;
    QTest::newRow("third") << 3 << 3;
}

void WidgetsTest::messageBoxAnswers() {
    QFETCH(int, press);
    QFETCH(int, expected);
    MessageBox box({"|   В схеме были сделаны изменения. Сохранить ? |", button::kSaveNotOrCancel,
                    "Внимание", Picture::Information});
    // exec() blocks until the box closes, so the press is queued on a zero-delay timer; the timer
    // fires inside exec()'s event loop while the box is open.
    QTimer::singleShot(0, &box, [&box, press] {
        if (press == 0)
            QTest::keyClick(&box, Qt::Key_Escape);
        else if (press < 0)
            box.close();
        else
            QTest::mouseClick(Button(&box, press), Qt::LeftButton);
    });
    QCOMPARE(box.exec(), expected);
}

// ShowMessageBox runs the box modally, so the checks run from a zero timer against
// QApplication::activeModalWidget(). A QVERIFY that fails there records the failure and returns
// from the lambda only.
void WidgetsTest::portShowsTheBoxAndReturnsTheButton() {
    QtUserInterface ui;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(box->windowTitle(), QStringLiteral("Удаление"));
        QTest::mouseClick(Button(box, 2), Qt::LeftButton);
    });
    // Clicking Button2 makes the port return 2, the same button number that messageBoxAnswers gets
    // from the box itself.
    QCOMPARE(ui.ShowMessageBox({"|    Удалить материал из справочника? |", button::kDeleteOrCancel,
                                "Удаление", Picture::Stop}),
             2);
}

// As these calls use it, ShowProgress takes a step code first: a positive mode shows the window, 0
// moves the gauge to the second argument, and -1 hides it. The call returns false once the user
// has cancelled.
void WidgetsTest::progressCancelledByEscape() {
    QtUserInterface ui;
    ProgressWindow& window = ui.progressWindow();
    QVERIFY(ui.ShowProgress(2, 0, 2000, "Идет процесс. Подождите пожалуйста...", true));
    QVERIFY(window.isVisible());
    QVERIFY(ui.ShowProgress(0, 5, 2000, "", true));
    QCOMPARE(window.findChild<QProgressBar*>("Gauge")->value(), 5);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!ui.ShowProgress(0, 10, 2000, "", true));
    QVERIFY(!ui.ShowProgress(0, 15, 2000, "", true));  // stays cancelled
    // Hiding returns true even while the window is cancelled.
    QVERIFY(ui.ShowProgress(-1, 0, 0, "", false));
    QVERIFY(!window.isVisible());
    // Hiding cleared the flag: the next show starts uncancelled; the button cancels too.
    QVERIFY(ui.ShowProgress(1, 0, 10, "x", true));
    QVERIFY(ui.ShowProgress(0, 1, 10, "x", true));
    QTest::mouseClick(window.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    QVERIFY(!ui.ShowProgress(0, 2, 10, "x", true));
    ui.ShowProgress(-1, 0, 0, "", false);
}

// One window serves all three cases, so each case ends by cancelling with Escape and hiding with
// Run(-1), which leaves it uncancelled for the next mode. Mode 2 hides the animation and the
// cancel button and moves the text left to 8.
void WidgetsTest::progressModesShowTheirParts() {
    ProgressWindow window;
    struct Case {
        int mode;
        bool cancel, animation, gauge;
        int textLeft;
    } cases[] = {
        {1, true, true, true, 144}, {2, false, false, true, 8}, {3, true, true, false, 144}};
    for (const auto& c : cases) {
        QVERIFY(window.Run(c.mode, 0, 100, "Идет процесс", c.cancel));
        auto* animation = window.findChild<AnimatedPicture*>("Animation");
        QCOMPARE(animation->isVisible(), c.animation);
        QCOMPARE(animation->running(), c.animation);
        QCOMPARE(window.findChild<QProgressBar*>("Gauge")->isVisible(), c.gauge);
        QCOMPARE(window.findChild<QPushButton*>("CancelButton")->isVisible(), c.cancel);
        QCOMPARE(window.findChild<QPushButton*>("CancelButton")->text(),
                 QStringLiteral("Отменить процесс "));
        QCOMPARE(window.findChild<QLabel*>("Text")->x(), c.textLeft);
        // Escape cancels even without the button.
        QTest::keyClick(&window, Qt::Key_Escape);
        // The cancel also holds for mode 2, whose Run asked for no cancel button.
        QVERIFY(!window.Run(0, 50, 0, "", false));
        QVERIFY(window.Run(-1, 0, 0, "", false));
        QCOMPARE(animation->running(), false);
        // After hiding, the animation is expected to be stopped on frame 2, whichever mode ran.
        QCOMPARE(animation->frame(), 2);
    }
    // The size is checked once, after the last case has hidden the window.
    QCOMPARE(window.size(), QSize(432, 106));
}

// ShowWaitWindow takes the same step codes as ShowProgress. 1 shows the window, 0 polls it and
// turns false after Escape, and -1 hides it and clears the cancel, as the later true results for
// "снова" show. Before any call, the label holds its default text without the trailing dots.
void WidgetsTest::waitWindowCancelledByEscape() {
    QtUserInterface ui;
    WaitWindow& window = ui.waitWindow();
    QCOMPARE(window.findChild<QLabel*>("Text")->text(),
             QStringLiteral("Идет процесс. Подождите пожалуйста"));
    QVERIFY(ui.ShowWaitWindow(1, "Запись результатов расчета..."));
    QVERIFY(window.isVisible());
    QCOMPARE(window.size(), QSize(346, 66));
    QVERIFY(ui.ShowWaitWindow(0, "Запись результатов расчета..."));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!ui.ShowWaitWindow(0, "Запись результатов расчета..."));
    QVERIFY(ui.ShowWaitWindow(-1, "Идет процесс. Подождите пожалуйста..."));
    QVERIFY(!window.isVisible());
    QVERIFY(ui.ShowWaitWindow(1, "снова"));
    QVERIFY(ui.ShowWaitWindow(0, "снова"));
    ui.ShowWaitWindow(-1, "");
}

void WidgetsTest::aboutBoxClosesOnAKey_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("arrow") << int(Qt::Key_Down);
}

// QPointer becomes null when the box is deleted, so the final check proves that the key destroyed
// the box rather than hiding it. Sending the posted DeferredDelete events runs a pending
// deleteLater at once instead of waiting for the event loop.
void WidgetsTest::aboutBoxClosesOnAKey() {
    QFETCH(int, key);
    QPointer<AboutBox> box = ShowAboutBox(nullptr);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box->size(), QSize(474, 309));
    QCOMPARE(box->findChild<QLabel*>("Heading")->text(), QStringLiteral("КВИЛОН"));
    QCOMPARE(box->findChild<QLabel*>("Version")->text(), QStringLiteral("версия 3.093"));
    QCOMPARE(box->findChild<QPushButton*>("OkButton")->text(), QStringLiteral("OK"));
    const AboutFacts facts = GatherAboutFacts();
    // Only the text after the first space is compared; section(' ', 1) drops the first word of
    // both lines.
    QCOMPARE(box->findChild<QLabel*>("MemoryLine1")->text().section(' ', 1),
             QString::fromStdString(facts.memoryLine1).section(' ', 1));
    QVERIFY(box->findChild<AnimatedPicture*>("Picture")->running());

    QTest::keyClick(box.data(), Qt::Key(key));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box.isNull());
}

void WidgetsTest::aboutBoxClosesOnAClickAnywhere_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("picture") << "Picture";
    QTest::newRow("memory line") << "MemoryLine2";
    QTest::newRow("button") << "OkButton";
    QTest::newRow("window") << "AboutBox";
}

void WidgetsTest::aboutBoxClosesOnAClickAnywhere() {
    QFETCH(QString, target);
    QPointer<AboutBox> box = ShowAboutBox(nullptr);
    // findChild searches only the box's children, so the row that names the box itself takes the
    // box.
    QWidget* widget = target == box->objectName() ? box.data() : box->findChild<QWidget*>(target);
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box.isNull());
}

// Activating another window is expected to close and delete the box. The activation change arrives
// through the event loop, so QTRY_VERIFY keeps processing events until the QPointer is null or its
// timeout passes.
void WidgetsTest::aboutBoxClosesWhenAnotherWindowTakesTheFocus() {
    QWidget other;
    other.show();
    QPointer<AboutBox> box = ShowAboutBox(nullptr);
    QApplication::setActiveWindow(box);
    QVERIFY(QTest::qWaitForWindowActive(box));
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(box.isNull());
}

// For each topic, the browser must load <topic>.html and hold a title and over 300 characters of
// plain text. Every href in its HTML, with any #fragment removed, must name a file under the
// :/help/ resource prefix.
void WidgetsTest::helpShowsEveryTopicAndItsLinksResolve() {
    QWidget parent;
    for (const char* topic : kHelpTopics) {
        HelpWindow* window = ShowHelpTopic(&parent, topic);
        QTextBrowser* browser = window->browser();
        QCOMPARE(browser->source().fileName(), QStringLiteral("%1.html").arg(topic));
        QVERIFY2(browser->toPlainText().size() > 300, topic);
        QVERIFY2(!browser->documentTitle().isEmpty(), topic);
        // Every link leads to a page of ours.
        const QString html = browser->toHtml();
        int links = 0;
        // Each search restarts one character after the previous match, and the loop increment
        // counts the links found.
        for (qsizetype at = html.indexOf("href=\""); at >= 0;
             at = html.indexOf("href=\"", at + 1), ++links) {
            // at + 6 skips the six characters of href=", and the target runs to the next quote.
            // For href="main.html#top" the target is main.html#top, and section('#', 0, 0) gives
            // the page main.html.
            const QString target = html.mid(at + 6, html.indexOf('"', at + 6) - at - 6);
            const QString page = target.section('#', 0, 0);
            QVERIFY2(QFile::exists(":/help/" + page), qPrintable(target));
        }
        QVERIFY2(links > 0, topic);  // every page leads back to the contents at least
    }
    // Unknown topics open the contents page, in the same window.
    HelpWindow* first = ShowHelpTopic(&parent, "main");
    QCOMPARE(ShowHelpTopic(&parent, "нет такой")->browser()->source().fileName(),
             QStringLiteral("main.html"));
    QCOMPARE(ShowHelpTopic(&parent, ""), first);
}

}  // namespace kvilon

QTEST_MAIN(kvilon::WidgetsTest)
#include "widgets_test.moc"
