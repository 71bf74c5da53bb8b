/*
 * Drives the program list controller through the main window's widgets and signals, with a
 * scripted screen standing in for message boxes. Each test starts from the fixture's table of 122
 * programs and encyclopedia lines, installed and filled once. A search typed into the box and
 * confirmed with Enter refills the list box. A click fills the details pane and the position
 * label. A double-click or the add button moves programs into the run list, which expands them
 * into frequency entries and a run time. The busy flag, the 100-row cap and the duration box
 * bounds are checked from the user's side.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <algorithm>
#include <vector>
#include <QLineEdit>
#include <QScrollBar>
#include <QListWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include "MainWindowRig.h"
#include "WindowHelpers.h"
#include "support/Recorders.h"
#include "support/TempErrorLog.h"
#include "ui/MainWindow.h"
#include "ui/ProgramListController.h"
#include "ui/QtScreen.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace vx {
namespace {

// The main window with the program list installed over a small table; the controller's messages
// go to a scripted screen.
class ProgramListControllerTest : public ::testing::Test, protected test::MainWindowRig {
protected:
    // The 120 filler rows make the list long enough to scroll and to exceed the 100-row cap, and
    // they put "Common Cold" and "Flu" at rows 120 and 121.
    ProgramListControllerTest() {
        state.folders = rig.folders;
        for (int i = 1; i <= 120; ++i) Add("Program " + std::to_string(i), "", "Filler", "1000,2000", "");
        // The blanks around the frequencies, the "|" in the description and the 60 in the seconds
        // column test that the controller trims, splits lines and reads each field.
        Add("Common Cold", "CUST", "For a cold|and more", " 100,200 ", "60");
        Add("Flu", "XTRA", "Season", "L650,[C6H12O6]", "");
        // With the search term "COLD", only the first line appears in the details, so only a line
        // that starts with the term counts as an entry.
        state.Encyclopedia.EncyclopediaLines = {"Cold is common", "Common cold: see Cold", "Flu and cold"};
        DataSteps steps;
        // The controller has to be installed before FillProgramList runs, so that the fill reaches
        // its list box and label.
        controller = InstallProgramList(main, state, scripted, rig.log, steps);
        steps.FillProgramList();
    }
    void Add(std::string name, std::string tag, std::string description, std::string frequencies,
             std::string seconds) {
        ProgramRecord r;
        r.Column(kColName) = std::move(name);
        r.Column(kColTag) = std::move(tag);
        r.Column(kColDescription) = std::move(description);
        r.Column(kColFrequencies) = std::move(frequencies);
        r.Column(kColSeconds) = std::move(seconds);
        state.Programs.Add(std::move(r));
    }
    // Setting the text and then pressing Return runs the search as a user would; setting the text
    // alone does not refill the list.
    void Search(const char* text) {
        ui().Text1_0->setText(QString::fromLatin1(text));
        QTest::keyClick(ui().Text1_0, Qt::Key_Return);
    }
    QStringList Items(QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
        return items;
    }
    QStringList Items(ProgramListBox* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items.append(list->RowText(i));
        return items;
    }
    // Reads the colour of one character of the details pane, counted from 0 in its plain text.
    QColor ColourAt(int position) {
        QTextCursor cursor(ui().RichTextBox17->document());
        cursor.setPosition(position + 1); // the format of the character before the cursor
        return cursor.charFormat().foreground().color();
    }
    const MainWindow::Controls& ui() { return main.ui(); }

    test::ScriptedScreen scripted;
    ProgramListController* controller = nullptr;
};

TEST_F(ProgramListControllerTest, SearchFillsTheListAndColoursTheText) {
    // The initial fill uses an empty search, so every program is listed. The label shows the
    // current row, counted from 1 with 0 for none, over the row count.
    EXPECT_EQ(ui().ListBoxW1->count(), 122);
    EXPECT_EQ(ui().Label1_0->text(), QStringLiteral("0 / 122"));
    EXPECT_TRUE(ui().RichTextBox17->toPlainText().isEmpty()); // no term, no encyclopedia entries

    Search("COLD");
    // The search ignores case. The row holds the padded name followed by the frequency count,
    // which is 2 for "100,200".
    EXPECT_EQ(Items(ui().ListBoxW1), QStringList{QStringLiteral("Common Cold") + QString(30, ' ') + "2   "});
    EXPECT_EQ(ui().Label1_0->text(), QStringLiteral("0 / 1"));
    const QString text = ui().RichTextBox17->toPlainText();
    EXPECT_EQ(text, QStringLiteral("Encyclopedia Entry for COLD :\nCold is common"));
    const int entry = static_cast<int>(text.indexOf(QStringLiteral("Cold is")));
    // Only the four characters of "Cold" are red: entry to entry + 3. From entry + 4 on, and in
    // the heading, the text is dark teal.
    EXPECT_EQ(ColourAt(entry), QColor(255, 0, 0));
    EXPECT_EQ(ColourAt(entry + 3), QColor(255, 0, 0));
    EXPECT_EQ(ColourAt(entry + 4), QColor(0, 64, 64));
    EXPECT_EQ(ColourAt(0), QColor(0, 64, 64));

    // The count stays at 1 because the refill uses the same text still in the box.
    emit main.Image3_Click(); // the button refills as Enter does
    EXPECT_EQ(ui().ListBoxW1->count(), 1);

    // Ctrl+A in the search box selects all of its text, so the next keystroke replaces it.
    QTest::keyClick(ui().Text1_0, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ui().Text1_0->selectedText(), QStringLiteral("COLD"));
}

TEST_F(ProgramListControllerTest, ClickShowsTheDetailsUnlessBusy) {
    Search("cold");
    ui().ListBoxW1->setCurrentRow(0);
    emit main.ListBoxW1_Click();
    EXPECT_EQ(ui().RichTextBox17->toPlainText(),
              QStringLiteral("Common Cold\nFor a cold\nand more\n\nEncyclopedia Entry for Common Cold :\nCommon cold: see Cold"));
    // Selecting row 0 out of 1 gives "1 / 1". The description's "|" became a line break in the
    // text above.
    EXPECT_EQ(ui().Label1_0->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(ColourAt(7), QColor(255, 0, 0)); // "Cold" of the name, by the search text

    Search("");
    ui().ListBoxW1->setCurrentRow(121);
    // While busy, a click is ignored, so the label keeps "0 / 122" even though row 121 is current.
    state.Busy = true;
    emit main.ListBoxW1_Click();
    EXPECT_EQ(ui().Label1_0->text(), QStringLiteral("0 / 122"));
    state.Busy = false;
    emit main.ListBoxW1_Click();
    // With no search term, Flu's details start with its name and description.
    EXPECT_EQ(ui().RichTextBox17->toPlainText().section('\n', 0, 1), QStringLiteral("Flu\nSeason"));
    EXPECT_EQ(ui().Label1_0->text(), QStringLiteral("122 / 122"));
    EXPECT_EQ(ColourAt(0), QColor(255, 0, 0)); // no search text: the name is coloured
}

TEST_F(ProgramListControllerTest, AddRemoveAndClearTheRunList) {
    Search("o"); // "Common Cold", "Flu" and "Program ..." hold an "o"
    // With "o" every program is a hit, so rows keep their order: Program 1 is at row 0, Common
    // Cold at 120, Flu at 121.
    ui().ListBoxW1->setCurrentRow(120);
    emit main.ListBoxW1_DblClick();
    ui().ListBoxW1->clearSelection();
    ui().ListBoxW1->SetRowSelected(121, true);
    ui().ListBoxW1->SetRowSelected(0, true);
    emit main.Image7_Click();
    // The double-clicked program comes first, then the selected rows in row order (0, then 121),
    // not in the order they were selected.
    EXPECT_EQ(Items(ui().List2), (QStringList{"Common Cold", "Program 1", "Flu"}));
    EXPECT_EQ(state.SelectedCount, 3);
    // Each program's frequencies are trimmed and appended in run-list order. Flu's bracketed entry
    // is listed in its "M" form.
    EXPECT_EQ(Items(ui().List7), (QStringList{"100", "200", "1000", "2000", "L650", "M180.06338810418"}));
    EXPECT_EQ(state.EntryCount, 6);
    // Run time is the entry count times the duration box value. Six entries giving 18 minutes
    // means 180 seconds each, and the four left after removal give 12 minutes.
    EXPECT_EQ(ui().Label1_14->text(), QStringLiteral("Frequencies: 6    Run Time 00:18:00"));

    ui().List2->setCurrentRow(0);
    emit main.List2_DblClick();
    EXPECT_EQ(Items(ui().List2), (QStringList{"Program 1", "Flu"}));
    EXPECT_EQ(ui().Label1_14->text(), QStringLiteral("Frequencies: 4    Run Time 00:12:00"));

    // The clear button empties both lists and resets the count and the label.
    emit main.Image4_Click();
    EXPECT_EQ(ui().List2->count(), 0);
    EXPECT_EQ(ui().List7->count(), 0);
    EXPECT_EQ(state.SelectedCount, 0);
    EXPECT_EQ(ui().Label1_14->text(), QStringLiteral("Frequencies: 0    Run Time 00:00:00"));
}

// Through the window itself: a double-click on a row of the run list removes that entry.
TEST_F(ProgramListControllerTest, ADoubleClickOnARunListRowRemovesThatEntry) {
    Search("o");
    // Adding in the order 120, 0, 121 by double-click yields the same run list as the add-button
    // test.
    for (int row : {120, 0, 121}) {
        ui().ListBoxW1->setCurrentRow(row);
        emit main.ListBoxW1_DblClick();
    }
    ASSERT_EQ(Items(ui().List2), (QStringList{"Common Cold", "Program 1", "Flu"}));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QListWidget* list = ui().List2;
    // As the window system delivers it: press, release, press, double-click, release.
    const QPoint row = list->viewport()->mapTo(&main, list->visualItemRect(list->item(1)).center());
    // A double-click on the window, aimed at List2's second row, removes "Program 1" and its two
    // frequencies.
    QTest::mouseDClick(main.windowHandle(), Qt::LeftButton, {}, row);

    EXPECT_EQ(Items(list), (QStringList{"Common Cold", "Flu"}));
    EXPECT_EQ(state.SelectedCount, 2);
    EXPECT_EQ(Items(ui().List7), (QStringList{"100", "200", "L650", "M180.06338810418"}));
}

// The list box answers the mouse and the keys as a list box does: a click shows the row's details,
// arrows move the current row, Shift and Ctrl widen the selection that the add button takes, and a
// double-click adds the row's program.
TEST_F(ProgramListControllerTest, MouseAndKeysOnTheListBox) {
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ProgramListBox* list = ui().ListBoxW1;
    const auto clickRow = [list](int row, Qt::KeyboardModifiers keys = {}) {
        // Scrolling first keeps rows 120 and up inside the viewport, so the click lands on the
        // intended row.
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualRect(list->model()->index(row, 0)).center());
    };
    const auto selected = [list] {
        std::vector<int> rows;
        for (const QModelIndex& index : list->selectionModel()->selectedRows()) rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // A click on row 1 shows "Program 2", and the label counts it as 2.
    clickRow(1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(ui().Label1_0->text(), QStringLiteral("2 / 122"));
    EXPECT_TRUE(ui().RichTextBox17->toPlainText().startsWith(QStringLiteral("Program 2\nFiller")));

    // Down moves from row 1 to row 2 and selects row 2 alone. Shift+Down extends the selection to
    // row 3.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3}));
    // End moves to row 121 and selects only that row. Ctrl-clicking row 120 then adds it without
    // dropping 121.
    QTest::keyClick(list, Qt::Key_End);
    clickRow(120, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<int>{120, 121}));
    emit main.Image7_Click();
    EXPECT_EQ(Items(ui().List2), (QStringList{"Common Cold", "Flu"}));

    list->scrollToTop();
    const QPoint top = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseDClick(main.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&main, top));
    // A double-click appends its program after the existing run-list entries.
    EXPECT_EQ(Items(ui().List2), (QStringList{"Common Cold", "Flu", "Program 1"}));
}

// Every fill shows the list from its first row with nothing selected: after scrolling to the end of
// a long list, a new search shows its first hits, and a shift-click starts from nothing.
TEST_F(ProgramListControllerTest, ANewSearchShowsTheListFromItsFirstRow) {
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ProgramListBox* list = ui().ListBoxW1;
    // Selecting the last row, scrolling to the bottom and shift-selecting upward leave a scrolled
    // view, a current row and a selection for the next search to reset.
    list->setCurrentRow(121);
    list->scrollToBottom();
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    Search("Program");
    // After the fill, row 0 is at the top of the viewport, nothing is selected, and there is no
    // current row (-1).
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), 0);
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(list->currentRow(), -1);
}

// No program and no encyclopedia entry holds a character that the code page lacks: such a search
// finds nothing, where a "?" in its place would match any one character.
TEST_F(ProgramListControllerTest, ACharacterOutsideTheCodePageMatchesNothing) {
    // One character in the Basic Multilingual Plane and one outside it, the emoji, which Qt holds
    // as a surrogate pair.
    for (const char* typed : {"Fl\u4E2D", "*\U0001F637*"}) {
        // Searching "" first refills all 122 rows, so an empty result can only come from the typed
        // text.
        Search("");
        ui().Text1_0->setText(QString::fromUtf8(typed));
        QTest::keyClick(ui().Text1_0, Qt::Key_Return);
        EXPECT_EQ(ui().ListBoxW1->count(), 0) << typed;
        EXPECT_EQ(state.ProgramList.ListRowCount, 0) << typed;
        EXPECT_TRUE(ui().RichTextBox17->toPlainText().isEmpty()) << typed;
    }
}

TEST_F(ProgramListControllerTest, AtMostAHundredRowsAtOnce) {
    ui().ListBoxW1->clearSelection();
    // 101 rows is one over the cap. The add button refuses the whole selection and adds none of
    // it.
    for (int row = 0; row < 101; ++row) ui().ListBoxW1->SetRowSelected(row, true);
    emit main.Image7_Click();
    // The refusal is a single message with an empty title and a failure flag.
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].title, "");
    EXPECT_EQ(scripted.messages[0].text, "100 programs maximum.\r\nPlease select fewer programs and try again.");
    EXPECT_FALSE(scripted.messages[0].success);
    EXPECT_EQ(ui().List2->count(), 0);

    // With 100 rows left selected, every row is added in row order, so entry 99 is "Program 100",
    // and no second message appears.
    ui().ListBoxW1->SetRowSelected(100, false);
    emit main.Image7_Click();
    EXPECT_EQ(ui().List2->count(), 100);
    EXPECT_EQ(ui().List2->item(99)->text(), QStringLiteral("Program 100"));
    EXPECT_EQ(scripted.messages.size(), 1u);
}

TEST_F(ProgramListControllerTest, DurationBoxHeldInRangeOnLeaving) {
    // Program 1 adds two frequencies, so each run time below is twice the value held in the box.
    ui().ListBoxW1->setCurrentRow(0);
    emit main.ListBoxW1_DblClick();
    const struct {
        const char* typed;
        const char* held;
        const char* label;
    } cases[] = {
        {"61", "60", "Frequencies: 2    Run Time 00:02:00"},
        {"", "3", "Frequencies: 2    Run Time 00:00:06"},
        {"99999", "65535", "Frequencies: 2    Run Time 36:24:30"},
    };
    for (const auto& c : cases) {
        ui().Text22_30->setText(QString::fromLatin1(c.typed));
        // Leaving the box clamps its value. 99999 is held as 65535, and 2 × 65535 s = 131070 s =
        // 36:24:30. An empty box is held as 3, giving 6 seconds.
        emit main.Text22_LostFocus();
        EXPECT_EQ(ui().Text22_30->text(), QString::fromLatin1(c.held)) << c.typed;
        EXPECT_EQ(ui().Label1_14->text(), QString::fromLatin1(c.label)) << c.typed;
    }
}

} // namespace
} // namespace vx
