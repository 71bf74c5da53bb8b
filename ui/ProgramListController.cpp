/*
 * Turns the main window's signals for the program list, search, text area, run list and duration
 * box into calls on the core, passing it the shared AppState, then writes the results back into
 * the window's controls. A fill or a click on a row yields a ProgramListView that ShowText paints
 * with the search term's matches in red. Every change to the selection ends with ShowRunList and
 * then FillList5List7, so the run list and the frequency list with its run time always reflect the
 * same selection.
 */
#include "ui/ProgramListController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

#include "database/Encyclopedia.h"
#include "database/FrequencyList.h"
#include "database/ProgramList.h"
#include "database/RunList.h"
#include "shell/TextHelpers.h"
#include "ui/Look.h"
#include "ui/QtText.h"

namespace vx {
namespace {

QStringList ToQStrings(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& t : texts) list.append(ToQString(t));
    return list;
}

// The text area's own text: one character per line break, so that positions in it are the
// document's positions.
std::string DocumentText(const std::string& text) {
    // The two-character break must become one character before lone carriage returns are replaced;
    // the other order would turn each "\r\n" into two breaks. For example, "a\r\nb\rc" becomes
    // "a\nb\nc".
    std::string out = ReplaceText(text, "\r\n", "\n", false);
    std::replace(out.begin(), out.end(), '\r', '\n');
    return out;
}

} // namespace

ProgramListController::ProgramListController(MainWindow& main, AppState& state, Screen& screen, ErrorLog& log)
    : QObject(&main), main_(main), state_(state), screen_(screen), log_(log) {
    // The search button and Enter in the search box both run the same fill.
    connect(&main, &MainWindow::Image3_Click, this, &ProgramListController::FillProgramList);
    connect(&main, &MainWindow::Text1_Enter, this, &ProgramListController::FillProgramList);
    connect(&main, &MainWindow::ListBoxW1_Click, this, &ProgramListController::ShowProgramDetails);
    connect(&main, &MainWindow::ListBoxW1_DblClick, this, &ProgramListController::AddCurrentProgram);
    connect(&main, &MainWindow::Image7_Click, this, &ProgramListController::Image7_Click);
    connect(&main, &MainWindow::List2_DblClick, this, &ProgramListController::List2_DblClick);
    connect(&main, &MainWindow::Image4_Click, this, &ProgramListController::ClearProgramSelection);
    connect(&main, &MainWindow::Text22_LostFocus, this, &ProgramListController::Text22_LostFocus);
}

void ProgramListController::FillProgramList() {
    const MainWindow::Controls& ui = main_.ui();
    // Hidden for the whole fill, so that both repaint once.
    ui.RichTextBox17->hide();
    ui.ListBoxW1->hide();
    ui.ListBoxW1->clear();
    // The callback lets the core append the encyclopedia's entry for a term to the text it is
    // building.
    ProgramListView view = vx::FillProgramList(
        state_.Programs, FromQStringChecked(ui.Text1_0->text()), state_.ProgramList,
        [this](std::string& text, const std::string& term) { ShowEncyclopedia(state_.Encyclopedia, term, false, text); });
    ui.ListBoxW1->SetRows(std::move(view.Rows));
    ShowText(view);
    ui.ListBoxW1->show();
}

void ProgramListController::ShowProgramDetails() {
    const MainWindow::Controls& ui = main_.ui();
    // A click while the application is busy is ignored, and the text area keeps what it showed.
    if (state_.Busy) return;
    const auto view = vx::ShowProgramDetails(
        state_.Programs, state_.ProgramList, ui.ListBoxW1->currentRow(), FromQString(ui.Text1_0->text()),
        [this](std::string& text, const std::string& term) { ShowEncyclopedia(state_.Encyclopedia, term, false, text); });
    // With no view to show, the text area keeps its current text and stays visible.
    if (!view) return;
    ui.RichTextBox17->hide();
    ShowText(*view);
}

// Writes the text area with the occurrences of the term in red, shows it and sets the counter.
void ProgramListController::ShowText(const ProgramListView& view) {
    const MainWindow::Controls& ui = main_.ui();
    const std::string text = DocumentText(view.Text);
    QTextEdit* area = ui.RichTextBox17;
    area->setPlainText(ToQString(text));
    // An empty text gets no formatting, but the area is still shown. Otherwise the whole document
    // first takes the normal text colour and then each match is merged in red, all within one edit
    // block.
    if (!text.empty()) {
        QTextCursor cursor(area->document());
        cursor.beginEditBlock();
        QTextCharFormat format;
        format.setForeground(kTextColour);
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(format);
        format.setForeground(QColor(255, 0, 0));
        for (const TextRange& r : HighlightMatches(text, view.Term)) {
            cursor.setPosition(static_cast<int>(r.start));
            cursor.setPosition(static_cast<int>(r.start + r.length), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
        cursor.endEditBlock();
        // Moving the cursor to the start makes the area show its text from the top rather than
        // where the last match was formatted.
        area->moveCursor(QTextCursor::Start);
    }
    area->show();
    // An empty counter leaves the label's previous text in place.
    if (!view.Counter.empty()) ui.Label1_0->setText(ToQString(view.Counter));
}

void ProgramListController::Image7_Click() {
    if (state_.ProgramList.ListRowCount == 0) return;
    QList<int> rows;
    for (const QModelIndex& index : main_.ui().ListBoxW1->selectionModel()->selectedRows()) rows.append(index.row());
    // The limit is checked before anything is added, so a selection over kMaxProgramsPerAdd adds
    // no program at all, not the first part of it.
    if (rows.size() > kMaxProgramsPerAdd) {
        screen_.ShowMessage("", std::string(kTooManyProgramsMessage), false);
        return;
    }
    if (rows.isEmpty()) return;
    // Sorting adds the programs in list order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        AddProgramToSelection(state_.Programs, state_.ProgramList, row, state_.Notation, state_.Selection,
                              state_.SelectedCount, log_);
    // One rebuild for the whole selection: the run list it reads is the same as after the last add.
    ShowRunList();
    FillList5List7();
}

void ProgramListController::AddCurrentProgram() {
    const int row = main_.ui().ListBoxW1->currentRow();
    // currentRow is -1 when no row is current, and then nothing is added.
    if (state_.ProgramList.ListRowCount == 0 || row < 0) return;
    // When the add is refused, the run list and the frequency list are left as they were.
    if (!AddProgramToSelection(state_.Programs, state_.ProgramList, row, state_.Notation, state_.Selection,
                               state_.SelectedCount, log_))
        return;
    ShowRunList();
    FillList5List7();
}

void ProgramListController::List2_DblClick() {
    // When the entry cannot be removed, nothing is rebuilt.
    if (!RemoveRunListEntry(state_.Selection, state_.SelectedCount, main_.ui().List2->currentRow())) return;
    ShowRunList();
    FillList5List7();
}

void ProgramListController::ClearProgramSelection() {
    vx::ClearProgramSelection(state_.Selection, state_.SelectedCount);
    ShowRunList();
    FillList5List7();
}

void ProgramListController::Text22_LostFocus() {
    QLineEdit* box = main_.ui().Text22_30;
    // The box's text is replaced by the checked duration first, because FillList5List7 reads the
    // duration from this box.
    box->setText(ToQString(CheckDurationText(FromQString(box->text()), log_)));
    FillList5List7();
}

void ProgramListController::FillList5List7() {
    const MainWindow::Controls& ui = main_.ui();
    vx::FillList5List7(state_.Selection.SelectedPrograms, FromQString(ui.Text22_30->text()), state_.Frequencies,
                       state_.EntryCount, screen_, log_);
    // The core has just written the new lines and run-time label into state_.Frequencies; the
    // controls only copy them.
    ui.List7->clear();
    ui.List7->addItems(ToQStrings(state_.Frequencies.Lines));
    ui.Label1_14->setText(ToQString(state_.Frequencies.RunTimeLabel));
}

void ProgramListController::ShowRunList() {
    QListWidget* list = main_.ui().List2;
    list->clear();
    list->addItems(ToQStrings(state_.Selection.Names));
}

ProgramListController* InstallProgramList(MainWindow& main, AppState& state, Screen& screen, ErrorLog& log,
                                          DataSteps& steps) {
    auto* controller = new ProgramListController(main, state, screen, log);
    // The controller is a child of the main window, so this start-up step is valid only while the
    // main window exists.
    steps.FillProgramList = [controller] { controller->FillProgramList(); };
    return controller;
}

} // namespace vx
