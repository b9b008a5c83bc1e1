/*
 * Runs the chat page: it polls the server on a timer, keeps the newest lines in m_messages and
 * draws them in a table. Polls and posts both carry m_chatFlag, the cursor from the last reply,
 * and replies go through the handlers set in setUpReplies; applyChat adds their records and moves
 * the cursor. Touching another club's line opens a question that leads to a friend request, with
 * the poll stopped meanwhile. Typed text waits in m_typed until sendChatMessageAction posts it.
 */
#include "ChatSystem/ChatSystem.h"
#include "ChatSystem/ChatRows.h"
#include "ChatSystem/ChatTexts.h"
#include "Layer.h"
#include "Log.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "EditBoxKit.h"
#include "Scheduler.h"
#include <cstdio>

using namespace eng;
namespace texts = chat::texts;

ChatSystem* ChatSystem::create() { return createNode<ChatSystem>(); }

ChatSystem* ChatSystem::ShowChatSystem() { return showScreen<ChatSystem, ChatSystemLoader>("ChatSystem", kLayoutFile); }

ChatSystem::ChatSystem()
    : ScreenLayer(ScreenKind::Page),
      m_ui(this, 0),
      m_friendUi(this, kFriendBoxZ),
      m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    addMember("sendSprite", sendSprite);
    addMenuSelector("closeMenuAction", ENG_MENU(ChatSystem::closeMenuAction));
    addMenuSelector("sendChatMenu", ENG_MENU(ChatSystem::sendChatMenu));
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    m_messages = Array::create();
    m_messages->retain();
    setUpReplies();
}

ChatSystem::~ChatSystem() {
    if (m_messages) m_messages->release();
}

void ChatSystem::onLayoutLoaded() { chatSystemInit(); }

void ChatSystem::chatSystemInit() {
    if (sendSprite) sendSprite->setVisible(false);
    m_messages->removeAllObjects();
    m_typed.clear();

    m_table = TableView::create(this, Size(kTableWidth, kTableHeight));
    m_table->setDelegate(this);
    m_table->setDirection(ScrollDirection::Vertical);
    m_table->setVerticalFillOrder(TableFillOrder::TopDown);
    m_table->setPosition(Point(kTableX, kTableY));
    addChild(m_table);
    m_table->reloadData();

    kit::EditBoxLook look;
    look.background = kInputFrame;
    look.backgroundIsFrame = true;
    look.sizeWithoutMarker = Size(kTableWidth / 2, 50);
    look.narrower = 10;
    look.maxLength = kMaxChars;
    look.returnType = KeyboardReturnType::Send;
    look.touchPriority = kTouchPriority;
    m_input = kit::addEditBox(this, sendSprite, this, look, {kInputTag, ""});

    schedulePoll();
}

void ChatSystem::schedulePoll() {
    schedule(kPollKey, [this](float dt) { getChatMessageAction(dt); }, kPollSeconds);
}

bool ChatSystem::isPolling() const { return Scheduler::shared().isScheduled(kPollKey, const_cast<ChatSystem*>(this)); }

// Adds to the lines already listed, and reloads even for a null list. Entries that are no
// dictionaries are skipped, and the cap is applied later, by applyChat.
void ChatSystem::myTableViewReload(Array* records) {
    if (records)
        for (Ref* r : *records)
            if (dynamic_cast<Dictionary*>(r)) m_messages->addObject(r);
    myTableViewReload();
}

void ChatSystem::myTableViewReload() {
    if (!m_table) return;
    m_table->reloadData();
    // For a longer list the offset is set anew after the reload, from the table's own position
    // lowered by 50, so it does not depend on where the player had scrolled. Shorter lists keep
    // what reloadData leaves.
    if (m_messages->count() >= kScrollFrom) {
        const Point at = m_table->getPosition();
        m_table->setContentOffset(Point(at.x, at.y - 50), false);
    }
}

// ---- requests ----

void ChatSystem::getChatMessageAction(float) {
    m_reply.send(GameRequest("sl", "rc").add("cv", std::to_string(m_chatFlag)).add("r", "").add("s", ""));
}

void ChatSystem::sendChatMenu(Ref*) { sendChatMessageAction(); }

void ChatSystem::sendChatMessageAction() {
    if (isBlankChatText(m_typed)) {
        log("请先输入信息 ");
        return;
    }
    if (m_input) m_input->setText("");
    // The text is moved out of m_typed before the send, so a second call finds it blank and does
    // not post the same line again.
    const std::string text = m_typed;
    m_typed.clear();
    m_reply.send(GameRequest("sl", "sc")
                     .add("t", "1")
                     .add("i", text)
                     .add("cv", std::to_string(m_chatFlag))
                     .add("r", "")
                     .add("s", ""));
}

// Follows the question box that tableCellTouched opened and uses the name stored there. The poll
// is stopped first so that it does not run into the friend request.
void ChatSystem::afterFinishMessageBox() {
    unschedule(kPollKey);
    m_reply.send(GameRequest("ml", "afs").userKeyHere().add("fn", m_selectedName));
    // The exchange is over when the send returns, whatever its reply held (a notice, another
    // element, no JSON): the poll runs on.
    schedulePoll();
}

// ---- replies ----

void ChatSystem::setUpReplies() {
    m_reply.expect("rc", [this](Ref* p, Dictionary* element) { applyChat(p, element); })
        .expect("afs", [this](Ref*, Dictionary*) { schedulePoll(); })
        .onFailure("afsf",
                   [this](int number, Dictionary*) {
                       // The poll is started before the text is looked up, so a failure number
                       // missing from the table still lets the chat go on, though it shows no
                       // message here.
                       schedulePoll();
                       auto it = texts::kAddFriendFailures.find(number);
                       if (it != texts::kAddFriendFailures.end()) m_friendUi.showMessage(it->second);
                   })
        .failureTexts("rcf", texts::kChatFailures)
        // A poll or a post without a reply says nothing: the next poll simply tries again
        // (and a friend request without one lets the poll run again).
        .noReplyText(std::string())
        .onNoReply([this] { schedulePoll(); })
        .notices(texts::notices());
}

void ChatSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

// The cursor is taken first, so it moves on even when the reply holds no records. New lines are
// drawn only when the cursor has changed.
void ChatSystem::applyChat(Ref* p, Dictionary* element) {
    const int old = m_chatFlag;
    // An unreadable cursor keeps the one we have.
    if (std::optional<int> cv = eng::intLeaf(p, "cv", std::nullopt)) m_chatFlag = *cv;
    auto* records = dynamic_cast<Array*>(element->objectForKey("n"));
    if (!records) {
        m_reply.stopLine();
        return;
    }
    // Only the newest kListCap can stay; what is not a record is no line.
    const size_t from = records->count() > kListCap ? records->count() - kListCap : 0;
    // Starting at from avoids adding lines that trimOldest would drop at once: with 3 records more
    // than the cap, from is 3.
    for (size_t i = from; i < records->count(); ++i) {
        Ref* r = records->objectAtIndex(i);
        if (!dynamic_cast<Dictionary*>(r)) continue;
        m_messages->addObject(r);
        if (m_chatSystemArray) m_chatSystemArray->addObject(r);
    }
    trimOldest(m_messages, kListCap);
    trimOldest(m_chatSystemArray, kListCap);
    if (m_chatFlag != old) myTableViewReload();
}

// ---- the table ----

Size ChatSystem::cellSizeForTable(TableView*) { return Size(kTableWidth, kRowHeight); }

unsigned int ChatSystem::numberOfCellsInTableView(TableView*) { return static_cast<unsigned int>(m_messages->count()); }

TableViewCell* ChatSystem::tableCellAtIndex(TableView*, unsigned int idx) {
    // Built anew every time: a row's labels depend on its record only.
    TableViewCell* cell = TableViewCell::create();
    // Row 0 is the oldest record, and with the TopDown order set in chatSystemInit newer lines
    // come below it.
    Layer* row = Layer::create();
    row->setContentSize(Size(kRowLayerWidth, kRowLayerHeight));
    row->setAnchorPoint(Point(0, 0));
    row->setPosition(Point(0, 0));
    row->setTag(kRowLayerTag);
    cell->addChild(row);
    Sprite* line = Sprite::createWithSpriteFrameName(kSeparatorFrame);
    line->setAnchorPoint(Point(0, 0));
    line->setPosition(Point(0, 0));
    row->addChild(line);

    // x is the right edge reached so far: a first label 60 wide starts at 0 and the next one at
    // 60. The width is read from the finished label, as it depends on text and font.
    float x = 0;
    for (const ChatRowLabel& spec :
         chatRowLabels(dynamic_cast<Dictionary*>(m_messages->objectAtIndex(idx)), global_UserKey.getString())) {
        LabelTTF* label =
            spec.wrapped ? LabelTTF::create(spec.text, kFont, kFontSize, Size(chatrows::kTextWidth, 0),
                                            TextHAlignment::Left, TextVAlignment::Center)
                         : LabelTTF::create(spec.text, kFont, kFontSize);
        label->setHorizontalAlignment(TextHAlignment::Left);
        label->setVerticalAlignment(TextVAlignment::Center);
        label->setColor(spec.colour);
        label->setAnchorPoint(Point(0, 0.5f));
        label->setPosition(Point(x, kLabelY));
        row->addChild(label);
        x += label->getContentSize().width;
    }
    return cell;
}

// Offers a friend request only for a player's line (type 0) with a name and a foreign key. An
// unreadable type compares unequal to 0 and ends here too, as do notices and own lines.
void ChatSystem::tableCellTouched(TableView*, TableViewCell* cell) {
    auto* record = dynamic_cast<Dictionary*>(m_messages->objectAtIndex(cell->getIdx()));
    if (!record) return;
    m_selectedName = record->valueForKey("n")->getString();
    m_selectedKey = record->valueForKey("k")->getString();
    // Another club's own line: ask before sending the friend request.
    if (eng::readInt(record->valueForKey("mt")->getString()) != 0 || m_selectedKey.empty() ||
        m_selectedKey == global_UserKey.getString() || m_selectedName.empty())
        return;
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    char text[256];
    std::snprintf(text, sizeof text, texts::kAddFriendQuestion, m_selectedName.c_str());
    box->initWithMessageStringAndKindOfFlag(2, text);
    box->m_pDelegate = this;
    addChild(box, kFriendBoxZ);
}

// ---- the input box ----

void ChatSystem::editBoxTextChanged(EditBox*, const std::string& text) { m_typed = text; }

// The box's own text is taken once more, so the post does not depend on an earlier change
// callback.
void ChatSystem::editBoxReturn(EditBox* box) {
    m_typed = box->getText();
    sendChatMessageAction();
}

// ---- closing ----

void ChatSystem::closeMenuAction(Ref*) { closeScreen(); }

void ChatSystem::closeScreen() {
    log("关闭 ");
    leaveScreen();
}

// A null page fails the cast like a page of another type, so nothing happens.
void chat::showRecords(ScreenLayer* page, Array* records) {
    if (auto* shown = dynamic_cast<ChatSystem*>(page)) shown->myTableViewReload(records);
}
