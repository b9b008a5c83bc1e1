/*
 * Supplies the fixed list of sprite-sheet paths that the replay's animations draw on, so that they
 * can be loaded before the match begins. The list is built on the first call and shared by later
 * callers.
 */
#include "BattlePage/BattleFlow.h"

const std::vector<std::string>& matchSheetList() {
    // A function-local static lives until the program ends, so the returned reference stays valid
    // and callers need no copy. The paths name resources and must match the files letter for
    // letter, odd spellings included. Sheets for the away side carry the "blue_" prefix.
    static const std::vector<std::string> kList = {
        "BattlePage/competiton.plist", "BattlePage/run.plist", "BattlePage/dragtheball3.plist",
        "BattlePage/blockshot.plist", "BattlePage/blockshot1.plist", "BattlePage/shoot.plist",
        "BattlePage/dunk.plist", "BattlePage/rebound.plist", "BattlePage/Standingpass.plist",
        "BattlePage/bideonestime.plist", "BattlePage/dribble.plist", "BattlePage/steal.plist",
        "BattlePage/stealcg.plist", "BattlePage/behindthebackdribble.plist",
        "BattlePage/crosslegdribble.plist", "BattlePage/defend.plist", "BattlePage/blue_run.plist",
        "BattlePage/blue_dragtheball.plist", "BattlePage/blue_blockshot.plist",
        "BattlePage/blue_blockshot1.plist", "BattlePage/blue_shoot.plist", "BattlePage/blue_dunk.plist",
        "BattlePage/blue_rebound.plist", "BattlePage/blue_Standingpass.plist",
        "BattlePage/blue_bideonestime.plist", "BattlePage/blue_dribble.plist", "BattlePage/blue_steal.plist",
        "BattlePage/blue_stealcg.plist", "BattlePage/blue_behindthebackdribble.plist",
        "BattlePage/blue_crosslegdribble.plist", "BattlePage/blue_defend1.plist",
        "BattlePage/battle_effect.plist", "BattlePage/basketball.plist", "BattlePage/bideonestime.plist",
        "BattlePage/competiton.plist", "BattlePage/number.plist", "BattlePage/two.plist",
        "BattlePage/two1.plist", "BattlePage/two2.plist", "BattlePage/three.plist", "BattlePage/three1.plist",
        "BattlePage/st.plist", "BattlePage/battle_effect.plist", "BattlePage/battle_effect1.plist",
        "BattlePage/battle_effect2.plist",
    };
    return kList;
}
