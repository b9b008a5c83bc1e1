#pragma once
// The pictures a player card shows wherever it is drawn: the background of its quality grade
// and the position plate of its colour band.
#include <string>

namespace eng {
class Sprite;
}

// Background of quality grade 1 to 15 ("public_sportsman_white_80.png" for 1-3 ...), or null.
const char* qualityFrame(int grade);
// Position plate of colour band 1 to 5 ("public_position_gray.png" ...), or null.
const char* gradeFrame(int band);
// Shows the frame on the sprite; nothing for a null sprite or an empty name (the cache logs
// a frame it lacks).
void showFrame(eng::Sprite* sprite, const std::string& frameName);
