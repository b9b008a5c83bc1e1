#pragma once
// The quarter strength detail: how one quarter's combat power of the own team is made up,
// from that quarter's "suf" entry. Its shortcut opens the lineup page on the same quarter;
// when that closes the page asks "suf" again and refills from its quarter's entry (found by
// "dx"). Closing tells the strength page, which asks again too.
#include "Label.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "SetLineupSystem/SetLineupFlow.h"
#include "Sprite.h"
#include <array>

class NodeFightingSystemDelegate {
public:
    virtual ~NodeFightingSystemDelegate() = default;
    virtual void afterNodeFightingSystemFinish() {}
};

class NodeFightingSystem : public ScreenLayer, public SetLineupSystemDelegate, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "NodeFightingSystem.ccbi";
    static constexpr int kPageZ = 9;
    static constexpr int kLabels = 7;

    static NodeFightingSystem* create();
    static NodeFightingSystem* ShowNodeFightingSystem();
    NodeFightingSystem();

    // The opener's part: not owned.
    NodeFightingSystemDelegate* m_delegate = nullptr;
    int m_quarter = 0;

    void NodeFightingSystemInit(eng::Dictionary* entry, int quarter);
    void afterSetLineupSystemDelegate() override;
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    void CloseAction(eng::Ref* sender);
    void setLineUpSystemAction(eng::Ref* sender);
    void close();
    void closeScreen() override { CloseAction(nullptr); }

private:
    void onStrength(eng::Dictionary* element);

    eng::Sprite* m_header = nullptr;
    eng::LabelTTF* m_power = nullptr;
    std::array<eng::LabelTTF*, kLabels> m_labels{};
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(NodeFightingSystemLoader, NodeFightingSystem, eng::LayerLoader);
