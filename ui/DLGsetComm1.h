#pragma once

// The port dialog: which port number COMn the module hangs on. It carries PortNumber in and out
// and shows, under the number, the device that number opens on this machine.

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace voskar {

class AppSettings;

class TOKcommDlg final : public QDialog {
    Q_OBJECT

public:
    explicit TOKcommDlg(const AppSettings& settings, QWidget* parent = nullptr);

    int PortNumber() const { return portNumber_; }
    void SetPortNumber(int portNumber) { portNumber_ = portNumber; }

protected:
    void showEvent(QShowEvent* event) override;  // FormShow

private slots:
    void OKBtnClick();
    void SEdit1Change(int value);

private:
    const AppSettings& settings_;
    int portNumber_ = 1;

    QLabel* LBbar1 = nullptr;
    QSpinBox* SEdit1 = nullptr;
    QLabel* LBzarizeni1 = nullptr;  // the device of the chosen number
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

}  // namespace voskar
