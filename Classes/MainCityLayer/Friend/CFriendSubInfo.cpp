/*
 * Offers the actions for one friend and hands the chosen one to the opener with the key and name
 * given to initFriendKey(). The roster and strength buttons call the opener and then close the
 * popup. Deletion either does the same or, when m_deletesOnServer is set, waits for the server's
 * "dfs" reply before the opener hears of it.
 */
#include "MainCityLayer/Friend/CFriendSubInfo.h"
#include "MainCityLayer/Friend/FriendTexts.h"
#include "Log.h"
#include "MyMessageBox/MyMessageBox.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"

using namespace eng;

CFriendSubInfo* CFriendSubInfo::create() { return createNode<CFriendSubInfo>(); }

CFriendSubInfo* CFriendSubInfo::ShowFriendSubInfoPage() {
    return showScreen<CFriendSubInfo, CFriendSubInfoLayerLoader>("FriendSubInfo", kLayoutFile);
}

CFriendSubInfo::CFriendSubInfo()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kMessageZ, false, &m_busy), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    setPostsTimerRestart(false);
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    addMember("teamName", m_pTeamName);
    addMember("deleteButton", m_pDeleteButton);
    addMenuSelector("deleteButton", ENG_MENU(CFriendSubInfo::deleteButton));
    addMenuSelector("playerButton", ENG_MENU(CFriendSubInfo::playerButton));
    addMenuSelector("zhandouliButton", ENG_MENU(CFriendSubInfo::zhandouliButton));
    addMenuSelector("back", ENG_MENU(CFriendSubInfo::back));

    m_reply
        .expect("dfs",
                [this](Ref*, Dictionary*) {
                    // Keeps the popup through the opener's callback, since m_key and m_name are
                    // passed by reference and leaveScreen() follows.
                    RefGuard self(this);
                    if (m_pDelegate) m_pDelegate->callDeleteFriendFinished(m_key, m_name);
                    leaveScreen();
                })
        .failureTexts("dfsf", friends::texts::kDeleteFailures)
        .expect("nwm",
                [](Ref* p, Dictionary*) {
                    // A reply without "nh" leaves the shared guide step as it was.
                    if (std::optional<int> step = eng::intLeaf(p, "nh", std::nullopt)) {
                        beginnerGuideFlag = *step;
                        log("beginnerGuideFlag===%d", beginnerGuideFlag);
                    }
                })
        .onFailure("nwmf",
                   [this](int number, Dictionary*) {
                       // Only failure 2 shows a box; any other number is passed over silently.
                       if (number != 2) return;
                       MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
                       if (!box) return;
                       box->initWithMessageStringAndKindOfFlag(1, friends::texts::kTutorialBusy);
                       addChild(box);
                   })
        .notices(friends::texts::notices());
}

// Must run before a button is pressed, because each action sends m_key or hands it on.
void CFriendSubInfo::initFriendKey(const std::string& key, const std::string& name) {
    if (m_pTeamName) m_pTeamName->setString(name);
    m_key = key;
    m_name = name;
}

// Hides the delete button and leaves the other two actions available.
void CFriendSubInfo::setChallengeButtonHide() {
    if (m_pDeleteButton) m_pDeleteButton->setVisible(false);
}

void CFriendSubInfo::close() { removeScreen(); }

void CFriendSubInfo::deleteButton(Ref*) {
    // On the server path the popup stays open, and the opener is called from the "dfs" reply, so a
    // failed deletion never reaches it as a finished one.
    if (m_deletesOnServer) {
        tcpDeleteFriend();
        return;
    }
    RefGuard self(this);
    if (m_pDelegate) m_pDelegate->callDeleteFriendFinished(m_key, m_name);
    close();
}

void CFriendSubInfo::playerButton(Ref*) {
    // The opener may open another page within this call, so the popup is held until its own
    // close() has run.
    RefGuard self(this);
    if (m_pDelegate) m_pDelegate->callPlayerPage(m_key, m_name);
    close();
}

void CFriendSubInfo::zhandouliButton(Ref*) {
    RefGuard self(this);
    if (m_pDelegate) m_pDelegate->callZhandouliPage(m_key, m_name);
    close();
}

void CFriendSubInfo::back(Ref*) { close(); }

void CFriendSubInfo::tcpDeleteFriend() {
    // A second press during a pending deletion does nothing.
    if (m_busy) return;
    m_busy = true;
    m_reply.send(GameRequest("ml", "dfs").userKeyHere().add("fk", m_key));
}

void CFriendSubInfo::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
