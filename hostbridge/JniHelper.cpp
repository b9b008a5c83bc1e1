/*
 * Keeps the process's VM pointer and builds the other JNI services on it: a per-thread
 * environment, static method lookup and text conversion. setJavaVM has to run first; until then
 * getEnv gives null and lookups fail. Text crosses the Java boundary as UTF-16 units in both
 * directions.
 */
#include "JniHelper.h"
#include "Utf8.h"
#include <atomic>

namespace hostbridge {

namespace {

// Atomic because any thread may read it through getEnv while another stores it.
std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread we attached when it ends; threads the VM attached itself are left alone.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;


} // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; other codes, such as an unsupported
    // version, are final.
    if (rc != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args;
    args.version = JNI_VERSION_1_4;
    args.name = const_cast<char*>("game-native");
    args.group = nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
    rc = vm->AttachCurrentThread(&env, &args);
#else
    rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (rc != JNI_OK) return nullptr;
    // Set only after a successful attach, which arms the detach at thread end. Android aborts when
    // a native thread exits while still attached.
    t_attachment.vm = vm;
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    // Cleared first, so a failed lookup leaves null fields that deleteLocalRef ignores.
    info = JniMethodInfo();
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        // A failed lookup leaves an exception pending, and most JNI calls are not allowed until it
        // is cleared.
        clearException(env);
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, methodName, signature);
    if (!id) {
        clearException(env);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}

jstring JniHelper::newString(JNIEnv* env, const char* text) {
    if (!env || !text) return nullptr;
    std::u16string u = utf8ToUtf16(text);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!s) clearException(env);  // out of memory: the call gets a null argument
    return s;
}

std::string JniHelper::toText(JNIEnv* env, jstring s) {
    if (!env || !s) return std::string();
    jsize n = env->GetStringLength(s);
    std::u16string u(static_cast<size_t>(n), u'\0');
    if (n > 0) env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(&u[0]));
    return utf16ToUtf8(u);
}

void JniHelper::deleteLocalRef(JNIEnv* env, jobject ref) {
    if (env && ref) env->DeleteLocalRef(ref);
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t cp : eng::utf8CodePoints(text)) {
        if (cp >= 0x10000) {
            // Example: U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give 0xD83D, its
            // lower ten 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The reverse: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // step of i keeps the low half from being read again as unpaired.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = eng::kReplacementCharacter;  // an unpaired surrogate
        }
        out += eng::utf8Encode(cp);
    }
    return out;
}

} // namespace hostbridge
