#pragma once
#include "TestHost.h"
#include "Log.h"
#include <gtest/gtest.h>

// Every engine test starts on a clean stage at 960×640 and leaves nothing behind.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::LogCapture::shared().setEcho(false);
        eng::TestHost::reset();
    }
    void TearDown() override { eng::TestHost::reset(); }

    // A scene made running at once, for tests that need a stage.
    eng::Scene* stage() {
        auto* s = eng::Scene::create();
        eng::Director::shared()->runWithScene(s);
        return s;
    }
};
