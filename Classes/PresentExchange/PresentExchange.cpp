/*
 * Runs one gift-code exchange. The edit box feeds m_code through a length rule, the button sends
 * it, and the reply handler passes a successful "dhjh" to onRedeemed, which turns the reward lists
 * into one text. Item and card names come from the local database by way of a dictionary shared by
 * the whole class. A redemption and the exit button both set m_result first and then end in
 * close(), which tells the delegate last.
 */
#include "PresentExchange/PresentExchange.h"
#include "DBLookup.h"
#include "Log.h"
#include "MyMessageBox/MyMessageBox.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "PresentExchange/PresentExchangeRules.h"
#include "PresentExchange/PresentExchangeTexts.h"
#include "RequestEnvelope.h"
#include "EditBoxKit.h"

using namespace eng;

// The class holds a reference of its own, taken in onLayoutLoaded and given back when the next
// layout load replaces the dictionary, so it outlives the dialog.
Dictionary* PresentExchange::m_GetDBDictionary = nullptr;

namespace giftcode {
void tellOnClose(ScreenLayer* page, PresentExchangeDelegate* delegate) {
    // A null page fails the cast too, so the caller need not test what opening returned.
    if (auto* dialog = dynamic_cast<PresentExchange*>(page)) dialog->m_pDelegate = delegate;
}
}  // namespace giftcode

namespace {

// One row's columns merged into the class-wide dictionary; a key without a row keeps the
// previous row's values.
std::string column(const char* name) { return kit::leaf(PresentExchange::m_GetDBDictionary, name); }
void readRow(const char* table, const std::string& key, std::initializer_list<const char*> columns) {
    Dictionary* merged = DBLookupState::of<PresentExchange>().lookupMerged(DBQuery(table).columns(columns).where("key", key));
    if (!merged || !PresentExchange::m_GetDBDictionary) return;
    for (const char* c : columns)
        if (auto* v = dynamic_cast<String*>(merged->objectForKey(c))) PresentExchange::m_GetDBDictionary->setObject(String::create(v->getString()), c);
}

}  // namespace

PresentExchange* PresentExchange::create() { return createNode<PresentExchange>(); }

PresentExchange* PresentExchange::ShowPresentExchange() {
    return showScreen<PresentExchange, PresentExchangeLoader>("PresentExchange", kLayoutFile);
}

PresentExchange::PresentExchange()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kMessageZ), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    // Paired with lowerLayerDepthFlag in close().
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    addMember("ExchangeCodeSpr", m_pCodeSpr);
    addMember("firstPortalMenu", m_pPortal[0]);
    addMember("secondPortalMenu", m_pPortal[1]);
    addMenuSelector("ExchangeAction", ENG_MENU(PresentExchange::ExchangeAction));
    addMenuSelector("ExitAction", ENG_MENU(PresentExchange::ExitAction));
    addMenuSelector("firstPortalAction", ENG_MENU(PresentExchange::firstPortalAction));
    addMenuSelector("secondPortalAction", ENG_MENU(PresentExchange::secondPortalAction));

    // "tonly" gets no box here; with no reply at all the dialog simply stays open.
    m_reply.notices({{"perr", giftcode::kPerrText}, {"restart", giftcode::kRestartText}, {"gbbif", giftcode::kGbbifText}})
        .noReplyText(std::string())
        .defaultFailureText(std::string())
        .failureTexts("dhjhf", giftcode::failureTexts(), giftcode::kUnknownText)
        .expectDictionary("dhjh", [this](Dictionary* p, Dictionary*) { onRedeemed(p); });
}

// The edit box is a child: it is gone with the dialog's children, its delegate with it.
PresentExchange::~PresentExchange() = default;

void PresentExchange::onLayoutLoaded() {
    // A fresh dictionary for each opening, so no column value is carried over from the last one.
    if (m_GetDBDictionary) m_GetDBDictionary->release();
    m_GetDBDictionary = Dictionary::create();
    m_GetDBDictionary->retain();

    kit::setShown(m_pCodeSpr, false);
    kit::EditBoxLook look;
    look.background = "exchange_Inputbox.png";
    look.backgroundIsFrame = true;
    look.sizeWithoutMarker = Size(420, 56);
    look.narrower = 10;
    look.fontSize = 20;
    look.fontColor = Color3B(0, 0, 0);
    look.touchPriority = kTouchPriority;
    m_input = kit::addEditBox(this, m_pCodeSpr, this, look, {std::nullopt, giftcode::kPlaceholder});
    // The portal handlers are empty, so their links are switched off.
    for (MenuItem* link : m_pPortal)
        if (link) link->setEnabled(false);
}

void PresentExchange::editBoxEditingDidBegin(EditBox*) { eng::log("gift code: editing began"); }
void PresentExchange::editBoxEditingDidEnd(EditBox*) { eng::log("gift code: editing ended"); }
void PresentExchange::editBoxReturn(EditBox*) { eng::log("gift code: return"); }
void PresentExchange::editBoxTextChanged(EditBox*, const std::string& text) {
    // An over-long text returns m_code unchanged: what gets sent is the last text that fitted.
    m_code = giftcode::acceptedCode(m_code, text);
}

void PresentExchange::ExchangeAction(Ref*) {
    // Without a code nothing is sent and the dialog stays open.
    if (m_code.empty()) {
        m_ui.showMessage(giftcode::kNoCodeText);
        return;
    }
    // The reply can be handled inside send, where onRedeemed closes the dialog; the guard keeps
    // this object and m_reply alive until send has returned.
    RefGuard self(this);
    // The JSON writer escapes whatever was typed.
    m_reply.send(GameRequest("ml", "dhjh").userKeyHere().add("co", m_code));
}

void PresentExchange::ExitAction(Ref*) {
    // Must be set before close(), which hands m_result to the delegate. The back key comes through
    // here as well.
    m_result = giftcode::kNoExchange;
    close();
}

void PresentExchange::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void PresentExchange::callSocketNoReply() { m_reply.callSocketNoReply(); }

void PresentExchange::onRedeemed(Dictionary* p) {
    giftcode::Reward r;
    r.silver = kit::number(p, "g");
    r.gold = kit::number(p, "t");
    r.experience = kit::number(p, "e");
    const auto items = giftcode::entries(kit::leaf(p, "ik"));
    const auto cards = giftcode::entries(kit::leaf(p, "pk"));
    // Each row has to be used before the next is read, because every read writes to the same
    // dictionary; that is why the name is fetched right after readRow.
    for (const giftcode::Entry& e : items) {
        readRow("zq_items", e.key, {"i_name"});
        r.equipment.emplace_back(column("i_name"), e.count);
    }
    for (const giftcode::Entry& e : cards) {
        readRow("zq_prop", e.key, {"p_name", "p_baller_no", "p_baller_quality"});
        r.cards.push_back({e.key, column("p_name"), kit::number(column("p_baller_no")),
                           kit::number(column("p_baller_quality")), e.count});
    }
    // The badges follow the parsed lists, so a list whose pieces were all left out raises none.
    if (!items.empty()) global_equipmentNewFlag = 1;
    if (!cards.empty()) global_playerNewFlag = 1;
    m_result = giftcode::rewardText(r);
    close();
}

// The order matters here. The guard keeps m_result readable after removeScreen, and the delegate
// is called last, when the dialog is already off the screen and its depth flag lowered.
void PresentExchange::close() {
    RefGuard self(this);
    lowerLayerDepthFlag();
    PresentExchangeDelegate* d = m_pDelegate;
    // Cleared before anything can call back, so a second close() tells nobody.
    m_pDelegate = nullptr;
    // The box must not report to the dialog while it is being taken down.
    if (m_input) m_input->setDelegate(nullptr);
    m_input = nullptr;
    removeScreen();
    if (d) d->afterPresentExchangeDelegate(m_result);
}
