#pragma once
// The tactics bonus detail: the tactics' share of the own team's combat power and each of
// the eight tactics' part. It asks "gti" itself while its layout loads, and again when its
// shortcut, the tactics upgrade page, closes. Closing tells the strength page, which asks
// again.
#include "Label.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "TacticalUpgradeSystem/TacticalUpgradeFlow.h"
#include <array>

class TacitFightingAddSystemDelegate {
public:
    virtual ~TacitFightingAddSystemDelegate() = default;
    virtual void afterTacitFightingAddSystemFinish() {}
};

class TacitFightingAddSystem : public ScreenLayer, public MySocketDelegate, public TacticalUpgradeSystemDelegate {
public:
    static constexpr const char* kLayoutFile = "TacitFightingAddSystem.ccbi";
    static constexpr int kPageZ = 9;
    static constexpr int kLabels = 8;

    static TacitFightingAddSystem* create();
    static TacitFightingAddSystem* ShowTacitFightingAddSystem();
    TacitFightingAddSystem();
    ~TacitFightingAddSystem() override;

    // The opener's part: not owned.
    TacitFightingAddSystemDelegate* m_delegate = nullptr;

    void getTacticFightingAddSystemAction();
    void tacticFightingSystemInitOrUpdate();
    void afterTacticalUpgradeSystemFinish() override;
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    void CloseAction(eng::Ref* sender);
    void tacticSystemAction(eng::Ref* sender);
    void close();
    void closeScreen() override { CloseAction(nullptr); }

    eng::Array* tacticEntries() const { return m_entries; }

protected:
    void onLayoutLoaded() override;

private:
    void onList(eng::Dictionary* p);

    eng::LabelTTF* m_header = nullptr;
    std::array<eng::LabelTTF*, kLabels> m_labels{};
    eng::Array* m_entries = nullptr;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(TacitFightingAddSystemLoader, TacitFightingAddSystem, eng::LayerLoader);
