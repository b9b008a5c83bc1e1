/*
 * Carries the game's calls to the Android host through three thin layers: a free function calls
 * the bridge object, its method calls a JNI function, and that one names the host class, method
 * and signature. There the calls meet in callVoid, callInt and callText, which build a HostCall
 * for a single lookup and a single call. Nothing is cached, so each call looks its method up
 * afresh. Java exceptions are logged and cleared here and do not reach the game.
 */
#include "TCPSocketBridge.h"
#include "HostClasses.h"
#include "JniHelper.h"
#include "Containers.h"
#include "Log.h"
#include <vector>

using hostbridge::JniHelper;
using hostbridge::JniMethodInfo;
using hostbridge::kActivityClass;
using hostbridge::kNd91Class;

namespace {

// The signature shapes of the host's static methods.
constexpr const char* kNoArgs = "()V";
// Also used for bool parameters, which travel as an int: the Java method must take an int, since a
// Java boolean would need Z here.
constexpr const char* kIntArg = "(I)V";
constexpr const char* kUrlArg = "(Ljava/lang/String;)I";
constexpr const char* kTextResult = "()Ljava/lang/String;";
// The letters must match the order and type of the arguments passed: three strings, then a float.
// kPayWithFlag adds an int at the end.
constexpr const char* kPay = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F)V";
constexpr const char* kPayWithFlag = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FI)V";

// One call of a host static method: the lookup and every local reference made for the call,
// all deleted when it ends. A missing class or method leaves it unusable (operator bool).
class HostCall {
public:
    // Keeps the method name as a bare pointer for the log message, so the name must outlive the
    // object; the callers here pass literals.
    HostCall(const char* className, const char* method, const char* signature) : m_method(method) {
        m_found = JniHelper::getStaticMethodInfo(m_info, className, method, signature);
    }
    ~HostCall() {
        // Local references otherwise last until native code returns to Java, so they would pile up
        // over many calls. After a failed lookup the list is empty and the environment null, and
        // both steps do nothing.
        for (jobject r : m_locals) JniHelper::deleteLocalRef(m_info.env, r);
        JniHelper::deleteLocalRef(m_info.env, m_info.classID);
    }
    // A copy would delete the same references a second time.
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    explicit operator bool() const { return m_found; }

    template <class... A>
    void callVoid(A... args) {
        // The extra element keeps the array from having zero length when there are no arguments.
        // The VM reads only as many entries as the signature names: a pay360 call fills five and
        // four are read.
        jvalue v[] = {arg(args)..., jvalue()};
        m_info.env->CallStaticVoidMethodA(m_info.classID, m_info.methodID, v);
        returnedNormally();
    }

    template <class... A>
    int callInt(A... args) {
        jvalue v[] = {arg(args)..., jvalue()};
        jint r = m_info.env->CallStaticIntMethodA(m_info.classID, m_info.methodID, v);
        // After an exception the returned number means nothing, so it is replaced by 0.
        return returnedNormally() ? r : 0;
    }

    // The returned Java string as text in an autoreleased engine string; null for a null result.
    const char* callText() {
        jvalue none[] = {jvalue()};
        jobject r = m_info.env->CallStaticObjectMethodA(m_info.classID, m_info.methodID, none);
        // The exception check comes first, as it must also clear the exception when the result is
        // null.
        if (!returnedNormally() || !r) return nullptr;
        m_locals.push_back(r);
        // The characters are copied out of the Java string, so the pointer does not depend on the
        // reference that the destructor deletes.
        return eng::String::create(JniHelper::toText(m_info.env, static_cast<jstring>(r)))->getCString();
    }

private:
    // Null text, or a string that could not be created, becomes a null Java argument; the call is
    // still made.
    jvalue arg(const char* text) {
        jvalue v;
        v.l = JniHelper::newString(m_info.env, text);
        if (v.l) m_locals.push_back(v.l);
        return v;
    }
    // The array form of the JNI call takes a float as it is, while the variadic form would promote
    // it to double.
    jvalue arg(float f) {
        jvalue v;
        v.f = f;
        return v;
    }
    jvalue arg(int i) {
        jvalue v;
        v.i = i;
        return v;
    }
    // Fills the int member to fit kIntArg: true becomes 1, false 0. Setting the boolean member
    // would write only part of the slot that the VM reads as an int.
    jvalue arg(bool b) {
        jvalue v;
        v.i = b ? 1 : 0;
        return v;
    }

    // A host method that threw: the exception is cleared so the next JNI call starts clean.
    bool returnedNormally() {
        // Has to follow each host call directly, because a pending exception makes most further
        // JNI calls invalid, including those that read the result.
        if (!JniHelper::clearException(m_info.env)) return true;
        eng::log("host method %s threw an exception", m_method);
        return false;
    }

    JniMethodInfo m_info;
    const char* m_method;
    bool m_found = false;
    std::vector<jobject> m_locals;
};

template <class... A>
void callVoid(const char* className, const char* method, const char* signature, A... args) {
    HostCall call(className, method, signature);
    // The test is required: after a failed lookup the environment pointer is null and a call
    // through it would crash.
    if (call) call.callVoid(args...);
}

template <class... A>
int callInt(const char* className, const char* method, const char* signature, A... args) {
    HostCall call(className, method, signature);
    return call ? call.callInt(args...) : 0;
}

// The HostCall ends on return, yet the text stays readable because it sits in the engine string.
const char* callText(const char* className, const char* method) {
    HostCall call(className, method, kTextResult);
    return call ? call.callText() : nullptr;
}

CTCPSocket g_bridge;

} // namespace

// The address of a static object is a constant, so the pointer is set before any constructor of
// another static object runs.
CTCPSocket* g_pTCPSocket = &g_bridge;

// ---- JNI layer

void UpdateVerionJNI(bool force) { callVoid(kActivityClass, "updateVerion", kIntArg, force); }
// A result of 0 is ambiguous: the host may have returned it, or the method was missing or threw.
int GoUrlJNI(const char* url) { return callInt(kActivityClass, "OpenWebUrl", kUrlArg, url); }
// JNI finds methods by exact spelling, so the quoted name must match the Java method letter for
// letter, however the C++ functions around it are spelled.
void GoCarBaoJNI() { callVoid(kActivityClass, "caibao", kNoArgs); }
void PhoneExitGameJNI() { callVoid(kActivityClass, "ExitGame", kNoArgs); }

void Send360LogonJNI() { callVoid(kActivityClass, "accountLogin360", kNoArgs); }
void PhonePayJNI360(const char* text1, const char* text2, const char* text3, float price) {
    callVoid(kActivityClass, "pay360", kPay, text1, text2, text3, price);
}
// Null covers a missing method, an exception and a null result alike; an empty Java string arrives
// as empty text, not as null.
const char* Send360LogonCheckJNI() { return callText(kActivityClass, "accountLoginCheck"); }

void SendBaiDuLogonJNI() { callVoid(kActivityClass, "accountLoginBaiDu", kNoArgs); }
void PhonePayJNIBaiDu(const char* text1, const char* text2, const char* text3, float price) {
    callVoid(kActivityClass, "payBaiDu", kPay, text1, text2, text3, price);
}
const char* SendBaiDuLogonCheckJNI() { return callText(kActivityClass, "accountLoginCheckBaiDu"); }

void SendNd91ToolBarJNI(bool show) { callVoid(kActivityClass, "NdToolBarType", kIntArg, show); }
void Send91LogonJNI() { callVoid(kNd91Class, "accountLogin", kNoArgs); }
void Send91OutLogonJNI() { callVoid(kNd91Class, "accountOutLogin", kNoArgs); }
const char* Send91LogonCheckJNI() { return callText(kNd91Class, "accountLoginCheck"); }
void Send91ShowUserInfoJNI() { callVoid(kNd91Class, "Show91UserInfo", kNoArgs); }
// The flag comes after the price, as in kPayWithFlag; swapping them would still compile, since int
// and float convert silently, but would hand Java wrong values.
void Send91PayJNI(const char* text1, const char* text2, const char* text3, float price, int flag) {
    callVoid(kNd91Class, "pay91", kPayWithFlag, text1, text2, text3, price, flag);
}
void SendNd91FeedbackJNI() { callVoid(kNd91Class, "Nd91Feedback", kNoArgs); }
void SendNd91AppBBSJNI() { callVoid(kNd91Class, "Nd91AppBBS", kNoArgs); }
void SendNd91BackJNI() { callVoid(kNd91Class, "Nd91Back", kNoArgs); }

// ---- Bridge methods

void CTCPSocket::UpdateVerion(bool force) { UpdateVerionJNI(force); }
int CTCPSocket::GoUrl(const char* url) { return GoUrlJNI(url); }
void CTCPSocket::GoCarBao() { GoCarBaoJNI(); }
void CTCPSocket::PhoneExitGame() { PhoneExitGameJNI(); }
void CTCPSocket::Send360Logon() { Send360LogonJNI(); }
void CTCPSocket::PhonePay360(const char* text1, const char* text2, const char* text3, float price) {
    PhonePayJNI360(text1, text2, text3, price);
}
const char* CTCPSocket::Send360LoginCheck() { return Send360LogonCheckJNI(); }
void CTCPSocket::SendBaiDuLogon() { SendBaiDuLogonJNI(); }
void CTCPSocket::PhonePayBaiDu(const char* text1, const char* text2, const char* text3, float price) {
    PhonePayJNIBaiDu(text1, text2, text3, price);
}
const char* CTCPSocket::SendBaiDuLoginCheck() { return SendBaiDuLogonCheckJNI(); }
void CTCPSocket::SendNd91ToolBar(bool show) { SendNd91ToolBarJNI(show); }
void CTCPSocket::Send91Logon() { Send91LogonJNI(); }
void CTCPSocket::Send91OutLogin() { Send91OutLogonJNI(); }
const char* CTCPSocket::Send91LoginCheck() { return Send91LogonCheckJNI(); }
void CTCPSocket::Send91ShowUserInfo() { Send91ShowUserInfoJNI(); }
void CTCPSocket::Send91Pay(const char* text1, const char* text2, const char* text3, float price, int flag) {
    Send91PayJNI(text1, text2, text3, price, flag);
}
void CTCPSocket::SendNd91Feedback() { SendNd91FeedbackJNI(); }
void CTCPSocket::SendNd91AppBBS() { SendNd91AppBBSJNI(); }
void CTCPSocket::SendNd91Back() { SendNd91BackJNI(); }

// These four return a constant and never touch JNI, so they work without a VM.
int CTCPSocket::GetDeviceID() { return 0; }
int CTCPSocket::GetBattery() { return 0; }
int CTCPSocket::GetTimeHour() { return 0; }
int CTCPSocket::GetTimeMinute() { return 0; }

// ---- Free functions

void TCPSocketUpdateVerion(bool force) { g_pTCPSocket->UpdateVerion(force); }
int TCPSocketGoUrl(const char* url) { return g_pTCPSocket->GoUrl(url); }
void TCPSocketCaiBao() { g_pTCPSocket->GoCarBao(); }
void ExitGame() { g_pTCPSocket->PhoneExitGame(); }

void sdk_Login360() { g_pTCPSocket->Send360Logon(); }
void sdk_TCPSocketPay360(const char* text1, const char* text2, const char* text3, float price) {
    g_pTCPSocket->PhonePay360(text1, text2, text3, price);
}
const char* sdk_360IsLoginCheck() { return g_pTCPSocket->Send360LoginCheck(); }

void sdk_LoginBaiDu() { g_pTCPSocket->SendBaiDuLogon(); }
void sdk_TCPSocketPayBaiDu(const char* text1, const char* text2, const char* text3, float price) {
    g_pTCPSocket->PhonePayBaiDu(text1, text2, text3, price);
}
const char* sdk_BaiDuIsLoginCheck() { return g_pTCPSocket->SendBaiDuLoginCheck(); }

void sdk_Nd91ToolBar(bool show) { g_pTCPSocket->SendNd91ToolBar(show); }
void sdk_NdLogin() { g_pTCPSocket->Send91Logon(); }
void sdk_NdOutLogin() { g_pTCPSocket->Send91OutLogin(); }
// Passes through Send91LoginCheck and Send91LogonCheckJNI to callText on kNd91Class; on a host
// built without that class the answer is null, so test it before use.
const char* sdk_NdisLoginCheck() { return g_pTCPSocket->Send91LoginCheck(); }
void sdk_NdShowUserInfo() { g_pTCPSocket->Send91ShowUserInfo(); }
void sdk_Nd91Pay(const char* text1, const char* text2, const char* text3, float price, int flag) {
    g_pTCPSocket->Send91Pay(text1, text2, text3, price, flag);
}
void sdk_Nd91Feedback() { g_pTCPSocket->SendNd91Feedback(); }
void sdk_Nd91AppBBS() { g_pTCPSocket->SendNd91AppBBS(); }
void sdk_Nd91Back() { g_pTCPSocket->SendNd91Back(); }

// Stubs: the bridge methods for device id and battery are deliberately not called.
void TCPSocketGetDeviceID() {}
void TCPSocketGetBattery() {}
// Unlike the two stubs above, the time queries do go through the bridge, but get its constant 0,
// which cannot be told from midnight.
int TCPSocketTimeHour() { return g_pTCPSocket->GetTimeHour(); }
int TCPSocketTimeMinute() { return g_pTCPSocket->GetTimeMinute(); }
