#pragma once
// A page opened where the player opens most of them: the main city as the running scene, its
// button tapped through the real touch path, the one page of that kind it put on.
#include "LoginFixture.h"
#include "MainCityLayer/MainCityLayer.h"
#include "Director.h"
#include "TestHost.h"

namespace citytest {

// The main city as the running scene with its sheets loaded (one per frame), the game
// server's records cleared; null when it is not the running scene.
inline MainCityLayer* openCity(standin::GameServer& game) {
    eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
    eng::TestHost::advanceSeconds(1.5);
    MainCityLayer* city = logintest::running<MainCityLayer>();
    if (city) game.kit().clearRecords();
    return city;
}

// The city, its button `button` tapped, and the one page of kind Page after `settleSeconds`
// (its first replies in); null when the city, the button or one such page is missing.
template <class Page>
Page* openFromCity(standin::GameServer& game, const char* button, double settleSeconds,
                   MainCityLayer** city = nullptr) {
    MainCityLayer* c = openCity(game);
    if (city) *city = c;
    if (!c || !eng::TestHost::tapNamed(button)) return nullptr;
    auto pages = eng::TestHost::findAllOfKind<Page>();
    if (pages.size() != 1) return nullptr;
    eng::TestHost::advanceSeconds(settleSeconds);
    return pages[0];
}

}  // namespace citytest
