#pragma once

// Where the plan window asks for its files: the plan to open or save, the picture to export. The
// application uses file dialogs; tests give answers of their own. The plan remembered for a
// configuration file: remembered_plan.h.

#include <QString>

class QWidget;

namespace voskar {

inline constexpr const char* PlanFileFilter = "Kolejiště (*.plan)";
inline constexpr const char* PlanFileSuffix = "plan";

class PlanFileDialogs {
public:
    virtual ~PlanFileDialogs() = default;
    // A full path, or empty when the user cancelled. Save dialogs ask before a file is overwritten.
    virtual QString ChooseOpenPlan(QWidget* parent) = 0;
    virtual QString ChooseSavePlan(QWidget* parent, const QString& current) = 0;
    // A picture: PNG or SVG, by the name's suffix.
    virtual QString ChooseImage(QWidget* parent) = 0;
};

class QtPlanFileDialogs final : public PlanFileDialogs {
public:
    QString ChooseOpenPlan(QWidget* parent) override;
    QString ChooseSavePlan(QWidget* parent, const QString& current) override;
    QString ChooseImage(QWidget* parent) override;

private:
    QString lastFolder_;
};

}  // namespace voskar
