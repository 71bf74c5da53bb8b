#include "support/EncipheredLines.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <filesystem>
#include <fstream>

#include "TestInstallation.h"
#include "WindowHelpers.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindows.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const ProgramTable& programs) {
    std::vector<std::string> names;
    for (const ProgramRecord& row : programs.Rows) names.push_back(row.Name());
    return names;
}

// Start-up on an installation with a custom program, a main database and an encyclopedia, then
// Programs > Refresh after Custom.csv has grown, and the hidden refresh button after it has gone.
TEST(DatabaseLoading, StartUpLoadsTheDatabasesAndTheEncyclopediaAndRefreshReloadsThePrograms) {
    test::TestInstallation here;
    const test::TempDir& install = here.install;
    install.Write("Custom.csv", "Mine,CUST,3,d, \"10,20\",,,\r\n");
    install.Write("Frequencies.kfd", test::EncipheredFile({"# Main", "Alpha,CAFL,3,d,100,,,", "Beta,XTRA,3,d,200,,,"}));
    install.Write("Encyclopedia.kfd", "title\r\n" + test::EncipheredFile({"Alpha is a letter", "Beta too"}));
    {
        Application app(here.Options());
        ASSERT_EQ(app.Start(), 0);
        AppState& state = app.State();
        EXPECT_EQ(Names(state.Programs), (std::vector<std::string>{"Mine", "Alpha", "Beta"}));
        EXPECT_EQ(state.Encyclopedia.EncyclopediaLines, (std::vector<std::string>{"Alpha is a letter", "Beta too"}));
        EXPECT_FALSE(app.Screen().Status(StatusWindow::Splash).isVisible());

        install.Write("Custom.csv", "Mine,CUST,3,d, \"10,20\",,,\r\nMore,CUST,3,d,30,,,\r\n");
        install.Write("Encyclopedia.kfd", "title\r\n");
        test::Named<QAction>(app.Main(), "mnuRefreshDatabase")->trigger();
        EXPECT_EQ(Names(state.Programs), (std::vector<std::string>{"Mine", "More", "Alpha", "Beta"}));
        EXPECT_EQ(app.Main().ui().ListBoxW1->count(), 4);
        EXPECT_EQ(state.Encyclopedia.EncyclopediaCount(), 2); // read at start-up only
        EXPECT_FALSE(app.Screen().Status(StatusWindow::Splash).isVisible());

        // the hidden refresh button, which other windows press
        fs::remove(install.Path() + "/Custom.csv");
        app.Main().ui().Command1[0]->click();
        EXPECT_EQ(Names(state.Programs), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_EQ(app.Main().ui().ListBoxW1->count(), 2);
    }
}

// The format-error box quotes the damaged line whole: markup in it is the very part that is wrong.
TEST(DatabaseLoading, AFormatErrorShowsTheDamagedLineAsItIs) {
    test::TestInstallation here;
    const std::string line = "\"Bad <b>BOLD</b> &amp; <!-- hidden part\",CUST,3,\"d\"";
    here.install.Write("Custom.csv", line + "\r\n");
    here.install.Write("Frequencies.kfd", "");
    std::string shown;
    test::AtTurnWhen([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
                     [&] {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         shown = test::ShownText(test::Named<QLabel>(*box, "qt_msgbox_label"));
                         box->accept();
                     });
    Application app(here.Options());
    ASSERT_EQ(app.Start(), 0);
    EXPECT_EQ(shown, here.install.Path() + "/Custom.csv has error on line 1 : " + line);
}

// The lines of a plain file of the sample installation, which scripts/sample-install enciphers.
std::vector<std::string> SampleLines(const std::string& name) {
    std::ifstream file(std::string(QT_TESTCASE_SOURCEDIR "/../data/sample/") + name + ".txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The sample installation shows a newcomer the encyclopedia: a click on one of its programs shows
// an entry.
TEST(DatabaseLoading, ASampleProgramShowsItsEncyclopediaEntry) {
    test::TestInstallation here;
    for (const char* name : {"Frequencies", "Encyclopedia"})
        here.install.Write(std::string(name) + ".kfd", test::EncipheredFile(SampleLines(name)));
    Application app(here.Options());
    ASSERT_EQ(app.Start(), 0);
    const MainWindow::Controls& ui = app.Main().ui();
    int row = 0;
    while (row < ui.ListBoxW1->count() && !ui.ListBoxW1->RowText(row).startsWith(QStringLiteral("Circulation Support")))
        ++row;
    ASSERT_LT(row, ui.ListBoxW1->count());
    ui.ListBoxW1->setCurrentRow(row);
    emit app.Main().ListBoxW1_Click();
    EXPECT_TRUE(ui.RichTextBox17->toPlainText().contains(QStringLiteral("Encyclopedia Entry for Circulation Support :")))
        << ui.RichTextBox17->toPlainText().toStdString();
}

} // namespace
} // namespace vx
