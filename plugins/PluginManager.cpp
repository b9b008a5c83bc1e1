/*
 * Builds plug-ins by name and owns them while they are loaded. A load looks first in the table of
 * loaded plug-ins, then in the installed set, whose kind picks the class to build. The manager is
 * made on first use, while findLoaded, which result delivery relies on, only looks.
 */
#include "PluginManager.h"
#include "ProtocolAnalytics.h"
#include "QH360Plugins.h"
#include "StandInState.h"

namespace plugin {

namespace {

PluginManager* g_manager = nullptr;

std::unique_ptr<PluginProtocol> makePlugin(const std::string& name, PluginKind kind) {
    // A channel name gets its own class only under the matching kind: "UserQH360" installed as IAP
    // becomes a plain ProtocolIAP of that name.
    switch (kind) {
    case PluginKind::User:
        if (name == UserQH360::kName) return std::make_unique<UserQH360>();
        return std::make_unique<ProtocolUser>(name);
    case PluginKind::IAP:
        if (name == IAPOnlineQH360::kName) return std::make_unique<IAPOnlineQH360>();
        return std::make_unique<ProtocolIAP>(name);
    case PluginKind::Analytics:
        return std::make_unique<ProtocolAnalytics>(name);
    }
    return nullptr;
}

} // namespace

PluginManager* PluginManager::getInstance() {
    if (!g_manager) g_manager = new PluginManager();
    return g_manager;
}

void PluginManager::end() {
    // The pointer stays set until the destructor is done, so findLoaded still works while plug-ins
    // are being unloaded.
    delete g_manager;
    g_manager = nullptr;
}

PluginManager::~PluginManager() {
    // Unload one by one, so a plug-in's destructor never sees a half-cleared manager.
    while (!m_loaded.empty()) unloadPlugin(m_loaded.begin()->first.c_str());
}

PluginProtocol* PluginManager::loadPlugin(const char* name) {
    if (!name) return nullptr;
    std::string key(name);
    auto it = m_loaded.find(key);
    // Already loaded: this path adds no call record.
    if (it != m_loaded.end()) return it->second.get();
    const auto& installed = detail::state().installed;
    auto inst = installed.find(key);
    if (inst == installed.end()) {
        detail::state().calls.push_back({key, "loadPlugin", {{"found", "false"}}});
        return nullptr;
    }
    auto plugin = makePlugin(key, inst->second);
    // Taken before the move below, which leaves `plugin` null.
    PluginProtocol* p = plugin.get();
    m_loaded.emplace(key, std::move(plugin));
    detail::state().calls.push_back({key, "loadPlugin", {{"found", "true"}}});
    return p;
}

void PluginManager::unloadPlugin(const char* name) {
    if (!name) return;
    auto it = m_loaded.find(name);
    if (it == m_loaded.end()) return;
    // Take it out of the table first: its results still waiting are dropped at delivery.
    std::unique_ptr<PluginProtocol> plugin = std::move(it->second);
    m_loaded.erase(it);
    // The name comes from the plug-in because `name` may point into the key just erased, as it
    // does when the destructor calls this.
    detail::state().calls.push_back({plugin->getPluginName(), "unloadPlugin", {}});
}

PluginProtocol* PluginManager::findLoaded(const std::string& name) {
    if (!g_manager) return nullptr;
    auto it = g_manager->m_loaded.find(name);
    return it == g_manager->m_loaded.end() ? nullptr : it->second.get();
}

} // namespace plugin
