/*
 * Serves the game commands of a logged-in player. The constructor registers the rows of kCommands
 * and a guard. For a request, gate checks the session and the named account; the registered lambda
 * then looks the account up again, runs the handler and, for some commands, puts waiting chat in
 * front of the reply. Club data is read from World when a handler needs it, and match commands are
 * passed on to matches_. Settings that may change between requests are kept under mutex_, which is
 * held briefly and must not be held while calling another method that locks it.
 */
#include "GameServer.h"

#include <cstdlib>

namespace standin {

// One line per command; a new command is one more row and one more member function.
const GameServer::Command GameServer::kCommands[] = {
    {"zh", Auth::LoginOnly, &GameServer::onEnterGame},
    {"cq", Auth::LoginOnly, &GameServer::onCreateClub},
    {"gun", Auth::LoginOnly, &GameServer::onRandomName},
    {"abo", Auth::Session, &GameServer::onProfileRefresh},
    {"ggn", Auth::Session, &GameServer::onAnnouncements},
    {"slp", Auth::Session, &GameServer::onLoadLineup},
    {"ulp", Auth::Session, &GameServer::onSaveLineup},
    {"upp", Auth::Session, &GameServer::onCardList},
    {"upr", Auth::Session, &GameServer::onUseCard},
    {"sep", Auth::Session, &GameServer::onSellCards},
    {"abv", Auth::Session, &GameServer::onBuyBenchSeat},
    {"pdw", Auth::Session, &GameServer::onDrawCards},
    {"nwm", Auth::Session, &GameServer::onTutorialStep},
    {"grts", Auth::Session, &GameServer::onPreMatch},
    {"tms", Auth::Session, &GameServer::onMatch},
    {"pms", Auth::Session, &GameServer::onMatch},
    {"sms", Auth::Session, &GameServer::onMatch},
    {"ttms", Auth::Session, &GameServer::onMatch},
    {"qmr", Auth::Session, &GameServer::onQuarterReport},
    {"rc", Auth::Session, &GameServer::onChatPoll},
    {"sc", Auth::Session, &GameServer::onChatSend},
    {"gfl", Auth::Session, &GameServer::onFriendList},
    {"qubn", Auth::Session, &GameServer::onFriendSearch},
    {"afs", Auth::Session, &GameServer::onFriendAdd},
    {"dfs", Auth::Session, &GameServer::onFriendDelete},
    {"gbbi", Auth::Session, &GameServer::onRoster},
    {"uit", Auth::Session, &GameServer::onEquipmentList},
    {"bcp", Auth::Session, &GameServer::onTakeOff},
    {"seui", Auth::Session, &GameServer::onSellEquipment},
    {"wui", Auth::Session, &GameServer::onWearEquipment},
    {"stu", Auth::Session, &GameServer::onStrengthenEquipment},
    {"gci", Auth::Session, &GameServer::onCareerInfo},
    {"gcb", Auth::Session, &GameServer::onCareerGift},
    {"rctg", Auth::Session, &GameServer::onCityReward},
    {"aut", Auth::Session, &GameServer::onStaminaRefill},
    {"gti", Auth::Session, &GameServer::onTactics},
    {"utt", Auth::Session, &GameServer::onUpgradeTactic},
    {"suf", Auth::Session, &GameServer::onStrength},
    {"qttm", Auth::Session, &GameServer::onLadder},
    {"rter", Auth::Session, &GameServer::onLadderReward},
    {"bttc", Auth::Session, &GameServer::onBuyChallenges},
    {"ehjc", Auth::Session, &GameServer::onLadderShop},
    {"udbb", Auth::Session, &GameServer::onFeedPlayer},
    {"scbr", Auth::Session, &GameServer::onFeedSuggestion},
    {"sxbr", Auth::Session, &GameServer::onPromotionSuggestion},
    {"adbr", Auth::Session, &GameServer::onPromotePlayer},
    {"sgi", Auth::Session, &GameServer::onHallInfo},
    {"rsi", Auth::Session, &GameServer::onHallRefresh},
    {"gsr", Auth::Session, &GameServer::onHallReward},
    {"tgi", Auth::Session, &GameServer::onTrainingInfo},
    {"rgi", Auth::Session, &GameServer::onTrainingRefresh},
    {"ubm", Auth::Session, &GameServer::onBlackMarket},
    {"rub", Auth::Session, &GameServer::onBlackMarketRefresh},
    {"bub", Auth::Session, &GameServer::onBlackMarketBuy},
    {"gali", Auth::Session, &GameServer::onTurntable},
    {"dly", Auth::Session, &GameServer::onTurntableSpin},
    {"qscz", Auth::Session, &GameServer::onRechargeRewards},
    {"rucz", Auth::Session, &GameServer::onTakeRechargePack},
    {"qsd", Auth::Session, &GameServer::onSevenDays},
    {"rugp", Auth::Session, &GameServer::onTakeDayGift},
    {"patt", Auth::Session, &GameServer::onMissions},
    {"att", Auth::Session, &GameServer::onClaimMission},
    {"dhjh", Auth::Session, &GameServer::onGiftCode},
};

ServerKit::Options GameServer::Options::defaultKit() {
    ServerKit::Options o;
    o.name = "game";
    return o;
}

GameServer::GameServer(World& world) : GameServer(world, Options{}) {}

// An empty list of club names selects the built-in one, so onRandomName has names to offer. The
// guard is set last, once auth_ is filled from the table.
GameServer::GameServer(World& world, Options options)
    : world_(world),
      kit_(options.kit),
      checkSessions_(options.checkSessions),
      serverKeys_(std::move(options.serverKeys)),
      clubNames_(options.clubNames.empty() ? defaultClubNames() : std::move(options.clubNames)) {
    for (const Command& c : kCommands) {
        auth_[c.name] = c.auth;
        Handler h = c.handler;
        // Fixed at registration: the lambda keeps this value, whereas the auth_ entry above can
        // still be changed by setAuth.
        const bool carriesChat = chatCarriers_.count(c.name) > 0;
        kit_.handle(c.name, [this, h, carriesChat](const Request& r) {
            // The gate let it through; the login may still have gone since (or the gate is off).
            auto account = world_.accountOfLogin(r.text("sin"), r.text("ln"));
            if (!account) return Reply::notice("restart");
            // The handler gets the account found through "sin" and "ln", so it acts for whoever
            // logged in, not for a name in the request.
            Reply reply = (this->*h)(r, *account);
            return carriesChat ? withChat(std::move(reply), account->id) : reply;
        });
    }
    kit_.setGuard([this](const Request& r) { return gate(r); });
}

// This body runs before the members are destroyed, so the kit stops while the data its handlers
// and guard use still exists.
GameServer::~GameServer() { kit_.stop(); }

// Switching this off skips the whole gate, the "ai" check included. Handlers still need a "sin"
// and "ln" that lead to an account, or the reply is "restart".
void GameServer::setCheckSessions(bool check) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkSessions_ = check;
}

void GameServer::setAuth(const std::string& command, Auth auth) {
    std::lock_guard<std::mutex> lock(mutex_);
    auth_[command] = auth;
}

void GameServer::setServerKeys(std::set<std::string> keys) {
    std::lock_guard<std::mutex> lock(mutex_);
    serverKeys_ = std::move(keys);
}

// An empty set serves any "sk", even a missing one. Entering the game and creating a club ask
// this.
bool GameServer::servesKey(const Request& request) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return serverKeys_.empty() || serverKeys_.count(request.text("sk")) != 0;
}

// A command without an entry gets the fuller check, so a forgotten one is not let through on a
// login alone.
GameServer::Auth GameServer::authOf(const std::string& command) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = auth_.find(command);
    return it == auth_.end() ? Auth::Session : it->second;
}

std::optional<Reply> GameServer::gate(const Request& request) const {
    {
        // The lock ends with this block because authOf locks the same mutex_, and one thread must
        // not lock a std::mutex twice.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!checkSessions_) return std::nullopt;
    }
    const std::string sin = request.text("sin");
    const std::string ln = request.text("ln");
    // LoginOnly commands come before the client has a user key: the profile answering "zh" or "cq"
    // brings it as "uk". Session commands must send it back.
    World::SessionState state = authOf(request.command) == Auth::LoginOnly
                                    ? world_.loginState(sin, ln)
                                    : world_.sessionState(request.text("uk"), sin, ln);
    if (state == World::SessionState::Superseded) return Reply::notice("tonly");
    if (state == World::SessionState::Unknown) return Reply::notice("restart");
    // The account a request names must be the one that logged in (an empty name is the
    // handler's to refuse).
    if (!request.text("ai").empty()) {
        // The login can go between the state check and this lookup, so a missing account is
        // treated like a wrong name.
        auto account = world_.accountOfLogin(sin, ln);
        if (!account || account->name != request.text("ai")) return Reply::notice("restart");
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The profile

namespace {

std::string number(int n) { return std::to_string(n); }
std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Also the source of the values in onProfileRefresh, which picks them by key, so a key renamed
// here must be renamed there. The tuning is read once, so the prices and growth values come from
// one reading.
Json GameServer::profile(const World::Club& club) const {
    const World::Tuning t = world_.tuning();
    std::string keys, colours, levels;
    // Roster order decides who starts. The three strings stay aligned by position: keys a and b
    // with stars 3 and 5 and levels 10 and 2 give "a|b", "3-5" and "10-2". A short roster gives
    // shorter lists, an empty one empty strings.
    for (std::size_t i = 0; i < club.roster.size() && i < World::Club::kStarters; ++i) {
        const World::RosterPlayer& r = club.roster[i];
        keys += (i ? "|" : "") + r.playerKey;
        colours += (i ? "-" : "") + number(r.stars);
        levels += (i ? "-" : "") + number(r.level);
    }
    // The seats still to buy, each with its price: "seat-gold" joined by "|".
    std::string seats;
    // Numbering continues after the seats owned. With 5 bench seats, 3 locked, and prices of 10
    // for seat 6 and 30 for seat 8, the result is "6-10|8-30"; seat 7 has no price and is left
    // out.
    for (int seat = club.benchSeats + 1; seat <= club.benchSeats + club.lockedSeats; ++seat) {
        auto price = t.seatPrices.find(seat);
        if (price == t.seatPrices.end()) continue;
        seats += (seats.empty() ? "" : "|") + number(seat) + "-" + number(price->second);
    }
    const bool overLimit = World::rosterOverLimit(club);

    Json p = Json::object();
    p["uk"] = club.userKey;
    p["un"] = club.name;
    p["utc"] = number(club.gold);
    p["ug"] = number(club.silver);
    p["utb"] = club.logo;
    p["utw"] = number(world_.clubSalary(club));
    p["uw"] = number(world_.salaryCap(club));
    p["ul"] = number(club.level);
    p["uvl"] = number(club.vipLevel);
    p["ue"] = number(club.experience);
    p["qdtl"] = number(club.stamina);
    p["qdtlsx"] = number(club.staminaMax);
    p["bkey"] = keys;
    p["bcol"] = colours;
    p["blevel"] = levels;
    p["zdl"] = number(world_.clubPower(club));
    p["unt"] = number(club.tutorialStep);
    p["isbs"] = flag(overLimit);
    p["qtlc"] = flag(club.sevenDayGift);
    p["btl"] = number(t.staminaRefillGold);
    p["ubv"] = number(club.benchSeats);
    p["ubvc"] = number(club.lockedSeats);
    p["wzkf"] = seats;
    p["qtcj"] = flag(club.eventDraw);
    p["qtczlb"] = flag(club.eventRecharge);
    p["sjjc"] = number(t.levelUpSilverBase);
    p["xhyb"] = number(t.levelUpSilverPerLevel);
    p["zby"] = number(t.strengthenSilver);
    p["zbj"] = number(t.luckyStrengthenGold);
    p["mrsc"] = flag(club.freeDraw);
    // growth runs from white at 0 to orange at 4, so it needs five entries.
    p["sorange"] = t.growth[4];
    p["swhite"] = t.growth[0];
    p["sgreen"] = t.growth[1];
    p["sblue"] = t.growth[2];
    p["spurple"] = t.growth[3];
    p["babs"] = number(t.powerBase);
    p["badl"] = number(t.powerPerLevel);
    p["badi"] = number(t.promotionPower);
    p["baci"] = t.promotionStars;
    return p;
}

Reply GameServer::profileReply(const Json& profile) { return Reply::element("zh", profile); }

// Joins each of 16 prefixes with each of 16 mascots, giving 256 different names, the first being
// 烈火战狼.
std::vector<std::string> GameServer::defaultClubNames() {
    static const char* const kPrefixes[] = {"烈火", "疾风", "雷霆", "星光", "钢铁", "王者", "黄金", "飓风",
                                            "极速", "荣耀", "无敌", "闪耀", "青春", "传奇", "冠军", "旋风"};
    static const char* const kMascots[] = {"战狼", "猛虎", "神鹰", "金牛", "银狐", "黑豹", "海鲨", "天马",
                                           "巨龙", "野牛", "苍狼", "铁骑", "狂鲨", "白虎", "火凤", "麒麟"};
    std::vector<std::string> names;
    for (const char* prefix : kPrefixes)
        for (const char* mascot : kMascots) names.push_back(std::string(prefix) + mascot);
    return names;
}

// ---------------------------------------------------------------------------------------------
// Handlers

Reply GameServer::onEnterGame(const Request& request, const World::Account& account) {
    // The key is checked before the club, so a wrong one gets kEnterWrongServer even when the
    // account has no club. The login day is noted only when there is a club.
    if (!servesKey(request)) return Reply::failure("zh", kEnterWrongServer);
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure("zh", kEnterNoClub);
    world_.noteLoginDay(account.id);
    return profileReply(profile(*club));
}

// The main city's refresh: the club as the world has it now, so what another command changed
// shows at the next refresh.
Reply GameServer::onProfileRefresh(const Request&, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure("abo", kEnterNoClub);
    // Taking values from the full profile keeps both replies in agreement, though some keys
    // differ: "utw" is sent as "gzze", "uw" as "gzm" and "qdtl" as "utl".
    const Json full = profile(*club);
    std::string starters, others;
    for (std::size_t i = 0; i < club->roster.size(); ++i) {
        auto player = world_.player(club->roster[i].playerKey);
        std::string& list = i < World::Club::kStarters ? starters : others;
        // An unknown player adds 0 instead of being skipped, which keeps the qualities in step
        // with "bkey": starters of quality 3, unknown and 4 give "3-0-4".
        list += (list.empty() ? "" : "-") + number(player ? player->quality : 0);
    }
    Json p = Json::object();
    for (const char* key : {"utc", "ug"}) p[key] = full[key];
    p["gzze"] = full["utw"];
    p["gzm"] = full["uw"];
    for (const char* key : {"ul", "uvl", "ue"}) p[key] = full[key];
    p["utl"] = full["qdtl"];
    for (const char* key : {"zdl", "isbs"}) p[key] = full[key];
    p["renwu"] = "0";
    for (const char* key : {"ubv", "ubvc"}) p[key] = full[key];
    p["uvg"] = "0";
    for (const char* key : {"bkey", "bcol", "blevel"}) p[key] = full[key];
    p["bqno"] = starters;
    p["cbqno"] = others;
    return Reply::element("abo", p);
}

// The announcement list: "n" beside "c", one {"hl", "id"} per announcement.
Reply GameServer::onAnnouncements(const Request&, const World::Account&) {
    Json n = Json::array();
    {
        // Held for the whole walk, since setAnnouncements may replace the list meanwhile. An empty
        // list gives an empty "n", not a failure.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& a : announcements_) {
            Json entry = Json::object();
            entry["hl"] = a.first;
            entry["id"] = a.second;
            n.push_back(entry);
        }
    }
    Json element = Json::object();
    element["c"] = "ggn";
    element["n"] = n;
    return Reply::line(Json::array({element}));
}

// Puts an "rc" element at the front of the reply's first line; further lines stay as they are.
// Chat is taken only once that line has proved to be a JSON array, so a reply that cannot carry it
// takes none.
Reply GameServer::withChat(Reply reply, int accountId) {
    if (reply.raw || reply.lines.empty()) return reply;
    // With these arguments bad text yields a discarded value instead of an exception. That value
    // is not an array, so the reply goes out unchanged.
    Json first = Json::parse(reply.lines.front(), nullptr, false);
    if (!first.is_array()) return reply;
    std::vector<World::ChatLine> lines = world_.takeUndeliveredChat(accountId);
    if (lines.empty()) return reply;  // an "rc" without lines would cut the client's line short
    Json rc = Json::object();
    rc["c"] = "rc";
    rc["p"] = Json{{"cv", number(lines.back().id)}};
    rc["n"] = chatMessages(lines);
    first.insert(first.begin(), rc);
    reply.lines.front() = compact(first);
    return reply;
}

Reply GameServer::onPreMatch(const Request& request, const World::Account& account) {
    return matches_.preMatch(request, account);
}

Reply GameServer::onMatch(const Request& request, const World::Account& account) {
    // "tms", "pms", "sms" and "ttms" share this handler, so the command name is passed along to
    // tell them apart.
    return matches_.match(request.command, request, account);
}

Reply GameServer::onQuarterReport(const Request& request, const World::Account& account) {
    return matches_.quarterReport(request, account);
}

// The first of a pair goes out as "hl", the second as "id". The new list replaces the old one
// whole.
void GameServer::setAnnouncements(std::vector<std::pair<std::string, std::string>> list) {
    std::lock_guard<std::mutex> lock(mutex_);
    announcements_ = std::move(list);
}

Reply GameServer::onCreateClub(const Request& request, const World::Account& account) {
    if (!servesKey(request)) return Reply::failure("cq", kClubWrongServer);
    // The gate lets an empty "ai" pass, so it is refused here, with the same code as an empty club
    // name.
    if (request.text("ai").empty()) return Reply::failure("cq", kClubNameEmpty);
    switch (world_.createClub(account.id, request.text("n"), request.text("ti"))) {
    case World::ClubResult::Ok:
        kit_.log().add("club created for account " + std::to_string(account.id));
        return profileReply(profile(*world_.clubOf(account.id)));
    case World::ClubResult::NoAccount: return Reply::notice("restart");
    case World::ClubResult::AlreadyHasClub: return Reply::failure("cq", kClubExists);
    case World::ClubResult::NameEmpty: return Reply::failure("cq", kClubNameEmpty);
    case World::ClubResult::NameTooLong: return Reply::failure("cq", kClubNameTooLong);
    case World::ClubResult::NameBanned: return Reply::failure("cq", kClubNameBanned);
    // Possible even for a name from onRandomName, which offers a free name without reserving it.
    case World::ClubResult::NameTaken: return Reply::failure("cq", kClubNameTaken);
    case World::ClubResult::BadBadge: return Reply::failure("cq", kClubBadBadge);
    }
    return Reply::notice("perr");
}

Reply GameServer::onRandomName(const Request&, const World::Account&) {
    // Pointers into clubNames_ avoid copying the names, and hold only while that list stays
    // unchanged.
    std::vector<const std::string*> free;
    for (const std::string& name : clubNames_)
        if (!world_.clubNameTaken(name)) free.push_back(&name);
    // Also keeps the remainder below from dividing by zero.
    if (free.empty()) return Reply::failure("gun", kBusy);
    // The hex text is read as a number and folded onto the list: "001f" is 31, which with 10 free
    // names picks index 1.
    unsigned long draw = std::strtoul(randomHex(4).c_str(), nullptr, 16);
    Json p = Json::object();
    p["un"] = *free[draw % free.size()];
    return Reply::element("gun", p);
}

}  // namespace standin
