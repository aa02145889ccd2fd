#pragma once

// The partner simulation: plays module No. 2 every 600 ms through the engine's simulation states
// and shows what the module asks for.

#include <QDialog>

#include <array>

#include "live_commands.h"
#include "window_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace voskar {

class SpinEdit;

inline constexpr int PartnerFrameIntervalMs = 600;
inline constexpr int MaxRequestNumber = 14;

class TSimulForm1 final : public QDialog {
    Q_OBJECT

public:
    // developerMode shows the track and request controls, as the settings say at start-up.
    TSimulForm1(const WindowContext& context, bool developerMode, QWidget* parent = nullptr);

    // FormClose: ZAVŘÍT, the close box and Escape all end here, and the exchange with them.
    void done(int result) override;

public slots:
    void Timer1Timer();   // the next frame, and the labels
    void Button1Click();  // ZAVŘÍT

protected:
    void showEvent(QShowEvent* event) override;  // FormShow

private:
    void BuildAspectLists(QVBoxLayout* layout);
    void BuildRequestLine(QVBoxLayout* layout);
    void BuildPartnerInputs(QVBoxLayout* layout);
    void BuildDeveloperControls(QVBoxLayout* layout);
    void BuildNoticeAndClose(QVBoxLayout* layout);
    PartnerInputs Inputs() const;

    TransferEngine& engine_;
    LiveState& live_;
    bool developerMode_ = false;

    std::array<QLabel*, SignalCount> LabelNav{};  // Label1..Label8, Label14..Label20
    std::array<QComboBox*, SignalCount> CBoxNav{};
    QLabel* Label22 = nullptr;
    QLabel* LBreqNavA = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* LBreqNavB = nullptr;
    QLabel* Label10 = nullptr;
    std::array<QCheckBox*, PartnerInputCount> CBsen{};
    QLabel* Label9 = nullptr;
    std::array<QCheckBox*, PartnerInputCount> CBdet{};
    QLabel* Label21 = nullptr;
    QLabel* LBtikRX = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QPushButton* Button1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Developer controls.
    QLabel* LBkolej1 = nullptr;
    SpinEdit* SEkolejA = nullptr;
    QCheckBox* CBvjezd1 = nullptr;
    SpinEdit* SEkolejB = nullptr;
    QCheckBox* CBvjezd2 = nullptr;
    QLabel* LBreqA = nullptr;
    SpinEdit* SEnavREQa = nullptr;
    QLabel* LBspeedA = nullptr;
    std::array<QWidget*, 8> developerControls_{};
};

}  // namespace voskar
