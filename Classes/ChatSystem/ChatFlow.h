#pragma once
// What the chat page's openers need of it. The page itself is ChatSystem.h, opened through the
// page table ("ChatSystem").
namespace eng {
class Array;
}
class ScreenLayer;

namespace chat {

// The chat page `page` lists `records` (the lines kept while it was closed); any other page
// is left as it is.
void showRecords(ScreenLayer* page, eng::Array* records);

}  // namespace chat
