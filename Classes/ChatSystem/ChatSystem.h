#pragma once
// The world chat the main city opens over itself: the latest lines of every club and the
// server's notices in a table (oldest at the top), a poll for new lines ("rc") every 5 s, and
// a box to post a line ("sc"). The chat cursor and the shared list of recent lines are the
// player state's, kept current here while the screen is open. Touching another club's line
// offers to add that club as a friend ("afs").
#include "ChatSystem/ChatFlow.h"
#include "EditBox.h"
#include "Label.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include "TableView.h"
#include <string>

class ChatSystem : public ScreenLayer,
                   public eng::TableViewDataSource,
                   public eng::TableViewDelegate,
                   public eng::EditBoxDelegate,
                   public MySocketDelegate,
                   public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "ChatSystem.ccbi";
    static constexpr const char* kSheet = "chat.plist";
    static constexpr const char* kSeparatorFrame = "chat_line.png";
    static constexpr const char* kInputFrame = "chat_Inputbox.png";
    static constexpr const char* kFont = "Helvetica";
    static constexpr float kFontSize = 24;
    static constexpr float kTableWidth = 910, kTableHeight = 450;
    static constexpr float kTableX = 25, kTableY = 65;
    static constexpr float kRowHeight = 70;
    static constexpr float kRowLayerWidth = 850, kRowLayerHeight = 69;
    static constexpr float kLabelY = 40;
    static constexpr int kRowLayerTag = 1234;
    static constexpr int kInputTag = 11101;
    static constexpr int kMaxChars = 30;
    static constexpr size_t kListCap = 30;
    // From this many lines on, a reload scrolls the newest into view.
    static constexpr size_t kScrollFrom = 7;
    static constexpr float kPollSeconds = 5.0f;
    static constexpr const char* kPollKey = "getChatMessageAction";
    static constexpr int kFriendBoxZ = 10;

    static ChatSystem* create();
    static ChatSystem* ShowChatSystem();
    ChatSystem();
    ~ChatSystem() override;

    // Appends the records to this screen's list, then reloads.
    void myTableViewReload(eng::Array* records);
    void myTableViewReload();
    void chatSystemInit();
    void getChatMessageAction(float dt);
    void sendChatMessageAction();

    void closeMenuAction(eng::Ref* sender);
    void sendChatMenu(eng::Ref* sender);
    // Log line, layer flag cleared, screen removed (no click).
    void closeScreen() override;

    void callSocketFinished(eng::Array* lines) override;
    // The add-friend question's OK: "afs" for the club of the line touched last.
    void afterFinishMessageBox() override;

    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(eng::TableView* table) override;

    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;
    void editBoxReturn(eng::EditBox* box) override;

    eng::Array* messages() const { return m_messages; }
    eng::TableView* table() const { return m_table; }
    eng::EditBox* inputBox() const { return m_input; }
    const std::string& typedText() const { return m_typed; }
    const std::string& selectedName() const { return m_selectedName; }
    const std::string& selectedKey() const { return m_selectedKey; }
    bool isPolling() const;

protected:
    void onLayoutLoaded() override;

private:
    void setUpReplies();
    void applyChat(eng::Ref* p, eng::Dictionary* element);
    void schedulePoll();

    eng::Sprite* sendSprite = nullptr;
    eng::TableView* m_table = nullptr;
    eng::EditBox* m_input = nullptr;
    eng::Array* m_messages = nullptr;
    std::string m_typed;
    std::string m_selectedName;
    std::string m_selectedKey;
    // Notices and "rcf" at the default depth; "afsf" at kFriendBoxZ.
    ScreenReplyUi m_ui;
    ScreenReplyUi m_friendUi;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(ChatSystemLoader, ChatSystem, eng::LayerLoader);
