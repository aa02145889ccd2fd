#include <QTest>

#include "ui_test_support.h"

class LiveWindowsTest : public QObject {
    Q_OBJECT
};

QTEST_MAIN(LiveWindowsTest)
#include "tst_live_windows.moc"
