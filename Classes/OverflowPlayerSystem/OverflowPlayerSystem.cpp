/*
 * Each of the three layout buttons ends the popup through closeFor(), which logs, closes the
 * screen and hands back the opener's delegate. The two offers then call that delegate, so the next
 * page is asked for only after this one was told to close; the back button ignores the result.
 */
#include "OverflowPlayerSystem/OverflowPlayerSystem.h"
#include "Log.h"

using namespace eng;

OverflowPlayerSystem* OverflowPlayerSystem::create() { return createNode<OverflowPlayerSystem>(); }

OverflowPlayerSystem* OverflowPlayerSystem::ShowOverflowPlayerSystem() {
    return showScreen<OverflowPlayerSystem, OverflowPlayerSystemLayerLoader>("OverflowPlayerSystem", kLayoutFile);
}

// A popup: no back key, no timer notice, no layer flag.
OverflowPlayerSystem::OverflowPlayerSystem() : ScreenLayer(ScreenKind::Dialog) {
    addMenuSelector("tunshiAction", ENG_MENU(OverflowPlayerSystem::tunshiAction));
    addMenuSelector("chushouAction", ENG_MENU(OverflowPlayerSystem::chushouAction));
    addMenuSelector("returnAction", ENG_MENU(OverflowPlayerSystem::returnAction));
}

OverflowPlayerSystemDelegate* OverflowPlayerSystem::closeFor(const char* logLine) {
    eng::log("%s", logLine);
    OverflowPlayerSystemDelegate* delegate = m_pDelegate;
    closeScreen();
    return delegate;
}

void OverflowPlayerSystem::tunshiAction(Ref*) {
    // self holds the popup until the handler returns, since closeFor() closes it while its own
    // code still runs. With no delegate set the button only closes.
    RefGuard self(this);
    if (OverflowPlayerSystemDelegate* d = closeFor("吞噬  ")) d->addPlayerUpgradeSystem();
}

void OverflowPlayerSystem::chushouAction(Ref*) {
    RefGuard self(this);
    if (OverflowPlayerSystemDelegate* d = closeFor("晋阶  ")) d->addPlayerPromoteStepSystem();
}

void OverflowPlayerSystem::returnAction(Ref*) {
    RefGuard self(this);
    closeFor("关闭弹出框  ");
}
