#pragma once
// The player information popup the lineup page opens on a tapped player: his picture, grade,
// colour band, name, positions, salary and ratings from the game database, the level, power
// and stars the lineup passes, and four buttons: level up and star up (checked here, then
// handed back to the lineup page), move to the reserve ("bcp") and close. With unsaved lineup
// changes every action button asks first. Modal while open; it posts nothing when it leaves.
#include "PlayerSystem/PlayerInformationFlow.h"
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <string>


class PlayerInformation : public ScreenLayer, public MySocketDelegate, public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "PlayerInformation.ccbi";
    static constexpr int kBoxZ = 9;
    static constexpr int kStars = 5;
    // Level-up is refused above this level.
    static constexpr int kLevelUpMax = 98;
    enum Action { kNone = 0, kClose = 1, kLevelUp = 2, kStarUp = 3, kReserve = 4 };

    static PlayerInformation* create();
    static PlayerInformation* ShowPlayerInformation();
    PlayerInformation();
    ~PlayerInformation() override;

    void PlayerInformationInit(const std::string& key, const std::string& stars, const std::string& level,
                               const std::string& power, const std::string& djz, const std::string& ys);
    void ifChangePlayerPosition(bool changed) { m_unsavedLineup = changed; }
    // A starter has no reserve button; the other three move to fixed places.
    void SetChubeiMenuVisibelIsFalse();

    void backMenuAction(eng::Ref* sender);
    void chubeiMenuAction(eng::Ref* sender);
    void shengjiMenuAction(eng::Ref* sender);
    void shengxingMenuAction(eng::Ref* sender);

    void afterFinishMessageBox() override;
    void afterFinishCancelBox() override;
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    // The back key and the cancel answer take this path too.
    void closeScreen() override;

    // The player record (class-wide, as the development pages read it).
    static eng::Dictionary* playerRecord() { return m_GetDBDictionary; }
    const std::string& playerKey() const { return m_playerKey; }
    int pendingAction() const { return m_pending; }
    bool notifiesOnClose() const { return m_notifyOnClose; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }

    // The opener; null until it sets it.
    PlayerInformationDelegate* m_pDelegate = nullptr;

    // Star-up needs the level to be exactly the cap of the star count (1-5); 0 outside.
    static int starUpLevel(int stars);

protected:
    void onLayoutLoaded() override;

private:
    void fillContent();
    void showStars(int stars);
    void completeRecord(const std::string& stars, const std::string& level, const std::string& power,
                        const std::string& djz, const std::string& ys);
    void askOrRun(Action action);
    void runLevelUp();
    void runStarUp();
    void runReserve();
    void showBox(int kind, const std::string& text, bool withDelegate);
    std::string recordValue(const char* key) const;
    // Closes without the close path's delegate call.
    void closeQuietly();

    // The latest popup's record; each popup owns its own.
    static eng::Dictionary* m_GetDBDictionary;
    eng::Dictionary* m_record = nullptr;

    eng::Sprite* m_pBackGround = nullptr;
    eng::Sprite* m_pAvatar = nullptr;
    eng::Sprite* m_pGrade = nullptr;
    eng::Sprite* m_pStarFrame = nullptr;
    eng::Sprite* m_pStars[kStars] = {};
    eng::LabelTTF* m_pName = nullptr;
    eng::LabelTTF* m_pPosition = nullptr;
    eng::LabelTTF* m_pLevel = nullptr;
    eng::LabelTTF* m_pTactic = nullptr;
    eng::LabelTTF* m_pSalary = nullptr;
    eng::LabelTTF* m_pDefence = nullptr;
    eng::LabelTTF* m_pShooting = nullptr;
    eng::LabelTTF* m_pStability = nullptr;
    eng::LabelTTF* m_pPassing = nullptr;
    eng::LabelTTF* m_pSpeed = nullptr;
    eng::LabelTTF* m_pJumping = nullptr;
    eng::LabelTTF* m_pTeamwork = nullptr;
    eng::LabelTTF* m_pSteal = nullptr;
    eng::MenuItem* m_pBackMenu = nullptr;
    eng::MenuItem* m_pChubeiMenu = nullptr;
    eng::MenuItem* m_pShengjiMenu = nullptr;
    eng::MenuItem* m_pShengxingMenu = nullptr;

    std::string m_playerKey;
    bool m_notifyOnClose = false;
    bool m_unsavedLineup = false;
    int m_pending = kNone;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(PlayerInformationLoader, PlayerInformation, eng::LayerLoader);
