#include <QTest>

#include "ui_test_support.h"

class PeripheralDialogTest : public QObject {
    Q_OBJECT
};

QTEST_MAIN(PeripheralDialogTest)
#include "tst_peripheral_dialog.moc"
