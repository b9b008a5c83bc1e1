#pragma once
// The cards a club holds outside its roster, as every card page keeps them: player cards and
// experience (coach) cards, plain value records (every field a text, numbers in decimal;
// copied and assigned field by field). A card list
// is built from the card-list reply's entries joined with the game database (setDetailInfo).
//
// Also the shared vocabulary for drawing a player: quality grades, colour bands and the
// picture names made from them.
#include "Containers.h"
#include <string>
#include <vector>

struct sPlayerCard {
    std::string key;         // prop key (zq_prop.key)
    std::string level;       // entry "dj"
    std::string basePay;     // zq_basketballer.p_basepay
    std::string experience;  // zq_prop.p_baller_experience
    std::string image;       // portrait frame without ".png"
    std::string quality;     // 1-15
    std::string colour;      // 1-5 (zq_prop.p_level)
    std::string id;          // instance id, entry "id"
    std::string position;    // suggested positions
    std::string price;       // entry "jg"
    std::string power;       // entry "zdl"
    std::string name;
    std::string defence;
    std::string teamwork;
    std::string stability;
    std::string speed;
    std::string shooting;
    std::string steal;
    std::string passing;
    std::string jumping;
    std::string stars;       // 1-5, entry "ys"

};

struct sExpCard {
    std::string key;         // always begins with "dj"
    std::string experience;
    std::string image;       // zq_prop.p_img
    std::string colour;
    std::string id;
    std::string price;
    std::string name;

};

// A prop key whose first two characters are "dj" is an experience card; any other a player card.
bool isExpCardKey(const std::string& propKey);

// The card-list fill. entries: card entries (engine dictionaries "pk", "id", "dj", "jg",
// "zdl", "ys"), in order, repeats included. Both lists are emptied first. Runs on
// global_pDB; the rows pass through the card pages' row list.
void setDetailInfo(eng::Array* entries, std::vector<sPlayerCard>& playerCards, std::vector<sExpCard>& expCards);
// The same fill for a list that leads with `leadingPlayers` own players (roster records as
// the roster reply gives them): those go to ownPlayers in order, the entries after them are
// cards as above.
void setDetailInfo(eng::Array* entries, size_t leadingPlayers, std::vector<eng::Dictionary*>& ownPlayers,
                   std::vector<sPlayerCard>& playerCards, std::vector<sExpCard>& expCards);

// The card pages' row list (the rows of the last card query, as dictionaries).
eng::Array* cardRowList();

// ---- Quality grades and colours ----

// Grade name of a quality 1-15 ("d-" .. "s+"); empty outside.
std::string gradeName(int quality);
// Colour index 1-5 of a quality by its band ((q - 1) / 3 + 1); 0 outside 1-15.
int colourOfQuality(int quality);
// The colour word of an index 1-5: for card and property frames ("white" first) or for
// position frames, star frames and backgrounds ("gray" first). Empty outside 1-5.
std::string frameColourWord(int colour);
std::string positionColourWord(int colour);

// Picture names; empty when the value is outside its range.
std::string smallGradeBadge(int quality);   // "public_<grade>.png"
std::string largeGradeBadge(int quality);   // "Players_Level_<grade>.png"
std::string cardFrameSmall(int colour);     // "public_sportsman_<white..>_80.png"
std::string cardFrameLarge(int colour);     // "public_sportsman_<white..>_170.png"
std::string positionFrame(int colour);      // "public_position_<gray..>.png"
std::string starFrameLarge(int colour);     // "public_position_b_<gray..>.png"
std::string propertyFrame(int colour);      // "public_property_<white..>.png"
// "public_<gray..>_bg.png", or "_bg1.png" with second.
std::string backgroundPicture(int colour, bool second);
std::string lotteryBackground(int colour, bool second);  // "Luckydraw_<gray..>_bg(1).png"
