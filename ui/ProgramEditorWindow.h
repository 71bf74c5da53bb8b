#pragma once
// The program editor (CreateProgram, "Program Creation"): a name, the frequencies and a
// description, and a save button that appends the program to Custom.csv. The rules live in
// database/CustomPrograms.h; the window holds the boxes and shows what those rules decide.

#include <QPointer>
#include <QWidget>

#include "database/CustomPrograms.h"
#include "generator/AppState.h"

class QLabel;
class QLineEdit;
class QTextEdit;

namespace vx {

class MainWindow;
class MsgForm;
class Picture;
class QtScreen;

class ProgramEditorWindow final : public QWidget, public ProgramEditorView {
    Q_OBJECT
public:
    // Background of an empty or refused box, and of the boxes once a program is saved.
    static inline const QColor ErrorColour{255, 192, 192};
    static inline const QColor NormalColour{255, 255, 255};

    // Made hidden, as a dialog of its owner, the main window: modeless, but never buried under it.
    explicit ProgramEditorWindow(QWidget* owner);

    QLineEdit* Text7() const { return name_; }
    QTextEdit* Text8() const { return frequencies_; }
    QTextEdit* Text5() const { return description_; }
    // The background a box shows now.
    QColor BoxColour(EditorBox box) const;
    // The window of the editor's messages: a dialog of the editor, so the editor never covers it.
    MsgForm& Message() const { return *message_; }

    // ProgramEditorView
    std::string BoxText(EditorBox box) override;
    void SetBoxText(EditorBox box, const std::string& text) override;
    void SetBoxRefused(EditorBox box, bool refused) override;
    std::string SavePath() override;
    std::string Tag() override;
    void SetTarget(const std::string& savePath, const std::string& tag) override;
    void Present() override;
    void Dismiss() override;
    // Its messages do not wait for OK; they close before the next save goes on, and with the
    // editor, so that none turns up after the save that mended what it refused.
    void ShowMessageNoWait(const std::string& title, const std::string& text, bool happy) override;
    bool TellUnstorableCharacter(EditorBox box) override;

signals:
    void Image2_Click();

protected:
    // The close box discards what the boxes hold, as a window made anew would have nothing.
    void closeEvent(QCloseEvent* event) override;

private:
    // Form_Load: the state of a window just made.
    void Form_Load();
    QWidget* Box(EditorBox box) const;
    QString QtBoxText(EditorBox box) const;
    void ShowNoWait(const QString& title, const QString& text, Face face);

    QPointer<QWidget> owner_;
    QLineEdit* name_;
    QTextEdit* frequencies_;
    QTextEdit* description_;
    QLabel* savePath_; // Label4
    QLabel* tag_;      // Label5
    MsgForm* message_;
    QColor colours_[3];
};

// Makes the editor, hands it to the main window for the skin, and connects Programs > New, the
// run list's save button and the right mouse button on the program list.
ProgramEditorWindow* InstallProgramEditor(MainWindow& main, AppState& state, QtScreen& screen, ErrorLog& log);

} // namespace vx
