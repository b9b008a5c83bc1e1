/*
 * Fills one tile from a club record and works in two modes that differ in the button shown. In
 * list mode the magnifier only passes the stored key and name to the owner. In search mode the add
 * button sends "afs" from the tile itself, and its outcome goes to the owner through m_pDelegate.
 * Filling has to come before either button is used, because both read what fill() stored.
 */
#include "MainCityLayer/Friend/CFriendSub.h"
#include "MainCityLayer/Friend/FriendTexts.h"
#include "Log.h"
#include "RequestEnvelope.h"
#include "Sprite.h"

using namespace eng;

CFriendSub* CFriendSub::create() { return createNode<CFriendSub>(); }

CFriendSub* CFriendSub::ShowFriendSubPage() {
    return showScreen<CFriendSub, CFriendSubLayerLoader>("FriendSubPage", kLayoutFile);
}

CFriendSub::CFriendSub()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, 0, false, &m_busy), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    addMember("teamLogo", m_pTeamLogo);
    addMember("teamName", m_pTeamName);
    addMember("teamLV", m_pTeamLV);
    addMember("plusButton", m_pPlusButton);
    addMember("magnifying", m_pMagnifying);
    addMenuSelector("magnifying", ENG_MENU(CFriendSub::magnifying));
    addMenuSelector("addFriend", ENG_MENU(CFriendSub::addFriend));
    friendsheet::take();

    // Every outcome goes to the owner, who shows it.
    m_ui.onMessage = [this](const std::string& text) {
        if (m_pDelegate) m_pDelegate->callMessageBox(text);
    };
    m_reply
        .expect("afs",
                [this](Ref*, Dictionary*) {
                    // The owner is told first, while the tile still exists; close() then takes it
                    // off the screen.
                    if (m_pDelegate) m_pDelegate->callSubAddFriendFinished();
                    close();
                })
        .failureTexts("afsf", friends::texts::kAddFailures)
        .notices(friends::texts::addNotices());
}

CFriendSub::~CFriendSub() { friendsheet::giveBack(); }

void CFriendSub::onNodeLoaded(Node*, NodeLoader*) {}

void CFriendSub::initInfo(Dictionary* record) { fill(record, false); }
void CFriendSub::initAddFriendInfo(Dictionary* record) { fill(record, true); }

// searchResult shows exactly one of the two buttons. A null record leaves the name and key empty
// and adds no badge.
void CFriendSub::fill(Dictionary* record, bool searchResult) {
    if (m_pPlusButton) m_pPlusButton->setVisible(searchResult);
    if (m_pMagnifying) m_pMagnifying->setVisible(!searchResult);
    auto value = [&](const char* key) { return record ? record->valueForKey(key)->getString() : std::string(); };
    // A badge this package lacks is left out rather than shown as a missing picture.
    const std::string badge = value("utb");
    if (!badge.empty() && SpriteFrameCache::shared().hasFrame(badge)) {
        Sprite* logo = Sprite::createWithSpriteFrameName(badge);
        if (m_pTeamLogo) logo->setPosition(m_pTeamLogo->getPosition());
        // Each call with a known badge adds another sprite and removes none, so a tile is filled
        // once; both owners make a new tile for every record.
        addChild(logo);
    } else if (!badge.empty()) {
        log("friend tile: no badge frame %s", badge.c_str());
    }
    m_name = value("un");
    if (m_pTeamName) m_pTeamName->setString(m_name);
    if (m_pTeamLV) m_pTeamLV->setString("等级：" + value("ul"));
    // The key identifies the club for the owner's pages and for deletion, whereas the add request
    // below uses the name.
    m_key = value("uk");
}

void CFriendSub::close() { removeScreen(); }

void CFriendSub::magnifying(Ref*) {
    if (m_pDelegate) m_pDelegate->callFriendSubInfoPage(m_key, m_name);
}

void CFriendSub::addFriend(Ref*) { tcpAddNewFriend(); }

void CFriendSub::tcpAddNewFriend() {
    // Ignores further presses while a request is out, so one tile cannot send the same request
    // twice at once.
    if (m_busy) return;
    m_busy = true;
    m_reply.send(GameRequest("ml", "afs").userKeyHere().add("fn", m_name));
}

void CFriendSub::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
