#pragma once

// The panel under the route grid: the module's route capacity above "Test comm", its version, the
// hint to the grid, and the transfer's progress bar, which keeps its place while hidden.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace voskar {

class ModulePanel final : public QWidget {
    Q_OBJECT

public:
    explicit ModulePanel(QWidget* parent = nullptr);

    QPushButton& TestButton() const { return *BTtest1; }
    QString VersionText() const;  // the module version shown, "??" before an identify

public slots:
    void ShowCapacity(const QString& text);
    void ShowVersion(const QString& text);
    void ShowProgress(bool shown);
    void SetProgress(int position);

private:
    QLabel* LBcestMax1 = nullptr;
    QPushButton* BTtest1 = nullptr;
    QLabel* LBverze1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LBbar1 = nullptr;
    QProgressBar* PBar1 = nullptr;
};

}  // namespace voskar
