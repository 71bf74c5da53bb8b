#pragma once
// The four preset buttons and the repeat toggle. A preset connects to the generator, has the
// program of its mode built and sent (model 1) or queued (model 2), then reports the outcome, or
// reads the names of the 20 memory slots and opens the memory-slot window. The busy flag keeps a
// second preset out while one runs and yields to the window system.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "generator/Transfer.h"

namespace vx {

inline constexpr std::string_view kSelectPrograms = "Please select one or more programs to load into Vorentix";
inline constexpr std::string_view kProblemLoading = "Problem loading programs";
inline constexpr std::string_view kReadingMemory = "Reading Vorentix Memory";

// The happy message after a model 1 took the program of the mode.
std::string_view RunningMessage(int mode);

// The name of a slot in what arrived after ":n" NN "=?,": the first whole line (ended by terminator)
// that answers for that slot, ":n" NN "=" name, gives the name ("-" means none); nullopt when none
// has come. Lines that answer for another slot are late replies to earlier questions and tell
// nothing of this one.
std::optional<std::string> SlotNameFromReply(std::string_view received, int slot, std::string_view terminator);

// What the operator is told when some slot names could not be read.
std::string NotAnsweringMessage();

// What the presets need of the windows.
struct PresetWindows {
    std::function<std::string()> DurationText;     // the duration box
    std::function<std::string(int)> PresetCaption; // caption of preset i, line breaks as CR LF
    std::function<void()> ShowSlotWindow;          // skins and shows the memory-slot window modeless,
                                                   // then gives the window system one turn
};

class Presets {
public:
    Presets(GeneratorWork work, PresetWindows windows) : work_(work), windows_(std::move(windows)) {}

    // Click on a preset button or its caption: runs the preset unless one is running already or
    // another operation talks to the generator.
    void Image1_Click(int index);
    // Switches between repeat mode (MaxEntries 1000) and play-once mode (999).
    void Image11_Click();

    void LoadAndRunPrograms(int mode);
    // Fills the slot list with the 20 slot names that the generator reports, in place of its rows;
    // a slot whose name did not come gets the row of an unread slot. False, with an error-log line
    // naming the first such slot's question, when one did not come.
    bool ReadSlotNames();

private:
    void PrepareSlotWindow(int mode);

    GeneratorWork work_;
    PresetWindows windows_;
};

} // namespace vx
