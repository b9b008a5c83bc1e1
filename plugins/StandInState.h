#pragma once
// Internal to the plug-in stand-ins: what the installation has, the scripted results, the
// results waiting for their frame, and the records tests read.
#include "PluginTestControl.h"
#include <deque>
#include <utility>
#include <vector>

namespace plugin {
namespace detail {

enum class Answer { Login, Logout, Pay };

struct Scripted {
    int code;
    std::string msg;
};

struct Pending {
    std::string plugin;
    unsigned long instance;
    bool pay;
    int code;
    std::string msg;
    ParamMap info;
    unsigned long frame;  // the frame it was scheduled in; delivered on a later one
};

struct State {
    std::map<std::string, PluginKind> installed;
    std::map<std::string, std::pair<std::string, std::string>> versions;
    std::map<std::pair<std::string, Answer>, std::deque<Scripted>> scripts;
    std::vector<Pending> pending;
    std::vector<PluginCallRecord> calls;
    std::map<std::string, ParamMap> devInfo;
    std::map<std::string, bool> debug;
    PluginTestControl::PaymentNotifier paymentNotifier;
    State();
};

State& state();
void record(const PluginProtocol& p, const char* call, const ParamMap& args);
// The plug-in's answer to a login, logout or payment: the front scripted result, if any, is
// scheduled for the next frame.
void answer(const PluginProtocol& p, Answer a, const ParamMap& info = ParamMap());
// Schedules a result for the next frame.
void schedule(const PluginProtocol& p, bool pay, int code, const std::string& msg, const ParamMap& info);

} // namespace detail
} // namespace plugin
