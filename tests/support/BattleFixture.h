#pragma once
// The match replay against the stand-in game server: a logged-in club, the pre-match
// dictionary as the pre-match page hands it on (the real "grts" reply's payload), the
// replay page opened as a competition opens it, and a competition stand-in that records the
// after-match call.
#include "PlayByPlayValidator.h"
#include "BattlePage/BattlePage.h"
#include "BattlePage/BattlePlayerBox.h"
#include "CardFixture.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "Scheduler.h"
#include "ServerKit.h"
#include <nlohmann/json.hpp>

struct RecordingCompetition : CBattlePageDelegate {
    int calls = 0;
    std::map<std::string, std::string> reward, statistics;
    std::vector<std::string> home, away;
    void callRewardPage(eng::Dictionary* r, eng::Dictionary* s, std::vector<std::string>& h,
                        std::vector<std::string>& a) override {
        ++calls;
        for (auto [dict, out] : {std::pair{r, &reward}, std::pair{s, &statistics}})
            for (eng::Ref* key : *dict->allKeys()) {
                const std::string k = static_cast<eng::String*>(key)->getString();
                if (auto* v = dynamic_cast<eng::String*>(dict->objectForKey(k))) (*out)[k] = v->getString();
            }
        home = h;
        away = a;
    }
};

class BattleTest : public CardTest {
protected:
    // The sheets the pre-match page preloads.
    static void preloadSheets() {
        for (const std::string& sheet : matchSheetList()) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
    }

    static eng::Dictionary* dictionaryOf(const standin::Json& object) {
        eng::Dictionary* d = eng::Dictionary::create();
        for (auto it = object.begin(); it != object.end(); ++it)
            d->setObject(eng::String::create(it.value().is_string() ? it.value().get<std::string>() : it.value().dump()),
                         it.key());
        return d;
    }
    // The pre-match dictionary: {"p": payload, "scene": scene}.
    static eng::Dictionary* preMatch(const standin::Json& payload, const std::string& scene = "2") {
        eng::Dictionary* d = eng::Dictionary::create();
        d->setObject(dictionaryOf(payload), "p");
        d->setObject(eng::String::create(scene), "scene");
        return d;
    }
    // The stand-in's own "grts" answer for this club against the opponent.
    standin::Json serverPreMatch(const std::string& opponent) {
        standin::Request r;
        r.body = standin::Json{{"k", "ml"}, {"c", "grts"}, {"ty", "1"}, {"nk", opponent}};
        r.command = "grts";
        standin::Reply reply = m_game->matches().preMatch(r, *m_world->account(m_account));
        standin::Json line = standin::Json::parse(reply.lines.at(0));
        return line[0]["p"];
    }

    CBattlePage* open(eng::Dictionary* dict, const std::string& opponent, int battleType) {
        global_nBattleType = battleType;
        global_bIsBattling = true;
        CBattlePage* page = CBattlePage::ShowBattlePage();
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        page->initInfo(dict, opponent);
        m_scene->addChild(page, 9);
        page->m_delegate = &competition;
        return page;
    }
    // Frames until the condition holds, at most `seconds` of game time; false if it never did.
    static bool runUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds * 60 / eng::Scheduler::shared().getTimeScale()) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            eng::TestHost::advanceFrames(1);
        }
        return done();
    }
    static bool pageOpen(CBattlePage* page) {
        return eng::TestHost::findAll([page](eng::Node* n) { return n == page; }).size() == 1;
    }
    static std::vector<std::string> keysOf(const standin::Request& r) { return CardTest::keysOf(r); }
    static std::string textOf(eng::Node* n) { return eng::TestHost::textOf(n); }

    RecordingCompetition competition;
};
