#pragma once
// The buy-more prompt: offers ladder challenges (kind 1), a bench seat (kind 2) or stamina
// (kind 3) for gold. Whatever is bought, the delegate hears BuySomething and knows from
// its own state what it asked for.
#include "ScreenLayer.h"
#include "Label.h"
#include "MenuItem.h"
#include "Sprite.h"
#include <string>

class MessageBuyDelegate {
public:
    virtual ~MessageBuyDelegate() = default;
    // Any buy button.
    virtual void BuySomething() {}
    // Cancel on a bench-seat prompt.
    virtual void afterFinishMessageBox() {}
};

class MessageBuy : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "MessageBuyBox.ccbi";
    enum Kind { kChallenges = 1, kBenchSeat = 2, kStamina = 3 };

    static MessageBuy* create();
    static MessageBuy* ShowMessageBuy();
    MessageBuy();

    // Keeps the kind's buy button (the other two are hidden and disabled), sets the message,
    // the kind's title and the gold cost. Any other kind changes nothing on the prompt.
    void initWithMessageStringAndKindOfFlag(int kind, eng::String* message, eng::String* goldCost);
    void initWithMessageStringAndKindOfFlag(int kind, const std::string& message, const std::string& goldCost);
    void changeDelegateFlag() { m_delegateFlag = 1; }
    int getDelegateFlag() const { return m_delegateFlag; }
    int getKind() const { return m_kind; }
    // The title of a kind; empty for another kind.
    static const char* titleForKind(int kind);

    void sureMenuAction(eng::Ref* sender);
    void cancelMenuAction(eng::Ref* sender);
    void buyfiveAction(eng::Ref* sender);
    void buypowerAction(eng::Ref* sender);

    // Not owned; null until the opener sets it.
    MessageBuyDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    void buy();

    int m_delegateFlag = 0;
    int m_kind = 0;
    eng::LabelTTF* m_pMessageLabel = nullptr;
    eng::MenuItem* m_pSureMenu = nullptr;
    eng::MenuItem* m_pCancelMenu = nullptr;
    eng::MenuItem* m_pBuyPowerBtn = nullptr;
    eng::MenuItem* m_pBuyFiveBtn = nullptr;
    eng::LabelTTF* m_pGoldLabel = nullptr;
    eng::LabelTTF* m_pRemind = nullptr;
    eng::Sprite* m_pRemindBox = nullptr;
    eng::Sprite* m_pGrayBackGroundSprite = nullptr;
};

ENG_LAYOUT_LOADER(MessageBuyLoader, MessageBuy, eng::LayerLoader);
