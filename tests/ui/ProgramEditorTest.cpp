#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QWindow>
#include <filesystem>
#include <optional>

#include "MainWindowRig.h"
#include "TestInstallation.h"
#include "WindowHelpers.h"
#include "shell/Paths.h"
#include "support/EncipheredLines.h"
#include "support/Recorders.h"
#include "support/TempDir.h"
#include "support/TempErrorLog.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindows.h"
#include "ui/ProgramEditorWindow.h"
#include "ui/QtScreen.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::Named;
using test::WhenWaiting;

// The main window with the editor installed, on a temporary application folder.
class ProgramEditorTest : public ::testing::Test, protected test::MainWindowRig {
protected:
    ProgramEditorTest() {
        state.folders = rig.folders;
        state.CustomDbPath = JoinPath(rig.dir.Path(), "Custom.csv");
        main.SetDataSteps({nullptr, [this] { ++loads; }, [this] { ++fills; }, nullptr});
        QObject::connect(&main, &MainWindow::Command1_Click, [this](int index) {
            if (index == 0) refreshed.push_back(rig.dir.Read("Custom.csv"));
        });
        editor = InstallProgramEditor(main, state, screen, rig.log);
    }
    // Answers the yes/no window with the button, from inside its wait.
    void Answer(const char* button) {
        WhenWaiting([this, button] {
            question = Named<QLabel>(screen.Question(), "Label1")->text();
            faces = {Named(screen.Question(), "Image1_0")->isVisible(), Named(screen.Question(), "Image1_1")->isVisible()};
            Named<QPushButton>(screen.Question(), button)->click();
        });
    }
    QWidget* SaveButton() { return Named(*editor, "Image2"); }

    ProgramEditorWindow* editor = nullptr;
    std::vector<std::string> refreshed;
    QString question;
    std::pair<bool, bool> faces; // sad, happy
    int loads = 0, fills = 0;
};

TEST_F(ProgramEditorTest, TheWindowCarriesItsControls) {
    EXPECT_EQ(editor->objectName(), QStringLiteral("CreateProgram"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Program Creation"));
    EXPECT_FALSE(editor->isVisible());
    const struct {
        const char* name;
        const char* text;
        bool shown;
    } labels[] = {
        {"Label30_0", "Program Name", true},
        {"Label30_1", "Example: \"Cold and Flu\"", true},
        {"Label1", "Frequencies", true},
        {"Label30_2", "Example: \"1607450,10000,20000.23\". 1000 Frequencies maximum", true},
        {"Label38", "Program Description", true},
        {"Label4", "Save to ...", false},
        {"Label5", "DBase Name", false},
    };
    emit main.mnuNewProgram_Click(); // shows the window, so that "shown" means something
    for (const auto& l : labels) {
        QLabel* label = Named<QLabel>(*editor, l.name);
        ASSERT_NE(label, nullptr);
        if (l.shown) {
            EXPECT_EQ(label->text(), QString::fromUtf8(l.text)) << l.name;
        }
        EXPECT_EQ(label->isVisible(), l.shown) << l.name;
    }
    EXPECT_EQ(Named<QLabel>(*editor, "Label4")->text(), QString::fromStdString(state.CustomDbPath));
    EXPECT_EQ(Named<QLabel>(*editor, "Label5")->text(), QStringLiteral("CUST"));
    EXPECT_EQ(Named<QLineEdit>(*editor, "Text7"), editor->Text7());
    EXPECT_EQ(Named<QTextEdit>(*editor, "Text8"), editor->Text8());
    EXPECT_EQ(Named<QTextEdit>(*editor, "Text5"), editor->Text5());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->Text7()->hasFocus());

    // Tab leaves the multi-line boxes instead of writing a tab into them.
    for (QTextEdit* box : {editor->Text8(), editor->Text5()}) {
        box->setPlainText(QStringLiteral("100"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->toPlainText(), QStringLiteral("100")) << box->objectName().toStdString();
        EXPECT_FALSE(box->hasFocus()) << box->objectName().toStdString();
    }

    // Ctrl+A selects the whole text of each box.
    editor->Text7()->setText(QStringLiteral("name"));
    QTest::keyClick(editor->Text7(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->Text7()->selectedText(), QStringLiteral("name"));
    for (QTextEdit* box : {editor->Text8(), editor->Text5()}) {
        box->setPlainText(QStringLiteral("one\ntwo"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("one\u2029two"));
    }
}

TEST_F(ProgramEditorTest, TheWindowOpensOverTheMainWindowAndInsideTheScreen) {
    const QRect screenArea = main.screen()->availableGeometry();
    main.show();
    for (const QPoint where : {screenArea.topLeft() + QPoint(100, 80), screenArea.bottomRight() - QPoint(120, 90)}) {
        main.move(where);
        emit main.mnuNewProgram_Click();
        ASSERT_TRUE(editor->isVisible());
        const QRect frame = editor->frameGeometry();
        // As much of it on the screen as the screen can hold, its top left corner always.
        EXPECT_TRUE(screenArea.contains(frame.topLeft())) << where.x() << "," << where.y();
        EXPECT_EQ(frame.intersected(screenArea).size(), frame.size().boundedTo(screenArea.size()));
        EXPECT_TRUE(frame.intersects(main.frameGeometry()));
        editor->close();
    }
    main.move(screenArea.center() - main.rect().center());
    emit main.mnuNewProgram_Click();
    EXPECT_LE(std::abs(editor->frameGeometry().center().x() - main.frameGeometry().center().x()), 1);
    editor->close();
}

TEST_F(ProgramEditorTest, SavingAppendsTheProgramAndRefreshes) {
    emit main.mnuNewProgram_Click();
    editor->Text7()->setText(QStringLiteral("Cold \"and\" Flu"));
    editor->Text8()->setPlainText(QStringLiteral("1000,2000"));
    editor->Text5()->setPlainText(QStringLiteral("Test\nlines é"));
    Answer("Command1");
    QTest::mouseClick(SaveButton(), Qt::LeftButton);
    const std::string line = "\"Cold 'and' Flu\",CUST,6,\"Test lines \xE9\", \"1000,2000\",,,180\r\n";
    EXPECT_EQ(question, QStringLiteral("Are you sure you want to save and exit?"));
    EXPECT_EQ(faces, std::pair(false, true));
    EXPECT_EQ(rig.dir.Read("Custom.csv"), line);
    EXPECT_EQ(refreshed, std::vector<std::string>{line});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(screen.Status(StatusWindow::Splash).isVisible());
    EXPECT_TRUE(editor->Text7()->text().isEmpty());
    EXPECT_TRUE(editor->Text8()->toPlainText().isEmpty());
    EXPECT_TRUE(editor->Text5()->toPlainText().isEmpty());
}

// The required boxes turn light red, without a message; a save then makes them white again.
TEST_F(ProgramEditorTest, EmptyBoxesTurnLightRed) {
    emit main.mnuNewProgram_Click();
    editor->setStyleSheet(QStringLiteral("QLineEdit, QTextEdit { background: #ffffff; }")); // a skin's white
    QTest::mouseClick(SaveButton(), Qt::LeftButton);
    EXPECT_EQ(editor->BoxColour(EditorBox::Name), ProgramEditorWindow::ErrorColour);
    EXPECT_EQ(editor->BoxColour(EditorBox::Frequencies), ProgramEditorWindow::NormalColour);
    const QImage shown = editor->Text7()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), ProgramEditorWindow::ErrorColour);
    editor->Text7()->setText(QStringLiteral("Flu"));
    QTest::mouseClick(SaveButton(), Qt::LeftButton);
    EXPECT_EQ(editor->BoxColour(EditorBox::Frequencies), ProgramEditorWindow::ErrorColour);
    EXPECT_FALSE(editor->Message().isVisible());
    EXPECT_FALSE(fs::exists(state.CustomDbPath));

    // Too many frequencies: the message does not wait, and the box turns light red too.
    std::string many;
    for (int i = 0; i < 1001; ++i) many += "1,";
    editor->Text8()->setPlainText(QString::fromStdString(many));
    QTest::mouseClick(SaveButton(), Qt::LeftButton);
    EXPECT_TRUE(editor->Message().isVisible());
    EXPECT_EQ(Named<QLabel>(editor->Message(), "Label1")->text(), QStringLiteral("Maximum number of frequencies is 1000"));
    Named<QPushButton>(editor->Message(), "Command1")->click();

    editor->Text8()->setPlainText(QStringLiteral("100"));
    Answer("Command1");
    QTest::mouseClick(SaveButton(), Qt::LeftButton);
    EXPECT_EQ(editor->BoxColour(EditorBox::Name), ProgramEditorWindow::NormalColour);
    EXPECT_EQ(editor->BoxColour(EditorBox::Frequencies), ProgramEditorWindow::NormalColour);
    EXPECT_EQ(rig.dir.Read("Custom.csv"), "\"Flu\",CUST,3,\"\", \"100\",,,180\r\n");

    // The close box discards the boxes and their colours.
    emit main.mnuNewProgram_Click();
    editor->Text7()->setText(QStringLiteral("left"));
    QTest::mouseClick(SaveButton(), Qt::LeftButton); // the frequencies are empty
    editor->close();
    EXPECT_TRUE(editor->Text7()->text().isEmpty());
    EXPECT_EQ(editor->BoxColour(EditorBox::Frequencies), ProgramEditorWindow::NormalColour);
}

// Text that would break Custom.csv, or that the code page cannot store (it would be saved as "?"), is
// refused with a message that says what is wrong; the name and frequencies boxes turn light red.
TEST_F(ProgramEditorTest, RefusedTextIsExplained) {
    const QString lineBreak = QStringLiteral("Frequencies cannot contain a double quote or a line break");
    const auto unstorable = [](const char* character, const char* codePoint) {
        return QStringLiteral("The character \"%1\" (U+%2) cannot be stored. Please remove it.")
            .arg(QString::fromUtf8(character), QString::fromLatin1(codePoint));
    };
    const struct {
        const char *name, *frequencies, *description;
        QString message;
        std::optional<EditorBox> refused;
    } cases[] = {
        {"Flu", "100,\"200", "", lineBreak, EditorBox::Frequencies},
        {"Flu", "100\n200", "", lineBreak, EditorBox::Frequencies},
        {"\u4E2D\u6587\u7A0B\u5E8F", "100", "", unstorable("\u4E2D", "4E2D"), EditorBox::Name},
        {"Flu", "100,\u20AC,\u0109\u4E2D", "", unstorable("\u0109", "0109"), EditorBox::Frequencies}, // the euro sign is stored
        {"Flu", "100", "Flu \U0001F637", unstorable("\U0001F637", "1F637"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor->close(); // white boxes again
        emit main.mnuNewProgram_Click();
        editor->Text7()->setText(QString::fromUtf8(c.name));
        editor->Text8()->setPlainText(QString::fromUtf8(c.frequencies));
        editor->Text5()->setPlainText(QString::fromUtf8(c.description));
        WhenWaiting([&] { // the question must not be asked; if it is, No ends its wait
            if (screen.HasQuestion() && screen.Question().isVisible())
                Named<QPushButton>(screen.Question(), "Command2")->click();
        });
        QTest::mouseClick(SaveButton(), Qt::LeftButton);
        EXPECT_TRUE(editor->Message().isVisible()); // without waiting for its OK
        EXPECT_EQ(Named<QLabel>(editor->Message(), "Label1")->text(), c.message);
        EXPECT_TRUE(Named(editor->Message(), "Image1_0")->isVisible()); // sad
        for (const EditorBox box : {EditorBox::Name, EditorBox::Frequencies})
            EXPECT_EQ(editor->BoxColour(box), c.refused == box ? ProgramEditorWindow::ErrorColour
                                                               : ProgramEditorWindow::NormalColour);
        EXPECT_EQ(editor->Text7()->text(), QString::fromUtf8(c.name));
        Named<QPushButton>(editor->Message(), "Command1")->click();
    }
    EXPECT_FALSE(screen.HasQuestion());
    EXPECT_FALSE(fs::exists(state.CustomDbPath));
}

// The editor's messages are dialogs of the editor, which never covers them; the next save closes a
// message that is still open before it goes on, and so does the editor's closing: a refusal never
// turns up after the save that mended it.
TEST_F(ProgramEditorTest, ARefusalNeverOutlivesTheEditor) {
    main.show();
    const struct {
        const char* what;
        std::function<void()> then;
    } cases[] = {
        {"a save that succeeds",
         [&] {
             editor->Text8()->setPlainText(QStringLiteral("100"));
             Answer("Command1");
             QTest::mouseClick(SaveButton(), Qt::LeftButton);
             EXPECT_EQ(rig.dir.Read("Custom.csv"), "\"Flu\",CUST,3,\"\", \"100\",,,180\r\n");
         }},
        {"a save answered No",
         [&] {
             editor->Text8()->setPlainText(QStringLiteral("100"));
             Answer("Command2");
             QTest::mouseClick(SaveButton(), Qt::LeftButton);
         }},
        {"the close box", [&] { editor->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.dir.Write("Custom.csv", "");
        emit main.mnuNewProgram_Click();
        editor->Text7()->setText(QStringLiteral("Flu"));
        editor->Text8()->setPlainText(QStringLiteral("100\n200"));
        QTest::mouseClick(SaveButton(), Qt::LeftButton);
        MsgForm& message = editor->Message();
        ASSERT_TRUE(message.isVisible());
        EXPECT_EQ(message.windowType(), Qt::Dialog);
        EXPECT_EQ(message.windowHandle()->transientParent(), editor->windowHandle());
        c.then();
        EXPECT_FALSE(message.isVisible());
        EXPECT_FALSE(screen.Message().isVisible());
    }
}

TEST_F(ProgramEditorTest, TheRunListSaveButtonOpensTheEditorFilled) {
    state.Selection.Names = {"Cold", "Flu"};
    state.Selection.SelectedPrograms = {"", "100=180,200=60,", "300=180,"};
    state.SelectedCount = 2;
    emit main.Image5_Click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Text8()->toPlainText(), QStringLiteral("100,200,300,"));
    EXPECT_EQ(editor->Text5()->toPlainText(), QStringLiteral("Cold|Flu"));
}

// A long list wraps between values only, inside the box's width: a line that began or ended
// inside a number would read as two values. The text itself stays as it was typed.
TEST_F(ProgramEditorTest, TheFrequenciesWrapBetweenValuesOnly) {
    QString list;
    for (int i = 0; i < 300; ++i)
        list += QString::number(7.83 + i * 131.7, 'f', i % 4) + (i % 7 == 6 ? QStringLiteral(", ") : QStringLiteral(","));
    emit main.mnuNewProgram_Click();
    editor->Text8()->setPlainText(list);
    QCoreApplication::processEvents();

    const QTextDocument& document = *editor->Text8()->document();
    const QTextLayout& layout = *document.firstBlock().layout();
    ASSERT_GT(layout.lineCount(), 5);
    const qreal width = document.textWidth() - 2 * document.documentMargin();
    const auto inNumber = [&list](int at) { return list[at].isDigit() || list[at] == u'.'; };
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QString shown = list.mid(line.textStart(), line.textLength());
        EXPECT_LE(line.naturalTextWidth(), width) << shown.toStdString();
        if (i == 0) continue;
        EXPECT_FALSE(inNumber(line.textStart() - 1) && inNumber(line.textStart())) << shown.toStdString();
        // Full lines, not a value to a line.
        EXPECT_GT(layout.lineAt(i - 1).naturalTextWidth(), width / 2) << shown.toStdString();
    }
    EXPECT_EQ(editor->Text8()->toPlainText(), list);
    editor->close();
}

// Three custom programs in the table, the list and Custom.csv, then a database program.
void ListCustomPrograms(AppState& state, ProgramListBox* list, const test::TempDir& dir) {
    for (const char* name : {"One", "Two", "Three"})
        state.Programs.Add(ProgramRecord{{name, "CUST", "3", "", "100", "", "", ""}});
    state.Programs.Add(ProgramRecord{{"Main", "XTRA", "3", "", "100", "", "", ""}});
    list->SetRows(FillProgramList(state.Programs, "", state.ProgramList, nullptr).Rows);
    dir.Write("Custom.csv", "\"One\",CUST,3,\"\", \"100\",,,\r\n\"Two\",CUST,3,\"\", \"100\",,,\r\n"
                            "\"Three\",CUST,3,\"\", \"100\",,,\r\n");
}

TEST_F(ProgramEditorTest, TheRightButtonDeletesTheCustomProgramOfTheCurrentRow) {
    ProgramListBox* list = main.ui().ListBoxW1;
    ListCustomPrograms(state, list, rig.dir);
    const std::string before = rig.dir.Read("Custom.csv");

    list->setCurrentRow(3); // the database program: nothing happens
    emit main.ListBoxW1_RightClick(0);
    EXPECT_TRUE(question.isEmpty());

    list->setCurrentRow(1);
    Answer("Command1");
    emit main.ListBoxW1_RightClick(0); // the row under the pointer does not count
    EXPECT_EQ(question, QStringLiteral("Are you sure you want to delete Two?"));
    EXPECT_EQ(faces, std::pair(false, false));
    EXPECT_EQ(rig.dir.Read("Custom.csv"), "\"One\",CUST,3,\"\", \"100\",,,\r\n\"Three\",CUST,3,\"\", \"100\",,,\r\n");
    EXPECT_EQ(rig.dir.Read("Custom.bak"), before);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(fills, 1);
}

// A file that cannot be written (here a folder in its place): the status window goes, the operator
// is told which file and why, Error.log keeps it, and the editor stays open with its boxes.
TEST_F(ProgramEditorTest, AFileThatCannotBeWrittenIsNamedToTheOperator) {
    ProgramListBox* list = main.ui().ListBoxW1;
    const struct {
        const char* what;
        const char* folder; // made where the file should go
        std::function<void()> act;
        std::string tag;
    } cases[] = {
        {"a save", "Custom.csv",
         [&] {
             emit main.mnuNewProgram_Click();
             editor->Text7()->setText(QStringLiteral("Flu"));
             editor->Text8()->setPlainText(QStringLiteral("100"));
             Answer("Command1");
             QTest::mouseClick(SaveButton(), Qt::LeftButton);
         },
         "CreateProgram.Image2_Click"},
        {"a deletion", "Custom.bak",
         [&] {
             ListCustomPrograms(state, list, rig.dir);
             list->setCurrentRow(1);
             Answer("Command1");
             emit main.ListBoxW1_RightClick(0);
         },
         "SaveCustomDatabase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = JoinPath(rig.dir.Path(), c.folder);
        fs::create_directory(path);
        QString shown;
        test::AtTurnWhen([&] { return screen.Message().isVisible(); },
                         [&] {
                             shown = Named<QLabel>(screen.Message(), "Label1")->text();
                             EXPECT_FALSE(screen.Status(StatusWindow::Splash).isVisible());
                             EXPECT_TRUE(Named(screen.Message(), "Image1_0")->isVisible()); // sad
                             Named<QPushButton>(screen.Message(), "Command1")->click();
                         });
        c.act();
        EXPECT_TRUE(shown.contains(QString::fromStdString(path))) << shown.toStdString();
        EXPECT_FALSE(screen.Status(StatusWindow::Splash).isVisible());
        ASSERT_FALSE(rig.Lines().empty());
        EXPECT_EQ(rig.Lines().back().rfind("Error in " + c.tag + "  ", 0), 0u) << rig.Lines().back();
        EXPECT_NE(rig.Lines().back().find(path), std::string::npos) << rig.Lines().back();
        fs::remove(path);
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Text7()->text(), QStringLiteral("Flu"));
    EXPECT_EQ(loads, 0);
}

// While the question of a deletion waits, another right click asks nothing, and a Yes given to
// another question (here the editor's) does not confirm the deletion.
TEST_F(ProgramEditorTest, OnlyTheDeletionsOwnYesDeletesAndOnlyItsProgram) {
    ProgramListBox* list = main.ui().ListBoxW1;
    ListCustomPrograms(state, list, rig.dir);
    const std::string before = rig.dir.Read("Custom.csv");
    const std::string saved = "\"Saved\",CUST,3,\"\", \"7\",,,180\r\n";
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        std::string after;
    } cases[] = {
        {"a right click on another program",
         [&] {
             const auto question = [&] { return Named<QLabel>(screen.Question(), "Label1")->text(); };
             WhenWaiting([&] { // a second question must not be asked; if it is, No ends its wait
                 if (question().endsWith(QStringLiteral("Two?"))) Named<QPushButton>(screen.Question(), "Command2")->click();
             });
             list->setCurrentRow(1);
             emit main.ListBoxW1_RightClick(1);
             EXPECT_EQ(question().toStdString(), "Are you sure you want to delete One?");
             Named<QPushButton>(screen.Question(), "Command1")->click();
         },
         before.substr(before.find("\"Two"))},
        {"Yes to the editor's question",
         [&] {
             emit main.mnuNewProgram_Click();
             editor->Text7()->setText(QStringLiteral("Saved"));
             editor->Text8()->setPlainText(QStringLiteral("7"));
             WhenWaiting([&] { Named<QPushButton>(screen.Question(), "Command1")->click(); });
             QTest::mouseClick(SaveButton(), Qt::LeftButton);
         },
         before + saved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.dir.Write("Custom.csv", before);
        list->setCurrentRow(0);
        WhenWaiting(c.meanwhile);
        emit main.ListBoxW1_RightClick(0);
        EXPECT_EQ(rig.dir.Read("Custom.csv"), c.after);
        EXPECT_FALSE(screen.Question().isVisible());
    }
}

// A Yes given to one question stays its own when the same turn to the window system asks the other:
// the program is saved and the custom program deleted, whichever was asked first.
TEST_F(ProgramEditorTest, AYesGivenBeforeAnotherQuestionStillCounts) {
    ProgramListBox* list = main.ui().ListBoxW1;
    ListCustomPrograms(state, list, rig.dir);
    const std::string before = rig.dir.Read("Custom.csv");
    const std::string after = before.substr(before.find("\"Two")) + "\"Saved\",CUST,3,\"\", \"7\",,,180\r\n";
    const auto save = [&] { QTest::mouseClick(SaveButton(), Qt::LeftButton); };
    const auto remove = [&] {
        list->setCurrentRow(0);
        emit main.ListBoxW1_RightClick(0);
    };
    const struct {
        const char* what;
        std::function<void()> first, second;
    } cases[] = {{"save and exit, then delete", save, remove}, {"delete, then save and exit", remove, save}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.dir.Write("Custom.csv", before);
        emit main.mnuNewProgram_Click();
        editor->Text7()->setText(QStringLiteral("Saved"));
        editor->Text8()->setPlainText(QStringLiteral("7"));
        WhenWaiting([&] {
            Named<QPushButton>(screen.Question(), "Command1")->click();
            WhenWaiting([&] { Named<QPushButton>(screen.Question(), "Command1")->click(); });
            c.second();
        });
        c.first();
        EXPECT_EQ(rig.dir.Read("Custom.csv"), after);
        EXPECT_FALSE(editor->isVisible());
    }
}

// The question of the save lets the window system run: closing the editor or pressing Save again
// meanwhile still writes the program that was checked, once.
TEST_F(ProgramEditorTest, TheCheckedProgramIsSavedOnce) {
    const struct {
        const char* what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"the close box", [&] { editor->close(); }},
        {"the save button again",
         [&] {
             WhenWaiting([&] { // a second question must not be asked; if it is, No ends its wait
                 if (screen.Question().isVisible()) Named<QPushButton>(screen.Question(), "Command2")->click();
             });
             QTest::mouseClick(SaveButton(), Qt::LeftButton);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.dir.Write("Custom.csv", "");
        emit main.mnuNewProgram_Click();
        editor->Text7()->setText(QStringLiteral("Cold"));
        editor->Text8()->setPlainText(QStringLiteral("1000,2000"));
        WhenWaiting([&] {
            c.meanwhile();
            Named<QPushButton>(screen.Question(), "Command1")->click();
        });
        QTest::mouseClick(SaveButton(), Qt::LeftButton);
        EXPECT_EQ(rig.dir.Read("Custom.csv"), "\"Cold\",CUST,6,\"\", \"1000,2000\",,,180\r\n");
        EXPECT_FALSE(editor->isVisible());
    }
}

// The whole round: a program saved in the editor is in the program list at once, and the right
// mouse button takes it out again.
TEST(ProgramEditorInTheApplication, ASavedProgramCanBeFoundAndDeleted) {
    test::TestInstallation here;
    here.install.Write("Frequencies.kfd", "");
    here.install.Write("Custom.csv", "\"Kept\",CUST,3,\"\", \"100\",,,180\r\n");
    Application app(here.Options());
    ASSERT_EQ(app.Start(), 0);
    MainWindow& main = app.Main();
    ProgramListBox* list = main.ui().ListBoxW1;
    ASSERT_EQ(list->count(), 1);

    Named<QAction>(main, "mnuNewProgram")->trigger();
    auto* editor = Named<ProgramEditorWindow>(main, "CreateProgram");
    ASSERT_TRUE(editor->isVisible());
    editor->Text7()->setText(QStringLiteral("Cold and Flu"));
    editor->Text8()->setPlainText(QStringLiteral("1000,2000"));
    WhenWaiting([&] { Named<QPushButton>(app.Screen().Question(), "Command1")->click(); });
    QTest::mouseClick(Named(*editor, "Image2"), Qt::LeftButton);
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->RowText(1).startsWith(QStringLiteral("Cold and Flu ")));
    EXPECT_EQ(main.focusWidget(), main.ui().Text1_0);

    list->setCurrentRow(0);
    WhenWaiting([&] { Named<QPushButton>(app.Screen().Question(), "Command1")->click(); });
    emit main.ListBoxW1_RightClick(0);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->RowText(0).startsWith(QStringLiteral("Cold and Flu ")));
    EXPECT_EQ(here.install.Read("Custom.csv"), "\"Cold and Flu\",CUST,6,\"\", \"1000,2000\",,,180\r\n");
}

// A program saved while a refresh reads the databases, after it has read Custom.csv, is in the
// program list when the refresh ends.
TEST(ProgramEditorInTheApplication, AProgramSavedDuringARefreshIsListed) {
    test::TestInstallation here;
    here.install.Write("Custom.csv", "\"Kept\",CUST,3,\"\", \"100\",,,180\r\n");
    here.install.Write("Frequencies.kfd",
                       test::EncipheredFile({"Alpha,CAFL,3,d,100,,,", "Beta,XTRA,3,d,200,,,", "Gamma,XTRA,3,d,300,,,"}));
    Application app(here.Options());
    ASSERT_EQ(app.Start(), 0);
    MainWindow& main = app.Main();
    const ProgramTable& programs = app.State().Programs;
    auto* editor = Named<ProgramEditorWindow>(main, "CreateProgram");
    bool saved = false;
    test::AtTurnWhen(
        [&] { return programs.Loading && programs.ProgramCount() == 2; },
        [&] {
            Named<QAction>(main, "mnuNewProgram")->trigger();
            editor->Text7()->setText(QStringLiteral("Cold and Flu"));
            editor->Text8()->setPlainText(QStringLiteral("1000,2000"));
            WhenWaiting([&] { Named<QPushButton>(app.Screen().Question(), "Command1")->click(); });
            QTest::mouseClick(Named(*editor, "Image2"), Qt::LeftButton);
            saved = true;
        },
        &main);
    Named<QAction>(main, "mnuRefreshDatabase")->trigger();
    ASSERT_TRUE(saved);
    std::vector<std::string> names;
    for (const ProgramRecord& program : programs.Rows) names.push_back(program.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Kept", "Cold and Flu", "Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(main.ui().ListBoxW1->count(), 5);
    EXPECT_FALSE(app.Screen().Status(StatusWindow::Splash).isVisible());
}

} // namespace
} // namespace vx
