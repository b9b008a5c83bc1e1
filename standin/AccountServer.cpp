/*
 * Turns account commands into calls on the shared World and JSON reply lines. The constructor
 * binds the rows of kCommands to the kit, which calls the matching handler for a request. Login
 * and registration check or create the account in different ways, but their successes meet in
 * loggedIn, which opens the session and hands out the server list. Payment takes two steps: an
 * order is opened under an id, and a later notice with that id pays it. The verdict and the server
 * list may change between requests, so both are kept under mutex_.
 */
#include "AccountServer.h"

#include <cstdlib>

namespace standin {

namespace {

Json object(std::initializer_list<std::pair<const char*, Json>> members) {
    Json o = Json::object();
    for (const auto& [key, value] : members) o[key] = value;
    return o;
}

}  // namespace

// One line per command; a new command is one more row and one more member function.
const AccountServer::Command AccountServer::kCommands[] = {
    {"vn", &AccountServer::onVersion},
    {"l", &AccountServer::onLogin},
    {"r", &AccountServer::onRegister},
    {"ltwo", &AccountServer::onRizUzevLogin},
    {"ao", &AccountServer::onPaymentOrder},
    {"qhpn", &AccountServer::onPaymentNotice},
};

ServerKit::Options AccountServer::Options::defaultKit() {
    ServerKit::Options o;
    o.name = "account";
    return o;
}

// A sign, a space or an empty text gives nullopt. Numbers beyond the three named verdicts are
// accepted, so "7" yields 7 and the version reply carries it unchanged.
std::optional<int> AccountServer::parseVerdict(const std::string& text) {
    if (text == "none" || text == "current") return kVerdictCurrent;
    if (text == "required") return kVerdictUpdateRequired;
    if (text == "optional") return kVerdictUpdateOptional;
    // Nine digits at most: 999999999 still fits a 32-bit int, so atoi below cannot overflow.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::atoi(text.c_str());
}

AccountServer::AccountServer(World& world) : AccountServer(world, Options{}) {}

AccountServer::AccountServer(World& world, Options options)
    : world_(world), kit_(options.kit), versionVerdict_(options.versionVerdict) {
    for (const Command& c : kCommands) {
        Handler h = c.handler;
        // The lambda holds this and its own copy of the member pointer, so the server must stay at
        // one address while the kit can call it.
        kit_.handle(c.name, [this, h](const Request& r) { return (this->*h)(r); });
    }
}

// Members are destroyed in reverse order of declaration, servers_ and mutex_ before kit_. Handlers
// use both, so the kit is stopped first.
AccountServer::~AccountServer() { kit_.stop(); }

void AccountServer::setVersionVerdict(int verdict) {
    std::lock_guard<std::mutex> lock(mutex_);
    versionVerdict_ = verdict;
}

int AccountServer::versionVerdict() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return versionVerdict_;
}

void AccountServer::setServers(std::vector<GameServerEntry> servers) {
    std::lock_guard<std::mutex> lock(mutex_);
    servers_ = std::move(servers);
}

// Returns a copy made under the lock, so callers can walk it without holding mutex_ while
// setServers replaces the list.
std::vector<GameServerEntry> AccountServer::servers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return servers_;
}

// ---------------------------------------------------------------------------------------------
// Reply lines

Reply AccountServer::versionReply(int verdict) { return Reply::line(object({{"c", "v"}, {"n", verdict}})); }

Reply AccountServer::versionFailure(int code) { return Reply::failure("vn", code); }

// The two arrays run in parallel: entry i of "servudp" holds just a port and belongs to entry i of
// "serv", so both are filled in one loop. Ports go out as text, 2209 as "2209". Without servers
// both lines are still sent, with empty arrays.
Reply AccountServer::loginReply(const World::Login& login, const std::vector<GameServerEntry>& servers) {
    Json list = Json::array();
    Json udp = Json::array();
    for (const GameServerEntry& s : servers) {
        list.push_back(object({{"n", s.name}, {"k", s.key}, {"ip", s.host}, {"p", std::to_string(s.port)}}));
        udp.push_back(object({{"p", std::to_string(s.udpPort)}}));
    }
    Reply r = Reply::line(object({{"c", "usid"}, {"ln", login.ln}, {"sin", login.sin}}));
    r.addLine(object({{"c", "serv"}, {"n", list}}));
    r.addLine(object({{"c", "servudp"}, {"n", udp}}));
    return r;
}

// The code is text here and in registerFailure, but a number in orderFailure: "2" against 2.
Reply AccountServer::loginFailure(int code) {
    return Reply::line(object({{"c", "lisf"}, {"m", std::to_string(code)}}));
}

Reply AccountServer::orderReply(const std::string& id) { return Reply::line(object({{"c", "ao"}, {"i", id}})); }

Reply AccountServer::orderFailure(int code) { return Reply::line(object({{"c", "aof"}, {"m", code}})); }

Reply AccountServer::registerFailure(int code) {
    return Reply::line(object({{"c", "risf"}, {"m", std::to_string(code)}}));
}

// ---------------------------------------------------------------------------------------------
// Handlers

Reply AccountServer::onVersion(const Request&) { return versionReply(versionVerdict()); }

// Callers must have checked the account already; nothing here does. If no session opens, the reply
// is "perr" and no login is logged.
Reply AccountServer::loggedIn(int accountId) {
    auto login = world_.openSession(accountId);
    if (!login) return Reply::notice("perr");
    kit_.log().add("login of account " + std::to_string(accountId));
    return loginReply(*login, servers());
}

Reply AccountServer::onLogin(const Request& request) {
    // Compared as text: "4" picks the channel form, while "04" or a missing type falls to the
    // account form.
    if (request.text("ty") == std::to_string(kChannelLoginType)) return channelLogin(request);
    return accountLogin(request);
}

Reply AccountServer::accountLogin(const Request& request) {
    auto account = world_.account(request.text("u"));
    if (!account) return loginFailure(kLoginUnknownAccount);
    // The door is checked before the password, so a channel account gets code 3 whatever digest it
    // brings.
    if (account->channel != kOwnAccounts) return loginFailure(kLoginOtherDoor);
    if (account->passwordDigest != request.text("p")) return loginFailure(kLoginWrongPassword);
    return loggedIn(account->id);
}

// The channel vouches for its users: the first channel login opens the account, and a channel
// account is not asked for a password of ours (its digest changes from login to login). One of
// our own accounts may come in by this door too, with its password.
Reply AccountServer::channelLogin(const Request& request) {
    const std::string name = request.text("u");
    const std::string digest = request.text("p");
    auto account = world_.account(name);
    if (!account) {
        int id = 0;
        switch (world_.registerChannelAccount(name, digest, kChannel, &id)) {
        case World::RegisterResult::Ok: return loggedIn(id);
        case World::RegisterResult::BadName: return loginFailure(kLoginBadName);
        // The name can be taken between the lookup above and this call. No session is opened then,
        // and the reply is code 1.
        case World::RegisterResult::Duplicate: break;
        }
        return loginFailure(kLoginUnknownAccount);
    }
    if (account->channel == kChannel) return loggedIn(account->id);
    if (account->channel != kOwnAccounts) return loginFailure(kLoginOtherDoor);
    if (account->passwordDigest != digest) return loginFailure(kLoginWrongPassword);
    return loggedIn(account->id);
}

// The RizUzev channel's digest is of its user id and a salt, so it is the same at every login:
// the first login keeps it, and later ones must bring it again.
Reply AccountServer::onRizUzevLogin(const Request& request) {
    const std::string name = request.text("u");
    const std::string prefix = kRizUzevPrefix;
    // Something must follow the prefix: "RizUzev_" alone is refused, "RizUzev_7" passes. Checking
    // before the lookup keeps other names from opening an account by this door.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return loginFailure(kLoginBadName);
    auto account = world_.account(name);
    if (!account) {
        int id = 0;
        switch (world_.registerChannelAccount(name, request.text("p"), kRizUzevChannel, &id)) {
        case World::RegisterResult::Ok: return loggedIn(id);
        case World::RegisterResult::BadName: return loginFailure(kLoginBadName);
        case World::RegisterResult::Duplicate: break;
        }
        return loginFailure(kLoginUnknownAccount);
    }
    // Our own accounts are turned away too, unlike in channelLogin.
    if (account->channel != kRizUzevChannel) return loginFailure(kLoginOtherDoor);
    if (account->passwordDigest != request.text("p")) return loginFailure(kLoginWrongPassword);
    return loggedIn(account->id);
}

Reply AccountServer::onRegister(const Request& request) {
    const std::string name = request.text("u");
    // Form comes before length, so a name failing both gets code 2. Length counts bytes: 16 pass,
    // 17 give code 3.
    if (!World::isValidAccountName(name)) return registerFailure(kRegisterBadName);
    if (name.size() > kMaxRegisteredName) return registerFailure(kRegisterTooLong);
    int id = 0;
    switch (world_.registerAccount(name, request.text("p"), kOwnAccounts, &id)) {
    case World::RegisterResult::Ok: return loggedIn(id);
    case World::RegisterResult::Duplicate: return registerFailure(kRegisterTaken);
    case World::RegisterResult::BadName: return registerFailure(kRegisterBadName);
    }
    return Reply::notice("perr");
}

// The order names its account by login name and the game server by its key; the channel's
// notification pays it later (World::payOrder).
Reply AccountServer::onPaymentOrder(const Request& request) {
    const std::string serverKey = request.text("k");
    bool knownServer = false;
    // The copy from servers() lives through the loop. An empty list refuses every order with code
    // 3, and the check comes first so that no order is opened for an unknown server.
    for (const GameServerEntry& s : servers()) knownServer = knownServer || s.key == serverKey;
    if (!knownServer) return orderFailure(kOrderUnknownServer);
    std::string id;
    switch (world_.openPaymentOrder(request.text("u"), request.text("i"), &id)) {
    case World::OrderResult::Ok:
        kit_.log().add("payment order " + id + " for " + request.text("i"));
        return orderReply(id);
    case World::OrderResult::UnknownProduct: return orderFailure(kOrderBadProduct);
    case World::OrderResult::UnknownAccount: return orderFailure(kOrderUnknownAccount);
    }
    return Reply::notice("perr");
}

// The outcomes share one "qhpn" line and differ in "r", so a notice for an order already paid gets
// "paid" rather than a failure line.
Reply AccountServer::onPaymentNotice(const Request& request) {
    const char* result = "ok";
    switch (world_.payOrder(request.text("i"))) {
    case World::PaymentResult::Credited: break;
    case World::PaymentResult::AlreadyPaid: result = "paid"; break;
    case World::PaymentResult::UnknownOrder: result = "unknown"; break;
    case World::PaymentResult::NoClub: result = "noclub"; break;
    }
    return Reply::line(object({{"c", "qhpn"}, {"r", result}}));
}

}  // namespace standin
