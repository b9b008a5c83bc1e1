#pragma once
// The club's roster page: on the left a scrolling list of the players and the bench seats
// (empty and locked), on the right the selected player's card and his five equipment slots.
// For the own club it levels up and stars up the selected player (on the development pages,
// which call back to reload), takes him off ("bcp") and buys the next bench seat ("abv").
// Another user's club is shown read-only. The roster comes with "gbbi", the worn items with
// "uit", sent after every roster and take-off reply and handled on a later tick.
//
// PlayerSystem.cpp: the page, its requests and replies, the list and its touches, the buttons.
// PlayerCard.cpp: the card and the equipment slots.
#include "PlayerSystem/PlayerSystemFlow.h"
#include "Containers.h"
#include "Label.h"
#include "Layer.h"
#include "MainCityLayer/DevelopmentDelegates.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "PlayerSystem/RosterModel.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"
#include <string>

class PlayerSystem : public ScreenLayer,
                     public MySocketDelegate,
                     public MyMessageBoxDelegate,
                     public CEquipmentSystemLayerDelegate,
                     public CPlayerUpgradeDelegate,
                     public CPlayerPromoteStepDelegate,
                     public CStrenghenPageDelegate {
public:
    static constexpr const char* kLayoutFile = "PlayerSystem.ccbi";
    static constexpr const char* kPlayerSheet = "player date.plist";
    static constexpr const char* kEquipmentSheet = "zb.plist";
    static constexpr int kBoxZ = 9;
    static constexpr int kPageZ = 9;
    static constexpr float kStartDelay = 0.1f;
    // Row sprites.
    static constexpr const char* kLockedRow = "player_lock_bt_dark.png";
    static constexpr const char* kPlainRow = "player_black_bg.png";
    static constexpr const char* kSelectedRow = "player_right_whit_bg.png";
    static constexpr const char* kStarterArrow = "public_arrow_green.png";
    static constexpr const char* kEmptySlot = "touming.png";
    // What the open kind-2 box is for.
    enum BoxPurpose { kNoBox = 0, kTakeOffBox = 1, kBuySeatBox = 2 };

    static PlayerSystem* create();
    static PlayerSystem* ShowPlayerSystem();
    PlayerSystem();
    ~PlayerSystem() override;

    // The own club: the roster is asked for 0.1 s later.
    void UserMyPlayerKey(const std::string& key);
    // Another user's club, read-only: its name in the title, no buttons but the close.
    void UserOtherPlayerKey(const std::string& key, const std::string& name);

    // ---- the list (PlayerSystem.cpp) ----
    void initData(float dt);
    void getPlayerGBBIAction();
    void playerInitOrUpdate();
    void showSelectedPlayer();

    // ---- the card and the slots (PlayerCard.cpp) ----
    void playerInformaintionUpdateWithIndex(int index);
    void setALLEquipmentISNULL();
    void changePlayerEquipment(eng::Dictionary* record);
    void SetStarNumAndUpdatePositionBKSprite2(eng::Sprite* frame, eng::Sprite* const stars[roster::kSlots], int count);
    void getPlayerEquipmentAction();
    void afterClickEquipMenuWitTag(int slot);

    // ---- buttons ----
    void LevelUpdateMenuAction(eng::Ref* sender);
    void starLevelUpAction(eng::Ref* sender);
    void PlayerSaveMenuAction(eng::Ref* sender);
    void CloseMenuAction(eng::Ref* sender);
    void buyMenuAction(eng::Ref* sender);
    void EquipmentLevelUpAction(eng::Ref* sender);
    void capMenuAction(eng::Ref* sender);
    void shirtMenuAction(eng::Ref* sender);
    void cuffMenuAction(eng::Ref* sender);
    void kneeMenuAction(eng::Ref* sender);
    void shoesMenuAction(eng::Ref* sender);

    // ---- what the pages over it call back ----
    void callBackToPlayerPage() override;
    void callEquipmentClose() override;
    void callChangeEquipment(int slot) override;
    void afterFinishMessageBox() override;
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    // Closes with the close button's step (the layer flag cleared, the page removed).
    void close();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // What tests read.
    const std::string& clubKey() const { return m_clubKey; }
    bool isOtherClub() const { return m_otherClub; }
    eng::Array* players() const { return m_players; }
    eng::Array* equipment() const { return m_equipment; }
    // One {"sprite": row sprite} per player, in list order.
    eng::Array* playerRows() const { return m_rows; }
    // The locked seats' sprites, bottom first.
    eng::Array* lockedRows() const { return m_lockedRows; }
    eng::Node* listContainer() const { return m_pScrollLayer; }
    eng::ScrollView* listView() const { return m_pScrollView; }
    int selectionIndex() const { return m_selection; }
    const std::string& currentPlayerKey() const { return m_currentKey; }
    eng::Dictionary* currentPlayer() const { return m_current; }
    int boxPurpose() const { return m_boxPurpose; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }

protected:
    void onLayoutLoaded() override;

private:
    void setUpReplies();
    void start(const std::string& key);
    void onRoster(eng::Dictionary* p, eng::Dictionary* element);
    void onTakenOff();
    void onSeatBought(eng::Dictionary* p);
    void onEquipment(eng::Dictionary* element);
    void sendTakeOff();
    void sendBuySeat();
    void offerSeat();
    void showBox(int kind, const std::string& text, int purpose);
    // The player records of an element's "n" (entries that are no dictionary are left out).
    static eng::Array* recordsOf(eng::Dictionary* element);
    // A text of a player record ("" when missing).
    static std::string valueOf(eng::Dictionary* record, const char* key);
    // A column of the player's row in zq_basketballer ("" when there is no row).
    static std::string playerColumn(const std::string& playerKey, const char* column);
    eng::Sprite* addRow(const char* frame, int index, float x, float h);
    void decoratePlayerRow(eng::Sprite* row, eng::Dictionary* player);
    void setupListView();
    // The touch hits the sprite's frame box around its anchor.
    static bool hits(eng::Sprite* sprite, eng::Touch* touch);
    void openDevelopmentPage(bool promote);
    void openBag(int mode, int slot, bool* depthFlag = nullptr);
    eng::Sprite* slotPicture(int slot) const { return m_pSlotSprites[slot]; }

    // Layout members.
    eng::Sprite* m_pPlayerTopSprite = nullptr;
    eng::LabelTTF* m_pTitle = nullptr;
    eng::MenuItem* m_pChubeiMenu = nullptr;
    eng::MenuItem* m_pRightMenus[3] = {};
    eng::LabelTTF* m_pPlayerZdl = nullptr;
    eng::LabelTTF* m_pLevelUpLabel = nullptr;
    eng::LabelTTF* m_pStarUpLabel = nullptr;
    eng::LabelTTF* m_pEquipmentLabel = nullptr;
    eng::LabelTTF* m_pTalentLabel = nullptr;
    eng::Sprite* m_pLevelBKSprite = nullptr;
    eng::Sprite* m_pStars[roster::kSlots] = {};
    eng::LabelTTF* m_pZhandouli = nullptr;
    eng::LabelTTF* m_pPosition = nullptr;
    eng::Sprite* m_pSlotSprites[roster::kSlots] = {};
    eng::Sprite* m_pSlotBackgrounds[roster::kSlots] = {};
    eng::Sprite* m_pAvatar = nullptr;
    eng::Sprite* m_pTemplate = nullptr;  // testSprite: the row template
    eng::Sprite* m_pGrade = nullptr;     // testSprite1
    eng::Sprite* m_pFrame = nullptr;     // playerAvartSprite
    eng::Sprite* m_pGreenBar = nullptr;
    eng::LayerColor* m_pScrollLayer = nullptr;
    eng::MenuItem* m_pSlotMenus[roster::kSlots] = {};
    eng::LabelTTF* m_pLevel = nullptr;
    eng::LabelTTF* m_pSalary = nullptr;
    eng::LabelTTF* m_pDefence = nullptr;
    eng::LabelTTF* m_pShooting = nullptr;
    eng::LabelTTF* m_pStability = nullptr;
    eng::LabelTTF* m_pPassing = nullptr;
    eng::LabelTTF* m_pTeamwork = nullptr;
    eng::LabelTTF* m_pSpeed = nullptr;
    eng::LabelTTF* m_pSteal = nullptr;
    eng::LabelTTF* m_pJumping = nullptr;

    std::string m_clubKey;
    bool m_otherClub = false;
    eng::Array* m_players = nullptr;
    eng::Array* m_equipment = nullptr;
    eng::Array* m_rows = nullptr;
    eng::Array* m_lockedRows = nullptr;
    int m_playerCount = 0;
    int m_selection = -1;
    eng::Dictionary* m_current = nullptr;
    std::string m_currentKey;
    int m_boxPurpose = kNoBox;
    eng::Point m_touchStart;
    eng::ScrollView* m_pScrollView = nullptr;
    eng::Point m_listOrigin;
    float m_listHeight = 0;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(PlayerSystemLoader, PlayerSystem, eng::LayerLoader);
