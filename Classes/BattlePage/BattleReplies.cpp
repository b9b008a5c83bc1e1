// The match command and the quarter reports, and what their replies hold.
#include "BattlePage/BattlePage.h"
#include "BattlePage/BattleTexts.h"
#include "PageKit.h"

#include "LoadingBarSystem.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <algorithm>

using namespace eng;
using battle::texts::FailureBox;
namespace texts = battle::texts;

namespace {

const char* matchCommand(int battleType) {
    switch (battleType) {
        case kBattleTraining: return "tms";
        case kBattleCareerRoad: return "pms";
        case kBattleSportsHall: return "sms";
        case kBattleLadder: return "ttms";
        default: return nullptr;
    }
}


// The match command's own boxes: a failure leaves no replay to watch and the page has no
// button that leaves without a result, so every box of the match command closes the page on
// OK; the quarter report's stays plain (the skip button still ends the match).
bool closesPage(const FailureBox& b) { return b.closes || std::string(b.failure) != "qmrf"; }

}  // namespace

void CBattlePage::setupReplies() {
    // No reply at all would leave the player on a court with nothing to replay: the box that
    // closes the page.
    m_reply.useFlag(&m_bReplyWaiting).resolverName("setResolve").noReplyText(std::string()).notices(texts::notices());
    // A lost quarter report: the server has already recorded the match, so the box's OK hands
    // on the result the page holds instead of dropping it.
    m_reply.onNoReply([this] {
        m_bOkHandsResult = m_bQuarterPlaced;
        showBox(texts::kNoReply, true);
    });
    for (const char* c : {"tms", "pms", "sms", "ttms"}) {
        const bool ladder = std::string(c) == "ttms";
        m_reply.expectDictionary(c, [this, ladder](Dictionary* p, Dictionary*) {
            std::vector<const char*> reward;
            if (ladder) reward = {"jf", "sw"};
            for (const char* k : {"e", "g", "r", "pk", "ik", "df"}) reward.push_back(k);
            for (const char* k : reward) m_rewardInfo->setObject(String::create(kit::leaf(p, k)), k);
            for (const char* k : {"tja", "tjb", "dfw", "sfw", "lbw", "zgw", "qdw", "gmw", "mvp", "df"})
                m_statInfo->setObject(String::create(kit::leaf(p, k)), k);
            placeQuarterFromReply(p);
        });
    }
    m_reply.expectDictionary("qmr", [this](Dictionary* p, Dictionary*) {
        // "home-away"; a score without the dash leaves the scoreboard as it is.
        const std::string df = kit::leaf(p, "df");
        const std::size_t dash = df.find('-');
        if (dash != std::string::npos && dash > 0) {
            m_homeScore = std::clamp(pbp::readNumber(df.substr(0, dash)), 0, pbp::kMaxFigure);
            m_awayScore = std::clamp(pbp::readNumber(df.substr(dash + 1)), 0, pbp::kMaxFigure);
        }
        placeQuarterFromReply(p);
    });
    for (const char* failure : {"tmsf", "pmsf", "smsf", "ttmsf", "qmrf"}) {
        const std::string name = failure;
        m_reply.onFailure(name, [this, name](int number, Dictionary*) {
            for (const FailureBox& b : texts::kFailureBoxes)
                if (name == b.failure && number == b.number) {
                    showBox(b.text, closesPage(b), b.defaultDepth);
                    return;
                }
            // A number that has no box: the match command leaves no replay to watch, so the
            // page offers the way out; a quarter report's leaves the skip button.
            if (name != "qmrf") showBox(texts::kNoMatch, true);
        });
    }
}

void CBattlePage::Ui::stopBusy() {
    ScreenReplyUi::stopBusy();
    m_page->m_bRequestOut = false;
    // The match command's reply is handled after this: a frame later it must have placed a
    // quarter or shown a box.
    if (!m_page->m_bQuarterPlaced) m_page->scheduleOnce(ENG_SCHEDULE(CBattlePage::checkMatchPlaced), 0);
}

void CBattlePage::checkMatchPlaced(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::checkMatchPlaced));
    if (m_bQuarterPlaced) return;
    for (Node* child : getChildren())
        if (dynamic_cast<MyMessageBox*>(child)) return;
    showBox(texts::kNoMatch, true);
}

void CBattlePage::placeQuarterFromReply(Dictionary* p) {
    auto* br = p ? dynamic_cast<String*>(p->objectForKey("br")) : nullptr;
    if (br) setPlayerAction(br->getString());
}

void CBattlePage::sendMatchRequest(const GameRequest& request, float interval) {
    if (m_bRequestOut) return;
    m_bRequestOut = true;
    m_reply.interval(interval);
    m_reply.send(request);
}

void CBattlePage::tcpBattlePage() {
    const char* c = matchCommand(global_nBattleType);
    GameRequest r("sl", c ? c : "");
    if (!c) r.withoutCommand();
    r.userKeyHere().add("ok", m_opponentKey);
    sendMatchRequest(r, 0.1f);
}

void CBattlePage::tcpSectionReport() {
    GameRequest r("sl", "qmr");
    r.userKeyHere().add("pd", std::to_string(m_quarter));
    sendMatchRequest(r, 1.0f);
}
