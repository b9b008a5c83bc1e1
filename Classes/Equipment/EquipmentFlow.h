#pragma once
// What the equipment pages offer their openers: the bag (general, or one player's slot
// picker), the strengthening page, and how they and their cards and sell dialog report back.
#include "Containers.h"
#include "MainCityLayer/DevelopmentDelegates.h"
#include "ScreenLayer.h"
#include <string>

// An equipment card's listener. The bag implements all four; the result window keeps the
// empty defaults.
class CEquipmentSystemSubLayerDelegate {
public:
    virtual ~CEquipmentSystemSubLayerDelegate() = default;
    // The strengthen button, with the card's list entry.
    virtual void callStrenghtenPage(eng::Dictionary* entry) { (void)entry; }
    // A put-on failure or notice to show.
    virtual void callMessageBox(const std::string& text) { (void)text; }
    // A put-on succeeded: `pieceId` is now worn by `playerKey`.
    virtual void callPutOnFinished(const std::string& pieceId, const std::string& playerKey) {
        (void)pieceId;
        (void)playerKey;
    }
    // The sell button, with the card's sale information.
    virtual void callEquipmentSellConfigPage(eng::Dictionary* saleInfo) { (void)saleInfo; }
};

// The sell dialog's listener: the player confirmed the sale of `pieceId`.
class CEquipmentSellConfigLayerDelegate {
public:
    virtual ~CEquipmentSellConfigLayerDelegate() = default;
    virtual void callSellOK(const std::string& pieceId) { (void)pieceId; }
};

namespace equipment {

// How the bag is opened: the general bag (mode 3, every tab) or the slot picker (mode 1, the
// slot 0-4 of the player `playerKey`).
struct BagOpening {
    int mode = 3;
    int slot = -1;
    std::string playerKey;
    CEquipmentSystemLayerDelegate* delegate = nullptr;
    bool notifyOnClose = false;  // setCallDelegete: close calls the delegate's callEquipmentClose
};

// The bag, made and set up, not yet added (its opener adds it at 9). Null when its layout
// could not be read.
ScreenLayer* showBag(const BagOpening& how);
// The general bag, as the page table opens it by name.
ScreenLayer* showGeneralBag();
// The strengthening page for one list entry; `fromBag` disables its change button.
ScreenLayer* showStrengthen(eng::Dictionary* entry, bool fromBag, CStrenghenPageDelegate* delegate);
// The strengthening page with no piece yet, as the page table makes it.
ScreenLayer* showStrengthenPage();

}  // namespace equipment
