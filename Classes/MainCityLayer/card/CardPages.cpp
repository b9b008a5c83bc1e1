/*
 * Plain arithmetic and string work for a bag of cards, free of page state. Counts become slot
 * codes such as "plc7", grouped six to a page, and parseSlot turns a code back into an index into
 * the card list. Those indexes hold only while the list keeps its order, so sorting comes before
 * pageLists.
 */
#include "MainCityLayer/card/CardPages.h"
#include "TextUtils.h"
#include <optional>
#include <utility>

namespace cardpages {

void sortCoachCards(std::vector<sExpCard>& cards) {
    // A value that is no number counts as 0.
    exchangeSort(cards, [](const sExpCard& a, const sExpCard& b) { return eng::intLeaf(a.experience).value_or(0) < eng::intLeaf(b.experience).value_or(0); });
}

void sortPlayerCards(std::vector<sPlayerCard>& cards) {
    exchangeSort(cards, [](const sPlayerCard& a, const sPlayerCard& b) {
        const int qa = eng::intLeaf(a.quality).value_or(0), qb = eng::intLeaf(b.quality).value_or(0);
        return qb > qa || (qb == qa && eng::intLeaf(b.stars).value_or(0) > eng::intLeaf(a.stars).value_or(0));
    });
}

int pageCount(size_t n) {
    // 13 cards: (13 + 5) / 6 = 3 pages.
    const size_t pages = (n + kPerPage - 1) / kPerPage;
    return pages < 1 ? 1 : static_cast<int>(pages);
}

std::vector<std::vector<std::string>> pageLists(Tab tab, size_t n) {
    const char* prefix = tab == kCoachTab ? "exp" : "plc";
    std::vector<std::vector<std::string>> pages;
    // No cards give no pages here, although pageCount(0) is 1.
    for (size_t i = 0; i < n; ++i) {
        if (i % kPerPage == 0) pages.emplace_back();
        pages.back().push_back(prefix + std::to_string(i));
    }
    return pages;
}

bool parseSlot(const std::string& code, std::string* kind, size_t* index) {
    if (code.size() < 4) return false;
    const std::string k = code.substr(0, 3);
    if (k != "plc" && k != "exp" && k != "pla" && k != "uPc" && k != "uPa") return false;
    size_t n = 0;
    for (size_t i = 3; i < code.size(); ++i) {
        // Checked before the multiplication, so n stays at or below 1000000009.
        if (code[i] < '0' || code[i] > '9' || n > 100000000) return false;
        n = n * 10 + static_cast<size_t>(code[i] - '0');
    }
    *kind = k;
    *index = n;
    return true;
}

int pageAfterSwipe(int page, int pages, float dx, float offsetX) {
    if (pages < 1) return -1;
    // Distance and offset must agree in direction; from page 4 of 5, counted from 0, the next is
    // 0.
    if (dx < 0 && -dx > kSwipeDistance && offsetX < 0) return page + 1 >= pages ? 0 : page + 1;
    if (dx > 0 && dx > kSwipeDistance && offsetX > 0) return page - 1 < 0 ? pages - 1 : page - 1;
    return -1;
}

std::string saleIds(const std::vector<sPlayerCard>& players, const std::vector<sExpCard>& coaches) {
    std::string out;
    for (const sPlayerCard& c : players) out += (out.empty() ? "" : "|") + c.id;
    for (const sExpCard& c : coaches) out += (out.empty() ? "" : "|") + c.id;
    return out;
}

std::string pageText(int page, int pages) { return std::to_string(page) + "/" + std::to_string(pages); }

}  // namespace cardpages
