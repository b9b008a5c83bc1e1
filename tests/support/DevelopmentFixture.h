#pragma once
// The card picker, the level-up and the promotion pages over their real layouts, against the
// stand-in game server (its world, or a scripted reply), with touches through the real touch
// path and the clock advanced frame by frame. Both development pages are put on as the roster
// (level-up) and the lineup (promotion) put them on, their closing told to a CloseRecorder.
#include "CardFixture.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPage.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MyMessageBox/MyMessageBox.h"
#include "NotificationCenter.h"
#include <algorithm>
#include <functional>
#include <vector>

// What the picker handed back, copied during the call.
struct PickRecorder : CBeSwallowedPageDelegate {
    int calls = 0;
    std::vector<std::string> players, cards, coaches;
    void callSendSecltList(std::vector<eng::Dictionary*>& p, std::vector<sPlayerCard>& c,
                           std::vector<sExpCard>& e) override {
        ++calls;
        players.clear();
        cards.clear();
        coaches.clear();
        for (eng::Dictionary* d : p) players.push_back(d->valueForKey("bk")->getString());
        for (const sPlayerCard& x : c) cards.push_back(x.id);
        for (const sExpCard& x : e) coaches.push_back(x.id);
    }
};

struct CloseRecorder : CPlayerUpgradeDelegate, CPlayerPromoteStepDelegate {
    std::vector<std::string> calls;
    void callBackToPlayerPage() override { calls.push_back("player"); }
    void callBackToSetLineUpPage() override { calls.push_back("lineup"); }
};

class DevelopmentTest : public CardTest {
public:
    // A roster record as the roster reply gives it.
    static standin::Json own(const std::string& bk, int pz, int ysc, int dj, int zzd = 1000) {
        standin::Json p = {{"bk", bk},        {"pz", std::to_string(pz)}, {"ysc", std::to_string(ysc)},
                           {"dj", std::to_string(dj)}, {"jy", "0"},       {"gz", "1000"},
                           {"zzd", std::to_string(zzd)}, {"ys", "0"},     {"wz", "C"}};
        for (const char* r : {"dfc", "ph", "wd", "tt", "psd", "ptl", "pqd", "pcq"}) p[r] = "50";
        return p;
    }

protected:
    void SetUp() override {
        CardTest::SetUp();
        setFixtureClub();
        global_UserKey.setString(club().userKey);
        global_SilverCoins = "100000";
        global_sjjc = 100;
        global_xhyb = 10;
        global_badl.setString("10");
        global_badi.setString("2");
        global_baci.setString("1-10|2-12|3-15|4-20|5-25");
    }

    static eng::Dictionary* record(const standin::Json& j) {
        auto* d = eng::Dictionary::create();
        for (auto it = j.begin(); it != j.end(); ++it) d->setObject(eng::String::create(it.value().get<std::string>()), it.key());
        return d;
    }
    void scriptRoster(const std::vector<standin::Json>& players) {
        standin::Json n = standin::Json::array();
        for (const auto& p : players) n.push_back(p);
        scriptGame("gbbi", standin::Reply::line(standin::Json::array(
                               {{{"c", "gbbi"}, {"p", {{"jjxs", "200"}, {"jjjc", "15"}}}, {"n", n}}})));
    }
    // Card entries (pk, id, c).
    void scriptCards(const std::vector<std::tuple<std::string, std::string, std::string>>& cards) {
        standin::Json n = standin::Json::array();
        for (const auto& [pk, id, c] : cards)
            n.push_back({{"pk", pk}, {"id", id}, {"dj", "1"}, {"jg", "100"}, {"zdl", "500"}, {"ys", "1"}, {"c", c}});
        scriptGame("upp", standin::Reply::line(standin::Json::array({{{"c", "upp"}, {"p", standin::Json::object()}, {"n", n}}})));
    }

    CBeSwallowedPage* openPicker(int path, int mode, const char* key, std::vector<std::string> chosen = {},
                                 bool withChosen = true) {
        CBeSwallowedPage* p = CBeSwallowedPage::ShowCardPropPage();
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        m_scene->addChild(p, 10);
        p->m_pDelegate = &m_picks;
        eng::Array* list = nullptr;
        if (withChosen) {
            list = eng::Array::create();
            for (const auto& s : chosen) list->addObject(eng::String::create(s));
        }
        p->initInfo(path, mode, key ? eng::String::create(key) : nullptr, list);
        eng::TestHost::advanceSeconds(0.3);
        return p;
    }
    static std::vector<CBeSwallowedPage*> pickers() { return eng::TestHost::findAllOfKind<CBeSwallowedPage>(); }
    static CCardPropSub* tile(CBeSwallowedPage* p, size_t i) {
        return p && i < p->tiles()->count() ? static_cast<CCardPropSub*>(p->tiles()->objectAtIndex(i)) : nullptr;
    }
    static bool tapTile(CBeSwallowedPage* p, size_t i) {
        CCardPropSub* t = tile(p, i);
        return t && eng::TestHost::tapNode(t->getBackGroundSprite());
    }
    // Each tile of the shown page as "<type>:<id or key>".
    static std::vector<std::string> tileNames(CBeSwallowedPage* p) {
        std::vector<std::string> out;
        for (eng::Ref* r : *p->tiles()) {
            auto* t = static_cast<CCardPropSub*>(r);
            out.push_back(std::to_string(t->getType()) + ":" + (t->getType() == CCardPropSub::kPlayerRecord ? t->getKey() : t->getID()));
        }
        return out;
    }
    static std::string label(const char* name, eng::Node* in = nullptr) {
        return eng::TestHost::textOf(eng::TestHost::findByName(name, in));
    }
    static void swipe(float dx) {
        const eng::Point from(700, 300);
        eng::TestHost::drag(from, eng::Point(from.x + dx, from.y), 4);
        eng::TestHost::advanceFrames(logintest::frames(1.0));
    }
    // The top box's button.
    static bool tapBox(const char* button) {
        auto boxes = eng::TestHost::findAllOfKind<MyMessageBox>();
        return !boxes.empty() && eng::TestHost::tapNode(eng::TestHost::findByName(button, boxes.back()));
    }
    static void closeBoxes() {
        for (MyMessageBox* b : eng::TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
    }
    static long restarts() {
        const auto& posted = eng::TestHost::notificationsPosted();
        return std::count(posted.begin(), posted.end(), std::string(ScreenLayer::kTimerRestartNotification));
    }
    standin::Request last(const std::string& command) const {
        auto all = sent(command);
        return all.empty() ? standin::Request{} : all.back();
    }

    // A development page over the scene at z 9 with `target`, its first frame run. Unless it is
    // opened from the city it is marked "not from the city" and its closing goes to m_closes
    // by `mark` (which page opened it).
    template <class Page>
    Page* putOn(Page* p, void (Page::*mark)(), bool fromCity, eng::Dictionary* target) {
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        m_scene->addChild(p, 9);
        if (!fromCity) {
            p->setIsNotEnterFromMainCity();
            p->m_pDelegate = &m_closes;
            (p->*mark)();
        }
        if (target) p->initInfo(target);
        eng::TestHost::advanceFrames(1);
        return p;
    }
    CPlayerPromoteStep* openPromotion(eng::Dictionary* target) {
        return putOn(CPlayerPromoteStep::ShowPlayerPromoteStepPage(), &CPlayerPromoteStep::setLineUpPageUseDelegate,
                     false, target);
    }
    // The server's choice of materials (`command`: "scbr" or "sxbr") answered with these entries.
    void scriptChoice(const char* command, const standin::Json& entries) {
        scriptGame(command, standin::Reply::line(standin::Json::array(
                                {{{"c", command}, {"p", standin::Json::object()}, {"n", entries}}})));
    }
    // The promotion's choice: these keys, ids 71, 72, ...
    void scriptSuggestion(const std::vector<std::string>& keys) {
        standin::Json n = standin::Json::array();
        int id = 70;
        for (const auto& k : keys)
            n.push_back({{"pk", k}, {"id", std::to_string(++id)}, {"dj", "1"}, {"jg", "1"}, {"zdl", "0"}, {"ys", "1"}});
        scriptChoice("sxbr", n);
    }

    // One reply to a page's send and the box it shows ("" for none).
    struct SendReply {
        standin::Reply reply;
        const char* text;
    };
    // Each reply to the send of `button` (request `command`) shows its box (at depth 10) and
    // gives the taps back, the choice button included; `kept` checks what the page keeps after
    // each.
    void expectEachReplyGivesTheTapsBack(eng::Node* page, const char* command, const char* button,
                                         const std::vector<SendReply>& replies, const std::function<void()>& kept) {
        for (const SendReply& c : replies) {
            SCOPED_TRACE(c.text);
            scriptGame(command, c.reply);
            ASSERT_TRUE(eng::TestHost::tapNamed(button));
            eng::TestHost::advanceSeconds(0.2);
            EXPECT_EQ(logintest::messages(), *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
            for (MyMessageBox* box : eng::TestHost::findAllOfKind<MyMessageBox>()) EXPECT_EQ(box->getZOrder(), 10);
            auto* choice = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("selectBeSwallowedPlayer", page));
            ASSERT_NE(choice, nullptr);
            EXPECT_TRUE(choice->isEnabled());
            kept();
            closeBoxes();
        }
    }

    PickRecorder m_picks;
    CloseRecorder m_closes;
};
