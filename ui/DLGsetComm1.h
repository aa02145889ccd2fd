#pragma once

// The port dialog: which port number COMn the module hangs on. It carries PortNumber in and out
// and shows, under the number, the device that number opens on this machine and whether it is
// free. Beside it, the serial devices present: picking one assigns it to the chosen number,
// which the settings keep once the dialog is confirmed.

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include "port_list.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace voskar {

class AppSettings;
class MessagePresenter;
class SpinEdit;
struct WindowContext;

class TOKcommDlg final : public QDialog {
    Q_OBJECT

public:
    TOKcommDlg(const WindowContext& context, PortLister& lister, QWidget* parent = nullptr);

    int PortNumber() const { return portNumber_; }
    void SetPortNumber(int portNumber) { portNumber_ = portNumber; }

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OKBtnClick();
    void SEdit1Change(int value);
    void BTprirad1Click();
    void BTobnovit1Click();
    void LBporty1Change();

private:
    void FillList();     // lists the devices anew
    void ShowEntries();  // the listed devices, with the numbers they are assigned to
    void FitListWidth();
    void ShowDevice();
    // The device that a number opens: assigned in this showing, else as the settings say.
    QString DeviceOf(int portNumber) const;
    const PortEntry* Find(const QString& path) const;
    const PortEntry* Current() const;
    static QString AssignedTo(const PortEntry& entry, const QMap<int, QString>& assigned);  // "COM3, COM5"

    AppSettings& settings_;
    MessagePresenter& presenter_;
    PortLister& lister_;
    int portNumber_ = 1;
    QList<PortEntry> entries_;    // as last listed
    QMap<int, QString> pending_;  // number -> device, picked since showing, written on OK

    QLabel* LBbar1 = nullptr;
    SpinEdit* SEdit1 = nullptr;
    QLabel* LBzarizeni1 = nullptr;  // the device of the chosen number
    QLabel* LBstav1 = nullptr;      // ...and whether it opens
    QLabel* LBseznam1 = nullptr;
    QListWidget* LBporty1 = nullptr;  // the serial devices present
    QPushButton* BTprirad1 = nullptr;
    QPushButton* BTobnovit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

}  // namespace voskar
