#pragma once
// The main window: the program list and its search, the run list, the duration row, the text
// area, the four presets and the menus. It carries out the window's share of start-up and
// shutdown; the work behind its lists and buttons reaches it through the signals below.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <string>

#include "generator/AppState.h"
#include "generator/SysfsBridgeProbe.h"
#include "shell/ErrorLog.h"
#include "shell/Launcher.h"
#include "shell/OutsidePrograms.h"
#include "shell/Prompts.h"
#include "shell/Shutdown.h"
#include "shell/Startup.h"
#include "ui/ProgramListBox.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace vx {

class Picture;
class QtScreen;
class TestReportWindow;
class TwipsLayout;

// The start-up steps of the cipher and the database work. A step left empty is skipped.
struct DataSteps {
    std::function<void()> CreateCipher;
    std::function<void()> LoadDatabases;
    std::function<void()> FillProgramList;
    std::function<void()> LoadEncyclopedia;
};

class MainWindow final : public QMainWindow, public StartupHost, public ShutdownHost {
    Q_OBJECT
public:
    // endProcess ends the process with the given exit code.
    MainWindow(AppState& state, QtScreen& screen, ErrorLog& log, Prompts& prompts, Launcher& launcher,
               std::function<void(int)> endProcess);
    ~MainWindow() override;

    void SetDataSteps(DataSteps steps) { data_ = std::move(steps); }
    // The program editor and the memory-slot window, which the skin reaches in its turn.
    void AttachProgramEditor(QWidget* window) { createProgram_ = window; }
    void AttachMemorySlotWindow(QWidget* window) { loadVXMemory_ = window; }

    // Sizes the window for its screen: the design size, smaller when the screen is smaller.
    void FitToScreen();

    // Information of the user's locale by its Windows type number ("" for a type it does not know).
    static std::string GetInfo(int lInfo);

    void mnuExit_Click() { shutdown_.mnuExit_Click(); }
    // Switches the File, Programs and Utils menus on or off together.
    void EnableMenus(bool enabled);
    OutsidePrograms& Outside() { return outside_; }
    Shutdown& ShutdownControl() { return shutdown_; }
    TestReportWindow& TestReport();

    // StartupHost
    void SetTitle(const std::string& title) override;
    void ApplySkin(const std::string& skinFile) override;
    void SetPresetCaption(int index, const std::string& caption) override;
    void CreateCipher() override;
    void LoadDatabases() override;
    void FillProgramList() override;
    void LoadEncyclopedia() override;

    // ShutdownHost
    void UnloadAllForms() override;
    void EndProcess() override;

    // The controls, by their names in the window.
    struct Controls {
        QLineEdit* Text1_0;            // search box
        ProgramListBox* ListBoxW1;     // program list
        QListWidget* List2;            // run list
        QListWidget* List7;            // frequency list, hidden
        QLabel* Label1_0;              // row counter, hidden at start
        QLabel* Label1_14;             // frequencies and run time
        QLineEdit* Text22_30;          // duration box
        QTextEdit* RichTextBox17;      // text area
        Picture* Image1[4];            // presets: Blood Purifier, Zapper, high power, low power
        QLabel* Label6[4];             // their captions
        Picture* Image11[2];           // repeat mode, play once
        QPushButton* Command1[2];      // hidden: reload the databases, send the model-2 queue
    };
    const Controls& ui() const { return ui_; }

signals:
    void Image3_Click();                     // search
    void Text1_Enter();                      // Enter in the search box
    void Image7_Click();                     // add to the run list
    void Image4_Click();                     // clear the run list
    void Image5_Click();                     // save the run list as a custom program
    void Image1_Click(int index);            // preset (also a click on its caption)
    void Image11_Click(int index);           // repeat mode
    void ListBoxW1_Click();
    void ListBoxW1_DblClick();
    void ListBoxW1_RightClick(int row);
    void List2_DblClick();
    void Text22_LostFocus();
    void Command1_Click(int index);
    void mnuNewProgram_Click();
    void mnuRefreshDatabase_Click();
    void mnuTestReport_Click();
    void mnuSaveVorentixMemory_Click();
    void mnuEraseVorentix_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();

    AppState& state_;
    QtScreen& screen_;
    ErrorLog& log_;
    Shutdown shutdown_;
    SysfsBridgeProbe bridges_;
    OutsidePrograms outside_;
    std::function<void(int)> endProcess_;
    DataSteps data_;
    TwipsLayout* layout_ = nullptr;
    Controls ui_{};
    QPointer<TestReportWindow> testReport_;
    QPointer<QWidget> createProgram_;
    QPointer<QWidget> loadVXMemory_;
    bool unloading_ = false;       // the program closes the window
    bool sessionEnding_ = false;   // the desktop session closes it
};

} // namespace vx
