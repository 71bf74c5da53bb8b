#pragma once
// The main window's preset buttons Image1(0..3) with their captions Label6(0..3), and the repeat
// toggle Image11(0)/(1), over the core's Presets.

#include <QObject>
#include <functional>

#include "generator/AppState.h"
#include "generator/Presets.h"
#include "shell/ErrorLog.h"

namespace vx {

class GeneratorLink;
class MainWindow;
class QtScreen;

class PresetsController final : public QObject {
public:
    // showSlotWindow skins and shows the memory-slot window modeless (a model 2 chooses its slot
    // there). The controller lives as long as the main window.
    PresetsController(MainWindow& main, AppState& state, QtScreen& screen, ErrorLog& log, GeneratorLink& link,
                      std::function<void()> showSlotWindow);

    Presets& Core() { return presets_; }

private:
    void Image11_Click();

    MainWindow& main_;
    AppState& state_;
    Presets presets_;
};

} // namespace vx
