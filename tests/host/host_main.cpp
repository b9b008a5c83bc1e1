// The host tests' main: one JVM for the whole process, created before the first test (not for
// listing the tests) with the host classes this executable was built for.
#include "JvmHost.h"
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define BM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BM_ASAN 1
#endif
#endif

#ifdef BM_ASAN
// So the sanitized executables also run by hand, without the test environment: the JVM
// handles SIGSEGV itself, and what it allocates and keeps until exit is not ours.
extern "C" const char* __asan_default_options() { return "handle_segv=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override { hosttest::Jvm::start(BM_HOST_CLASSPATH); }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
