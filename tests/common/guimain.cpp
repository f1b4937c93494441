// The main of GUI test programs: one QApplication around all tests.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    // Tests never need a screen; this also covers the test listing at build time,
    // which runs without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
