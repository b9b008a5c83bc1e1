/*
 * Builds the request that enters the game and turns its reply into player state and the next
 * scene. One static table pairs each profile key with the address of the global it fills, and it
 * serves the writing, the key list and the count in the log alike. expectEnterGame registers the
 * success step with the reply handler and leaves the refusal to expectEnterGameRefusal, which a
 * screen can also register alone. Scene changes here share one tile fade.
 */
#include "LoginSystem/EnterGameProtocol.h"
#include "Director.h"
#include "Log.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "Pages.h"
#include "PlayerState.h"
#include "ReplyHandler.h"
#include "Transition.h"
#include <optional>
#include <variant>

namespace {

// The field a key fills; its type is the conversion: text as it is, an engine string, an
// integer, or a flag (the integer is 1).
using Field = std::variant<std::string*, eng::String*, int*, bool*>;

// The pointer type held in the field decides how the leaf is converted, so a new key of a known
// type needs just one more row in the table.
struct ProfileEntry {
    const char* key;
    Field field;
};

const std::vector<ProfileEntry>& profileTable() {
    // Built on the first call and kept for the whole run. It holds addresses, not values, so it
    // stays valid while the globals change. The row order is the order of writing and of
    // enterGameProfileKeys.
    static const std::vector<ProfileEntry> table = {
        {"uk", &global_UserKey},
        {"un", &global_UserName},
        {"utc", &global_GoldCoins},
        {"ug", &global_SilverCoins},
        {"utb", &global_TeamLogo},
        {"utw", &global_UserTotalSalary},
        {"uw", &global_UserSalaryCap},
        {"ul", &global_UserLevel},
        {"uvl", &global_UserVIPLevel},
        {"ue", &global_UserExperience},
        {"qdtl", &global_UserCurentPhysicalStrength},
        {"qdtlsx", &global_UserTotaolPhysicalStrength},
        {"bkey", &global_FisrtLine},
        {"bcol", &global_FirstLineBackGroundString},
        {"blevel", &global_FirstLineLevel},
        {"zdl", &global_UserFighting},
        {"unt", &beginnerGuideFlag},
        {"isbs", &mm_isMatch},
        {"qtlc", &isSevenDaysGift},
        {"btl", &costForTili},
        {"ubv", &tibuweiNum},
        {"ubvc", &lockPlayerNum},
        {"wzkf", &costForLockPlayerSeat},
        {"qtcj", &qtcjFlag},
        {"qtczlb", &qtczFlag},
        {"sjjc", &global_sjjc},
        {"xhyb", &global_xhyb},
        {"zby", &global_zby},
        {"zbj", &global_zbj},
        {"mrsc", &choukaflag},
        {"sorange", &global_sorange},
        {"swhite", &global_swhite},
        {"sgreen", &global_sgreen},
        {"sblue", &global_sblue},
        {"spurple", &global_spurple},
        {"babs", &global_babs},
        {"badl", &global_badl},
        {"badi", &global_badi},
        {"baci", &global_baci},
    };
    return table;
}

// Visitor for Field: std::visit picks the overload from the pointer type in the entry. It refers
// to the caller's text and counter, so it must not outlive them.
struct Writer {
    const eng::Ref* leaf;
    const std::string& text;
    int& unreadable;
    void operator()(std::string* f) const { *f = text; }
    void operator()(eng::String* f) const { f->setString(text); }
    // A value that is no number leaves its field as it was.
    void operator()(int* f) const {
        if (std::optional<int> v = eng::intLeaf(leaf)) *f = *v;
        else ++unreadable;
    }
    // Only 1 is a raised flag; anything else, a value that is no number too, is not.
    void operator()(bool* f) const { *f = eng::intLeaf(leaf) == std::optional<int>(1); }
};

}  // namespace

GameRequest enterGameRequest() {
    GameRequest r("ml", "zh");
    r.add("ai", global_LoginName)
        .add("sk", global_serverKey)
        .addNumber("ty", 1)
        .add("oid", "")
        .add("mac", "")
        .withoutUserKey();
    return r;
}

const std::vector<std::string>& enterGameProfileKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const ProfileEntry& e : profileTable()) k.push_back(e.key);
        return k;
    }();
    return keys;
}

void applyEnterGameProfile(eng::Dictionary* profile) {
    int missing = 0, unreadable = 0;
    for (const ProfileEntry& e : profileTable()) {
        // The leaf tells a missing key from one with an empty text, which the text alone could
        // not. A null profile is not skipped: every key counts as missing and the text fields are
        // emptied.
        const eng::Ref* leaf = profile ? profile->objectForKey(e.key) : nullptr;
        if (!leaf) ++missing;
        const std::string text = profile ? profile->valueForKey(e.key)->getString() : std::string();
        std::visit(Writer{leaf, text, unreadable}, e.field);
    }
    // Names only: the profile carries the user key.
    if (missing) eng::log("enter game: the profile lacks %d of its %zu keys", missing, profileTable().size());
    if (unreadable) eng::log("enter game: %d of the profile's numbers are no number, left as they were", unreadable);
}

void replaceSceneWithTileFade(eng::Scene* next) {
    // Without a next scene the running one stays.
    if (!next) return;
    eng::Director::shared()->replaceScene(eng::TileFadeTransition::create(kLoginTransitionSeconds, next));
}

void expectEnterGame(ReplyHandler& handler, ReplyUi* ui, const std::string& busyText) {
    handler.expectDictionary("zh", [](eng::Dictionary* p, eng::Dictionary*) {
        // The state is written before the city's scene is requested, so that scene is built from
        // the new profile.
        applyEnterGameProfile(p);
        replaceSceneWithTileFade(pages::scene("MainCityLayer"));
    });
    expectEnterGameRefusal(handler, ui, busyText);
}

void expectEnterGameRefusal(ReplyHandler& handler, ReplyUi* ui, const std::string& busyText) {
    // The callback owns a copy of busyText but holds only a bare pointer to ui, so ui must live as
    // long as the handler can call it. A null ui is allowed and shows nothing.
    handler.onFailure("zhf", [ui, busyText](int code, eng::Dictionary*) {
        if (code == 1) {
            replaceSceneWithTileFade(SelectPlayerStarSystem::ShowSelectPlayerStarSystem());
        } else if (code == 2) {
            if (ui && !busyText.empty()) ui->showMessage(busyText);
        } else {
            eng::log("enter game: refused with %d", code);
        }
    });
}
