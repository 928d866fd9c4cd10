// GoogleTest main with the program's application object on Qt's offscreen
// platform.
#include <gtest/gtest.h>

#include "components/application/application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    components::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
