#pragma once
// A real JVM inside the test process, playing the Android host: its classes (tests/host/java)
// record every static call, answer with scripted values and can be made to throw.
#include <jni.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace hosttest {

// One call of a host static method as the Java side saw it.
struct HostCall {
    HostCall() = default;
    HostCall(std::string k, std::vector<std::string> a = {}) : key(std::move(k)), args(std::move(a)) {}
    std::string key;                // "GameActivity.pay360"
    std::vector<std::string> args;  // "S:text", "F:6.5", "I:1", or kNull
    std::string thread;             // the calling Java thread's name
};
bool operator==(const HostCall& a, const HostCall& b);  // thread not compared
std::ostream& operator<<(std::ostream& os, const HostCall& c);
extern const char* const kNull;

class Jvm {
public:
    // Creates the process's one JVM (a JVM cannot be created twice in a process, so it is
    // never destroyed) and hands it to the bridge.
    static void start(const std::string& classPath);
    static JavaVM* vm();
    // The main thread's environment (the thread that created the VM).
    static JNIEnv* env();
    // What the JVM printed since the last call (its -Xcheck:jni warnings among it).
    static std::string takeOutput();
};

// The Java side's records and scripts (org.courtside.test.HostRecorder).
class Recorder {
public:
    static void reset();
    static std::vector<HostCall> take();
    // A null value makes the method return a null string.
    static void setText(const std::string& key, const char* utf8);
    static void setNumber(const std::string& key, int value);
    static void setFailing(const std::string& key);
    static int liveThreads(const std::string& name);
};

// A clean engine stage and clean host records per test. Fails a test that leaves a Java
// exception pending or makes the JVM warn about JNI use.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace hosttest
