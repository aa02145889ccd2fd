#pragma once

// The test window: sets point machines, relays and signals by hand through the engine's
// send-once state, and shows the module's inputs from the engine's status poll. A line tells what
// the last Set sent, or that the busy module took nothing; the inputs show as not current, with
// the time of their reading, whenever no live reading runs.

#include <QDialog>

#include <QTime>

#include <array>

#include "live_commands.h"
#include "window_context.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace voskar {

class InputLamp;
class RadioGroup;
class SpinEdit;

inline constexpr int ButtonInputCount = 16;   // TL1..TL16
inline constexpr int SensorInputCount = 8;    // SN1..SN8
inline constexpr int DetectorInputCount = 8;  // DET1..DET8
inline constexpr int InputPaintIntervalMs = 250;

class TManualForm2 final : public QDialog {
    Q_OBJECT

public:
    explicit TManualForm2(const WindowContext& context, QWidget* parent = nullptr);

    // ZAVŘÍT, the close box and Escape all end here. Each stops a running status poll: left
    // running without its window, it would keep the engine busy, and every module command of the
    // main window would do nothing.
    void done(int result) override;

public slots:
    void Button1Click();  // Set of the point machine
    void Button2Click();  // Set of the relays
    void Button4Click();  // Set of the signal
    void Button5Click();  // status poll on and off
    void Button3Click();  // ZAVŘÍT
    void Timer1Timer();   // paints the inputs

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    void hideEvent(QHideEvent* event) override;

private:
    void BuildPointRow(QGridLayout* grid, int row);
    void BuildRelayRows(QGridLayout* grid, int row);
    void BuildSignalRow(QGridLayout* grid, int row);
    void BuildInputRows(QGridLayout* grid, int row);
    void SetButtonsEnabled(bool enabled);
    // description: what the command does, in words ("přestavník 3 odbočka").
    void SendCommand(const Message& command, const QString& description);
    void ShowPollCaption();
    // Whether the lamps show what the module reports now: a poll runs and has had a reply since
    // it started, and the module has not fallen silent since.
    bool InputsCurrent() const;

    TransferEngine& engine_;
    LiveState& live_;

    QLabel* LBbar1 = nullptr;
    SpinEdit* SEvyh1 = nullptr;
    RadioGroup* RGvyh1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label5 = nullptr;
    std::array<QCheckBox*, RelayCount> CBrele{};
    QPushButton* Button2 = nullptr;
    QLabel* Label1 = nullptr;
    SpinEdit* SEnav1 = nullptr;
    QComboBox* CBox1navest = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    std::array<InputLamp*, ButtonInputCount> ShTL{};
    std::array<InputLamp*, SensorInputCount> ShSN{};
    std::array<InputLamp*, DetectorInputCount> ShDET{};
    QLabel* LBstav1 = nullptr;      // when the inputs shown were read
    QLabel* LBodeslano1 = nullptr;  // what the last Set sent, or why it sent nothing
    QPushButton* Button5 = nullptr;
    QPushButton* Button3 = nullptr;
    QTimer* Timer1 = nullptr;

    int repliesSeen_ = 0;          // LiveState::StatusReplies at the last painting
    int repliesAtPollStart_ = -1;  // -1: no poll started from this window yet
    QTime lastReading_;            // null: no reading since start
};

}  // namespace voskar
