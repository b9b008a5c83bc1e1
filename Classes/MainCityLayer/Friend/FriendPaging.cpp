/*
 * Works out the numbers behind a paged two-column tile list, with neighbouring pages wrapping
 * round.
 */
#include "MainCityLayer/Friend/FriendPaging.h"
#include <algorithm>
#include <cmath>

namespace friendpaging {

int pageAfterSwipe(int current, int pageCount, float startX, float endX, float offsetX) {
    if (pageCount < 2 || std::fabs(endX - startX) <= kSwipeDistance) return -1;
    if (endX < startX && offsetX < 0) return current + 1 >= pageCount ? 0 : current + 1;
    if (endX > startX && offsetX > 0) return current - 1 < 0 ? pageCount - 1 : current - 1;
    return -1;
}

// Places run left to right, then down: tile 3 is column 1, row 1. The engine's y axis points up,
// so rows are subtracted from the container's height.
eng::Point tilePosition(std::size_t i, const eng::Size& tile, float containerHeight) {
    const float column = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
    return eng::Point(30 + column * 1.01f * tile.width, containerHeight - 1.1f * tile.height - row * 1.2f * tile.height);
}

int bounded(int value, int limit) { return std::clamp(value, 0, limit); }

}  // namespace friendpaging
