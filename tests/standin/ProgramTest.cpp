// bm_standin as a process: it prints its ports, serves a login whose server list points at its
// own game server, and stops cleanly on SIGTERM.
#include <algorithm>
#include <csignal>
#include <regex>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinTestUtil.h"

extern char** environ;

namespace {

using namespace standin_test;

struct Program {
    pid_t pid = -1;
    int out = -1;  // its stdout

    explicit Program(std::vector<std::string> args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // A cross-built program runs under the build's emulator (none natively); the pid is the
        // program's either way, so signals reach it.
        std::vector<std::string> command;
        for (std::string& word : split(BM_EMULATOR, ' '))
            if (!word.empty()) command.push_back(word);
        command.push_back(BM_STANDIN_EXE);
        command.insert(command.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : command) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }

    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }

    // Reads stdout until `lines` lines have come or it ends (bounded by a time-out).
    std::string readLines(int lines, Millis timeout = Millis{10000}) {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::count(text.begin(), text.end(), '\n') < lines) {
            auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[512];
            ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    // The two ports the program prints first ("account-server: 127.0.0.1:P" and
    // "game-server: 127.0.0.1:Q"); false, with the text it read, when they don't come.
    ::testing::AssertionResult readPorts(std::uint16_t& accountPort, std::uint16_t& gamePort) {
        std::string text = readLines(2);
        std::smatch m;
        if (!std::regex_search(text, m, std::regex("account-server: 127\\.0\\.0\\.1:(\\d+)\ngame-server: "
                                                    "127\\.0\\.0\\.1:(\\d+)\n")))
            return ::testing::AssertionFailure() << text;
        accountPort = static_cast<std::uint16_t>(std::stoi(m[1]));
        gamePort = static_cast<std::uint16_t>(std::stoi(m[2]));
        return ::testing::AssertionSuccess();
    }

    // Waits for the exit (bounded); the exit code, or -1 when it did not exit normally in time.
    int wait(Millis timeout = Millis{10000}) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::poll(nullptr, 0, 10);
        }
        return -1;
    }
};

TEST(StandinProgram, ServesBothServersAndStopsOnSigterm) {
    TempDir dir;
    makeDatabase(dir.file("game.db"), kFixturePlayers);
    Program program({"--account-port", "0", "--game-port", "0", "--db", dir.file("game.db"), "--quiet"});
    ASSERT_GT(program.pid, 0);
    std::uint16_t accountPort = 0, gamePort = 0;
    ASSERT_TRUE(program.readPorts(accountPort, gamePort));

    EXPECT_EQ(roundTrip(accountPort, wire(object({{"c", "vn"}, {"ty", 3}, {"tc", 1}, {"tq", 2}, {"tr", 2}}))).data,
              "{\"c\":\"v\",\"n\":0}\r\n");
    auto login = replyLines(
        roundTrip(accountPort, wire(object({{"c", "r"}, {"u", "bob"}, {"p", "d"}, {"ty", 4}, {"cc", "CN"}}))).data);
    ASSERT_EQ(login.size(), 3u);
    Json usid = Json::parse(login[0]);
    Json serv = Json::parse(login[1]);
    EXPECT_EQ(serv.at("n").at(0).at("p"), std::to_string(gamePort));

    // The login from the account server is good on the game server.
    Json zh = object({{"k", "ml"}, {"c", "zh"}, {"ai", "bob"}, {"sk", serv.at("n").at(0).at("k")}, {"ty", 1},
                      {"sin", usid.at("sin")}, {"ln", usid.at("ln")}});
    EXPECT_EQ(roundTrip(gamePort, wire(zh)).data, "[{\"c\":\"zhf\",\"p\":{\"m\":\"1\"}}]\r\n");

    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.wait(), 0);
}

// The main road's accounts, seeded from the command line: one with a club, one without, and a
// channel account; a list of three servers; an update that must be taken.
TEST(StandinProgram, SeedsAccountsAndListsServers) {
    const std::string aliceDigest = "0cc175b9c0f1b6a831c399e269772661";
    Program program({"--account-port", "0", "--game-port", "0", "--db", BM_GAME_DB, "--quiet", "--servers", "3",
                     "--version-verdict", "required", "--seed-account", "alice:" + aliceDigest + ":爱丽丝队",
                     "--seed-account", "bob:92eb5ffee6ae2fec3ad71c777531578f", "--seed-account", "u360::三六零"});
    ASSERT_GT(program.pid, 0);
    std::uint16_t accountPort = 0, gamePort = 0;
    ASSERT_TRUE(program.readPorts(accountPort, gamePort));
    const std::string port = std::to_string(gamePort);

    EXPECT_EQ(roundTrip(accountPort, wire(object({{"c", "vn"}, {"ty", 3}, {"tc", 1}, {"tq", 2}, {"tr", 2}}))).data,
              "{\"c\":\"v\",\"n\":1}\r\n");

    // Logs in, then enters the game on the server with key sk.
    auto enter = [&](const Json& login, const std::string& account, const std::string& sk) {
        auto lines = replyLines(roundTrip(accountPort, wire(login)).data);
        EXPECT_EQ(lines.size(), 3u);
        if (lines.size() != 3) return std::string();
        if (account == "alice") {
            EXPECT_EQ(lines[1], "{\"c\":\"serv\",\"n\":[{\"n\":\"本地一服\",\"k\":\"1\",\"ip\":\"127.0.0.1\",\"p\":\"" +
                                    port + "\"},{\"n\":\"本地二服\",\"k\":\"2\",\"ip\":\"127.0.0.1\",\"p\":\"" + port +
                                    "\"},{\"n\":\"本地三服\",\"k\":\"3\",\"ip\":\"127.0.0.1\",\"p\":\"" + port + "\"}]}");
            EXPECT_EQ(lines[2], "{\"c\":\"servudp\",\"n\":[{\"p\":\"" + port + "\"},{\"p\":\"" + port + "\"},{\"p\":\"" +
                                    port + "\"}]}");
        }
        Json usid = Json::parse(lines[0]);
        Json zh = object({{"k", "ml"}, {"c", "zh"}, {"ai", account}, {"sk", sk}, {"ty", 1}, {"oid", ""}, {"mac", ""},
                          {"sin", usid.at("sin")}, {"ln", usid.at("ln")}});
        return roundTrip(gamePort, wire(zh)).data;
    };
    const Json aliceLogin = object({{"c", "l"}, {"u", "alice"}, {"p", aliceDigest}, {"mac", ""}, {"ty", 1}, {"cc", "CN"}});
    Json alice = Json::parse(replyLines(enter(aliceLogin, "alice", "3")).at(0));
    ASSERT_EQ(alice.at(0).at("c"), "zh") << alice;
    const Json& p = alice.at(0).at("p");
    EXPECT_EQ(p.at("un"), "爱丽丝队");
    EXPECT_EQ(p.at("unt"), "8");  // a club that has played a while
    EXPECT_EQ(p.at("ul"), "20");  // of the level that opens the ladder
    std::vector<std::string> starters = split(p.at("bkey").get<std::string>(), '|');
    ASSERT_EQ(starters.size(), 5u);
    for (const std::string& key : starters)
        EXPECT_EQ(query(BM_GAME_DB, "SELECT count(*) FROM zq_basketballer WHERE key = '" + key + "'").at(0).at(0), "1")
            << key;
    EXPECT_EQ(enter(aliceLogin, "alice", "4"), "[{\"c\":\"zhf\",\"p\":{\"m\":\"3\"}}]\r\n");  // not listed

    const Json bobLogin = object({{"c", "l"}, {"u", "bob"}, {"p", "92eb5ffee6ae2fec3ad71c777531578f"}, {"mac", ""},
                                  {"ty", 1}, {"cc", "CN"}});
    EXPECT_EQ(enter(bobLogin, "bob", "1"), "[{\"c\":\"zhf\",\"p\":{\"m\":\"1\"}}]\r\n");

    // The channel account is let in by the channel form whatever digest the channel sends.
    const Json channelLogin = object({{"c", "l"}, {"u", "u360"}, {"p", "d41d8cd98f00b204e9800998ecf8427e"}, {"r", ""},
                                      {"e", ""}, {"t", ""}, {"n", ""}, {"i", ""}, {"mac", ""}, {"ty", 4}, {"cc", "CN"}});
    Json channel = Json::parse(replyLines(enter(channelLogin, "u360", "1")).at(0));
    EXPECT_EQ(channel.at(0).at("p").at("un"), "三六零") << channel;

    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.wait(), 0);
}

TEST(StandinProgram, RefusesBadOptions) {
    const std::vector<std::vector<std::string>> cases = {
        {"--host", "0.0.0.0"},
        {"--host", "example.com"},
        {"--account-port", "70000"},
        {"--game-port", "12x"},
        {"--db"},
        {"--frobnicate"},
        {"--version-verdict", "later"},
        {"--servers", "0"},
        {"--servers", "21"},
        {"--seed-account", "alice"},
        {"--seed-account", ":d"},
        {"--seed-account", "alice:d:"},
        {"--seed-account", "bob smith:d"},
        {"--seed-account", "alice:d", "--seed-account", "alice:e"},
        {"--seed-account", "alice:d:一二三四五六七八九十百"},
        {"--seed-account", "alice:d:北京猛龙", "--db", BM_GAME_DB},
        {"--seed-account", "alice:d:Same", "--seed-account", "bob:d:Same"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        Program program(args);
        ASSERT_GT(program.pid, 0);
        EXPECT_EQ(program.wait(), 2);
    }
}

}  // namespace
