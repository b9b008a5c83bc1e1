#pragma once
// The window sizes a scene of its own is fitted at, with the scale and place the fitting rule
// gives the 960×640 screen there, and the check of one screen against a case.
#include "Node.h"
#include <gtest/gtest.h>

namespace fittest {

struct Case {
    float w, h, scale, x, y;
};
inline const Case kCases[] = {
    {960, 640, 1, 0, 0}, {1920, 1080, 1.6875f, 810, 371.25f}, {1024, 900, 1024 / 960.0f, 34.1333f, 138.6667f}};

inline void expectFitted(const eng::Node* screen, const Case& c) {
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(screen->getScaleY(), c.scale);
    EXPECT_NEAR(screen->getPositionX(), c.x, 1e-3);
    EXPECT_NEAR(screen->getPositionY(), c.y, 1e-3);
}

}  // namespace fittest
