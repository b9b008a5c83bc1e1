#pragma once
// The black market: five goods for silver or gold (two player cards, an experience card, two
// pieces of equipment), as the server lists them ("ubm"), a refresh of the whole offer
// ("rub", free a few times, then for gold), one purchase at a time ("bub"), a countdown to
// the next automatic refresh measured on the wall clock every frame, and a way into the gold
// purchase. Replies are handled inside the send.
#include "DarkMarket/DarkMarketModel.h"
#include "Label.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "RequestEnvelope.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <array>
#include <optional>
#include <string>
#include <vector>

class DarkMarket : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "DarkMarketRes/DarkMarket.ccbi";

    static DarkMarket* create();
    static DarkMarket* ShowDarkMarket();
    DarkMarket();

    void CloseMenuAction(eng::Ref* sender);
    void DarkPlayer1BuyAction(eng::Ref*) { buy('1'); }
    void DarkTrainerBuyAction(eng::Ref*) { buy('2'); }
    void DarkPlayer2BuyAction(eng::Ref*) { buy('3'); }
    void DarkEquip1BuyAction(eng::Ref*) { buy('4'); }
    void DarkEquip2BuyAction(eng::Ref*) { buy('5'); }
    void DarkRefreshAction(eng::Ref* sender);
    void toChargeSystemAction(eng::Ref* sender);

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override { m_reply.callSocketNoReply(); }
    // Close without the click (also the back key).
    void closeScreen() override;
    void onExit() override;

    // What tests read.
    char pendingSlot() const { return m_pending; }
    int freeCount() const { return m_free; }
    int countdownSeconds() const { return m_countdown; }
    const std::array<darkmarket::Terms, darkmarket::kSlots>& terms() const { return m_terms; }

protected:
    void onLayoutLoaded() override;

private:
    struct Slot {
        eng::MenuItem* buy = nullptr;
        eng::Sprite* picture = nullptr;
        eng::Sprite* frame = nullptr;
        eng::Sprite* grade = nullptr;
        std::array<eng::Sprite*, 4> stars{};  // stars 2-5
        eng::LabelTTF* name = nullptr;
        eng::LabelTTF* second = nullptr;
        eng::LabelTTF* third = nullptr;
        eng::LabelTTF* extraName = nullptr;
        eng::LabelTTF* extra = nullptr;
        eng::Sprite* extraSprite = nullptr;
        eng::LabelTTF* price = nullptr;
        eng::Sprite* coin = nullptr;
    };
    enum SlotIndex { kPlayer1, kTrainer, kPlayer2, kEquip1, kEquip2 };

    void send(const GameRequest& request);
    void initData(float dt);
    void TimeUpData(float dt);
    void DarkMarketInitSocket();
    void DarkCompelRefreshSocket();
    void DarkBuySomethingSocket(char slot);
    void buy(char slot);
    // "ubm" and "rub": the values stored, then the list shown.
    void takeList(eng::Dictionary* p, bool firstRequest);
    void InitDarkMarket();
    void showTrainer(std::size_t entry);
    void showEquipment(Slot& s, std::size_t entry);
    void showPlayer(Slot& s, std::size_t entry);
    void showPrice(Slot& s, std::size_t entry);
    void showStars(Slot& s, int stars);
    void onBought();
    void showMoney();
    void showBox(const std::string& text);

    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    std::array<Slot, darkmarket::kSlots> m_slots{};
    eng::MenuItem* m_refreshBtn = nullptr;
    eng::LabelTTF* m_refreshLabel = nullptr;
    eng::LabelTTF* m_timeLabel = nullptr;
    eng::LabelTTF* m_goldLabel = nullptr;
    eng::LabelTTF* m_silverLabel = nullptr;

    bool m_firstList = true;
    bool m_equipToggle = true;
    bool m_playerToggle = true;
    char m_pending = '0';
    int m_free = darkmarket::kInitialFree;
    std::optional<int> m_previousFree;
    int m_marks = 0;
    int m_countdown = darkmarket::kInitialCountdown;
    int m_refreshPrice = darkmarket::kInitialRefreshPrice;
    long long m_startMicros = 0;
    // "sk", "st", "ct", "cc", "jyk" as received.
    std::string m_rawKeys, m_rawTypes, m_rawCurrencies, m_rawPrices, m_rawExtras;
    std::vector<std::string> m_keys, m_types, m_currencies, m_prices, m_extras;
    // By slot position; an entry with no name (an unknown experience card) keeps "".
    std::array<std::string, darkmarket::kSlots> m_names{};
    std::array<darkmarket::Terms, darkmarket::kSlots> m_terms{};
};

ENG_LAYOUT_LOADER(DarkMarketLoader, DarkMarket, eng::LayerLoader);
