// The memory-slot window, the hidden send button and the Utils menu's generator work, wired in the
// whole application, with a model 2 on a pseudo-terminal as COM3.

#include "support/CheckedSimulator.h"

namespace {
std::string SlotName(const vx::sim::Simulator& generator, std::size_t slot) {
    return generator.Memory().slotPrograms.at(slot).name;
}
} // namespace


#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestInstallation.h"
#include "WindowHelpers.h"
#include "generator/Transfer.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/MemorySlotWindow.h"
#include "ui/MessageWindows.h"
#include "ui/QtScreen.h"
#include "ui/TestReportWindow.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

using test::Named;
using Rows = std::vector<std::string>;

constexpr const char* kFreqStrn = ":w12=57,";

constexpr int kCom = 3;

// A model-2 program queued as the transfer leaves it for the generator on COM3, with slots 1 and 2
// named.
void Prepare(MemorySlots& memory) {
    memory = MemorySlots{};
    memory.QueuedForPort = kCom - 1;
    for (int s = 1; s <= kSlotCount; ++s) memory.SlotRows.push_back(SlotRow(s, s <= 2 ? "Old" : ""));
    memory.StoreQueue = {":w09=0,", ":w07=1,", ":w08=0,", ":w10=1,", ":w11=0,1,", ":w12=", ":w13=30,"};
    memory.FreqStrn = kFreqStrn;
    memory.NewName = "Blood Purifier 120 Minutes";
}

class SlotApplicationTest : public ::testing::Test {
protected:
    SlotApplicationTest()
        : generator_(Options()), app_(installation.ApplicationWithGenerator(generator_.PortEntry(kCom))) {}

    static sim::Options Options() {
        sim::Options o;
        o.behaviour.model = 2;
        o.behaviour.firmware = "200";
        o.behaviour.battery = 3799;
        o.behaviour.outputReading = 3050;
        return o;
    }
    // Presses the message window's OK once it shows, from inside the wait.
    void OkWhenShown() {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            MsgForm& message = app_->Screen().Message();
            if (!message.isVisible()) return;
            messages.push_back(Named<QLabel>(message, "Label1")->text());
            Named<QPushButton>(message, "Command1")->click();
            poll->deleteLater();
        });
        poll->start(5);
    }
    QAction* Menu(const char* name) { return Named<QAction>(app_->Main(), name); }
    // The memory-slot window, open with a queued program as a preset leaves it.
    MemorySlotWindow* OpenSlotWindow() {
        Prepare(app_->State().Slots);
        auto* window = Named<MemorySlotWindow>(app_->Main(), "LoadVXMemory");
        window->Present();
        return window;
    }
    // The first line and the bar of the status window with progress bar.
    QString ProgressLine() {
        return Named<QLabel>(app_->Screen().Status(StatusWindow::SplashProgress), "Label1_0")->text();
    }
    int ProgressValue() {
        return Named<QProgressBar>(app_->Screen().Status(StatusWindow::SplashProgress), "ProgressBar1")->value();
    }

    test::TestInstallation installation; // first: the current folder while the rest lives
    test::TempDir& install = installation.install;
    QStringList messages;

protected:
    test::CheckedSimulator generator_;
    std::unique_ptr<Application> app_;
};

TEST_F(SlotApplicationTest, TheStoreButtonSendsTheQueueThroughTheMainWindow) {
    ASSERT_EQ(app_->Start(), 0);
    ASSERT_TRUE(app_->Link().Search().ConnectGenerator());
    MemorySlotWindow* window = OpenSlotWindow();

    OkWhenShown();
    QTest::mouseClick(Named(*window, "Image1"), Qt::LeftButton);

    EXPECT_EQ(messages, QStringList{QStringLiteral("Programs successfully loaded")});
    EXPECT_FALSE(window->isVisible());
    const Rows commands = generator_.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(Rows(commands.begin() + 1, commands.end()),
              (Rows{":w09=0,", ":w07=1,", ":w08=0,", ":w10=1,", ":w11=0,1,", kFreqStrn, ":w13=30,",
                    ":n00=Blood Purifier 120 Minutes", ":w15=03,"}));
    EXPECT_EQ(SlotName(generator_, 2), "Blood Purifier 120 Minutes");
}

// The generator unplugged while the window is open: the store stops at the first command without
// a reply, the progress window goes with the slot window, the operator hears that the program may
// not be stored, and the error log keeps the command.
TEST_F(SlotApplicationTest, AStoreThatGetsNoReplyIsReportedAndLogged) {
    ASSERT_EQ(app_->Start(), 0);
    ASSERT_TRUE(app_->Link().Search().ConnectGenerator());
    MemorySlotWindow* window = OpenSlotWindow();
    sim::Faults cut;
    cut.disconnectAfter = static_cast<int>(generator_.Commands().size()) + 2; // answers two of the store
    generator_.SetFaults(cut);

    OkWhenShown();
    QTest::mouseClick(Named(*window, "Image1"), Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Vorentix did not answer while the program was stored.")))
        << messages[0].toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(app_->Screen().Status(StatusWindow::SplashProgress).isVisible());
    const Rows commands = generator_.Commands();
    EXPECT_EQ(Rows(commands.end() - 3, commands.end()), (Rows{":w09=0,", ":w07=1,", ":w08=0,"}));
    const std::string log = install.Read("Data/Error.log");
    EXPECT_NE(log.find("Error in Command1_Click  :w08=0,, Generator 3  "), std::string::npos) << log;
}

// The test report gives the window system a turn once its status window shows, before its first
// script: a store pressed then does nothing at all, and goes out whole when pressed again later.
TEST_F(SlotApplicationTest, TheStoreButtonWaitsWhileTheTestReportTalksToTheGenerator) {
    ASSERT_EQ(app_->Start(), 0);
    MemorySlotWindow* window = OpenSlotWindow();
    test::AtTurnWhen([&] { return ProgressLine() == QStringLiteral("Creating Report ..."); },
                     [&] { QTest::mouseClick(Named(*window, "Image1"), Qt::LeftButton); }, window);

    Menu("mnuTestReport")->trigger();

    EXPECT_EQ(generator_.Commands().back(), ":r90=0,");
    for (const std::string& command : generator_.Commands()) EXPECT_NE(command.rfind(":n00=", 0), 0u) << command;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Named<QLineEdit>(*window, "NewName")->text(), QStringLiteral("Blood Purifier 120 Minutes"));

    OkWhenShown();
    QTest::mouseClick(Named(*window, "Image1"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Programs successfully loaded")});
    EXPECT_EQ(SlotName(generator_, 2), "Blood Purifier 120 Minutes");
}

// A window left open by an earlier preset can be closed while the next preset reads the slot
// names: the close cancels that preset's store, so the window stays closed and nothing more goes
// out; the rows read stand each for its own slot.
TEST_F(SlotApplicationTest, ClosingTheWindowWhileTheNamesAreReadKeepsRowsAndSlotsTogether) {
    ASSERT_EQ(app_->Start(), 0);
    MemorySlotWindow* window = OpenSlotWindow();
    test::AtTurnWhen([&] { return ProgressLine() == QStringLiteral("Reading Vorentix Memory") && ProgressValue() == 8; },
                     [&] { window->close(); }, window);

    QTest::mouseClick(app_->Main().ui().Image1[kBloodPurifier], Qt::LeftButton);

    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(app_->State().Slots.StoreQueue.empty());
    EXPECT_EQ(generator_.Commands().back(), ":n20=?,");
    const std::vector<std::string>& rows = app_->State().Slots.SlotRows;
    ASSERT_EQ(rows.size(), std::size_t(kSlotCount));
    for (int row = 0; row < kSlotCount; ++row)
        EXPECT_EQ(QString::fromStdString(rows[row]).left(2), QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0')));
}

// A generator unplugged after the eighth slot name: the operator is told, and the window shows
// the slots read as always and the others marked, so that nothing takes them for free.
TEST_F(SlotApplicationTest, AGeneratorCutOffWhileTheNamesAreReadIsReportedAndItsUnreadSlotsMarked) {
    ASSERT_EQ(app_->Start(), 0);
    sim::Faults cut;
    cut.disconnectAfter = static_cast<int>(generator_.Commands().size()) + 1 + 8; // the firmware, 8 names
    generator_.SetFaults(cut);
    OkWhenShown();

    QTest::mouseClick(app_->Main().ui().Image1[kBloodPurifier], Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Vorentix stopped answering while its memory was read.")));
    auto* window = Named<MemorySlotWindow>(app_->Main(), "LoadVXMemory");
    EXPECT_TRUE(window->isVisible());
    const auto* list = Named<QListWidget>(*window, "List1");
    ASSERT_EQ(list->count(), kSlotCount);
    EXPECT_EQ(list->item(7)->text(), QStringLiteral("08 "));
    EXPECT_EQ(list->item(8)->text(), QStringLiteral("09 <not read>"));
    EXPECT_EQ(list->item(19)->text(), QStringLiteral("20 <not read>"));
}

TEST_F(SlotApplicationTest, TestReportFillsAndShowsTheReportWindow) {
    ASSERT_EQ(app_->Start(), 0);
    EXPECT_FALSE(Menu("mnuSaveVorentixMemory")->isEnabled());
    EXPECT_FALSE(Menu("mnuEraseVorentix")->isEnabled());

    Menu("mnuTestReport")->trigger();

    TestReportWindow& report = app_->Main().TestReport();
    EXPECT_TRUE(report.isVisible());
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Test Report  20260820"));
    EXPECT_EQ(Named<QLabel>(report, "Label8")->text(), QStringLiteral("3.799v"));
    EXPECT_EQ(Named<QLabel>(report, "Label6")->text(), QStringLiteral("61v"));
    EXPECT_TRUE(Named(report, "Image1_6")->isVisible());  // battery low
    EXPECT_FALSE(Named(report, "Image1_7")->isVisible());
    EXPECT_TRUE(Named(report, "Image1_4")->isVisible());  // output good
    EXPECT_EQ(generator_.Commands().back(), ":r90=0,");
}

TEST_F(SlotApplicationTest, TheSwitchedOffSaveStillWritesTheDump) {
    ASSERT_EQ(app_->Start(), 0);
    OkWhenShown();
    Q_EMIT app_->Main().mnuSaveVorentixMemory_Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Vorentix 2 memory saved")});
    EXPECT_EQ(install.Read("Data/Vorentix2Memory.txt").size(), 20u * (std::string(":n01=-\r\n\r\n").size() +
                                                                      std::string(":r07=0,0,0,0,,\r\n\r\n").size()));
}

// A generator that falls silent part way through the Utils menu's work: a sad message that says
// what did not happen instead of the happy one, no report window, no status window left over, and
// the earlier dump kept as it was.
TEST_F(SlotApplicationTest, AGeneratorThatFallsSilentDuringTheUtilsWorkGetsNoHappyMessage) {
    ASSERT_EQ(app_->Start(), 0);
    // The save falls silent at a program reading, whose reply carries a list: a short wait for it too.
    app_->State().Generator.ListTimeout = 0.4;
    const std::string earlier = ":n01=Flu\r\n\r\n:r07=1,180,0,0,57,\r\n\r\n";
    install.Write("Data/Vorentix2Memory.txt", earlier);
    MainWindow& main = app_->Main();
    const struct {
        const char* name;
        std::function<void()> click;
        int answered; // commands answered after the firmware reading
        const char* message;
        bool asks = false;
    } cases[] = {
        {"test report", [&] { Menu("mnuTestReport")->trigger(); }, 9,
         "Vorentix stopped answering during the test report."},
        {"save", [&] { Q_EMIT main.mnuSaveVorentixMemory_Click(); }, 7,
         "Vorentix 2 memory was not saved because Vorentix stopped answering."},
        {"erase", [&] { Q_EMIT main.mnuEraseVorentix_Click(); }, 7,
         "Vorentix 2 stopped answering and was only partly erased.", true},
    };
    // Presses Yes in the question window once it shows, from inside the wait.
    const auto yesWhenAsked = [this] {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            MsgFormYesNo& question = app_->Screen().Question();
            if (!question.isVisible()) return;
            Named<QPushButton>(question, "Command1")->click();
            poll->deleteLater();
        });
        poll->start(5);
    };
    for (const auto& c : cases) {
        sim::Faults silent;
        silent.silent = true;
        silent.hitFrom = static_cast<int>(generator_.Commands().size()) + 1 + c.answered;
        generator_.SetFaults(silent);
        messages.clear();
        if (c.asks) yesWhenAsked();
        OkWhenShown();

        c.click();

        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages[0].startsWith(QString::fromLatin1(c.message))) << messages[0].toStdString();
        EXPECT_FALSE(main.TestReport().isVisible()) << c.name;
        EXPECT_FALSE(app_->Screen().Status(StatusWindow::SplashProgress).isVisible()) << c.name;
        EXPECT_EQ(install.Read("Data/Vorentix2Memory.txt"), earlier) << c.name;
        generator_.SetFaults({});
    }
}

// The program editor presses the hidden Command1(0) after a save: the databases are read again
// and the program list refilled before the press returns.
TEST_F(SlotApplicationTest, TheHiddenRefreshButtonReloadsAndRefillsTheList) {
    ASSERT_EQ(app_->Start(), 0);
    const MainWindow& main = app_->Main();
    EXPECT_EQ(main.ui().ListBoxW1->count(), 0);
    install.Write("Custom.csv", "Mine,CUST,3,d,30,,,\r\nMore,CUST,3,d,40,,,\r\n");

    main.ui().Command1[0]->click();

    EXPECT_EQ(app_->State().Programs.Rows.size(), 2u);
    EXPECT_EQ(main.ui().ListBoxW1->count(), 2);
}

} // namespace
} // namespace vx
