/*
 * Covers a screen with an animated picture that takes the touches meant for what lies below. Its
 * child list doubles as the "already up" state, so stopping empties it and the next start reads
 * the layout again.
 */
#include "LoadingBarSystem.h"
#include "ScreenLayer.h"

using namespace eng;

LoadingBarSystem* LoadingBarSystem::create() { return createNode<LoadingBarSystem>(); }

LoadingBarSystem::LoadingBarSystem() {
    Layer::init();
    setTouchEnabled(true);
}

void LoadingBarSystem::StartLoadingBar() {
    if (!getChildren().empty()) return;
    OwnedLayout picture = readOwnedLayout(kLayoutFile, this);
    if (!picture.root) return;
    picture.root->setPosition(Point(480, 320));
    addChild(picture.root, kPictureZ);
    picture.play("play");
}

void LoadingBarSystem::StopLoadingBar() {
    // Leaving the parent can drop the last reference, so the guard keeps this object alive until
    // both removals are done.
    RefGuard self(this);
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}

bool LoadingBarSystem::onTouchBegan(Touch*, Event*) { return true; }
void LoadingBarSystem::onTouchMoved(Touch*, Event*) {}
void LoadingBarSystem::onTouchEnded(Touch*, Event*) {}

void LoadingBarSystem::registerWithTouchDispatcher() {
    TouchDispatcher::shared().addTargetedDelegate(this, ScreenLayer::kTouchPriority, true);
}
