#pragma once
// What other pages see of the ladder: its Show step (a scene of its own that replaces the
// running one) and the two interfaces through which its rows and its points shop report to
// the ladder screen. Each keeps a plain, unowned pointer to its listener.
#include <string>

namespace eng {
class Scene;
class String;
}

namespace tianti {
// CHighLadder::ShowCHighLadder: a new scene holding the fitted ladder screen (null when its
// layout could not be read).
eng::Scene* ShowCHighLadder();
}  // namespace tianti

class CTeamInfoDelegate {
public:
    virtual ~CTeamInfoDelegate() = default;
    // A row's challenge button: the row's user key and its rank text.
    virtual void callStartGame(const std::string& userKey, const std::string& rank) { (void)userKey, (void)rank; }
};

class CIntergralShopDelegate {
public:
    virtual ~CIntergralShopDelegate() = default;
    // The shop's close button.
    virtual void callBackMatch() {}
    // A purchase succeeded: the points the server now holds.
    virtual void ChangeJiFen(eng::String* points) { (void)points; }
};
