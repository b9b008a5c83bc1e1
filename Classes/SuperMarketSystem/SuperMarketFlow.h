#pragma once
// What the shop hub's openers see of it. The page is SuperMarketSystem.h, opened through the
// page table ("SuperMarketSystem").
class ScreenLayer;

namespace market {

// A new shop hub (null when its layout could not be read); the opener adds it at depth 9.
ScreenLayer* show();

}  // namespace market
