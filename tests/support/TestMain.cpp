// The test programs' main: GoogleTest's, with the swallowed-exception check on every test.
#include <gtest/gtest.h>

#include "support/SwallowedExceptions.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    dogbed::testing::FailTestsOnSwallowedExceptions();
    return RUN_ALL_TESTS();
}
