/*
 * Shows a header and four bonus figures taken from a summary that the caller passes in, and turns
 * each button into the opening of another page. The summary is read only during
 * PlayerFightingSystemInitOrUpdate and not kept, so the figures stand until that method is called
 * again. The page sends no request itself. CloseAction is the path that reports back through
 * m_delegate, which has to be set before then for the report to arrive.
 */
#include "FightingSystem/PlayerFightingAddSystem.h"
#include "Equipment/EquipmentFlow.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "Pages.h"

using namespace eng;
using kit::leaf;
using kit::setLabel;

namespace {

// Label 1 to 4: the summary's parts of the players' share.
const char* const kParts[] = {"qydj", "ysc", "qytf", "qyik"};

}  // namespace

PlayerFightingAddSystem* PlayerFightingAddSystem::create() { return createNode<PlayerFightingAddSystem>(); }

PlayerFightingAddSystem* PlayerFightingAddSystem::ShowPlayerFightingAddSystem() {
    return showScreen<PlayerFightingAddSystem, PlayerFightingAddSystemLoader>("PlayerFightingAddSystem", kLayoutFile);
}

// Modal over the strength page; it posts nothing when it leaves.
PlayerFightingAddSystem::PlayerFightingAddSystem() : ScreenLayer(ScreenKind::Dialog) {
    setHandlesBackKey(true);
    // This page goes by the second-layer flag; the pages its buttons open are handed the
    // third-layer one.
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    addMember("headerLabel", m_header);
    // The layout's names count from 1 and the array from 0: i = 0 binds "Label1", which later
    // shows kParts[0].
    for (int i = 0; i < 4; ++i) addMember(("Label" + std::to_string(i + 1)).c_str(), m_labels[i]);
    addMenuSelector("CloseAction", ENG_MENU(PlayerFightingAddSystem::CloseAction));
    addMenuSelector("PlayerLevelUpAction", ENG_MENU(PlayerFightingAddSystem::PlayerLevelUpAction));
    addMenuSelector("PlayerStarAction", ENG_MENU(PlayerFightingAddSystem::PlayerStarAction));
    addMenuSelector("choujiangAction", ENG_MENU(PlayerFightingAddSystem::choujiangAction));
    addMenuSelector("EquipmentSystemAction", ENG_MENU(PlayerFightingAddSystem::EquipmentSystemAction));
}

void PlayerFightingAddSystem::PlayerFightingSystemInitOrUpdate(Dictionary* summary) {
    setLabel(m_header, leaf(summary, "qyz"));
    // The part stays text and only gets a sign in front, so "120" shows as "+120"; no sum is
    // checked against the header.
    for (int i = 0; i < 4; ++i) setLabel(m_labels[i], "+" + leaf(summary, kParts[i]));
}

void PlayerFightingAddSystem::PlayerLevelUpAction(Ref*) {
    pages::open("CPlayerUpgrade", pages::Opener{this, &global_bIsThirdLayerOpen, false, 0, true});
}

void PlayerFightingAddSystem::PlayerStarAction(Ref*) {
    pages::open("CPlayerPromoteStep", pages::Opener{this, &global_bIsThirdLayerOpen, false, 0, true});
}

void PlayerFightingAddSystem::choujiangAction(Ref*) {
    // The scout leaves as from the city; the strength page keeps the mark of a sub-page.
    pages::open("LuckyMallSystem", pages::Opener{this, &global_bIsThirdLayerOpen, true, 2, true});
}

void PlayerFightingAddSystem::EquipmentSystemAction(Ref*) {
    // The other shortcuts name their page, while this one hands over a bag already built, together
    // with its z order.
    pages::open(equipment::showBag({}), pages::Opener{this, &global_bIsThirdLayerOpen, false, 0, true}, kPageZ);
}

void PlayerFightingAddSystem::CloseAction(Ref*) {
    playClickSound();
    // The guard keeps the page alive until the method returns, as leaving may drop the last other
    // reference. The delegate is copied first so that no member is read after leaving.
    RefGuard self(this);
    PlayerFightingAddSystemDelegate* d = m_delegate;
    leaveScreen();
    if (d) d->afterPlayerFightingAddSystemFinish();
}

// Unlike CloseAction, this plays no click and does not call the delegate.
void PlayerFightingAddSystem::close() { removeScreen(); }
