#include "generator/Presets.h"

#include <utility>
#include <vector>

#include "generator/CommandSet.h"
#include "generator/GeneratorOperation.h"
#include "shell/TextHelpers.h"

namespace vx {

std::string_view RunningMessage(int mode) {
    switch (mode) {
    case kBloodPurifier: return "Blood Purifier is now running";
    case kZapper: return "Zapper is now running";
    case kHighPower: return "Programs now running in high-power mode";
    default: return "Programs now running in low-power mode";
    }
}

std::string SlotNameFromReply(std::string_view reply) {
    std::string text = ReplaceText(reply, "\r\n", "", false);
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) text.erase(0, equals + 1);
    return text == "-" ? "" : text;
}

void Presets::Image1_Click(int index) {
    if (index < kBloodPurifier || index > kLowPower || work_.app.Busy) return;
    const GeneratorOperation operation(work_.generator);
    if (!operation) return;
    work_.app.Busy = true;
    struct Clear {
        bool& busy;
        ~Clear() { busy = false; }
    } clear{work_.app.Busy};
    LoadAndRunPrograms(index);
}

void Presets::Image11_Click() {
    work_.app.RepeatMode = !work_.app.RepeatMode;
    work_.app.MaxEntries = work_.app.RepeatMode ? 1000 : 999;
}

void Presets::LoadAndRunPrograms(int mode) {
    const bool runList = mode == kHighPower || mode == kLowPower;
    if (runList && work_.app.Selection.Names.empty()) {
        work_.screen.ShowMessage("", std::string(kSelectPrograms), false);
        return;
    }
    if (!work_.search.ConnectGenerator()) return;
    const bool ok = TransferProgram(work_, work_.generator.PortIndex, mode, windows_.DurationText());

    if (work_.generator.GeneratorModel == 1) {
        if (ok)
            work_.screen.ShowMessage("", std::string(RunningMessage(mode)), true);
        else
            work_.screen.ShowMessage("", std::string(kProblemLoading), false);
        return;
    }
    // A model 2 whose program could not be queued would find the previous program still in the
    // window's queue: it stops after the transfer's message instead.
    if (work_.generator.GeneratorModel == 2 && ok) PrepareSlotWindow(mode);
}

void Presets::PrepareSlotWindow(int mode) {
    MemorySlots& slots = work_.app.Slots;
    slots.SlotRows.clear();
    slots.NewName.clear();
    if (mode == kBloodPurifier || mode == kZapper)
        slots.NewName = windows_.PresetCaption(mode);
    else if (!work_.app.Selection.Names.empty())
        slots.NewName = work_.app.Selection.Names.front();
    slots.NewName = ReplaceText(slots.NewName, "\r\n", " ", false);
    ReadSlotNames();
    // The window's close box, in one of the reading's turns, discarded the program queued for it:
    // the operator has cancelled, and a window shown now could only file the generator's current
    // program under the new name.
    if (slots.StoreQueue.empty()) return;
    windows_.ShowSlotWindow();
}

void Presets::ReadSlotNames() {
    constexpr StatusWindow window = StatusWindow::SplashProgress;
    Screen& screen = work_.screen;
    screen.SetProgress(0, kSlotCount, 0);
    screen.SetProgressVisible(true);
    screen.SetStatusLine(window, 0, std::string(kReadingMemory));
    screen.SetStatusLine(window, 1, "");
    screen.ShowStatus(window);
    const GeneratorState& g = work_.generator;
    // The rows go into the window together once all are read: the window's close box, in one of
    // the turns, empties its rows, and rows appended after it would stand for the wrong slots.
    std::vector<std::string> rows;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        screen.SetProgress(0, kSlotCount, slot);
        screen.DoEvents();
        const std::string reply =
            work_.exchange.SendCommand(g.PortIndex, cmd::QuerySlotName(slot), g.ReplyTerminator, g.ReplyTimeout);
        rows.push_back(SlotRow(slot, SlotNameFromReply(reply)));
    }
    work_.app.Slots.SlotRows = std::move(rows);
    screen.HideStatus(window);
}

} // namespace vx
