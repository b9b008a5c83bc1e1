// The engine dictionary against a plain map, small (searched straight through) and large
// (kept with a sorted index): setting, replacing, removing and filling in one go.
#include "Containers.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

void expectSame(const eng::Dictionary& d, const std::map<std::string, std::string>& model) {
    ASSERT_EQ(d.count(), model.size());
    std::vector<std::string> keys;
    for (const auto& kv : model) {
        keys.push_back(kv.first);
        auto* s = dynamic_cast<eng::String*>(d.objectForKey(kv.first));
        ASSERT_NE(s, nullptr) << kv.first;
        EXPECT_EQ(s->getString(), kv.second) << kv.first;
    }
    EXPECT_EQ(d.keys(), keys);  // sorted, whatever the insertion order
    EXPECT_EQ(d.objectForKey("absent"), nullptr);
    EXPECT_EQ(d.valueForKey("absent")->getString(), "");
}

eng::String* text(const std::string& s) { return new eng::String(s); }

// Live objects once the shared empty string (made on first use) exists.
long liveObjects() {
    eng::Dictionary().valueForKey("");
    return eng::Ref::liveObjects();
}

}  // namespace

TEST(ContainersTest, TheDictionaryActsAsAMapAtEverySize) {
    const long live = liveObjects();
    for (int n : {3, static_cast<int>(eng::Dictionary::kLinear), 17, 40, 300}) {
        SCOPED_TRACE(n);
        auto* d = new eng::Dictionary();
        std::map<std::string, std::string> model;
        // Insertion order unlike key order.
        for (int i = 0; i < n; ++i) {
            std::string k = "k" + std::to_string((i * 7919) % n);
            eng::String* v = text("v" + std::to_string(i));
            d->setObject(v, k);
            v->release();
            model[k] = "v" + std::to_string(i);
        }
        expectSame(*d, model);
        for (int i = 0; i < n; i += 3) {
            std::string k = "k" + std::to_string(i);
            eng::String* v = text("again" + std::to_string(i));
            d->setObject(v, k);
            v->release();
            model[k] = "again" + std::to_string(i);
        }
        expectSame(*d, model);
        for (int i = 0; i < n; i += 4) {
            d->removeObjectForKey("k" + std::to_string(i));
            model.erase("k" + std::to_string(i));
        }
        d->removeObjectForKey("absent");
        expectSame(*d, model);
        // Members added after removals land in the index again.
        for (int i = 0; i < 5; ++i) {
            eng::String* v = text("new");
            d->setObject(v, "z" + std::to_string(i));
            v->release();
            model["z" + std::to_string(i)] = "new";
        }
        expectSame(*d, model);
        d->release();
    }
    EXPECT_EQ(eng::Ref::liveObjects(), live);
}

// A reader's block of texts: members without a value point into it.
class Texts : public eng::Ref {
public:
    std::deque<std::string> kept;
    std::string_view add(const std::string& s) { return kept.emplace_back(s); }
    // What a freed or reused block would show.
    void scribble() {
        for (std::string& s : kept) std::fill(s.begin(), s.end(), '#');
    }
};

TEST(ContainersTest, FillingInOneGoKeepsTheLaterOfRepeatedKeys) {
    const long live = liveObjects();
    // Leaves as engine strings, or as texts in a block the dictionary keeps; about half the
    // keys repeated, or none (keys alike in length and first and last letters).
    for (bool asTexts : {false, true}) {
        for (bool repeats : {true, false}) {
            for (int n : {4, 16, 17, 64}) {
                SCOPED_TRACE(testing::Message() << n << (asTexts ? " as texts" : " as values") << (repeats ? "" : ", no repeat"));
                auto* texts = new Texts();
                std::vector<eng::Dictionary::Pending> members;
                std::map<std::string, std::string> model;
                // A member without a leaf (a reader's unfinished one) is not taken.
                if (!repeats) members.push_back({texts->add("none"), nullptr});
                for (int i = 0; i < n; ++i) {
                    const std::string key = repeats ? "k" + std::to_string(i % (n / 2 + 1)) : "k" + std::to_string(100 + i) + "x";
                    const std::string value = std::to_string(i);
                    // Every third leaf a value among texts, as a reader makes the ones it must.
                    if (asTexts && i % 3 != 0) members.push_back({texts->add(key), nullptr, texts->add(value)});
                    else members.push_back({texts->add(key), text(value)});
                    model[key] = value;
                }
                auto* d = new eng::Dictionary();
                d->adoptMembers(members.data(), members.data() + members.size(), asTexts ? texts : nullptr);
                if (!asTexts) texts->scribble();  // keys were the caller's only until adoptMembers returned
                expectSame(*d, model);
                // Into a dictionary that already has members: the same rule.
                std::vector<eng::Dictionary::Pending> more{
                    {texts->add("k0"), text("late")}, {texts->add("fresh"), nullptr, texts->add("f")}, {texts->add("k0"), text("later")}};
                d->adoptMembers(more.data(), more.data() + more.size(), texts);
                model["k0"] = "later";
                model["fresh"] = "f";
                expectSame(*d, model);
                texts->release();
                d->release();
            }
        }
    }
    EXPECT_EQ(eng::Ref::liveObjects(), live);
}

// Texts stay where the reader put them until a member is asked for; the block is kept as
// long as any member may still need it, and what was made from it outlives it.
TEST(ContainersTest, LeavesLeftAsTextsAreMadeOnceAndOutliveTheirBlock) {
    const long live = liveObjects();
    {
        // Nothing but texts, one of them asked for: it goes with the dictionary.
        auto* texts = new Texts();
        eng::Dictionary::Pending only[] = {{texts->add("a"), nullptr, texts->add("1")}, {texts->add("b"), nullptr, texts->add("2")}};
        auto* d = new eng::Dictionary();
        d->adoptMembers(only, only + 2, texts);
        texts->release();
        EXPECT_EQ(d->valueForKey("b")->getString(), "2");
        d->release();
        EXPECT_EQ(eng::Ref::liveObjects(), live);
    }
    {
        // A value among texts, none asked for: the value still goes with the dictionary.
        auto* texts = new Texts();
        eng::Dictionary::Pending mixed[] = {{texts->add("a"), nullptr, texts->add("1")}, {texts->add("p"), new eng::Dictionary()}};
        auto* d = new eng::Dictionary();
        d->adoptMembers(mixed, mixed + 2, texts);
        texts->release();
        d->release();
        EXPECT_EQ(eng::Ref::liveObjects(), live);
    }
    for (int n : {3, 40}) {  // searched straight through, and with the sorted index
        SCOPED_TRACE(n);
        auto* texts = new Texts();
        std::vector<eng::Dictionary::Pending> members;
        for (int i = 0; i < n; ++i) members.push_back({texts->add("k" + std::to_string(i)), nullptr, texts->add("t" + std::to_string(i))});
        members.push_back({texts->add("null"), nullptr, ""});
        auto* d = new eng::Dictionary();
        d->adoptMembers(members.data(), members.data() + members.size(), texts);
        texts->release();
        EXPECT_EQ(texts->retainCount(), 1u);  // the dictionary's
        EXPECT_EQ(d->count(), static_cast<size_t>(n) + 1);
        EXPECT_EQ(eng::Ref::liveObjects(), live + 2);  // the block and the dictionary, no leaf yet
        eng::Ref* first = d->objectForKey("k1");
        EXPECT_EQ(eng::Ref::liveObjects(), live + 2 + n + 1);  // the first asked makes them all
        EXPECT_EQ(d->objectForKey("k1"), first);  // made once
        EXPECT_EQ(d->valueForKey("k1")->getString(), "t1");
        EXPECT_EQ(d->valueForKey("null")->getString(), "");
        first->retain();  // a page keeping a leaf
        // Replaced and removed members, and the keys, from texts.
        eng::String* v = text("own");
        d->setObject(v, "k2");
        v->release();
        d->removeObjectForKey("k0");
        EXPECT_EQ(d->objectForKey("k0"), nullptr);
        EXPECT_EQ(d->keys().size(), static_cast<size_t>(n));
        // Filled again from another block: the first one goes, its members made the
        // dictionary's own.
        auto* other = new Texts();
        std::vector<eng::Dictionary::Pending> more{{other->add("x"), nullptr, other->add("from the other")}};
        texts->retain();
        d->adoptMembers(more.data(), more.data() + more.size(), other);
        other->release();
        EXPECT_EQ(texts->retainCount(), 1u);  // only the test's now
        texts->scribble();
        texts->release();
        EXPECT_EQ(d->valueForKey("k1")->getString(), "t1");
        EXPECT_EQ(d->valueForKey("k2")->getString(), "own");
        EXPECT_EQ(d->valueForKey(n > 3 ? "k39" : "k2")->getString(), n > 3 ? "t39" : "own");
        EXPECT_EQ(d->valueForKey("x")->getString(), "from the other");
        std::vector<std::string> keys = d->keys();
        EXPECT_TRUE(std::find(keys.begin(), keys.end(), "k1") != keys.end());
        EXPECT_FALSE(std::find(keys.begin(), keys.end(), "k0") != keys.end());
        d->release();
        EXPECT_EQ(static_cast<eng::String*>(first)->getString(), "t1");
        first->release();
    }
    EXPECT_EQ(eng::Ref::liveObjects(), live);
}

// Objects made on one thread and freed on another, by threads that end: the live count
// stays exact, and a thread's cached blocks serve the next containers.
TEST(ContainersTest, TheLiveCountHoldsAcrossThreadsThatEnd) {
    const long live = eng::Ref::liveObjects();
    std::vector<eng::Ref*> made;
    for (int round = 0; round < 3; ++round) {
        std::thread maker([&made] {
            for (int i = 0; i < 100; ++i) {
                auto* d = new eng::Dictionary();
                eng::String* v = text("v");
                d->setObject(v, "k");
                v->release();
                made.push_back(d);
            }
        });
        maker.join();
        EXPECT_EQ(eng::Ref::liveObjects(), live + 200 * (round + 1));  // each with its leaf
    }
    std::thread freer([&made] {
        for (eng::Ref* r : made) r->release();
    });
    freer.join();
    EXPECT_EQ(eng::Ref::liveObjects(), live);
}
