#pragma once
// The library's calls into the Android host: free functions the game calls, the bridge class
// CTCPSocket reached through g_pTCPSocket, and one JNI function per host static method.
// All run on the main thread. A host without the class or method makes a call a silent no-op
// (0 or null for calls with a result). Texts are UTF-8.
//
// Texts returned by the login checks live in an autoreleased engine string: valid until the end
// of the current frame, so copy them at once.

// Version update, web page, lottery page, exit.
void TCPSocketUpdateVerion(bool force);
int TCPSocketGoUrl(const char* url);
void TCPSocketCaiBao();
void ExitGame();

// 360 channel.
void sdk_Login360();
void sdk_TCPSocketPay360(const char* text1, const char* text2, const char* text3, float price);
const char* sdk_360IsLoginCheck();

// Baidu channel.
void sdk_LoginBaiDu();
void sdk_TCPSocketPayBaiDu(const char* text1, const char* text2, const char* text3, float price);
const char* sdk_BaiDuIsLoginCheck();

// 91 channel (its tool bar is switched through the activity, the rest through the 91 class).
void sdk_Nd91ToolBar(bool show);
void sdk_NdLogin();
void sdk_NdOutLogin();
const char* sdk_NdisLoginCheck();
void sdk_NdShowUserInfo();
void sdk_Nd91Pay(const char* text1, const char* text2, const char* text3, float price, int flag);
void sdk_Nd91Feedback();
void sdk_Nd91AppBBS();
void sdk_Nd91Back();

// Device queries the host does not offer: they call nothing.
void TCPSocketGetDeviceID();
void TCPSocketGetBattery();
int TCPSocketTimeHour();    // 0
int TCPSocketTimeMinute();  // 0

// Carries no state; every method goes straight to its JNI function.
class CTCPSocket {
public:
    void UpdateVerion(bool force);
    int GoUrl(const char* url);
    void GoCarBao();
    void PhoneExitGame();

    void Send360Logon();
    void PhonePay360(const char* text1, const char* text2, const char* text3, float price);
    const char* Send360LoginCheck();

    void SendBaiDuLogon();
    void PhonePayBaiDu(const char* text1, const char* text2, const char* text3, float price);
    const char* SendBaiDuLoginCheck();

    void SendNd91ToolBar(bool show);
    void Send91Logon();
    void Send91OutLogin();
    const char* Send91LoginCheck();
    void Send91ShowUserInfo();
    void Send91Pay(const char* text1, const char* text2, const char* text3, float price, int flag);
    void SendNd91Feedback();
    void SendNd91AppBBS();
    void SendNd91Back();

    int GetDeviceID();   // 0
    int GetBattery();    // 0
    int GetTimeHour();   // 0
    int GetTimeMinute(); // 0
};

// Refers to one bridge object for the whole run.
extern CTCPSocket* g_pTCPSocket;

// The JNI layer: each looks up its host static method and calls it.
void UpdateVerionJNI(bool force);
int GoUrlJNI(const char* url);
void GoCarBaoJNI();
void PhoneExitGameJNI();
void Send360LogonJNI();
void PhonePayJNI360(const char* text1, const char* text2, const char* text3, float price);
const char* Send360LogonCheckJNI();
void SendBaiDuLogonJNI();
void PhonePayJNIBaiDu(const char* text1, const char* text2, const char* text3, float price);
const char* SendBaiDuLogonCheckJNI();
void SendNd91ToolBarJNI(bool show);
void Send91LogonJNI();
void Send91OutLogonJNI();
const char* Send91LogonCheckJNI();
void Send91ShowUserInfoJNI();
void Send91PayJNI(const char* text1, const char* text2, const char* text3, float price, int flag);
void SendNd91FeedbackJNI();
void SendNd91AppBBSJNI();
void SendNd91BackJNI();
