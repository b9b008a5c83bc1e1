/*
 * Answers the layout reader's lookups from the tables a screen's constructor filled, then runs the
 * screen's input and its closing. The loaded notice for the screen itself turns touch on and
 * starts onLayoutLoaded. The back key goes through closeScreen, leaveScreen and removeScreen in
 * turn, adding less at each step. What the screen holds is given back in two places: sheets and
 * the touch handler in onExit, bound nodes and the alive flag in the destructor.
 */
#include "ScreenLayer.h"
#include "NotificationCenter.h"
#include "PlayerState.h"
#include "SoundEngine.h"
#include "Sprite.h"
#include "TouchDispatcher.h"
#include <cstring>
#include "TutorialSteps.h"

using namespace eng;

ScreenLayer::ScreenLayer(ScreenKind kind)
    : m_handlesBackKey(kind == ScreenKind::Page), m_postsTimerRestart(kind == ScreenKind::Page) {}

ScreenLayer::~ScreenLayer() {
    // Only the pointer was kept by holdFlagWhileAlive, so the flag's storage must outlive the
    // screen.
    if (m_aliveFlag) *m_aliveFlag = false;
    for (Member& m : m_members)
        if (m.held) m.held->release();
}

void ScreenLayer::playClickSound() {
    if (global_isMusicFlag) SoundEngine::shared().playEffect(kClickSound);
}

void ScreenLayer::onExit() {
    if (m_postsTimerRestart) NotificationCenter::shared().postNotification(kTimerRestartNotification);
    for (const std::string& sheet : m_ownSheets) SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
    TouchDispatcher::shared().removeDelegate(this);
    Layer::onExit();
}

bool ScreenLayer::onTouchBegan(Touch*, Event*) { return true; }
void ScreenLayer::onTouchMoved(Touch*, Event*) {}
void ScreenLayer::onTouchEnded(Touch*, Event*) {}

void ScreenLayer::registerWithTouchDispatcher() {
    TouchDispatcher::shared().addTargetedDelegate(this, kTouchPriority, true);
}

SEL_MenuHandler ScreenLayer::onResolveMenuSelector(Ref* target, const char* name) {
    if (target != this || !name) return nullptr;
    for (const auto& s : m_menuSelectors)
        if (s.first == name) return s.second;
    return nullptr;
}

SEL_ControlHandler ScreenLayer::onResolveControlSelector(Ref* target, const char* name) {
    if (target != this || !name) return nullptr;
    for (const auto& s : m_controlSelectors)
        if (s.first == name) return s.second;
    return nullptr;
}

bool ScreenLayer::onAssignMember(Ref* target, const char* memberName, Node* node) {
    if (target != this || !memberName) return false;
    // emplace leaves an existing name alone, so when a name was added twice its first row gets the
    // node.
    for (; m_membersIndexed < m_members.size(); ++m_membersIndexed)
        m_memberIndex.emplace(m_members[m_membersIndexed].name, m_membersIndexed);
    auto it = m_memberIndex.find(memberName);
    if (it == m_memberIndex.end()) return false;
    Member& m = m_members[it->second];
    Ref* typed = m.store(memberName, node);
    // Retained before the old reference is released: binding the same node again could otherwise
    // drop its last reference while the slot still points at it. A node of the wrong kind leaves
    // held null, yet the name still counts as handled.
    if (typed) typed->retain();
    if (m.held) m.held->release();
    m.held = typed;
    return true;
}

void ScreenLayer::onNodeLoaded(Node* node, NodeLoader*) {
    // Notices about other nodes are passed over, so input is not turned on for them.
    if (node != this) return;
    setTouchEnabled(true);
    if (m_handlesBackKey) setKeypadEnabled(true);
    onLayoutLoaded();
}

void ScreenLayer::keyBackClicked() {
    if (!m_handlesBackKey || tutorial::beforeLastPanel() || !backKeyAllowed()) return;
    closeScreen();
}

void ScreenLayer::keyMenuClicked() {}

bool ScreenLayer::hasBackKeyPageOver() const {
    // Looks at direct children only, where openers add their pages.
    for (Node* child : getChildren())
        if (auto* page = dynamic_cast<ScreenLayer*>(child); page && page->handlesBackKey()) return true;
    return false;
}

void ScreenLayer::holdFlagWhileAlive(bool* flag) {
    m_aliveFlag = flag;
    if (flag) *flag = true;
}

void ScreenLayer::closeScreen() {
    RefGuard self(this);
    playClickSound();
    leaveScreen();
}

void ScreenLayer::leaveScreen() {
    RefGuard self(this);
    lowerLayerDepthFlag();
    removeScreen();
}

void ScreenLayer::removeScreen() {
    // Removal from the parent can give up the last reference to the screen, so the guard comes
    // first.
    RefGuard self(this);
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}

void ScreenLayer::addMenuSelector(const char* name, SEL_MenuHandler handler) {
    m_menuSelectors.emplace_back(name, handler);
}

void ScreenLayer::addControlSelector(const char* name, SEL_ControlHandler handler) {
    m_controlSelectors.emplace_back(name, handler);
}

void OwnedLayout::play(const char* sequence) const {
    if (timelines) timelines->runAnimationsForSequenceNamed(sequence);
}

OwnedLayout readOwnedLayout(const std::string& fileName, Ref* owner) {
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    OwnedLayout out;
    out.reader = reader;
    out.root = reader->readNodeGraphFromFile(fileName, owner);
    if (out.root) out.timelines = reader->getAnimationManager();
    return out;
}
