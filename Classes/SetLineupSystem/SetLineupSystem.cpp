/*
 * Builds the lineup page, runs its quarter tabs and tactic buttons, and decides how it closes. The
 * constructor binds layout nodes and button actions by name; onLayoutLoaded then resets the state,
 * creates the strip's scroll view and schedules initData, which asks the server for the lineup.
 * Tabs and tactic buttons change m_model and redraw the page from it. LineupCloseAction leaves,
 * saves first or asks again, depending on m_lineupChanged and m_saveRefused. The tutorial steps
 * share one retained node, m_guideOverlay, which removeGuideOverlay takes down and clears.
 */
#include "SetLineupSystem/SetLineupSystem.h"
#include "Log.h"
#include "Pages.h"
#include "PlayerState.h"
#include "TutorialSteps.h"
#include "SetLineupSystem/SetLineupTexts.h"

using namespace eng;

namespace {
// The index is the court place used by m_head, m_courtHome and the other court arrays, so changing
// the order here would bind nodes to the wrong places.
const char* const kPos[lineup::kCourt] = {"C", "PF", "PG", "SF", "SG"};
// The plus signs are named in lower case except for "C", hence a second table in the same order.
const char* const kPlusSuffix[lineup::kCourt] = {"C", "pf", "pg", "sf", "sg"};
// Node names count from 1 and the arrays from 0, so callers pass the index plus one:
// nameOf("greenSprite", 1) is "greenSprite1" and fills m_greenSprite[0].
std::string nameOf(const char* prefix, int n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}
}  // namespace

SetLineupSystem* SetLineupSystem::create() { return createNode<SetLineupSystem>(); }

SetLineupSystem* SetLineupSystem::ShowSetLineupSystem() {
    return showScreen<SetLineupSystem, SetLineupSystemLoader>("SetLineupSystem", kLayoutFile);
}

// m_reply is given the address of m_ui, and the header declares m_ui before it, so the reply
// handler is built after the object it points to.
SetLineupSystem::SetLineupSystem()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kPageZ), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    holdFlagWhileAlive(&global_bIsZhanRongLayerOpen);

    addMember("scrollLayer", m_scrollLayer);
    addMember("scorllMoveSprite", m_scorllMoveSprite);
    addMember("movePlayerSprite", m_movePlayerSprite);
    addMember("positionBKSprite_move", m_positionBKSpriteMove);
    addMember("levelLabel_move", m_levelLabelMove);
    addMember("positionLabel_move", m_positionLabelMove);
    for (int s = 0; s < 5; ++s) addMember(nameOf("starSprite_M", s + 1).c_str(), m_starMove[s]);
    for (int n = 0; n < 4; ++n) {
        addMember(nameOf("TacticalSprite", n + 1).c_str(), m_tacticalSprite[n]);
        addMember(nameOf("TacticalMenu", n + 1).c_str(), m_tacticalMenu[n]);
        addMember(nameOf("greenSprite", n + 1).c_str(), m_greenSprite[n]);
        addMember(nameOf("JGLabel", n + 1).c_str(), m_jgLabel[n]);
        addMember(nameOf("nodeBackGroundSprite", n + 1).c_str(), m_nodeBackGround[n]);
        addMember(nameOf("nodeDarkSprite", n + 1).c_str(), m_nodeDark[n]);
    }
    // For i = 1 this binds "touxiangSprite_PF", "PF_Player", "upBKSprite2", "starSprite_PF1" to
    // "starSprite_PF5", "plusSign_pf" and "plusNum_PF_1" to "plusNum_PF_6".
    for (int i = 0; i < lineup::kCourt; ++i) {
        const std::string p = kPos[i];
        addMember(("touxiangSprite_" + p).c_str(), m_head[i]);
        addMember((p + "_Player").c_str(), m_headPlayer[i]);
        addMember((p + "_greenSprite").c_str(), m_headBar[i]);
        addMember(("LightSprite" + p).c_str(), m_light[i]);
        addMember(nameOf("upBKSprite", i + 1).c_str(), m_upBK[i]);
        addMember(("positionBKSprite_" + p).c_str(), m_positionBK[i]);
        addMember(("positionLabel_" + p).c_str(), m_positionLabel[i]);
        addMember(("levelLabel_" + p).c_str(), m_levelLabel[i]);
        for (int s = 0; s < 5; ++s) addMember(("starSprite_" + p + std::to_string(s + 1)).c_str(), m_stars[i][s]);
        addMember((std::string("plusSign_") + kPlusSuffix[i]).c_str(), m_plusSign[i]);
        for (int d = 0; d < 6; ++d)
            addMember(("plusNum_" + p + "_" + std::to_string(d + 1)).c_str(), m_plusNum[i][d]);
    }
    addMember("closeMenu", m_closeMenu);
    for (int n = 0; n < 3; ++n) addMember(nameOf("beginnerGuideSprite", n + 1).c_str(), m_guideSprite[n]);
    addMember("totalButtomFrame", m_totalFrame);
    addMember("nowButtomFrame", m_nowFrame);
    for (int d = 0; d < 7; ++d) {
        addMember(nameOf("totalCapacityNum", d + 1).c_str(), m_totalNum[d]);
        addMember(nameOf("nowCapacityNum", d + 1).c_str(), m_nowNum[d]);
    }

    addMenuSelector("LineupCloseAction", ENG_MENU(SetLineupSystem::LineupCloseAction));
    addMenuSelector("firstNodeAction", ENG_MENU(SetLineupSystem::firstNodeAction));
    addMenuSelector("secondNodeAction", ENG_MENU(SetLineupSystem::secondNodeAction));
    addMenuSelector("thirdNodeAction", ENG_MENU(SetLineupSystem::thirdNodeAction));
    addMenuSelector("fourthNodeAction", ENG_MENU(SetLineupSystem::fourthNodeAction));
    addMenuSelector("TacticalAction1", ENG_MENU(SetLineupSystem::TacticalAction1));
    addMenuSelector("TacticalAction2", ENG_MENU(SetLineupSystem::TacticalAction2));
    addMenuSelector("TacticalAction3", ENG_MENU(SetLineupSystem::TacticalAction3));
    addMenuSelector("TacticalAction4", ENG_MENU(SetLineupSystem::TacticalAction4));

    setUpReplies();
}

// Gives back the references this page holds itself, besides those of the node tree. Whatever fills
// m_stripCells must therefore hold one retain for each entry. m_openCells and m_lockedCells are
// not released here.
SetLineupSystem::~SetLineupSystem() {
    if (m_stripView) m_stripView->release();
    if (m_guideOverlay) m_guideOverlay->release();
    if (m_guidePanelReader) m_guidePanelReader->release();
    for (Sprite* s : m_stripCells) s->release();
}

void SetLineupSystem::onLayoutLoaded() {
    // The next quarterTab call is expected to come from onLoaded, which reorders the players and
    // works out the numbers itself.
    m_skipFirstRecompute = true;
    m_guideDropPending = true;
    m_lineupChanged = false;
    // This turns the delegate off and the line for m_curNode below drops any chosen quarter, so an
    // opener has to set both after the layout has loaded.
    m_delegateEnabled = false;
    m_tapsEnabled = true;
    m_curNode = 0;

    if (m_scrollLayer) {
        // The layout's layer serves as a placeholder: it gives the strip's width, height and
        // origin and is then made transparent. onTouchBegan adds m_stripOrigin to a cell's
        // position to place the dragged picture.
        m_stripViewWidth = m_scrollLayer->getContentSize().width;
        m_stripOrigin = m_scrollLayer->getPosition();
        m_scrollLayer->setOpacity(0);
    }
    m_stripView = ScrollView::create(Size(m_stripViewWidth, m_scrollLayer ? m_scrollLayer->getContentSize().height : 0));
    // A reference of the page's own, so the pointer stays valid until the destructor even if the
    // view leaves the node tree.
    m_stripView->retain();
    addChild(m_stripView);

    for (Sprite* s : m_guideSprite)
        if (s) {
            s->setVisible(false);
            reorderChild(s, 9);
        }
    for (int i = 0; i < lineup::kCourt; ++i) {
        if (m_light[i]) m_light[i]->setVisible(false);
        if (m_upBK[i]) reorderChild(m_upBK[i], 4);
        if (m_head[i]) {
            reorderChild(m_head[i], 4);
            m_head[i]->setVisible(false);
            // The home is recorded before a head can be dragged. Drops are tested against these
            // points, not against where the heads are at the time.
            m_courtHome[i] = m_head[i]->getPosition();
        }
    }
    if (m_scorllMoveSprite) m_scorllMoveSprite->setVisible(false);

    for (int n = 0; n < 4; ++n) {
        if (m_tacticalSprite[n]) m_tacticalSprite[n]->setVisible(false);
        // The tactics stay hidden and disabled until onLoaded finds which ones are owned.
        if (m_tacticalMenu[n]) m_tacticalMenu[n]->setEnabled(false);
    }
    setAllTacticsOff();
    for (int n = 0; n < 4; ++n) {
        if (m_nodeBackGround[n]) m_nodeBackGround[n]->setVisible(false);
        if (m_nodeDark[n]) m_nodeDark[n]->setVisible(false);
    }

    // The bag step of the tutorial uses the guide sprite just as a position: the sprite itself is
    // hidden, and the animated arrow is put at the same point. The close button and the strip's
    // scrolling are off during this step.
    if (tutorial::lineupBag() && m_guideSprite[1]) {
        m_guideSprite[1]->setPosition(Point(75, 80));
        m_guideSprite[1]->setVisible(false);
        OwnedLayout arrow = readOwnedLayout(kGuideArrowFile, nullptr);
        // If the arrow's layout cannot be read, m_guideOverlay stays null and the step goes on
        // without an arrow.
        if (arrow.root) {
            m_guideOverlay = arrow.root;
            m_guideOverlay->retain();
            m_guideOverlay->setPosition(m_guideSprite[1]->getPosition());
            addChild(m_guideOverlay, 99);
            arrow.play("play");
        }
        if (m_closeMenu) m_closeMenu->setEnabled(false);
        m_stripView->setTouchEnabled(false);
    }
    hideComparison();
    for (Sprite* s : m_plusSign)
        if (s) reorderChild(s, 9);
    for (auto& digits : m_plusNum)
        for (Sprite* s : digits)
            if (s) reorderChild(s, 9);

    scheduleOnce(ENG_SCHEDULE(SetLineupSystem::initData), 0.1f);
    // The busy sign covers the tenth of a second until initData, which takes it down before
    // sending the request.
    m_ui.startBusy();
}

void SetLineupSystem::initData(float) {
    m_ui.stopBusy();
    getLineupDataAction();
}

void SetLineupSystem::jumpToTheSubNodeWithNodeIndex(int quarter) {
    // This just notes the quarter; onLoaded opens the tab when the reply arrives, so a call after
    // that has no effect until the next load.
    m_curNode = quarter;
    eng::log("m_curNode==%d", quarter);
}

void SetLineupSystem::setAllTacticsOff() {
    for (int n = 0; n < 4; ++n) {
        if (m_greenSprite[n]) m_greenSprite[n]->setVisible(false);
        if (m_jgLabel[n]) m_jgLabel[n]->setColor(Color3B(0, 0, 0));
    }
}

// ---- quarter tabs ----

void SetLineupSystem::firstNodeAction(Ref*) { quarterTab(1); }
void SetLineupSystem::secondNodeAction(Ref*) { quarterTab(2); }
void SetLineupSystem::thirdNodeAction(Ref*) { quarterTab(3); }
void SetLineupSystem::fourthNodeAction(Ref*) { quarterTab(4); }

// n runs from 1 to 4, while the arrays and log texts are indexed with n - 1.
void SetLineupSystem::quarterTab(int n) {
    // Tab 1 must get through even during the tutorial, because onLoaded draws the page by calling
    // it.
    if (n > 1 && tutorial::beforeLastPanel()) return;
    static const char* const kLogs[] = {"第1节按钮 ", "第2节按钮  ", "第3节按钮  ", "第4节按钮 "};
    eng::log("%s", kLogs[n - 1]);
    for (int i = 0; i < 4; ++i) {
        if (m_nodeBackGround[i]) m_nodeBackGround[i]->setVisible(i == n - 1);
        if (m_nodeDark[i]) m_nodeDark[i]->setVisible(i == n - 1);
    }
    // The touch code finds the court and bench lists by this number, so it has to match the tab
    // that is lit.
    m_model.m_curQuarter = n;
    if (!m_skipFirstRecompute) {
        m_model.AlternateReorder();
        m_model.NowCapacityCalculate();
        showCapacity();
    }
    m_skipFirstRecompute = false;
    updateSelectNodeAndUpdateTactical(n);
}

// Draws the court and the strip, then presses the tactic stored for the quarter. For quarter 2 the
// entry "JGZS2" is read, and a value of "JGZS03" leads to tactic(3). If the value matches none of
// the four names, the tactic lit before stays lit.
void SetLineupSystem::updateSelectNodeAndUpdateTactical(int quarter) {
    if (quarter < 1 || quarter > lineup::kQuarters) return;
    changUpPlayerSprite(quarter);
    changScrollViewSprite(quarter);
    const std::string key = m_model.m_quarterTactics["JGZS" + std::to_string(quarter)];
    for (int n = 1; n <= 4; ++n)
        if (key == "JGZS0" + std::to_string(n)) tactic(n);
}

// ---- tactics ----

void SetLineupSystem::TacticalAction1(Ref*) { tactic(1); }
void SetLineupSystem::TacticalAction2(Ref*) { tactic(2); }
void SetLineupSystem::TacticalAction3(Ref*) { tactic(3); }
void SetLineupSystem::TacticalAction4(Ref*) { tactic(4); }

void SetLineupSystem::tactic(int n) {
    playClickSound();
    // All four are put out first, so one tactic at most is lit. Callers must pass 1 to 4, since n
    // - 1 indexes the arrays unchecked.
    setAllTacticsOff();
    if (m_greenSprite[n - 1]) m_greenSprite[n - 1]->setVisible(true);
    if (m_jgLabel[n - 1]) m_jgLabel[n - 1]->setColor(Color3B(255, 0, 0));
    m_model.chooseTactic(n);
    showCapacity();
}

// ---- closing ----

void SetLineupSystem::LineupCloseAction(Ref*) {
    eng::log("阵容设置关闭 ");
    playClickSound();
    // Choosing a tactic does not set m_lineupChanged, so the model is asked here. Without this a
    // close would drop a change that was to the tactic alone.
    if (!m_lineupChanged && m_model.tacticChanged()) m_lineupChanged = true;
    if (!m_lineupChanged) {
        close();
        return;
    }
    // After a refused save the player decides: yes leads to SaveTheLineupAction through
    // afterFinishMessageBox, cancel to afterFinishCancelBox.
    if (m_saveRefused) {
        askSaveAgain();
        return;
    }
    eng::log("不提示，直接保存 ");
    // The page stays open while the save is out; onSaved leads to the close.
    SaveTheLineupAction();
}

void SetLineupSystem::close() {
    // Kept alive until the delegate has heard of it.
    retain();
    // Picked up before the page leaves the screen, and told afterwards. A delegate that was set
    // but not enabled is not called.
    SetLineupSystemDelegate* d = m_delegateEnabled ? m_delegate : nullptr;
    leaveScreen();
    if (d) d->afterSetLineupSystemDelegate();
    // Balances the retain above. The release is deferred rather than immediate, because functions
    // of this object may still be running further up the call stack.
    autorelease();
}

void SetLineupSystem::onExit() {
    eng::log("iswinMatch====%d", iswinMatch);
    if (pages::takeSubPageMark()) setPostsTimerRestart(false);
    ScreenLayer::onExit();
}

void SetLineupSystem::afterFinishCancelBox() {
    eng::log("为保存关闭 ");
    close();
}

// ---- tutorial ----

void SetLineupSystem::removeGuideOverlay() {
    // Returning on null lets callers use this without knowing whether a guide is up.
    if (!m_guideOverlay) return;
    m_guideOverlay->removeAllChildrenWithCleanup(true);
    // The page's own retain keeps the node valid while its parent lets go of it, so the release
    // has to come last. Clearing the pointer stops the destructor from releasing it a second time.
    m_guideOverlay->removeFromParentAndCleanup(true);
    m_guideOverlay->release();
    m_guideOverlay = nullptr;
}

void SetLineupSystem::startStepFourGuide() {
    if (m_guideSprite[0]) m_guideSprite[0]->setVisible(false);
    removeGuideOverlay();
    OwnedLayout arrow = readOwnedLayout(kDragArrowFile, nullptr);
    if (arrow.root) {
        m_guideOverlay = arrow.root;
        m_guideOverlay->retain();
        Point at = m_guideSprite[0] ? m_guideSprite[0]->getPosition() : Point();
        // The arrow sits 150 to the left of and below the guide sprite: a sprite at (400, 300)
        // puts it at (250, 150).
        m_guideOverlay->setPosition(at + Point(-150, -150));
        addChild(m_guideOverlay, 99);
        arrow.play("play");
    }
    // Switches off taps but not drags: onTouchEnded tests this flag just before tapAt, after the
    // drop has been handled.
    m_tapsEnabled = false;
    if (m_closeMenu) m_closeMenu->setEnabled(false);
    if (m_stripView) m_stripView->setTouchEnabled(false);
}

void SetLineupSystem::showGuidePanel() {
    // Cleared before the layout is read, so the panel belongs to the first drop alone, even if it
    // fails to load.
    m_guideDropPending = false;
    if (m_guideSprite[0]) {
        m_guideSprite[0]->setVisible(false);
        m_guideSprite[0]->stopAllActions();
    }
    removeGuideOverlay();
    OwnedLayout panel = readOwnedLayout(kGuidePanelFile, nullptr);
    // m_guidePanelShown stays false here, so the next touch does not try to dismiss a panel that
    // never appeared.
    if (!panel.root) return;
    if (m_guidePanelReader) m_guidePanelReader->release();
    m_guidePanelReader = panel.reader;
    // Kept beyond this call because onTouchBegan later plays the panel's "exit" sequence through
    // it.
    m_guidePanelReader->retain();
    m_guideOverlay = panel.root;
    m_guideOverlay->retain();
    m_guideOverlay->setPosition(Point(480, 320));
    addChild(m_guideOverlay, 18);
    if (auto* label = dynamic_cast<LabelTTF*>(m_guideOverlay->getChildByTag(1)))
        label->setString(lineup::texts::kOrderChanged);
    m_guidePanelShown = true;
    panel.play("play");
    if (m_stripView) m_stripView->setTouchEnabled(false);
}

void SetLineupSystem::afterBeginnerGuideSystemFinish() {
    m_lineupChanged = false;
    if (m_guideSprite[1]) {
        m_guideSprite[1]->setPosition(Point(480, 40));
        m_guideSprite[1]->setVisible(false);
    }
    removeGuideOverlay();
    OwnedLayout arrow = readOwnedLayout(kGuideArrowFile, nullptr);
    if (m_closeMenu) m_closeMenu->setEnabled(true);
    // The panel has told the player that going back saves the lineup, so the lineup counts as
    // changed even if the drop swapped nobody.
    m_lineupChanged = true;
    if (arrow.root) {
        m_guideOverlay = arrow.root;
        m_guideOverlay->retain();
        // The arrow now points at the close button, which has just been enabled again.
        m_guideOverlay->setPosition(m_closeMenu ? m_closeMenu->getPosition() : Point());
        addChild(m_guideOverlay, 9);
        arrow.play("play");
    }
}
