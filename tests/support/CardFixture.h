#pragma once
// Card pages against the stand-in game server: a club of the stand-in world that is logged
// in (its key and login values in the player state), with its starting bag, on a plain
// running scene. What the server changes is read back from the world.
#include "LoginFixture.h"
#include "MainCityLayer/card/CardPropSub.h"
#include "World.h"
#include <string>
#include <vector>

class CardTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        storeGameServerAddress();
        ASSERT_EQ(m_world->registerChannelAccount("card-player", "x", standin::AccountServer::kChannel, &m_account),
                  standin::World::RegisterResult::Ok);
        ASSERT_EQ(m_world->createClub(m_account, "卡牌俱乐部", "team_2.png"), standin::World::ClubResult::Ok);
        enterAs(m_account);
        global_isMusicFlag = true;
        beginnerGuideFlag = 20;
        m_scene = eng::Scene::create();
        eng::Director::shared()->runWithScene(m_scene);
        eng::TestHost::advanceFrames(1);
    }

    standin::World::Club club() const { return *m_world->clubOf(m_account); }
    void editClub(const std::function<void(standin::World::Club&)>& change) { m_world->editClub(m_account, change); }
    // The bag's instance ids of one card kind (1 player, 2 coach), in bag order.
    std::vector<std::string> bagIds(int type) const {
        std::vector<std::string> out;
        for (const auto& b : club().bag)
            if (m_world->card(b.cardKey)->type == type) out.push_back(b.id);
        return out;
    }
    // Empties the bag.
    void emptyBag() {
        editClub([](standin::World::Club& c) { c.bag.clear(); });
    }

    // The request's keys in the order they came.
    static std::vector<std::string> keysOf(const standin::Request& r) {
        std::vector<std::string> out;
        for (auto it = r.body.begin(); it != r.body.end(); ++it) out.push_back(it.key());
        return out;
    }

    // No fault line so far; the log is emptied for the next case.
    static void expectNoFaultLinesThenClear() {
        for (const auto& l : eng::TestHost::logLines()) EXPECT_FALSE(gametest::isFaultLine(l)) << l;
        eng::LogCapture::shared().clear();
    }

    int m_account = 0;
    eng::Scene* m_scene = nullptr;
};
