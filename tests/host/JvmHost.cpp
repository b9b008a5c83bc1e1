/*
 * Starts one JVM inside the test process and gives tests access to the Java-side recorder.
 * Jvm::start creates the VM, routes its printed text into a buffer and hands the VM to JniHelper;
 * it has to run before the Recorder functions, which throw without an environment. Recorder calls
 * static Java methods to script answers and to fetch the recorded calls as byte arrays. HostTest
 * ties this together: it empties the records, log and buffer before a test, then checks for
 * pending exceptions and JVM warnings after it.
 */
#include "JvmHost.h"
#include "JniHelper.h"
#include "Log.h"
#include "TestHost.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace hosttest {

const char* const kNull = "<null>";

namespace {

JavaVM* g_vm = nullptr;
// A JNIEnv belongs to one thread: this one may be used only on the thread that called start.
JNIEnv* g_env = nullptr;
// The JVM may print from threads of its own while a test reads the text.
std::mutex g_outputMutex;
std::string g_output;

// Everything the JVM prints comes here: kept for the checks and shown as usual.
extern "C" jint JNICALL jvmPrint(FILE* stream, const char* format, va_list args) {
    char buf[4096];
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    if (n > 0) {
        std::lock_guard<std::mutex> lock(g_outputMutex);
        // vsnprintf returns the length the full text needs, not what it stored. A 5000-byte
        // message leaves 4095 bytes and a terminator in buf, so the smaller number keeps the
        // append inside it.
        g_output.append(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
    }
    std::fputs(buf, stream ? stream : stderr);
    return n;
}

JNIEnv* checkedEnv() {
    JNIEnv* env = Jvm::env();
    if (!env) throw std::runtime_error("no JVM");
    return env;
}

// Returns a local reference that the caller must delete. On null the failure is already reported
// and the exception cleared, so callers simply return.
jclass recorderClass(JNIEnv* env) {
    jclass cls = env->FindClass("org/courtside/test/HostRecorder");
    if (!cls) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "the recorder class is not on the class path";
    }
    return cls;
}

// Calls a static method of the recorder; the arguments are already local references.
template <class... A>
void recorderVoid(const char* name, const char* sig, A... args) {
    JNIEnv* env = checkedEnv();
    jclass cls = recorderClass(env);
    if (!cls) return;
    jmethodID m = env->GetStaticMethodID(cls, name, sig);
    if (m) env->CallStaticVoidMethod(cls, m, args...);
    // A missing method leaves NoSuchMethodError pending, so this one check covers both a failed
    // lookup and a method that threw.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "HostRecorder." << name << " failed";
    }
    env->DeleteLocalRef(cls);
}

// Text crosses as raw bytes because JNI's string functions would give modified UTF-8, which
// differs for characters outside the BMP.
std::string bytesToText(JNIEnv* env, jbyteArray a) {
    jsize n = env->GetArrayLength(a);
    std::string s(static_cast<size_t>(n), '\0');
    if (n > 0) env->GetByteArrayRegion(a, 0, n, reinterpret_cast<jbyte*>(&s[0]));
    return s;
}

} // namespace

bool operator==(const HostCall& a, const HostCall& b) { return a.key == b.key && a.args == b.args; }

std::ostream& operator<<(std::ostream& os, const HostCall& c) {
    os << c.key << "(";
    for (size_t i = 0; i < c.args.size(); ++i) os << (i ? ", " : "") << c.args[i];
    return os << ")";
}

void Jvm::start(const std::string& classPath) {
    // A later call changes nothing, even if it passes another class path.
    if (g_vm) return;
    // The options below point into this string, so it must live until JNI_CreateJavaVM returns.
    std::string cp = "-Djava.class.path=" + classPath;
    JavaVMOption options[] = {
        {const_cast<char*>(cp.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&jvmPrint)},
    };
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option the JVM does not know then makes creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args) != JNI_OK) {
        g_vm = nullptr;
        g_env = nullptr;
        std::fprintf(stderr, "could not create the JVM\n");
        std::abort();
    }
    // What the library's load hook does on the device (its bridge half).
    hostbridge::JniHelper::setJavaVM(g_vm);
}

JavaVM* Jvm::vm() { return g_vm; }
JNIEnv* Jvm::env() { return g_env; }

std::string Jvm::takeOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    std::string out;
    out.swap(g_output);
    return out;
}

void Recorder::reset() { recorderVoid("reset", "()V"); }

// Each call arrives as an array holding the key, the thread name and then the arguments. For
// example {"GameActivity.updateVerion", "main", "I:1"} gives that key, thread "main" and args
// {"I:1"}.
std::vector<HostCall> Recorder::take() {
    JNIEnv* env = checkedEnv();
    std::vector<HostCall> out;
    jclass cls = recorderClass(env);
    if (!cls) return out;
    jmethodID m = env->GetStaticMethodID(cls, "takeCalls", "()[[[B");
    auto calls = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, m));
    if (!calls || env->ExceptionCheck()) {
        env->ExceptionClear();
        ADD_FAILURE() << "HostRecorder.takeCalls failed";
        env->DeleteLocalRef(cls);
        return out;
    }
    for (jsize i = 0; i < env->GetArrayLength(calls); ++i) {
        auto fields = static_cast<jobjectArray>(env->GetObjectArrayElement(calls, i));
        HostCall c;
        for (jsize j = 0; j < env->GetArrayLength(fields); ++j) {
            auto f = static_cast<jbyteArray>(env->GetObjectArrayElement(fields, j));
            std::string text = f ? bytesToText(env, f) : kNull;
            if (j == 0) c.key = text;
            else if (j == 1) c.thread = text;
            else c.args.push_back(text);
            // This code is not called from Java, so no return to Java frees local references. Left
            // alone they would pile up with every field, and -Xcheck:jni warns when there are too
            // many, which TearDown treats as a failure.
            env->DeleteLocalRef(f);
        }
        env->DeleteLocalRef(fields);
        out.push_back(c);
    }
    env->DeleteLocalRef(calls);
    env->DeleteLocalRef(cls);
    return out;
}

void Recorder::setText(const std::string& key, const char* utf8) {
    JNIEnv* env = checkedEnv();
    jstring k = env->NewStringUTF(key.c_str());
    jbyteArray v = nullptr;
    // Null stays a null array, while "" becomes an array of length zero, so the Java side can tell
    // them apart.
    if (utf8) {
        jsize n = static_cast<jsize>(std::strlen(utf8));
        v = env->NewByteArray(n);
        env->SetByteArrayRegion(v, 0, n, reinterpret_cast<const jbyte*>(utf8));
    }
    recorderVoid("setText", "(Ljava/lang/String;[B)V", k, v);
    if (v) env->DeleteLocalRef(v);
    env->DeleteLocalRef(k);
}

void Recorder::setNumber(const std::string& key, int value) {
    JNIEnv* env = checkedEnv();
    jstring k = env->NewStringUTF(key.c_str());
    recorderVoid("setNumber", "(Ljava/lang/String;I)V", k, static_cast<jint>(value));
    env->DeleteLocalRef(k);
}

void Recorder::setFailing(const std::string& key) {
    JNIEnv* env = checkedEnv();
    jstring k = env->NewStringUTF(key.c_str());
    recorderVoid("setFailing", "(Ljava/lang/String;)V", k);
    env->DeleteLocalRef(k);
}

int Recorder::liveThreads(const std::string& name) {
    JNIEnv* env = checkedEnv();
    jclass cls = recorderClass(env);
    // -1 marks a failure, so it cannot be mistaken for zero live threads.
    if (!cls) return -1;
    jmethodID m = env->GetStaticMethodID(cls, "liveThreads", "(Ljava/lang/String;)I");
    jstring k = env->NewStringUTF(name.c_str());
    jint n = env->CallStaticIntMethod(cls, m, k);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        n = -1;
    }
    env->DeleteLocalRef(k);
    env->DeleteLocalRef(cls);
    return n;
}

void HostTest::SetUp() {
    eng::LogCapture::shared().setEcho(false);
    eng::TestHost::reset();
    eng::LogCapture::shared().clear();
    Recorder::reset();
    // Drained last, so that what the JVM printed during the resets is not counted against the
    // test.
    Jvm::takeOutput();
}

void HostTest::TearDown() {
    JNIEnv* env = Jvm::env();
    EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    // Cleared after the check so that the exception fails this test and does not leak into the
    // next.
    env->ExceptionClear();
    std::string out = Jvm::takeOutput();
    // Only text printed since the last takeOutput is searched, so a test that drains the output
    // itself must look for warnings in it.
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << "the JVM warned:\n" << out;
    eng::TestHost::reset();
}

} // namespace hosttest
