#pragma once
// The memory slots of a model 2 as the memory-slot window holds them: the 20 slot rows, the name
// box, the store, clear and send queues and the frequency-list command of the queued program.
// The program transfer fills the store queue and FreqStrn; the window names and clears slots; the
// main window's hidden button sends the send queue. Nothing reaches the generator before that.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "generator/GeneratorState.h"
#include "generator/SerialExchange.h"
#include "shell/ErrorLog.h"
#include "shell/Screen.h"

namespace vx {

inline constexpr int kSlotCount = 20;
inline constexpr std::size_t kMaxNameLength = 59;

// The characters a slot name may hold, by their upper-case form ("l" twice, as it always was).
inline constexpr std::string_view NameCharset =
    " ^'@{}[],$=!-#().+~_abcdefghijlklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Keeps, unchanged, the characters whose upper-case form is in NameCharset.
std::string FilterNameChars(std::string_view text);

// The slot list's row of a slot (1 to 20) holding a program of that name: NN " " name; a free
// slot (empty name) is NN " ".
std::string SlotRow(int slot, std::string_view name);

// The row of a slot whose name the generator did not report: it may hold a program, so it is
// neither free nor taken by a double-click. Its mark holds characters that no stored name can.
inline constexpr std::string_view kNotRead = "<not read>";
std::string UnreadSlotRow(int slot);
bool IsUnreadRow(std::string_view row);

// What clears a slot: an empty name, no frequencies, into slot NN.
std::vector<std::string> ClearSlotCommands(int slot);

struct MemorySlots {
    std::vector<std::string> SlotRows;   // List1: row i - 1 is slot i
    std::string NewName;                 // the name under which the program is stored next
    std::vector<std::string> StoreQueue; // List2: the program's commands (with the placeholder
                                         // row ":w12="), then ":n00=" name and ":w15=" NN "," per store
    std::vector<std::string> ClearQueue; // List3: ":n00=", ":w10=0,", ":w15=" NN "," per cleared slot
    std::vector<std::string> SendQueue;  // List4: the clear queue, then the store queue
    std::string FreqStrn;                // ":w12=" codes ",": sent in the placeholder's place
    int QueuedForPort = -1;              // the port index of the model 2 the program was built
                                         // for; -1 while none is queued
    std::map<int, std::string> ReadRows; // by slot: the row as read, of every slot that a store or
                                         // a clear of this window has changed

    // Empties FreqStrn and the three queues, and forgets the rows as read: the start of every
    // model-2 transfer, whose slot rows are read anew.
    void ClearQueues();

    // Double-click on the slot list; currentRow is -1 when the list has no current row.
    void List1_DblClick(int currentRow);
    // Stores the queued program into the slot under NewName (trimmed, cut to 59 characters,
    // filtered), or clears the slot when NewName is empty. NewName is empty afterwards. An unread
    // slot is left alone, and NewName with it.
    void StoreNameInSlot(int slot);
    // Queues the clearing of a slot that holds a name; the row then shows NN alone. A slot whose
    // store is queued loses that store, since the clears go out first: it is cleared only if it
    // held a program as read (its row then shows NN alone), else its row is free again.
    void ClearSlot(int slot);

    // The store button's queue work: with a name, stores into the first free slot (a row of
    // exactly 3 characters); then builds the send queue. False, with nothing changed, while another
    // operation talks to the generator (the store could not go out; the name and the queues stay for
    // a later press) or when there is a name but no free slot: the button then does nothing at all.
    bool PrepareSend(const GeneratorState& generator);

    // What goes out for a send-queue row: FreqStrn for the placeholder ":w12=", else the row.
    std::string CommandFor(const std::string& row) const;

private:
    // The row of slot 1 to 20, or nullptr for a slot the list does not hold.
    std::string* Row(int slot);
    // Keeps the slot's row as read before this window first changes it.
    void RememberRow(int slot, const std::string& row) { ReadRows.emplace(slot, row); }
    // Takes every queued store into the slot out of the store queue; true when there was one.
    bool TakeBackStores(int slot);
    bool ClearQueued(int slot) const;
};

// The hidden button Command1(1): sends every non-empty row of the send queue with progress in
// SplashProgress, then shows "Programs successfully loaded". The replies' text is not looked at,
// but a command without its reply line stops the send, with an error-log line and a message that
// the program may not be stored. A queue goes only to the model 2 on the port it was built for,
// while the last search's identification of it stands: otherwise nothing is sent and the operator
// is told to load the program again. The frequency list waits as long as a model 1's (ReplyWait).
// Does nothing while another operation talks to the generator.
void SendMemoryQueue(const MemorySlots& slots, SerialExchange& exchange, GeneratorState& state, Screen& screen,
                     ErrorLog& log);

// What the operator is told when a command of the store got no reply; withClears: the send queue
// held clears too.
std::string StoreFailedMessage(bool withClears);
// What the operator is told when the program's generator is no longer connected as it was.
inline constexpr std::string_view kNotConnectedAsLoaded =
    "The Vorentix this program was loaded for is not connected.\r\nNothing was stored.\r\n"
    "Please load the program again.";

} // namespace vx
