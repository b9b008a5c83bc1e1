#pragma once
// The channel plug-in framework's base plug-in. On this machine every plug-in is a stand-in that
// records its calls and answers with the results a test scripted (PluginTestControl.h).
#include <map>
#include <string>

namespace plugin {

typedef std::map<std::string, std::string> ParamMap;

enum class PluginKind { User, IAP, Analytics };

class PluginProtocol {
public:
    virtual ~PluginProtocol() = default;
    PluginProtocol(const PluginProtocol&) = delete;
    PluginProtocol& operator=(const PluginProtocol&) = delete;

    const std::string& getPluginName() const { return m_name; }
    // Distinct for every plug-in object ever made, so a result for an unloaded one is dropped
    // even if a new one lands at the same address.
    unsigned long instanceId() const { return m_id; }
    virtual PluginKind getPluginKind() const = 0;

    // App id, keys and addresses the channel issued; a plug-in needs them before it works.
    virtual void configDeveloperInfo(const ParamMap& devInfo);
    virtual void setDebugMode(bool debug);
    bool isDebugMode() const { return m_debug; }
    virtual std::string getPluginVersion();
    virtual std::string getSDKVersion();

protected:
    explicit PluginProtocol(std::string name);
    // Adds the call to the test records; in debug mode also logs its name (never its arguments:
    // they carry account and order data).
    void recordCall(const char* call, const ParamMap& args = ParamMap());

private:
    std::string m_name;
    unsigned long m_id;
    bool m_debug = false;
};

} // namespace plugin
