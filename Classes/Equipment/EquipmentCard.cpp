/*
 * Fills one equipment card from a list entry and runs its put-on request. The constructor binds
 * the layout's names and the reply handling, onLayoutLoaded hides the buttons, and initInfo then
 * shows those of its mode and stores the keys that later clicks use. A put-on click sends "wui";
 * its success reaches onPutOn, which marks the card worn and tells the delegate. Sell and
 * strengthen clicks only pass the card's data on to the delegate.
 */
#include "Equipment/EquipmentCard.h"
#include "Equipment/EquipmentItems.h"
#include "Equipment/EquipmentTexts.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"

using namespace eng;

// Puts the value in place of each "%s" and turns "%%" into one sign: "a%sb%%" with "7" gives
// "a7b%". Any other character, a lone percent sign included, is copied. The value itself is not
// scanned, so a percent sign in a name stays as it is.
std::string equipment::texts::withText(const char* fmt, const std::string& value) {
    const std::string f(fmt);
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == 's') {
            out += value;
            ++i;
        } else if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += f[i];
        }
    }
    return out;
}

namespace {

// Without a colour the label keeps the one it has.
void colour(LabelTTF* label, const std::optional<Color3B>& c) {
    if (label && c) label->setColor(*c);
}

}  // namespace

CEquipmentSystemSubLayer* CEquipmentSystemSubLayer::create() { return createNode<CEquipmentSystemSubLayer>(); }

CEquipmentSystemSubLayer* CEquipmentSystemSubLayer::ShowPlayerPage() {
    return showScreen<CEquipmentSystemSubLayer, CEquipmentSystemSubLayerLayerLoader>("EquipmentSystemSubLayer",
                                                                                     kLayoutFile);
}

CEquipmentSystemSubLayer::CEquipmentSystemSubLayer()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    m_saleInfo = Dictionary::create();
    // Kept for the card's whole life and released in the destructor; initInfo only replaces the
    // values in it.
    m_saleInfo->retain();
    addMember("playerName", m_pPlayerName);
    addMember("propName", m_pPropName);
    addMember("level", m_pLevel);
    addMember("zhandouli", m_pZhandouli);
    addMember("propFrame", m_pPropFrame);
    addMember("whiteBG", m_pWhiteBG);
    addMember("priceFrame", m_pPriceFrame);
    addMember("price", m_pPrice);
    addMember("saleButtonBright", m_pSaleBright);
    addMember("saleButtonDark", m_pSaleDark);
    addMember("StrenghenButtonBright", m_pStrengthenBright);
    addMember("StrenghenButtonDark", m_pStrengthenDark);
    addMember("equipButtonBright", m_pEquipBright);
    addMember("equipButtonDark", m_pEquipDark);
    addMember("yiequipButton", m_pWorn);
    addMenuSelector("equipButton", ENG_MENU(CEquipmentSystemSubLayer::onEquipButtonCliked));
    addMenuSelector("StrenghenButton", ENG_MENU(CEquipmentSystemSubLayer::onStrenghenButtonCliked));
    addMenuSelector("saleButton", ENG_MENU(CEquipmentSystemSubLayer::onSaleButtonCliked));
    m_reply.interval(kReplySeconds)
        .notices(equipment::texts::cardNotices())
        .defaultFailureText(std::string())
        .failureTexts("wuif", equipment::texts::kPutOnFailures)
        .noReplyText(equipment::texts::kCardBusy)
        .expect("wui", [this](Ref*, Dictionary*) { onPutOn(); });
}

CEquipmentSystemSubLayer::~CEquipmentSystemSubLayer() {
    // Null when initInfo has never run, unlike m_saleInfo, which the constructor makes.
    if (m_entry) m_entry->release();
    m_saleInfo->release();
}

void CEquipmentSystemSubLayer::DelegateUi::showMessage(const std::string& text) {
    // With no delegate set, the text is dropped.
    if (m_card->m_pDelegate) m_card->m_pDelegate->callMessageBox(text);
}

// Whatever the reply held, or none came, the exchange is over: the put-on can be asked again.
void CEquipmentSystemSubLayer::DelegateUi::stopBusy() { m_card->m_putOnBusy = false; }

// The bag hit-tests the card; the card itself takes no touches.
void CEquipmentSystemSubLayer::onLayoutLoaded() {
    setTouchEnabled(false);
    // Nothing shows until initInfo has chosen by mode. Its general branch does not touch m_pWorn,
    // which stays hidden there because of this loop.
    for (Sprite* s : {m_pSaleBright, m_pSaleDark, m_pStrengthenBright, m_pStrengthenDark, m_pEquipBright, m_pEquipDark,
                      m_pWorn})
        kit::setShown(s, false);
}

// Shows exactly one of the two sprites, so it also brings back a button that was hidden.
void CEquipmentSystemSubLayer::setPressed(Sprite* bright, Sprite* dark, bool pressed) {
    kit::setShown(bright, !pressed);
    kit::setShown(dark, pressed);
}

// Mode 1 is the slot picker, where only put-on is offered; any other value gives the general bag
// with strengthen and sell. The buttons and flags are set first, then the entry is swapped, then
// texts, picture and price are filled from it.
void CEquipmentSystemSubLayer::initInfo(Dictionary* entry, int mode, const std::string& pagePlayerKey) {
    if (mode == 1) {
        m_pagePlayerKey = pagePlayerKey;
        setPressed(m_pEquipBright, m_pEquipDark, false);
        m_putOnDisabled = false;
        for (Sprite* s : {m_pStrengthenBright, m_pStrengthenDark, m_pSaleBright, m_pSaleDark}) kit::setShown(s, false);
        m_strengthenDisabled = m_sellDisabled = true;
        // The player being equipped already wears this piece, so the worn mark takes the place of
        // the button.
        if (kit::leaf(entry, "pk") == m_pagePlayerKey) {
            m_putOnDisabled = true;
            kit::setShown(m_pEquipBright, false);
            kit::setShown(m_pEquipDark, false);
            kit::setShown(m_pWorn, true);
        }
    } else {
        kit::setShown(m_pEquipBright, false);
        kit::setShown(m_pEquipDark, false);
        m_putOnDisabled = true;
        setPressed(m_pStrengthenBright, m_pStrengthenDark, false);
        setPressed(m_pSaleBright, m_pSaleDark, false);
        m_strengthenDisabled = m_sellDisabled = false;
    }
    // The new entry is retained before the old one is released; when both are the same object, the
    // reverse order could free it in between.
    if (entry) entry->retain();
    if (m_entry) m_entry->release();
    m_entry = entry;

    m_itemKey = kit::leaf(entry, "ik");
    const std::string name = equipment::itemName(m_itemKey);
    kit::setLabel(m_pPropName, name);
    m_saleInfo->setObject(String::create(name), "name");
    m_pieceId = kit::leaf(entry, "id");
    m_saleInfo->setObject(String::create(m_pieceId), "id");
    kit::setLabel(m_pZhandouli, equipment::texts::withText(equipment::texts::kPower, kit::leaf(entry, "zdl")));

    const std::optional<int> quality = equipment::qualityDigit(m_itemKey);
    const std::string qh = kit::leaf(entry, "qh");
    m_saleInfo->setObject(String::create(qh), "lv");
    // An item key without a quality digit stores an empty "type", and the labels then keep their
    // colours.
    m_saleInfo->setObject(String::create(quality ? std::to_string(*quality) : std::string()), "type");
    const std::optional<Color3B> c = equipment::qualityColour(quality);
    for (LabelTTF* l : {m_pPropName, m_pLevel, m_pZhandouli}) colour(l, c);

    const std::string image = m_itemKey + ".png";
    m_saleInfo->setObject(String::create(image), "img");
    // An item of the table has its picture in the package; a key without a row shows none.
    if (equipment::hasPicture(m_itemKey, name) && m_pPropFrame) {
        Sprite* picture = Sprite::createWithSpriteFrameName(image);
        picture->setPosition(m_pPropFrame->getPosition());
        addChild(picture);
    }

    m_wearerKey = kit::leaf(entry, "pk");
    // Both "none" and an empty key mean that nobody wears the piece.
    if (m_wearerKey != "none" && !m_wearerKey.empty())
        kit::setLabel(m_pPlayerName, equipment::texts::withText(equipment::texts::kWearer, equipment::playerName(m_wearerKey)));
    else kit::setLabel(m_pPlayerName, equipment::texts::kNobody);

    // The clamp keeps a negative or huge level out of the price; the label below and "lv" use the
    // text as received.
    const int level = std::clamp(kit::number(qh, 0), 0, equipment::kMaxFigure);
    // Level "3" shows as "+3", while "0" hides the label.
    if (qh != "0") kit::setLabel(m_pLevel, "+" + qh);
    else kit::setShown(m_pLevel, false);

    const int price = equipment::salePrice(equipment::itemBasePrice(m_itemKey), level);
    kit::setLabel(m_pPrice, kit::format("%d", price));
    m_saleInfo->setObject(String::create(std::to_string(price)), "price");
}

// Takes the name from m_pagePlayerKey, so it needs an earlier initInfo in mode 1. It changes only
// the look and the flag; onPutOn sets the wearer key.
void CEquipmentSystemSubLayer::setPutOnMode() {
    kit::setLabel(m_pPlayerName, equipment::texts::withText(equipment::texts::kWearer, equipment::playerName(m_pagePlayerKey)));
    kit::setShown(m_pEquipBright, false);
    kit::setShown(m_pEquipDark, false);
    kit::setShown(m_pWorn, true);
    m_putOnDisabled = true;
}

// Brings the bright button back and clears the flag, so put-on is offered again.
void CEquipmentSystemSubLayer::setNotPutOnMode() {
    kit::setLabel(m_pPlayerName, equipment::texts::kNobody);
    kit::setShown(m_pEquipBright, true);
    kit::setShown(m_pEquipDark, false);
    kit::setShown(m_pWorn, false);
    m_putOnDisabled = false;
}

void CEquipmentSystemSubLayer::onSaleButtonCliked(Ref*) {
    playClickSound();
    // Hands over the card's own dictionary, not a copy; a receiver that may outlive the card has
    // to retain it.
    if (m_pDelegate) m_pDelegate->callEquipmentSellConfigPage(m_saleInfo);
}

void CEquipmentSystemSubLayer::onStrenghenButtonCliked(Ref*) {
    playClickSound();
    // The entry is null until initInfo has run.
    if (m_pDelegate) m_pDelegate->callStrenghtenPage(m_entry);
}

void CEquipmentSystemSubLayer::onEquipButtonCliked(Ref*) {
    playClickSound();
    if (m_putOnBusy) return;
    // Set before the send, because a reply handled inside it clears the flag through stopBusy; set
    // afterwards, the flag would stay true and block later clicks.
    m_putOnBusy = true;
    m_reply.send(GameRequest("ml", "wui")
                     .add("id", m_pieceId)
                     .add("ib", equipment::slotDigit(m_itemKey))
                     .userKeyHere()
                     .add("pk", m_pagePlayerKey));
}

// The card's own state changes before the delegate is told, so a delegate that reads
// getZbWearPlayerKey() in the call gets the new wearer.
void CEquipmentSystemSubLayer::onPutOn() {
    setPutOnMode();
    m_wearerKey = m_pagePlayerKey;
    if (m_pDelegate) m_pDelegate->callPutOnFinished(m_pieceId, m_pagePlayerKey);
}
