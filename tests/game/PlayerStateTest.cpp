// Resetting the player state, and the retained array globals.
#include "GameFixture.h"

TEST_F(GameTest, ResetPutsValuesBackAndReleasesTheArrays) {
    long liveBefore = eng::Ref::liveObjects();
    global_UserKey.setString("uk-1");
    global_GoldCoins = "120";
    tibuweiNum = 7;
    global_fJJXS = 1.5f;
    m_bIfHaveLogin = true;
    global_bIsFifthLayerOpen = true;
    setRetainedArray(m_servArray, eng::Array::create());
    setRetainedArray(m_chatSystemArray, eng::Array::create());
    m_chatSystemArray->addObject(eng::Dictionary::create());
    // create() leaves each array in the autorelease pool as well, so draining drops that reference
    // and the globals are the owners left. Without it the count below would be 2.
    eng::AutoreleasePool::shared().drain();
    EXPECT_EQ(m_servArray->retainCount(), 1u);  // held by the global alone

    resetPlayerState();
    EXPECT_EQ(global_UserKey.getString(), "");
    EXPECT_EQ(global_GoldCoins, "");
    EXPECT_EQ(tibuweiNum, 0);
    EXPECT_EQ(global_fJJXS, 0.0f);
    EXPECT_FALSE(m_bIfHaveLogin);
    EXPECT_FALSE(global_bIsFifthLayerOpen);
    EXPECT_EQ(m_servArray, nullptr);
    EXPECT_EQ(m_chatSystemArray, nullptr);
    EXPECT_EQ(global_pDB, nullptr);
    // Back to the count from the start: both arrays and the dictionary inside m_chatSystemArray
    // are freed, so the reset released the globals and did not merely null them.
    EXPECT_EQ(eng::Ref::liveObjects(), liveBefore);
}

TEST_F(GameTest, SettingTheSameArrayAgainKeepsIt) {
    eng::Array* a = eng::Array::create();
    setRetainedArray(m_servUdpArray, a);
    eng::AutoreleasePool::shared().drain();
    // With the pool drained, the global holds the last reference to a. Releasing the old value
    // before retaining the new one would free the very array being set.
    setRetainedArray(m_servUdpArray, a);
    ASSERT_EQ(m_servUdpArray, a);
    EXPECT_EQ(a->retainCount(), 1u);
    eng::Array* b = eng::Array::create();
    b->retain();
    setRetainedArray(m_servUdpArray, b);  // releases a, which is then gone
    EXPECT_EQ(b->retainCount(), 3u);      // autorelease pool, this test, the global
    b->release();
    setRetainedArray(m_servUdpArray, nullptr);
}
