/*
 * Scripts the SDK's answers and delivers them through the director's frame hook. The queue
 * functions add results per plug-in and kind of call; when the plug-in makes that call, answer
 * takes the front result and schedule stamps it with the current frame. On a later frame
 * deliverDue passes it to Delivery, which finds the plug-in again by name and instance before
 * touching login state or a listener. Everything works on one shared State, which reset replaces
 * after ending the manager.
 */
#include "PluginTestControl.h"
#include "PluginManager.h"
#include "ProtocolIAP.h"
#include "ProtocolUser.h"
#include "QH360Plugins.h"
#include "StandInState.h"
#include "Director.h"
#include "Log.h"

namespace plugin {

namespace detail {

namespace {

const char* const kFrameHook = "plugin-results";

std::map<std::string, PluginKind> defaultInstallation() {
    return {{UserQH360::kName, PluginKind::User}, {IAPOnlineQH360::kName, PluginKind::IAP}};
}

} // namespace

// A struct rather than a free function because ProtocolUser names it as a friend, which lets it
// set m_logined.
struct Delivery {
    static void deliver(const Pending& r);
};

void Delivery::deliver(const Pending& r) {
    PluginProtocol* live = PluginManager::findLoaded(r.plugin);
    // Unloaded (or unloaded and loaded anew) since: the SDK has nobody to tell.
    if (!live || live->instanceId() != r.instance) return;
    if (live->isDebugMode()) eng::log("plugin %s: result %d", r.plugin.c_str(), r.code);
    if (r.pay) {
        // Both casts rely on `pay`: it is true only for answers to payForProduct, and
        // sendActionResult checks for a ProtocolUser before it schedules with false.
        auto* iap = static_cast<ProtocolIAP*>(live);
        if (r.code == kPaySuccess && state().paymentNotifier) state().paymentNotifier(r.info);
        if (PayResultListener* l = iap->getResultListener()) l->onPayResult(r.code, r.msg.c_str(), r.info);
    } else {
        auto* user = static_cast<ProtocolUser*>(live);
        // Updated before the listener runs, so isLogined() already agrees with the code it
        // receives. Failures and cancels leave the flag alone.
        if (r.code == kLoginSuccess) user->m_logined = true;
        if (r.code == kLogoutSuccess) user->m_logined = false;
        if (ActionListener* l = user->getActionListener()) l->onActionResult(user, r.code, r.msg.c_str());
    }
}

namespace {

void deliverDue() {
    unsigned long now = eng::Director::shared()->frameCount();
    std::vector<Pending> due, waiting;
    // A result scheduled in frame 7 waits while the count is still 7 and goes out at 8. Testing
    // for a different frame, not a smaller one, also releases results when the count has restarted
    // lower.
    for (auto& r : state().pending) (r.frame != now ? due : waiting).push_back(std::move(r));
    // Stored before delivery, since a listener that logs in or pays appends to this same vector;
    // the loop below walks the local `due` list and is not disturbed.
    state().pending = std::move(waiting);
    // A listener may call the SDK again; what that schedules waits for the following frame.
    for (const auto& r : due) Delivery::deliver(r);
    // The hook takes itself off once nothing waits; the next schedule call puts it back.
    if (state().pending.empty()) eng::Director::shared()->removeFrameHook(kFrameHook);
}

} // namespace

State::State() : installed(defaultInstallation()) {}

State& state() {
    // Built on first use, so it does not depend on the order in which source files initialise
    // their statics.
    static State s;
    return s;
}

void record(const PluginProtocol& p, const char* call, const ParamMap& args) {
    state().calls.push_back({p.getPluginName(), call, args});
}

void schedule(const PluginProtocol& p, bool pay, int code, const std::string& msg, const ParamMap& info) {
    state().pending.push_back(
        {p.getPluginName(), p.instanceId(), pay, code, msg, info, eng::Director::shared()->frameCount()});
    // Added again each time: a director reset between tests drops its hooks.
    eng::Director::shared()->addFrameHook(kFrameHook, deliverDue);
}

void answer(const PluginProtocol& p, Answer a, const ParamMap& info) {
    // Uses find, not the index operator, so an unscripted call leaves no empty queue behind.
    auto it = state().scripts.find({p.getPluginName(), a});
    if (it == state().scripts.end() || it->second.empty()) return;
    // Moved out first, because pop_front destroys the element.
    Scripted s = std::move(it->second.front());
    it->second.pop_front();
    schedule(p, a == Answer::Pay, s.code, s.msg, info);
}

} // namespace detail

using detail::state;

void PluginTestControl::reset() {
    // The manager ends first: unloading its plug-ins adds call records, and the fresh state then
    // wipes them.
    PluginManager::end();
    state() = detail::State();
    eng::Director::shared()->removeFrameHook(detail::kFrameHook);
}

void PluginTestControl::setInstalled(const std::map<std::string, PluginKind>& plugins) {
    state().installed = plugins;
}

void PluginTestControl::install(const std::string& name, PluginKind kind) { state().installed[name] = kind; }

void PluginTestControl::uninstall(const std::string& name) { state().installed.erase(name); }

void PluginTestControl::setVersions(const std::string& plugin, const std::string& pluginVersion,
                                    const std::string& sdkVersion) {
    state().versions[plugin] = {pluginVersion, sdkVersion};
}

void PluginTestControl::queueLoginResult(const std::string& plugin, int code, const std::string& msg) {
    // Codes 1 then 0 make the first login fail and the second succeed. The plug-in need not be
    // loaded or installed yet.
    state().scripts[{plugin, detail::Answer::Login}].push_back({code, msg});
}

void PluginTestControl::queueLogoutResult(const std::string& plugin, int code, const std::string& msg) {
    state().scripts[{plugin, detail::Answer::Logout}].push_back({code, msg});
}

void PluginTestControl::setPaymentNotifier(PaymentNotifier notifier) {
    detail::state().paymentNotifier = std::move(notifier);
}

void PluginTestControl::queuePayResult(const std::string& plugin, int code, const std::string& msg) {
    state().scripts[{plugin, detail::Answer::Pay}].push_back({code, msg});
}

void PluginTestControl::sendActionResult(const std::string& plugin, int code, const std::string& msg) {
    PluginProtocol* p = PluginManager::findLoaded(plugin);
    // Goes straight to schedule, so queued login and logout results stay in place for the calls
    // they are meant for.
    if (p && dynamic_cast<ProtocolUser*>(p)) detail::schedule(*p, false, code, msg, ParamMap());
}

size_t PluginTestControl::pendingResults() { return state().pending.size(); }

// Refers to the live list, which grows with later calls; copy it to keep a snapshot.
const std::vector<PluginCallRecord>& PluginTestControl::calls() { return state().calls; }

std::vector<std::string> PluginTestControl::callNames(const std::string& plugin) {
    std::vector<std::string> out;
    for (const auto& c : state().calls)
        if (c.plugin == plugin) out.push_back(c.call);
    return out;
}

const ParamMap* PluginTestControl::developerInfo(const std::string& plugin) {
    auto it = state().devInfo.find(plugin);
    // Points into the live map: a later configDeveloperInfo changes what it shows, and reset()
    // ends its validity.
    return it == state().devInfo.end() ? nullptr : &it->second;
}

int PluginTestControl::debugMode(const std::string& plugin) {
    auto it = state().debug.find(plugin);
    return it == state().debug.end() ? -1 : (it->second ? 1 : 0);
}

} // namespace plugin
