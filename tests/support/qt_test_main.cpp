/*
 * Runs the linked tests with a Qt application alive throughout.
 */
#include <gtest/gtest.h>

#include "ui/GuardedApplication.h"

int main(int argc, char** argv) {
    // Set before the application is built, because Qt chooses its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sharpener::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
