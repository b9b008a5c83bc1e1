#pragma once
// What openers see of the lucky turntable: its Show step. The main city adds it at depth 9.
class ScreenLayer;

namespace turntable {
// LuckyTurnTable::ShowLuckyTurnTable: the page, or null when its layout could not be read.
ScreenLayer* showLuckyTurnTable();
}  // namespace turntable
