#include "GameServer.h"

#include <cstdlib>

namespace standin {

// One line per command; a new command is one more row and one more member function.
const GameServer::Command GameServer::kCommands[] = {
    {"zh", Auth::LoginOnly, &GameServer::onEnterGame},
    {"cq", Auth::LoginOnly, &GameServer::onCreateClub},
    {"gun", Auth::LoginOnly, &GameServer::onRandomName},
};

ServerKit::Options GameServer::Options::defaultKit() {
    ServerKit::Options o;
    o.name = "game";
    return o;
}

GameServer::GameServer(World& world) : GameServer(world, Options{}) {}

GameServer::GameServer(World& world, Options options)
    : world_(world), kit_(options.kit), checkSessions_(options.checkSessions) {
    for (const Command& c : kCommands) {
        auth_[c.name] = c.auth;
        Handler h = c.handler;
        kit_.handle(c.name, [this, h](const Request& r) {
            // The gate let it through; the login may still have gone since (or the gate is off).
            auto account = world_.accountOfLogin(r.text("sin"), r.text("ln"));
            if (!account) return Reply::notice("restart");
            return (this->*h)(r, *account);
        });
    }
    kit_.setGuard([this](const Request& r) { return gate(r); });
}

GameServer::~GameServer() { kit_.stop(); }

void GameServer::setCheckSessions(bool check) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkSessions_ = check;
}

void GameServer::setAuth(const std::string& command, Auth auth) {
    std::lock_guard<std::mutex> lock(mutex_);
    auth_[command] = auth;
}

GameServer::Auth GameServer::authOf(const std::string& command) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = auth_.find(command);
    return it == auth_.end() ? Auth::Session : it->second;
}

std::optional<Reply> GameServer::gate(const Request& request) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!checkSessions_) return std::nullopt;
    }
    const std::string sin = request.text("sin");
    const std::string ln = request.text("ln");
    World::SessionState state = authOf(request.command) == Auth::LoginOnly
                                    ? world_.loginState(sin, ln)
                                    : world_.sessionState(request.text("uk"), sin, ln);
    if (state == World::SessionState::Superseded) return Reply::notice("tonly");
    if (state == World::SessionState::Unknown) return Reply::notice("restart");
    // The account a request names must be the one that logged in.
    if (request.has("ai")) {
        auto account = world_.accountOfLogin(sin, ln);
        if (!account || account->name != request.text("ai")) return Reply::notice("restart");
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Handlers

Reply GameServer::profileReply(const World::Club& club) {
    Json p = Json::object();
    p["uk"] = club.userKey;
    p["un"] = club.name;
    p["utb"] = club.logo;
    return Reply::element("zh", p);
}

Reply GameServer::onEnterGame(const Request&, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure("zh", kEnterNoClub);
    return profileReply(*club);
}

Reply GameServer::onCreateClub(const Request& request, const World::Account& account) {
    switch (world_.createClub(account.id, request.text("n"), request.text("ti"))) {
    case World::ClubResult::Ok: return profileReply(*world_.clubOf(account.id));
    case World::ClubResult::NoAccount: return Reply::notice("restart");
    case World::ClubResult::AlreadyHasClub: return Reply::failure("cq", kClubExists);
    case World::ClubResult::NameEmpty: return Reply::failure("cq", kClubNameEmpty);
    case World::ClubResult::NameTooLong: return Reply::failure("cq", kClubNameTooLong);
    case World::ClubResult::NameTaken: return Reply::failure("cq", kClubNameTaken);
    }
    return Reply::notice("perr");
}

Reply GameServer::onRandomName(const Request&, const World::Account&) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        unsigned long n = std::strtoul(randomHex(4).c_str(), nullptr, 16) % 10000;
        std::string name = "经理" + std::to_string(n);
        if (!world_.clubNameTaken(name)) {
            Json p = Json::object();
            p["un"] = name;
            return Reply::element("gun", p);
        }
    }
    return Reply::failure("gun", kBusy);
}

}  // namespace standin
