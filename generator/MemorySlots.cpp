#include "generator/MemorySlots.h"

#include <algorithm>
#include <utility>

#include "generator/CommandSet.h"
#include "generator/GeneratorOperation.h"
#include "shell/TextHelpers.h"

namespace vx {

namespace {

constexpr const char* kSaving = "Saving Program ...";
constexpr const char* kLoaded = "Programs successfully loaded";
constexpr const char* kTag = "Command1_Click";

// The generator the queue was built for is the one connected now: the last search identified a
// model 2, open on that port. Another generator found since (another port, a model 1), or one that
// a search could not identify (its port and model are then those of an earlier reading), would take
// the program's commands in a form that may not be its own.
bool ConnectedAsQueued(const MemorySlots& slots, const GeneratorState& state, const SerialPort& port) {
    return slots.QueuedForPort >= 0 && state.Identified && state.PortIndex == slots.QueuedForPort &&
           state.GeneratorModel == 2 && port.IsOpen();
}

} // namespace

std::string StoreFailedMessage(bool withClears) {
    return std::string("Vorentix did not answer while the program was stored.\r\nThe program may not be stored.\r\n") +
           (withClears ? "Slots you cleared may still hold their programs.\r\n" : "") +
           "Please check your USB connection and load the program again.";
}

std::string FilterNameChars(std::string_view text) { return FilterNameChars(text, NameCharset); }

std::string SlotRow(int slot, std::string_view name) { return cmd::SlotDigits(slot) + " " + std::string(name); }

std::string UnreadSlotRow(int slot) { return SlotRow(slot, kNotRead); }

bool IsUnreadRow(std::string_view row) { return row.size() == 3 + kNotRead.size() && row.substr(3) == kNotRead; }

std::vector<std::string> ClearSlotCommands(int slot) {
    return {cmd::SetName(""), cmd::FieldCount(0), cmd::StoreInSlot(slot)};
}

void MemorySlots::ClearQueues() {
    QueuedForPort = -1;
    ReadRows.clear();
    FreqStrn.clear();
    StoreQueue.clear();
    ClearQueue.clear();
    SendQueue.clear();
}

void MemorySlots::List1_DblClick(int currentRow) {
    if (currentRow >= 0) StoreNameInSlot(currentRow + 1);
}

std::string* MemorySlots::Row(int slot) {
    if (slot < 1 || slot > static_cast<int>(SlotRows.size())) return nullptr;
    return &SlotRows[static_cast<std::size_t>(slot - 1)];
}

void MemorySlots::StoreNameInSlot(int slot) {
    if (NewName.empty()) return ClearSlot(slot);
    std::string* row = Row(slot);
    if (!row || IsUnreadRow(*row)) return;
    NewName = FilterNameChars(TrimSpaces(NewName).substr(0, kMaxNameLength));
    RememberRow(slot, *row);
    StoreQueue.push_back(cmd::SetName(NewName));
    StoreQueue.push_back(cmd::StoreInSlot(slot));
    *row = SlotRow(slot, NewName);
    NewName.clear();
}

void MemorySlots::ClearSlot(int slot) {
    std::string* row = Row(slot);
    if (!row || IsUnreadRow(*row)) return;
    if (TakeBackStores(slot)) {
        // Its store would go out after the clear and undo it. Without the store the slot holds what
        // it held as read: a program is cleared, a free slot stays free.
        const auto read = ReadRows.find(slot);
        if (read != ReadRows.end() && read->second.size() <= 3) {
            *row = SlotRow(slot, "");
            return;
        }
    } else if (row->size() <= 3) {
        return; // a free row ("NN ") and one cleared already ("NN") hold nothing to clear
    }
    RememberRow(slot, *row);
    if (!ClearQueued(slot))
        for (std::string& command : ClearSlotCommands(slot)) ClearQueue.push_back(std::move(command));
    *row = cmd::SlotDigits(slot);
}

bool MemorySlots::TakeBackStores(int slot) {
    // A store is its name row followed by its slot row; no command of the program puts into a slot.
    const std::string into = cmd::StoreInSlot(slot);
    std::vector<std::string> kept;
    for (std::string& row : StoreQueue) {
        if (row == into && !kept.empty()) {
            kept.pop_back(); // its name row
            continue;
        }
        kept.push_back(std::move(row));
    }
    const bool taken = kept.size() != StoreQueue.size();
    StoreQueue = std::move(kept);
    return taken;
}

bool MemorySlots::ClearQueued(int slot) const {
    return std::find(ClearQueue.begin(), ClearQueue.end(), cmd::StoreInSlot(slot)) != ClearQueue.end();
}

bool MemorySlots::PrepareSend(const GeneratorState& generator) {
    if (generator.OperationRunning) return false;
    if (!NewName.empty()) {
        int free = 0;
        for (int s = 1; s <= static_cast<int>(SlotRows.size()) && s <= kSlotCount && !free; ++s)
            if (SlotRows[static_cast<std::size_t>(s - 1)].size() == 3) free = s;
        if (!free) return false;
        StoreNameInSlot(free);
    }
    SendQueue.clear();
    for (const auto* queue : {&ClearQueue, &StoreQueue})
        for (const std::string& row : *queue)
            if (!row.empty()) SendQueue.push_back(row);
    return true;
}

std::string MemorySlots::CommandFor(const std::string& row) const {
    return row == cmd::kFrequencyList ? FreqStrn : row;
}

void SendMemoryQueue(const MemorySlots& slots, SerialExchange& exchange, GeneratorState& state, Screen& screen,
                     ErrorLog& log) {
    const GeneratorOperation operation(state);
    if (!operation) return;
    // The queue as the store button left it: a turn to the window system may let a new transfer
    // empty the window's queues, or its close box discard them, while this one is going out.
    const MemorySlots sending = slots;
    const int n = static_cast<int>(sending.SendQueue.size());
    if (n > 0 && !ConnectedAsQueued(sending, state, exchange.Port())) {
        log.LogError(kTag, "loaded for " + GeneratorText(sending.QueuedForPort), GeneratorText(state.PortIndex));
        screen.ShowMessage("", std::string(kNotConnectedAsLoaded), false);
        return;
    }
    if (n > 0) {
        screen.SetProgress(0, n, 0);
        screen.SetProgressVisible(true);
        screen.SetStatusLine(StatusWindow::SplashProgress, 0, kSaving);
        screen.SetStatusLine(StatusWindow::SplashProgress, 1, "");
        screen.ShowStatus(StatusWindow::SplashProgress);
    }
    for (int i = 0; i < n; ++i) {
        screen.SetProgress(0, n, i);
        screen.DoEvents();
        const std::string& row = sending.SendQueue[static_cast<std::size_t>(i)];
        if (row.empty()) continue;
        const std::string command = sending.CommandFor(row);
        // The reply's text tells nothing the operator could act on; its absence does: the commands
        // after it would build on a state the generator may not have.
        const double wait = ReplyWait(state, command, SentFor::ProgramLoad);
        if (!Answered(exchange.SendCommand(state.PortIndex, command, state.ReplyTerminator, wait))) {
            screen.HideStatus(StatusWindow::SplashProgress);
            log.LogError(kTag, command, GeneratorText(state.PortIndex));
            screen.ShowMessage("", StoreFailedMessage(!sending.ClearQueue.empty()), false);
            return;
        }
    }
    screen.HideStatus(StatusWindow::SplashProgress);
    screen.ShowMessage("", kLoaded, true);
}

} // namespace vx
