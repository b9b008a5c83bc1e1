#pragma once
// How the card picker hands its picks back to the page that opened it.
#include "Containers.h"
#include "MainCityLayer/card/CardRecords.h"
#include <vector>

class CBeSwallowedPageDelegate {
public:
    virtual ~CBeSwallowedPageDelegate() = default;
    // Called at most once, just before the picker closes. The lists are the picker's and
    // valid only during the call: own players (roster records), player cards, coach cards.
    virtual void callSendSecltList(std::vector<eng::Dictionary*>& players, std::vector<sPlayerCard>& playerCards,
                                   std::vector<sExpCard>& expCards) {
        (void)players;
        (void)playerCards;
        (void)expCards;
    }
};
