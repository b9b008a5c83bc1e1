#pragma once
// The tactics upgrade page: the club's four attack tactics with their level, what each
// favours and by how much, the silver the next level costs and an upgrade button, and the
// club's silver in the header. It lists them with "gti" 0.1 s after opening and raises one
// tactic a level with "utt" (no confirmation). Opened by the main city, and by the tactics
// bonus page in mode 2, which is called back on closing.
#include "TacticalUpgradeSystem/TacticalUpgradeFlow.h"
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include "TacticalUpgradeSystem/UpgradeTacticsLayer.h"
#include <array>
#include <string>


class TacticalUpgradeSystem : public ScreenLayer,
                              public MySocketDelegate,
                              public MyMessageBoxDelegate,
                              public UpgradeTacticsLayerDelegate {
public:
    static constexpr const char* kLayoutFile = "TacticalUpgradeSystem.ccbi";
    static constexpr const char* kSheet = "tacticsupgrade.plist";
    static constexpr int kPageZ = 9;
    static constexpr int kTactics = 4;
    static constexpr int kMaxLevel = 99;
    // Mode 2: the close calls the delegate.
    static constexpr int kModeCallsBack = 2;

    static TacticalUpgradeSystem* create();
    static TacticalUpgradeSystem* ShowTacticalUpgradeSystem();
    TacticalUpgradeSystem();
    ~TacticalUpgradeSystem() override;

    // The opener's part: not owned; called on closing in mode 2.
    TacticalUpgradeSystemDelegate* m_delegate = nullptr;
    int m_mode = 0;

    // Buttons.
    void tacticalUpgradeClose(eng::Ref* sender);
    void assaultMenuAction1(eng::Ref* sender) { assaultMenuAction(1); }
    void assaultMenuAction2(eng::Ref* sender) { assaultMenuAction(2); }
    void assaultMenuAction3(eng::Ref* sender) { assaultMenuAction(3); }
    void assaultMenuAction4(eng::Ref* sender) { assaultMenuAction(4); }
    void upgradeMenuAction(eng::Dictionary* entry);
    void close();
    // The back key (from tutorial step 7 on) is the close button.
    void closeScreen() override { tacticalUpgradeClose(nullptr); }

    // Requests and replies.
    void TacticalUpgradeAction();
    void UpgradeTacticsAction();
    void TacticalInitData();
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    // The tactic detail dialog returned: the whole page is listed again.
    void afterUpgradeTacticsLayerFinish(const std::string& key) override;

    void onExit() override;

    // The picture's texture size centred on the origin.
    static eng::Rect AtlasRect(eng::Sprite* sprite);

    // What tests read.
    eng::Array* tacticEntries() const { return m_entries; }
    const std::string& selectedKey() const { return m_selectedKey; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }
    // The row buffers: the description and the bonus value of the row read last.
    static const std::string& lastIntro() { return m_GetInfo; }
    static const std::string& lastBonus() { return m_GetDBString; }
    // Reads a tactic's row into the buffers, column by column in the table's order.
    static void loadRecord(const std::string& key);

protected:
    void onLayoutLoaded() override;

private:
    struct TacticNodes {
        eng::Sprite* picture = nullptr;
        eng::MenuItem* button = nullptr;
        eng::LabelTTF* level = nullptr;
        eng::LabelTTF* cost = nullptr;
        eng::LabelTTF* description = nullptr;
        std::array<eng::Sprite*, 3> bars{};
        std::array<eng::LabelTTF*, 3> positions{};
        std::array<eng::LabelTTF*, 3> current{};  // top, middle, bottom
        std::array<eng::LabelTTF*, 3> bonus{};
    };

    void assaultMenuAction(int n);
    void initData(float dt);
    void send(const class GameRequest& request);
    void onList(eng::Dictionary* p);
    void onUpgraded(eng::Dictionary* p);
    void fill(int n, eng::Dictionary* entry);
    void showBox(int kind, const std::string& text);

    std::array<TacticNodes, kTactics> m_tactic;
    eng::LabelTTF* m_silverLabel = nullptr;
    eng::Sprite* m_blackBackGround = nullptr;
    eng::LabelTTF* m_defendLabelPF1 = nullptr;
    eng::LabelTTF* m_defendLabelSF2 = nullptr;
    eng::Array* m_entries = nullptr;
    std::string m_selectedKey;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;

    static std::string m_GetInfo;
    static std::string m_GetDBString;
};

ENG_LAYOUT_LOADER(TacticalUpgradeSystemLoader, TacticalUpgradeSystem, eng::LayerLoader);
