#pragma once
// What openers see of the black market: the page, made and not yet added (its opener adds it
// at 9). Null when its layout could not be read.
#include "ScreenLayer.h"

namespace darkmarket {

ScreenLayer* showDarkMarket();

}  // namespace darkmarket
