/*
 * Shows one piece for sale and reports the player's answer. The opener creates the dialog, fills
 * it through initInfo once the layout has bound the members, sets the delegate and adds it to the
 * scene. OK passes the stored piece id to the delegate and closes; cancel only closes. No request
 * is sent from here, so the sale itself is the delegate's work.
 */
#include "Equipment/EquipmentSellConfigLayer.h"
#include "Equipment/EquipmentItems.h"
#include "PageKit.h"

using namespace eng;

CEquipmentSellConfigLayer* CEquipmentSellConfigLayer::create() { return createNode<CEquipmentSellConfigLayer>(); }

CEquipmentSellConfigLayer* CEquipmentSellConfigLayer::ShowEquipmentSellConfigPage() {
    return showScreen<CEquipmentSellConfigLayer, CEquipmentSellConfigLayerLoader>("equipSellConfigLayer", kLayoutFile);
}

CEquipmentSellConfigLayer::CEquipmentSellConfigLayer() : ScreenLayer(ScreenKind::Dialog) {
    addMember("equipName", m_pName);
    addMember("equipLV", m_pLevel);
    addMember("equipImg", m_pImage);
    addMember("equipFrame", m_pFrame);
    addMember("silverCoin", m_pSilverCoin);
    addMenuSelector("ok", ENG_MENU(CEquipmentSellConfigLayer::onOKButtonCliked));
    addMenuSelector("cancel", ENG_MENU(CEquipmentSellConfigLayer::onCancelButtonCliked));
}

// The level stays hidden until initInfo finds one above 0, so an unstrengthened piece shows no
// "+0".
void CEquipmentSellConfigLayer::onLayoutLoaded() { kit::setShown(m_pLevel, false); }

// Call it once per dialog: each call creates and adds another price label.
void CEquipmentSellConfigLayer::initInfo(Dictionary* saleInfo) {
    m_pieceId = kit::leaf(saleInfo, "id");
    kit::setLabel(m_pName, kit::leaf(saleInfo, "name"));
    const int level = kit::number(saleInfo, "lv", 0);
    if (level > 0) {
        kit::setLabel(m_pLevel, kit::format("+%d", level));
        kit::setShown(m_pLevel, true);
    }
    // The atlas cells are 42 by 56 and start at '0', so the price text should consist of digits.
    m_pPrice = LabelAtlas::create(kit::leaf(saleInfo, "price"), kDigits, 42, 56, '0');
    if (m_pSilverCoin) m_pPrice->setPosition(m_pSilverCoin->getPosition());
    // Anchored at its left edge, the price grows to the right from the coin's position however
    // many digits it has.
    m_pPrice->setAnchorPoint(Point(0, 0.5f));
    m_pPrice->setScale(0.35f);
    addChild(m_pPrice);
    if (const std::optional<Color3B> c = equipment::qualityColourOf(kit::leaf(saleInfo, "type"))) {
        if (m_pName) m_pName->setColor(*c);
        if (m_pLevel) m_pLevel->setColor(*c);
    }
    // An unknown item's picture is not in the package: the frame's stays as it is.
    const std::string image = kit::leaf(saleInfo, "img");
    if (SpriteFrameCache::shared().hasFrame(image) && m_pImage)
        m_pImage->setDisplayFrame(SpriteFrameCache::shared().spriteFrameByName(image));
}

void CEquipmentSellConfigLayer::onOKButtonCliked(Ref*) {
    playClickSound();
    // Keeps the dialog alive through the delegate's call and close(), either of which may drop the
    // last reference to it.
    RefGuard self(this);
    if (m_pDelegate) m_pDelegate->callSellOK(m_pieceId);
    close();
}

void CEquipmentSellConfigLayer::onCancelButtonCliked(Ref*) {
    playClickSound();
    close();
}
