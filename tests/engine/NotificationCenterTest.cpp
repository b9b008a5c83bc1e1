// The notification centre: delivery order, one observer per (target, name), sender
// filters, and the cases that break naive observer lists: observers removed, added or
// destroyed while a post is running, and a target that releases itself in its own callback.
#include "EngineFixture.h"
#include "Containers.h"
#include "NotificationCenter.h"
#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

std::vector<std::string> g_calls;

class Watcher : public Ref {
public:
    explicit Watcher(std::string label, bool* destroyed = nullptr)
        : m_label(std::move(label)), m_destroyed(destroyed) {}
    ~Watcher() override {
        if (m_destroyed) *m_destroyed = true;
    }
    void onNote(Ref* obj) {
        auto* s = dynamic_cast<String*>(obj);
        g_calls.push_back(m_label + (s ? ":" + s->getString() : std::string()));
        if (m_then) m_then();
        // Touches the object after the callback ran: a deleted target shows up under ASan.
        ++m_seen;
    }
    std::string m_label;
    bool* m_destroyed;
    std::function<void()> m_then;
    int m_seen = 0;
};

// A screen that observes the restart notice while it is on the stage and posts it when it leaves.
class Page : public Layer {
public:
    void onEnter() override {
        Layer::onEnter();
        NotificationCenter::shared().addObserver(this, ENG_NOTIFY(Page::restart), "ReStartTheTimeUpdate");
    }
    void onExit() override {
        NotificationCenter::shared().removeObserver(this, "ReStartTheTimeUpdate");
        Layer::onExit();
        if (m_postOnExit) NotificationCenter::shared().postNotification("ReStartTheTimeUpdate");
    }
    void restart(Ref*) {
        ++m_restarts;
        g_calls.push_back("restart:" + getName());
        if (m_closeOnNotice) removeFromParentAndCleanup(true);
        // Still valid after removing itself (ASan would see it otherwise): the centre holds it for the call.
        m_closed = getParent() == nullptr;
    }
    bool m_postOnExit = false;
    bool m_closeOnNotice = false;
    bool m_closed = false;
    int m_restarts = 0;
};

const char* kNote = "ReStartTheTimeUpdate";

}  // namespace

class NotificationCenterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
    void TearDown() override {
        for (Watcher* w : m_owned) w->release();
        m_owned.clear();
        EngineTest::TearDown();
    }
    Watcher* watcher(const std::string& label) {
        auto* w = new Watcher(label);
        m_owned.push_back(w);
        return w;
    }
    void observe(Watcher* w, const std::string& name = kNote, Ref* object = nullptr) {
        nc().addObserver(w, ENG_NOTIFY(Watcher::onNote), name, object);
    }
    static NotificationCenter& nc() { return NotificationCenter::shared(); }
    std::vector<Watcher*> m_owned;
};

TEST_F(NotificationCenterTest, DeliversInAddOrderOncePerTargetAndName) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    Watcher* c = watcher("c");
    observe(b);
    observe(a);
    observe(b);  // the same target and name again: still one observer, still first
    observe(c);
    observe(a, "event_come_to_foreground");
    EXPECT_EQ(nc().observerCount(kNote), 3u);

    nc().postNotification(kNote, String::create("x"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:x", "a:x", "c:x"}));

    g_calls.clear();
    nc().removeObserver(b, kNote);
    nc().postNotification(kNote);
    nc().postNotification("event_come_to_foreground");
    nc().postNotification("nobody_listens");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c", "a"}));
    EXPECT_EQ(nc().postedNames(),
              (std::vector<std::string>{kNote, kNote, "event_come_to_foreground", "nobody_listens"}));
    EXPECT_EQ(TestHost::notificationsPosted(), nc().postedNames());
    EXPECT_EQ(nc().postCount(kNote), 2);

    // Removing every observer of a target reaches all its names and nobody else's.
    EXPECT_EQ(nc().removeAllObservers(a), 2);
    EXPECT_FALSE(nc().hasObserver(a, "event_come_to_foreground"));
    EXPECT_TRUE(nc().hasObserver(c, kNote));
    nc().clearRecord();
    EXPECT_TRUE(nc().postedNames().empty());
}

TEST_F(NotificationCenterTest, SenderFilterAndFunctionObservers) {
    Watcher* any = watcher("any");
    Watcher* onlyA = watcher("onlyA");
    String* senderA = String::create("A");
    String* senderB = String::create("B");
    observe(any);
    observe(onlyA, kNote, senderA);
    std::vector<std::string> spied;
    nc().addObserver(nullptr, kNote, [&](Ref* o) { spied.push_back(o ? static_cast<String*>(o)->getString() : "-"); });

    nc().postNotification(kNote, senderA);
    nc().postNotification(kNote, senderB);
    nc().postNotification(kNote);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"any:A", "onlyA:A", "any:B", "any"}));
    EXPECT_EQ(spied, (std::vector<std::string>{"A", "B", "-"}));

    // The spy is keyed by its (null) target like any other observer.
    nc().removeObserver(nullptr, kNote);
    nc().postNotification(kNote);
    EXPECT_EQ(spied.size(), 3u);
}

TEST_F(NotificationCenterTest, ObserversRemovedOrAddedDuringAPost) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    Watcher* c = watcher("c");
    Watcher* d = watcher("d");
    observe(a);
    observe(b);
    observe(c);
    // a removes itself and c (not yet called), and adds d; b re-adds itself (already there).
    a->m_then = [&] {
        nc().removeObserver(a, kNote);
        nc().removeObserver(c, kNote);
        observe(d);
    };
    b->m_then = [&] { observe(b); };
    nc().postNotification(kNote);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));

    // d waited for the next post; a and c are gone, b is still one observer.
    g_calls.clear();
    nc().postNotification(kNote);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "d"}));

    // Removed and added again during a post counts as added during it: not called in that post.
    g_calls.clear();
    b->m_then = [&] {
        nc().removeObserver(d, kNote);
        observe(d);
    };
    nc().postNotification(kNote);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b"}));
    g_calls.clear();
    b->m_then = nullptr;
    nc().postNotification(kNote);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "d"}));
}

TEST_F(NotificationCenterTest, NestedPostsAndRunawayRecursion) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    observe(a);
    observe(b, "event_come_to_foreground");
    a->m_then = [&] {
        if (a->m_seen == 0) nc().postNotification("event_come_to_foreground");
    };
    nc().postNotification(kNote);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(nc().postedNames(), (std::vector<std::string>{kNote, "event_come_to_foreground"}));

    // An observer that posts its own name is stopped with a log line instead of overflowing.
    a->m_then = [&] { nc().postNotification(kNote); };
    g_calls.clear();
    nc().postNotification(kNote);
    EXPECT_EQ(g_calls.size(), 32u);
    EXPECT_TRUE(LogCapture::shared().contains("posted 32 deep"));
}

TEST_F(NotificationCenterTest, TargetReleasingItselfInsideItsCallbackStaysValidUntilItReturns) {
    bool destroyed = false;
    auto* self = new Watcher("self", &destroyed);  // its only reference
    Watcher* after = watcher("after");
    observe(self);
    observe(after);
    self->m_then = [&] {
        nc().removeAllObservers(self);
        self->release();
        EXPECT_FALSE(destroyed);
    };
    long live = Ref::liveObjects();
    nc().postNotification(kNote);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Ref::liveObjects(), live - 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self", "after"}));
}

TEST_F(NotificationCenterTest, DestroyedTargetsAndSendersAreForgotten) {
    bool destroyed = false;
    auto* forgetful = new Watcher("forgetful", &destroyed);
    Watcher* first = watcher("first");
    observe(first);
    observe(forgetful);
    // first destroys a target that is due later in this very post without removing it.
    first->m_then = [&] {
        if (!destroyed) forgetful->release();
    };
    nc().postNotification(kNote);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(nc().hasObserver(forgetful, kNote));

    // An observer filtered on a sender that is destroyed can never be reached again.
    auto* sender = new String("s");
    Watcher* filtered = watcher("filtered");
    observe(filtered, "event_come_to_foreground", sender);
    EXPECT_EQ(nc().observerCount("event_come_to_foreground"), 1u);
    sender->release();
    EXPECT_EQ(nc().observerCount("event_come_to_foreground"), 0u);
}

TEST_F(NotificationCenterTest, PageLeavingTheStagePostsAndAScreenClosesInsideTheNotice) {
    Scene* s = stage();
    auto* city = createNode<Page>();
    city->setName("city");
    auto* page = createNode<Page>();
    page->setName("page");
    page->m_postOnExit = true;
    s->addChild(city);
    s->addChild(page);
    city->m_closeOnNotice = true;
    TestHost::advanceFrames(1);  // the scene is now the only owner of both

    // The page leaves (as a closed screen does), its exit posts, and the city removes
    // itself from inside the notice; both are gone once the post returns.
    long live = Ref::liveObjects();
    page->removeFromParentAndCleanup(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"restart:city"}));
    EXPECT_EQ(nc().observerCount(kNote), 0u);
    EXPECT_EQ(Ref::liveObjects(), live - 2);
    EXPECT_TRUE(s->getChildren().empty());
    EXPECT_EQ(TestHost::notificationsPosted(), (std::vector<std::string>{kNote}));
}

TEST_F(NotificationCenterTest, TestHostResetDropsObserversAndRecord) {
    observe(watcher("a"));
    nc().postNotification(kNote);
    TestHost::reset();
    EXPECT_EQ(nc().observerCount(kNote), 0u);
    EXPECT_TRUE(TestHost::notificationsPosted().empty());
}
