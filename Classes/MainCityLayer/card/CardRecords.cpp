/*
 * Turns the entries of a card-list reply into card records and maps quality and colour numbers to
 * picture names. Entries are split by key prefix, each kind is looked up with one query, and the
 * server's values are then laid over the database rows, with copies made for cards held more than
 * once. Both queries use one shared row list, so fields are copied out as text before it is
 * cleared. The naming helpers give an empty text for a number outside its range, and that
 * emptiness passes through to the picture name.
 */
#include "MainCityLayer/card/CardRecords.h"
#include "PageKit.h"
#include "DBLookup.h"

namespace {

// The card pages share one lookup state (and so one row list).
struct CardRows {};
DBLookupState& rows() { return DBLookupState::of<CardRows>(); }


// Both word tables are indexed by colour - 1 and differ in the first word only.
const char* const kFrameWords[5] = {"white", "green", "blue", "purple", "yellow"};
const char* const kPositionWords[5] = {"gray", "green", "blue", "purple", "yellow"};
// Three grades to a letter, in rising order; colourOfQuality relies on that grouping.
const char* const kGrades[15] = {"d-", "d", "d+", "c-", "c", "c+", "b-", "b", "b+", "a-", "a", "a+", "s-", "s", "s+"};

// A picture name from a family word, or empty when the word is.
std::string named(const char* prefix, const std::string& word, const char* ending) {
    // Keeps an out-of-range number from producing a name such as "public_.png".
    return word.empty() ? std::string() : prefix + word + ending;
}

// Applies every entry of one kind to its list: the values of the last entry of a key land
// in every record of that key, then each instance id not yet present gets a copy of the
// first record of its key.
template <class Card, class Write>
void applyEntries(const std::vector<eng::Dictionary*>& entries, std::vector<Card>& cards, Write write) {
    // Example: one row of key A and entries A/id 1/price 10, then A/id 2/price 20. This pass
    // leaves the row with id 2 and price 20; the next adds a copy with id 1, also at price 20. An
    // entry whose key has no row adds nothing.
    for (eng::Dictionary* e : entries) {
        const std::string pk = kit::leaf(e, "pk");
        for (Card& c : cards)
            if (c.key == pk) write(c, e);
    }
    for (eng::Dictionary* e : entries) {
        const std::string pk = kit::leaf(e, "pk");
        const std::string id = kit::leaf(e, "id");
        bool present = false;
        // The whole list is searched, copies included, so an entry repeated with the same id adds
        // no second card.
        for (const Card& c : cards) present = present || c.id == id;
        if (present) continue;
        for (size_t i = 0; i < cards.size(); ++i) {
            if (cards[i].key != pk) continue;
            Card copy = cards[i];
            copy.id = id;
            cards.push_back(copy);
            // Needed for the loop to end: the copy just appended has the same key and would itself
            // be copied, without limit.
            break;
        }
    }
}

}  // namespace

// Keys shorter than two characters, the empty one included, compare unequal and so count as player
// cards.
bool isExpCardKey(const std::string& propKey) { return propKey.compare(0, 2, "dj") == 0; }

eng::Array* cardRowList() { return rows().rowList(); }

void setDetailInfo(eng::Array* entries, std::vector<sPlayerCard>& playerCards, std::vector<sExpCard>& expCards) {
    // With no leading players this list stays empty and is thrown away.
    std::vector<eng::Dictionary*> noPlayers;
    setDetailInfo(entries, 0, noPlayers, playerCards, expCards);
}

void setDetailInfo(eng::Array* entries, size_t leadingPlayers, std::vector<eng::Dictionary*>& ownPlayers,
                   std::vector<sPlayerCard>& playerCards, std::vector<sExpCard>& expCards) {
    // Cleared before anything else, so results of an earlier call never mix with new ones, even
    // when entries is null.
    ownPlayers.clear();
    playerCards.clear();
    expCards.clear();
    std::vector<eng::Dictionary*> playerEntries, expEntries;
    std::vector<std::string> playerKeys, expKeys;
    if (entries) {
        size_t index = 0;
        for (eng::Ref* r : *entries) {
            auto* e = dynamic_cast<eng::Dictionary*>(r);
            // Position alone decides, and every element is counted, even one that is not a
            // dictionary. With leadingPlayers 2 and five entries, 0 and 1 are own players and 2 to
            // 4 are cards. The pointers in ownPlayers are not retained, so the entries must
            // outlive them.
            if (index++ < leadingPlayers) {
                if (e) ownPlayers.push_back(e);
                continue;
            }
            if (!e) continue;
            const std::string pk = kit::leaf(e, "pk");
            if (isExpCardKey(pk)) {
                expEntries.push_back(e);
                // Repeated keys are kept, yet the query matches a row once however often its key
                // is listed; applyEntries makes up the missing copies.
                expKeys.push_back(pk);
            } else {
                playerEntries.push_back(e);
                playerKeys.push_back(pk);
            }
        }
    }

    DBQuery expQuery("zq_prop");
    expQuery.columns({"key", "p_baller_experience", "p_img", "p_level", "p_name"}).whereIn("key", expKeys);
    for (eng::Ref* r : *rows().lookupRows(expQuery)) {
        auto* row = static_cast<eng::Dictionary*>(r);
        sExpCard c;
        c.key = kit::leaf(row, "key");
        c.experience = kit::leaf(row, "p_baller_experience");
        c.image = kit::leaf(row, "p_img");
        c.colour = kit::leaf(row, "p_level");
        c.name = kit::leaf(row, "p_name");
        expCards.push_back(c);
    }
    // Only after the loop, since the rows are read from this list until then.
    rows().clearRowList();

    DBQuery playerQuery("zq_prop", "pr");
    // Both tables have a "key" column; the alias makes the "key" read below the prop's, which is
    // what the entries' "pk" is matched against.
    playerQuery.join("zq_basketballer", "bbr", "pr.p_use_string", "bbr.key")
        .column("pr.key", "key")
        .column("pr.p_level", "p_level")
        .column("pr.p_baller_experience", "p_baller_experience")
        .columns({"bbr.p_basepay", "bbr.p_quality_No.", "bbr.p_cname", "bbr.p_images", "bbr.p_suggestlocation",
                  "bbr.p_defencapability", "bbr.p_peihe", "bbr.p_wending", "bbr.p_sudu", "bbr.p_toulan",
                  "bbr.p_qiangduan", "bbr.p_chuanqiu", "bbr.p_tantiao"})
        .whereIn("pr.key", playerKeys);
    for (eng::Ref* r : *rows().lookupRows(playerQuery)) {
        auto* row = static_cast<eng::Dictionary*>(r);
        sPlayerCard c;
        c.key = kit::leaf(row, "key");
        c.colour = kit::leaf(row, "p_level");
        c.experience = kit::leaf(row, "p_baller_experience");
        c.basePay = kit::leaf(row, "p_basepay");
        c.quality = kit::leaf(row, "p_quality_No.");
        c.name = kit::leaf(row, "p_cname");
        c.image = kit::leaf(row, "p_images");
        c.position = kit::leaf(row, "p_suggestlocation");
        c.defence = kit::leaf(row, "p_defencapability");
        c.teamwork = kit::leaf(row, "p_peihe");
        c.stability = kit::leaf(row, "p_wending");
        c.speed = kit::leaf(row, "p_sudu");
        c.shooting = kit::leaf(row, "p_toulan");
        c.steal = kit::leaf(row, "p_qiangduan");
        c.passing = kit::leaf(row, "p_chuanqiu");
        c.jumping = kit::leaf(row, "p_tantiao");
        playerCards.push_back(c);
    }
    rows().clearRowList();

    // The rows have no id, level, price, power or stars until this step; those come from the
    // server entries alone.
    applyEntries(playerEntries, playerCards, [](sPlayerCard& c, eng::Dictionary* e) {
        c.level = kit::leaf(e, "dj");
        c.id = kit::leaf(e, "id");
        c.price = kit::leaf(e, "jg");
        c.power = kit::leaf(e, "zdl");
        c.stars = kit::leaf(e, "ys");
    });
    // Handled apart from the player cards, so an id is compared only with ids of its own kind.
    applyEntries(expEntries, expCards, [](sExpCard& c, eng::Dictionary* e) {
        c.id = kit::leaf(e, "id");
        c.price = kit::leaf(e, "jg");
    });
}

// ---- grades and colours ----

std::string gradeName(int quality) { return quality >= 1 && quality <= 15 ? kGrades[quality - 1] : std::string(); }

// Quality 1-3 gives 1, 7 gives 6 / 3 + 1 = 3, and 15 gives 5. The range check matters at 0:
// integer division would turn -1 / 3 into 0 and yield colour 1.
int colourOfQuality(int quality) { return quality >= 1 && quality <= 15 ? (quality - 1) / 3 + 1 : 0; }

// Takes the 0 that colourOfQuality returns for a bad quality, so quality 16 leads to colour 0, an
// empty word and an empty picture name.
std::string frameColourWord(int colour) { return colour >= 1 && colour <= 5 ? kFrameWords[colour - 1] : std::string(); }

std::string positionColourWord(int colour) {
    return colour >= 1 && colour <= 5 ? kPositionWords[colour - 1] : std::string();
}

// Quality 8 picks kGrades[7], "b", and so "public_b.png".
std::string smallGradeBadge(int quality) { return named("public_", gradeName(quality), ".png"); }
std::string largeGradeBadge(int quality) { return named("Players_Level_", gradeName(quality), ".png"); }
std::string cardFrameSmall(int colour) { return named("public_sportsman_", frameColourWord(colour), "_80.png"); }
std::string cardFrameLarge(int colour) { return named("public_sportsman_", frameColourWord(colour), "_170.png"); }
// Uses the other word table than the card frames: colour 1 is "gray" here and "white" there.
std::string positionFrame(int colour) { return named("public_position_", positionColourWord(colour), ".png"); }
std::string starFrameLarge(int colour) { return named("public_position_b_", positionColourWord(colour), ".png"); }
std::string propertyFrame(int colour) { return named("public_property_", frameColourWord(colour), ".png"); }
// Colour 3 with second set gives "public_blue_bg1.png".
std::string backgroundPicture(int colour, bool second) {
    return named("public_", positionColourWord(colour), second ? "_bg1.png" : "_bg.png");
}
std::string lotteryBackground(int colour, bool second) {
    return named("Luckydraw_", positionColourWord(colour), second ? "_bg1.png" : "_bg.png");
}
