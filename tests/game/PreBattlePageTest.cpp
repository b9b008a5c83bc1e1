// The pre-match page and the match chain: "grts" on the wire, the teams and the ten cards,
// the sheets preloaded one per frame behind the bar, the loading texts, the court, the cards'
// flight and the hand-over to the competition, which opens the replay with it; the failures
// and notices; a reply that never comes.
#include "BattleFixture.h"

#include "BattlePage/PreBattlePage.h"
#include "MyMessageBox/MyMessageBox.h"

namespace {

using standin::Reply;

// A competition as the chain asks: it opens the replay page from callBattlePage with the
// same opponent key.
struct Competition : CPreBattlePageDelegate, RecordingCompetition {
    eng::Node* screen = nullptr;
    std::string opponent;
    int preMatchCalls = 0;
    std::string scene, quk;
    CBattlePage* replay = nullptr;
    void callBattlePage(eng::Dictionary* d) override {
        ++preMatchCalls;
        scene = static_cast<eng::String*>(d->objectForKey("scene"))->getString();
        auto* p = static_cast<eng::Dictionary*>(d->objectForKey("p"));
        quk = static_cast<eng::String*>(p->objectForKey("quk"))->getString();
        replay = CBattlePage::ShowBattlePage();
        replay->initInfo(d, opponent);
        screen->addChild(replay, 9);
        replay->m_delegate = this;
    }
};

class PreBattlePageTest : public BattleTest {
protected:
    CPreBattlePage* start(const std::string& opponent, int type = 14) {
        chain.screen = m_scene;
        chain.opponent = opponent;
        CPreBattlePage* page = CPreBattlePage::ShowPreBattlePage();
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(global_bIsBattling) << "set as soon as the page is made";
        page->initInfo(type, opponent, "1");
        m_scene->addChild(page, 9);
        page->m_delegate = &chain;
        return page;
    }
    static bool onStage(eng::Node* n) {
        return !eng::TestHost::findAll([n](eng::Node* x) { return x == n; }).empty();
    }
    Competition chain;
};

TEST_F(PreBattlePageTest, ThePreMatchPagePreloadsShowsTheTeamsAndHandsOverToTheReplay) {
    CPreBattlePage* page = start("npc0101");
    page->retain();
    eng::TestHost::advanceFrames(5);
    EXPECT_TRUE(sent("grts").empty()) << "the request goes out 0.1 s after initInfo";
    eng::TestHost::advanceFrames(2);
    auto grts = sent("grts");
    ASSERT_EQ(grts.size(), 1u);
    EXPECT_EQ(keysOf(grts[0]), (std::vector<std::string>{"k", "c", "ty", "nk", "uk", "sin", "ln"}));
    EXPECT_EQ(grts[0].text("nk"), "npc0101");
    EXPECT_EQ(grts[0].text("ty"), "1");
    // The reply is handled on the 0.2 s tick; the next frame shows the teams and the cards.
    ASSERT_TRUE(runUntil([&] { return page->sheetsLoaded() > 0; }, 1));
    EXPECT_EQ(textOf(eng::TestHost::findByName("homeTeamName")), "卡牌俱乐部");
    EXPECT_EQ(textOf(eng::TestHost::findByName("awayTeamName")), "北京猛龙");
    const auto club = this->club();
    for (int n = 1; n <= 10; n += 2)
        EXPECT_EQ(textOf(eng::TestHost::findByName("playerName" + std::to_string(n))),
                  m_world->player(club.roster[static_cast<std::size_t>(n / 2)].playerKey)->name);
    for (int n = 1; n <= 10; ++n) EXPECT_NE(page->card(n), nullptr) << n;
    EXPECT_EQ(page->courtPicture(), "BattlePage/basketball court3.jpg") << "npc0101 plays on court 3";
    // One sheet per frame, the bar following.
    for (int i = page->sheetsLoaded(); i < 45; ++i) {
        EXPECT_EQ(page->sheetsLoaded(), i);
        EXPECT_FLOAT_EQ(page->barPercentage(), static_cast<float>(i * 100 / 45));
        eng::TestHost::advanceFrames(1);
    }
    EXPECT_FLOAT_EQ(page->barPercentage(), 100.0f);
    // The loading texts change three times, every 1.5 s, then stay.
    std::vector<std::string> texts{page->loadingText()};
    for (int i = 0; i < 4 * 90; ++i) {
        eng::TestHost::advanceFrames(1);
        if (!onStage(page)) break;
        if (page->loadingText() != texts.back()) texts.push_back(page->loadingText());
    }
    // (Two draws in the same second give the same text, so a change may not show.)
    EXPECT_LE(texts.size(), 4u);
    EXPECT_EQ(chain.preMatchCalls, 1);
    EXPECT_EQ(chain.scene, "3");
    EXPECT_EQ(chain.quk, "npc0101");
    EXPECT_FALSE(onStage(page));
    EXPECT_EQ(page->flyStep(), 15);
    page->release();
    // The replay page took over the dictionary and plays the match the server decided.
    ASSERT_NE(chain.replay, nullptr);
    EXPECT_EQ(sent("pms").size(), 1u);
    eng::TestHost::advanceFrames(7);
    ASSERT_TRUE(eng::TestHost::tapNamed("speedButton"));
    ASSERT_TRUE(eng::TestHost::tapNamed("speedButton"));
    ASSERT_TRUE(runUntil([&] { return chain.calls > 0; }, 1600));
    EXPECT_EQ(chain.reward["df"], m_game->matches().lastMatch(m_account)->score());
    EXPECT_EQ(global_nBattleType, 14);
}

TEST_F(PreBattlePageTest, FailuresNoticesAndNoReplyShowABoxWhoseOkLeavesWithoutTheHandOver) {
    struct Case {
        const char* name;
        Reply reply;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"grtsf 1", Reply::failure("grts", 1), " 网络繁忙,请您重试... "},
        {"grtsf 2", Reply::failure("grts", 2), " 网络繁忙,请您重试... "},
        {"grtsf 7", Reply::failure("grts", 7), " 网络繁忙,请您重试... "},
        {"perr", Reply::notice("perr"), " 网络繁忙,请重试! "},
        {"restart", Reply::notice("restart"), " 服务器已重新启动,即将退到登录界面,本次通信失败! "},
        {"tonly", Reply::notice("tonly"), " 您的账号已在别的地点登陆! "},
        {"no reply", Reply::none(), " 网络繁忙,请您重试... "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptGame("grts", c.reply);
        CPreBattlePage* page = start("npc0101");
        eng::TestHost::advanceFrames(30);
        auto boxes = eng::TestHost::findAllOfKind<MyMessageBox>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->getMessageText(), c.text);
        EXPECT_EQ(boxes[0]->getParent(), page);
        ASSERT_TRUE(eng::TestHost::tapNamed("middleSureMenu"));
        eng::TestHost::advanceFrames(1);
        EXPECT_FALSE(onStage(page));
        EXPECT_EQ(chain.preMatchCalls, 0);
    }
}

// The loading text is drawn anew 1.5, 3.0 and 4.5 s after the loading starts, and no more
// (a draw may repeat the text, so each draw is seen by the mark it overwrites). The page
// hands over about 2.3 s after its reply, so only the first draw shows on the road; held on
// its preloading, it shows all three.
TEST_F(PreBattlePageTest, TheLoadingTextIsDrawnAtOneAndAHalfThreeAndFourAndAHalfSeconds) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held on the preloading" : "the road");
        CPreBattlePage* page = start("npc0101");
        page->retain();
        ASSERT_TRUE(runUntil([&] { return !page->loadingText().empty(); }, 1));
        if (held) page->unschedule(ENG_SCHEDULE(CPreBattlePage::loadBattleRes));
        eng::LabelTTF* label = nullptr;
        for (eng::LabelTTF* l : eng::TestHost::findAllOfKind<eng::LabelTTF>(page))
            if (l->getParent() == page && l->getString() == page->loadingText()) label = l;
        ASSERT_NE(label, nullptr);
        label->retain();  // the page's close frees its children
        label->setString("-");
        std::vector<int> draws;
        int frame = 1;
        for (; frame <= 7 * 60 && onStage(page); ++frame) {
            eng::TestHost::advanceFrames(1);
            if (label->getString() == "-") continue;
            draws.push_back(frame);
            label->setString("-");
        }
        ASSERT_EQ(draws.size(), held ? 3u : 1u);
        for (size_t i = 0; i < draws.size(); ++i) EXPECT_NEAR(draws[i], 90 * static_cast<int>(i + 1), 1) << i;
        if (held) {
            EXPECT_FALSE(page->isScheduled(ENG_SCHEDULE(CPreBattlePage::loadingText))) << "it stops itself at 6 s";
            page->removeFromParentAndCleanup(true);
        } else {
            EXPECT_LT(frame, 180) << "handed over before the second draw";
        }
        label->release();
        page->release();
    }
}

}  // namespace
