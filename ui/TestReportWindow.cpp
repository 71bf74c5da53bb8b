#include "ui/TestReportWindow.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QPushButton>

#include "generator/Maintenance.h"
#include "ui/Look.h"
#include "ui/TwipsLayout.h"
#include "ui/Widgets.h"

namespace vx {

// A dialog of its owner, as the other small windows are: a click on the main window does not bury it.
TestReportWindow::TestReportWindow(QWidget* parent) : QDialog(parent, Qt::Dialog) {
    InitArtwork();
    setObjectName("TestReport");
    setWindowTitle(QStringLiteral("Test Report"));
    // The report has no window icon; without one of its own the window would show the application's.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
    UseTextColour(this);
    auto* layout = new TwipsLayout(this, 5712, 4644);
    auto* background = new Picture(Artwork("window.svg"), false, this);
    background->setObjectName("Background");
    layout->Place(background, 0, 0, 5712, 4644);

    const struct {
        const char* caption;
        const char* captionName;
        int passIndex, failIndex;
        const char* valueName;
    } rows[4] = {
        {"Firmware Version", "Label3", 3, 2, "Label5"},
        {"Handshake", "Label1", 0, 1, "Label4"},
        {"Output Voltage", "Label2", 4, 5, "Label6"},
        {"Battery Voltage", "Label7", 7, 6, "Label8"},
    };
    const QFont font = ArialFont(15.6);
    for (int i = 0; i < 4; ++i) {
        const int top = 240 + 600 * i;
        auto* caption = PlainLabel(QString::fromLatin1(rows[i].caption), this);
        caption->setObjectName(rows[i].captionName);
        layout->Place(caption, 600, top, 2535, 375, font);
        // The fail mark lies under the pass mark; the report shows one of them.
        fail_[i] = new Picture(Artwork("cross.svg"), false, this);
        fail_[i]->setObjectName(QStringLiteral("Image1_%1").arg(rows[i].failIndex));
        layout->Place(fail_[i], 3240, top - 52, 480, 480);
        pass_[i] = new Picture(Artwork("tick.svg"), false, this);
        pass_[i]->setObjectName(QStringLiteral("Image1_%1").arg(rows[i].passIndex));
        layout->Place(pass_[i], 3240, top - 52, 480, 480);
        value_[i] = PlainLabel(QStringLiteral("-"), this);
        value_[i]->setObjectName(rows[i].valueName);
        layout->Place(value_[i], 4200, top, 1455, 375, font);
    }

    auto* notice = PlainLabel(
        QStringLiteral("Vorentix is now running at 50 Hz / 60v. Please reload the programs you wish to run."), this);
    notice->setObjectName("Label9");
    notice->setWordWrap(true);
    // Three lines fill the label: from the top they keep clear of the OK button below.
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->Place(notice, 600, 3000, 4575, 1095, ArialFont(12, true));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("Command1");
    ok->setDefault(true);
    layout->Place(ok, 2280, 3960, 1215, 525, font);
    connect(ok, &QPushButton::clicked, this, [this] {
        hide();
        QCoreApplication::processEvents();
    });
    resize(layout->DesignSize());
}

void TestReportWindow::Fill(const TestReportResult& report) {
    setWindowTitle(DisplayText(report.Caption));
    for (std::size_t i = 0; i < report.MarkShown.size(); ++i)
        findChild<Picture*>(QStringLiteral("Image1_%1").arg(i))->setVisible(report.MarkShown[i]);
    value_[Handshake]->setText(DisplayText(report.Handshake));
    value_[FirmwareVersion]->setText(DisplayText(report.FirmwareVersion));
    value_[OutputVoltage]->setText(DisplayText(report.OutputVoltage));
    value_[BatteryVoltage]->setText(DisplayText(report.BatteryVoltage));
}

void TestReportWindow::showEvent(QShowEvent* event) {
    if (!placed_) CentreOnOwner(this);
    placed_ = true;
    QDialog::showEvent(event);
}

} // namespace vx
