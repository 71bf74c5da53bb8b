
/*
 * Tests the memory-slot window on its own, and the test report window. The fixture builds the
 * window over a MemorySlots holding twenty slot rows, with slots 1 and 2 named "Old", a queued
 * program and a frequency string. It hands the window a plain QPushButton as its send button,
 * whose click handler records the SendQueue and whether the window was still visible. Tests drive
 * the window by double-clicking List1 and clicking Image1, then read List1 and the hidden List2
 * and List3 for the commands each action queued. The last test fills a TestReportWindow straight
 * from a TestReportResult.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "WindowHelpers.h"
#include "generator/Maintenance.h"
#include "ui/MemorySlotWindow.h"
#include "ui/QtScreen.h"
#include "ui/TestReportWindow.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

using test::Named;
using Rows = std::vector<std::string>;

const Rows kProgram = {":w09=0,", ":w07=1,", ":w08=0,", ":w10=1,", ":w11=0,1,", ":w12=", ":w13=30,"};
constexpr const char* kFreqStrn = ":w12=57,";

// Resets the whole MemorySlots first so each test starts alike. Rows 1 and 2 are named and 3 to 20
// are empty, so slot 3 is the first free one, which is why a store queues ":w15=03,".
void Prepare(MemorySlots& memory) {
    memory = MemorySlots{};
    for (int s = 1; s <= kSlotCount; ++s) memory.SlotRows.push_back(SlotRow(s, s <= 2 ? "Old" : ""));
    memory.StoreQueue = kProgram;
    memory.FreqStrn = kFreqStrn;
    memory.NewName = "Blood Purifier 120 Minutes";
}

// Item texts in row order, so whole lists can be compared at once.
QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

// The window alone, with a stand-in for the main window's hidden send button.
class SlotWindowTest : public ::testing::Test {
protected:
    // The window is built while memory is still default, and Prepare fills it only afterwards,
    // before any Present. The members are declared before window, so everything it refers to
    // exists when it is constructed.
    SlotWindowTest() : window(memory, generator, screen, &send, nullptr) {
        Prepare(memory);
        // Copies SendQueue at the moment of the press, so that later clearing of the queues by the
        // window does not change what was recorded.
        QObject::connect(&send, &QPushButton::clicked, [this] {
            sentQueues.push_back(memory.SendQueue);
            visibleWhileSending = window.isVisible();
        });
    }
    QListWidget* List(const char* name) { return Named<QListWidget>(window, name); }
    // Selects the row before emitting, so the window sees the same current row that a real
    // double-click would leave.
    void DoubleClickRow(int row) {
        QListWidget* list = List("List1");
        list->setCurrentRow(row);
        Q_EMIT list->itemDoubleClicked(list->item(row));
    }

    QtScreen screen;
    MemorySlots memory;
    GeneratorState generator;
    QPushButton send;
    MemorySlotWindow window;
    std::vector<Rows> sentQueues;
    bool visibleWhileSending = false;
};

TEST_F(SlotWindowTest, ShowsTheCoreRowsAndNameUnderTheirNames) {
    window.Present();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.objectName(), QStringLiteral("LoadVXMemory"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Load Program"));
    EXPECT_EQ(Named<QLabel>(window, "Label1_1")->text(), QStringLiteral("Program Name"));
    EXPECT_EQ(Named<QLineEdit>(window, "NewName")->text(), QStringLiteral("Blood Purifier 120 Minutes"));
    const QStringList rows = Texts(List("List1"));
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows[1], QStringLiteral("02 Old"));
    EXPECT_EQ(rows[19], QStringLiteral("20 "));
    EXPECT_TRUE(Named(window, "Image1")->isVisible());
    EXPECT_TRUE(Named(window, "Image6_0")->isVisible());
    // These stay hidden: List2 and List3 hold the queued commands, and FreqStrn holds the
    // frequency text.
    for (const char* hidden : {"List2", "List3", "List4", "FreqStrn"}) EXPECT_FALSE(Named(window, hidden)->isVisible());
    EXPECT_EQ(Named<QLineEdit>(window, "FreqStrn")->text(), QString::fromLatin1(kFreqStrn));
    EXPECT_EQ(Texts(List("List2")).size(), static_cast<int>(kProgram.size()));
}

TEST_F(SlotWindowTest, UnderTheSkinAllTwentySlotsShowWithoutScrolling) {
    // The skin that the installation ships pads the list and its rows.
    QFile skin(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../data/Skins/Vista.cjstyles"));
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly)) << skin.fileName().toStdString();
    window.setStyleSheet(QString::fromUtf8(skin.readAll()));
    window.Present();
    QListWidget* list = List("List1");
    ASSERT_EQ(list->count(), 20);
    // A scroll maximum of 0 means all twenty rows fit, and the next check confirms the last row
    // lies inside the viewport.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(19))));
}

TEST_F(SlotWindowTest, TypedNameIsStoredByDoubleClickAndEmptyNameClears) {
    window.Present();
    auto* name = Named<QLineEdit>(window, "NewName");
    name->clear();
    // The surrounding spaces are typed on purpose: the row then reads "05 Sleep 2", trimmed.
    QTest::keyClicks(name, "  Sleep 2  ");
    DoubleClickRow(4);
    EXPECT_EQ(List("List1")->item(4)->text(), QStringLiteral("05 Sleep 2"));
    EXPECT_TRUE(name->text().isEmpty());
    // After the queued program rows, List2 gains the name and the slot, where row index 4 gives
    // ":w15=05,".
    EXPECT_EQ(Texts(List("List2")).mid(static_cast<int>(kProgram.size())),
              (QStringList{QStringLiteral(":n00=Sleep 2"), QStringLiteral(":w15=05,")}));

    // With the name field emptied by the previous double-click, a named row is cleared. List3 gets
    // the clearing commands, and nothing reaches the send button.
    DoubleClickRow(1); // "02 Old" with an empty name: cleared
    EXPECT_EQ(List("List1")->item(1)->text(), QStringLiteral("02"));
    EXPECT_EQ(Texts(List("List3")), (QStringList{QStringLiteral(":n00="), QStringLiteral(":w10=0,"), QStringLiteral(":w15=02,")}));
    EXPECT_TRUE(sentQueues.empty());
}

TEST_F(SlotWindowTest, StoreButtonPressesTheSendButtonOnceThenHides) {
    window.Present();
    QTest::mouseClick(Named(window, "Image1"), Qt::LeftButton);

    ASSERT_EQ(sentQueues.size(), 1u);
    Rows expected = kProgram;
    // Slots 1 and 2 hold "Old", so the store takes slot 3. The window is still visible during the
    // press and hides afterwards.
    expected.insert(expected.end(), {":n00=Blood Purifier 120 Minutes", ":w15=03,"});
    EXPECT_EQ(sentQueues[0], expected);
    EXPECT_TRUE(visibleWhileSending);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(List("List1")->item(2)->text(), QStringLiteral("03 Blood Purifier 120 Minutes"));
}

TEST_F(SlotWindowTest, WithANameAndNoFreeSlotTheStoreButtonDoesNothing) {
    // Every slot named, so no slot is free for the store.
    for (int s = 1; s <= kSlotCount; ++s) memory.SlotRows[static_cast<std::size_t>(s - 1)] = SlotRow(s, "P");
    window.Present();
    QTest::mouseClick(Named(window, "Image1"), Qt::LeftButton);
    EXPECT_TRUE(sentQueues.empty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Named<QLineEdit>(window, "NewName")->text(), QStringLiteral("Blood Purifier 120 Minutes"));
}

// Slots whose names the generator did not report stand apart and nothing takes them: neither a
// double-click, with a name or without, nor the store button.
TEST_F(SlotWindowTest, UnreadSlotsAreShownApartAndNeverTaken) {
    // Only slots 1 and 2 are read, and both are named, so no slot is free either.
    for (int s = 3; s <= kSlotCount; ++s) memory.SlotRows[static_cast<std::size_t>(s - 1)] = UnreadSlotRow(s);
    window.Present();
    QListWidget* list = List("List1");
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("03 <not read>"));
    // Faded: the list's own text colour, at most half as strong.
    const QColor unread = list->item(2)->foreground().color();
    // Compared without alpha, because only the transparency is meant to differ.
    EXPECT_EQ(unread.rgb(), list->palette().color(QPalette::Text).rgb());
    EXPECT_LE(unread.alphaF(), 0.5f);

    DoubleClickRow(2);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("03 <not read>"));
    EXPECT_EQ(Named<QLineEdit>(window, "NewName")->text(), QStringLiteral("Blood Purifier 120 Minutes"));
    QTest::mouseClick(Named(window, "Image1"), Qt::LeftButton);
    EXPECT_TRUE(sentQueues.empty());
    // With an empty name, an unread slot gets no clearing commands, and List2 keeps only the
    // program rows.
    Named<QLineEdit>(window, "NewName")->clear();
    DoubleClickRow(3);
    EXPECT_TRUE(Texts(List("List3")).isEmpty());
    EXPECT_EQ(Texts(List("List2")).size(), static_cast<int>(kProgram.size()));
}

TEST_F(SlotWindowTest, TheCloseBoxSendsNothingAndDiscardsRowsAndQueues) {
    window.Present();
    window.close();
    EXPECT_TRUE(sentQueues.empty());
    EXPECT_FALSE(window.isVisible());
    // Closing discards the rows and queues as well as sending nothing.
    EXPECT_TRUE(memory.SlotRows.empty() && memory.StoreQueue.empty() && memory.FreqStrn.empty());
    EXPECT_EQ(List("List1")->count(), 0);
}

TEST(TestReportWindow, FillShowsOneMarkPerRowAndTheValues) {
    TestReportWindow window;
    TestReportResult report;
    report.Caption = "Test Report  20260820";
    // The eight flags map in order onto Image1_0 to Image1_7.
    report.MarkShown = {true, false, true, false, false, true, false, true}; // handshake pass, firmware fail ...
    report.FirmwareVersion = "2";
    report.OutputVoltage = "49.98v";
    report.BatteryVoltage = "4.123v";
    window.Fill(report);
    window.show();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Test Report  20260820"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Named(window, QStringLiteral("Image1_%1").arg(i).toLatin1().constData())->isVisible(),
                  report.MarkShown[static_cast<std::size_t>(i)])
            << i;
    EXPECT_EQ(Named<QLabel>(window, "Label4")->text(), QStringLiteral("Pass"));
    EXPECT_EQ(Named<QLabel>(window, "Label5")->text(), QStringLiteral("2"));
    EXPECT_EQ(Named<QLabel>(window, "Label6")->text(), QStringLiteral("49.98v"));
    EXPECT_EQ(Named<QLabel>(window, "Label8")->text(), QStringLiteral("4.123v"));
}

} // namespace
} // namespace vx
