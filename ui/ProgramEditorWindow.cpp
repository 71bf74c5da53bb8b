/*
 * Builds the program-creation window and gives the core's editor functions access to its three
 * boxes, their colours, a modeless MsgForm and the hidden save target. InstallProgramEditor
 * connects those functions to the main window's signals. The core reads and marks the boxes
 * through BoxText, SetBoxText and SetBoxRefused. The save picture hides any message and emits
 * Image2_Click, which runs SaveProgram. Closing the window empties the boxes and resets their
 * colours, and Present applies the owner's style sheet again on each opening.
 */
#include "ui/ProgramEditorWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include "shell/Paths.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindows.h"
#include "ui/QtScreen.h"
#include "ui/QtText.h"
#include "ui/TwipsLayout.h"
#include "ui/ValueListLayout.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

constexpr int kWidth = 9720; // twips
constexpr int kHeight = 9240;
constexpr double kLabelPoints = 12;
constexpr double kBoxPoints = 13.8;

int Index(EditorBox box) { return static_cast<int>(box); }

} // namespace

ProgramEditorWindow::ProgramEditorWindow(QWidget* owner) : QWidget(owner, Qt::Dialog), owner_(owner) {
    // Sizable: the layout rescales every control with the window.
    auto* layout = SetUpSizableWindow(this, "CreateProgram", QStringLiteral("Program Creation"), kWidth, kHeight);
    auto* banner = new Picture(Artwork("logo.svg"), false, this);
    banner->setObjectName("Image1");
    layout->Place(banner, 3120, 270, 3480, 510);

    const QFont labelFont = ArialFont(kLabelPoints);
    // Both helpers capture the layout by reference and are used only while the constructor runs.
    const auto label = [&](const char* name, const QString& text, int l, int t, int w, int h) {
        auto* lbl = PlainLabel(text, this);
        lbl->setObjectName(name);
        layout->Place(lbl, l, t, w, h, labelFont);
        return lbl;
    };
    const auto textBox = [&](const char* name, int l, int t, int w, int h) {
        auto* box = new QTextEdit(this);
        box->setObjectName(name);
        box->setAcceptRichText(false);
        box->setTabChangesFocus(true); // a tab in a field of Custom.csv would damage it
        // The scroll bar stays on even when the text fits.
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        layout->Place(box, l, t, w, h, ArialFont(kBoxPoints));
        return box;
    };

    label("Label30_0", QStringLiteral("Program Name"), 360, 840, 2520, 345);
    label("Label30_1", QStringLiteral("Example: \"Cold and Flu\""), 2880, 840, 5160, 345);
    name_ = new QLineEdit(this);
    name_->setObjectName("Text7");
    layout->Place(name_, 360, 1230, 7680, 450, ArialFont(kBoxPoints));

    label("Label1", QStringLiteral("Frequencies"), 360, 1920, 2520, 345);
    label("Label30_2", QStringLiteral("Example: \"1607450,10000,20000.23\". 1000 Frequencies maximum"), 360, 2280,
          7680, 345);
    frequencies_ = textBox("Text8", 360, 2670, 7680, 2730);
    LayOutAsValueList(frequencies_);

    label("Label38", QStringLiteral("Program Description"), 360, 5640, 3720, 345);
    description_ = textBox("Text5", 360, 6030, 7680, 2850);

    auto* save = new Picture(Artwork("save.svg"), true, this);
    save->setObjectName("Image2");
    save->setToolTip(QStringLiteral("Save"));
    layout->Place(save, 8400, 1230, 1080, 2505);
    connect(save, &Picture::clicked, this, [this] {
        message_->hide(); // what it said was about the boxes as they were
        emit Image2_Click();
    });

    // Hidden holders of the file and the tag of the next save.
    savePath_ = label("Label4", QStringLiteral("Save to ..."), 8400, 8280, 1080, 300);
    tag_ = label("Label5", QStringLiteral("DBase Name"), 8400, 8640, 1080, 300);
    // The core reads these through SavePath and Tag and sets them with SetTarget; they are never
    // shown.
    savePath_->hide();
    tag_->hide();

    // Created before any click can reach the save handler above, which hides it.
    message_ = new MsgForm(this);
    resize(layout->DesignSize());
    // Starts every box with the normal colour and no style sheet of its own.
    Form_Load();
}

void ProgramEditorWindow::Form_Load() {
    for (const EditorBox box : {EditorBox::Name, EditorBox::Frequencies, EditorBox::Description}) {
        colours_[Index(box)] = NormalColour;
        Box(box)->setStyleSheet(QString());
    }
}

QWidget* ProgramEditorWindow::Box(EditorBox box) const {
    switch (box) {
    case EditorBox::Name: return name_;
    case EditorBox::Frequencies: return frequencies_;
    // Description, and any value the switch does not match, falls through to the description box.
    case EditorBox::Description: break;
    }
    return description_;
}

QColor ProgramEditorWindow::BoxColour(EditorBox box) const { return colours_[Index(box)]; }

QString ProgramEditorWindow::QtBoxText(EditorBox box) const {
    if (box == EditorBox::Name) return name_->text();
    // Frequencies and Description are the two QTextEdit boxes that Box returns, so the cast holds
    // for every box except Name.
    return static_cast<QTextEdit*>(Box(box))->toPlainText();
}

std::string ProgramEditorWindow::BoxText(EditorBox box) { return FromQString(QtBoxText(box)); }

void ProgramEditorWindow::SetBoxText(EditorBox box, const std::string& text) {
    if (box == EditorBox::Name) name_->setText(ToQString(text));
    else static_cast<QTextEdit*>(Box(box))->setPlainText(ToQString(text));
}

void ProgramEditorWindow::SetBoxRefused(EditorBox box, bool refused) {
    const QColor colour = refused ? ErrorColour : NormalColour;
    // The colour is also kept in colours_, so BoxColour can report it without reading the style
    // sheet.
    colours_[Index(box)] = colour;
    // On the box itself, so that it wins over the skin's white.
    Box(box)->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
}

std::string ProgramEditorWindow::SavePath() { return FromQString(savePath_->text()); }
std::string ProgramEditorWindow::Tag() { return FromQString(tag_->text()); }

void ProgramEditorWindow::SetTarget(const std::string& savePath, const std::string& tag) {
    savePath_->setText(ToQString(savePath));
    tag_->setText(ToQString(tag));
}

void ProgramEditorWindow::Present() {
    if (owner_) setStyleSheet(owner_->styleSheet()); // the skin again, as on every opening
    if (!isVisible()) CentreOnOwner(this);
    show();
    raise();
    activateWindow();
    // The pending events run first, so the window is shown and active before the name box takes
    // focus.
    QCoreApplication::processEvents();
    name_->setFocus();
}

void ProgramEditorWindow::Dismiss() { hide(); }

void ProgramEditorWindow::ShowMessageNoWait(const std::string& title, const std::string& text, bool happy) {
    ShowNoWait(DisplayText(title), DisplayText(text), happy ? Face::Happy : Face::Sad);
}

// Returns false when FromQStringChecked reports no unmappable character. Otherwise it shows that
// character and its code point and returns true. The hex is padded to at least four digits: U+E9
// is shown as "00E9", while U+1F600 keeps its five.
bool ProgramEditorWindow::TellUnstorableCharacter(EditorBox box) {
    const std::optional<char32_t> character = FromQStringChecked(QtBoxText(box)).Unmappable;
    if (!character) return false;
    const QString codePoint = QString::number(static_cast<uint>(*character), 16).toUpper().rightJustified(4, u'0');
    const QString named = QStringLiteral("\"%1\" (U+%2)").arg(QString::fromUcs4(&*character, 1), codePoint);
    ShowNoWait(QString(), DisplayText(std::string(kUnstorableBefore)) + named + DisplayText(std::string(kUnstorableAfter)),
               Face::Sad);
    return true;
}

void ProgramEditorWindow::ShowNoWait(const QString& title, const QString& text, Face face) {
    message_->setWindowTitle(title);
    message_->SetText(text, face);
    // The message is resized to its new text before centring, so the centre is computed from the
    // final size.
    message_->adjustSize();
    message_->CentreOn(this);
    message_->show();
    message_->raise();
    QCoreApplication::processEvents();
}

// The save target labels are left as they are; only the message, the box texts and the colours are
// reset.
void ProgramEditorWindow::closeEvent(QCloseEvent* event) {
    message_->hide();
    for (const EditorBox box : {EditorBox::Name, EditorBox::Frequencies, EditorBox::Description})
        SetBoxText(box, "");
    Form_Load();
    QWidget::closeEvent(event);
}

ProgramEditorWindow* InstallProgramEditor(MainWindow& main, AppState& state, QtScreen& screen, ErrorLog& log) {
    auto* editor = new ProgramEditorWindow(&main);
    main.AttachProgramEditor(editor);
    // Builds a fresh services object on each call. Its two callbacks press the hidden Command1(0),
    // which reloads the databases and refills the program list, and return focus to the search
    // box.
    const auto services = [&main, &screen, &log, editor] {
        return ProgramEditorServices{*editor, screen, log, [&main] { main.ui().Command1[0]->click(); },
                                     [&main] { main.ui().Text1_0->setFocus(); }};
    };
    QObject::connect(&main, &MainWindow::mnuNewProgram_Click, editor,
                     [&state, services] { mnuNewProgram_Click(services(), state.CustomDbPath); });
    QObject::connect(&main, &MainWindow::Image5_Click, editor, [&state, services] {
        // Copies elements 1 up to SelectedCount, stopping early if the vector is shorter. With
        // SelectedCount 2 and five elements, elements 1 and 2 are copied.
        const std::vector<std::string>& selected = state.Selection.SelectedPrograms; // element 0 unused
        std::vector<std::string> strings;
        for (std::size_t i = 1; i < selected.size() && i <= static_cast<std::size_t>(state.SelectedCount); ++i)
            strings.push_back(selected[i]);
        OpenEditorFromRunList(services(), strings, state.Selection.Names, state.MaxEntries, state.CustomDbPath);
    });
    QObject::connect(editor, &ProgramEditorWindow::Image2_Click, editor, [services] { SaveProgram(services()); });
    QObject::connect(&main, &MainWindow::ListBoxW1_RightClick, editor, [&main, &state, &screen, &log] {
        // The list's current row counts, not the row under the pointer.
        const std::int32_t program = state.ProgramList.ProgramAt(main.ui().ListBoxW1->currentRow());
        // The refresh callback reloads the databases and refills the program list after a
        // deletion.
        DeleteCustomProgram({state.Programs, screen, log, state.CustomDbPath,
                             JoinPath(state.folders.AppDir, kCustomBackupFile),
                             [&main] {
                                 main.LoadDatabases();
                                 main.FillProgramList();
                             }},
                            kRightButton, program);
    });
    return editor;
}

} // namespace vx
