#pragma once
// What openers see of the seven-day gift page: its Show step.
class ScreenLayer;

namespace sevendays {
// SevenDaysPackageSystem::ShowSevenDaysPackageSystem: the page, not yet added (null when its
// layout could not be read).
ScreenLayer* showSevenDaysPackageSystem();
}  // namespace sevendays
