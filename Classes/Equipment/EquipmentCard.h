/*
 * Declares a card that leaves touch handling to its owner. The owner sets m_pDelegate, calls
 * initInfo, tests touches against the sprite getters, checks the disabled flags, switches the
 * bright and dark looks, and calls the matching click method. Without a delegate, the card's
 * messages and calls go nowhere.
 */
#pragma once
// One piece of the equipment bag's list: its picture, name, level, combat power, wearer and
// price, with sell and strengthen buttons (general bag) or put-on (slot picker). The buttons
// are sprites the bag hit-tests; the card sends the put-on ("wui") itself and tells its
// delegate the rest.
#include "Containers.h"
#include "Equipment/EquipmentFlow.h"
#include "Label.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <string>

class CEquipmentSystemSubLayer : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "equipment/EquipmentSystemSubLayer.ccbi";
    static constexpr const char* kSheet = "zb.plist";
    static constexpr float kReplySeconds = 1.0f;

    static CEquipmentSystemSubLayer* create();
    static CEquipmentSystemSubLayer* ShowPlayerPage();
    CEquipmentSystemSubLayer();
    ~CEquipmentSystemSubLayer() override;

    // Fills the card from a list entry; in mode 1 `pagePlayerKey` is the player being equipped.
    void initInfo(eng::Dictionary* entry, int mode, const std::string& pagePlayerKey);

    // Empty until initInfo has run.
    const std::string& getZbID() const { return m_pieceId; }
    // The raw "pk" value, so "none" as well as an empty string can mean nobody.
    const std::string& getZbWearPlayerKey() const { return m_wearerKey; }
    eng::Sprite* getEquipBGSprite() const { return m_pWhiteBG; }
    // The bright sprite stands for its button here even while the dark one is shown in its place.
    eng::Sprite* getSellButtonSprite() const { return m_pSaleBright; }
    eng::Sprite* getStrenghenButtonSprite() const { return m_pStrengthenBright; }
    eng::Sprite* getEquipButtonSprite() const { return m_pEquipBright; }
    // The three flags are false until initInfo sets them by mode. The click methods do not test
    // them, so the caller asks first.
    bool sellDisabled() const { return m_sellDisabled; }
    bool strengthenDisabled() const { return m_strengthenDisabled; }
    bool putOnDisabled() const { return m_putOnDisabled; }
    // Still owned by the card. Its "name", "id", "lv", "type", "img" and "price" are all strings,
    // written by initInfo.
    eng::Dictionary* saleInfo() const { return m_saleInfo; }
    eng::Dictionary* entry() const { return m_entry; }

    // These six setters ignore the disabled flags and would show a button that the mode has
    // hidden, so they are for enabled buttons.
    void setSellButtonNormalState() { setPressed(m_pSaleBright, m_pSaleDark, false); }
    void setStrenghenButtonNormalState() { setPressed(m_pStrengthenBright, m_pStrengthenDark, false); }
    void setEquipButtonNormalState() { setPressed(m_pEquipBright, m_pEquipDark, false); }
    void setSellButtonSelectedState() { setPressed(m_pSaleBright, m_pSaleDark, true); }
    void setStrenghenButtonSelectedState() { setPressed(m_pStrengthenBright, m_pStrengthenDark, true); }
    void setEquipButtonSelectedState() { setPressed(m_pEquipBright, m_pEquipDark, true); }

    void setPutOnMode();
    void setNotPutOnMode();

    void onSaleButtonCliked(eng::Ref* sender);
    void onStrenghenButtonCliked(eng::Ref* sender);
    void onEquipButtonCliked(eng::Ref* sender);

    // Not owned.
    CEquipmentSystemSubLayerDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    // The card's messages go to its delegate.
    class DelegateUi : public ReplyUi {
    public:
        explicit DelegateUi(CEquipmentSystemSubLayer* card) : m_card(card) {}
        void showMessage(const std::string& text) override;
        void stopBusy() override;

    private:
        // The card holds this object by value, so the pointer is valid for as long as the object
        // exists.
        CEquipmentSystemSubLayer* m_card;
    };

    static void setPressed(eng::Sprite* bright, eng::Sprite* dark, bool pressed);
    void onPutOn();

    // Declared before m_reply, which receives its address: members are built in this order and
    // destroyed in reverse, so the handler never outlives its ui.
    DelegateUi m_ui;
    ReplyHandler m_reply;
    // Retained by initInfo and released when replaced or in the destructor.
    eng::Dictionary* m_entry = nullptr;
    eng::Dictionary* m_saleInfo = nullptr;
    // m_pagePlayerKey is set in mode 1 only, and goes out as "pk" with the put-on.
    std::string m_pieceId, m_itemKey, m_pagePlayerKey, m_wearerKey;
    bool m_sellDisabled = false, m_strengthenDisabled = false, m_putOnDisabled = false;
    // True from the put-on click until stopBusy; further clicks are ignored meanwhile.
    bool m_putOnBusy = false;

    eng::LabelTTF *m_pPlayerName = nullptr, *m_pPropName = nullptr, *m_pLevel = nullptr, *m_pZhandouli = nullptr,
                  *m_pPrice = nullptr;
    // Only its position is used: initInfo places the item's picture there as a child of the card.
    eng::Node* m_pPropFrame = nullptr;
    eng::Sprite *m_pWhiteBG = nullptr, *m_pPriceFrame = nullptr, *m_pSaleBright = nullptr, *m_pSaleDark = nullptr,
                *m_pStrengthenBright = nullptr, *m_pStrengthenDark = nullptr, *m_pEquipBright = nullptr,
                *m_pEquipDark = nullptr, *m_pWorn = nullptr;
};

ENG_LAYOUT_LOADER(CEquipmentSystemSubLayerLayerLoader, CEquipmentSystemSubLayer, eng::LayerLoader);
