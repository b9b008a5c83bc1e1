#pragma once
// The tactic detail dialog: one tactic (attack or defence) at its level beside the next one,
// with its name, picture, the positions it acts on and the bonus on each, a blinking added
// bonus, its counter tactic and the silver of the upgrade. Its upgrade button asks first; the
// answer sends "utt" and refills from the reply. The return button tells the opener the
// tactic's key. No page of the game opens it yet; it expects the tactics upgrade page as
// its opener.
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <array>
#include <string>

class UpgradeTacticsLayerDelegate {
public:
    virtual ~UpgradeTacticsLayerDelegate() = default;
    virtual void afterUpgradeTacticsLayerFinish(const std::string& key) { (void)key; }
};

class UpgradeTacticsLayer : public ScreenLayer, public MySocketDelegate, public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "UpgradeTacticsLayer.ccbi";
    static constexpr int kBoxZ = 9;
    static constexpr float kBlinkSeconds = 1.0f;

    static UpgradeTacticsLayer* create();
    static UpgradeTacticsLayer* ShowUpgradeTacticsLayer();
    UpgradeTacticsLayer();
    ~UpgradeTacticsLayer() override;

    // The opener; not owned.
    UpgradeTacticsLayerDelegate* m_delegate = nullptr;

    // Fills the dialog from a tactic entry ("tk", "tl", "td", "xs").
    void UpgradeTacticalInit(eng::Dictionary* entry);
    void upgradeMenuAction(eng::Ref* sender);
    void upgradeReturnAction(eng::Ref* sender);
    void close();
    void closeScreen() override { upgradeReturnAction(nullptr); }

    // The confirmation's OK: the upgrade goes to the server.
    void afterFinishMessageBox() override;
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    // What tests read.
    const std::string& tacticKey() const { return m_tacticKey; }
    eng::Dictionary* tacticEntry() const { return m_entry; }
    static eng::Dictionary* rowDictionary() { return m_GetDBDictionary; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }

protected:
    void onLayoutLoaded() override;

private:
    struct Row {
        eng::LabelTTF* leftPosition = nullptr;
        eng::LabelTTF* leftBonus = nullptr;
        eng::LabelTTF* rightPosition = nullptr;
        eng::LabelTTF* rightBonus = nullptr;
        eng::LabelTTF* added = nullptr;
    };
    void loadRecord(const std::string& key);
    std::string column(const char* name) const;
    void showBox(int kind, const std::string& text, bool withDelegate);

    eng::LabelTTF* m_leftMiddleName = nullptr;
    eng::LabelTTF* m_rightMiddleName = nullptr;
    eng::Sprite* m_blackBackGround = nullptr;
    eng::Sprite* m_leftTactics = nullptr;
    eng::Sprite* m_rightTactics = nullptr;
    std::array<eng::Sprite*, 4> m_downSprites{};  // left, right 1 to 3
    eng::MenuItem* m_upgradeMenu = nullptr;
    eng::LabelTTF* m_leftName = nullptr;
    eng::LabelTTF* m_rightName = nullptr;
    eng::LabelTTF* m_leftLevel = nullptr;
    eng::LabelTTF* m_rightLevel = nullptr;
    std::array<Row, 3> m_rows;  // up, middle, down
    eng::LabelTTF* m_leftProperty = nullptr;
    eng::LabelTTF* m_leftPropertyData = nullptr;
    eng::LabelTTF* m_rightProperty = nullptr;
    eng::LabelTTF* m_rightPropertyData = nullptr;
    eng::LabelTTF* m_rightPropertyDataAdd = nullptr;
    eng::LabelTTF* m_spendSilver = nullptr;

    std::string m_tacticKey;
    eng::Dictionary* m_entry = nullptr;
    eng::Dictionary* m_row = nullptr;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;

    // The row read last, column name to text; shared by every dialog.
    static eng::Dictionary* m_GetDBDictionary;
};

ENG_LAYOUT_LOADER(UpgradeTacticsLayerLoader, UpgradeTacticsLayer, eng::LayerLoader);
