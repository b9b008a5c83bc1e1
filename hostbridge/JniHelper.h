#pragma once
// Our small JNI helper: the process's Java VM, the calling thread's environment, static-method
// lookup that never leaves a Java exception behind, and text <-> Java string conversion.
#include <jni.h>
#include <string>

namespace hostbridge {

// A looked-up static method. `classID` is a local reference the caller deletes.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    // Stored by the library's load hook; every later call uses it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment. A thread the VM does not know yet is attached here and
    // detached again when it ends. Null without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // Finds class and static method. False when either is missing (or there is no VM); the
    // Java exception the failed lookup raised is cleared, and nothing is left to delete.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // UTF-8 text to a new local Java string; null text gives a null reference. Ill-formed
    // parts become U+FFFD as eng::utf8StepAt reads them (the JVM's own UTF conversion expects
    // its modified form).
    static jstring newString(JNIEnv* env, const char* text);
    // Java string to UTF-8 text; a null reference gives the empty text.
    static std::string toText(JNIEnv* env, jstring s);

    static void deleteLocalRef(JNIEnv* env, jobject ref);
    // Clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);

    // The conversions themselves, without a VM.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const std::u16string& text);
};

} // namespace hostbridge
