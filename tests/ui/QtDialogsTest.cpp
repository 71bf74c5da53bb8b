/*
 * Checks OpenFile, which shows a modal file dialog, together with two clipboard and line-edit
 * helpers. Because the dialog blocks the caller, AnswerNextFileDialog first arms a timer that
 * polls the top-level widgets every 10 ms for a visible QFileDialog. The timer records the
 * dialog's title, folder, suffix, filters and mode into a Seen, then accepts or rejects the
 * dialog. The "|"-separated filter pairs come out as Qt name filters. Mode 1 opens, mode 2 saves,
 * and any other mode shows nothing. After each call, the current directory is the application
 * folder.
 */
#include "support/TempErrorLog.h"

#include "ui/QtDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TempErrorLog;

// What the dialog was set up with, read while it is open.
struct Seen {
    bool shown = false;
    QString title, directory, suffix;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
};

// Answers the next file dialog that opens with `answer`, after noting how it was set up. The
// watch ends with its owner.
void AnswerNextFileDialog(QObject& owner, Seen& seen, std::function<void(QFileDialog&)> answer) {
    // Parenting the timer to the owner ends the polling when the fixture goes. Once a dialog is
    // found, the timer stops and deletes itself, so only one dialog is answered. `seen` is
    // captured by reference and must outlive the timer.
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, answer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            seen = {true, dialog->windowTitle(), dialog->directory().absolutePath(), dialog->defaultSuffix(),
                    dialog->nameFilters(), dialog->acceptMode()};
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
            return;
        }
    });
    timer->start(10);
}

class QtDialogsTest : public ::testing::Test {
protected:
    // Moving the working directory to the Data subfolder means the tests can see OpenFile switch
    // back to AppDir rather than keep a directory it already had.
    QtDialogsTest() {
        custom = rig.dir.Write("Custom.csv", "a\r\n");
        elsewhere = rig.dir.Path() + "/Data";
        fs::current_path(elsewhere);
    }
    TempErrorLog rig;
    std::string custom, elsewhere;
    QObject watch;
    const std::string filter = "Custom programs|*.csv|Lists|*.txt;*.lst|All files|*.*";
};

TEST_F(QtDialogsTest, OpenModeGivesTheChosenFileAndReturnsToAppDir) {
    Seen seen;
    AnswerNextFileDialog(watch, seen, [&](QFileDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(custom));
        static_cast<QDialog&>(d).accept(); // QFileDialog hides it, but checks the choice in it
    });
    // The title is given in the code page. Byte 0xB5 reaches the dialog as U+00B5. A default
    // extension with no dot is also accepted.
    EXPECT_EQ(OpenFile(rig.dir.Path(), filter, "", "csv", "Open a program \xB5", 1, rig.folders), custom);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Open a program \u00B5"));
    EXPECT_EQ(seen.directory.toStdString(), rig.dir.Path());
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.filters, (QStringList{"Custom programs (*.csv)", "Lists (*.txt *.lst)", "All files (*.*)"}));
    EXPECT_EQ(fs::current_path(), fs::path(rig.folders.AppDir));
}

TEST_F(QtDialogsTest, ACancelledDialogGivesEmpty) {
    Seen seen;
    AnswerNextFileDialog(watch, seen, [](QFileDialog& d) { d.reject(); });
    // A rejected dialog gives an empty path even though a default file name was passed.
    EXPECT_EQ(OpenFile(rig.dir.Path(), filter, "Custom.csv", "", "Open", 1, rig.folders), "");
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(fs::current_path(), fs::path(rig.folders.AppDir));
}

TEST_F(QtDialogsTest, SaveModeAddsTheDefaultExtension) {
    Seen seen;
    AnswerNextFileDialog(watch, seen, [](QFileDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Run list")); // typed
        static_cast<QDialog&>(d).accept(); // QFileDialog hides it, but checks the choice in it
    });
    // The leading dot of ".csv" is dropped for the dialog's suffix. The typed name gets the
    // extension and is joined to the starting folder.
    EXPECT_EQ(OpenFile(rig.dir.Path(), filter, "", ".csv", "Save", 2, rig.folders), rig.dir.Path() + "/Run list.csv");
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.suffix, QStringLiteral("csv"));
}

TEST_F(QtDialogsTest, AnyOtherModeShowsNothing) {
    Seen seen;
    AnswerNextFileDialog(watch, seen, [](QFileDialog& d) { d.reject(); }); // would end a dialog shown in error
    EXPECT_EQ(OpenFile(rig.dir.Path(), filter, "", "", "x", 0, rig.folders), "");
    QTest::qWait(300); // the watch looks every 10 ms: a dialog shown meanwhile would be seen
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(fs::current_path(), fs::path(rig.folders.AppDir));
}

// With the cursor inside the text, selecting all lets the typed "9" replace "180" rather than
// insert into it.
TEST(QtDialogs, SelectAllTextLetsTheNextKeyReplaceTheText) {
    QLineEdit box(QStringLiteral("180"));
    box.setCursorPosition(1);
    SelectAllText(box);
    EXPECT_EQ(box.selectedText(), QStringLiteral("180"));
    QTest::keyClicks(&box, QStringLiteral("9"));
    EXPECT_EQ(box.text(), QStringLiteral("9"));
}

// The image already on the clipboard is gone afterwards, and the byte 0xB5 arrives as µ.
TEST(QtDialogs, CopyToClipboardLeavesOnlyTheText) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    clipboard->setMimeData(picture);
    CopyToClipboard("5 \xB5m");
    EXPECT_EQ(clipboard->text(), QStringLiteral("5 \u00B5m"));
    EXPECT_FALSE(clipboard->mimeData()->hasImage());
}

} // namespace
} // namespace vx
