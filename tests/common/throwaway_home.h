#pragma once

// A Qt test program's main that first points XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR (the fallback place of unsaved work) at folders of its own, made for this run
// and removed after it, so no test can reach the user's.

#include <QtTest/qtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace voskar::test {

class ThrowawayHome {
public:
    ThrowawayHome()
    {
        if (!dir_.isValid()) {
            std::fprintf(stderr, "cannot make a throwaway folder: %s\n", qPrintable(dir_.errorString()));
            std::exit(1);
        }
        for (const auto& [variable, folder] :
             {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_STATE_HOME", "state"},
              std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
            QDir(dir_.path()).mkpath(QString::fromLatin1(folder));
            qputenv(variable, QFile::encodeName(dir_.filePath(QString::fromLatin1(folder))));
        }
    }

private:
    QTemporaryDir dir_;
};

}  // namespace voskar::test

// QTEST_MAIN with the throwaway folders in place before the application starts.
#define VOSKAR_QTEST_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, ::voskar::test::ThrowawayHome throwawayHome; QTEST_MAIN_SETUP())

// QTEST_GUILESS_MAIN with the throwaway folders in place before the application starts.
#define VOSKAR_QTEST_GUILESS_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, ::voskar::test::ThrowawayHome throwawayHome; QTEST_QAPP_SETUP(QCoreApplication))
