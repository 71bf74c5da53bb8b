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

std::optional<std::string> SlotNameFromReply(std::string_view received, int slot, std::string_view terminator) {
    const std::string head = cmd::SlotNameReply(slot, "");
    const auto line = ReplyLine(received, terminator, LineStartingWith(head));
    if (!line) return std::nullopt;
    const std::string name = line->substr(head.size(), line->size() - head.size() - terminator.size());
    return name == "-" ? "" : name;
}

std::string NotAnsweringMessage() {
    return "Vorentix stopped answering while its memory was read.\r\nThe slots marked " + std::string(kNotRead) +
           " will not be used.\r\nPlease check your USB connection and try again.";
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
    // A program that could not be built, sent or queued is reported on both models: the transfer
    // ends on a run-time error (a duration too large to count) without a word of its own. A model 2
    // gets no window, which would still hold the previous program's queue.
    if (!ok) {
        work_.screen.ShowMessage("", std::string(kProblemLoading), false);
        return;
    }
    if (work_.generator.GeneratorModel == 1)
        work_.screen.ShowMessage("", std::string(RunningMessage(mode)), true);
    else if (work_.generator.GeneratorModel == 2)
        PrepareSlotWindow(mode);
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
    if (!ReadSlotNames()) work_.screen.ShowMessage("", NotAnsweringMessage(), false);
    // The window's close box, in one of the turns of the reading or of the message, discarded the
    // program queued for it: the operator has cancelled, and a window shown now could only file
    // the generator's current program under the new name.
    if (slots.StoreQueue.empty()) return;
    windows_.ShowSlotWindow();
}

bool Presets::ReadSlotNames() {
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
    int firstUnread = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        screen.SetProgress(0, kSlotCount, slot);
        screen.DoEvents();
        // A slow generator's reply to the question before may arrive first: the wait reads past it
        // for this slot's own, as taking it would name this slot after the one before.
        const std::string command = cmd::QuerySlotName(slot);
        const auto name = SlotNameFromReply(
            work_.exchange.SendCommandFor(g.PortIndex, command, g.ReplyTerminator,
                                          LineStartingWith(cmd::SlotNameReply(slot, "")),
                                          ReplyWait(g, command, SentFor::ProgramLoad)),
            slot, g.ReplyTerminator);
        // A slot that did not answer may hold a program: it must not look free.
        rows.push_back(name ? SlotRow(slot, *name) : UnreadSlotRow(slot));
        if (!name && !firstUnread) firstUnread = slot;
    }
    work_.app.Slots.SlotRows = std::move(rows);
    screen.HideStatus(window);
    if (firstUnread)
        work_.log.LogError("LoadAndRunPrograms", cmd::QuerySlotName(firstUnread), GeneratorText(g.PortIndex));
    return !firstUnread;
}

} // namespace vx
