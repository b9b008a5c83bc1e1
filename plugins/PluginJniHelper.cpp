/*
 * Holds the VM pointer in an atomic, null until set, readable from any thread.
 */
#include "PluginJniHelper.h"
#include <atomic>

namespace plugin {

namespace {
std::atomic<JavaVM*> g_vm{nullptr};
}

void PluginJniHelper::setJavaVM(JavaVM* vm) { g_vm.store(vm); }
JavaVM* PluginJniHelper::getJavaVM() { return g_vm.load(); }

} // namespace plugin
