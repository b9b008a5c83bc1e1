/*
 * Implements the plug-in calls as recordings in the shared state. Login, logout and payment then
 * ask detail::answer for a scripted result, which reaches the listener on a later frame. Versions,
 * developer info and debug records are kept by plug-in name, so they outlive the object.
 */
#include "ProtocolAnalytics.h"
#include "ProtocolIAP.h"
#include "ProtocolUser.h"
#include "StandInState.h"
#include "Log.h"

namespace plugin {

namespace {
unsigned long g_nextInstance = 0;
}

PluginProtocol::PluginProtocol(std::string name) : m_name(std::move(name)), m_id(++g_nextInstance) {}

void PluginProtocol::recordCall(const char* call, const ParamMap& args) {
    detail::record(*this, call, args);
    if (m_debug) eng::log("plugin %s: %s", m_name.c_str(), call);
}

void PluginProtocol::configDeveloperInfo(const ParamMap& devInfo) {
    detail::state().devInfo[m_name] = devInfo;
    recordCall("configDeveloperInfo", devInfo);
}

void PluginProtocol::setDebugMode(bool debug) {
    // Set before the call is recorded, so switching debug on logs this very call and switching it
    // off does not.
    m_debug = debug;
    detail::state().debug[m_name] = debug;
    recordCall("setDebugMode", {{"debug", debug ? "true" : "false"}});
}

std::string PluginProtocol::getPluginVersion() {
    recordCall("getPluginVersion");
    auto& v = detail::state().versions;
    auto it = v.find(m_name);
    return it == v.end() ? "1.0.0" : it->second.first;
}

std::string PluginProtocol::getSDKVersion() {
    recordCall("getSDKVersion");
    auto& v = detail::state().versions;
    auto it = v.find(m_name);
    return it == v.end() ? "1.0.0" : it->second.second;
}

void ProtocolUser::login() {
    recordCall("login");
    detail::answer(*this, detail::Answer::Login);
}

void ProtocolUser::logout() {
    recordCall("logout");
    detail::answer(*this, detail::Answer::Logout);
}

void ProtocolUser::setActionListener(ActionListener* listener) {
    // Not owned, and read only at delivery: a listener set after login() but before the result's
    // frame still receives it, and null silences results.
    m_listener = listener;
    recordCall("setActionListener");
}

void ProtocolIAP::payForProduct(const ParamMap& productInfo) {
    recordCall("payForProduct", productInfo);
    // The product info travels with the result, so the notifier and the listener get what this
    // payment was made with.
    detail::answer(*this, detail::Answer::Pay, productInfo);
}

void ProtocolIAP::setResultListener(PayResultListener* listener) {
    m_listener = listener;
    recordCall("setResultListener");
}

void ProtocolAnalytics::startSession(const char* appKey) {
    m_running = true;
    // A null key is recorded as an empty string, since a std::string cannot be built from null.
    recordCall("startSession", {{"appKey", appKey ? appKey : ""}});
}

void ProtocolAnalytics::stopSession() {
    m_running = false;
    recordCall("stopSession");
}

void ProtocolAnalytics::logEvent(const char* eventId, const ParamMap& params) {
    ParamMap args = params;
    // Written after the copy, so it replaces any "eventId" the caller put in `params`.
    args["eventId"] = eventId ? eventId : "";
    recordCall("logEvent", args);
}

} // namespace plugin
