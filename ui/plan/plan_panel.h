#pragma once

// The panel beside the drawing: what the selected element is and what it carries. A node: its
// id, place, end, point (machine, toe, straight leg; the third track is the diverging leg) or
// crossing, and the signals and buttons to add at it; a track: its detector, station track and
// sensor; a signal: its name, direction and kind; a button: its number. Every change is one edit
// of the document.

#include <QWidget>

#include <optional>
#include <vector>

#include "plan_document.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace voskar {

class PlanElementPanel final : public QWidget {
    Q_OBJECT

public:
    PlanElementPanel(PlanDocument& document, QWidget* parent = nullptr);

    // Shows the one element selected (several or none: a hint instead).
    void ShowSelection(const std::vector<PlanElementRef>& selected);
    // Moves the keyboard into the first field of the element shown.
    void StartEditing();

signals:
    // An edit made something else the element to show (a signal or button added, a renamed node).
    void selectRequested(const PlanElementRef& element);

private:
    QWidget* BuildNodePage();
    QWidget* BuildTrackPage();
    QWidget* BuildSignalPage();
    QWidget* BuildButtonPage();
    void Refresh();
    void ShowNode(const PlanNode& node);
    void ShowTrack(const PlanTrack& track);
    void ShowSignal(const PlanSignal& signal);
    void ShowButton(const PlanButton& button);

    void NodeRenamed();
    void NodeMoved();
    void NodeEndChosen();
    void PointChosen();
    void CrossingChosen();
    void AddSignal();
    void AddButton();
    void TrackChosen();
    void SignalChosen();
    void ButtonChosen();

    PlanDocument& document_;
    std::optional<PlanElementRef> shown_;
    bool filling_ = false;  // the fields are being filled from the plan, not by the user

    QStackedWidget* pages_ = nullptr;
    QLabel* hint_ = nullptr;
    // Node
    QLineEdit* nodeId_ = nullptr;
    QSpinBox* nodeX_ = nullptr;
    QSpinBox* nodeY_ = nullptr;
    QComboBox* nodeEnd_ = nullptr;
    QSpinBox* pointMachine_ = nullptr;
    QComboBox* pointToe_ = nullptr;
    QComboBox* pointStraight_ = nullptr;
    QLabel* pointDiverging_ = nullptr;
    QCheckBox* crossing_ = nullptr;
    QPushButton* addSignal_ = nullptr;
    QPushButton* addButton_ = nullptr;
    // Track
    QLabel* trackName_ = nullptr;
    QComboBox* trackDetector_ = nullptr;
    QSpinBox* trackKolej_ = nullptr;
    QComboBox* trackSensor_ = nullptr;
    // Signal
    QLabel* signalAt_ = nullptr;
    QComboBox* signalName_ = nullptr;
    QComboBox* signalToward_ = nullptr;
    QComboBox* signalKind_ = nullptr;
    // Button
    QLabel* buttonAt_ = nullptr;
    QSpinBox* buttonNumber_ = nullptr;
    QComboBox* buttonRole_ = nullptr;
};

}  // namespace voskar
