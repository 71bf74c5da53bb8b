#include "ui/MemorySlotWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ui/GeneratorLink.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/QtScreen.h"
#include "ui/QtText.h"
#include "ui/TwipsLayout.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

constexpr int kWidth = 6240; // twips
constexpr int kHeight = 9120;
constexpr double kPoints = 12;

void ShowRows(QListWidget* list, const std::vector<std::string>& rows) {
    const int current = list->currentRow();
    list->clear();
    for (const std::string& row : rows) list->addItem(ToQString(row));
    if (current >= 0 && current < list->count()) list->setCurrentRow(current);
}

} // namespace

MemorySlotWindow::MemorySlotWindow(MemorySlots& memory, const GeneratorState& generator, QtScreen& screen,
                                   QAbstractButton* sendButton, QWidget* owner)
    : QWidget(owner, Qt::Dialog), slots_(memory), generator_(generator), screen_(screen), sendButton_(sendButton) {
    // Sizable: the layout rescales every control with the window.
    auto* layout = SetUpSizableWindow(this, "LoadVXMemory", QStringLiteral("Load Program"), kWidth, kHeight);
    auto* logo = new Picture(Artwork("logo.svg"), false, this);
    logo->setObjectName("Image6_0");
    layout->Place(logo, 4560, 240, 1410, 345);

    auto* caption = PlainLabel(QStringLiteral("Program Name"), this);
    caption->setObjectName("Label1_1");
    layout->Place(caption, 240, 240, 3000, 375, ArialFont(kPoints));

    const QFont courier = CourierFont(kPoints);
    newName_ = new QLineEdit(this);
    newName_->setObjectName("NewName");
    layout->Place(newName_, 240, 720, 5760, 435, courier);
    connect(newName_, &QLineEdit::textChanged, this, [this](const QString& text) { slots_.NewName = FromQString(text); });

    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    layout->Place(list1_, 240, 1320, 5760, 6600, courier); // all 20 rows without scrolling, under the skin too
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

    store_ = new Picture(Artwork("store.svg"), true, this); // the save picture, drawn for a square place
    store_->setObjectName("Image1");
    layout->Place(store_, 2640, 8040, 960, 840);
    connect(store_, &Picture::clicked, this, [this] { Image1_Click(); });

    // The queues and the frequency-list command: hidden, as the window has always carried them.
    const char* queueNames[3] = {"List2", "List3", "List4"};
    for (int i = 0; i < 3; ++i) {
        queues_[i] = new QListWidget(this);
        queues_[i]->setObjectName(queueNames[i]);
        queues_[i]->hide();
        layout->Place(queues_[i], 0, 0, 375, 375);
    }
    freqStrn_ = new QLineEdit(this);
    freqStrn_->setObjectName("FreqStrn");
    freqStrn_->hide();
    layout->Place(freqStrn_, 0, 0, 375, 375);

    resize(layout->DesignSize());
}

void MemorySlotWindow::Refresh() {
    ShowRows(list1_, slots_.SlotRows);
    // A slot the generator did not report is shown apart, faded as a control that cannot be used.
    // The skin gives disabled text its usual colour, so the fading is done here.
    QColor faded = list1_->palette().color(QPalette::Text);
    faded.setAlphaF(0.45f);
    for (int i = 0; i < list1_->count(); ++i) {
        if (IsUnreadRow(slots_.SlotRows[static_cast<std::size_t>(i)])) list1_->item(i)->setForeground(faded);
    }
    ShowRows(queues_[0], slots_.StoreQueue);
    ShowRows(queues_[1], slots_.ClearQueue);
    ShowRows(queues_[2], slots_.SendQueue);
    freqStrn_->setText(ToQString(slots_.FreqStrn));
    const QString name = ToQString(slots_.NewName);
    if (newName_->text() != name) {
        const QSignalBlocker quiet(newName_);
        newName_->setText(name);
    }
}

void MemorySlotWindow::Present() {
    Refresh();
    if (!isVisible()) CentreOnOwner(this);
    show();
    raise();
    activateWindow();
    screen_.DoEvents();
}

void MemorySlotWindow::List1_DblClick() {
    slots_.List1_DblClick(list1_->currentRow());
    Refresh();
    screen_.DoEvents();
}

void MemorySlotWindow::Image1_Click() {
    if (!slots_.PrepareSend(generator_)) return; // another operation running, or no free slot
    Refresh();
    // The main window sends the queue and waits for the operator's OK before this returns.
    sendButton_->click();
    screen_.DoEvents();
    hide();
}

void MemorySlotWindow::closeEvent(QCloseEvent* event) {
    slots_ = MemorySlots{};
    Refresh();
    QWidget::closeEvent(event);
}

MemorySlotWindow* InstallMemorySlots(MainWindow& main, AppState& state, QtScreen& screen, ErrorLog& log,
                                     GeneratorLink& link) {
    auto* window = new MemorySlotWindow(state.Slots, state.Generator, screen, main.ui().Command1[1], &main);
    main.AttachMemorySlotWindow(window);
    QObject::connect(&main, &MainWindow::Command1_Click, window, [&main, &state, &screen, &log, &link](int index) {
        if (index == 0) {
            main.LoadDatabases();
            main.FillProgramList();
        } else if (index == 1) {
            SendMemoryQueue(state.Slots, link.Exchange(), state.Generator, screen, log);
        }
    });
    return window;
}

} // namespace vx
