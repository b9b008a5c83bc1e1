#pragma once
// The framework's own hold on the Java VM, given by the library's load hook.

struct JavaVM_;
typedef JavaVM_ JavaVM;  // the same type jni.h declares for C++

namespace plugin {

class PluginJniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
};

} // namespace plugin
