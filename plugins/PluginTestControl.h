#pragma once
// Test controls of the plug-in stand-ins: which plug-ins the installation has, the results the
// SDK answers with, and records of everything the game asked of them.
//
// Results are asynchronous as on the device: a scripted result is taken by the call it answers
// and reaches the listener on the next frame, on the main thread (the director's frame hooks,
// after the actions and before the autorelease pool is drained), never inside the call itself.
// A call with nothing scripted gets no answer, like an SDK dialog the player never finishes.
#include "PluginProtocol.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plugin {

struct PluginCallRecord {
    std::string plugin;
    std::string call;  // "loadPlugin", "configDeveloperInfo", "login", "payForProduct", ...
    ParamMap args;     // developer or product info, {"debug": "true"/"false"}, {"appKey": ...}
};

class PluginTestControl {
public:
    // Ends the framework (deleting every loaded plug-in: drop pointers to them first), forgets
    // scripts, waiting results and records, and installs the default set: "UserQH360" as a user
    // plug-in and "IAPOnlineQH360" as a purchase plug-in.
    static void reset();

    // What loadPlugin finds from now on; plug-ins already loaded stay.
    static void setInstalled(const std::map<std::string, PluginKind>& plugins);
    static void install(const std::string& name, PluginKind kind);
    static void uninstall(const std::string& name);

    // What getPluginVersion and getSDKVersion answer (default "1.0.0" and "1.0.0").
    static void setVersions(const std::string& plugin, const std::string& pluginVersion,
                            const std::string& sdkVersion);

    // Answers to the next login, logout or payForProduct of that plug-in, in order.
    static void queueLoginResult(const std::string& plugin, int code, const std::string& msg);
    static void queueLogoutResult(const std::string& plugin, int code, const std::string& msg);
    static void queuePayResult(const std::string& plugin, int code, const std::string& msg);
    // A user-plug-in result the SDK sends on its own (say, a logout from its own menu), on the
    // next frame; nothing when the plug-in is not loaded.
    static void sendActionResult(const std::string& plugin, int code, const std::string& msg);

    // The channel's own server telling the game's web server of a payment made (the product
    // info carries the notification address and the order id): called on the frame a success
    // is delivered, before the game's listener hears of it. Cleared by reset().
    using PaymentNotifier = std::function<void(const ParamMap& productInfo)>;
    static void setPaymentNotifier(PaymentNotifier notifier);

    // Results scheduled and not delivered yet.
    static size_t pendingResults();

    // Every call, in order; kept across unloading, cleared by reset().
    static const std::vector<PluginCallRecord>& calls();
    static std::vector<std::string> callNames(const std::string& plugin);
    // The developer info last given to the plug-in, or null when it was never configured.
    static const ParamMap* developerInfo(const std::string& plugin);
    // The debug mode last set: 1 on, 0 off, -1 never set.
    static int debugMode(const std::string& plugin);
};

} // namespace plugin
