#pragma once
// Test entry that keeps every test process away from the player's own store:
// the configuration and runtime folders point into a temporary folder that is
// removed at the end. ZOVA_TEST_MAIN_WITH runs the tests under an
// application object of the program's own.

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#define ZOVA_TEST_MAIN_WITH(TestClass, AppClass)                                   \
    int main(int argc, char **argv)                                                \
    {                                                                              \
        QTemporaryDir home;                                                        \
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());           \
        qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());          \
        qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());             \
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());               \
        QDir().mkpath(home.path() + "/runtime");                                   \
        QFile::setPermissions(home.path() + "/runtime",                            \
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner     \
                                  | QFileDevice::ExeOwner);                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                               \
        AppClass app(argc, argv);                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                   \
        TestClass tc;                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                 \
        return QTest::qExec(&tc, argc, argv);                                      \
    }

#define ZOVA_TEST_MAIN(TestClass) ZOVA_TEST_MAIN_WITH(TestClass, QApplication)
