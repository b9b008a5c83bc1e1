#pragma once
// The sports hall: five opponent clubs chosen by the server ("sgi"), each with its price in
// gold or silver and its gift; a challenge plays a sports-hall match (battle type 15) after
// the local checks (tries, stamina, roster, money; gold asks first). It shows the hall rank,
// the stamina a challenge takes, the challenges left, the countdown to the next free refresh
// of the opponents ("rsi", for gold before it has run out) and the hall reward ("gsr").
// Nothing in the main city opens it; the page table has its row.
#include "ArenaPage.h"
#include "Label.h"
#include "MenuItem.h"
#include "SportsHallSystem/SportsHallRules.h"
#include "Sprite.h"
#include <array>
#include <string>
#include <vector>

class SportsHallSystem : public ArenaPage {
public:
    static constexpr const char* kLayoutFile = "SportsHallSystem.ccbi";
    static constexpr const char* kSheet = "sports.plist";
    static constexpr const char* kRankImage = "Big_number.png";

    static SportsHallSystem* create();
    static SportsHallSystem* ShowSportsHallSystem();
    SportsHallSystem();

    void InviteMenuAction1(eng::Ref*) { EnterTheGame(0); }
    void InviteMenuAction2(eng::Ref*) { EnterTheGame(1); }
    void InviteMenuAction3(eng::Ref*) { EnterTheGame(2); }
    void InviteMenuAction4(eng::Ref*) { EnterTheGame(3); }
    void InviteMenuAction5(eng::Ref*) { EnterTheGame(4); }
    void ReceiveMenuAction(eng::Ref* sender);
    void refreshMenuAction(eng::Ref* sender);
    void sportCloseMenuAction(eng::Ref* sender) { closeScreen(); }

    void afterFinishMessageBox() override;
    void callRewardPageClosed(bool won, const std::string& link) override;

    // What tests read.
    int pendingAction() const { return m_pendingAction; }
    int stamina() const { return m_stamina; }
    int staminaCost() const { return m_staminaCost; }
    int challengesLeft() const { return m_challengesLeft; }
    eng::LabelAtlas* rankLabel() const { return m_rankLabel; }

protected:
    void onLayoutLoaded() override;
    void disableButtons() override;

private:
    void initData(float dt);
    void getSportHallAction();
    void sendRefresh();
    void EnterTheGame(int row);
    void onHall(eng::Dictionary* p, eng::Dictionary* element);
    void onRefresh(eng::Dictionary* p, eng::Dictionary* element);
    void onReward(eng::Dictionary* p);
    void sportInitOrUpdate(eng::Dictionary* element);
    void changeSportContent(int row, eng::Dictionary* entry);
    // The gift pictures of a key; `reward`: the hall reward's (its count and button too).
    void selectDBWithKey(const std::string& key, eng::Sprite* frame, eng::Sprite* picture, bool reward);
    void disableChallenges();

    struct Row {
        eng::Sprite* logo = nullptr;
        eng::LabelTTF* name = nullptr;
        eng::LabelTTF* price = nullptr;
        eng::Sprite* coins = nullptr;
        eng::Sprite* giftFrame = nullptr;
        eng::Sprite* gift = nullptr;
        eng::LabelTTF* giftCount = nullptr;
        eng::MenuItem* invite = nullptr;
    };
    std::array<Row, hall::kRows> m_rows;
    eng::Sprite* m_rewardPicture = nullptr;  // sprite6
    eng::Sprite* m_rewardFrame = nullptr;    // reciveGiftSprite
    eng::LabelTTF* m_rewardLabel = nullptr;
    eng::MenuItem* m_receiveMenu = nullptr;
    eng::MenuItem* m_refreshMenu = nullptr;
    eng::MenuItem* m_closeMenu = nullptr;
    eng::Sprite* m_rankBack = nullptr;
    eng::Sprite* m_leftDown = nullptr;
    eng::LabelTTF* m_staminaLabel = nullptr;
    eng::LabelTTF* m_triesLabel = nullptr;
    eng::LabelAtlas* m_rankLabel = nullptr;

    int m_pendingAction = 0;  // 1 refresh, 2 a gold challenge: what OK of a question does
    int m_staminaCost = 0;
    int m_stamina = 0;
    int m_challengesLeft = 0;
    std::string m_opponentType;
    struct Opponent {
        std::string key, type, price;  // "sk", "nt", "in"
    };
    std::vector<Opponent> m_opponents;
};

ENG_LAYOUT_LOADER(SportsHallSystemLoader, SportsHallSystem, eng::LayerLoader);
