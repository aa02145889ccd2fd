#pragma once

// The peripheral dialog: point machines, relays, inputs and indicator relays, decoded from the
// peripheral block of the image when shown and written back on OK.

#include <QDialog>

#include <array>

#include "peripheral_form.h"
#include "window_context.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace voskar {

class RadioGroup;
class SpinEdit;

class TFormKonfVYH2 final : public QDialog {
    Q_OBJECT

public:
    explicit TFormKonfVYH2(const WindowContext& context, QWidget* parent = nullptr);

    // exec() returns Accepted only when OK wrote the block into the image.

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void SEdit1Change(int machine);
    void RGtyp1Click(int typeItem);
    void SEpulsVar1Change(int pulse);
    void RGrele14Click();
    void RGrele15Click();
    void SEreleIND1Change(int relay);
    void CBsn1Click();  // any of the 32 condition boxes
    void BtOK1Click();

private:
    // One relay of the tab " Relé 15,16 ": its role list and the signal and sensor it watches.
    struct RelayControls {
        RadioGroup* Role = nullptr;
        SpinEdit* Signal = nullptr;
        SpinEdit* Sensor = nullptr;
    };

    QWidget* BuildTabSheet1();
    QWidget* BuildTabSheet2();
    QWidget* BuildTabSheet3();
    QWidget* BuildTabSheet4();
    QWidget* BuildTabSheet5();
    QWidget* BuildRelay(RelayControls& relay, const QString& caption, const std::array<std::string_view, 3>& roles,
                        const QString& suffix);

    void FormShow();
    void ApplyRelayRole(const RelayControls& relay);
    PeripheralSettings ControlValues() const;

    ConfigData& config_;
    MessagePresenter& presenter_;
    PeripheralForm form_;  // EditSwitches, EditIndicators, IndicatorLoading

    QTabWidget* PageControl1 = nullptr;
    // TabSheet1
    SpinEdit* SEdit1 = nullptr;
    RadioGroup* RGtyp1 = nullptr;
    SpinEdit* SEpulsVar1 = nullptr;
    SpinEdit* SEdelayVYH = nullptr;
    // TabSheet2
    SpinEdit* SEdelay = nullptr;
    QCheckBox* CBdccMode = nullptr;
    // TabSheet3: the suffix 14 belongs to relay R15, 15 to R16
    RelayControls relay15_;  // RGrele14, SEnavestR14, SEsenzorR14
    RelayControls relay16_;  // RGrele15, SEnavestR15, SEsenzorR15
    // TabSheet4
    QCheckBox* CBinverzeDET = nullptr;
    QCheckBox* CBdetekceSN = nullptr;
    QCheckBox* CBzabPosun = nullptr;
    // TabSheet5
    SpinEdit* SEreleIND1 = nullptr;
    std::array<QCheckBox*, IndicatorRelayCount> CBrele{};  // CBrele9..CBrele12
    // Rows CBsn, CBdet, CBsnR, CBdetR; box n - 1 of a row is bit n - 1 of its mask.
    std::array<std::array<QCheckBox*, ConditionInputs>, ConditionRows> conditionBoxes_{};

    QPushButton* BtOK1 = nullptr;
    QPushButton* BtCancel1 = nullptr;
};

}  // namespace voskar
