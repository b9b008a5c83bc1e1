#pragma once
// Every page the game opens, described once (Pages.cpp), and the one way to put a page on.
// An opener includes the page's small interface header (its Show function and its delegate:
// BattleFlow.h, DevelopmentDelegates.h, <Page>Flow.h) or names the page here, and states who
// it is in a pages::Opener; the opener's extra calls (the depth flag, whether the page is opened
// from the main city, the match mark) are made here, in one order, for every page.
//
// A new page: its folder (the page, its rules as plain tables, its texts, its replies), its
// interface header, and one row of kPages in Pages.cpp.
#include "ScreenLayer.h"
#include <string>

namespace eng {
class Scene;
}

namespace pages {

// What a page does when it leaves the stage, for the main city's timer.
enum class Leave {
    RestartsCityTimer,           // posts "ReStartTheTimeUpdate" unless opened from another page
    RestartsCityTimerAfterGuide,  // the same once the beginner guide is over
    Silent,                       // never (opened over a page that keeps the notice for itself)
};

struct Description {
    const char* name;               // the class name the game uses
    ScreenLayer* (*show)();         // its Show function, for a page added over its opener
    eng::Scene* (*showScene)();     // or, for a page that replaces the running scene
    int z;                          // its depth over its opener
    bool* closeClears;              // the layer-depth flag its close clears, where the table sets it
    Leave leave;
    const char* sheets;             // the sheets it loads for itself, "a.plist|b.plist", or ""
};

// Who puts a page on, and the extra calls that place makes for every page it opens.
struct Opener {
    eng::Node* parent = nullptr;
    bool* depthFlag = nullptr;  // raised before the page goes on (a global_bIs...LayerOpen)
    bool ownLeaving = false;    // true: the page leaves as its own (as from the city); false: it posts no timer restart
    int winMatchMark = 0;       // iswinMatch set before the page goes on; 0 leaves it
    bool click = false;         // the click sound first (music on only)
    int tag = kNoTag;           // the page's tag under its parent, where the parent finds it by one
    static constexpr int kNoTag = -1;
};

// The match mark (iswinMatch): 1 for a page opened from the main city or after a won or guided
// match, 2 for one opened from a sub-page after a lost match, whose leaving then is not the
// city's timer's to hear.
constexpr int kMarkFromCity = 1;
constexpr int kMarkFromSubPage = 2;
void recordMatchMark(int mark);
// A lineup or tactics page leaving: true (and the mark back to 1) when it was opened under mark 2.
bool takeSubPageMark();

// A new main city has no page over it: the depth flags and the flags of the pages that say they
// are up are lowered (the friend page's is its own to lower).
void forgetOpenPages();

// Raises a layer-depth flag a rule chose (null: none), for a depth taken whether or not a page
// follows.
void raise(bool* depthFlag);

// The row of a page by its name; null for a name the table lacks.
const Description* find(const std::string& name);
// Every row, in the table's order.
const Description* begin();
const Description* end();

// Puts `page` on over the opener at `z` with the opener's calls. No page (its layout could not
// be read, which is logged) changes nothing: no sound, no flag. Returns `page`.
ScreenLayer* open(ScreenLayer* page, const Opener& by, int z);
template <class Page>
Page* open(Page* page, const Opener& by, int z) {
    open(static_cast<ScreenLayer*>(page), by, z);
    return page;
}
// The page of the row named `name`, at its own depth. Null when the table has no such page
// or it could not be read.
ScreenLayer* open(const std::string& name, const Opener& by);
// A page that is a scene of its own, made by its row; null when it could not be made. The
// opener's depth flag is raised once it is made.
eng::Scene* scene(const std::string& name, bool* depthFlag = nullptr);

}  // namespace pages
