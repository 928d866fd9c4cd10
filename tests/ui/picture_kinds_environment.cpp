// The program registers its picture kinds at start-up, before the window
// exists; so do these tests.

#include <gtest/gtest.h>

#include "ui/picture_kinds.h"

namespace {

class PictureKinds : public testing::Environment {
public:
    void SetUp() override { ui::RegisterPictureKinds(); }
};

const auto* const kRegistered = testing::AddGlobalTestEnvironment(new PictureKinds);

}  // namespace
