#pragma once

// "Historie modulu": the files of the module history, newest first and with their whole names,
// for the user to pick one to load. A list of its own rather than the file dialog: the names
// carry the time, so their order is the history's, and the file dialogs stay where the user
// keeps files.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace voskar {

// The configuration files in folder, newest first: the history's names begin with their time, so
// the greater name is the newer one (numbers compared as numbers: "_10" is newer than "_9").
QStringList HistoryFilesNewestFirst(const QString& folder);

class THistoryForm1 final : public QDialog {
    Q_OBJECT

public:
    THistoryForm1(const QString& folder, QWidget* parent = nullptr);

    // The chosen file's full path; "" until one is accepted.
    QString ChosenPath() const { return chosen_; }

private:
    void Accept();

    QString folder_;
    QString chosen_;
    QLabel* LBslozka1 = nullptr;
    QListWidget* LBhistorie1 = nullptr;
    QPushButton* BtOtevrit1 = nullptr;
};

}  // namespace voskar
