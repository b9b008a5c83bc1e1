// play_faulty_standin: the play driver's stand-in servers with one fault, for the tests of the
// driver's exit statuses. Prints "account-server: HOST:PORT" once they serve and runs until
// SIGINT or SIGTERM; the driver is pointed there with --account-server.
#include "PlayStandIns.h"
#include "StopSignals.h"

#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: play_faulty_standin --db PATH FAULT\n"
    "FAULT is one of:\n"
    "  --forget-lineup   the second \"slp\" finds the lineup as the first did\n"
    "  --forget-career   each \"gci\" after the first finds the road as the first did\n"
    "  --unknown-badge   the club's badge is a picture the package lacks\n"
    "  --forget-development  the roster read after a promotion finds the club as it was before\n"
    "  --forget-mission-reward  a mission's claim is answered but its reward is not credited\n"
    "                    the level-up\n"
    "  --forget-payments the payment notification of a paid order credits no gold\n"
    "  --forget-drawn-card  a draw is answered with a card that is not put in the bag\n";

// Puts the club back as it was at the first request of one command, from its second on.
class Forgetting {
public:
    Forgetting(standin::World& world, int accountId, std::string command, bool everyTime)
        : world_(world), accountId_(accountId), command_(std::move(command)), everyTime_(everyTime) {}
    void seen(const standin::Request& request) {
        if (request.command != command_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        if (count_ == 1) {
            first_ = world_.clubOf(accountId_);
        } else if (first_ && (everyTime_ || count_ == 2)) {
            const standin::World::Club club = *first_;
            world_.editClub(accountId_, [&club](standin::World::Club& c) { c = club; });
        }
    }

private:
    standin::World& world_;
    int accountId_;
    std::string command_;
    bool everyTime_;
    std::mutex mutex_;
    int count_ = 0;
    std::optional<standin::World::Club> first_;
};

// Puts the club back as it was at the first "udbb" (before the level-up is applied) on the
// first "gbbi" after an "adbr": the roster then shows neither the level-up nor the promotion.
class ForgettingDevelopment {
public:
    ForgettingDevelopment(standin::World& world, int accountId) : world_(world), accountId_(accountId) {}
    void seen(const standin::Request& request) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (request.command == "udbb" && !before_) before_ = world_.clubOf(accountId_);
        if (request.command == "adbr") promoted_ = true;
        if (request.command == "gbbi" && promoted_ && before_) {
            const standin::World::Club club = *before_;
            world_.editClub(accountId_, [&club](standin::World::Club& c) { c = club; });
            before_.reset();  // once: the road goes on from there
        }
    }

private:
    standin::World& world_;
    int accountId_;
    std::mutex mutex_;
    bool promoted_ = false;
    std::optional<standin::World::Club> before_;
};

} // namespace

int main(int argc, char** argv) {
    std::string db, fault;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--db" && i + 1 < argc) db = argv[++i];
        else if (fault.empty() && (a == "--forget-lineup" || a == "--forget-career" || a == "--unknown-badge" ||
                                  a == "--forget-development" || a == "--forget-mission-reward" ||
                                  a == "--forget-payments" || a == "--forget-drawn-card"))
            fault = a;
        else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (db.empty() || fault.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    // Before the servers start their threads, which inherit the mask.
    standin::blockStopSignals();

    play::StandIns standIns;
    if (!standIns.start(db, play::kClubAccount, false)) {
        std::cerr << "play_faulty_standin: the servers did not start\n";
        standIns.stop();
        return 1;
    }
    standin::World& world = standIns.world();
    const int id = standIns.clubAccountId();
    std::optional<Forgetting> forgetting;
    if (fault == "--forget-lineup") forgetting.emplace(world, id, "slp", false);
    if (fault == "--forget-career") forgetting.emplace(world, id, "gci", true);
    if (fault == "--unknown-badge")
        world.editClub(id, [](standin::World::Club& club) { club.logo = "team_999.png"; });
    if (fault == "--forget-mission-reward")
        standIns.game().kit().scriptAlways("att", standin::Reply::element("att", standin::Json::object()));
    if (fault == "--forget-drawn-card") {
        const std::vector<std::string> keys = world.playerCardKeys();
        standin::Json cards = standin::Json::array();
        if (!keys.empty()) cards.push_back(standin::Json{{"pk", keys.front()}});
        standIns.game().kit().scriptAlways(
            "pdw", standin::Reply::element("pdw", standin::Json{{"ug", 0}, {"n", std::move(cards)}}));
    }
    std::optional<ForgettingDevelopment> forgettingDevelopment;
    if (fault == "--forget-development") forgettingDevelopment.emplace(world, id);
    if (forgetting || forgettingDevelopment) {
        standin::GameServer& game = standIns.game();
        game.kit().setGuard([&game, &forgetting, &forgettingDevelopment](const standin::Request& r) {
            if (forgetting) forgetting->seen(r);
            if (forgettingDevelopment) forgettingDevelopment->seen(r);
            return game.gate(r);
        });
    }

    // The notification is answered as if the order were paid; the club keeps its gold.
    if (fault == "--forget-payments")
        standIns.account().kit().setGuard([](const standin::Request& r) -> std::optional<standin::Reply> {
            if (r.command != "qhpn") return std::nullopt;
            return standin::Reply::text(R"({"c":"qhpn","r":"ok"})");
        });
    std::cout << "account-server: 127.0.0.1:" << standIns.accountPort() << std::endl;
    standin::waitForStopSignal();
    standIns.stop();
    return 0;
}
