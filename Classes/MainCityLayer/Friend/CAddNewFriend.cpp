/*
 * Runs one search at a time and shows its answer as a single tile. The magnifier sends the typed
 * name, the "qubn" reply reaches showResult(), and the tile then sends the friend request itself.
 * The tile reports back through callSubAddFriendFinished() or callMessageBox(). After a success,
 * the confirmation box leads to afterFinishMessageBox(), which tells the opener and leaves.
 */
#include "MainCityLayer/Friend/CAddNewFriend.h"
#include "MainCityLayer/Friend/FriendTexts.h"
#include "EditBoxKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"

using namespace eng;

CAddNewFriend* CAddNewFriend::create() { return createNode<CAddNewFriend>(); }

CAddNewFriend* CAddNewFriend::ShowAddNewFriendPage() {
    return showScreen<CAddNewFriend, CAddNewFriendLayerLoader>("AddNewFriend", kLayoutFile);
}

CAddNewFriend::CAddNewFriend()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kMessageZ, false, &m_busy), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    setPostsTimerRestart(false);
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    addMember("inputBox", m_pInputBox);
    addMember("nickName", m_pNickName);
    addMember("nickLabel", m_pNickLabel);
    addMember("testChildSprite", m_pTestChildSprite);
    addMenuSelector("magnifying", ENG_MENU(CAddNewFriend::magnifying));
    addMenuSelector("back", ENG_MENU(CAddNewFriend::back));
    // Each take() here is paired with one giveBack() in the destructor.
    friendsheet::take();

    m_reply.expectDictionary("qubn", [this](Dictionary* p, Dictionary*) { showResult(p); })
        .failureTexts("qubnf", friends::texts::kSearchFailures)
        .notices(friends::texts::notices());
}

// The sheet goes back only with the popup itself: the friend list under it keeps using it.
CAddNewFriend::~CAddNewFriend() { friendsheet::giveBack(); }

void CAddNewFriend::onLayoutLoaded() {
    kit::EditBoxLook look;
    look.background = kBoxFrame;
    look.backgroundIsFrame = true;
    look.fontSize = 22;
    look.fontColor = Color3B(0, 0, 0);
    look.maxLength = kMaxNameChars;
    look.touchPriority = kTouchPriority;
    // The box is kept in no member; nameBox() finds it again by kNameBoxTag.
    kit::addEditBox(this, m_pInputBox, this, look, {kNameBoxTag, friends::texts::kSearchPlaceholder});

    if (m_pTestChildSprite) m_pTestChildSprite->setVisible(false);
    if (m_pNickName && m_pInputBox) {
        m_pNickName->setString(global_UserName);
        const Point at = m_pInputBox->getPosition();
        // Treats the box's position as its centre and puts the name 10 units left of its left
        // edge: a box at x 300 and 200 wide gives 300 - 100 - 10 = 190. The text is set before
        // this, because the label next to it is placed by the name's width.
        m_pNickName->setPosition(Point(at.x - m_pInputBox->getContentSize().width / 2 - 10, at.y));
        if (m_pNickLabel)
            m_pNickLabel->setPosition(Point(m_pNickName->getPositionX() - m_pNickName->getContentSize().width,
                                            m_pNickName->getPositionY()));
    }
}

EditBox* CAddNewFriend::nameBox() const { return dynamic_cast<EditBox*>(getChildByTag(kNameBoxTag)); }
CFriendSub* CAddNewFriend::resultTile() const { return dynamic_cast<CFriendSub*>(getChildByTag(kResultTag)); }

// An empty name gets a message box and no request. A press while a search is out skips both and
// goes straight to the last line.
void CAddNewFriend::magnifying(Ref*) {
    if (!m_busy) {
        EditBox* box = nameBox();
        const std::string name = box ? box->getText() : std::string();
        if (name.empty()) {
            MyMessageBox* msg = MyMessageBox::ShowMyMessageBox();
            if (msg) {
                msg->initWithMessageStringAndKindOfFlag(1, friends::texts::kEmptyName);
                addChild(msg);
            }
        } else {
            // Set before sending, so that another press cannot start a second search.
            m_busy = true;
            m_reply.send(GameRequest("ml", "qubn").userKeyHere().add("un", name));
            return;
        }
    }
    // Nothing sent: the reply handler still polls until a reply is ready.
    m_reply.sent();
}

// The old tile goes first, so at most one result carries kResultTag and resultTile() cannot return
// a stale one. If no new tile can be made, the popup is left without a result.
void CAddNewFriend::showResult(Dictionary* record) {
    if (Node* old = getChildByTag(kResultTag)) old->removeFromParentAndCleanup(true);
    CFriendSub* tile = CFriendSub::ShowFriendSubPage();
    if (!tile) return;
    tile->initAddFriendInfo(record);
    tile->m_pDelegate = this;
    if (m_pTestChildSprite) tile->setPosition(m_pTestChildSprite->getPosition());
    tile->setTag(kResultTag);
    addChild(tile);
}

// The delegate is what brings the box's OK back to afterFinishMessageBox(). When no box can be
// made, the popup stays open and the opener is not told.
void CAddNewFriend::callSubAddFriendFinished() {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, friends::texts::kAdded);
    box->m_pDelegate = this;
    box->changeDelegateFlag(1);
    addChild(box, kMessageZ);
}

void CAddNewFriend::callMessageBox(const std::string& text) { m_ui.showMessage(text); }

void CAddNewFriend::afterFinishMessageBox() {
    // Taken before the opener's callback, which may drop the popup while leaveScreen() still has
    // to run on it.
    RefGuard self(this);
    if (m_pDelegate) m_pDelegate->callAddFriendFinished();
    leaveScreen();
}

// Closes without calling the opener, so backing out of a search does not reload the friend list.
void CAddNewFriend::back(Ref*) { removeScreen(); }

void CAddNewFriend::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
