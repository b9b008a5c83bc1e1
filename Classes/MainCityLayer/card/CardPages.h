#pragma once
// The card inventory's computation, with no engine in it: the two sort orders, the 2 x 3
// pages and their slot codes, the page a swipe leads to and the sale request's id list (the
// next bench seat's price is lineup::seatPrice, shared with the roster and the lineup).
#include "MainCityLayer/card/CardRecords.h"
#include <string>
#include <utility>
#include <vector>

namespace cardpages {

constexpr int kPerPage = 6;
// A swipe must travel further than this to turn the page.
constexpr float kSwipeDistance = 120;
// A touch that travels further than this horizontally is not a tap.
constexpr float kTapSlack = 106.666664f;
// Where the page puts the content offset so that the new page slides in.
constexpr float kSlideOffset = 500;
// An entry repeated more than this in the card-list reply counts this often; the entry
// list holds at most kMaxEntries.
constexpr int kMaxRepeat = 100;
constexpr size_t kMaxEntries = 2000;

enum Tab { kPlayerTab = 1, kCoachTab = 2 };

// For each i, for each later j: swap when jFirst(i, j) says the entry at j belongs first.
template <class Entry, class Before>
void exchangeSort(std::vector<Entry>& entries, Before jFirst) {
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (jFirst(entries[i], entries[j])) std::swap(entries[i], entries[j]);
}

// Coach cards by experience, most first; player cards by quality, then stars, highest first.
// Both by the same exchange sort, so equal cards end as it leaves them.
void sortCoachCards(std::vector<sExpCard>& cards);
void sortPlayerCards(std::vector<sPlayerCard>& cards);

// n cards: n / 6 rounded up, at least 1.
int pageCount(size_t n);
// The page number as it shows under the cards: "2/5".
std::string pageText(int page, int pages);
// Page after page, up to six codes each: "plc<i>" (player tab) or "exp<i>" (coach tab).
std::vector<std::vector<std::string>> pageLists(Tab tab, size_t n);
// A slot code's kind ("plc", "exp"; the card picker's "pla", "uPc", "uPa") and index; false
// for anything else.
bool parseSlot(const std::string& code, std::string* kind, size_t* index);

// The page a finished swipe shows, or -1 when the page stays. dx: end x minus start x;
// offsetX: the scroll view's content offset as the drag left it.
int pageAfterSwipe(int page, int pages, float dx, float offsetX);

// The selected instance ids: player cards, then coach cards, each in selection order, "|".
std::string saleIds(const std::vector<sPlayerCard>& players, const std::vector<sExpCard>& coaches);

// Removes the first card with this id; false when none has it.
template <class Card>
bool removeFirstById(std::vector<Card>& cards, const std::string& id) {
    for (auto it = cards.begin(); it != cards.end(); ++it) {
        if (it->id == id) {
            cards.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace cardpages
