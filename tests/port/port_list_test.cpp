// The port lists: whether two names lead to one port, and the port that this program's own port
// session holds, listed as held here even where no lock file tells it.

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "port_list.h"
#include "throwaway_home.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

using voskar::PortAccess;
using voskar::PortEntry;
using voskar::PortLister;
using voskar::SamePort;

// Tests two things: whether SamePort treats two names as one port, and whether PortLister marks
// the device that this program's session holds. initTestCase builds a folder with two plain files
// and two links to one of them. The samePort rows name files there through the "<dir>"
// placeholder, which InDir replaces. The lister test makes a pseudo-terminal and a folder of links
// to stand in for the by-id folder, then hands the held name to the lister through a callback.
class PortListTest : public QObject {
    Q_OBJECT

private:
    // "<dir>" stands for the test's own folder.
    QString InDir(QString name) const { return name.replace(QStringLiteral("<dir>"), dir_.path()); }

private slots:
    void initTestCase()
    {
        // Every Unix row below resolves inside this folder, so they cannot run without it.
        QVERIFY(dir_.isValid());
#ifdef Q_OS_UNIX
        // Two plain files stand in for devices: "device" is the shared target, and "other" is a
        // second, distinct target.
        for (const char* name : {"device", "other"}) {
            QFile file(dir_.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Two links to the same file let the rows check that names are compared by what they lead
        // to, not by how they are spelled.
        QVERIFY(QFile::link(dir_.filePath("device"), dir_.filePath("link-a")));
        QVERIFY(QFile::link(dir_.filePath("device"), dir_.filePath("link-b")));
#endif
    }

    void samePort_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("port names in any case") << "COM3"
                                                << "com3" << true;
        QTest::newRow("the device namespace") << "\\\\.\\COM3"
                                              << "COM3" << true;
        QTest::newRow("the device namespace in any case") << "\\\\.\\com12"
                                                          << "COM12" << true;
        QTest::newRow("another number") << "COM3"
                                        << "COM30" << false;
        QTest::newRow("a port name and a path") << "COM3"
                                                << "/dev/ttyS2" << false;
        // Two empty names are expected to differ, so an empty name never matches anything, not
        // even itself.
        QTest::newRow("nothing") << ""
                                 << "" << false;
        QTest::newRow("a port and nothing") << "COM3"
                                            << "" << false;
        QTest::newRow("two devices") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB1" << false;
#ifdef Q_OS_UNIX
        QTest::newRow("a link and its device") << "<dir>/link-a"
                                               << "<dir>/device" << true;
        QTest::newRow("two links to one device") << "<dir>/link-a"
                                                 << "<dir>/link-b" << true;
        QTest::newRow("a link and another device") << "<dir>/link-a"
                                                   << "<dir>/other" << false;
        // With dir_ at /tmp/abc, a becomes /tmp/abc/../abc/device, the same file as b spelled
        // another way.
        QTest::newRow("one device spelled twice") << "<dir>/../" + dir_.path().section('/', -1) + "/device"
                                                  << "<dir>/device" << true;
#endif
    }
    void samePort()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // Checking both argument orders requires SamePort to be symmetric.
        QCOMPARE(SamePort(InDir(a), InDir(b)), same);
        QCOMPARE(SamePort(InDir(b), InDir(a)), same);
    }

#ifdef Q_OS_UNIX
    // The session may have the device open under its by-id link, its node or another link; a
    // port opened without QSerialPort's lock file (as on Windows, where none exists) counts too.
    void listerMarksThePortTheSessionHolds_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("heldHere");
        // "<by-id>" and "<device>" are replaced in the test body once the link folder and the
        // pseudo-terminal exist.
        QTest::newRow("its by-id link") << "<by-id>/usb-Test_Adapter_T1-if00-port0" << true;
        QTest::newRow("its node") << "<device>" << true;
        QTest::newRow("another link to it") << "<by-id>/usb-Test_Adapter_T1-if01-port0" << true;
        QTest::newRow("nothing open") << "" << false;
        QTest::newRow("another device") << "/dev/null" << false;
        // The link points to a node this test never creates.
        QTest::newRow("a link to nothing") << "<by-id>/usb-Gone-if00-port0" << false;
    }
    void listerMarksThePortTheSessionHolds()
    {
        QFETCH(QString, held);
        QFETCH(bool, heldHere);

        // A terminal that nobody holds: the far end of a pseudo-terminal this test keeps open.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        // The guard closes the master on every exit path, including an early return from a failed
        // QVERIFY.
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        // The slave side must be granted and unlocked before it can be used; ptsname then gives
        // its path.
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString device = QString::fromLocal8Bit(::ptsname(master));

        QTemporaryDir byId;
        QVERIFY(byId.isValid());
        const QString link = byId.filePath(QStringLiteral("usb-Test_Adapter_T1-if00-port0"));
        QVERIFY(QFile::link(device, link));
        QVERIFY(QFile::link(device, byId.filePath(QStringLiteral("usb-Test_Adapter_T1-if01-port0"))));
        // This link dangles unless such a node happens to exist.
        QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB97"), byId.filePath(QStringLiteral("usb-Gone-if00-port0"))));
        held.replace(QStringLiteral("<by-id>"), byId.path()).replace(QStringLiteral("<device>"), device);

        // The lister looks for links in this folder, so the three links above are the only by-id
        // names it sees.
        PortLister lister(byId.path());
        // The callback captures held by reference, so clearing held later changes what the next
        // look sees.
        lister.SetHeldDevice([&held] { return held; });
        const QList<PortEntry> listed = lister.List();
        const auto found =
            std::find_if(listed.begin(), listed.end(), [&](const PortEntry& entry) { return entry.Device == device; });
        QVERIFY(found != listed.end());
        // The entry found by link, the one found by node and the one from List must all agree.
        for (const PortEntry& entry : {lister.Inspect(link), lister.Inspect(device), *found}) {
            QCOMPARE(entry.HeldHere, heldHere);
            QCOMPARE(entry.Access, heldHere ? PortAccess::Busy : PortAccess::Free);
            QCOMPARE(entry.Reason, heldHere ? QStringLiteral("používá ho tento program") : QString());
            // A port held by this program stays assignable even while it is marked Busy.
            QVERIFY(entry.Assignable());
        }

        // Closed meanwhile, the port is free at the next look.
        held.clear();
        QCOMPARE(lister.Inspect(link).Access, PortAccess::Free);
    }
#endif

private:
    QTemporaryDir dir_;
};

VOSKAR_QTEST_GUILESS_MAIN(PortListTest)
#include "port_list_test.moc"
