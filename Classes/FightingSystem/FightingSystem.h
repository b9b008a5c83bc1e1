#pragma once
// The team strength page: a team's combat power as the server reports it with "suf", each
// quarter's, and the players' and the tactics' shares. Own team (the main city): the four
// quarter buttons and the two share buttons open their detail pages, and the page asks again
// whenever one of them closes. Another club's team (the friend list): the six buttons stay
// inert and the page only shows.
#include "FightingSystem/FightingFlow.h"
#include "FightingSystem/NodeFightingSystem.h"
#include "FightingSystem/PlayerFightingAddSystem.h"
#include "FightingSystem/TacitFightingAddSystem.h"
#include "Label.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "Pages.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include <array>
#include <string>

class FightingSystem : public ScreenLayer,
                       public MySocketDelegate,
                       public NodeFightingSystemDelegate,
                       public PlayerFightingAddSystemDelegate,
                       public TacitFightingAddSystemDelegate {
public:
    static constexpr const char* kLayoutFile = "FightingSystem.ccbi";
    static constexpr const char* kSheet = "Fighting.plist";
    static constexpr int kPageZ = 9;
    static constexpr int kQuarters = 4;
    // A quarter's figure is held to this where it is read: four of them add up inside int.
    static constexpr int kMaxQuarterPower = 500'000'000;
    static constexpr int kButtons = 6;

    static FightingSystem* create();
    static FightingSystem* ShowFightingSystem();
    FightingSystem();
    ~FightingSystem() override;

    // The two modes, chosen right after Show.
    void UseMyPlayerKey(const std::string& key);
    void UseOtherPlayerKey(const std::string& key);

    void getFightingSystemAction();
    void FightingInitorUpdate();
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void afterPlayerFightingAddSystemFinish() override { getFightingSystemAction(); }
    void afterNodeFightingSystemFinish() override { getFightingSystemAction(); }
    void afterTacitFightingAddSystemFinish() override { getFightingSystemAction(); }

    // Buttons.
    void CloseAction(eng::Ref* sender);
    void firstNodeAction(eng::Ref* sender) { nodeAction(1); }
    void secondNodeAction(eng::Ref* sender) { nodeAction(2); }
    void thirdNodeAction(eng::Ref* sender) { nodeAction(3); }
    void forthNodeAction(eng::Ref* sender) { nodeAction(4); }
    void PlayerFightingAction(eng::Ref* sender);
    void tacticFightingAction(eng::Ref* sender);
    void close();
    pages::Opener detailOpener(bool click = true);
    void closeScreen() override { CloseAction(nullptr); }

    // What tests read.
    const std::string& viewedKey() const { return m_viewedKey; }
    eng::Array* quarterEntries() const { return m_quarters; }
    eng::Dictionary* summary() const { return m_summary; }
    int total() const { return m_total; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }

protected:
    void onLayoutLoaded() override;

private:
    void initData(float dt);
    void onStrength(eng::Dictionary* p, eng::Dictionary* element);
    void nodeAction(int n);

    std::string m_viewedKey;
    eng::Array* m_quarters = nullptr;
    eng::Dictionary* m_summary = nullptr;
    int m_total = 0;
    eng::LabelTTF* m_totalLabel = nullptr;
    eng::LabelTTF* m_teamLabel = nullptr;
    std::array<eng::LabelTTF*, kQuarters> m_quarterLabels{};
    eng::LabelTTF* m_playerLabel = nullptr;
    eng::LabelTTF* m_tacticLabel = nullptr;
    std::array<eng::MenuItem*, kButtons> m_menus{};
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(FightingSystemLoader, FightingSystem, eng::LayerLoader);
