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

TEST(ContainersTest, FillingInOneGoKeepsTheLaterOfRepeatedKeys) {
    const long live = liveObjects();
    for (int n : {4, 16, 17, 64}) {
        SCOPED_TRACE(n);
        std::deque<std::string> keys;  // the members' key texts, kept in place
        std::vector<eng::Dictionary::Pending> members;
        std::map<std::string, std::string> model;
        for (int i = 0; i < n; ++i) {
            keys.push_back("k" + std::to_string(i % (n / 2 + 1)));  // about half repeat
            members.push_back({keys.back(), text(std::to_string(i))});
            model[keys.back()] = std::to_string(i);
        }
        auto* d = new eng::Dictionary();
        d->adoptMembers(members.data(), members.data() + members.size());
        expectSame(*d, model);
        // Into a dictionary that already has members: the same rule.
        std::vector<eng::Dictionary::Pending> more{{"k0", text("late")}, {"fresh", text("f")}, {"k0", text("later")}};
        d->adoptMembers(more.data(), more.data() + more.size());
        model["k0"] = "later";
        model["fresh"] = "f";
        expectSame(*d, model);
        d->release();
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
