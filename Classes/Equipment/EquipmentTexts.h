/*
 * Holds the strings for the equipment bag, card and strengthening pages in three forms. Plain
 * notices are shown as they are, printf templates take one value each, and maps turn a server
 * failure number into its text. A page hands its map and its notices to a ReplyHandler once, as
 * the strengthening page does in its constructor, and fills the templates itself when it draws.
 */
#pragma once
// The equipment pages' texts, one table per page, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace equipment::texts {

// The bag.
inline const char* const kNoEquipment = " 您还未获得任何装备! ";
inline const char* const kNoneForSlot = "您当前未拥有此部位装备!";
inline const char* const kBagBusy = " 网络繁忙,请您重试... ";
inline const char* const kSold = " 出售成功！ ";
// Numbers 1 and 2 share one text. The map copies it into a std::string at start-up, when the
// constant pointer above is already set.
inline const std::map<int, std::string> kListFailures = {
    {1, kBagBusy}, {2, kBagBusy}, {3, " 此装备已强化至最高等级! "}, {4, " 您的银币不足! "}};
inline const std::map<int, std::string> kSaleFailures = {{2, kBagBusy}, {3, " 不存在的装备 "}};
inline ReplyNotices bagNotices() {
    return noticesWith("网络繁忙,请重试!", " 服务器已重新启动,即将退到登录界面,本次通信失败! ", " 您的账号已在别的地点登陆! ");
}

// The card.
inline const char* const kWearer = "装备：%s";
inline const char* const kNobody = "装备： ";
inline const char* const kPower = "战力：+%s";
inline const char* const kCardBusy = "  网络繁忙,请您重试... ";
inline const std::map<int, std::string> kPutOnFailures = {
    {1, kCardBusy}, {2, kCardBusy}, {3, "  球员品级不足! "}, {4, "  球队等级不足! "}};
inline ReplyNotices cardNotices() {
    return noticesWith(" 网络繁忙,请重试!", " 服务器已重新启动,即将退到登录界面,本次通信失败! ", " 您的账号已在别的地点登陆! ");
}

// The strengthening page.
inline const char* const kSilverCost = "消耗%d银币";
inline const char* const kGoldCost = "消耗%d金币";
inline const char* const kBonusName = "%s战力";
// The doubled percent sign prints one: the value "12" gives "+12 %".
inline const char* const kBonusValue = "+%s %%";
inline const char* const kPowerWon = "战斗力：+%d";
inline const char* const kNoSilver = " 银币不足! ";
inline const char* const kNoGold = " 金币不足! ";
inline const char* const kStrengthenBusy = " 网络繁忙,请您重试... ";
inline const std::map<int, std::string> kStrengthenFailures = {{1, kStrengthenBusy},
                                                               {2, " 网络繁忙,请您重试...  "},
                                                               {3, " 此装备已强化至最高等级! "},
                                                               {4, kNoSilver},
                                                               {5, kNoGold}};
inline ReplyNotices strengthenNotices() {
    return noticesWith("  网络繁忙,请重试! ", " 服务器已重新启动,即将退到登录界面,本次通信失败! ", " 您的账号已在别的地点登陆! ");
}

// A printf of one text ("+%s %%").
std::string withText(const char* fmt, const std::string& value);

}  // namespace equipment::texts
