#pragma once
// Asks the player to confirm the sale of one piece: its picture, name and level in its
// quality colour and its price in large digits. OK hands the piece's id to the delegate.
#include "Containers.h"
#include "Equipment/EquipmentFlow.h"
#include "Label.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <string>

class CEquipmentSellConfigLayer : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "equipment/equipSellConfigLayer.ccbi";
    static constexpr const char* kDigits = "Big_number.png";

    static CEquipmentSellConfigLayer* create();
    static CEquipmentSellConfigLayer* ShowEquipmentSellConfigPage();
    CEquipmentSellConfigLayer();

    // The card's sale information ("id", "name", "lv", "price", "type", "img").
    void initInfo(eng::Dictionary* saleInfo);
    void close() { removeScreen(); }

    void onOKButtonCliked(eng::Ref* sender);
    void onCancelButtonCliked(eng::Ref* sender);

    eng::LabelAtlas* priceLabel() const { return m_pPrice; }

    // Not owned.
    CEquipmentSellConfigLayerDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    std::string m_pieceId;
    eng::LabelTTF *m_pName = nullptr, *m_pLevel = nullptr;
    eng::Sprite *m_pImage = nullptr, *m_pFrame = nullptr;
    eng::Node* m_pSilverCoin = nullptr;
    eng::LabelAtlas* m_pPrice = nullptr;
};

ENG_LAYOUT_LOADER(CEquipmentSellConfigLayerLoader, CEquipmentSellConfigLayer, eng::LayerLoader);
