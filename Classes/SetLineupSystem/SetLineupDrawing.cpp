// Drawing the lineup page from its model: the five court heads, the bench strip, the power
// displays and the comparison figures.
#include "ActionsInterval.h"
#include "PageKit.h"
#include "CardPictures.h"
#include "DBLookup.h"
#include "PlayerState.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include <cstdio>

using namespace eng;

namespace {


// A key that is not in the entry reads as empty text, so callers can pass the result straight to
// toInt or a label without testing for it first.
std::string get(const lineup::Entry& e, const char* key) {
    auto it = e.find(key);
    return it == e.end() ? std::string() : it->second;
}

// One cycle lasts twice the given time, since the fade in and the fade out each take it: 0.8 gives
// a blink of 1.6 seconds.
Action* blinkForever(float seconds) {
    return RepeatForever::create(Sequence::create(FadeIn::create(seconds), FadeOut::create(seconds)));
}

// The sheet's glyphs start at '0', so only digits can be drawn and the value must not be negative.
// The gain badge tests for more than 0 before it comes here.
LabelAtlas* numberLabel(int value, const char* image, unsigned w, unsigned h) {
    return LabelAtlas::create(std::to_string(value), image, w, h, '0');
}

}  // namespace

// In the sprite's own space, with its corner at the origin, whereas AtlasRect gives a rectangle in
// the parent's space.
Rect SetLineupSystem::ScrollViewRect(Sprite* s) { return Rect(0, 0, s->getTextureRect().size.width, s->getTextureRect().size.height); }

// Half the size is taken off the position, so this holds for a sprite anchored at its centre.
// Scale is not applied.
Rect SetLineupSystem::AtlasRect(Sprite* s) {
    const Size size = s->getTextureRect().size;
    const Point p = s->getPosition();
    return Rect(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height);
}

void SetLineupSystem::setStarsAndPlate(Sprite* plate, Sprite* const* stars, int band) {
    // All five come back first because the court heads are reused: a player with more stars may
    // follow one with fewer.
    for (int s = 0; s < 5; ++s)
        if (stars[s]) stars[s]->setVisible(true);
    // A band without a frame stops here, with five stars visible and the plate unchanged, before
    // the band is used as an index.
    const char* frame = gradeFrame(band);
    if (!frame) return;
    // Stars from index band upward are hidden, so band 3 hides 3 and 4 and leaves three.
    for (int s = band; s < 5; ++s)
        if (stars[s]) stars[s]->setVisible(false);
    showFrame(plate, frame);
}

// Rebuilds the strip with empty cells only; changScrollViewSprite then fills those that have a
// bench entry, so it has to run after this.
void SetLineupSystem::LineUpInit() {
    if (!m_scrollLayer || !m_stripView) return;
    m_scrollLayer->setPosition(Point(0, 0));
    m_scrollLayer->removeAllChildrenWithCleanup(true);
    // Pairs with the retain made when each cell was stored. Without it every rebuild would leak
    // the previous strip. The locked and open lists hold the same pointers without a retain of
    // their own, so they are cleared together with it.
    for (Sprite* s : m_stripCells) s->release();
    m_stripCells.clear();
    m_lockedCells.clear();
    m_openCells.clear();

    const int size = m_model.m_stripSize;
    // Held between 0 and the strip size, so that size - locked below is a valid boundary whatever
    // the player state holds.
    const int locked = std::min(std::max(lockPlayerNum, 0), size);
    // The count comes from quarter 1's bench, whichever quarter is shown.
    const int benchOne = static_cast<int>(m_model.m_benchList[0].size());
    const std::optional<int> price = lineup::seatPrice(costForLockPlayerSeat, tibuweiNum);
    float lastX = 0, w = 0;
    for (int i = 0; i < size; ++i) {
        Sprite* cell = Sprite::createWithSpriteFrameName("lineup_head_gray.png");
        const Size cs = cell->getContentSize();
        w = cs.width;
        // Cells are anchored at their middle and spaced 1.2 widths apart. With a width of 100 the
        // centres fall at 60, 180 and 300, which leaves 10 before the first cell and 20 between
        // neighbours.
        const double x = w * 0.6 + (static_cast<double>(i) * w) * 1.2;
        cell->setAnchorPoint(Point(0.5f, 0));
        cell->setPosition(Point(static_cast<float>(x), 6));
        lastX = static_cast<float>(x);
        m_scrollLayer->addChild(cell);
        // Open seats lie between the bench players and the locked seats. With 10 cells, 5 bench
        // players and 3 locked, cells 5 and 6 get the plus and cells 7 to 9 the lock.
        if (i >= benchOne && i < size - locked) {
            Sprite* plus = Sprite::createWithSpriteFrameName("agray+.png");
            plus->setPosition(Point(0.5f * w, 0.5f * cs.height));
            plus->runAction(blinkForever(0.8f));
            cell->addChild(plus);
            m_openCells.push_back(cell);
        }
        if (i >= size - locked) {
            showFrame(cell, "lineup_player_lock.png");
            // Only the first locked cell carries the coin and the price, because seats are bought
            // one at a time from there.
            if (i == size - locked) {
                Sprite* gold = Sprite::createWithSpriteFrameName("city_gold.png");
                gold->setPosition(Point(0.9f * w, -5));
                cell->addChild(gold);
                // No price for the next seat (every seat bought): none is shown.
                if (price) {
                    LabelAtlas* label = numberLabel(*price, kPriceDigits, 22, 36);
                    label->setPosition(Point(0.35f * w, 10));
                    label->setAnchorPoint(Point(0, 0.5f));
                    label->setScale(0.5f);
                    cell->addChild(label, 9);
                }
            }
            m_lockedCells.push_back(cell);
        }
        // Keeps the cell alive for m_stripCells independently of the layer, until the next rebuild
        // releases it.
        cell->retain();
        m_stripCells.push_back(cell);
    }
    const Size layerSize = m_scrollLayer->getContentSize();
    // Right edge of the last cell plus a margin of 5: three cells of width 100 give 300 + 50 + 5 =
    // 355. An empty strip has width 0.
    const float contentWidth = size > 0 ? lastX + 0.5f * w + 5 : 0;
    m_scrollLayer->setAnchorPoint(Point(0, 0));
    m_scrollLayer->setContentSize(Size(contentWidth, layerSize.height));
    m_stripView->setContainer(m_scrollLayer);
    m_stripView->setDirection(ScrollDirection::Horizontal);
    m_stripView->setBounceable(true);
    m_stripView->setPosition(m_stripOrigin);
    m_stripView->setAnchorPoint(Point(0, 0));
    m_stripView->setViewSize(Size(m_stripViewWidth, layerSize.height));
    m_stripView->setContentSize(Size(contentWidth, layerSize.height));
}

// Entry i goes to cell i, and cells beyond the bench list keep their plus or lock. The entries
// come from the quarter passed in, but the stamina bars are worked out for the model's current
// quarter, so the two have to agree.
void SetLineupSystem::changScrollViewSprite(int quarter) {
    const auto& bench = m_model.bench(quarter);
    for (size_t i = 0; i < bench.size() && i < m_stripCells.size(); ++i) drawBenchCell(m_stripCells[i], bench[i]);
}

void SetLineupSystem::drawBenchCell(Sprite* cell, const lineup::Entry& e) {
    // The cell sprite itself stays in the strip and only its contents are replaced; without this,
    // each redraw would stack new pictures over the old ones.
    cell->removeAllChildrenWithCleanup(true);
    const std::string key = get(e, "tibukey");
    Dictionary* row = playerRow(key);
    const Size cs = cell->getContentSize();
    const float w = cs.width, h = cs.height;
    if (const char* f = qualityFrame(lineup::toInt(kit::leaf(row, "p_quality_No.")))) showFrame(cell, f);
    // No row for the key: the empty head picture.
    const std::string image = kit::leaf(row, "p_images");
    Sprite* head = Sprite::createWithSpriteFrameName(image.empty() ? "lineup_head_gray.png" : image + ".png");
    head->setScale(0.5f);
    head->setPosition(Point(0.5f * w, static_cast<float>(0.85 * h)));
    cell->addChild(head);

    Sprite* plate = Sprite::createWithSpriteFrameName("public_position_gray.png");
    plate->setPosition(Point(0.5f * w, 0.16f * h));
    cell->addChild(plate);
    const Size ps = plate->getContentSize();
    LabelTTF* positions = LabelTTF::create(kit::leaf(row, "p_suggestlocation"), "Helvetica-Bold", 13);
    positions->setColor(Color3B(255, 255, 255));
    positions->setPosition(Point(0.3f * ps.width, 0.37f * ps.height));
    plate->addChild(positions);
    LabelTTF* level = LabelTTF::create("Lv." + get(e, "playerLevel"), "Helvetica", 13);
    level->setColor(Color3B(0, 0, 0));
    level->setPosition(Point(0.7f * ps.width, 0.37f * ps.height));
    plate->addChild(level);

    Sprite* stars[5];
    // Heights run from the bottom star to the top one, so hiding the higher indexes takes stars
    // off the top.
    static const float kStarY[5] = {0.35f, 0.55f, 0.75f, 0.95f, 1.15f};
    for (int s = 0; s < 5; ++s) {
        stars[s] = Sprite::createWithSpriteFrameName("public_player_star.png");
        stars[s]->setPosition(Point(static_cast<float>(0.97 * w), kStarY[s] * h));
        cell->addChild(stars[s]);
    }
    setStarsAndPlate(plate, stars, lineup::toInt(get(e, "tibuColor")));

    Sprite* trough = Sprite::createWithSpriteFrameName("public_energy_down.png");
    trough->setPosition(Point(0.5f * w, -3));
    cell->addChild(trough);
    Sprite* fill = Sprite::createWithSpriteFrameName("public_energy.png");
    // Anchored at its left edge, so that scaling shortens the bar from the right: 0.4 leaves the
    // left 40 percent filled.
    fill->setAnchorPoint(Point(0, 0));
    fill->setPosition(Point(0, 0));
    fill->setScaleX(m_model.staminaBar(key, lineup::toInt(kit::leaf(row, "p_xhtl")), lineup::toInt(kit::leaf(row, "p_zztl"))));
    fill->setName("staminaBar");
    trough->addChild(fill);

    const int gain = m_model.alternateGain(key, kit::leaf(row, "p_suggestlocation"));
    if (gain > 0) {
        Sprite* plus = Sprite::createWithSpriteFrameName("playerGreenPlus.png");
        plus->setPosition(Point(0.11f * w, 1.2f * h));
        plus->runAction(blinkForever(1.2f));
        cell->addChild(plus);
        LabelAtlas* label = numberLabel(gain, kGainDigits, 18, 23);
        label->setPosition(Point(0.18f * w, 1.2f * h));
        label->setAnchorPoint(Point(0, 0.5f));
        label->setScale(0.85f);
        label->setName("gainBadge");
        label->runAction(blinkForever(1.2f));
        cell->addChild(label, 18);
    }
}

// A court list shorter than five leaves the remaining heads as they were.
void SetLineupSystem::changUpPlayerSprite(int quarter) {
    const auto& court = m_model.court(quarter);
    for (int i = 0; i < lineup::kCourt && i < static_cast<int>(court.size()); ++i) drawCourtHead(i, court[i]);
}

// Unlike a bench cell, a court head is made of lasting sprites that are updated in place, so
// whatever is not set here keeps the previous player's look.
void SetLineupSystem::drawCourtHead(int i, const lineup::Entry& e) {
    setStarsAndPlate(m_positionBK[i], m_stars[i].data(), lineup::toInt(get(e, "backGroundColor")));
    DBLookupState::of<SetLineupSystem>().clearRowDictionary();
    const std::string key = get(e, "playerkey");
    Dictionary* row = playerRow(key);
    if (m_positionLabel[i]) m_positionLabel[i]->setString(kit::leaf(row, "p_suggestlocation"));
    if (const char* f = qualityFrame(lineup::toInt(kit::leaf(row, "p_quality_No.")))) showFrame(m_head[i], f);
    // A key without a row leaves the head's picture as it was.
    if (!kit::leaf(row, "p_images").empty()) showFrame(m_headPlayer[i], kit::leaf(row, "p_images") + ".png");
    if (m_levelLabel[i]) m_levelLabel[i]->setString("Lv." + get(e, "playerLevel"));
    if (m_headBar[i]) {
        m_headBar[i]->setScaleX(1);
        m_headBar[i]->setScaleX(
            m_model.staminaBar(key, lineup::toInt(kit::leaf(row, "p_xhtl")), lineup::toInt(kit::leaf(row, "p_zztl"))));
    }
}

// Digits fill the pictures from the left and the rest are hidden: 1234 in seven pictures uses the
// first four, and 0 shows a single 0. The value must be non-negative and have no more than count
// digits, since the most significant are placed first.
void SetLineupSystem::drawDigits(int value, Sprite* const* pictures, int count, const char* format) {
    const std::vector<int> digits = lineup::digitsOf(value);
    for (int i = 0; i < count; ++i)
        if (pictures[i]) pictures[i]->setVisible(i < static_cast<int>(digits.size()));
    for (size_t i = 0; i < digits.size() && static_cast<int>(i) < count; ++i)
        showFrame(pictures[i], lineup::digitFrame(format, digits[i]));
}

void SetLineupSystem::drawPlate(Sprite* plate, int digits) {
    if (plate) plate->setScaleX(lineup::plateScale(digits));
}

// Draws the sums the model last stored and computes nothing, so the model has to be recomputed
// before this is called. Each plate is scaled by the same digit count that decides how many
// pictures are visible.
void SetLineupSystem::showCapacity() {
    drawDigits(m_model.m_nowCapacity, m_nowNum.data(), 7, "greenNum_%d.png");
    drawPlate(m_nowFrame, static_cast<int>(lineup::digitsOf(m_model.m_nowCapacity).size()));
    drawDigits(m_model.m_totalCapacity, m_totalNum.data(), 7, "yellowNum_%d.png");
    drawPlate(m_totalFrame, static_cast<int>(lineup::digitsOf(m_model.m_totalCapacity).size()));
}

void SetLineupSystem::compareOver(const std::string& key, int code) {
    // Turns a position code into a court index. The two orders differ in the middle: code 3 (SF)
    // is court 3, while code 4 (PG) is court 2. Slot 0 is a filler, and the range test below keeps
    // it from being used.
    static const int kCourtOfCode[] = {-1, 0, 1, 3, 2, 4};
    const std::optional<int> gain = m_model.gainOver(key, code);
    if (!gain || code < 1 || code > 5) return;
    const int i = kCourtOfCode[code];
    Sprite* sign = m_plusSign[i];
    // An equal player counts as a gain and shows a green plus with 0.
    showFrame(sign, *gain >= 0 ? "playerGreenPlus.png" : "playerRedMinus.png");
    if (sign) sign->setVisible(true);
    // The sign picture carries the minus, so the digits get the absolute value: -250 shows the red
    // minus and 250.
    drawDigits(*gain >= 0 ? *gain : -*gain, m_plusNum[i].data(), 6,
               *gain >= 0 ? "playerGreenNum_%d.png" : "playerRedNum_%d.png");
}

void SetLineupSystem::lightSuitedPositions(const std::string& key) {
    Dictionary* row = playerRow(key);
    static const std::pair<const char*, int> kLights[] = {{"C", 0}, {"PF", 1}, {"PG", 2}, {"SF", 3}, {"SG", 4}};
    // Position code for each court index, the inverse of the table in compareOver; the two must be
    // changed together.
    static const int kCode[] = {1, 2, 4, 3, 5};
    // "PF/SF" lights courts 1 and 3 and compares the player with both holders. Pieces must match a
    // name exactly, and a player without a row lights nothing. Lights already on are not cleared
    // here.
    for (const std::string& piece : lineup::cut(kit::leaf(row, "p_suggestlocation"), '/'))
        for (const auto& [name, i] : kLights)
            if (piece == name) {
                if (m_light[i]) m_light[i]->setVisible(true);
                compareOver(key, kCode[i]);
            }
}

// Hides the signs and figures that compareOver shows; the position lights are left as they are.
void SetLineupSystem::hideComparison() {
    for (Sprite* s : m_plusSign)
        if (s) s->setVisible(false);
    for (auto& digits : m_plusNum)
        for (Sprite* s : digits)
            if (s) s->setVisible(false);
}

// Puts every court head back at its stored home position. Only positions change, so the pictures
// need their own redraw after a move.
void SetLineupSystem::setUpPlayerReturn() {
    for (int i = 0; i < lineup::kCourt; ++i)
        if (m_head[i]) m_head[i]->setPosition(m_courtHome[i]);
}
