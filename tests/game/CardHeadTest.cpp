// The card portrait over its three real layouts and the package's sheets: every fill, the
// class-wide size flag, the stamina bar sized on entering the stage, the adjusters.
#include "DialogFixture.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"

using eng::TestHost;

namespace {

bool shows(eng::Node* n, const std::string& frame) {
    auto* s = dynamic_cast<eng::Sprite*>(n);
    return s && s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
}

// All five values are stored as strings, numbers included. Read back through the card, "bk" picks
// the picture (qy0010 gives head_qy0010.png), "wz" the suggested position, "pz" the ring and grade
// badge, "dj" the level text and "ysc" the stars.
eng::Dictionary* playerRecord(const std::string& bk, const std::string& wz, const std::string& pz,
                              const std::string& dj, const std::string& ysc) {
    auto* d = eng::Dictionary::create();
    // Only the first pair spells out its type; the plain braces after it take the list's element
    // type from that one, so it has to stay explicit.
    for (auto [k, v] : {std::pair<const char*, std::string>{"bk", bk}, {"wz", wz}, {"pz", pz}, {"dj", dj}, {"ysc", ysc}})
        d->setObject(eng::String::create(v), k);
    return d;
}

}  // namespace

class CardHeadTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The reward card test reads a column through global_pDB, so the database must be open
        // before a test body runs.
        openGameDatabase();
    }
    // The search starts at the given card, so tests that hold several cards at once do not pick up
    // each other's parts.
    eng::Node* part(CCardHead* h, const std::string& name) { return TestHost::findByName(name, h); }
    std::string text(CCardHead* h, const std::string& name) { return TestHost::textOf(part(h, name)); }
    // Counts what is visible, as opposed to the card's own starCount(): the ladder fill shows four
    // stars while starCount() stays 0. Each bool adds 0 or 1. All of star1 to star5 must exist in
    // the layout, since the result of part() is used unchecked.
    int starsShown(CCardHead* h) {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += part(h, "star" + std::to_string(i))->isVisible();
        return n;
    }
    // Asks for more than a null badge: the layout's own position label and its background must be
    // hidden too. A battle portrait also has no badge, but keeps both of these visible.
    void expectNoBadge(CCardHead* h) {
        EXPECT_EQ(h->gradeBadge(), nullptr);
        EXPECT_FALSE(part(h, "weizhiFrame")->isVisible());
        EXPECT_FALSE(part(h, "weizhi")->isVisible());
    }
    void expectNoStamina(CCardHead* h) {
        EXPECT_FALSE(part(h, "blood")->isVisible());
        EXPECT_FALSE(part(h, "bloodFrame")->isVisible());
    }
};

TEST_F(CardHeadTest, APlayerRecordUsesTheSizeFlagOfTheLastLoad) {
    struct Case {
        bool big;
        const char* ring;
        const char* frame;
    } cases[] = {{false, "public_sportsman_green_80.png", "public_position_blue.png"},
                 {true, "public_sportsman_green_170.png", "public_position_b_blue.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.big);
        CCardHead* h = c.big ? CCardHead::ShowHeadPageBig() : CCardHead::ShowHeadPage();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(CCardHead::isBig(), c.big);
        // The ladder layout leaves the flag as it is.
        ASSERT_NE(CCardHead::ShowHeadTianTiPage(), nullptr);
        EXPECT_EQ(CCardHead::isBig(), c.big);
        // The flag is read when the card is filled, after the ladder load above, so a ladder load
        // that changed it would show up here as the wrong ring size.
        h->initPlayerInfo(playerRecord("qy0010", "SG/SF", "6", "08", "3"), false);
        EXPECT_TRUE(shows(part(h, "head"), "head_qy0010.png"));
        EXPECT_EQ(text(h, "suggestionweizhi"), "SG/SF");
        EXPECT_EQ(text(h, "level"), "LV.08");  // the text as given, not a number
        EXPECT_TRUE(shows(part(h, "foguang"), c.ring));  // quality 6: green band
        // The frame's colour follows the star count, not the quality: 3 stars give blue while
        // quality 6 gives a green ring. The big layout adds "_b" to the name.
        EXPECT_TRUE(shows(part(h, "buttomFrame"), c.frame));
        EXPECT_EQ(starsShown(h), 3);
        EXPECT_EQ(h->starCount(), 3);
        expectNoBadge(h);
        expectNoStamina(h);
    }
}

TEST_F(CardHeadTest, TheGradeBadgeSitsBesideTheCourtPositionOnItsBackground) {
    CCardHead* h = CCardHead::ShowHeadPage();
    // The second argument asks for the badge. Quality 4 turns into the c- picture, and the one
    // star has no part in it.
    h->initPlayerInfo(playerRecord("qy0001", "C", "4", "1", "1"), true);
    ASSERT_NE(h->gradeBadge(), nullptr);
    EXPECT_TRUE(shows(h->gradeBadge(), "public_c-.png"));
    EXPECT_EQ(h->gradeBadge()->getParent(), h);
    const eng::Point at = part(h, "weizhi")->getPosition();
    // The badge copies the label's y and stands 2 points to its right: a label at (40, 12) puts it
    // at (42, 12).
    EXPECT_EQ(h->gradeBadge()->getPosition(), eng::Point(at.x + 2, at.y));
    EXPECT_TRUE(part(h, "weizhiFrame")->isVisible());
    EXPECT_TRUE(shows(part(h, "weizhiFrame"), CCardHead::kGradeBackground));
    // A quality of 0 still takes the lowest ring, and shows no badge.
    CCardHead* zero = CCardHead::ShowHeadPage();
    zero->initPlayerInfo(playerRecord("qy0001", "C", "0", "1", "1"), true);
    EXPECT_TRUE(shows(part(zero, "foguang"), "public_sportsman_white_80.png"));
    EXPECT_EQ(zero->gradeBadge(), nullptr);
}

TEST_F(CardHeadTest, PlayerAndCoachCardsAlwaysUseTheSmallPictures) {
    CCardHead::ShowHeadPageBig();  // the flag is up; card fills do not read it
    sPlayerCard p;
    p.level = "7";
    p.image = "head_qy0028";
    p.position = "PG";
    // Quality, colour and stars differ on purpose, so each picture betrays its source: 15 gives
    // the s+ badge, 4 the purple ring, 2 the green frame. A fill that mixed up two of them would
    // fail.
    p.quality = "15";
    p.colour = "4";
    p.stars = "2";
    CCardHead* h = CCardHead::ShowHeadPageBig();
    h->initPlayerCardInfo(p, true);
    EXPECT_EQ(text(h, "level"), "LV.7");
    EXPECT_TRUE(shows(part(h, "head"), "head_qy0028.png"));
    EXPECT_EQ(text(h, "suggestionweizhi"), "PG");
    EXPECT_TRUE(shows(h->gradeBadge(), "public_s+.png"));
    EXPECT_TRUE(shows(part(h, "foguang"), "public_sportsman_purple_80.png"));  // the card's colour
    EXPECT_TRUE(shows(part(h, "buttomFrame"), "public_position_green.png"));   // the star count's
    EXPECT_EQ(starsShown(h), 2);

    sExpCard c;
    c.image = "dj0003";
    c.colour = "3";
    CCardHead* e = CCardHead::ShowHeadPage();
    // A coach card is filled from its image and colour alone. Colour 3 serves as ring, frame and
    // star count together, and the level label reads LV.1.
    e->initExpCardInfo(c);
    EXPECT_EQ(text(e, "level"), "LV.1");
    EXPECT_EQ(text(e, "suggestionweizhi"), "EXP");
    EXPECT_TRUE(shows(part(e, "head"), "dj0003.png"));
    EXPECT_TRUE(shows(part(e, "foguang"), "public_sportsman_blue_80.png"));
    EXPECT_TRUE(shows(part(e, "buttomFrame"), "public_position_blue.png"));
    EXPECT_EQ(starsShown(e), 3);
    EXPECT_EQ(e->starCount(), 3);
    expectNoBadge(e);
    expectNoStamina(e);
}

TEST_F(CardHeadTest, RewardCardsAreReadByTheirPropKey) {
    CCardHead* coach = CCardHead::ShowHeadPage();
    // The prefix of the key decides how it is read: "dj" is a coach card whose key is also its
    // picture name, "kp" a player card that leads to a player and that player's head picture.
    coach->initRewardCardHead("dj0005");
    EXPECT_EQ(text(coach, "suggestionweizhi"), "EXP");
    EXPECT_TRUE(shows(part(coach, "head"), "dj0005.png"));
    EXPECT_TRUE(shows(part(coach, "foguang"), "public_sportsman_yellow_80.png"));
    EXPECT_TRUE(shows(part(coach, "buttomFrame"), "public_position_yellow.png"));
    EXPECT_EQ(starsShown(coach), 5);

    CCardHead* player = CCardHead::ShowHeadPage();
    player->initRewardCardHead("kp0051");  // 郭阳, colour 2, five stars
    EXPECT_EQ(text(player, "level"), "LV.1");
    EXPECT_TRUE(shows(part(player, "head"), "head_qy0018.png"));
    // The expected position comes from the player's database row instead of being written out, so
    // the test follows the data if that row changes.
    EXPECT_EQ(text(player, "suggestionweizhi"),
              gametest::rawColumn(global_pDB, "SELECT p_suggestlocation FROM zq_basketballer WHERE key = 'qy0018'")[0]);
    // Ring and frame part ways again: colour 2 gives green, five stars give yellow.
    EXPECT_TRUE(shows(part(player, "foguang"), "public_sportsman_green_80.png"));
    EXPECT_TRUE(shows(part(player, "buttomFrame"), "public_position_yellow.png"));
    EXPECT_EQ(player->starCount(), 5);
    EXPECT_EQ(starsShown(player), 5);
}

TEST_F(CardHeadTest, LadderAndBattlePortraits) {
    CCardHead* ladder = CCardHead::ShowHeadTianTiPage();
    // 15 selects the yellow ring and 4 the visible stars. This fill lights the stars without
    // recording them, which is why starCount() is still 0 below.
    ladder->initTianTiHead("head_qy0043", 15, 4);
    EXPECT_TRUE(shows(part(ladder, "head"), "head_qy0043.png"));
    EXPECT_TRUE(shows(part(ladder, "foguang"), "public_sportsman_yellow_80.png"));
    EXPECT_EQ(starsShown(ladder), 4);
    EXPECT_EQ(ladder->starCount(), 0);
    for (const char* n : {"buttomFrame", "weizhi", "weizhiFrame", "suggestionweizhi", "level"})
        EXPECT_FALSE(part(ladder, n)->isVisible()) << n;

    CCardHead* battle = CCardHead::ShowHeadPage();
    // The text is split at "|" and read by place, counting from 0: picture key at 0, position at
    // 4, ring quality at 5, stars at 6, level at 7. The empty field at 3 must keep its place, or
    // "SF" and everything after it would move up by one. The ninth field, "z", changes nothing.
    battle->initBattleHead("qy0019|x|y||SF|8|3|25|z", false);
    EXPECT_TRUE(part(battle, "blood")->isVisible());
    EXPECT_TRUE(part(battle, "bloodFrame")->isVisible());
    EXPECT_TRUE(part(battle, "weizhi")->isVisible());
    // In battle the position is written into the weizhi label itself, where a player record would
    // hide that label or put the grade badge beside it.
    EXPECT_EQ(text(battle, "weizhi"), "SF");
    EXPECT_TRUE(shows(part(battle, "weizhiFrame"), CCardHead::kGradeBackground));  // the layout's own look
    EXPECT_TRUE(shows(part(battle, "head"), "head_qy0019.png"));
    EXPECT_TRUE(shows(part(battle, "foguang"), "public_sportsman_blue_80.png"));
    EXPECT_EQ(text(battle, "level"), "LV.25");
    EXPECT_EQ(starsShown(battle), 3);
    EXPECT_EQ(battle->gradeBadge(), nullptr);

    CCardHead* hidden = CCardHead::ShowHeadPage();
    // Eight fields are enough for a full fill. The flag hides the stamina bar and its frame.
    hidden->initBattleHead("qy0019|x|y||SF|8|3|25", true);
    expectNoStamina(hidden);
    // Too few fields: nothing read past the end, the layout's look stays.
    CCardHead* shortText = CCardHead::ShowHeadPage();
    shortText->initBattleHead("qy0019|x", false);
    EXPECT_EQ(text(shortText, "level"), "LV.1");
    EXPECT_EQ(starsShown(shortText), 0);
}

TEST_F(CardHeadTest, TheStaminaBarIsMeasuredWhenThePortraitEntersTheStage) {
    CCardHead* h = CCardHead::ShowHeadPage();
    h->initBattleHead("qy0019|x|y||SF|8|3|25", false);
    auto* blood = dynamic_cast<eng::Sprite*>(part(h, "blood"));
    // A copy taken before any change; the expectations below measure against it.
    const eng::Rect drawn = blood->getTextureRect();
    // Before the stage there is no full size: the bar shows nothing.
    h->setBloodValue(100);
    EXPECT_FLOAT_EQ(blood->getTextureRect().size.width, 0);
    // Entering the stage measures the bar as it stands at that moment. Without putting the rect
    // back, the width of 0 left by the early call would become the full size.
    blood->setTextureRect(drawn);
    m_scene->addChild(h);
    EXPECT_EQ(h->fullBloodSize().width, drawn.size.width);
    // The value is a percentage of the full width: a bar 60 wide would be cut to 30. Origin and
    // height of the texture rect stay, so only its width shrinks.
    h->setBloodValue(50);
    EXPECT_EQ(blood->getTextureRect().origin, drawn.origin);
    EXPECT_FLOAT_EQ(blood->getTextureRect().size.width, drawn.size.width / 2);
    EXPECT_FLOAT_EQ(blood->getTextureRect().size.height, drawn.size.height);
    h->setBloodValue(0);
    EXPECT_FLOAT_EQ(blood->getTextureRect().size.width, 0);
    // The width is worked out from the size kept on entering, not from the current rect, so a bar
    // that went down to 0 comes back whole.
    h->setBloodValue(100);
    EXPECT_FLOAT_EQ(blood->getTextureRect().size.width, drawn.size.width);
}

TEST_F(CardHeadTest, PromotionPreviewAndFading) {
    CCardHead* h = CCardHead::ShowHeadPage();  // small, yet the preview uses the big frame
    h->initPlayerInfo(playerRecord("qy0001", "C", "1", "1", "2"), true);
    // The preview shows one star more than the card has, 2 becoming 3, and takes the frame of the
    // new count.
    h->setPromoteStar();
    EXPECT_EQ(starsShown(h), 3);
    EXPECT_TRUE(shows(part(h, "buttomFrame"), "public_position_b_blue.png"));

    h->initBattleHead("qy0019|x|y||SF|8|3|25", false);  // the bar and court position visible
    // Opacity ends up in one byte, so values above 255 wrap: 256 becomes 0 and 300 becomes 300 -
    // 256 = 44.
    h->setCardHeadOpacity(256);
    auto opacity = [&](const std::string& n) { return dynamic_cast<eng::RGBAProtocol*>(part(h, n))->getOpacity(); };
    // star5 is hidden after a three-star fill and still fades, so the stars are faded whether
    // visible or not.
    for (const char* n : {"head", "foguang", "level", "buttomFrame", "suggestionweizhi", "weizhiFrame", "star1", "star5"})
        EXPECT_EQ(opacity(n), 0) << n;
    for (const char* n : {"weizhi", "blood", "bloodFrame"}) EXPECT_EQ(opacity(n), 255) << n;
    // The badge was made by the player fill at the top; the battle fill leaves it in place, and
    // fading does not reach it.
    EXPECT_EQ(h->gradeBadge()->getOpacity(), 255);
    h->setCardHeadOpacity(300);
    EXPECT_EQ(opacity("head"), 44);
    // The text is shown as passed in; the caller supplies the "LV." prefix.
    h->setLV("LV.9");
    EXPECT_EQ(text(h, "level"), "LV.9");
}
