// bm_standin: the stand-in account and game servers in the foreground, on loopback, until
// SIGINT or SIGTERM.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "AccountServer.h"
#include "GameServer.h"
#include "StopSignals.h"
#include "World.h"

namespace {

// Reads the command line, prepares one World and runs an account server and a game server on it
// until a stop signal arrives. Options are only collected while parsing; the database is loaded
// next, then the seed accounts are planted, and then the servers start. The game server goes first
// because the account server's list must carry its real port. Bad arguments and seeds that cannot
// be planted end with code 2, a server that does not start with code 1.
constexpr int kMaxServers = 20;

// An empty digest asks for a channel account, and an empty club means the account gets no club.
struct Seed {
    std::string name, digest, club;
};

// NAME:DIGEST[:CLUB]; the club's name is everything after the second colon.
std::optional<Seed> parseSeed(const std::string& text) {
    std::size_t first = text.find(':');
    // Both a missing colon and an empty name are refused.
    if (first == std::string::npos || first == 0) return std::nullopt;
    Seed seed;
    seed.name = text.substr(0, first);
    std::size_t second = text.find(':', first + 1);
    // Without a second colon the digest runs to the end of the text. "ann:ab12:Red:Blue" gives
    // name ann, digest ab12 and club "Red:Blue"; "ann::Red" leaves the digest empty.
    seed.digest = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) {
        seed.club = text.substr(second + 1);
        // A second colon promises a club name, so "ann:ab12:" is refused rather than read as an
        // account without a club.
        if (seed.club.empty()) return std::nullopt;
    }
    return seed;
}

// Seeds an account (and its club); an error message when it cannot.
std::string plant(standin::World& world, const Seed& seed) {
    using standin::AccountServer;
    using standin::World;
    int id = 0;
    // The digest decides the kind of account. Either call fills id, which the club steps below
    // need.
    World::RegisterResult r = seed.digest.empty()
                                  ? world.registerChannelAccount(seed.name, "", AccountServer::kChannel, &id)
                                  : world.registerAccount(seed.name, seed.digest, AccountServer::kOwnAccounts, &id);
    if (r == World::RegisterResult::Duplicate) return "account '" + seed.name + "' given twice";
    if (r == World::RegisterResult::BadName) return "'" + seed.name + "' is not an account name";
    // An empty text means success to the caller, and here the account alone was wanted.
    if (seed.club.empty()) return "";
    if (world.createClub(id, seed.club, "team_1.png") != World::ClubResult::Ok)
        return "club '" + seed.club + "' cannot be created (taken, banned or over " +
               std::to_string(World::kMaxClubNameChars) + " characters)";
    // The club has played a while and is of the level that opens the ladder, as the play road's.
    world.editClub(id, [](World::Club& club) {
        World::establish(club);
        // Set after establish, so this level stands whatever establish leaves in the club.
        club.level = World::kLadderLevel;
    });
    world.addPromotionCandidate(id);
    return "";
}

// "本地一服" .. "本地十服", then "本地11服" and on.
std::string serverName(int n) {
    // The table holds ten numerals, so n must be at least 1: 3 gives "本地三服" and 12 gives "本地12服".
    // main counts from 1.
    static const char* const kDigits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    return std::string("本地") + (n <= 10 ? kDigits[n - 1] : std::to_string(n)) + "服";
}

// The stream is the caller's choice: help that was asked for goes to stdout, help after an unknown
// option to stderr.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: bm_standin [--account-port N] [--game-port N] [--db PATH] [--host 127.0.0.1]\n"
                 "                  [--version-verdict none|required|optional|N] [--servers N]\n"
                 "                  [--seed-account NAME:DIGEST[:CLUB]]... [--quiet]\n"
                 "Runs the stand-in account server (default port %u) and game server (default: any\n"
                 "free port) on a loopback address, prints the ports, and stops on SIGINT or SIGTERM.\n"
                 "  --servers N       the login's server list has N entries (1-%d), keys 1..N, all\n"
                 "                    on this game server\n"
                 "  --seed-account    an account whose password digest is DIGEST (empty: a 360\n"
                 "                    channel account, let in whatever the channel sends); with CLUB\n"
                 "                    it has a club of that name that has played a while (tutorial\n"
                 "                    done, level 20); repeatable; dealt from --db when given\n",
                 unsigned(standin::AccountServer::kDefaultPort), kMaxServers);
}

std::optional<std::uint16_t> parsePort(const std::string& text) {
    // Digits only, because strtoul would also take signs and leading blanks. Five digits at most
    // keep the number far from overflow, and the check below then refuses 65536 to 99999.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    unsigned long n = std::strtoul(text.c_str(), nullptr, 10);
    if (n > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(n);
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t accountPort = standin::AccountServer::kDefaultPort;
    // Port 0 lets the system pick a free one; the real number is known only after the server has
    // started.
    std::uint16_t gamePort = 0;
    std::string host = "127.0.0.1";
    std::string db;
    int verdict = standin::AccountServer::kVerdictCurrent;
    int serverCount = 1;
    std::vector<Seed> seeds;
    bool quiet = false;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read it as an option. It gives nothing when the option is the last argument, and the
        // branches below turn that into an error.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
            // Help ends the run at once, so options after it are not looked at.
            return 0;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--account-port" || arg == "--game-port") {
            auto v = value();
            auto port = v ? parsePort(*v) : std::nullopt;
            if (!port) {
                std::fprintf(stderr, "bm_standin: %s wants a port number 0-65535\n", arg.c_str());
                return 2;
            }
            (arg == "--account-port" ? accountPort : gamePort) = *port;
        } else if (arg == "--db") {
            auto v = value();
            if (!v) {
                std::fprintf(stderr, "bm_standin: --db wants a path\n");
                return 2;
            }
            db = *v;
        } else if (arg == "--host") {
            auto v = value();
            if (!v || !standin::isLoopbackAddress(*v)) {
                std::fprintf(stderr, "bm_standin: --host wants a loopback address (127.x.x.x)\n");
                return 2;
            }
            host = *v;
        } else if (arg == "--version-verdict") {
            auto v = value();
            auto parsed = v ? standin::AccountServer::parseVerdict(*v) : std::nullopt;
            if (!parsed) {
                std::fprintf(stderr, "bm_standin: --version-verdict wants none, required, optional or a number\n");
                return 2;
            }
            verdict = *parsed;
        } else if (arg == "--servers") {
            auto v = value();
            // Anything but one or two digits becomes 0, which the range check below refuses
            // together with real numbers out of range. "07" counts as 7.
            int n = v && !v->empty() && v->size() <= 2 && v->find_first_not_of("0123456789") == std::string::npos
                        ? std::atoi(v->c_str())
                        : 0;
            if (n < 1 || n > kMaxServers) {
                std::fprintf(stderr, "bm_standin: --servers wants a number 1-%d\n", kMaxServers);
                return 2;
            }
            serverCount = n;
        } else if (arg == "--seed-account") {
            auto v = value();
            auto seed = v ? parseSeed(*v) : std::nullopt;
            if (!seed) {
                std::fprintf(stderr, "bm_standin: --seed-account wants NAME:DIGEST[:CLUB]\n");
                return 2;
            }
            // Only kept for now: planting waits until the database is loaded, wherever --db stands
            // on the command line.
            seeds.push_back(*seed);
        } else {
            std::fprintf(stderr, "bm_standin: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }

    // Before the servers start their threads, which inherit the mask.
    standin::blockStopSignals();

    standin::World world(!quiet);
    // A database that does not load is reported but does not stop the program.
    if (!db.empty() && !world.loadDatabase(db))
        std::fprintf(stderr, "bm_standin: going on without the game database\n");
    for (const Seed& seed : seeds) {
        std::string error = plant(world, seed);
        // The first seed that fails ends the program before either server has started.
        if (!error.empty()) {
            std::fprintf(stderr, "bm_standin: --seed-account: %s\n", error.c_str());
            return 2;
        }
    }

    std::vector<standin::GameServerEntry> servers;
    // Both ports are 0 for now and are filled in once the game server is running. The keys are "1"
    // to the number of servers.
    for (int n = 1; n <= serverCount; ++n) servers.push_back({serverName(n), std::to_string(n), host, 0, 0});

    standin::GameServer::Options gameOptions;
    gameOptions.kit.host = host;
    gameOptions.kit.port = gamePort;
    gameOptions.kit.echoLog = !quiet;
    // The game server gets the same keys as the list, so an entry picked from the list names a key
    // it knows.
    for (const standin::GameServerEntry& s : servers) gameOptions.serverKeys.insert(s.key);
    standin::GameServer game(world, gameOptions);

    standin::AccountServer::Options accountOptions;
    accountOptions.kit.host = host;
    accountOptions.kit.port = accountPort;
    accountOptions.kit.echoLog = !quiet;
    accountOptions.versionVerdict = verdict;
    standin::AccountServer account(world, accountOptions);

    if (!game.start()) {
        std::fprintf(stderr, "bm_standin: game server: %s\n", game.kit().error().c_str());
        return 1;
    }
    // No UDP server runs; the list still names a port for each entry, as the client expects.
    for (standin::GameServerEntry& s : servers) s.port = s.udpPort = game.port();
    // The list is handed over with its ports filled in and before the account server starts, so no
    // login can see an entry with port 0.
    account.setServers(servers);
    if (!account.start()) {
        std::fprintf(stderr, "bm_standin: account server: %s\n", account.kit().error().c_str());
        // The game server is already running at this point and has to be stopped before leaving.
        game.stop();
        return 1;
    }

    // Printed only when both servers run, with the ports they really got. endl flushes, so a
    // program reading this through a pipe sees the lines at once and not when the buffer fills.
    std::cout << "account-server: " << host << ":" << account.port() << "\n"
              << "game-server: " << host << ":" << game.port() << std::endl;

    // The main thread waits here while the servers work in their own threads.
    int signal = standin::waitForStopSignal();
    if (!quiet) std::fprintf(stderr, "bm_standin: %s, stopping\n", strsignal(signal));
    // Stopped in the reverse order of starting: first the server that sends players on, then the
    // one they are sent to.
    account.stop();
    game.stop();
    return 0;
}
