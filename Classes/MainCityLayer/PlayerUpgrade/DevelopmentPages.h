#pragma once
// The player development pages their openers show: the level-up page
// (CPlayerUpgrade::ShowPlayerUpgradePage) and the promotion page
// (CPlayerPromoteStep::ShowPlayerPromoteStepPage). Both take initInfo with a roster record,
// setIsNotEnterFromMainCity, setPlayerPageUseDelegate / setLineUpPageUseDelegate and report
// their close to m_pDelegate.
#include "MainCityLayer/PlayerUpgrade/PlayerPromoteStep.h"
#include "MainCityLayer/PlayerUpgrade/PlayerUpgrade.h"
