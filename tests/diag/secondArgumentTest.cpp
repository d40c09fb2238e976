/*
 * Checks that secondArgument returns its second value, with equal pairs and both int limits in
 * either order.
 */
#include "diag/secondArgument.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SecondArgumentTest, ReturnsTheSecondUnchanged) {
    const int pairs[][2] = {{1, 2}, {2, 1}, {0, 0}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {-7, -7}};
    for (const auto& p : pairs)
        EXPECT_EQ(p[1], secondArgument(p[0], p[1])) << p[0] << ", " << p[1];
}

}  // namespace
