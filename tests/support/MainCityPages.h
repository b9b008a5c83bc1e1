#pragma once
// The pages the main city's buttons open: the shared stand-in pages and the built ones.
#include "CreerRoadSystem/CreerRoadSystem.h"
#include "DarkMarket/DarkMarket.h"
#include "Equipment/EquipmentSystemLayer.h"
#include "FightingSystem/FightingSystem.h"
#include "LuckyDrawSystem/LuckyMallSystem.h"
#include "LuckyTrunTable/LuckyTurnTable.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MainCityLayer/card/CardProp.h"
#include "PlayerSystem/PlayerSystem.h"
#include "RechargePresent/RechargePresent.h"
#include "RechargeSystem/Recharge360/RechargeSystem360.h"
#include "RechargeSystem/RechargeSystem.h"
#include "PresentExchange/PresentExchange.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "SuperMarketSystem/SuperMarketSystem.h"
#include "SevenDaysPackageSystem/SevenDaysPackageSystem.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"
#include "TestHost.h"
#include "WealClubSystem/WealClubSystem.h"
#include <string>
#include <vector>

namespace citytest {

// The shop, reward and recharge pages.
inline bool isShopPage(ScreenLayer* p) {
    return dynamic_cast<LuckyMallSystem*>(p) || dynamic_cast<SuperMarketSystem*>(p) || dynamic_cast<DarkMarket*>(p) ||
           dynamic_cast<LuckyTurnTable*>(p) || dynamic_cast<RechargePresent*>(p) ||
           dynamic_cast<SevenDaysPackageSystem*>(p) || dynamic_cast<WealClubSystem*>(p) ||
           dynamic_cast<PresentExchange*>(p) || dynamic_cast<RechargeSystem360*>(p) ||
           dynamic_cast<RechargeSystem*>(p);
}

inline std::vector<ScreenLayer*> openPages() {
    std::vector<ScreenLayer*> out;
    for (ScreenLayer* p : eng::TestHost::findAllOfKind<ScreenLayer>())
        if (dynamic_cast<SetLineupSystem*>(p) || dynamic_cast<CCardProp*>(p) ||
            dynamic_cast<CreerRoadSystem*>(p) || dynamic_cast<TacticalUpgradeSystem*>(p) ||
            dynamic_cast<FightingSystem*>(p) || dynamic_cast<PlayerSystem*>(p) || dynamic_cast<CPlayerUpgrade*>(p) ||
            dynamic_cast<CPlayerPromoteStep*>(p) || dynamic_cast<CEquipmentSystemLayer*>(p) || isShopPage(p))
            out.push_back(p);
    return out;
}

inline std::string pageNameOf(ScreenLayer* page) {
    if (dynamic_cast<CCardProp*>(page)) return "CCardProp";
    if (dynamic_cast<CreerRoadSystem*>(page)) return "CreerRoadSystem";
    if (dynamic_cast<TacticalUpgradeSystem*>(page)) return "TacticalUpgradeSystem";
    if (dynamic_cast<FightingSystem*>(page)) return "FightingSystem";
    if (dynamic_cast<PlayerSystem*>(page)) return "PlayerSystem";
    if (dynamic_cast<CPlayerUpgrade*>(page)) return "CPlayerUpgrade";
    if (dynamic_cast<CPlayerPromoteStep*>(page)) return "CPlayerPromoteStep";
    if (dynamic_cast<CEquipmentSystemLayer*>(page)) return "CEquipmentSystemLayer";
    if (dynamic_cast<LuckyMallSystem*>(page)) return "LuckyMallSystem";
    if (dynamic_cast<SuperMarketSystem*>(page)) return "SuperMarketSystem";
    if (dynamic_cast<DarkMarket*>(page)) return "DarkMarket";
    if (dynamic_cast<LuckyTurnTable*>(page)) return "LuckyTurnTable";
    if (dynamic_cast<RechargePresent*>(page)) return "RechargePresent";
    if (dynamic_cast<RechargeSystem360*>(page)) return "RechargeSystem360";
    if (dynamic_cast<RechargeSystem*>(page)) return "RechargeSystem";
    if (dynamic_cast<SevenDaysPackageSystem*>(page)) return "SevenDaysPackageSystem";
    if (dynamic_cast<WealClubSystem*>(page)) return "WealClubSystem";
    if (dynamic_cast<PresentExchange*>(page)) return "PresentExchange";
    return dynamic_cast<SetLineupSystem*>(page) ? "SetLineupSystem" : "";
}

// Its own close button (the built pages' step at once: their first load may still be out).
inline bool tapClose(ScreenLayer* page) {
    if (auto* lineup = dynamic_cast<SetLineupSystem*>(page)) {
        lineup->LineupCloseAction(nullptr);
        return true;
    }
    if (dynamic_cast<CreerRoadSystem*>(page)) {
        // Past its busy indicator and the box of a road that did not come.
        eng::TestHost::advanceSeconds(0.5);
        for (MyMessageBox* m : eng::TestHost::findAllOfKind<MyMessageBox>(page))
            eng::TestHost::tapNode(eng::TestHost::findByName("middleSureMenu", m));
        return eng::TestHost::tapNode(eng::TestHost::findByName("closeMenu", page));
    }
    if (auto* tactics = dynamic_cast<TacticalUpgradeSystem*>(page)) {
        tactics->tacticalUpgradeClose(nullptr);
        return true;
    }
    if (auto* strength = dynamic_cast<FightingSystem*>(page)) {
        strength->CloseAction(nullptr);
        return true;
    }
    // The roster page's busy indicator covers it until its first request has gone out.
    if (auto* roster = dynamic_cast<PlayerSystem*>(page)) {
        roster->CloseMenuAction(nullptr);
        return true;
    }
    if (dynamic_cast<CPlayerUpgrade*>(page) || dynamic_cast<CPlayerPromoteStep*>(page))
        return eng::TestHost::tapNode(eng::TestHost::findByName("back", page));
    if (auto* bag = dynamic_cast<CEquipmentSystemLayer*>(page)) {
        bag->onBackCliked(nullptr);
        return true;
    }
    if (dynamic_cast<LuckyMallSystem*>(page)) return eng::TestHost::tapNode(eng::TestHost::findByName("BackMenu", page));
    if (dynamic_cast<SuperMarketSystem*>(page))
        return eng::TestHost::tapNode(eng::TestHost::findByName("closeMenu", page));
    if (auto* market = dynamic_cast<DarkMarket*>(page)) {
        market->CloseMenuAction(nullptr);
        return true;
    }
    if (auto* turntable = dynamic_cast<LuckyTurnTable*>(page)) {
        turntable->LuckyBacktoMainAction(nullptr);
        return true;
    }
    // Both may be under the busy box of a request nobody answered.
    if (auto* gifts = dynamic_cast<SevenDaysPackageSystem*>(page)) {
        gifts->CloseMenuAction(nullptr);
        return true;
    }
    if (auto* rewards = dynamic_cast<RechargePresent*>(page)) {
        rewards->Present_Back_Main_Scene(nullptr);
        return true;
    }
    // The missions page's busy indicator covers it until its first list is in.
    if (auto* missions = dynamic_cast<WealClubSystem*>(page)) {
        missions->CloseMenuAction(nullptr);
        return true;
    }
    if (dynamic_cast<PresentExchange*>(page)) return eng::TestHost::tapNode(eng::TestHost::findByName("exitMenu", page));
    return eng::TestHost::tapNode(eng::TestHost::findByName("closeButton", page));
}

// The development, equipment and shop pages under root, root itself left out (a page's children are not
// searched for more).
inline std::vector<ScreenLayer*> pagesOver(eng::Node* root) {
    std::vector<ScreenLayer*> out;
    for (ScreenLayer* p : eng::TestHost::findAllOfKind<ScreenLayer>(root))
        if (p != root && (dynamic_cast<CPlayerUpgrade*>(p) || dynamic_cast<CPlayerPromoteStep*>(p) ||
                          dynamic_cast<CEquipmentSystemLayer*>(p) || isShopPage(p)))
            out.push_back(p);
    return out;
}
// What the opener called on the page that the page keeps (the lottery's opener marker).
inline std::vector<std::string> callsOf(ScreenLayer* page) {
    if (auto* lottery = dynamic_cast<LuckyMallSystem*>(page))
        return lottery->layerBack() ? std::vector<std::string>{"setLayerBack(" + std::to_string(lottery->layerBack()) + ")"}
                                    : std::vector<std::string>{};
    (void)page;
    return {};
}

// The level-up and promotion pages open anywhere, and the player each was handed.
inline std::vector<ScreenLayer*> developmentPages(eng::Node* root = nullptr) {
    std::vector<ScreenLayer*> out;
    for (ScreenLayer* p : eng::TestHost::findAllOfKind<ScreenLayer>(root))
        if (dynamic_cast<CPlayerUpgrade*>(p) || dynamic_cast<CPlayerPromoteStep*>(p)) out.push_back(p);
    return out;
}
inline std::string developmentTarget(ScreenLayer* page) {
    if (auto* u = dynamic_cast<CPlayerUpgrade*>(page)) return u->targetKey();
    if (auto* p = dynamic_cast<CPlayerPromoteStep*>(page)) return p->targetKey();
    return "";
}

}  // namespace citytest
