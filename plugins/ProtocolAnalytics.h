/*
 * Declares a plug-in whose session is just a flag that startSession sets and stopSession clears.
 */
#pragma once
// Analytics plug-in: a recording session and events.
#include "PluginProtocol.h"

namespace plugin {

class ProtocolAnalytics : public PluginProtocol {
public:
    explicit ProtocolAnalytics(std::string name) : PluginProtocol(std::move(name)) {}
    PluginKind getPluginKind() const override { return PluginKind::Analytics; }

    virtual void startSession(const char* appKey);
    virtual void stopSession();
    // Does not consult the session flag, so events are recorded with or without a running session.
    virtual void logEvent(const char* eventId, const ParamMap& params = ParamMap());
    bool isSessionRunning() const { return m_running; }

private:
    bool m_running = false;
};

} // namespace plugin
