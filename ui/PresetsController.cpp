/*
 * Wires the main window's preset and repeat-mode signals to the core Presets. It builds Presets
 * from the shared state, the link's exchange and search objects, and two readers of the window:
 * one for the duration box text and one for a preset's caption. A repeat click also swaps which of
 * the two Image11 pictures is visible.
 */
#include "ui/PresetsController.h"

#include <QLabel>
#include <QLineEdit>

#include "ui/GeneratorLink.h"
#include "ui/MainWindow.h"
#include "ui/QtScreen.h"
#include "ui/QtText.h"
#include "ui/Widgets.h"

namespace vx {

PresetsController::PresetsController(MainWindow& main, AppState& state, QtScreen& screen, ErrorLog& log,
                                     GeneratorLink& link, std::function<void()> showSlotWindow)
    : QObject(&main), main_(main), state_(state),
      presets_({state, state.Generator, link.Exchange(), link.Search(), screen, log},
               {[&main] { return FromQString(main.ui().Text22_30->text()); },
                [&main](int index) {
                    // The caption as start-up gave it, with its line break as CR LF.
                    QString caption = main.ui().Label6[index]->text();
                    // A bare LF in the label text becomes CR LF, so "High\nPower" is passed on as
                    // "High\r\nPower".
                    caption.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
                    return FromQString(caption);
                },
                std::move(showSlotWindow)}) {
    connect(&main, &MainWindow::Image1_Click, this, [this](int index) { presets_.Image1_Click(index); });
    connect(&main, &MainWindow::Image11_Click, this, [this](int) { Image11_Click(); });
}

void PresetsController::Image11_Click() {
    presets_.Image11_Click();
    // This is read after the core has toggled the mode, so Image11(0) shows in repeat mode and
    // Image11(1) when playing once.
    main_.ui().Image11[0]->setVisible(state_.RepeatMode);
    main_.ui().Image11[1]->setVisible(!state_.RepeatMode);
}

} // namespace vx
