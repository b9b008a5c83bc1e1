#pragma once
// The player bonus detail: the players' share of the own team's combat power and its four
// parts, from the strength page's last "suf" summary, with shortcuts into level-up,
// promotion, the card lottery and the equipment bag. Closing tells the strength page, which
// asks again; the shortcuts' pages refresh nothing here.
#include "Label.h"
#include "ScreenLayer.h"
#include <array>

class PlayerFightingAddSystemDelegate {
public:
    virtual ~PlayerFightingAddSystemDelegate() = default;
    virtual void afterPlayerFightingAddSystemFinish() {}
};

class PlayerFightingAddSystem : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "PlayerFightingAddSystem.ccbi";
    static constexpr int kPageZ = 9;

    static PlayerFightingAddSystem* create();
    static PlayerFightingAddSystem* ShowPlayerFightingAddSystem();
    PlayerFightingAddSystem();

    // The opener's part: not owned.
    PlayerFightingAddSystemDelegate* m_delegate = nullptr;

    void PlayerFightingSystemInitOrUpdate(eng::Dictionary* summary);

    void CloseAction(eng::Ref* sender);
    void PlayerLevelUpAction(eng::Ref* sender);
    void PlayerStarAction(eng::Ref* sender);
    void choujiangAction(eng::Ref* sender);
    void EquipmentSystemAction(eng::Ref* sender);
    void close();
    void closeScreen() override { CloseAction(nullptr); }

private:
    eng::LabelTTF* m_header = nullptr;
    std::array<eng::LabelTTF*, 4> m_labels{};
};

ENG_LAYOUT_LOADER(PlayerFightingAddSystemLoader, PlayerFightingAddSystem, eng::LayerLoader);
