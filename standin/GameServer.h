// The stand-in game server: every request is checked against the login it claims before a
// script or a handler sees it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MatchDesk.h"
#include "ServerKit.h"
#include "TeamStrength.h"
#include "World.h"

namespace standin {

class GameServer {
public:
    // What a command must carry to be let through.
    enum class Auth {
        Session,    // "uk", "sin" and "ln" of one login and its club
        LoginOnly,  // "sin" and "ln" (the commands sent before the club's key is known)
    };

    // Failure codes ("m"). The client acts on zhf 1 and 2 and names every cqf code up to 6;
    // the others are ours and read as "try again" or nothing.
    static constexpr int kEnterNoClub = 1;
    static constexpr int kBusy = 2;            // zhf, gunf
    static constexpr int kEnterWrongServer = 3;
    static constexpr int kClubExists = 1;
    static constexpr int kClubBadBadge = 2;
    static constexpr int kClubNameBanned = 3;
    static constexpr int kClubNameTaken = 4;
    static constexpr int kClubNameTooLong = 5;
    static constexpr int kClubNameEmpty = 6;   // the club's name or the account's
    static constexpr int kClubWrongServer = 7;
    static constexpr int kLineupNoClub = 1;     // slpf, ulpf
    static constexpr int kLineupInvalid = 4;    // ulpf: a tactic not owned, players not the club's
    // uprf: 1-2 busy, 3 no such card, 4 not a card to use, 6 bench full, 7 player already on it.
    static constexpr int kUseNoCard = 3;
    static constexpr int kUseNotUsable = 4;
    static constexpr int kUseBenchFull = 6;
    static constexpr int kUseSamePlayer = 7;
    // abvf: 3 not enough gold, 4 every seat bought.
    static constexpr int kSeatNoGold = 3;
    static constexpr int kSeatNoneLeft = 4;
    // pdwf: 1 no such draw, 3 not enough gold, 4 the bag is full, 5 the free draw is used up.
    static constexpr int kDrawBadKind = 1;
    static constexpr int kDrawNoGold = 3;
    static constexpr int kDrawBagFull = 4;
    static constexpr int kDrawNoFreeLeft = 5;
    // sep sells at most this many cards at once (the client's limit).
    static constexpr std::size_t kMaxSale = 10;
    static constexpr int kLastTutorialStep = 20;
    // Chat and friends ("scf", "gflf", "qubnf", "afsf", "dfsf").
    static constexpr int kChatEmpty = 2;
    static constexpr int kChatTooLong = 3;
    static constexpr std::size_t kMaxChatChars = 30;
    static constexpr int kFriendBadPage = 3;
    static constexpr int kFriendNoSuchClub = 3;
    static constexpr int kFriendsFull = 4;
    static constexpr int kFriendAlready = 5;
    static constexpr int kFriendSelf = 6;
    static constexpr int kFriendNotFriend = 3;
    // Roster ("gbbif", "bcpf", "uitf"): 1 no such club or player, 4 the starters stay.
    static constexpr int kRosterNoClub = 1;
    static constexpr int kTakeOffUnknown = 1;
    static constexpr int kTakeOffTooFew = 4;
    static constexpr int kEquipmentBusy = 2;
    // Equipment: seuif 3 no such piece; wuif 1 no such piece or player, 2 another slot, 4 the
    // club's level too low for the item's quality; stuf 3 at the highest level, 4 silver, 5 gold.
    static constexpr int kNoSuchPiece = 3;
    static constexpr int kWearUnknown = 1;
    static constexpr int kWearWrongSlot = 2;
    static constexpr int kWearClubLevel = 4;
    static constexpr int kStrengthenMax = 3;
    static constexpr int kStrengthenNoSilver = 4;
    static constexpr int kStrengthenNoGold = 5;
    // The career road: gcbf 3 too few points; rctgf 1 no such city, 4 not cleared, 5 taken;
    // autf 3 not enough gold, 4 stamina already full.
    static constexpr int kCareerNoPoints = 3;
    static constexpr int kCityUnknown = 1;
    static constexpr int kCityNotCleared = 4;
    static constexpr int kCityRewardTaken = 5;
    static constexpr int kRefillNoGold = 3;
    static constexpr int kRefillFull = 4;
    // The sports hall and the training centre: rsif/rgif 3 not enough gold, gsrf 3 collected.
    static constexpr int kArenaNoGold = 3;
    static constexpr int kHallRewardTaken = 3;
    // The black market: bubf 1 no such good, 3 silver, 4 gold, 5 sold, 6 the offer changed;
    // rubf 3 not enough gold.
    static constexpr int kMarketNoGood = 1;
    static constexpr int kMarketNoSilver = 3;
    static constexpr int kMarketNoGold = 4;
    static constexpr int kMarketSold = 5;
    static constexpr int kMarketChanged = 6;
    static constexpr int kMarketRefreshNoGold = 3;

    // Development: udbbf 1 busy, 3 no such player, 4 silver, 5 too few left, 6 not a bench
    // player, 8 no such card, 9 the target fed to himself, 10 top level; scbrf/sxbrf 4 no such
    // target; adbrf 3 five stars, 4 another band, 5 not a bench player, 6 too few left, 7 no
    // such player, 8 not two materials, 9 not on his cap, 10 no such card.
    static constexpr int kFeedNoPlayer = 3, kFeedNoSilver = 4, kFeedTooFew = 5, kFeedNotBench = 6, kFeedNoCard = 8,
                         kFeedSamePlayer = 9, kFeedTopLevel = 10, kSuggestNoTarget = 4;
    static constexpr int kPromoteTopStars = 3, kPromoteOtherBand = 4, kPromoteNotBench = 5, kPromoteTooFew = 6,
                         kPromoteNoPlayer = 7, kPromoteNotTwo = 8, kPromoteNotAtCap = 9, kPromoteNoCard = 10;

    // Tactics ("uttf") and team strength ("suff").
    static constexpr int kTacticNotOwned = 3;
    static constexpr int kTacticNoHigherLevel = 4;
    static constexpr int kTacticNoSilver = 5;
    static constexpr int kStrengthNoClub = 3;
    // attf, dhjhf.
    static constexpr int kMissionNoClub = 1, kMissionUnknown = 3, kMissionNotAchieved = 4, kMissionClaimed = 5;
    static constexpr int kCodeWrong = 3, kCodeUsed = 4, kCodeRedeemed = 5, kCodeExpired = 6;

    // A club's strength as "suf" reports it, from its lineup and tactics by the lineup page's
    // own numbers: per quarter the five starters' power with the quarter's tactic ("zzd") and
    // its parts (level "dj", ratings "ys", talent "tf", equipment "zb", tactic "zsz", the
    // off-position loss "wz" and the stamina effect "tl"; zzd is their sum), and each tactic's
    // share of the whole.
    struct QuarterStrength {
        int power = 0, level = 0, ratings = 0, talent = 0, equipment = 0, tactic = 0, position = 0, stamina = 0;
    };
    struct Strength {
        std::array<QuarterStrength, 4> quarters;
        std::map<std::string, int> tacticShare;  // by tactic key, every owned one
        int total() const;
        int tactics() const;
        int players() const;  // level, ratings, talent and equipment
    };
    Strength strengthOf(const World::Club& club) const;
    // The club's roster, tactics and lineup as the strength rules take them.
    strength::Side strengthSide(const World::Club& club) const;

    struct Options {
        ServerKit::Options kit = defaultKit();
        bool checkSessions = true;
        // The server keys ("sk") this server answers for; empty: any key.
        std::set<std::string> serverKeys;
        // What "gun" draws from; empty: the built-in list.
        std::vector<std::string> clubNames;
        static ServerKit::Options defaultKit();
    };

    explicit GameServer(World& world);
    GameServer(World& world, Options options);
    ~GameServer();

    ServerKit& kit() { return kit_; }
    bool start() { return kit_.start(); }
    void stop() { kit_.stop(); }
    std::uint16_t port() const { return kit_.port(); }

    // Off: requests reach scripts and handlers whatever session they carry.
    void setCheckSessions(bool check);
    // Declares how a command (typically a scripted one) is checked; Session by default.
    void setAuth(const std::string& command, Auth auth);
    Auth authOf(const std::string& command) const;
    void setServerKeys(std::set<std::string> keys);

    // The session check: a "restart" notice for an unknown login or a key that is not its
    // club's, "tonly" for a login superseded by a newer one, nothing when it may pass.
    std::optional<Reply> gate(const Request& request) const;

    // The enter-game profile of a club, all 39 keys in the order the client reads them, every
    // value a string; and the reply that carries it (also the answer to club creation).
    Json profile(const World::Club& club) const;
    static Reply profileReply(const Json& profile);

    // What "ggn" hands out: headline and text of each announcement, in order.
    void setAnnouncements(std::vector<std::pair<std::string, std::string>> list);

    // The match commands' side: the seed of the next match, the last match of an account.
    MatchDesk& matches() { return matches_; }

    // Two-character prefixes and mascots, every pairing a name of four characters.
    static std::vector<std::string> defaultClubNames();

private:
    using Handler = Reply (GameServer::*)(const Request&, const World::Account&);
    struct Command {
        const char* name;
        Auth auth;
        Handler handler;
    };
    static const Command kCommands[];

    Reply onEnterGame(const Request& request, const World::Account& account);
    Reply onCreateClub(const Request& request, const World::Account& account);
    Reply onRandomName(const Request& request, const World::Account& account);
    Reply onProfileRefresh(const Request& request, const World::Account& account);
    Reply onAnnouncements(const Request& request, const World::Account& account);
    // The lineup page's commands (GameServerLineup.cpp).
    Reply onLoadLineup(const Request& request, const World::Account& account);
    Reply onSaveLineup(const Request& request, const World::Account& account);
    // What "slp" sends of a club: its quarters, tactics and the tuning the numbers use.
    Json lineupPayload(const World::Club& club) const;
    // Tactics and team strength (GameServerTactics.cpp).
    Reply onTactics(const Request& request, const World::Account& account);
    Reply onUpgradeTactic(const Request& request, const World::Account& account);
    Reply onStrength(const Request& request, const World::Account& account);
    // The card bag (GameServerCards.cpp).
    Reply onCardList(const Request& request, const World::Account& account);
    Reply onUseCard(const Request& request, const World::Account& account);
    Reply onSellCards(const Request& request, const World::Account& account);
    Reply onBuyBenchSeat(const Request& request, const World::Account& account);
    Reply onDrawCards(const Request& request, const World::Account& account);
    Reply onTutorialStep(const Request& request, const World::Account& account);
    Reply onPreMatch(const Request& request, const World::Account& account);
    Reply onMatch(const Request& request, const World::Account& account);
    Reply onQuarterReport(const Request& request, const World::Account& account);
    // Chat and friends (GameServerSocial.cpp).
    Reply onChatPoll(const Request& request, const World::Account& account);
    Reply onChatSend(const Request& request, const World::Account& account);
    Reply onFriendList(const Request& request, const World::Account& account);
    Reply onFriendSearch(const Request& request, const World::Account& account);
    Reply onFriendAdd(const Request& request, const World::Account& account);
    Reply onFriendDelete(const Request& request, const World::Account& account);
    // The roster page (GameServerRoster.cpp).
    Reply onRoster(const Request& request, const World::Account& account);
    Reply onEquipmentList(const Request& request, const World::Account& account);
    Reply onTakeOff(const Request& request, const World::Account& account);
    Reply onSellEquipment(const Request& request, const World::Account& account);
    Reply onWearEquipment(const Request& request, const World::Account& account);
    Reply onStrengthenEquipment(const Request& request, const World::Account& account);
    // The career road (GameServerCareer.cpp).
    Reply onCareerInfo(const Request& request, const World::Account& account);
    Reply onCareerGift(const Request& request, const World::Account& account);
    Reply onCityReward(const Request& request, const World::Account& account);
    Reply onStaminaRefill(const Request& request, const World::Account& account);
    // The ladder (GameServerLadder.cpp).
    Reply onLadder(const Request& request, const World::Account& account);
    Reply onLadderReward(const Request& request, const World::Account& account);
    Reply onBuyChallenges(const Request& request, const World::Account& account);
    Reply onLadderShop(const Request& request, const World::Account& account);
    // Recharge rewards and seven-day gifts (GameServerRewards.cpp).
    Reply onRechargeRewards(const Request& request, const World::Account& account);
    Reply onTakeRechargePack(const Request& request, const World::Account& account);
    Reply onSevenDays(const Request& request, const World::Account& account);
    Reply onTakeDayGift(const Request& request, const World::Account& account);
    // Missions and gift codes (GameServerMissions.cpp).
    Reply onMissions(const Request& request, const World::Account& account);
    Reply onClaimMission(const Request& request, const World::Account& account);
    Reply onGiftCode(const Request& request, const World::Account& account);
    // The sports hall and the training centre (GameServerArenas.cpp).
    Reply onHallInfo(const Request& request, const World::Account& account);
    Reply onHallRefresh(const Request& request, const World::Account& account);
    Reply onHallReward(const Request& request, const World::Account& account);
    Reply onTrainingInfo(const Request& request, const World::Account& account);
    Reply onTrainingRefresh(const Request& request, const World::Account& account);
    // The black market (GameServerBlackMarket.cpp).
    Reply onBlackMarket(const Request& request, const World::Account& account);
    Reply onBlackMarketRefresh(const Request& request, const World::Account& account);
    Reply onBlackMarketBuy(const Request& request, const World::Account& account);
    // The lucky turntable (GameServerTurntable.cpp).
    Reply onTurntable(const Request& request, const World::Account& account);
    Reply onTurntableSpin(const Request& request, const World::Account& account);
    std::optional<World::Club> shownClub(const Request& request, const World::Account& account) const;
    Json bagEntry(const World::BagCard& card) const;
    // Player development (GameServerDevelopment.cpp).
    Reply onFeedPlayer(const Request& request, const World::Account& account);
    Reply onFeedSuggestion(const Request& request, const World::Account& account);
    Reply onPromotionSuggestion(const Request& request, const World::Account& account);
    Reply onPromotePlayer(const Request& request, const World::Account& account);
    static Json chatMessages(const std::vector<World::ChatLine>& lines);
    static Json friendRecord(const World::Club& club);
    static Reply friendFailure(const std::string& command, World::FriendResult result);
    bool servesKey(const Request& request) const;
    // Puts the world chat lines the account has not had yet in front of the reply's first
    // array line, as one "rc" element ({"c":"rc","p":{"cv":...},"n":[...]}).
    Reply withChat(Reply reply, int accountId);

    World& world_;
    MatchDesk matches_{world_};
    ServerKit kit_;
    mutable std::mutex mutex_;
    bool checkSessions_;
    std::map<std::string, Auth> auth_;
    std::set<std::string> serverKeys_;
    const std::vector<std::string> clubNames_;
    // The commands whose replies carry chat lines.
    const std::set<std::string> chatCarriers_{"abo", "ggn"};
    std::vector<std::pair<std::string, std::string>> announcements_{{"公告", "欢迎来到篮球经理!"},
                                                                    {"活动", "每日登录领取体力"}};
};

}  // namespace standin
