#pragma once

// VELTO_TEST_MAIN: a Qt Test main that gives the widgets the look the editor runs with.

#include <QApplication>
#include <QStyleFactory>
#include <QTest>

#define VELTO_TEST_MAIN(TestObject) \
    int main(int argc, char **argv) \
    { \
        QApplication application(argc, argv); \
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); \
        TestObject test; \
        return QTest::qExec(&test, argc, argv); \
    }
