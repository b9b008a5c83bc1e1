#pragma once
// What a page test reads off the screen: a named node's text and whether it is shown (the
// node found anywhere on the stage, or under `root`).
#include "TestHost.h"
#include <string>

namespace pagetest {

inline std::string text(const std::string& name, eng::Node* root = nullptr) {
    return eng::TestHost::textOf(eng::TestHost::findByName(name, root));
}

inline bool shown(const std::string& name, eng::Node* root = nullptr) {
    return eng::TestHost::isShown(eng::TestHost::findByName(name, root));
}

}  // namespace pagetest
