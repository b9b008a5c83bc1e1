#pragma once
// The gift-code dialog: the player types a code, the game server grants its rewards ("dhjh"),
// and the dialog closes handing one line that lists them to its delegate (the main city shows
// it); leaving without a redemption hands "-1". It changes no money itself, only the new
// equipment and new player badges.
#include "EditBox.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "PresentExchange/PresentExchangeFlow.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <string>

class PresentExchange : public ScreenLayer, public eng::EditBoxDelegate, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "PresentExchange.ccbi";
    static constexpr int kMessageZ = 10;

    static PresentExchange* create();
    static PresentExchange* ShowPresentExchange();
    PresentExchange();
    ~PresentExchange() override;

    void ExchangeAction(eng::Ref* sender);
    void ExitAction(eng::Ref* sender);
    void firstPortalAction(eng::Ref*) {}
    void secondPortalAction(eng::Ref*) {}
    // The back key at every tutorial step: the close button.
    void keyBackClicked() override { ExitAction(nullptr); }

    void editBoxEditingDidBegin(eng::EditBox* box) override;
    void editBoxEditingDidEnd(eng::EditBox* box) override;
    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;
    void editBoxReturn(eng::EditBox* box) override;

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    // Not owned; told once when the dialog closes.
    PresentExchangeDelegate* m_pDelegate = nullptr;

    const std::string& code() const { return m_code; }
    eng::EditBox* inputBox() const { return m_input; }
    // The values of the last database row read, by column.
    static eng::Dictionary* m_GetDBDictionary;

protected:
    void onLayoutLoaded() override;

private:
    void onRedeemed(eng::Dictionary* p);
    void close();

    eng::Sprite* m_pCodeSpr = nullptr;
    eng::MenuItem* m_pPortal[2] = {};
    eng::EditBox* m_input = nullptr;
    std::string m_code;
    std::string m_result = "-1";
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(PresentExchangeLoader, PresentExchange, eng::LayerLoader);
