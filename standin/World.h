// The servers' side of the game: accounts, login sessions, clubs, and the static data read from
// the game database. Shared by the account and the game server; every method is thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ServerKit.h"

namespace standin {

// n random bytes from /dev/urandom, as 2n lowercase hexadecimal digits.
std::string randomHex(std::size_t bytes);

class World {
public:
    struct Account {
        int id = 0;
        std::string name;
        std::string passwordDigest;  // exactly as the client sends it
        std::string channel;         // which door the account came in by
    };

    // One player of a club's roster: a card the club owns, at its own level.
    struct RosterPlayer {
        std::string cardKey;    // "" when the database had no cards to deal
        std::string playerKey;  // a key of the player catalogue
        int stars = 1;          // 1-5, the colour grade
        int level = 1;
        int experience = 0;
    };

    // One quarter of a club's lineup: its attack and defence tactics and its five starters
    // in court order C, PF, PG, SF, SG (player keys); the other roster players sit out.
    struct QuarterLineup {
        std::string attack = "JGZS01";
        std::string defence = "FSZS01";
        std::array<std::string, 5> court;
    };
    using Lineup = std::array<QuarterLineup, 4>;
    enum class LineupResult { Ok, NoClub, BadTactic, BadPlayers };
    // One card of the club's bag (the cards outside the roster).
    struct BagCard {
        std::string id;       // instance id, unique in the club
        std::string cardKey;  // a key of the card table
        int level = 1;        // player cards
    };

    // One item of a club's equipment; worn when playerKey names a roster player.
    struct Equipment {
        std::string id;         // unique in the club
        std::string itemKey;    // "zb<colour>00<slot>"
        std::string playerKey;  // "" in the bag
        int slot = 1;           // body slot 1-5
        int level = 0;          // strengthen level
    };

    // How far a club has come on the career road (WorldCareer.cpp).
    struct Career {
        int cleared = 0;              // cities beaten, 0-30
        int stage = 0;                // stage index 0-9 reached in the next city
        std::vector<int> rewardsTaken;  // city numbers whose reward was collected, in order
        int points = 0;               // career points, one per won career match
    };

    // A club's place in the ladder competition (WorldLadder.cpp); its rank is its place in
    // the world's ladder order.
    struct Ladder {
        bool joined = false;
        int points = 0;      // "jf", spent in the points shop
        int prestige = 0;    // "sw"
        int challenges = 5;  // "tc", left today
        long day = -1;       // the day the challenges were last handed out
        long rewardDay = -1; // the day the daily reward was last taken
        int matches = 0;     // ladder matches played
    };

    // The recharge rewards and the seven-day gifts of a club (WorldRewards.cpp).
    struct Rewards {
        int recharged = 0;                 // yuan paid in so far
        std::array<bool, 6> packsTaken{};  // recharge reward packs 1-6
        std::vector<long> loginDays;       // distinct days the club came in, oldest first
        std::array<bool, 7> daysTaken{};   // seven-day gifts 1-7
    };

    // A club's day in the sports hall or the training centre (WorldArenas.cpp).
    struct Arena {
        int triesLeft = 10;
        long long freeRefreshAt = 0;    // wall-clock second of the next free refresh
        int round = 0;                  // which five clubs are offered
        std::array<bool, 5> closed{};   // beaten today: no second match
        int rewardState = 2;            // sports hall: 0 collectable, 1 collected, 2 no match yet
    };

    // A club's black market (WorldBlackMarket.cpp): which offer it sees, which of its five
    // goods it bought, the free refreshes left on the day of the offer.
    struct BlackMarket {
        long day = -1;              // the day of the automatic refresh the offer follows
        int round = 0;              // which goods are offered
        std::array<bool, 5> sold{};
        int freeLeft = 2;
    };

    // A club's day at the lucky turntable (WorldTurntable.cpp).
    struct Turntable {
        long day = -1;          // the day the spins below were counted in
        int spinsUsed = 0;      // today, the free one included
        bool freeUsed = false;  // today's free spin
    };

    struct Club {
        static constexpr std::size_t kStarters = 5;

        int accountId = 0;
        std::string userKey;  // "uk": the club's key, handed out on entering the game
        std::string name;
        std::string logo;     // badge picture, "team_<1-53>.png"
        int gold = 100;
        int silver = 5000;
        int level = 1;
        int experience = 0;
        int vipLevel = 0;
        int stamina = 100;
        int staminaMax = 100;
        int tutorialStep = 1;  // 7 and above: the tutorial is over
        int benchSeats = 3;    // owned
        int lockedSeats = 4;   // still to buy
        bool freeDraw = true;  // the free card draw of the day is open
        bool sevenDayGift = true;
        bool eventDraw = false;
        bool eventRecharge = false;
        // The first kStarters start, in court order C, PF, PG, SF, SG; the rest sit on the bench.
        std::vector<RosterPlayer> roster;
        // The four quarters' lineups and the tactics owned (WorldLineup.cpp); an empty
        // lineup is made from the roster when it is first asked for.
        std::array<QuarterLineup, 4> lineup;
        std::map<std::string, int> tactics = {{"JGZS01", 1}, {"JGZS02", 1}, {"FSZS01", 1}};
        std::vector<BagCard> bag;  // in the order the club got them
        std::vector<Equipment> equipment;
        int nextCardId = 1;
        Career career;
        Ladder ladder;
        Arena hall, training;
        BlackMarket market;
        Turntable turntable;
        Rewards rewards;
        // Missions and gift codes (WorldMissions.cpp).
        int matchesPlayed = 0;
        long long onlineSince = 0;  // wall-clock second the current session began
        std::set<std::string> missionsClaimed;
        std::set<std::string> giftCodesRedeemed;
    };

    struct Player {  // one row of the player catalogue
        std::string key;
        std::string name;
        int quality = 0;                     // grade 1-15
        std::vector<std::string> positions;  // suited positions, the first is the usual one
        int basePay = 0;
        std::array<int, 8> ratings{};        // defence, teamwork, stability, speed, shooting,
                                             // steals, passing, jumping (the table's order)
        int drain = 0;                       // stamina spent per quarter played
        int recovery = 0;                    // stamina regained per quarter rested
    };

    struct Card {  // one row of the card table
        std::string key;
        std::string name;
        int type = 0;       // 1 player card, 2 coach card, 3 gift
        int colour = 0;     // colour band 1-5
        int stars = 0;      // player cards: 1-5
        int quality = 0;    // player cards: grade 1-15
        int experience = 0;
        int price = 0;          // silver a sale brings
        std::string playerKey;  // player cards: the player
    };

    struct Tactic {  // one row of the tactics table
        std::string key;
        std::string name;
        int addZdl = 0;          // fixed part of the combat-power bonus, percent
        int addCoefficient = 0;  // per tactic level, percent
    };

    // One owned tactic as the tactics pages list it.
    enum class TacticState { CanUpgrade = 0, AtMaximum = 1, AboveClubLevel = 2, NotEnoughSilver = 3 };
    struct OwnedTactic {
        std::string key;
        int level = 1;
        TacticState state = TacticState::CanUpgrade;
        int silverPerLevel = 0;  // the next level costs level x this
    };
    enum class UpgradeResult { Ok, NoClub, NotOwned, NoHigherLevel, NotEnoughSilver };

    struct NpcClub {
        std::string key;
        std::string name;
        int level = 0;
        std::string badge;
        int staminaCost = 0;
        std::vector<int> qualities;  // its five players' grades
        std::string roomKey;         // career city "sy0001".."sy0030", or another competition's
        int roomNo = 0;              // its stage 1-10 in that city
    };

    // Server-wide numbers the enter-game profile hands down.
    struct Tuning {
        int levelUpSilverBase = 100;      // "sjjc"
        int levelUpSilverPerLevel = 10;   // "xhyb"
        int strengthenSilver = 500;       // "zby", per equipment level
        int luckyStrengthenGold = 10;     // "zbj", per equipment level
        int powerBase = 100;              // "babs"
        int powerPerLevel = 10;           // "badl"
        int promotionPower = 2;           // "badi"
        std::string promotionStars = "1-10|2-12|3-15|4-20|5-25";  // "baci"
        // "swhite" .. "sorange": per star count 1-5, entries "POS,g1,..,g8" joined by "|".
        std::array<std::string, 5> growth = defaultGrowth();
        int staminaRefillGold = 20;       // "btl"
        std::map<int, int> seatPrices = {{1, 20},  {2, 50},  {3, 100}, {4, 150}, {5, 200},
                                         {6, 300}, {7, 400}, {8, 600}, {9, 800}, {10, 1000}};
        int salaryCapBase = 3000;
        int salaryCapPerLevel = 200;
        int tacticSilverPerLevel = 200;   // "xs": a tactic's next level costs its level x this
        int tacticMaxLevel = 99;
        int offPositionLoss = 20;         // "syjs": percent of power lost off position
        int staminaFloor = 50;            // "blqy": percent, the floor of a tired player

        static std::array<std::string, 5> defaultGrowth();
    };

    struct Login {  // the values a login hands out
        int accountId = 0;
        std::string sin;
        std::string ln;
    };

    // One line of the world chat, as every club's chat list shows it.
    struct ChatLine {
        int id = 0;             // 1, 2, ... in the order posted; the clients' chat cursor
        std::string senderKey;  // "k": the sender's club key (empty for a server notice)
        std::string senderName; // "n"
        std::string text;       // "i"; a notice's parts joined by "$"
        int type = 0;           // "mt": 0 chat, 1 four-part notice, 2 six-part notice
    };
    static constexpr std::size_t kChatKept = 200;      // older lines are dropped
    static constexpr std::size_t kChatPerReply = 30;   // what one reply carries at most

    enum class SessionState {
        Valid,
        Unknown,     // never issued, mismatched, or forgotten by a restart
        Superseded,  // the account has logged in again since
    };

    enum class RegisterResult { Ok, Duplicate, BadName };
    enum class ClubResult {
        Ok,
        NoAccount,
        AlreadyHasClub,
        NameEmpty,
        NameTooLong,
        NameBanned,  // a word we do not allow, or a control character
        NameTaken,   // by another club or by an NPC club
        BadBadge,
    };

    static constexpr std::size_t kMaxClubNameChars = 10;
    static constexpr int kBadges = 53;
    static constexpr std::size_t kMaxChannelNameBytes = 128;

    explicit World(bool echoLog = true);

    // Static data. Reads players, cards and NPC clubs; a missing table or column is logged and
    // leaves that part empty (a player's optional columns read as empty). False when the file
    // cannot be opened.
    bool loadDatabase(const std::string& path);
    std::size_t playerCount() const;
    std::optional<Player> player(const std::string& key) const;
    std::size_t cardCount() const;
    std::optional<Card> card(const std::string& key) const;
    std::size_t npcCount() const;
    std::optional<NpcClub> npcNamed(const std::string& name) const;
    std::optional<NpcClub> npcByKey(const std::string& key) const;
    // The catalogue's players of a grade, in key order.
    std::vector<Player> playersOfQuality(int quality) const;
    LogBook& log() { return log_; }

    Tuning tuning() const;
    void setTuning(Tuning tuning);

    // Accounts.
    static bool isValidAccountName(const std::string& name);
    // A channel's own user ids: non-empty, bounded, no control characters.
    static bool isValidChannelName(const std::string& name);
    RegisterResult registerAccount(const std::string& name, const std::string& digest,
                                   const std::string& channel, int* id = nullptr);
    RegisterResult registerChannelAccount(const std::string& name, const std::string& digest,
                                          const std::string& channel, int* id = nullptr);
    std::optional<Account> account(const std::string& name) const;
    std::optional<Account> account(int id) const;
    // The account when the name is known and the digest matches exactly.
    std::optional<Account> authenticate(const std::string& name, const std::string& digest) const;

    // Sessions. A new login supersedes the account's earlier ones.
    std::optional<Login> openSession(int accountId);
    SessionState loginState(const std::string& sin, const std::string& ln) const;
    bool checkLogin(const std::string& sin, const std::string& ln) const;
    // Valid only when sin and ln are one live login and uk is the key of that account's club.
    SessionState sessionState(const std::string& uk, const std::string& sin, const std::string& ln) const;
    bool checkSession(const std::string& uk, const std::string& sin, const std::string& ln) const;
    std::optional<Account> accountOfLogin(const std::string& sin, const std::string& ln) const;
    // As after a server restart: every login is forgotten.
    void forgetSessions();

    // Clubs: one per account. A new club gets the starting roster dealt from the cards.
    static bool isValidBadge(const std::string& logo);
    static bool isBannedName(const std::string& name);
    ClubResult createClub(int accountId, const std::string& name, const std::string& logo);
    std::optional<Club> clubOf(int accountId) const;
    // Changes a club in place; false when the account has none.
    bool editClub(int accountId, const std::function<void(Club&)>& change);
    bool clubNameTaken(const std::string& name) const;
    // Turns a new club into one that has played a while: levels, money, tutorial done.
    static void establish(Club& club);
    // A bench player on his one-star cap and two cards of his colour band in the bag, from the
    // lowest band of the cards the club does not hold, so that a promotion can be played.
    void addPromotionCandidate(int accountId);

    // Lineups (WorldLineup.cpp). What the club saved, quarter 1 first; matches are played
    // from it. A club that never saved one gets its roster's starting five with the first
    // attack and defence tactics in every quarter.
    std::optional<Lineup> lineupOf(int accountId) const;
    // The same from a copy of the club: the one place that says who plays a club's matches.
    static Lineup lineupOf(const Club& club);
    // Stores a lineup after checking it: owned attack tactics, defence tactics, and in every
    // quarter five different players of the club's roster.
    LineupResult saveLineup(int accountId, const Lineup& lineup);
    static Lineup defaultLineup(const Club& club);
    static bool isAttackTactic(const std::string& key);
    static bool isDefenceTactic(const std::string& key);

    // Tactics (WorldTactics.cpp). The tactics table's row of a key; the club's tactics in key
    // order with what their next level needs; one level up for its silver, checked in the
    // order: owned, below the maximum and the club's level, silver enough.
    std::optional<Tactic> tactic(const std::string& key) const;
    std::vector<OwnedTactic> tacticsOf(const Club& club) const;
    UpgradeResult upgradeTactic(int accountId, const std::string& key, OwnedTactic* upgraded = nullptr,
                                int* silver = nullptr);

    // World chat. A posted line goes to every club's next reply that carries chat.
    int postChat(const std::string& senderKey, const std::string& senderName, const std::string& text,
                 int type = 0);
    // The lines this account has not been handed yet, the newest kChatPerReply at most,
    // oldest first; from now on they count as handed.
    std::vector<ChatLine> takeUndeliveredChat(int accountId);

    // The bag (WorldCards.cpp). A player card goes onto the bench when a seat is free and the roster does not
    // have that player yet; coach cards cannot be used.
    enum class UseResult { Ok, NoClub, NoCard, NotUsable, BenchFull, SamePlayer };
    UseResult useCard(int accountId, const std::string& cardId, std::string* playerKey = nullptr);
    // Every id must be in the bag (each once), or nothing is sold.
    enum class SaleResult { Ok, NoClub, UnknownCard };
    SaleResult sellCards(int accountId, const std::vector<std::string>& cardIds, int* silver = nullptr);
    enum class SeatResult { Ok, NoClub, NoSeatLeft, NotEnoughGold };
    SeatResult buyBenchSeat(int accountId);
    // Adds a card to the bag; its new instance id, or "" for an unknown card or club.
    std::string giveCard(int accountId, const std::string& cardKey, int level = 1);
    // The card lottery (WorldCards.cpp): "ty" 4 basic (50 gold), 3 the free draw of the day,
    // 1 one card (280 gold), 5 the guide's free card (at tutorial step 2 only), 2 ten cards
    // (2500 gold). The drawn player cards go into the bag, in the order drawn.
    static constexpr int kBasicDrawGold = 50, kOneDrawGold = 280, kTenDrawGold = 2500;
    static constexpr std::size_t kBagLimit = 100;  // a draw that would pass it is refused
    enum class DrawResult { Ok, NoClub, BadKind, NotEnoughGold, BagFull, NoFreeDraw };
    DrawResult drawCards(int accountId, const std::string& kind, std::vector<std::string>* cardKeys);

    // A match's winnings (WorldMatch.cpp): silver, experience (the club goes up a level each
    // time it completes one, as the level table says, and stops at the table's end), player
    // cards into the bag and items into the equipment bag. Unknown cards and items that are not
    // "zb<quality 1-5>00<slot 1-5>" are left out. False when the account has no club.
    struct MatchAward {
        int experience = 0;
        int silver = 0;
        std::vector<std::string> cardKeys;
        std::vector<std::string> itemKeys;
    };
    bool awardMatch(int accountId, const MatchAward& award);
    // The experience that completes a level; nothing past the level table.
    std::optional<int> levelNeed(int level) const;
    // The player cards of the card table, in key order.
    std::vector<std::string> playerCardKeys() const;
    static bool isItemKey(const std::string& itemKey);
    // More players than the starters and the bench seats hold.
    static bool rosterOverLimit(const Club& club);
    // The chat screen's poll: the lines after the client's cursor, the newest kChatPerReply at
    // most, oldest first; they count as handed to the account too.
    std::vector<ChatLine> chatAfter(int accountId, int cursor);
    int lastChatId() const;

    // Player development (WorldDevelopment.cpp). A feed takes bench players of the roster and
    // cards of the bag, charges (sjjc + xhyb x level) silver a material and adds their
    // experience to the target, which climbs the player level table up to its star cap (20,
    // 40, 60, 85; five stars 99). A promotion takes two bench players or player cards of the
    // target's colour band and adds a star to a target standing on its cap.
    enum class FeedResult { Ok, NoClub, NoMaterial, NoPlayer, NoSilver, TooFew, NotBench, NoCard, SamePlayer, TopLevel };
    FeedResult feedPlayer(int accountId, const std::string& target, const std::vector<std::string>& playerKeys,
                          const std::vector<std::string>& cardIds);
    enum class PromoteResult { Ok, NoClub, TopStars, OtherBand, NotBench, TooFew, NoPlayer, NotTwo, NotAtCap, NoCard, SamePlayer };
    PromoteResult promotePlayer(int accountId, const std::string& target, const std::vector<std::string>& playerKeys,
                                const std::vector<std::string>& cardIds);
    // The cards the server would feed a target (coach cards first, then the lowest player
    // cards), at most `limit`; none for an unknown target.
    std::optional<std::vector<BagCard>> feedSuggestion(int accountId, const std::string& target, std::size_t limit) const;
    // The player cards of the target's colour band, at most `limit`.
    std::optional<std::vector<BagCard>> promotionSuggestion(int accountId, const std::string& target,
                                                            std::size_t limit) const;
    // The player level table: experience a player needs at a level to reach the next.
    std::optional<int> playerLevelNeed(int level) const;
    // A player card's grade 1-15 (0 for an unknown or coach card).
    int cardQuality(const std::string& cardKey) const;

    // The roster (WorldRoster.cpp). Taking a player off puts his card back in the bag and his
    // items in the equipment bag; the starters always stay.
    enum class TakeOffResult { Ok, NoClub, NoPlayer, TooFew };
    TakeOffResult takeOffPlayer(int accountId, const std::string& playerKey);

    // Equipment (WorldRoster.cpp). An item kind of the equipment table; a piece's combat power
    // and the bonus its strengthening raises; selling a piece for its price, putting it on a
    // roster player (the piece he wore in that slot goes back to the bag), and one
    // strengthening step for silver or, lucky, for gold.
    struct ItemKind {
        int bodyType = 0;
        int salePrice = 0;  // base price in silver
        int addZdl = 0;     // combat power at level 0
        int quality = 0;    // 1-5
    };
    static constexpr int kMaxEquipmentLevel = 10;
    std::optional<ItemKind> itemKind(const std::string& itemKey) const;
    int piecePower(const Equipment& piece) const;
    int piecePrice(const Equipment& piece) const;
    // The quality a piece's slot raises, and its bonus after each step ("2|4|6").
    static std::string pieceBonusName(const Equipment& piece);
    static std::string pieceBonusSteps(const Equipment& piece);
    enum class EquipmentResult { Ok, NoClub, NoPiece, NoPlayer, WrongSlot, ClubLevelTooLow, MaxLevel, NotEnoughSilver, NotEnoughGold };
    EquipmentResult sellEquipment(int accountId, const std::string& pieceId, int* silver = nullptr);
    EquipmentResult wearEquipment(int accountId, const std::string& pieceId, const std::string& slot,
                                  const std::string& playerKey);
    EquipmentResult strengthenEquipment(int accountId, const std::string& pieceId, bool lucky, Equipment* after = nullptr);

    // Friends (WorldFriends.cpp). A friendship is stored on both clubs.
    static constexpr std::size_t kMaxFriends = 20;
    static constexpr std::size_t kFriendsPerPage = 6;
    enum class FriendResult { Ok, NoSuchClub, Full, Already, Self, NotFriend };
    // The club named `name`, found among the clubs that have one.
    std::optional<Club> clubNamed(const std::string& name) const;
    std::optional<Club> clubWithKey(const std::string& userKey) const;
    // What adding the club named `name` to the account's friends would give, without adding.
    FriendResult checkFriend(int accountId, const std::string& name) const;
    FriendResult addFriend(int accountId, const std::string& name);
    FriendResult removeFriend(int accountId, const std::string& friendKey);
    // The account's friends' clubs in the order they were made friends.
    std::vector<Club> friendsOf(int accountId) const;

    // The career road (WorldCareer.cpp). Cities are numbered 1 to kCareerCities, each of ten
    // stages; a city's key is "sy" and its number in four digits.
    static constexpr int kCareerCities = 30;
    static constexpr int kCareerStages = 10;
    static constexpr int kCityRewardGold = 50;
    static constexpr int kPointsPerGift = 10;  // what one career gift costs
    static constexpr int kGiftSilver = 1000;
    static constexpr int kGiftExperience = 20;
    // The city number of a key, 0 for anything else.
    static int careerCityOf(const std::string& roomKey);
    std::optional<Career> careerOf(int accountId) const;
    // A career NPC club the club may play now: a stage of a beaten city, or one up to the
    // stage reached in the next city.
    bool careerStageOpen(int accountId, const std::string& npcKey) const;
    // A won match on the stage reached moves the road on (the tenth clears the city); every
    // won career match earns a point.
    void careerMatchPlayed(int accountId, const std::string& npcKey, bool won);
    enum class CityRewardResult { Ok, NoClub, BadCity, NotCleared, AlreadyTaken };
    CityRewardResult takeCityReward(int accountId, const std::string& roomKey);
    enum class GiftResult { Ok, NoClub, NotEnoughPoints };
    GiftResult exchangeCareerPoints(int accountId);
    enum class RefillResult { Ok, NoClub, NotEnoughGold, AlreadyFull };
    // Stamina back to its maximum for gold; the cost is the tuning's refill price.
    RefillResult refillStamina(int accountId, int* cost = nullptr);

    // The ladder (WorldLadder.cpp). Clubs of level kLadderLevel and above join at the bottom
    // the first time they look; kLadderRivals clubs of the server's own hold the first ranks
    // of a new world. Challenges come back to kLadderChallenges each day.
    static constexpr int kLadderLevel = 20;
    static constexpr int kLadderChallenges = 5;
    static constexpr int kLadderRivals = 20;
    static constexpr int kChallengeGold = 10;      // one more challenge
    static constexpr int kMaxChallengesBought = 5;  // at once
    static constexpr std::size_t kLadderShown = 9;  // rows of one look
    static const std::array<int, 8> kLadderPrices;  // the points shop's goods 1-8
    struct LadderGain {
        int points = 0;
        int prestige = 0;
    };
    struct LadderEntry {
        Club club;
        int rank = 0;
        LadderGain gain;  // what beating it brings
    };
    enum class LadderResult { Ok, NoClub, LevelTooLow, NoChallenges, NotOnLadder, AlreadyTaken, Nothing, NoGold, BadCount,
                              NoPoints, BadGood };
    // Joins the club when it may (the level), and gives its rank (1 = best) and its ladder.
    LadderResult lookAtLadder(int accountId, int* rank = nullptr, Ladder* ladder = nullptr);
    // The rows one look shows, in the order the client places them: from rank 1 while the
    // club is in the first three; else ranks 1-3, the club, then the ranks 1-9 the club
    // lacks (4th to 9th), or, from the 10th on, the five clubs just above it, nearest first.
    std::vector<LadderEntry> ladderAround(int accountId) const;
    static LadderGain ladderGainAt(int rank);
    int ladderRankOf(const std::string& userKey) const;  // 0 when not on the ladder
    // Whether the club may challenge that club now (it has a challenge, both are on the ladder).
    LadderResult ladderChallengeOpen(int accountId, const std::string& opponentKey) const;
    // A played challenge: one challenge used; a win brings the opponent's gains and, over a
    // better-ranked club, its rank (the two swap); a loss brings two points.
    LadderGain ladderMatchPlayed(int accountId, const std::string& opponentKey, bool won);
    LadderResult buyChallenges(int accountId, int count, int* gold = nullptr);
    // Once a day, for a club that has played the ladder: by its rank, gold, silver,
    // experience, an item for the first three and a player card for the first.
    struct LadderReward {
        std::string itemKey, cardKey;
        int gold = 0, silver = 0, experience = 0;
    };
    LadderResult takeLadderReward(int accountId, LadderReward* reward = nullptr);
    // Good 1-8 of the points shop for its price: 1-6 an item each, 7 and 8 silver.
    LadderResult buyLadderGood(int accountId, int good, int* pointsLeft = nullptr);
    // The day the ladder counts in (tests set it; by default the wall clock's).
    void setLadderDay(long day);

    // The sports hall and the training centre (WorldArenas.cpp): five clubs offered from
    // the NPC clubs of the room, each for a price in gold or silver; a free refresh once the
    // countdown has run out, a paid one before; tries counted down by each match.
    enum class ArenaKind { Hall, Training };
    struct ArenaOffer {
        std::string key;       // the NPC club
        int price = 0;
        int currency = 1;      // 1 gold, 2 silver
        std::string giftKey;   // hall: the card won by beating it
        int giftCount = 1;
        int giftSilver = 0;    // training: the silver won by beating it
        bool closed = false;
    };
    struct ArenaView {
        Arena arena;
        long long secondsToFree = 0;
        int refreshGold = 0;
        int staminaCost = 0;
        std::vector<ArenaOffer> offers;  // five
    };
    static constexpr int kArenaTries = 10;
    static constexpr int kArenaRefreshGold = 20;
    static constexpr long long kArenaRefreshSeconds = 7200;
    static constexpr const char* kHallRewardKey = "lb0001";

    // The black market (WorldBlackMarket.cpp): five goods in the order player card,
    // experience card, player card, equipment, equipment, drawn from the card table and the
    // equipment table by the club's round, each for gold or silver. The offer changes by itself
    // every day at midnight (the wall clock), when the free refreshes come back; a refresh
    // beyond them costs gold.
    static constexpr int kMarketGoods = 5;
    static constexpr int kMarketFreeRefreshes = 2;
    static constexpr int kMarketRefreshGold = 50;
    static constexpr long long kMarketDaySeconds = 86400;
    struct MarketGood {
        std::string key;
        int type = 0;       // 24 player card, 21 experience card, 22 equipment
        int currency = 1;   // 1 silver, 2 gold
        int price = 0;
        std::string extra;  // player: combat power; experience card: "coach<stars>-<experience>";
                            // equipment: the power bonus, or bonus-attribute-percentage
        bool sold = false;
    };
    struct MarketView {
        std::vector<MarketGood> goods;  // five, or none when the tables have nothing to sell
        long long secondsToRefresh = 0;
        int freeLeft = 0;
        int refreshGold = kMarketRefreshGold;
    };
    std::optional<MarketView> blackMarketOf(int accountId);
    enum class MarketRefreshResult { Free, Paid, NoClub, NotEnoughGold };
    MarketRefreshResult refreshBlackMarket(int accountId);
    enum class MarketBuyResult { Ok, NoClub, BadSlot, Changed, Sold, NotEnoughSilver, NotEnoughGold };
    // Good `slot` 1-5, which must still be `key`: charged at its price, put in the bag (cards)
    // or the equipment bag, marked sold.
    MarketBuyResult buyFromBlackMarket(int accountId, int slot, const std::string& key);
    void setClock(std::function<long long()> clock);
    long long now() const;
    std::optional<ArenaView> arenaOf(int accountId, ArenaKind kind) const;
    enum class ArenaRefreshResult { Free, Paid, NoClub, NotEnoughGold };
    ArenaRefreshResult refreshArena(int accountId, ArenaKind kind);
    enum class ArenaMatchCheck { Ok, NoClub, NotOffered, Beaten, NoTries, NotEnoughMoney };
    // Ok only for a club offered, not beaten today, with a try left and its price in hand.
    ArenaMatchCheck arenaMatchOpen(int accountId, ArenaKind kind, const std::string& npcKey) const;
    // Charges the price and a try; a win closes the club and brings its gift.
    void arenaMatchPlayed(int accountId, ArenaKind kind, const std::string& npcKey, bool won);
    enum class HallRewardResult { Ok, NoClub, NotPlayed, Taken };
    HallRewardResult collectHallReward(int accountId, std::string* cardKey, int* count);

    // The lucky turntable (WorldTurntable.cpp): a timed event; each day one free spin, then
    // spins for kTurntablePrice gold, kTurntableSpins in all. The wheel's ten slots: 0-5 an
    // item or player card (kTurntableCards), 6 and 8 gold, 7 and 9 silver.
    static constexpr int kTurntableSpins = 10;
    static constexpr int kTurntablePrice = 20;
    static constexpr long long kTurntableSeconds = 72 * 3600;  // from the first look
    struct TurntableCard {
        const char* key;
        int count;
    };
    static const std::array<TurntableCard, 6> kTurntableCards;
    static const std::array<int, 4> kTurntableMoney;  // slots 6, 7, 8, 9
    struct TurntableView {
        int hoursLeft = 0;
        int spinsLeft = 0;
        int price = kTurntablePrice;
        bool freeUsed = false;
    };
    struct TurntablePrize {
        int slot = 0;
        int gold = 0;
        int silver = 0;
        std::string cardKey;
        int count = 0;
    };
    enum class TurntableResult { Ok, NoClub, Over, NoGold, NoSpins };
    TurntableResult turntableOf(int accountId, TurntableView* view);
    // Charges the spin (the free one costs nothing), picks a slot and gives its prize.
    TurntableResult spinTurntable(int accountId, TurntablePrize* prize);
    // The wall-clock second the event ends (by default kTurntableSeconds after the first look).
    void setTurntableEnd(long long second);
    // Tests: the slot of the next spin instead of a drawn one.
    void setNextTurntableSlot(int slot);

    // Recharge rewards (WorldRewards.cpp): six packs unlocked by the yuan a club has paid in,
    // each taken once (a player card into the bag and silver) while the event runs.
    static constexpr int kRechargePacks = 6;
    static constexpr std::array<int, kRechargePacks> kRechargeGoals = {10, 50, 100, 500, 1000, 2000};
    static constexpr std::array<const char*, kRechargePacks> kRechargePackCards = {"kp0004", "kp0010", "kp0019",
                                                                                   "kp0028", "kp0037", "kp0045"};
    static constexpr std::array<int, kRechargePacks> kRechargePackSilver = {1000, 5000, 10000, 50000, 100000, 200000};
    static constexpr long long kRechargeEventSeconds = 7 * 24 * 3600;
    struct RechargeView {
        int hoursLeft = 0;
        int recharged = 0;
        std::array<bool, kRechargePacks> taken{};
    };
    std::optional<RechargeView> rechargeOf(int accountId) const;
    // Yuan paid in by the club (a payment that went through).
    void addRecharge(int accountId, int yuan);
    // The event's end, a wall-clock second (by default a week after the world first shows it).
    void setRechargeEventEnd(long long second);
    enum class PackResult { Ok, NoClub, NoSuchPack, NotReached, Taken, EventOver };
    PackResult takeRechargePack(int accountId, int pack);

    // Seven-day gifts: one player card a login day for the first seven days a club comes in;
    // the day reached is the count of those days, each day's card taken on its own day.
    static constexpr int kGiftDays = 7;
    static constexpr std::array<const char*, kGiftDays> kGiftDayCards = {"kp0001", "kp0007", "kp0013", "kp0022",
                                                                        "kp0028", "kp0034", "kp0040"};
    enum class DayState { Hidden = 0, Taken = 1, Missed = 2, Open = 3, Later = 4 };
    struct SevenDaysView {
        int day = 1;  // 1-7
        std::array<DayState, kGiftDays> states{};
    };
    // Counts today as a login day of the club (entering the game, opening the gifts).
    void noteLoginDay(int accountId);
    std::optional<SevenDaysView> sevenDaysOf(int accountId);
    enum class DayGiftResult { Ok, NoClub, Taken };
    // Today's card into the bag; after the seventh the club's gift button goes.
    DayGiftResult takeDayGift(int accountId, std::string* cardKey = nullptr);

    // Missions (WorldMissions.cpp): every row of zq_missions, in the table's order, with its
    // state for the club (0 open, 1 achieved, 2 reward taken); nullopt when it has no club.
    enum class MissionState { Open = 0, Achieved = 1, Claimed = 2 };
    std::optional<std::vector<std::pair<std::string, MissionState>>> missionsOf(int accountId) const;
    enum class ClaimResult { Ok, NoClub, NoMission, NotAchieved, AlreadyClaimed };
    // The mission's reward (its m_content's silver, gold or stamina) credited once.
    ClaimResult claimMission(int accountId, const std::string& key);
    // Gift codes: each redeemable once per club; a single-use code once in the whole world.
    struct GiftCode {
        std::string code;
        int silver = 0, gold = 0, experience = 0;
        std::vector<std::pair<std::string, int>> items;  // zq_items key, count
        std::vector<std::pair<std::string, int>> cards;  // zq_prop key, count
        bool singleUse = false;
        bool usedUp = false;
        long long expiresAt = 0;  // wall-clock second; 0 never
    };
    enum class RedeemResult { Ok, NoClub, NoCode, UsedUp, AlreadyRedeemed, Expired };
    RedeemResult redeemGiftCode(int accountId, const std::string& code, GiftCode* got = nullptr);
    void addGiftCode(const GiftCode& code);

    // Payment orders: one per "ao", paid at most once by the channel's notification, which
    // credits the product's gold to the account's club.
    struct PaymentOrder {
        std::string id;
        int accountId = 0;
        std::string productId;
        int gold = 0;
        bool paid = false;
    };
    enum class OrderResult { Ok, UnknownProduct, UnknownAccount };
    // The gold of a product id of the price tiers, 0 for any other.
    static int goldOfProduct(const std::string& productId);
    OrderResult openPaymentOrder(const std::string& loginName, const std::string& productId, std::string* id);
    enum class PaymentResult { Credited, UnknownOrder, AlreadyPaid, NoClub };
    PaymentResult payOrder(const std::string& id);
    std::optional<PaymentOrder> paymentOrder(const std::string& id) const;
    // Derived numbers, the same wherever a reply shows them.
    int playerPower(const RosterPlayer& player) const;  // ratings plus the level's power
    int clubPower(const Club& club) const;               // the starters'
    int clubSalary(const Club& club) const;              // the whole roster's base pay
    int salaryCap(const Club& club) const;

private:
    struct SessionEntry {
        int accountId = 0;
        std::string ln;
        bool superseded = false;
    };

    SessionState loginStateLocked(const std::string& sin, const std::string& ln,
                                  int* accountId) const;
    RegisterResult addAccountLocked(const std::string& name, const std::string& digest,
                                    const std::string& channel, int* id);
    std::vector<RosterPlayer> startingRosterLocked() const;
    void dealStartingBagLocked(Club& club) const;
    void dealStartingEquipmentLocked(Club& club) const;
    int playerPowerLocked(const RosterPlayer& player) const;
    OwnedTactic ownedTacticLocked(const Club& club, const std::string& key, int level) const;

    std::optional<ArenaOffer> offerLocked(const Club& club, ArenaKind kind, const std::string& npcKey,
                                          std::size_t* index) const;
    std::vector<ArenaOffer> offersLocked(const Club& club, ArenaKind kind) const;
    std::vector<MarketGood> marketGoodsLocked(const Club& club) const;
    void marketDayLocked(Club& club) const;
    // One past the highest id of the club's equipment.
    static int nextEquipmentId(const Club& club);

    mutable std::mutex mutex_;
    struct MissionRow {
        std::string key;
        std::string content;  // "奖励 银币×1000": what its claim credits
    };
    std::vector<MissionRow> missions_;
    std::map<std::string, GiftCode> giftCodes_;
    bool missionAchievedLocked(const Club& club, const std::string& key, long long now) const;
    void seedGiftCodesLocked();
    std::function<long long()> clock_;
    LogBook log_;
    std::map<std::string, Player> players_;
    std::map<std::string, Card> cards_;
    std::uint64_t draws_ = 0;  // lottery draws so far: the next card is picked by it
    std::map<std::string, NpcClub> npcs_;           // by name
    std::map<std::string, Tactic> tactics_;         // by key
    std::map<std::string, ItemKind> items_;         // by item key
    std::map<int, int> levelNeeds_;                 // club level -> experience completing it
    std::map<int, int> playerLevelNeeds_;           // player level -> experience completing it
    Tuning tuning_;
    std::map<int, Account> accounts_;
    std::map<std::string, int> accountByName_;
    std::map<std::string, SessionEntry> sessions_;  // by "sin"
    std::map<int, Club> clubs_;                     // by account
    int nextAccountId_ = 1;
    std::vector<ChatLine> chat_;             // oldest first
    int lastChatId_ = 0;
    std::map<int, int> chatHanded_;          // by account: the newest id handed to it
    std::map<int, std::vector<int>> friends_;  // by account: the friends' accounts, in order
    std::map<std::string, PaymentOrder> orders_;  // by id
    long long nextOrder_ = 1;

    FriendResult checkFriendLocked(int accountId, const std::string& name, int* friendId) const;

    void seedLadderRivals();
    long ladderDayLocked() const;
    void refreshLadderDayLocked(Club& club) const;
    int ladderRankLocked(int accountId) const;
    long long rechargeEventEndLocked() const;
    mutable long long rechargeEventEnd_ = -1;
    std::vector<int> ladder_;  // accounts, best first
    long ladderDay_ = -1;
    bool ladderSeeded_ = false;
    std::mutex ladderSeedMutex_;

    // The club with its day brought up to date, or why there is none; `now` the clock.
    TurntableResult openTurntableLocked(int accountId, Club** club, long long* now);
    long long turntableEnd_ = 0;
    int nextTurntableSlot_ = -1;
    unsigned long long turntableDraws_ = 0;
};

// Number of UTF-8 code points (what the client counts as characters).
std::size_t utf8Length(const std::string& text);

}  // namespace standin
