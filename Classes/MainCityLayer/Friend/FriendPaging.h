#pragma once
// The friend list's page arithmetic, without the engine's nodes.
#include "Geometry.h"
#include <cstddef>

namespace friendpaging {
// A swipe turns a page only when it travels farther than this.
constexpr float kSwipeDistance = 120;
// Where the list's offset jumps so the new page slides in from that side.
constexpr float kSlideOffset = 500;
// What the server's counts may be before they size anything.
constexpr int kMaxPages = 1000;
constexpr int kMaxCount = 100000;
constexpr std::size_t kMaxTiles = 20;

// The page a swipe turns to (wrapping round), or -1 when it turns none: 2 pages or more, a
// horizontal travel over kSwipeDistance, and the list dragged the same way (finger left:
// offset below 0, the next page; finger right: offset above 0, the previous one).
int pageAfterSwipe(int current, int pageCount, float startX, float endX, float offsetX);
// Tile i of a page: two columns, rows going down from the container's top.
eng::Point tilePosition(std::size_t i, const eng::Size& tile, float containerHeight);
// A server count held to 0..limit.
int bounded(int value, int limit);
}  // namespace friendpaging
