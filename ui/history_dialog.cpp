// The module history's list: its files, newest first, whole, and the one the user opens.

#include "history_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "dialog_parts.h"
#include "file_chooser.h"
#include "look.h"

namespace voskar {

namespace {

// The dialog's starting height is sized for this many rows; the list's minimum height is half of
// it.
constexpr int VisibleRows = 16;

// a before b with runs of digits compared as numbers ("_9" before "_10"). QCollator's numeric
// mode needs ICU, which a Qt build may lack.
bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // With digits on both sides, whole runs are taken and compared by length first, so "9"
        // comes before "10"; runs of equal length compare as strings, which then agrees with their
        // numeric order.
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit()) {
                ++i;
            }
            while (j < b.size() && b[j].isDigit()) {
                ++j;
            }
            const QString numberA = a.mid(startA, i - startA);
            const QString numberB = b.mid(startB, j - startB);
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size();
            }
            if (numberA != numberB) {
                return numberA < numberB;
            }
            // The runs are equal and i and j already stand past them, so the loop goes on with the
            // next characters.
            continue;
        }
        // Other characters compare by their UTF-16 code unit, without case folding: "B" comes
        // before "a".
        if (a[i] != b[j]) {
            return a[i] < b[j];
        }
        ++i;
        ++j;
    }
    // Once one side runs out, the side with less left is smaller ("a" before "a1"), and equal
    // strings give false, as std::sort requires.
    return a.size() - i < b.size() - j;
}

}  // namespace

QStringList HistoryFilesNewestFirst(const QString& folder)
{
    // Only readable files ending in .txt, by name alone; a folder that does not exist gives an
    // empty list.
    QStringList names = QDir(folder).entryList({QStringLiteral("*.") + QString::fromUtf8(ConfigFileSuffix)},
                                               QDir::Files | QDir::Readable);
    // The arguments are swapped so the order is descending: NaturalLess puts x_9 before x_10, and
    // here x_10 is listed first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return NaturalLess(b, a); });
    return names;
}

THistoryForm1::THistoryForm1(const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      folder_(folder)
{
    setObjectName(QStringLiteral("HistoryForm1"));
    setWindowTitle(QStringLiteral("Historie modulu"));
    setFont(WindowFont());
    setSizeGripEnabled(true);

    LBslozka1 = new QLabel(QDir::toNativeSeparators(folder), this);
    LBslozka1->setObjectName(QStringLiteral("LBslozka1"));
    LBslozka1->setTextInteractionFlags(Qt::TextSelectableByMouse);  // a path to copy

    LBhistorie1 = new QListWidget(this);
    LBhistorie1->setObjectName(QStringLiteral("LBhistorie1"));
    LBhistorie1->setAccessibleName(QStringLiteral("Soubory historie modulu"));
    LBhistorie1->setTextElideMode(Qt::ElideNone);
    LBhistorie1->addItems(HistoryFilesNewestFirst(folder));
    // Row 0 is the newest file. In an empty list this selects nothing, and Accept then returns
    // without a path.
    LBhistorie1->setCurrentRow(0);
    // As wide as the longest name, as far as the screen allows; a wider one scrolls.
    int widest = 0;
    for (int row = 0; row < LBhistorie1->count(); ++row) {
        widest = std::max(widest, LBhistorie1->fontMetrics().horizontalAdvance(LBhistorie1->item(row)->text()));
    }
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    // On a 1920-pixel-wide screen the cap is 1440. With no screen the cap is the widest name
    // itself, so widest + frame is cut back to it.
    const int room = screen != nullptr ? screen->availableGeometry().width() * 3 / 4 : widest;
    // Adds the frame on both sides, a vertical scroll bar and 8 more pixels, so that the widest
    // name fits without horizontal scrolling.
    const int frame = 2 * LBhistorie1->frameWidth() + LBhistorie1->verticalScrollBar()->sizeHint().width() + 8;
    LBhistorie1->setMinimumWidth(std::min(widest + frame, room));
    LBhistorie1->setMinimumHeight(LBhistorie1->fontMetrics().height() * VisibleRows / 2);
    // Adds 24 and 80 pixels beyond the list for the label, buttons and layout; with a 15-pixel
    // line the height is 16 * 15 + 80 = 320.
    resize(LBhistorie1->minimumWidth() + 24, LBhistorie1->fontMetrics().height() * VisibleRows + 80);

    const OkCancelRow buttons =
        NewOkCancelRow(this, QStringLiteral("BtOtevrit1"), QStringLiteral("BtZrusit1"), QStringLiteral("Otevřít"));
    BtOtevrit1 = buttons.Ok;
    // Open is disabled for an empty list; Accept still checks for a current item itself.
    BtOtevrit1->setEnabled(LBhistorie1->count() > 0);
    buttons.Cancel->setText(QStringLiteral("Zrušit"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LBslozka1);
    layout->addWidget(LBhistorie1, 1);
    layout->addWidget(buttons.Box);

    connect(buttons.Box, &QDialogButtonBox::accepted, this, &THistoryForm1::Accept);
    connect(buttons.Box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a row, by double-click or Enter, opens it as Open does.
    connect(LBhistorie1, &QListWidget::itemActivated, this, &THistoryForm1::Accept);
    LBhistorie1->setFocus();
}

void THistoryForm1::Accept()
{
    const QListWidgetItem* item = LBhistorie1->currentItem();
    if (item == nullptr) {
        return;
    }
    // The list shows bare names, so the folder given at construction is joined back on to make the
    // full path.
    chosen_ = QDir(folder_).filePath(item->text());
    // accept() comes after chosen_ is set, so ChosenPath() is already filled when exec() returns
    // Accepted.
    accept();
}

}  // namespace voskar
