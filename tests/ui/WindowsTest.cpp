#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include "MainWindowRig.h"
#include "WindowHelpers.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/MemorySlotWindow.h"
#include "ui/MessageWindows.h"
#include "ui/ProgramEditorWindow.h"
#include "ui/QtScreen.h"
#include "ui/TestReportWindow.h"
#include "ui/TwipsLayout.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

using test::Named;
using test::ShownText;
using test::WhenWaiting;

// Every control fills its place, line boxes and push buttons too, whose own size hints are smaller.
TEST(TwipsLayout, PlacesByTwipsAndScalesPlacesAndFontsWithTheWindow) {
    QWidget window;
    auto* layout = new TwipsLayout(&window, 3000, 1500);
    auto* label = new QLabel(&window);
    auto* picture = new QWidget(&window);
    auto* box = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    layout->Place(label, 300, 150, 1500, 750, ArialFont(15.6));
    layout->Place(picture, 1800, 0, 1200, 1500);
    layout->Place(box, 0, 900, 1500, 600, ArialFont(15.6));
    layout->Place(button, 1500, 900, 300, 600, ArialFont(15.6));
    EXPECT_EQ(layout->DesignSize(), QSize(200, 100));

    const struct {
        QSize window;
        QRect label, picture, box, button;
        int fontPixels; // 15.6 pt is 20.8 px at 96 dpi
    } cases[] = {
        {{200, 100}, {20, 10, 100, 50}, {120, 0, 80, 100}, {0, 60, 100, 40}, {100, 60, 20, 40}, 21},
        {{400, 200}, {40, 20, 200, 100}, {240, 0, 160, 200}, {0, 120, 200, 80}, {200, 120, 40, 80}, 42},
        {{100, 50}, {10, 5, 50, 25}, {60, 0, 40, 50}, {0, 30, 50, 20}, {50, 30, 10, 20}, 10},
    };
    for (const auto& c : cases) {
        window.resize(c.window);
        layout->setGeometry(QRect(QPoint(0, 0), c.window));
        EXPECT_EQ(label->geometry(), c.label) << c.window.width();
        EXPECT_EQ(picture->geometry(), c.picture) << c.window.width();
        EXPECT_EQ(box->geometry(), c.box) << c.window.width();
        EXPECT_EQ(button->geometry(), c.button) << c.window.width();
        EXPECT_EQ(label->font().pixelSize(), c.fontPixels) << c.window.width();
    }
}

TEST(CentreOnOwner, AWindowLargerThanTheScreenIsMadeSmallerInItsProportions) {
    QWidget owner;
    owner.show();
    const QRect area = owner.screen()->availableGeometry();
    QWidget window(&owner, Qt::Window);
    new TwipsLayout(&window, (area.width() + 300) * 15, (area.height() + 100) * 15);
    CentreOnOwner(&window);
    window.show();
    EXPECT_TRUE(area.contains(window.frameGeometry()));
    const double proportions = double(area.width() + 300) / (area.height() + 100);
    EXPECT_NEAR(double(window.width()) / window.height(), proportions, 0.01);
}

class ScreenTest : public ::testing::Test {
protected:
    QtScreen screen;
};

TEST_F(ScreenTest, ShowMessageShowsOneFaceAndWaitsForOk) {
    for (const bool success : {true, false}) {
        bool wasWaiting = false;
        WhenWaiting([&] {
            MsgForm& window = screen.Message();
            wasWaiting = window.isVisible();
            EXPECT_EQ(Named(window, "Image1_1")->isVisible(), success);  // happy
            EXPECT_EQ(Named(window, "Image1_0")->isVisible(), !success); // sad
            EXPECT_EQ(Named<QLabel>(window, "Label1")->text(), QStringLiteral("first line\nsecond line"));
            Named<QPushButton>(window, "Command1")->click();
        });
        screen.ShowMessage("", "first line\r\nsecond line", success);
        EXPECT_TRUE(wasWaiting);
        EXPECT_FALSE(screen.Message().isVisible());
        EXPECT_EQ(screen.Message().ReplySlot(), QStringLiteral("Ok"));
    }
}

// A message with a deep folder path needs more lines than its place holds: all of it shows, smaller,
// broken at blanks and path separators, never at the hyphen of a folder name; a short one keeps the
// design size; markup in a program name is shown as typed.
TEST_F(ScreenTest, AMessageShowsAllOfALongTextAndNoMarkup) {
    const std::string path = "/home/operator/Applications/Quarel/Vorentix-Controller-Installation/Firmware_v1/"
                             "KvorUpdate20220704.exe";
    const struct {
        std::string text;
        bool smaller;
    } cases[] = {
        {"Programs successfully loaded", false},
        {"This firmware updater is a Windows program and cannot run here:\r\n" + path, true},
        {"No PDF viewer found for /home/operator/Applications/Quarel/Vorentix-Controller-Installation/"
         "Vorentix-Instructions.pdf",
         false},
        {"Are you sure you want to delete <b>Bold</b>?", false},
    };
    for (const auto& c : cases) {
        WhenWaiting([&] {
            auto* label = Named<FittingLabel>(screen.Message(), "Label1");
            const QFont fitted = label->FittedFont();
            const QRect place = label->contentsRect();
            const QString wrapped = label->WrappedText();
            const QRect needed = QFontMetrics(fitted).boundingRect(place, int(label->alignment()), wrapped);
            EXPECT_LE(needed.height(), place.height()) << c.text;
            EXPECT_LE(needed.width(), place.width()) << c.text;
            EXPECT_EQ(fitted.pixelSize() < label->font().pixelSize(), c.smaller) << c.text;
            for (const QString& line : wrapped.split(QLatin1Char('\n')))
                EXPECT_FALSE(line.endsWith(QLatin1Char('-'))) << line.toStdString();
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            Named<QPushButton>(screen.Message(), "Command1")->click();
        });
        screen.ShowMessage("", c.text, false);
    }
}

// Lines break after blanks or path separators; a piece wider than a line is cut where it must; the
// text's own line feeds stay; no character is lost or added but the blanks at the breaks.
TEST(WrapAtBlanksAndSeparators, BreaksOnlyWhereAPathOrSentenceMay) {
    const QFontMetrics metrics(ArialFont(15.6));
    const auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromLatin1(text)); };
    const struct {
        const char* text;
        int width;
        QStringList lines;
    } cases[] = {
        {"open /opt/Vorentix-Controller/Guide.pdf", width("open /opt/Vorentix-Cont"),
         {"open /opt/", "Vorentix-Controller/", "Guide.pdf"}},
        {"open /opt/Vorentix-Controller/Guide.pdf", width("open /opt/Vorentix-Controller/"),
         {"open /opt/Vorentix-Controller/", "Guide.pdf"}},
        {"first line\nsecond", width("first line second"), {"first line", "second"}},
        {"a ABCDEFGH", width("ABCD"), {"a", "ABCD", "EFGH"}},
        {"C:\\Vorentix\\Data\\Error.log", width("C:\\Vorentix\\Data\\"), {"C:\\Vorentix\\Data\\", "Error.log"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapAtBlanksAndSeparators(QString::fromLatin1(c.text), metrics, c.width).split(QLatin1Char('\n')),
                  c.lines)
            << c.text;
}

// The system's box: no stock picture on its button, and wide enough for the whole of its title.
TEST_F(ScreenTest, TheSystemMessageBoxShowsItsWholeTitleAndNoStockIcons) {
    const QString title = QStringLiteral("Please use the 'OK' button to exit.");
    bool seen = false;
    WhenWaiting([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        QFont titleFont = box->font();
        titleFont.setBold(true);
        EXPECT_GT(box->width(), QFontMetrics(titleFont).horizontalAdvance(title) + 100);
        for (QAbstractButton* button : box->buttons()) EXPECT_TRUE(button->icon().isNull());
        box->accept();
    });
    screen.SystemMessageBox("Vorentix is already running.", title.toStdString());
    EXPECT_TRUE(seen);
}

// A message shown while another waits takes the same window and slot: one OK ends both.
TEST_F(ScreenTest, OneOkEndsNestedMessages) {
    int returned = 0;
    WhenWaiting([&] {
        WhenWaiting([&] {
            EXPECT_EQ(Named<QLabel>(screen.Message(), "Label1")->text(), QStringLiteral("inner"));
            Named<QPushButton>(screen.Message(), "Command1")->click();
        });
        screen.ShowMessage("", "inner", true);
        ++returned;
    });
    screen.ShowMessage("", "outer", false);
    EXPECT_EQ(++returned, 2);
}

TEST_F(ScreenTest, YesAndNoHideTheQuestionAtOnce) {
    const struct {
        const char* button;
        const char* answer;
    } cases[] = {{"Command1", "Yes"}, {"Command2", "No"}};
    for (const auto& c : cases) {
        bool hiddenOnAnswer = false;
        WhenWaiting([&] {
            MsgFormYesNo& window = screen.Question();
            EXPECT_TRUE(Named(window, "Image1_0")->isVisible()); // sad, as asked
            EXPECT_FALSE(Named(window, "Image1_1")->isVisible());
            Named<QPushButton>(window, c.button)->click();
            hiddenOnAnswer = !window.isVisible();
        });
        EXPECT_EQ(screen.AskYesNo("Delete it?", Face::Sad), c.answer);
        EXPECT_TRUE(hiddenOnAnswer);
    }
}

// A question asked while another waits takes the window: the answer given there is that question's
// own, and the question it replaced was never answered.
TEST_F(ScreenTest, EachQuestionHasItsOwnAnswer) {
    const struct {
        const char* button;
        const char* inner;
    } cases[] = {{"Command1", "Yes"}, {"Command2", "No"}};
    for (const auto& c : cases) {
        std::string inner;
        WhenWaiting([&] {
            WhenWaiting([&] {
                EXPECT_EQ(Named<QLabel>(screen.Question(), "Label1")->text(), QStringLiteral("Erase it?"));
                Named<QPushButton>(screen.Question(), c.button)->click();
            });
            inner = screen.AskYesNo("Erase it?", Face::Sad);
        });
        EXPECT_EQ(screen.AskYesNo("Delete it?", Face::None), "No") << c.button;
        EXPECT_EQ(inner, c.inner);
    }
    // and the next question is answered as ever
    WhenWaiting([&] { Named<QPushButton>(screen.Question(), "Command1")->click(); });
    EXPECT_EQ(screen.AskYesNo("Delete it?", Face::None), "Yes");
}

// An answer already given stays with its question when another question is asked in the same turn
// to the window system (a Yes click and another click handled together): "save and exit?" Yes, then
// "delete CustA?" Yes, saves and deletes.
TEST_F(ScreenTest, AnAnswerGivenIsKeptWhenAnotherQuestionFollowsInTheSameTurn) {
    const struct {
        const char* first;
        const char* second;
    } cases[] = {{"Yes", "Yes"}, {"Yes", "No"}, {"No", "Yes"}};
    const auto button = [](const char* answer) { return std::string(answer) == "Yes" ? "Command1" : "Command2"; };
    for (const auto& c : cases) {
        std::string second;
        WhenWaiting([&] {
            Named<QPushButton>(screen.Question(), button(c.first))->click();
            WhenWaiting([&] { Named<QPushButton>(screen.Question(), button(c.second))->click(); });
            second = screen.AskYesNo("Are you sure you want to delete CustA?", Face::None);
        });
        EXPECT_EQ(screen.AskYesNo("Are you sure you want to save and exit?", Face::Happy), c.first) << c.second;
        EXPECT_EQ(second, c.second) << c.first;
    }
}

// A long program name fills the question's lines: they end above the buttons, with room between.
TEST_F(ScreenTest, AQuestionEndsAboveItsButtons) {
    bool seen = false;
    WhenWaiting([&] {
        MsgFormYesNo& window = screen.Question();
        auto* label = Named<FittingLabel>(window, "Label1");
        const QRect needed = QFontMetrics(label->FittedFont())
                                 .boundingRect(label->contentsRect(), int(label->alignment()), label->WrappedText());
        EXPECT_LE(needed.height(), label->contentsRect().height());
        for (const char* name : {"Command1", "Command2"})
            EXPECT_GE(Named(window, name)->geometry().top() - label->geometry().bottom(), 6) << name;
        seen = true;
        Named<QPushButton>(window, "Command2")->click();
    });
    screen.AskYesNo("Are you sure you want to delete Chronic Fatigue Syndrome and Fibromyalgia, Extended "
                    "Version with Every Known Frequency of 2021?",
                    Face::None);
    EXPECT_TRUE(seen);
}

// "Exit" stays in a status window's slot, with the window shown, until a reader empties it.
TEST_F(ScreenTest, ALogoClickLeavesExitForTheNextReader) {
    for (StatusWindow which : {StatusWindow::Splash, StatusWindow::SplashProgress}) {
        screen.SetStatusLine(which, 0, "Loading");
        screen.ShowStatus(which);
        QTest::mouseClick(Named(screen.Status(which), "Image6_0"), Qt::LeftButton);
        EXPECT_TRUE(screen.Status(which).isVisible());
        EXPECT_EQ(screen.ReplySlot(which), "Exit");

        screen.HideStatus(which);
        screen.ShowStatus(which); // the next operation on that window
        EXPECT_EQ(screen.ReplySlot(which), "Exit");
        screen.SetReplySlot(which, "");
        EXPECT_EQ(screen.ReplySlot(which), "");
        screen.HideStatus(which);
    }
    EXPECT_EQ(screen.ReplySlot(StatusWindow::Splash), "");
}

TEST_F(ScreenTest, TheProgressBarIsTheCallers) {
    QProgressBar* bar = Named<QProgressBar>(screen.Status(StatusWindow::SplashProgress), "ProgressBar1");
    EXPECT_FALSE(bar->isVisibleTo(&screen.Status(StatusWindow::SplashProgress)));
    screen.SetProgress(1, 127, 48);
    screen.SetProgressVisible(true);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 127);
    EXPECT_EQ(bar->value(), 48);
    EXPECT_TRUE(bar->isVisibleTo(&screen.Status(StatusWindow::SplashProgress)));
}

TEST(TestReportWindow, RowsCarryTheirMarksAndOkHidesTheWindow) {
    TestReportWindow report;
    // No window icon, not even the application's.
    const QImage icon = report.windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(icon.isNull());
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) EXPECT_EQ(qAlpha(icon.pixel(x, y)), 0);
    const struct {
        TestReportWindow::Row row;
        const char* caption;
        const char* captionName;
        const char* pass;
        const char* fail;
        const char* value;
    } rows[] = {
        {TestReportWindow::FirmwareVersion, "Firmware Version", "Label3", "Image1_3", "Image1_2", "Label5"},
        {TestReportWindow::Handshake, "Handshake", "Label1", "Image1_0", "Image1_1", "Label4"},
        {TestReportWindow::OutputVoltage, "Output Voltage", "Label2", "Image1_4", "Image1_5", "Label6"},
        {TestReportWindow::BatteryVoltage, "Battery Voltage", "Label7", "Image1_7", "Image1_6", "Label8"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Named<QLabel>(report, r.captionName)->text(), QString::fromLatin1(r.caption));
        EXPECT_EQ(report.PassMark(r.row), Named(report, r.pass));
        EXPECT_EQ(report.FailMark(r.row), Named(report, r.fail));
        EXPECT_EQ(report.Value(r.row), Named(report, r.value));
    }
    report.show();
    Named<QPushButton>(report, "Command1")->click();
    EXPECT_FALSE(report.isVisible());
}

// The keys close the report as its OK does, so that a stale report does not turn up later.
TEST(TestReportWindow, EnterAndEscapeCloseIt) {
    TestReportWindow report;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        report.show();
        report.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&report));
        QTest::keyClick(report.windowHandle(), key);
        EXPECT_FALSE(report.isVisible()) << key;
    }
}

// Like the other small windows, the report is a dialog of the main window, kept above it: a click on
// the main window does not bury it.
TEST(TestReportWindow, StaysAboveItsOwner) {
    QWidget owner;
    owner.show();
    auto* report = new TestReportWindow(&owner);
    report->show();
    EXPECT_EQ(report->windowType(), Qt::Dialog);
    EXPECT_EQ(report->windowHandle()->transientParent(), owner.windowHandle());
}

// A damaged line of Custom.csv as it reaches the windows: markup, an entity and the opening of a
// comment that would hide the rest.
const std::string kMarkup = "Bad <b>BOLD</b> &amp; <!-- hidden part";

// Texts from a file, the generator or the operator reach labels in every window: each label shows
// them as given.
TEST(PlainText, EveryLabelOfEveryWindowShowsMarkupAsGiven) {
    test::MainWindowRig rig;
    ProgramEditorWindow* editor = InstallProgramEditor(rig.main, rig.state, rig.screen, rig.log);
    QPushButton send;
    MemorySlotWindow slotWindow(rig.state.Slots, rig.state.Generator, rig.screen, &send, &rig.main);
    QWidget* windows[] = {&rig.main,
                          editor,
                          &slotWindow,
                          &rig.main.TestReport(),
                          &rig.screen.Message(),
                          &rig.screen.Question(),
                          &rig.screen.Status(StatusWindow::Splash),
                          &rig.screen.Status(StatusWindow::SplashProgress)};
    for (QWidget* window : windows) {
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        EXPECT_FALSE(labels.isEmpty()) << window->objectName().toStdString();
        for (QLabel* label : labels) {
            label->setText(QString::fromStdString(kMarkup));
            EXPECT_EQ(ShownText(label), kMarkup)
                << window->objectName().toStdString() << " " << label->objectName().toStdString();
        }
    }

    // The text area takes what is pasted into it as text too.
    auto* mime = new QMimeData;
    mime->setHtml(QString::fromStdString(kMarkup));
    mime->setText(QString::fromStdString(kMarkup));
    QGuiApplication::clipboard()->setMimeData(mime);
    rig.main.ui().RichTextBox17->clear();
    rig.main.ui().RichTextBox17->paste();
    EXPECT_EQ(rig.main.ui().RichTextBox17->toPlainText().toStdString(), kMarkup);
}

// The editor and the memory-slot window are dialogs of the main window, as the test report is: a
// click on the main window does not bury them, and the main window stays usable while they show.
TEST(SecondaryWindows, StayAboveTheMainWindowWithoutBlockingIt) {
    test::MainWindowRig rig;
    rig.main.show();
    ProgramEditorWindow* editor = InstallProgramEditor(rig.main, rig.state, rig.screen, rig.log);
    QPushButton send;
    MemorySlotWindow slotWindow(rig.state.Slots, rig.state.Generator, rig.screen, &send, &rig.main);
    emit rig.main.mnuNewProgram_Click();
    slotWindow.Present();
    for (QWidget* window : {static_cast<QWidget*>(editor), static_cast<QWidget*>(&slotWindow)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowType(), Qt::Dialog);
        EXPECT_EQ(window->windowHandle()->transientParent(), rig.main.windowHandle());
        EXPECT_FALSE(window->isModal());
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(GetInfo, ReadsTheUsersLocaleByWindowsTypeNumber) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        int type;
        const char* info;
    } cases[] = {
        {0x0E, ","},       // decimal mark
        {0x0F, "."},       // thousands separator
        {0x59, "de"},      // ISO 639 language
        {0x5A, "DE"},      // ISO 3166 country
        {0x1001, "German"},
        {0x1002, "Germany"},
        {0x7FFF, ""},      // a type it does not know
    };
    for (const auto& c : cases) EXPECT_EQ(MainWindow::GetInfo(c.type), c.info) << c.type;
    QLocale::setDefault(before);
}

} // namespace
} // namespace vx
