#pragma once
// What the main city tells the player, in one table: its notices, the guide's panels, the
// long-press help of its buttons and the header help.

namespace maincity::texts {

// Kind-1 boxes.
inline constexpr const char* kLadderLocked = " 天梯赛20级开放!  ";
inline constexpr const char* kLoggedInElsewhere = " 您的账号已在别的地点登陆 ";

// The guide's message panels: first match, first scout, first player upgrade, the end.
inline constexpr const char* kGuideWelcome =
    "欢迎来到Hoopverse\n此刻,将会指引你走上 \" 职业篮球经理人 \" \n的道路.现在,开始你职业生涯的第一场 \n比赛吧! ";
inline constexpr const char* kGuideScout = "寻找球员\n激动人心的时刻到了! \" \n让我们来试试你的运气吧! ";
inline constexpr const char* kGuideUpgrade = "球员升级\n培养球员,将会是你成为一个优秀的 \n经理人不可或缺的手段! ";
inline constexpr const char* kGuideFinished =
    "继续生涯\n新手引导已经结束,剩下的路需要你自己 \n摸索,我会在冠军殿堂等待你的再次到来! ";

// The header's level and each starter's level, before the number.
inline constexpr const char* kClubLevelPrefix = "LV. ";
inline constexpr const char* kStarterLevelPrefix = "LV.";

// A long press on a numbered button: the help box's title and middle line.
struct ButtonHelp {
    const char* title;
    const char* text;
};
inline constexpr int kHelpButtons = 19;
inline constexpr ButtonHelp kStartersHelp = {
    "首发阵容", "首发阵容：点击这里将进入阵容安排界面您可以调整首发阵容或替换替补球员在合适的时机上场! "};
// By button number: the five middle buttons, the nine lower ones, the five starters.
inline constexpr ButtonHelp kButtonHelp[kHelpButtons] = {
    {" 开始比赛 ", "开始比赛：点击该按键将开始您的职业生涯挑战赛,通过不断的挑战可以获得更多更强的球员! "},
    {" 天梯赛 ", " 天梯赛 ：当您的球队20级时开启此功能,进入天梯赛挑战其他玩家吧! "},
    {"黑市", "黑市：黑市出品 必属精品! "},
    {" 福利俱乐部 ", "福利俱乐部：点击该按键将进入福利俱乐部,您完成任务所获得的奖励都在这里领取哦! "},
    {" 球探与商城 ", "球探与商城：这里可以探索强力球员、补充体力、增加替补席和购买金币,想成为大咖请猛戳这里哦! "},
    {"阵容安排", "阵容安排：点击这里将进入阵容安排界面您可以调整首发阵容或替换替补球员在合适的时机上场! "},
    {"战术提升", "战术提升：点击该按键进入战术提升界面,提升战术水平的同时还可以提高战斗力值哦! "},
    {"球员升级", "球员升级：点击这里可以进行球员升级,球员等级越高您的球队战斗力就越高! "},
    {"星级提升", "星级提升：点击这里可以让您提升球员的品质,让您喜欢的球员有质的飞越! "},
    {"出场队员", "出场队员：点击这里可以看到您除储备球员以外的所有球员信息! "},
    {"储备球员", "储备球员：这里可以查看到您还未启用的球员和教练! "},
    {"装备升级", "装备升级：这里可以提升您所拥有的球员装备等级!"},
    {"球探", "球探：你想要的球员都在这里...只是你得花钱哦! "},
    {"球队战力", "球队战力：战斗力才是硬指标!点击这里将进入战斗力提升界面! "},
    kStartersHelp,
    kStartersHelp,
    kStartersHelp,
    kStartersHelp,
    kStartersHelp,
};

// A finger on the header's stamina, silver or gold: the title, top and bottom lines.
struct HeaderHelp {
    const char* title;
    const char* top;
    const char* bottom;
};
inline constexpr HeaderHelp kStaminaHelp = {"球队体力",
                                            "消耗：每场比赛都会消耗对应的体力值,体力值不满足消耗条件时,无法进行比赛 ",
                                            "恢复：每间隔5分钟可以回1点体力值,可以通过金币来补全当前所有体力 "};
inline constexpr HeaderHelp kSilverHelp = {"银币", "用途：可以用于球员升级、战术升级、装备升级 ",
                                           "获取：通过比赛来获取大量的银币,训练中心内可以赚取更加丰厚的银币 "};
inline constexpr HeaderHelp kGoldHelp = {"金币", "用途：可以用于购买替补席、探索球员、购买体力 ",
                                         "获取：通过充值及各类活动,可以获得大量的金币 "};

}  // namespace maincity::texts
