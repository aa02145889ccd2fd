#pragma once

// The route dialog: every field of one route on three tabs. It takes a route in and gives the
// accepted route out; the caller copies it into the table. When a read or a load has replaced the
// route since it was given, OK asks which of the two stays; the other is given out to be kept.

#include <QDialog>

#include <array>
#include <optional>

#include "route_def.h"
#include "route_rules.h"
#include "vsk_var1.h"
#include "window_context.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class QWidget;

namespace voskar {

class RadioGroup;
class SpinEdit;

class TCestaForm1 final : public QDialog {
    Q_OBJECT

public:
    explicit TCestaForm1(const WindowContext& context, QWidget* parent = nullptr);

    // Before showing: the route and its number (for the caption), and the roles of relays R15
    // and R16 (RelayRole values), which decide whether their boxes belong to routes. The
    // configuration's route of that number and its roles are what OK later checks against.
    void SetRoute(int routeNumber, const TRouteDef& route, int relay15Role, int relay16Role);
    // The route as OK accepted it; the route given while the dialog was not accepted.
    const TRouteDef& Route() const { return route_; }
    // The typed route that the user gave up for the one that replaced it meanwhile (the dialog
    // then ends rejected); nothing otherwise.
    const std::optional<TRouteDef>& GivenUp() const { return givenUp_; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void BtOK1Click();
    void SEnav1Change();
    void SEnav2Change();
    void SEkolejChange();
    void CheBsnNVenaClick();
    void CBsenzCESChange();
    void CBopakNav1Click();

private:
    QWidget* BuildTabSheet1();
    QWidget* BuildTabSheet2();
    QWidget* BuildTabSheet3();
    void FormShow();
    void ShowForm(const RouteForm& form);
    RouteForm ReadForm() const;
    bool ReplacedMeanwhile() const;
    // Which route stays when both changed: true for the typed one; the dialog has ended when the
    // new one stays, and stays open when the user decided nothing.
    std::optional<bool> KeepTyped(const TRouteDef& typed);

    const ConfigData& config_;
    MessagePresenter& presenter_;
    TRouteDef route_;
    std::optional<TRouteDef> givenUp_;
    int relay15Role_ = 0;
    int relay16Role_ = 0;
    // What the configuration held when the route was given: its route of this number and roles.
    int routeNumber_ = 0;
    TRouteDef givenRoute_;
    std::array<int, 2> givenRoles_{};

    QTabWidget* PageC1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;

    SpinEdit* SEtlac1 = nullptr;
    SpinEdit* SEtlac2 = nullptr;
    QCheckBox* ChBcestaENA = nullptr;
    QCheckBox* ChBposunENA = nullptr;
    SpinEdit* SEkolej = nullptr;
    QCheckBox* CBvjezd = nullptr;
    std::array<QCheckBox*, 8> CBdet{};   // CBdet1..CBdet8
    std::array<QCheckBox*, 8> CBdetR{};  // CBdetR1..CBdetR8

    std::array<RadioGroup*, 8> RGvyh{};   // RGvyh1..RGvyh8
    std::array<QCheckBox*, 16> CBrele{};  // CBrele1..CBrele16

    SpinEdit* SEnav1 = nullptr;
    SpinEdit* SEnav2 = nullptr;
    QComboBox* CBox1navest = nullptr;
    QComboBox* CBox2navest = nullptr;
    QCheckBox* CBopakNav1 = nullptr;
    QCheckBox* CBopakNav2 = nullptr;
    QComboBox* CBox1navestREM = nullptr;
    QCheckBox* CheBsnNVena = nullptr;
    QComboBox* CBsenzNV = nullptr;
    QCheckBox* CheBsnCESena = nullptr;
    QComboBox* CBsenzCES = nullptr;
    QCheckBox* CBsnPOSUNena = nullptr;

    QPushButton* BtOK1 = nullptr;
    QPushButton* Button1 = nullptr;
};

}  // namespace voskar
