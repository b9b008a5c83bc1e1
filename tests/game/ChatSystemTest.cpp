// The chat screen opened from the main city, polling and posting on the virtual clock against
// the stand-in world, its rows built by the real table.
#include "SocialFixture.h"
#include "ChatSystem/ChatSystem.h"
#include "NotificationCenter.h"
#include "Scheduler.h"

using eng::TestHost;
using logintest::messages;

namespace {

eng::Dictionary* record(const std::string& k, const std::string& n, const std::string& i, const std::string& mt) {
    auto* d = eng::Dictionary::create();
    d->setObject(eng::String::create(k), "k");
    d->setObject(eng::String::create(n), "n");
    d->setObject(eng::String::create(i), "i");
    d->setObject(eng::String::create(mt), "mt");
    return d;
}

// Plain copies of what a label showed, so a check holds no node pointers while later scrolling
// changes which cells the table has.
struct Shown {
    std::string text;
    int r, g, b;
    float x;
};

// The labels of a built row, left to right.
std::vector<Shown> rowOf(ChatSystem* chat, unsigned int idx) {
    std::vector<Shown> out;
    eng::TableViewCell* cell = chat->table()->cellAtIndex(idx);
    // An empty result can mean no cell, no row layer or a row without labels. A test that expects
    // emptiness therefore has to look at the cell separately, as the separator check does.
    if (!cell) return out;
    eng::Node* row = cell->getChildByTag(ChatSystem::kRowLayerTag);
    if (!row) return out;
    // Only labels are taken, so indexes into the result skip sprites such as the separator.
    // Nothing is sorted: the order is that of the children, and the x checks confirm that it runs
    // left to right.
    for (eng::Node* n : row->getChildren())
        if (auto* l = dynamic_cast<eng::LabelTTF*>(n))
            out.push_back({l->getString(), l->getColor().r, l->getColor().g, l->getColor().b, l->getPositionX()});
    return out;
}

}  // namespace

class ChatSystemTest : public SocialTest {
protected:
    // Returns null when the city fails to open or when the tap leaves anything but exactly one
    // chat screen, so callers assert before using it. The city is kept in m_city for checks on its
    // refresh. A test that needs lines in the shared list at opening does these steps itself,
    // since the lines go in between the city and the tap.
    ChatSystem* openChat() {
        m_city = openCity();
        if (!m_city) return nullptr;
        EXPECT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu19")));
        auto chats = TestHost::findAllOfKind<ChatSystem>();
        return chats.size() == 1 ? chats[0] : nullptr;
    }
    // One poll: the clock to the next multiple of 5 s since opening.
    void poll() { TestHost::advanceSeconds(ChatSystem::kPollSeconds); }
    // The whole line is compared as text, so field order and the quotes round the number count:
    // rcLine(12) holds "cv":"12" followed by an empty "r" and "s".
    std::string rcLine(int cursor) const {
        return wire("sl", "rc", ",\"cv\":\"" + std::to_string(cursor) + "\",\"r\":\"\",\"s\":\"\"" + uk());
    }
    // Answers a single "rc" request in place of the world, so it is called right before the poll
    // it is meant for.
    void scriptRc(const std::string& line) { m_game->kit().scriptOnce("rc", standin::Reply::text(line)); }

    MainCityLayer* m_city = nullptr;
};

TEST_F(ChatSystemTest, OpensOverTheCityWithTheSharedListNewestAtTheBottom) {
    // By the sums used for scrolling further down, a row is 70 high and the view 450. Seven rows
    // need 490 and overflow, six need 420 and fit, so 7 and 6 stand on either side of the point
    // where the screen scrolls to its newest line.
    for (int lines : {10, 7, 6}) {
        SCOPED_TRACE(lines);
        MainCityLayer* city = openCity();
        ASSERT_NE(city, nullptr);
        // Added before the tap, because the screen takes its starting lines from the shared list
        // when it opens. Lines put there later stay out of the screen's own list.
        for (int i = 0; i < lines; ++i) m_chatSystemArray->addObject(record("k-x", "别队", "第" + std::to_string(i), "0"));
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu19")));
        auto chats = TestHost::findAllOfKind<ChatSystem>();
        ASSERT_EQ(chats.size(), 1u);
        ChatSystem* chat = chats[0];
        EXPECT_EQ(chat->getParent(), city);
        EXPECT_EQ(chat->getZOrder(), 9);
        // Opening sets the global flag and stops the city's refresh, so only the chat polls while
        // it is up. Closing has to undo both, which the leaving test checks.
        EXPECT_TRUE(global_bIsFirstLayerOpen);
        EXPECT_FALSE(city->refreshEnabled());
        EXPECT_EQ(chat->messages()->count(), static_cast<size_t>(lines));
        EXPECT_EQ(chat->table()->numberOfCells(), static_cast<unsigned>(lines));
        EXPECT_FALSE(TestHost::isShown(TestHost::findByName("sendSprite")));
        eng::EditBox* box = chat->inputBox();
        EXPECT_EQ(box->getTag(), ChatSystem::kInputTag);
        EXPECT_EQ(box->getMaxLength(), 30);
        EXPECT_EQ(box->getReturnType(), eng::KeyboardReturnType::Send);
        EXPECT_EQ(chat->table()->getPosition(), eng::Point(25, 65));
        if (lines >= 7) {
            // The newest line is in view at the bottom.
            EXPECT_EQ(chat->table()->getContentOffset(), eng::Point(25, 15));
        } else {
            // Left at its top: the first line is in view, the offset is the table's own.
            EXPECT_NE(chat->table()->cellAtIndex(0), nullptr);
            EXPECT_NE(chat->table()->getContentOffset(), eng::Point(25, 15));
        }
        // The shared list is global and does not go away with the scene, so it is emptied as well;
        // the next pass expects exactly its own number of lines.
        eng::Director::shared()->reset();
        m_chatSystemArray->removeAllObjects();
    }
}

TEST_F(ChatSystemTest, PollsEveryFiveSecondsWithTheCursorAndReloadsOnlyWhenItMoves) {
    ChatSystem* chat = openChat();
    ASSERT_NE(chat, nullptr);
    // 4.9 s and then 0.2 s put the checks a tenth of a second before and after the first poll.
    // Later steps of 5 s stay a tenth past each tick, so every one of them holds exactly one poll.
    TestHost::advanceSeconds(4.9);
    EXPECT_TRUE(sent("rc").empty());
    TestHost::advanceSeconds(0.2);
    ASSERT_EQ(sent("rc").size(), 1u);
    EXPECT_EQ(sent("rc")[0].line, rcLine(0));
    EXPECT_EQ(m_chatFlag, 0);

    // Same cursor: the records are kept but not drawn.
    scriptRc(R"([{"c":"rc","p":{"cv":"0"},"n":[{"k":"k1","n":"甲","i":"早","mt":"0"}]}])");
    poll();
    EXPECT_EQ(chat->messages()->count(), 1u);
    EXPECT_EQ(m_chatSystemArray->count(), 1u);
    // List and table differ here: one record is held and none is drawn, because the reply's cursor
    // 0 equals the one already held. The reply with cursor 12 then draws the waiting record
    // together with its own, which is why two cells appear at once.
    EXPECT_EQ(chat->table()->numberOfCells(), 0u);
    // A new cursor redraws, and the next poll carries it.
    scriptRc(R"([{"c":"rc","p":{"cv":"12"},"n":[{"k":"k1","n":"甲","i":"好","mt":"0"}]}])");
    poll();
    EXPECT_EQ(m_chatFlag, 12);
    EXPECT_EQ(chat->table()->numberOfCells(), 2u);
    poll();
    EXPECT_EQ(sent("rc").back().line, rcLine(12));
    // No "n": the cursor moves, nothing is added, nothing after it in the line is handled.
    scriptRc(R"([{"c":"rc","p":{"cv":"13"}},{"c":"afsf","p":{"m":"2"}}])");
    poll();
    EXPECT_EQ(m_chatFlag, 13);
    EXPECT_EQ(chat->messages()->count(), 2u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ChatSystemTest, BothListsKeepTheirOwnThirtyNewest) {
    ChatSystem* chat = openChat();
    ASSERT_NE(chat, nullptr);
    // The shared list already held five lines the screen never had.
    for (int i = 0; i < 5; ++i) m_chatSystemArray->addObject(record("k", "旧", "old", "0"));
    std::string n;
    // Builds 35 records for one reply, numbered in their text so that the first survivor tells how
    // many were dropped.
    for (int i = 0; i < 35; ++i)
        n += std::string(i ? "," : "") + R"({"k":"k1","n":"甲","i":"line )" + std::to_string(i) + R"(","mt":"0"})";
    scriptRc(R"([{"c":"rc","p":{"cv":"40"},"n":[)" + n + "]}]");
    poll();
    ASSERT_EQ(chat->messages()->count(), 30u);
    ASSERT_EQ(m_chatSystemArray->count(), 30u);
    auto text = [](eng::Array* a, size_t i) { return static_cast<eng::Dictionary*>(a->objectAtIndex(i))->valueForKey("i")->getString(); };
    EXPECT_EQ(text(chat->messages(), 0), "line 5");
    EXPECT_EQ(text(m_chatSystemArray, 0), "line 5");
    EXPECT_EQ(text(chat->messages(), 29), "line 34");
    // Five more: each list drops its own five oldest.
    m_chatSystemArray->removeObjectAtIndex(0);
    scriptRc(R"([{"c":"rc","p":{"cv":"41"},"n":[{"k":"k1","n":"甲","i":"new","mt":"0"}]}])");
    poll();
    EXPECT_EQ(chat->messages()->count(), 30u);
    EXPECT_EQ(m_chatSystemArray->count(), 30u);
    EXPECT_EQ(text(chat->messages(), 0), "line 6");
    EXPECT_EQ(text(m_chatSystemArray, 0), "line 6");
}

TEST_F(ChatSystemTest, RowsArePlacedByMeasuredWidthsWithTheirColours) {
    MainCityLayer* city = openCity();
    ASSERT_NE(city, nullptr);
    std::string longText;
    // A Chinese character is about as wide as the font size, so forty of them at size 24 come to
    // roughly 960, enough to pass the wrap width of 800.
    for (int i = 0; i < 40; ++i) longText += "长";
    // The "mt" value picks the layout. "0" is a spoken line, shown as the player's own when its
    // key matches theirs; "1" and "2" are notices cut at "$" into separately coloured labels; "3"
    // stands for a type the screen draws no text for.
    eng::Ref* records[] = {
        record(m_me.key, "灌篮高手", "大家好", "0"),
        record("k-other", "飞人队", longText, "0"),
        record("", "", "恭喜$玩家甲$获得$S级球员", "1"),
        record("", "", "恭喜$玩家乙$抽到$乔丹$A+$球员", "2"),
        record("", "", "恭喜$玩家丙$抽到$科比$S$球员", "2"),
        record("", "", "a$b$c", "3"),
        record("", "", "只有$两段", "1"),
    };
    for (eng::Ref* r : records) m_chatSystemArray->addObject(r);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu19")));
    ChatSystem* chat = TestHost::findAllOfKind<ChatSystem>().at(0);
    // Bring every row into view in turn (the table shows about six).
    auto row = [&](unsigned idx) {
        // Row idx ends at 70 * (idx + 1). Rows 0 to 5 end at 420 or less and need no scrolling, so
        // the offset is held at 0; row 6 ends at 490 and needs 450 - 490 = -40.
        chat->table()->setContentOffset(eng::Point(0, std::min(0.f, 450.f - 70.f * (idx + 1))), false);
        return rowOf(chat, idx);
    };
    // Measures with the same label class, font and size as the rows, so the expected positions
    // follow the font metrics instead of fixed numbers.
    auto width = [](const std::string& s) { return eng::LabelTTF::create(s, "Helvetica", 24)->getContentSize().width; };

    // The player's own name is replaced by "我 ". Its trailing space belongs to the label and so
    // counts towards where the next label starts.
    auto own = row(0);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].text, "我 ");
    EXPECT_EQ((std::vector<int>{own[0].r, own[0].g, own[0].b}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(own[1].text, "说:大家好");
    EXPECT_EQ((std::vector<int>{own[1].r, own[1].g, own[1].b}), (std::vector<int>{78, 78, 78}));
    EXPECT_FLOAT_EQ(own[1].x, width("我 "));

    auto other = row(1);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0].text, "飞人队");
    EXPECT_EQ((std::vector<int>{other[0].r, other[0].g, other[0].b}), (std::vector<int>{0, 143, 254}));
    EXPECT_FLOAT_EQ(other[1].x, width("飞人队"));
    // The text wraps at 800.
    auto* wrapped = dynamic_cast<eng::LabelTTF*>(
        chat->table()->cellAtIndex(1)->getChildByTag(ChatSystem::kRowLayerTag)->getChildren().back());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getDimensions().width, 800);
    EXPECT_GT(wrapped->lineCount(), 1u);
    // Anchored at its left edge and middle height, a wrapped text grows evenly above and below y
    // 40 and still starts right after the name.
    EXPECT_EQ(wrapped->getAnchorPoint(), eng::Point(0, 0.5f));
    EXPECT_EQ(wrapped->getPositionY(), 40);

    auto notice = row(2);
    ASSERT_EQ(notice.size(), 4u);
    const int colours[4][3] = {{78, 78, 78}, {49, 148, 0}, {78, 78, 78}, {255, 0, 0}};
    // Runs along the row: each label must start exactly where the previous one ended, so the
    // fourth starts at the sum of the first three widths.
    float x = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((std::vector<int>{notice[i].r, notice[i].g, notice[i].b}),
                  (std::vector<int>{colours[i][0], colours[i][1], colours[i][2]}));
        EXPECT_FLOAT_EQ(notice[i].x, x);
        x += width(notice[i].text);
    }
    auto gradeA = row(3);
    ASSERT_EQ(gradeA.size(), 4u);
    // Six pieces make four labels. The last joins the player, the grade and the closing word, with
    // 级 supplied by the screen and not by the record, and its colour depends on the grade: one for
    // A+, another for S.
    EXPECT_EQ(gradeA[3].text, "乔丹A+级球员");
    EXPECT_EQ((std::vector<int>{gradeA[3].r, gradeA[3].g, gradeA[3].b}), (std::vector<int>{207, 1, 231}));
    EXPECT_FLOAT_EQ(gradeA[3].x, width("恭喜") + width("玩家乙") + width("抽到"));
    auto gradeS = row(4);
    ASSERT_EQ(gradeS.size(), 4u);
    EXPECT_EQ((std::vector<int>{gradeS[3].r, gradeS[3].g, gradeS[3].b}), (std::vector<int>{255, 132, 0}));
    // Another type: the separator alone.
    EXPECT_TRUE(row(5).empty());
    // An empty row could also mean a missing cell, so the cell is fetched directly. It is in view
    // because row(5) has just set the offset.
    eng::Node* sep = chat->table()->cellAtIndex(5)->getChildByTag(ChatSystem::kRowLayerTag)->getChildren().front();
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(sep)->isFrameDisplayed(
        eng::SpriteFrameCache::shared().spriteFrameByName(ChatSystem::kSeparatorFrame)));
    // A short notice shows what it has.
    EXPECT_EQ(row(6).size(), 2u);
}

TEST_F(ChatSystemTest, SendsWhatIsTypedUnlessBlankAndCountsCharactersNotBytes) {
    ChatSystem* chat = openChat();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(TestHost::tapNode(chat->inputBox()));
    eng::EditBox::typeText("   ");
    ASSERT_TRUE(TestHost::tapNamed("sendButton"));
    EXPECT_TRUE(sent("sc").empty());
    EXPECT_EQ(chat->inputBox()->getText(), "   ");
    EXPECT_NE(std::find(TestHost::logLines().begin(), TestHost::logLines().end(), "请先输入信息 "), TestHost::logLines().end());

    // Four spaces are a message, sent as typed.
    ASSERT_TRUE(TestHost::tapNode(chat->inputBox()));
    // The refused text stayed in the box, so this one space joins the three already there and
    // makes the four that are sent.
    eng::EditBox::typeText(" ");
    ASSERT_TRUE(TestHost::tapNamed("sendButton"));
    ASSERT_EQ(sent("sc").size(), 1u);
    EXPECT_EQ(sent("sc")[0].line, wire("sl", "sc", R"(,"t":"1","i":"    ","cv":"0","r":"","s":"")" + uk()));
    EXPECT_EQ(chat->inputBox()->getText(), "");
    // Nothing typed since: nothing more is sent.
    ASSERT_TRUE(TestHost::tapNamed("sendButton"));
    // Sending emptied the box, which is what keeps a second tap from posting the same line again.
    EXPECT_EQ(sent("sc").size(), 1u);

    // Thirty characters of three bytes each fit; the thirty-first does not.
    std::string typed;
    for (int i = 0; i < 35; ++i) typed += "篮";
    ASSERT_TRUE(TestHost::tapNode(chat->inputBox()));
    EXPECT_EQ(eng::EditBox::typeText(typed), 30u);
    // typeText returns how many characters were accepted. Thirty of three bytes make 90, so
    // cutting the expected text at byte 90 falls between two characters.
    EXPECT_EQ(chat->inputBox()->getText().size(), 90u);
    // The keyboard's return key sends too.
    ASSERT_TRUE(eng::EditBox::pressReturn());
    ASSERT_EQ(sent("sc").size(), 2u);
    EXPECT_EQ(sent("sc")[1].text("i"), typed.substr(0, 90));
    // The line comes back on the next poll as the player's own.
    poll();
    // Two posts give two lines, each held once: the four spaces at index 0 and the long text at
    // index 1.
    ASSERT_EQ(chat->messages()->count(), 2u);
    auto mine = rowOf(chat, 1);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].text, "我 ");
    EXPECT_EQ(mine[1].text, "说:" + typed.substr(0, 90));
}

TEST_F(ChatSystemTest, ALinePostedByAnotherClientAppearsAtTheNextPoll) {
    Club other = addClub("飞人队");
    ChatSystem* chat = openChat();
    ASSERT_NE(chat, nullptr);
    // This poll comes before the post and finds nothing, so the line seen afterwards can only have
    // come with the second poll.
    poll();
    EXPECT_EQ(chat->messages()->count(), 0u);
    sendAs(other, GameRequest("sl", "sc").add("t", "1").add("i", "大家好").add("cv", "0").add("r", "").add("s", ""));
    poll();
    ASSERT_EQ(chat->messages()->count(), 1u);
    EXPECT_EQ(m_chatFlag, m_world->lastChatId());
    auto row = rowOf(chat, 0);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].text, "飞人队");
    EXPECT_EQ(row[1].text, "说:大家好");
    // The shared list has it too, and the main city's own refresh does not bring it twice.
    EXPECT_EQ(m_chatSystemArray->count(), 1u);
    EXPECT_TRUE(m_world->takeUndeliveredChat(m_me.account).empty());
}

TEST_F(ChatSystemTest, TouchingAnotherClubsLineOffersAFriendRequest) {
    Club other = addClub("飞人队");
    m_world->postChat(other.key, other.name, "加我");
    ChatSystem* chat = openChat();
    ASSERT_NE(chat, nullptr);
    poll();
    ASSERT_EQ(chat->table()->numberOfCells(), 1u);
    TestHost::tap(TestHost::screenCentre(chat->table()->cellAtIndex(0)->getChildByTag(ChatSystem::kRowLayerTag)));
    EXPECT_EQ(chat->selectedName(), "飞人队");
    EXPECT_EQ(chat->selectedKey(), other.key);
    auto boxes = TestHost::findAllOfKind<MyMessageBox>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getKind(), 2);
    EXPECT_EQ(boxes[0]->getZOrder(), 10);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("sureMenu", boxes[0])));
    ASSERT_EQ(sent("afs").size(), 1u);
    // The request names the other club by its name in "fn"; the selected key is not part of it.
    // The world then records the friendship on both sides.
    EXPECT_EQ(sent("afs")[0].line, wire("ml", "afs", uk() + R"(,"fn":"飞人队")"));
    EXPECT_EQ(m_world->friendsOf(m_me.account).size(), 1u);
    EXPECT_EQ(m_world->friendsOf(other.account).size(), 1u);
    EXPECT_TRUE(chat->isPolling());
    EXPECT_TRUE(messages().empty());

    // A second time: already friends, the box says so at depth 10 and the poll runs again.
    TestHost::tap(TestHost::screenCentre(chat->table()->cellAtIndex(0)->getChildByTag(ChatSystem::kRowLayerTag)));
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("sureMenu", TestHost::findAllOfKind<MyMessageBox>().at(0))));
    TestHost::advanceFrames(1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"添加的好友已经在好友列表中 "}));
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().at(0)->getZOrder(), 10);
    EXPECT_TRUE(chat->isPolling());
}

// The poll waits only while the friend request is out: a notice, an element it does not know
// or a line that is no JSON in answer to it leave the poll running.
TEST_F(ChatSystemTest, AFriendRequestAnsweredByANoticeOrNonsenseLeavesThePollRunning) {
    Club other = addClub("飞人队");
    m_world->postChat(other.key, other.name, "加我");
    struct Case {
        std::string reply;
        std::vector<std::string> shown;
    } cases[] = {
        {R"({"c":"perr"})", {"网络繁忙,请重试 "}},
        {R"([{"c":"xyz","p":{}}])", {}},
        {"not json", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ChatSystem* chat = openChat();
        ASSERT_NE(chat, nullptr);
        poll();
        ASSERT_EQ(chat->table()->numberOfCells(), 1u);
        TestHost::tap(TestHost::screenCentre(chat->table()->cellAtIndex(0)->getChildByTag(ChatSystem::kRowLayerTag)));
        // Clears what the opening and the first poll recorded, so the counts below cover only the
        // friend request and what follows it.
        m_game->kit().clearRecords();
        m_game->kit().scriptOnce("afs", standin::Reply::text(c.reply));
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("sureMenu", TestHost::findAllOfKind<MyMessageBox>().at(0))));
        ASSERT_EQ(sent("afs").size(), 1u);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_TRUE(chat->isPolling());
        const size_t polls = sent("rc").size();
        poll();
        EXPECT_EQ(sent("rc").size(), polls + 1) << "the next poll goes out";
        // The club and its line are added once, before the loop, and stay in the world across
        // restarts. Each new screen's first poll therefore brings that one row again.
        restart();
        loginAs(m_me);
    }
}

TEST_F(ChatSystemTest, FailuresAndNoticesShowTheScreensOwnTexts) {
    struct Case {
        std::string reply;
        std::vector<std::string> shown;
        // Compared only when a box is expected; in the cases that show none the 0 is just a
        // filler.
        int z;
    } cases[] = {
        {R"([{"c":"rcf","p":{"m":"2"}}])", {"网络繁忙,请您重试... "}, 0},
        {R"([{"c":"rcf","p":{"m":"5"}}])", {}, 0},
        {R"({"c":"perr"})", {"网络繁忙,请重试 "}, 0},
        {R"({"c":"restart"})", {"服务器已重新启动,请重新登陆 "}, 0},
        {R"({"c":"tonly"})", {"您的账号已在别的地点登陆 "}, 0},
        {R"([{"c":"afsf","p":{"m":"3"}}])", {" 该用户不存在或您输入的昵称有误 "}, 10},
        {R"([{"c":"afsf","p":{"m":"4"}}])", {"您的好友数量已经到达上限 "}, 10},
        {R"([{"c":"afsf","p":{"m":"6"}}])", {"不能添加自己为好友 "}, 10},
        {R"([{"c":"afsf","p":{"m":"9"}}])", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ChatSystem* chat = openChat();
        ASSERT_NE(chat, nullptr);
        // Every reply here answers a poll, even the "afsf" ones that belong to a friend request:
        // the screen acts on the "c" it receives, not on what it last asked.
        scriptRc(c.reply);
        poll();
        EXPECT_EQ(messages(), c.shown);
        if (!c.shown.empty()) {
            EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().at(0)->getZOrder(), c.z);
        }
        EXPECT_TRUE(chat->isPolling());
        // A failure must leave the cursor where it was, or the next poll would ask from a point
        // the client never reached.
        EXPECT_EQ(m_chatFlag, 0);
        restart();
        loginAs(m_me);
    }
}

TEST_F(ChatSystemTest, BadRepliesChangeNothingAndThePollGoesOn) {
    // The shapes go wrong at each level in turn: no reply, broken JSON, empty containers, missing
    // or mistyped "p" and "n", a cursor that is no number or exceeds a 32-bit int (99999999999
    // against 2147483647), fields of the wrong type, and a type "2" notice with four pieces where
    // a full one has six.
    const std::string replies[] = {
        "",
        "not json",
        "[",
        "[]",
        "{}",
        R"([{"c":"rc"}])",
        R"([{"c":"rc","p":"x","n":"y"}])",
        R"([{"c":"rc","p":{"cv":"abc"},"n":[1,"two",null,[],{}]}])",
        R"([{"c":"rc","p":{"cv":"99999999999"},"n":{}}])",
        R"([{"c":"rc","p":{"cv":5},"n":[{"k":1,"n":[],"i":{},"mt":"0"},{"mt":"2","i":"a$b$c$d"},{"mt":"x"}]}])",
        R"([{"c":"afsf","p":{"m":[]}},{"c":"afsf"},{"c":"rcf","p":null}])",
        R"([7,"rc",{"p":{}}])",
    };
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        ChatSystem* chat = openChat();
        ASSERT_NE(chat, nullptr);
        // The empty entry stands for an exchange that ends with no reply at all, which the text
        // form cannot express.
        if (reply.empty()) m_game->kit().scriptOnce("rc", standin::Reply::none());
        else scriptRc(reply);
        poll();
        // Whatever was drawn stays within the list, and every row builds.
        for (unsigned i = 0; i < chat->table()->numberOfCells(); ++i) rowOf(chat, i);
        EXPECT_LE(chat->messages()->count(), 30u);
        EXPECT_TRUE(chat->isPolling());
        poll();
        EXPECT_EQ(sent("rc").size(), 2u);
        restart();
        loginAs(m_me);
    }
}

TEST_F(ChatSystemTest, LeavingRestartsTheCityTimerAndUnloadsTheSheet) {
    ChatSystem* chat = openChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(eng::SpriteFrameCache::shared().isSheetLoaded(ChatSystem::kSheet));
    // The back key waits for the end of the tutorial.
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    ASSERT_EQ(TestHost::findAllOfKind<ChatSystem>().size(), 1u);
    beginnerGuideFlag = 20;
    // Remembered so that the last notification read below is known to come from this closing and
    // not from something earlier.
    const size_t posted = TestHost::notificationsPosted().size();
    ASSERT_TRUE(TestHost::tapNamed("closeButton"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<ChatSystem>().empty());
    ASSERT_GT(TestHost::notificationsPosted().size(), posted);
    EXPECT_EQ(TestHost::notificationsPosted().back(), ScreenLayer::kTimerRestartNotification);
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_TRUE(m_city->refreshEnabled());
    EXPECT_FALSE(eng::SpriteFrameCache::shared().isSheetLoaded(ChatSystem::kSheet));
    EXPECT_NE(std::find(TestHost::logLines().begin(), TestHost::logLines().end(), "关闭 "), TestHost::logLines().end());
    // No poll after leaving.
    TestHost::advanceSeconds(6);
    // Six seconds go past a full poll interval, so a timer still running would have fired. No poll
    // was due before the closing either, hence none at all.
    EXPECT_TRUE(sent("rc").empty());
}

TEST_F(ChatSystemTest, AServerThatNeverAnswersLeavesTheScreenAsItWas) {
    ChatSystem* chat = openChat();
    ASSERT_NE(chat, nullptr);
    // Goes into the shared list after opening, so the screen's own list stays at 0 and the shared
    // one at 1. Failed exchanges must neither clear the one nor fill the other.
    m_chatSystemArray->addObject(record("k", "甲", "早", "0"));
    // Nothing listens there: every exchange ends without a reply.
    eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, "1");
    poll();
    ASSERT_TRUE(TestHost::tapNode(chat->inputBox()));
    eng::EditBox::typeText("有人吗");
    ASSERT_TRUE(TestHost::tapNamed("sendButton"));
    poll();
    EXPECT_EQ(m_chatFlag, 0);
    EXPECT_EQ(chat->messages()->count(), 0u);
    EXPECT_EQ(m_chatSystemArray->count(), 1u);
    EXPECT_TRUE(chat->isPolling());
    // A friend request stops the poll until its answer, which here never comes.
    chat->afterFinishMessageBox();
    // Polling has to count as running here although no answer can arrive: an exchange that fails
    // must not leave the screen without its timer.
    EXPECT_TRUE(chat->isPolling());
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(gameRequests().empty());
}
