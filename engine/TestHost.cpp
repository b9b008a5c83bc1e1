/*
 * Acts as both host and player for the engine's shared singletons. Touches and keys are wrapped in
 * a function, queued on the Director and delivered by running one pass of the main loop, so each
 * touch or key call costs a frame. Lookups walk the node tree from a given root or from the
 * running scene, and the rest hand on what the log, sound and notification singletons have
 * recorded. All state lives in those singletons, so reset() is what separates one run from the
 * next.
 */
#include "TestHost.h"
#include "GLView.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "UserDefault.h"
#include <cmath>

namespace eng {

void TestHost::reset(float width, float height) {
    Director::shared()->reset();
    GLView::shared()->setFrameSize(width, height);
    Director::shared()->setOpenGLView(GLView::shared());
    // The same starting time after each reset keeps code that reads this clock repeatable.
    WallClock::set(1767225600.0);  // 2026-01-01 00:00:00 UTC
    LogCapture::shared().clear();
    NotificationCenter::shared().reset();
    SoundEngine::shared().reset();
    UserDefault::resetForTests();
}

void TestHost::advanceFrames(int n) {
    for (int i = 0; i < n; ++i) Director::shared()->mainLoop();
}

void TestHost::advanceSeconds(double s) {
    // Rounded to the nearest frame at 60 per second: 0.99 s is 59.4 frames and runs 59, while
    // 0.005 s is 0.3 and runs none.
    advanceFrames(static_cast<int>(std::llround(s * 60.0)));
}

static void queueAndRun(std::function<void()> fn) {
    Director::shared()->queueInput(std::move(fn));
    Director::shared()->mainLoop();
}

void TestHost::touchDown(const Point& p, int id) {
    queueAndRun([=] { TouchDispatcher::shared().touchBegan(id, p); });
}
void TestHost::touchMove(const Point& p, int id) {
    queueAndRun([=] { TouchDispatcher::shared().touchMoved(id, p); });
}
void TestHost::touchUp(const Point& p, int id) {
    queueAndRun([=] { TouchDispatcher::shared().touchEnded(id, p); });
}
void TestHost::touchCancel(const Point& p, int id) {
    queueAndRun([=] { TouchDispatcher::shared().touchCancelled(id, p); });
}

void TestHost::tap(const Point& p) {
    // Both events share one queued function, so no frame passes between down and up; touchDown()
    // followed by touchUp() would take two frames.
    queueAndRun([=] {
        TouchDispatcher::shared().touchBegan(0, p);
        TouchDispatcher::shared().touchEnded(0, p);
    });
}

Point TestHost::screenCentre(Node* n) {
    Rect r = n->worldBoundingBox();
    return Point(r.getMidX(), r.getMidY());
}

bool TestHost::tapNode(Node* n) {
    // Only presence on the stage is tested: a hidden running node still gets the tap at its
    // centre, and true means the tap was sent, not that the node handled it.
    if (!n || !n->isRunning()) return false;
    tap(screenCentre(n));
    return true;
}

bool TestHost::tapNamed(const std::string& name) { return tapNode(findByName(name)); }

void TestHost::drag(const Point& from, const Point& to, int steps) {
    touchDown(from);
    // At least one move is sent before the touch ends. With 4 steps from x = 0 to x = 100 the
    // moves land on 25, 50, 75 and 100, and the whole drag takes 6 frames.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(from + (to - from) * t);
    }
    touchUp(to);
}

void TestHost::pressBack() {
    queueAndRun([] { KeyDispatcher::shared().backClicked(); });
}
void TestHost::pressMenu() {
    queueAndRun([] { KeyDispatcher::shared().menuClicked(); });
}

static void collect(Node* n, const std::function<bool(Node*)>& pred, std::vector<Node*>& out) {
    // A parent is listed before its children, so the single-result lookups return the first match
    // in this order. The predicate must not add or remove children, as the child list is being
    // iterated.
    if (pred(n)) out.push_back(n);
    for (Node* c : n->getChildren()) collect(c, pred, out);
}

std::vector<Node*> TestHost::findAll(const std::function<bool(Node*)>& pred, Node* root) {
    std::vector<Node*> out;
    if (!root) root = Director::shared()->getRunningScene();
    if (root) collect(root, pred, out);
    return out;
}

Node* TestHost::findByName(const std::string& name, Node* root) {
    auto all = findAll([&](Node* n) { return n->getName() == name; }, root);
    return all.empty() ? nullptr : all.front();
}

Node* TestHost::findByTag(int tag, Node* root) {
    auto all = findAll([&](Node* n) { return n->getTag() == tag; }, root);
    return all.empty() ? nullptr : all.front();
}

std::string TestHost::textOf(Node* n) {
    // The cast gives null for a null node as well as for one without text, so both end in an empty
    // string.
    auto* l = dynamic_cast<LabelProtocol*>(n);
    return l ? l->getString() : std::string();
}

bool TestHost::isShown(Node* n) { return n && n->isRunning() && n->isVisibleInTree(); }

std::string TestHost::runningSceneName() {
    Scene* s = Director::shared()->getRunningScene();
    return s ? s->className() : std::string();
}

std::vector<std::string> TestHost::layersOnTop() {
    std::vector<std::string> out;
    if (Scene* s = Director::shared()->getRunningScene())
        for (Node* c : s->getChildren()) out.push_back(c->className());
    return out;
}

const std::vector<std::string>& TestHost::logLines() { return LogCapture::shared().lines(); }
int TestHost::missingResources() { return LogCapture::shared().missingResources(); }

const std::vector<SoundCall>& TestHost::soundCalls() { return SoundEngine::shared().calls(); }
std::vector<std::string> TestHost::effectsPlayed() { return SoundEngine::shared().effectsPlayed(); }
const std::vector<std::string>& TestHost::notificationsPosted() { return NotificationCenter::shared().postedNames(); }
void TestHost::resetSettings() { UserDefault::resetForTests(); }

} // namespace eng
