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
        std::vector<char*> argv;
        args.insert(args.begin(), BM_STANDIN_EXE);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, BM_STANDIN_EXE, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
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
    std::string text = program.readLines(2);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("account-server: 127\\.0\\.0\\.1:(\\d+)\ngame-server: "
                                                       "127\\.0\\.0\\.1:(\\d+)\n")))
        << text;
    const auto accountPort = static_cast<std::uint16_t>(std::stoi(m[1]));
    const auto gamePort = static_cast<std::uint16_t>(std::stoi(m[2]));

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

TEST(StandinProgram, RefusesBadOptions) {
    const std::vector<std::vector<std::string>> cases = {
        {"--host", "0.0.0.0"},
        {"--host", "example.com"},
        {"--account-port", "70000"},
        {"--game-port", "12x"},
        {"--db"},
        {"--frobnicate"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        Program program(args);
        ASSERT_GT(program.pid, 0);
        EXPECT_EQ(program.wait(), 2);
    }
}

}  // namespace
