// The right-hand side of the roster page: the selected player's card and the five equipment
// slots, filled from his player record, the game database and the worn items ("uit").
#include "CardPictures.h"
#include "PageKit.h"
#include "Log.h"
#include "Equipment/EquipmentFlow.h"
#include "MainCityLayer/card/CardRecords.h"
#include "PlayerState.h"
#include "PlayerSystem/PlayerSystem.h"
#include "RequestEnvelope.h"
#include "Pages.h"

using namespace eng;

// The request names the club but no single player, so the rows that come back are matched to a
// player later, by their "pk".
void PlayerSystem::getPlayerEquipmentAction() {
    m_reply.send(GameRequest("ml", "uit")
                     .add("id", "0")
                     .add("ouk", m_clubKey)
                     .add("pk", "chuan")
                     .add("ik", ""));
}

// Replaces the whole list and then redraws the selected player. Without the clearing, items taken
// off since the last reply would still be drawn.
void PlayerSystem::onEquipment(Dictionary* element) {
    m_equipment->removeAllObjects();
    m_equipment->addObjectsFromArray(recordsOf(element));
    playerInformaintionUpdateWithIndex(m_selection);
}

// Resets both the picture and the background of each slot. changePlayerEquipment draws only slots
// that have an item, so without this reset the previous player's items would stay on the card.
void PlayerSystem::setALLEquipmentISNULL() {
    for (int i = 0; i < roster::kSlots; ++i) {
        showFrame(m_pSlotSprites[i], kEmptySlot);
        showFrame(m_pSlotBackgrounds[i], kEmptySlot);
    }
}

// Draws one worn item into the slot its "wz" names; a position that maps to no slot is ignored.
// When itemColour gives 0 the background is left alone, so the caller must have emptied the slots
// first.
void PlayerSystem::changePlayerEquipment(Dictionary* record) {
    const int slot = roster::slotOfPosition(valueOf(record, "wz"));
    if (slot < 0) return;
    const std::string item = valueOf(record, "ik");
    showFrame(m_pSlotSprites[slot], item + ".png");
    // Only the item's own colour key of this slot has a background.
    if (const int colour = roster::itemColour(item, slot)) showFrame(m_pSlotBackgrounds[slot], propertyFrame(colour));
}

// All stars are shown again first, because the previous player may have hidden some. A count of 3
// then hides indexes 3 and 4. A count outside the range leaves every star visible and the frame
// unchanged. The slot count doubles as the number of stars.
void PlayerSystem::SetStarNumAndUpdatePositionBKSprite2(Sprite* frame, Sprite* const stars[roster::kSlots], int count) {
    for (int i = 0; i < roster::kSlots; ++i)
        if (stars[i]) stars[i]->setVisible(true);
    if (count < 1 || count > roster::kSlots) return;
    for (int i = count; i < roster::kSlots; ++i)
        if (stars[i]) stars[i]->setVisible(false);
    showFrame(frame, starFrameLarge(count));
}

// Redraws the whole card for one roster index. An index outside the list, as with an empty roster,
// returns before anything on the card is touched.
void PlayerSystem::playerInformaintionUpdateWithIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_players->count())) return;
    auto* player = dynamic_cast<Dictionary*>(m_players->objectAtIndex(index));
    if (m_pFrame) m_pFrame->setVisible(true);
    setALLEquipmentISNULL();
    const std::string key = valueOf(player, "bk");
    // The list holds items of different players, so only rows whose "pk" equals this player's "bk"
    // are drawn.
    for (Ref* r : *m_equipment) {
        auto* e = dynamic_cast<Dictionary*>(r);
        if (valueOf(e, "pk") == key) changePlayerEquipment(e);
    }
    // A key with no row leaves the portrait as it was.
    const std::string image = playerColumn(key, "p_images");
    if (!image.empty()) showFrame(m_pAvatar, image + ".png");
    // Outside 1-15 the badge and the frame stay as they were.
    const int quality = intLeaf(valueOf(player, "pz")).value_or(0);
    showFrame(m_pGrade, largeGradeBadge(quality));
    showFrame(m_pFrame, cardFrameLarge(colourOfQuality(quality)));
    kit::setLabel(m_pLevel, "LV." + valueOf(player, "dj"));
    // The table holds pointers to members, not labels, so one static copy serves every page. "zzd"
    // is listed twice because two labels show it.
    static const std::pair<LabelTTF* PlayerSystem::*, const char*> kLabels[] = {
        {&PlayerSystem::m_pPosition, "wz"},  {&PlayerSystem::m_pSalary, "gz"},    {&PlayerSystem::m_pZhandouli, "zzd"},
        {&PlayerSystem::m_pPlayerZdl, "zzd"}, {&PlayerSystem::m_pDefence, "dfc"},  {&PlayerSystem::m_pStability, "wd"},
        {&PlayerSystem::m_pShooting, "ptl"}, {&PlayerSystem::m_pPassing, "pcq"},  {&PlayerSystem::m_pTeamwork, "ph"},
        {&PlayerSystem::m_pSpeed, "psd"},    {&PlayerSystem::m_pSteal, "pqd"},    {&PlayerSystem::m_pJumping, "tt"}};
    // Here `key` is the record field and hides the player key declared above.
    for (const auto& [label, key] : kLabels) kit::setLabel(this->*label, valueOf(player, key));
    SetStarNumAndUpdatePositionBKSprite2(m_pLevelBKSprite, m_pStars, intLeaf(valueOf(player, "ysc")).value_or(0));
}

// ---- the slots and the bag ----

void PlayerSystem::afterClickEquipMenuWitTag(int slot) {
    playClickSound();
    // No player shown (an empty roster): no slot to fill.
    if (m_currentKey.empty()) return;
    // Finds the item this player wears in the tapped slot; the first match ends the search.
    Dictionary* worn = nullptr;
    for (Ref* r : *m_equipment) {
        auto* e = dynamic_cast<Dictionary*>(r);
        if (valueOf(e, "pk") == m_currentKey && roster::slotOfPosition(valueOf(e, "wz")) == slot) {
            worn = e;
            break;
        }
    }
    // An empty slot opens the bag for this slot and player, while a worn one opens the strengthen
    // page below.
    if (!worn) {
        openBag(1, slot, &global_bIsSecondLayerOpen);
        return;
    }
    // Opened from a worn slot, it keeps its change-equipment button.
    pages::open(equipment::showStrengthen(worn, false, this), pages::Opener{this, &global_bIsSecondLayerOpen, true},
                kPageZ);
}

void PlayerSystem::openBag(int mode, int slot, bool* depthFlag) {
    equipment::BagOpening how;
    // This assignment replaces the whole struct, so the delegate and the close notice have to be
    // set after it. Modes other than 1 pass on neither slot nor player.
    if (mode == 1) how = {1, slot, m_currentKey};
    how.delegate = this;
    how.notifyOnClose = true;
    ScreenLayer* page = equipment::showBag(how);
    if (!page) return;
    pages::open(page, pages::Opener{this, depthFlag}, kPageZ);
}

// The number each handler passes is compared with slotOfPosition, so both must keep the same slot
// order.
void PlayerSystem::capMenuAction(Ref*) { afterClickEquipMenuWitTag(0); }
void PlayerSystem::shirtMenuAction(Ref*) { afterClickEquipMenuWitTag(1); }
void PlayerSystem::cuffMenuAction(Ref*) { afterClickEquipMenuWitTag(2); }
void PlayerSystem::kneeMenuAction(Ref*) { afterClickEquipMenuWitTag(3); }
void PlayerSystem::shoesMenuAction(Ref*) { afterClickEquipMenuWitTag(4); }

void PlayerSystem::EquipmentLevelUpAction(Ref*) {
    // The -1 is never used as a slot, since openBag reads the slot only in mode 1.
    openBag(3, -1, &global_bIsSecondLayerOpen);
}

void PlayerSystem::callChangeEquipment(int slot) { openBag(1, slot); }

void PlayerSystem::callEquipmentClose() { getPlayerGBBIAction(); }
