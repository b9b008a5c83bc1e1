#pragma once
// What the main city reads on its first open (its sheets, layouts, the image and sound lists,
// its database statements), read ahead one item at a time: the loading scene reads them over
// its splash frames so that the city's first open finds them in the engine's caches.
#include <cstddef>

namespace maincity {
size_t startUpItems();
// Reads item i into its cache (0 <= i < startUpItems(); outside: nothing). Reading an item
// again, or the city reading it later, changes nothing.
void readStartUpItem(size_t i);
}  // namespace maincity
