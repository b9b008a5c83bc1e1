#pragma once
// The sports hall's own rule with no engine in it: the frame of a gift by its level.
namespace hall {

constexpr int kRows = 5;
// "public_gray_bg.png" … "public_yellow_bg.png" for levels 1 … 5; null for another level
// (the frame stays as it is).
const char* giftFrame(int level);

}  // namespace hall
