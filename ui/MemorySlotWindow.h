#pragma once
// The memory-slot window (LoadVXMemory, "Load Program"): the 20 slot rows of a model 2, the name
// box and the store button. The rows, the name and the queues live in the core's MemorySlots;
// the window shows them and turns clicks into its calls. It never talks to the port: the store
// button presses the main window's hidden button Command1(1), which sends the queue.

#include <QWidget>

#include "generator/AppState.h"

class QAbstractButton;
class QLineEdit;
class QListWidget;

namespace vx {

class GeneratorLink;
class MainWindow;
class Picture;
class QtScreen;

class MemorySlotWindow final : public QWidget {
    Q_OBJECT
public:
    // sendButton: the main window's Command1(1). Made hidden, as a dialog of its owner: modeless,
    // but never buried under the main window, which at 1366 x 768 would cover it whole.
    MemorySlotWindow(MemorySlots& memory, const GeneratorState& generator, QtScreen& screen,
                     QAbstractButton* sendButton, QWidget* owner);

    // Shows the rows and the name as the core holds them, modeless, and gives the window system
    // a turn.
    void Present();
    // Shows what the core holds now.
    void Refresh();

    void List1_DblClick();
    void Image1_Click();

protected:
    // The close box sends nothing and discards the rows and queues.
    void closeEvent(QCloseEvent* event) override;

private:
    MemorySlots& slots_;
    const GeneratorState& generator_;
    QtScreen& screen_;
    QAbstractButton* sendButton_;
    QLineEdit* newName_;
    QListWidget* list1_;
    QListWidget* queues_[3]; // List2, List3, List4: store, clear and send queue (hidden)
    QLineEdit* freqStrn_;    // hidden
    Picture* store_;         // Image1
};

// Makes the memory-slot window, hands it to the main window for the skin, and connects the
// hidden buttons: Command1(0) reloads the databases and refills the program list, Command1(1)
// sends the window's send queue.
MemorySlotWindow* InstallMemorySlots(MainWindow& main, AppState& state, QtScreen& screen, ErrorLog& log,
                                     GeneratorLink& link);

} // namespace vx
