#pragma once
// Loads plug-ins by name. A plug-in stays loaded (the same object) until it is unloaded or the
// framework ends; the manager owns it.
#include "PluginProtocol.h"
#include <map>
#include <memory>
#include <string>

namespace plugin {

class PluginManager {
public:
    static PluginManager* getInstance();
    // Unloads every plug-in and destroys the manager; getInstance() makes a new one.
    static void end();

    // The plug-in of that name, of the kind the installation has it as; null when there is none.
    // Check the kind with dynamic_cast to ProtocolUser, ProtocolIAP or ProtocolAnalytics.
    PluginProtocol* loadPlugin(const char* name);
    void unloadPlugin(const char* name);
    // The loaded plug-in of that name, or null; loads nothing and makes no manager.
    static PluginProtocol* findLoaded(const std::string& name);

private:
    PluginManager() = default;
    ~PluginManager();
    std::map<std::string, std::unique_ptr<PluginProtocol>> m_loaded;
};

} // namespace plugin
