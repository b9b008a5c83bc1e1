#pragma once
// One card tile: the card's portrait, name, two rating lines and a caption, with a use
// button (the inventory) or a select box with a tick (sale and pick modes). Filled from a
// player card, a coach card or a server player record. The use button sends "upr", which
// moves the player onto the bench; the outcome goes to the owner page through
// CCardPropSubDelegate. The tile takes no touches itself: its page hit-tests the background.
#include "Label.h"
#include "MainCityLayer/card/CardRecords.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <string>

class CCardPropSubDelegate {
public:
    virtual ~CCardPropSubDelegate() = default;
    // The card with this instance id has been used.
    virtual void callUpDatePage(const std::string& id) { (void)id; }
    // text null: the named player went onto the bench; "BuyBench": the bench is full;
    // anything else: an error to show (name empty).
    virtual void callMessageBox(const std::string& name, const char* text) {
        (void)name;
        (void)text;
    }
    virtual void setSubPageUseButtonUnEnabled() = 0;
};

class CCardPropSub : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/card/CardPropSubTest.ccbi";
    static constexpr const char* kBuyBench = "BuyBench";
    static constexpr float kReplyInterval = 1.0f;
    enum Kind { kNone = 0, kPlayerRecord = 7, kPlayerCard = 8, kExpCard = 9 };
    // The enter path of the inventory: use mode.
    static constexpr int kInventoryPath = 6;
    static constexpr int kStarUpPath = 11;
    static constexpr int kPromotionPick = 9;
    static constexpr int kLevelUpPick = 10;
    static const eng::Color3B kGreen, kOrange, kRed;

    static CCardPropSub* create();
    static CCardPropSub* ShowCardPropSubPage();
    CCardPropSub();
    ~CCardPropSub() override;

    // Not an on-screen handler of its own: loading only hides the mark.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setEnterPath(int path, int pickMode);
    void initPlayerCardInfo(const sPlayerCard& card);
    void initExpCardInfo(const sExpCard& card);
    void initPlayerInfo(eng::Dictionary* player);

    void setUseMode();
    void setSelectMode();
    void setPriceText();
    void setUseButtonDisable();
    void setUseButtonUnEnabled();
    void setUseButtonEnabled();
    void setUnTouchable();
    void setPromoteEnableText();
    void setPromoteUnEnableText();
    void setSelectedState();
    void setNormalState();
    bool getIsSelected() const { return m_selected; }

    int getType() const { return m_kind; }
    const std::string& getKey() const { return m_key; }
    const std::string& getID() const { return m_id; }
    sPlayerCard getPlayerCardInfo() const { return m_playerCard; }
    sExpCard getExpCardInfo() const { return m_expCard; }
    eng::Dictionary* getPlayerInfo() const { return m_playerRecord; }
    bool getIsTouchable() const { return m_touchable; }
    eng::Sprite* getBackGroundSprite() const { return m_pLightBK; }
    eng::MenuItem* useMenuItem() const { return m_pUseButton; }
    bool isUseBusy() const { return m_useBusy; }

    void useButton(eng::Ref* sender);
    void tcpCardProp();
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    // The 1.0 s reply handler.
    void resolveUse(float dt);

    // The owner page; not owned, may be null.
    CCardPropSubDelegate* m_pDelegate = nullptr;

private:
    // Texts of the failures and notices go to the owner page with an empty name.
    class DelegateUi : public ReplyUi {
    public:
        explicit DelegateUi(CCardPropSub* tile) : m_tile(tile) {}
        void showMessage(const std::string& text) override;

    private:
        CCardPropSub* m_tile;
    };

    void putPortrait(eng::Node* portrait);
    void setRatings(const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
                    const std::string& b1, const std::string& b2, const std::string& b3, const std::string& b4);
    void setCaption(const std::string& text, const eng::Color3B& colour);
    void onUsed(eng::Dictionary* p);
    static std::string lookup(const char* table, const char* column, const char* keyColumn, const std::string& key);

    eng::LabelTTF* m_pName = nullptr;
    eng::LabelTTF* m_pTop = nullptr;
    eng::LabelTTF* m_pBottom = nullptr;
    eng::LabelTTF* m_pCaption = nullptr;
    eng::MenuItem* m_pUseButton = nullptr;
    eng::Sprite* m_pSelectButton = nullptr;
    eng::Sprite* m_pTick = nullptr;
    eng::Sprite* m_pLightBK = nullptr;
    eng::Sprite* m_pDarkBK = nullptr;
    eng::Scale9Sprite* m_pCardPosition = nullptr;
    eng::Sprite* m_pMark = nullptr;

    int m_kind = kNone;
    std::string m_key;
    std::string m_id;
    std::string m_playerKey;
    eng::Dictionary* m_playerRecord = nullptr;
    sPlayerCard m_playerCard;
    sExpCard m_expCard;
    int m_enterPath = 0;
    int m_pickMode = 0;
    bool m_touchable = true;
    bool m_selected = false;
    // "upr" sent and its reply not handled yet; the reply lines wait in m_reply.
    bool m_useBusy = false;
    DelegateUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CCardPropSubLayerLoader, CCardPropSub, eng::LayerLoader);
