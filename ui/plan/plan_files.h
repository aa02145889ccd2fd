#pragma once

// Where the plan window asks for its files: the plan to open or save, the picture to export. The
// application uses file dialogs; tests give answers of their own.

#include <QString>

#include <string>

class QWidget;

namespace voskar {

inline constexpr const char* PlanFileFilter = "Kolejiště (*.plan)";
inline constexpr const char* PlanFileSuffix = "plan";

// The plan file last used with a configuration file, kept in the settings file; empty when none
// is known (or the configuration has no file).
QString PlanFileOf(const QString& settingsFile, const std::string& configFile);
void RememberPlanFileOf(const QString& settingsFile, const std::string& configFile, const QString& planFile);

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
