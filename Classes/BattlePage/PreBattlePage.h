#pragma once
// The loading screen between a competition and the match replay: asks for both teams'
// line-ups ("grts"), shows the two teams and the ten starters as cards, preloads the
// replay's sprite sheets one per frame behind a progress bar and changing loading texts,
// shows the court, flies the cards in and out and hands the line-ups and the court to the
// competition through CPreBattlePageDelegate::callBattlePage. No buttons, no back key.
#include "BattlePage/BattleFlow.h"
#include "Label.h"
#include "MyMessageBox/MyMessageBox.h"
#include "ReplyHandler.h"
#include "ProgressTimer.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <array>
#include <string>
#include <vector>

class CCardHead;

class CPreBattlePage : public ScreenLayer, public MyMessageBoxDelegate, private ReplyUi {
public:
    static constexpr const char* kLayout = "BattlePage/PreBattlePage.ccbi";

    static CPreBattlePage* create();
    static CPreBattlePage* ShowPreBattlePage();
    CPreBattlePage();
    ~CPreBattlePage() override;

    void initInfo(int battleType, const std::string& opponentKey, const std::string& typeText);
    void onExit() override;
    void afterFinishMessageBox() override;
    // 1 to n, drawn from the generator reseeded with the current second.
    static int RandNum(int n);

    CPreBattlePageDelegate* m_delegate = nullptr;
    // Read by tests.
    int sheetsLoaded() const { return m_nextSheet; }
    float barPercentage() const { return m_progressBar ? m_progressBar->getPercentage() : 0; }
    const std::string& loadingText() const { return m_loadingLabel ? m_loadingLabel->getString() : m_empty; }
    const std::string& courtPicture() const { return m_courtPicture; }
    CCardHead* card(int n) const { return n >= 1 && n <= 10 ? m_cardHeads[static_cast<std::size_t>(n - 1)] : nullptr; }
    int flyStep() const { return m_flyStep; }

    void tcpPreBattle(float dt);
    void loadingRes(float dt);
    void setInfo(float dt);
    void loadBattleRes(float dt);
    void loadingText(float dt);
    void moveAnimate(float dt);
    void startFlyIn(float dt);
    void close(float dt);

private:
    void onLayoutLoaded() override;
    void setUpReplies();
    void onPreMatch(eng::Dictionary* p);
    // ReplyUi: a failure, a notice or no reply ends the page without the hand-over.
    void showMessage(const std::string& text) override;
    void showFailure(const std::string& text);
    std::string lookup(const char* table, const char* column, const std::string& key);

    eng::Sprite* title = nullptr;
    std::array<eng::Sprite*, 10> white{};
    int m_flyStep = 0;
    eng::LabelTTF *homeTeamName = nullptr, *awayTeamName = nullptr;
    eng::Sprite *homeTeamLogo = nullptr, *awayTeamLogo = nullptr;
    std::array<eng::LabelTTF*, 10> playerName{};
    std::array<eng::Scale9Sprite*, 10> head{};
    std::array<CCardHead*, 10> m_cardHeads{};
    bool m_bRequestSent = false;
    bool m_bReplyWaiting = false;
    eng::Dictionary* m_preMatchDict = nullptr;
    std::string m_opponentKey;
    std::string m_typeText;
    eng::Sprite* background = nullptr;
    bool m_bSucceeded = true;
    std::string m_courtPicture;
    eng::Dictionary* m_payload = nullptr;
    eng::ProgressTimer* m_progressBar = nullptr;
    eng::LabelTTF* m_loadingLabel = nullptr;
    eng::Sprite* m_loadingPicture = nullptr;
    eng::Sprite* m_light = nullptr;
    int m_loadingTextCount = 0;
    int m_nextSheet = 0;
    const std::vector<std::string>& m_sheetList;
    eng::Sprite* BGFrame = nullptr;
    std::string m_empty;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CPreBattlePageLayerLoader, CPreBattlePage, eng::LayerLoader);
