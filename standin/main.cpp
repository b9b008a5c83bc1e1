// bm_standin: the stand-in account and game servers in the foreground, on loopback, until
// SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <pthread.h>

#include "AccountServer.h"
#include "GameServer.h"
#include "World.h"

namespace {

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: bm_standin [--account-port N] [--game-port N] [--db PATH] [--host 127.0.0.1]\n"
                 "                  [--version-verdict N] [--quiet]\n"
                 "Runs the stand-in account server (default port %u) and game server (default: any\n"
                 "free port) on a loopback address, prints the ports, and stops on SIGINT or SIGTERM.\n",
                 unsigned(standin::AccountServer::kDefaultPort));
}

std::optional<std::uint16_t> parsePort(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    unsigned long n = std::strtoul(text.c_str(), nullptr, 10);
    if (n > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(n);
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t accountPort = standin::AccountServer::kDefaultPort;
    std::uint16_t gamePort = 0;
    std::string host = "127.0.0.1";
    std::string db;
    int verdict = 0;
    bool quiet = false;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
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
            if (!v || v->empty() || v->find_first_not_of("0123456789") != std::string::npos) {
                std::fprintf(stderr, "bm_standin: --version-verdict wants a number\n");
                return 2;
            }
            verdict = std::atoi(v->c_str());
        } else {
            std::fprintf(stderr, "bm_standin: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }

    // The servers' threads inherit this mask, so only sigwait below sees the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    standin::World world(!quiet);
    if (!db.empty() && !world.loadDatabase(db))
        std::fprintf(stderr, "bm_standin: going on without the game database\n");

    standin::GameServer::Options gameOptions;
    gameOptions.kit.host = host;
    gameOptions.kit.port = gamePort;
    gameOptions.kit.echoLog = !quiet;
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
    account.setServers({{"本地一服", "1", host, game.port(), 0}});
    if (!account.start()) {
        std::fprintf(stderr, "bm_standin: account server: %s\n", account.kit().error().c_str());
        game.stop();
        return 1;
    }

    std::cout << "account-server: " << host << ":" << account.port() << "\n"
              << "game-server: " << host << ":" << game.port() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (!quiet) std::fprintf(stderr, "bm_standin: %s, stopping\n", strsignal(signal));
    account.stop();
    game.stop();
    return 0;
}
