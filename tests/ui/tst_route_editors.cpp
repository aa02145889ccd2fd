#include <QTest>

#include "ui_test_support.h"

class RouteEditorsTest : public QObject {
    Q_OBJECT
};

QTEST_MAIN(RouteEditorsTest)
#include "tst_route_editors.moc"
