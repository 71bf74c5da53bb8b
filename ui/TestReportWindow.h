#pragma once
// The test report window: four result rows (caption, pass and fail mark, value) and a notice.
// What it shows is filled in by the generator's test report.

#include <QDialog>

class QLabel;

namespace vx {

class Picture;
struct TestReportResult;

// A modeless dialog: OK is its default button, so Enter closes it, and so does Escape.
class TestReportWindow final : public QDialog {
    Q_OBJECT
public:
    // Rows from the top: firmware version, handshake, output voltage, battery voltage.
    enum Row { FirmwareVersion, Handshake, OutputVoltage, BatteryVoltage };

    explicit TestReportWindow(QWidget* parent = nullptr);

    Picture* PassMark(Row row) const { return pass_[row]; }
    Picture* FailMark(Row row) const { return fail_[row]; }
    QLabel* Value(Row row) const { return value_[row]; }

    // Caption, values and the one mark of each row, as the generator's test report found them.
    void Fill(const TestReportResult& report);

protected:
    // The first show centres the window on its owner; later shows keep where the operator put it.
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
    Picture* pass_[4];
    Picture* fail_[4];
    QLabel* value_[4];
};

} // namespace vx
