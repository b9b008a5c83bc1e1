// The JNI helper: lookups that fail cleanly, the thread's environment, and text conversion.
#include "JvmHost.h"
#include "JniHelper.h"
#include "HostClasses.h"
#include "Log.h"

using namespace hosttest;
using hostbridge::JniHelper;
using hostbridge::JniMethodInfo;

namespace {

// Runs the JNI helper against the JVM started in this process. Lookups go through
// getStaticMethodInfo, which fills a JniMethodInfo with the environment, class and method ids that
// a test then calls with. Those lookups and getEnv depend on one VM pointer set through setJavaVM,
// so a test that changes it has to put it back. HostTest empties the Java-side records and the log
// beforehand. The final test needs no fixture, since its conversions between UTF-8 and UTF-16 take
// and return plain C++ strings.
class JniHelperTest : public HostTest {};

TEST_F(JniHelperTest, FailedLookupsGiveFalseWithNoExceptionPending) {
    struct Row {
        const char* what;
        const char* cls;
        const char* method;
        const char* sig;
    } rows[] = {
        {"missing class", "org/courtside/game/NoSuchClass", "accountLogin", "()V"},
        {"dotted class name", "org.courtside.game.GameActivity", "ExitGame", "()V"},
        {"missing method", hostbridge::kActivityClass, "noSuchMethod", "()V"},
        {"wrong signature", hostbridge::kActivityClass, "updateVerion", "(Z)V"},
        {"wrong return type", hostbridge::kActivityClass, "OpenWebUrl", "(Ljava/lang/String;)V"},
        {"malformed signature", hostbridge::kActivityClass, "ExitGame", "(V"},
        {"null method", hostbridge::kActivityClass, nullptr, "()V"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        JniMethodInfo info;
        // A failed FindClass or GetStaticMethodID leaves a Java exception pending, and most JNI
        // calls are illegal until it is cleared. The helper therefore has to clear it as well as
        // return false and leave both ids null.
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, r.cls, r.method, r.sig));
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_FALSE(Jvm::env()->ExceptionCheck());
    }
    // A lookup resolves ids without running the method, so nothing is recorded, and a failure is
    // reported by the return value alone, without a log line.
    EXPECT_TRUE(Recorder::take().empty());
    EXPECT_TRUE(eng::LogCapture::shared().lines().empty());
}

TEST_F(JniHelperTest, FoundMethodCanBeCalledThroughTheReturnedIds) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, hostbridge::kActivityClass, "updateVerion", "(I)V"));
    EXPECT_EQ(info.env, Jvm::env());
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(3));
    // False means there was no exception to clear, so the call itself went through.
    EXPECT_FALSE(JniHelper::clearException(info.env));
    // The class id is a local reference that the caller releases; the method id is not a reference
    // and needs no release.
    JniHelper::deleteLocalRef(info.env, info.classID);
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{{"GameActivity.updateVerion", {"I:3"}}}));
}

TEST_F(JniHelperTest, WithoutAVmThereIsNoEnvironmentAndNoLookup) {
    JniHelper::setJavaVM(nullptr);
    JniMethodInfo info;
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, hostbridge::kActivityClass, "ExitGame", "()V"));
    // The checks above are EXPECTs, which carry on after a failure, so this restore is still
    // reached. Without it later tests would find no environment.
    JniHelper::setJavaVM(Jvm::vm());
    EXPECT_EQ(JniHelper::getJavaVM(), Jvm::vm());
    EXPECT_EQ(JniHelper::getEnv(), Jvm::env());
}

TEST_F(JniHelperTest, TextRoundTripsThroughJavaStrings) {
    JNIEnv* env = Jvm::env();
    // JNI's own UTF functions use modified UTF-8, which has no four-byte form, so the emoji row
    // would break if the bytes were handed to NewStringUTF unchanged.
    for (const char* text : {"", "plain", "中文&账号", "💰🏀", "nul-free \x7f end"}) {
        SCOPED_TRACE(text);
        jstring s = JniHelper::newString(env, text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(JniHelper::toText(env, s), text);
        JniHelper::deleteLocalRef(env, s);
    }
    // Null is not symmetric: null text gives a null string, but a null string reads back as empty
    // text.
    EXPECT_EQ(JniHelper::newString(env, nullptr), nullptr);
    EXPECT_EQ(JniHelper::toText(env, nullptr), "");
    // The Java side counts a character outside the BMP as two UTF-16 units.
    jstring ball = JniHelper::newString(env, "🏀");
    EXPECT_EQ(env->GetStringLength(ball), 2);
    JniHelper::deleteLocalRef(env, ball);
}

TEST(JniTextConversion, BrokenUtf8BecomesReplacementCharacters) {
    const std::u16string R(1, u'\xFFFD');
    // In the row with E4 before an ASCII letter the literal is split in two, because a hex escape
    // swallows the hex digits after it and would take the "a" as a part of the number.
    struct Row {
        const char* what;
        std::string in;
        std::u16string out;
    } rows[] = {
        {"ascii", "abc", u"abc"},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8F\x80", u"\u00E9\u4E2D\U0001F3C0"},
        {"lone continuation byte", "a\x80z", u"a" + R + u"z"},
        {"invalid lead byte", "\xFF", R},
        {"truncated at the end", "\xE4\xB8", R},
        {"truncated before ascii", "\xE4" "a", R + u"a"},
        // One per maximal subpart: these never start a well-formed sequence past their first byte.
        {"overlong slash", "\xC0\xAF", R + R},
        {"encoded surrogate", "\xED\xA0\x80", R + R + R},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(JniHelper::utf8ToUtf16(r.in), r.out);
    }
    EXPECT_EQ(JniHelper::utf16ToUtf8(u"\U0001F3C0"), "\xF0\x9F\x8F\x80");
    // A high surrogate followed by something other than a low one is replaced alone: the x after
    // it survives. EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string(1, u'\xD83C') + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string(1, u'\xDF80')), "\xEF\xBF\xBD");
}

} // namespace
