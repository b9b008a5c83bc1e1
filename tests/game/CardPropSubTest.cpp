// The card tile: its three kinds and their captions, and the "upr" exchange with the stand-in
// game server, each outcome reaching the owner page in order.
#include "CardFixture.h"
#include "PageProbe.h"
#include "MainCityLayer/card/CardPropSub.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"

using eng::TestHost;

namespace {

// An owner page that writes down what the tile tells it.
struct Owner : CCardPropSubDelegate {
    std::vector<std::string> calls;
    // Runs after the call is written down, so a hook that tears the tile down still leaves the
    // update in the record.
    std::function<void()> onUpdate;
    void callUpDatePage(const std::string& id) override {
        calls.push_back("update(" + id + ")");
        if (onUpdate) onUpdate();
    }
    void callMessageBox(const std::string& name, const char* text) override {
        // A null text is written as "null", because the tile reports success with a null pointer
        // and a refusal with a real string.
        calls.push_back("box(" + name + "," + (text ? text : "null") + ")");
    }
    void setSubPageUseButtonUnEnabled() override { calls.push_back("disable"); }
};

// Builds a record from key and value pairs, every value as an eng::String. setObject takes the
// value first and the key second, the reverse of the pair.
eng::Dictionary* record(std::initializer_list<std::pair<const char*, const char*>> values) {
    auto* d = eng::Dictionary::create();
    for (const auto& v : values) d->setObject(eng::String::create(v.second), v.first);
    return d;
}

std::string caption(CCardPropSub* t) { return TestHost::textOf(TestHost::findByName("gongzi", t)); }
eng::Color3B captionColour(CCardPropSub* t) {
    return dynamic_cast<eng::LabelTTF*>(TestHost::findByName("gongzi", t))->getColor();
}

}  // namespace

class CardPropSubTest : public CardTest {
protected:
    // The path and pick mode are set before the tests call an init method, because those two
    // values decide which caption and buttons the init shows. The scene holds the tile; the caller
    // gets a plain pointer that is good until the tile is removed.
    CCardPropSub* tile(int path, int pick = 0) {
        CCardPropSub* t = CCardPropSub::ShowCardPropSubPage();
        EXPECT_NE(t, nullptr);
        t->setEnterPath(path, pick);
        m_scene->addChild(t);
        return t;
    }
    // The caller chooses just the id, since that is what identifies the card in the use request;
    // the upr fields checked below include no card key.
    sPlayerCard card(const std::string& id) {
        sPlayerCard c;
        c.key = "kp0003";
        c.id = id;
        c.name = "张华";
        c.level = "1";
        c.quality = "3";
        c.experience = "100";
        c.colour = "1";
        c.stars = "3";
        c.image = "head_qy0003";
        c.power = "321";
        c.price = "100";
        for (std::string* r : {&c.defence, &c.teamwork, &c.stability, &c.speed, &c.shooting, &c.steal, &c.passing, &c.jumping})
            *r = std::to_string(10 + (r - &c.defence));
        return c;
    }
    // A player can have several card rows; the last one counts, and a player with none gives 0.
    static int lastCardExperience(const std::string& player) {
        auto v = gametest::rawColumn(global_pDB, "SELECT p_baller_experience FROM zq_prop WHERE p_use_string = '" + player + "'");
        return v.empty() ? 0 : std::stoi(v.back());
    }
    // Presses use and waits for the tile's 1.0 s handler.
    void use(CCardPropSub* t) {
        ASSERT_TRUE(TestHost::tapNode(t->useMenuItem()));
        // 0.05 s past the one-second interval, so the handler has run once when use() returns, and
        // not twice.
        TestHost::advanceSeconds(1.05);
    }
};

// The same card is shown on two paths. The inventory gives the power in green and a use button;
// path 5 with pick mode 10 gives feed experience in orange and a select button instead.
TEST_F(CardPropSubTest, APlayerCardShowsItsRatingsAndPowerOrFeedExperience) {
    CCardPropSub* inv = tile(CCardPropSub::kInventoryPath);
    inv->initPlayerCardInfo(card("1"));
    EXPECT_EQ(inv->getType(), CCardPropSub::kPlayerCard);
    EXPECT_EQ(inv->getKey(), "kp0003");
    EXPECT_EQ(inv->getID(), "1");
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("playername", inv)), "张华");
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("labeltop", inv)), "得分:10  配合:11  稳定:12  速度:13");
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("labelbuttom", inv)), "投篮:14  抢断:15  传球:16  弹跳:17");
    EXPECT_EQ(caption(inv), "战斗力: 321");
    EXPECT_EQ(captionColour(inv), CCardPropSub::kGreen);
    EXPECT_TRUE(pagetest::shown("useButton", inv));
    EXPECT_FALSE(pagetest::shown("selectButton", inv));
    EXPECT_FALSE(pagetest::shown("changshangMark", inv));
    // Its portrait sits on the placeholder and shows the grade.
    auto heads = TestHost::findAllOfKind<CCardHead>(inv);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0]->getPosition(), TestHost::findByName("cardPositon", inv)->getPosition());
    EXPECT_NE(heads[0]->gradeBadge(), nullptr);

    CCardPropSub* feed = tile(5, 10);
    feed->initPlayerCardInfo(card("1"));
    EXPECT_EQ(caption(feed), "2100 经验");  // 100 + (3 + 1) * 500
    EXPECT_EQ(captionColour(feed), CCardPropSub::kOrange);
    EXPECT_FALSE(pagetest::shown("useButton", feed));
    EXPECT_TRUE(pagetest::shown("selectButton", feed));

    feed->setPriceText();
    EXPECT_EQ(caption(feed), "价格: 100");
    EXPECT_EQ(captionColour(feed), CCardPropSub::kGreen);
    feed->setSelectedState();
    EXPECT_TRUE(feed->getIsSelected());
    EXPECT_TRUE(pagetest::shown("duihao", feed));
    feed->setNormalState();
    EXPECT_FALSE(feed->getIsSelected());
    EXPECT_FALSE(pagetest::shown("duihao", feed));
}

TEST_F(CardPropSubTest, ACoachCardHasNoUseButtonEvenInTheInventory) {
    sExpCard c;
    c.key = "dj0002";
    c.id = "4";
    c.experience = "300";
    c.colour = "2";
    c.image = "dj0002";
    c.name = "助理教练卡";
    c.price = "200";
    CCardPropSub* t = tile(CCardPropSub::kInventoryPath);
    // Read before the init, so the check below can show that a coach card, which has no ratings,
    // leaves the layout's text alone.
    const std::string top = TestHost::textOf(TestHost::findByName("labeltop", t));
    t->initExpCardInfo(c);
    EXPECT_EQ(t->getType(), CCardPropSub::kExpCard);
    EXPECT_FALSE(pagetest::shown("useButton", t));
    EXPECT_EQ(caption(t), "300 经验");
    EXPECT_EQ(captionColour(t), CCardPropSub::kOrange);
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("labeltop", t)), top);
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("playername", t)), "助理教练卡");
    t->setPriceText();
    EXPECT_EQ(caption(t), "价格: 200");
}

// On path 11 with pick mode 9 the level is held against a limit set by the stars: 20, 40, 60 and
// 85 for one to four stars, and 0 for five. Level 40 with two stars gives "40/40" in green and a
// tile that can be touched; level 39 gives "39/40" in red and one that cannot.
TEST_F(CardPropSubTest, PlayerRecordCaptionsByPickModeAndPath) {
    struct Case {
        // Both values matter: pick mode 9 on path 5 shows the plain power even at level 40 with
        // two stars, where path 11 shows the limit.
        int path, pick;
        const char* stars;
        const char* level;
        std::string caption;
        eng::Color3B colour;
        bool touchable;
    } cases[] = {
        {11, 9, "2", "40", "40/40  可以升星", CCardPropSub::kGreen, true},
        {11, 9, "2", "39", "39/40  等级不足", CCardPropSub::kRed, false},
        {11, 9, "1", "20", "20/20  可以升星", CCardPropSub::kGreen, true},
        {11, 9, "3", "60", "60/60  可以升星", CCardPropSub::kGreen, true},
        {11, 9, "3", "61", "61/60  等级不足", CCardPropSub::kRed, false},  // only at the cap itself
        {11, 9, "4", "85", "85/85  可以升星", CCardPropSub::kGreen, true},
        {11, 9, "5", "99", "99/0  等级不足", CCardPropSub::kRed, false},
        {5, 9, "2", "40", "战斗力: 777", CCardPropSub::kGreen, true},
        // Level-up: the experience of the last card row of the player + (pz + dj) * 500.
        {5, 10, "2", "4", std::to_string(lastCardExperience("qy0003") + 3500) + " 经验", CCardPropSub::kOrange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        CCardPropSub* t = tile(c.path, c.pick);
        // The ratings run from 1 to 8 so that a mixed-up pair would show. With pz 3 and dj 4 the
        // level-up row adds (3 + 4) * 500 = 3500 to the card's experience.
        eng::Dictionary* r = record({{"bk", "qy0003"}, {"dfc", "1"}, {"ph", "2"}, {"wd", "3"}, {"psd", "4"},
                                     {"ptl", "5"}, {"pqd", "6"}, {"pcq", "7"}, {"tt", "8"}, {"dj", c.level},
                                     {"ysc", c.stars}, {"zzd", "777"}, {"pz", "3"}, {"cs", "1"}});
        t->initPlayerInfo(r);
        EXPECT_EQ(t->getType(), CCardPropSub::kPlayerRecord);
        EXPECT_EQ(t->getKey(), "qy0003");
        EXPECT_EQ(t->getPlayerInfo(), r);
        EXPECT_EQ(caption(t), c.caption);
        EXPECT_EQ(captionColour(t), c.colour);
        EXPECT_EQ(t->getIsTouchable(), c.touchable);
        EXPECT_EQ(pagetest::shown("LightBK", t), c.touchable);
        EXPECT_EQ(pagetest::shown("darkBK", t), !c.touchable);
        EXPECT_EQ(TestHost::textOf(TestHost::findByName("playername", t)), "张华");
        EXPECT_EQ(TestHost::textOf(TestHost::findByName("labeltop", t)), "得分:1  配合:2  稳定:3  速度:4");
        EXPECT_TRUE(pagetest::shown("changshangMark", t));
    }
    CCardPropSub* other = tile(5, 0);
    // Taken before the init: with pick mode 0 and a record lacking level, stars and power, the
    // caption has to stay as the layout has it.
    const std::string layoutText = caption(other);
    other->initPlayerInfo(record({{"bk", "qy0003"}, {"cs", "0"}}));
    EXPECT_EQ(caption(other), layoutText);
    EXPECT_FALSE(pagetest::shown("changshangMark", other));
    other->setPromoteEnableText();
    EXPECT_EQ(caption(other), "可用于提升 ");
    EXPECT_TRUE(other->getIsTouchable());
    other->setPromoteUnEnableText();
    EXPECT_EQ(caption(other), "天赋不符 ");
    EXPECT_EQ(captionColour(other), CCardPropSub::kRed);
    EXPECT_FALSE(other->getIsTouchable());
}

// Follows one use from press to result. The press disables the page's buttons and sends upr; the
// handler, a second later, reads the reply and calls the message box and then the update. The
// world is compared before and after.
TEST_F(CardPropSubTest, UsingACardMovesThePlayerOntoTheBenchInTheWorld) {
    const std::string id = bagIds(1).front();
    const auto before = club();
    std::string key;
    for (const auto& b : before.bag)
        if (b.id == id) key = b.cardKey;
    const std::string player = m_world->card(key)->playerKey;
    const std::string name = m_world->player(player)->name;

    Owner owner;
    CCardPropSub* t = tile(CCardPropSub::kInventoryPath);
    sPlayerCard c = card(id);
    c.key = key;
    t->initPlayerCardInfo(c);
    t->m_pDelegate = &owner;
    global_isMusicFlag = true;
    ASSERT_TRUE(TestHost::tapNode(t->useMenuItem()));
    EXPECT_EQ(TestHost::effectsPlayed().back(), ScreenLayer::kClickSound);
    // A second press before the reply is handled sends nothing.
    ASSERT_TRUE(TestHost::tapNode(t->useMenuItem()));
    // A single "disable" for two presses: the second one reaches the menu item, but the busy state
    // stops it before the owner or the server hears of it.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"disable"}));
    EXPECT_TRUE(t->isUseBusy());
    TestHost::advanceSeconds(0.9);
    EXPECT_EQ(owner.calls.size(), 1u);  // the handler runs once a second
    TestHost::advanceSeconds(0.2);
    // The box comes before the update. Its null text marks success, and the owner builds the
    // sentence from the name.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"disable", "box(" + name + ",null)", "update(" + id + ")"}));
    EXPECT_FALSE(t->isUseBusy());
    EXPECT_FALSE(t->isScheduled(ENG_SCHEDULE(CCardPropSub::resolveUse)));

    auto upr = sent("upr");
    ASSERT_EQ(upr.size(), 1u);
    EXPECT_EQ(keysOf(upr[0]), (std::vector<std::string>{"k", "c", "w", "d", "uk", "id", "sin", "ln"}));
    EXPECT_EQ(upr[0].text("k"), "ml");
    EXPECT_EQ(upr[0].text("w"), "0");
    EXPECT_EQ(upr[0].text("d"), "");
    EXPECT_EQ(upr[0].text("id"), id);
    EXPECT_EQ(upr[0].text("uk"), global_UserKey.getString());

    const auto after = club();
    EXPECT_EQ(after.roster.size(), before.roster.size() + 1);
    EXPECT_EQ(after.roster.back().playerKey, player);
    EXPECT_EQ(after.bag.size(), before.bag.size() - 1);
    // The same card again: the world no longer has it.
    owner.calls.clear();
    use(t);
    // A refusal is the reverse of success: empty name, filled text, and no update, so the owner is
    // not told to drop a card.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"disable", "box(, 没有此道具或位置不正确! )"}));
}

TEST_F(CardPropSubTest, EachRefusalReachesTheOwnerAsItsText) {
    struct Case {
        const char* what;
        std::function<void(sPlayerCard&)> arrange;
        std::string text;
    } cases[] = {
        {"a coach card", [this](sPlayerCard& c) { c.id = bagIds(2).front(); }, " 非主动使用类道具! "},
        {"same player",
         [this](sPlayerCard& c) {
             c.id = m_world->giveCard(m_account, club().roster[0].cardKey);
         },
         " 您已有相同球员上场! "},
        {"bench full",
         [this](sPlayerCard& c) {
             c.id = bagIds(1).front();
             // Five of the roster need no bench seat, so roster minus five leaves none free: eight
             // players give three seats, all taken.
             editClub([](standin::World::Club& k) { k.benchSeats = static_cast<int>(k.roster.size()) - 5; });
         },
         "BuyBench"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Owner owner;
        CCardPropSub* t = tile(CCardPropSub::kInventoryPath);
        sPlayerCard c = card("");
        k.arrange(c);
        t->initPlayerCardInfo(c);
        t->m_pDelegate = &owner;
        use(t);
        // BuyBench is a marker and not a sentence to show: the card page answers it with an offer
        // to buy a seat.
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"disable", "box(," + k.text + ")"}));
        // The tile points at an owner that dies with this round of the loop, so it has to go
        // first.
        t->removeFromParentAndCleanup(true);
    }
}

// Replaces the server's reply and checks what the owner hears. A reply may hold several messages,
// which are handled in order, and elements that are no object are skipped: the row starting with 1
// yields two boxes.
TEST_F(CardPropSubTest, ScriptedFailuresNoticesAndBrokenReplies) {
    const std::string busy = " 网络繁忙,请您重试... ";
    struct Case {
        standin::Reply reply;
        std::vector<std::string> after;  // what the owner hears after "disable"
    } cases[] = {
        {standin::Reply::failure("upr", 1), {"box(," + busy + ")"}},
        {standin::Reply::failure("upr", 2), {"box(," + busy + ")"}},
        {standin::Reply::failure("upr", 5), {"box(, 用户输入的姓名重复! )"}},
        {standin::Reply::failure("upr", 8), {}},
        {standin::Reply::notice("perr"), {"box(,  网络繁忙,请重试! )"}},
        {standin::Reply::notice("restart"), {"box(,  服务器已重新启动,即将退到登录界面,本次通信失败! )"}},
        {standin::Reply::notice("tonly"), {"box(,  您的账号已在别的地点登陆! )"}},
        {standin::Reply::notice("other"), {}},
        {standin::Reply::text("not json"), {}},
        {standin::Reply::text("[{\"c\":\"upr\",\"p\":[]}]"), {}},
        {standin::Reply::text("[{\"c\":\"upr\"}]"), {}},
        {standin::Reply::text("[{\"c\":\"upr\",\"p\":{\"bk\":7}}]"), {"box(,null)", "update(9)"}},
        {standin::Reply::text("[{\"c\":\"uprf\",\"p\":{\"m\":\"x\"}}]"), {}},
        {standin::Reply::text("[1,{\"c\":\"uprf\",\"p\":{\"m\":3}},{\"c\":\"uprf\",\"p\":{\"m\":4}}]"),
         {"box(, 没有此道具或位置不正确! )", "box(, 非主动使用类道具! )"}},
        {standin::Reply::text("[]"), {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.reply.bytes());
        Owner owner;
        CCardPropSub* t = tile(CCardPropSub::kInventoryPath);
        t->initPlayerCardInfo(card("9"));
        t->m_pDelegate = &owner;
        scriptGame("upr", c.reply);
        use(t);
        std::vector<std::string> want{"disable"};
        want.insert(want.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(owner.calls, want);
        // Checked for the silent replies too: a busy state left set would make the tile ignore
        // later presses.
        EXPECT_FALSE(t->isUseBusy());
        t->removeFromParentAndCleanup(true);
        expectNoFaultLinesThenClear();
    }
}

// Covers a request with no answer, an answer of blank lines and a connection that is reset. Each
// has to end in the busy text, as failure codes 1 and 2 do above.
TEST_F(CardPropSubTest, NoReplyEndsTheWaitAsABusyServerWould) {
    for (standin::Reply r : {standin::Reply::none(), standin::Reply::exact("\r\n\r\n"), standin::Reply::reset()}) {
        SCOPED_TRACE(r.bytes());
        Owner owner;
        CCardPropSub* t = tile(CCardPropSub::kInventoryPath);
        t->initPlayerCardInfo(card("9"));
        t->m_pDelegate = &owner;
        scriptGame("upr", r);
        use(t);
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"disable", "box(, 网络繁忙,请您重试... )"}));
        EXPECT_FALSE(t->isUseBusy());
        EXPECT_FALSE(t->isScheduled(ENG_SCHEDULE(CCardPropSub::resolveUse)));
        // The player may try again.
        const size_t before = sent("upr").size();
        ASSERT_TRUE(TestHost::tapNode(t->useMenuItem()));
        EXPECT_EQ(sent("upr").size(), before + 1);
        TestHost::advanceSeconds(1.05);
        t->removeFromParentAndCleanup(true);
    }
}

// The scene holds the last reference, so clearing it inside callUpDatePage destroys the tile while
// its own handler is still running. The handler must therefore not touch the tile after that call
// unless it keeps a reference of its own.
TEST_F(CardPropSubTest, TheOwnerMayReleaseTheTileInsideItsOwnHandler) {
    Owner owner;
    CCardPropSub* t = tile(CCardPropSub::kInventoryPath);
    // A real card id, since a refused use would send no update and the hook would not run.
    t->initPlayerCardInfo(card(bagIds(1).front()));
    t->m_pDelegate = &owner;
    // The page rebuilds on the update: the tile leaves the stage and its last reference goes.
    owner.onUpdate = [this] { m_scene->removeAllChildrenWithCleanup(true); };
    use(t);
    TestHost::advanceFrames(2);
    ASSERT_EQ(owner.calls.size(), 3u);
    EXPECT_EQ(owner.calls[2].rfind("update(", 0), 0u);
    EXPECT_TRUE(TestHost::findAllOfKind<CCardPropSub>().empty());
}
