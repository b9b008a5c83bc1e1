#pragma once
// A small head tile for one player of a match: a background coloured by his star band, his
// portrait, his quality-grade badge, his court-position icon on the left or the right, and a
// stamina bar that can be shortened to a percentage. Takes the battle player string
// ("key|-|drain|recovery|position|quality|stars|level"). No touches, no requests.
#include "MySocket.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <string>

class CBP_playerHead : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayout = "BattlePage/PlayerHeadBox.ccbi";
    static constexpr int kLeftSide = 3;

    static CBP_playerHead* create();
    static CBP_playerHead* ShowplayerHeadLayer();
    CBP_playerHead();
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // side kLeftSide puts the position icon on the left; showStamina makes the bar visible.
    void initInfo(eng::String* player, int side, bool showStamina);
    void hadeBlood();
    // 0 to 100 of the bar's full width; the height stays.
    void setBloodValue(float percent);

    // Read by tests.
    eng::Sprite* bar() const { return blood; }
    eng::Sprite* portrait() const { return m_portrait; }
    eng::Sprite* positionIcon() const { return m_positionIcon; }
    eng::Size fullBloodSize() const { return m_bloodSize; }

private:
    eng::Sprite *headbg = nullptr, *blood = nullptr, *pinzhi = nullptr;
    eng::Scale9Sprite *weizhiright = nullptr, *weizhileft = nullptr;
    eng::Sprite *m_portrait = nullptr, *m_positionIcon = nullptr;
    eng::Size m_bloodSize;
};

ENG_LAYOUT_LOADER(CBP_playerHeadLoader, CBP_playerHead, eng::LayerLoader);
