/*
 * Generates main() for a test program, with or without widgets. The order of the locals matters:
 * the home folder is set before the application can read any path, and the test object is made
 * once the application exists. They are destroyed in reverse, so the folder is removed last. The
 * result of qExec() becomes the exit code, which is nonzero when a test failed.
 */
#pragma once

#include "TestHome.h"

#include <QApplication>
#include <QCoreApplication>
#include <QtTest>

// Like QTEST_MAIN / QTEST_GUILESS_MAIN, with a private home folder made before the
// application object exists.
#define KUVO_TEST_MAIN(TestObject)                                   \
    int main(int argc, char *argv[])                                 \
    {                                                                \
        TestHome home;                                               \
        QApplication app(argc, argv);                                \
        TestObject test;                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                   \
        return QTest::qExec(&test, argc, argv);                      \
    }

// For tests without widgets: a QCoreApplication needs no display.
#define KUVO_TEST_GUILESS_MAIN(TestObject)                           \
    int main(int argc, char *argv[])                                 \
    {                                                                \
        TestHome home;                                               \
        QCoreApplication app(argc, argv);                            \
        TestObject test;                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                   \
        return QTest::qExec(&test, argc, argv);                      \
    }
