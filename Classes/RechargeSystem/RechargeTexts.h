#pragma once
// What the recharge pages say: each page has its own wording of the order's failures ("aof"
// 1-5) and of the three notices.
namespace recharge {

struct OrderTexts {
    const char* failures[5];  // "aof" 1-5
    const char* perr;
    const char* restart;
    const char* tonly;
};

// The gold purchase (full-width commas).
constexpr OrderTexts kGoldPurchaseTexts = {
    {"充值金额错误 ", "帐号不存在 ", "未找到服务器 ", "网络繁忙，请您重试... ", "数据库更新失败 "},
    "服务器处理错误 ",
    "服务器已重新启动，请重新登陆 ",
    "您的账号已在别的地点登陆 "};

// The channel variant of the gold purchase (plain commas).
constexpr OrderTexts kChannelPurchaseTexts = {
    {"充值金额错误 ", "帐号不存在 ", "未找到服务器 ", "网络繁忙,请您重试... ", "数据库更新失败 "},
    "服务器处理错误 ",
    "服务器已重新启动,请重新登陆 ",
    "您的账号已在别的地点登陆 "};

// The payment-method scene.
constexpr OrderTexts kPaymentMethodTexts = {
    {" 冲值金额错误 ", " 帐号不存在 ", " 未找到服务器 ", " 系统错误 ", " 数据库更新失败 "},
    "网络繁忙,请重试! ",
    "服务器已重新启动,即将退到登录界面,本次通信失败 ! ",
    " 您的账号已在别的地点登陆! "};

// The phone-card form without an operator chosen.
constexpr const char* kChooseCardTypeText = "请选择充值卡类型 ";
// The phone-card form's two fields, before anything is typed.
constexpr const char* kCardNumberPlaceholder = "卡号: ";
constexpr const char* kCardPasswordPlaceholder = "密码: ";

}  // namespace recharge
