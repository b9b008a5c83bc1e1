#pragma once
// The training centre: five NPC sparring clubs ("tgi"), each invited to a training match
// (battle type 13) for its price in gold or silver, one of the day's trainings and a fixed
// amount of stamina; the five can be refreshed ("rgi"), for gold while the countdown runs
// and free once it has run out. It also shows yesterday's three leading clubs with the gold
// they spent and received. Nothing in the main city opens it; the page table has its row.
#include "ArenaPage.h"
#include "Label.h"
#include "MenuItem.h"
#include "Sprite.h"
#include "TrainingCenterSystem/TrainingCenterRules.h"
#include <array>
#include <string>
#include <vector>

class TrainingCenterSystem : public ArenaPage {
public:
    static constexpr const char* kLayoutFile = "TrainingCenterSystem.ccbi";
    static constexpr const char* kSheet = "training.plist";

    static TrainingCenterSystem* create();
    static TrainingCenterSystem* ShowTrainingCenterSystem();
    TrainingCenterSystem();

    void InviteMenuAction1(eng::Ref*) { EnterTheGame(0); }
    void InviteMenuAction2(eng::Ref*) { EnterTheGame(1); }
    void InviteMenuAction3(eng::Ref*) { EnterTheGame(2); }
    void InviteMenuAction4(eng::Ref*) { EnterTheGame(3); }
    void InviteMenuAction5(eng::Ref*) { EnterTheGame(4); }
    void refreshMenuAction(eng::Ref* sender);
    void trainingCloseMenuAction(eng::Ref* sender) { closeScreen(); }

    void afterFinishMessageBox() override;
    void callRewardPageClosed(bool won, const std::string& link) override;

    // What tests read.
    int staminaAtLoad() const { return m_staminaAtLoad; }
    int staminaCost() const { return m_staminaCost; }
    int trainingsLeft() const { return m_trainingsLeft; }
    float stripWidth() const { return m_stripWidth; }

protected:
    void onLayoutLoaded() override;
    void disableButtons() override;

private:
    void initData(float dt);
    void GetTrainingCenterAction();
    void EnterTheGame(int slot);
    void PaimingInit(eng::Dictionary* p);
    void onRefresh(eng::Dictionary* p, eng::Dictionary* element);
    void TrainingCenterInitOrUpdate(eng::Dictionary* element);
    void changeTraningCenterContent(int slot, eng::Dictionary* entry);

    struct Slot {
        eng::Sprite* badge = nullptr;
        eng::LabelTTF* name = nullptr;
        eng::Sprite* strip = nullptr;
        eng::LabelTTF* price = nullptr;
        eng::MenuItem* currency = nullptr;
        eng::LabelTTF* gift = nullptr;
        eng::MenuItem* giftIcon = nullptr;
        eng::MenuItem* invite = nullptr;
    };
    std::array<Slot, training::kSlots> m_slots;
    eng::MenuItem* m_refreshMenu = nullptr;
    eng::LabelTTF* m_staminaLabel = nullptr;
    eng::LabelTTF* m_triesLabel = nullptr;
    std::array<eng::LabelTTF*, training::kYesterday> m_yesterdayNames{}, m_yesterdaySpent{}, m_yesterdayReceived{};

    float m_stripWidth = 0;
    int m_trainingsLeft = 0;
    int m_staminaCost = 0;
    int m_staminaAtLoad = 0;
    struct Opponent {
        std::string key, price;  // "nk", "yq"
    };
    std::vector<Opponent> m_opponents;
};

ENG_LAYOUT_LOADER(TrainingCenterSystemLoader, TrainingCenterSystem, eng::LayerLoader);
