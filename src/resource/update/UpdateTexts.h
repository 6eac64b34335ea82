#pragma once
// What the start-up update shows and writes: the player's texts (exact, Chinese as the game
// ships them) and the small formatting rules of the screen.
#include <optional>
#include <string>
#include <string_view>

namespace resource::update_texts {

// Phase captions; "{0:f0}" is the bar's value without decimals.
inline constexpr std::string_view kInitializing = "正在为您初始化资源... {0:f0}%";
inline constexpr std::string_view kCheckingUpdate = "正在为您检测更新文件... {0:f0}%";
inline constexpr std::string_view kCheckingVersions = "正在为您检测版本信息... {0:f0}%";
inline constexpr std::string_view kCheckingSize = "正在为您检测资源大小...{0:f0}%";
inline constexpr std::string_view kLoading = "正在为您加载资源...{0:f0}%";

inline constexpr std::string_view kUpdateInfoFailed = "更新文件出错！错误代码";
inline constexpr std::string_view kVersionsFailed = "检测版本信息出错！错误代码";
inline constexpr std::string_view kNeedNewApp = "本次更新需要下载最新安装包，请前往商店下载";
inline constexpr std::string_view kFoundContentBefore = "发现新的资源内容(";
inline constexpr std::string_view kFoundContentAfter = "), 立即更新？";
inline constexpr std::string_view kUpdateDone = "资源更新完成，请重启游戏";
inline constexpr std::string_view kLoadFailed = "加载失败";
inline constexpr std::string_view kDownloadFailed = "资源下载出错，请重启游戏！";
inline constexpr std::string_view kPreparing = "正在为您准备加载游戏，请稍等... ";
inline constexpr std::string_view kDownloadingBefore = "正在为您下载资源包...本次下载";
inline constexpr std::string_view kDownloadingSpeed = "，速度";
inline constexpr std::string_view kCollectUnused = "收集未使用的文件:";
inline constexpr std::string_view kButtonLabel = "确定";

// "{0:f0}%" of a value: no decimals, then a percent sign.
std::string percent(double value);
// A caption with its "{0:f0}" replaced by the value without decimals.
std::string fill(std::string_view format, double value);
// "清理未使用的资源 {done}/{total}".
std::string clearing(int done, int total);
// "资源版本：{versions}" and "程序版本：{version}".
std::string resourcesVersion(const std::string& versionsText);
std::string appVersion(const std::string& version);

// The first two numbers of a dotted version ("1.2.9" -> 1, 2); none when the text does not
// start with two dot-separated numbers.
struct MajorMinor {
    long major = 0;
    long minor = 0;
};
std::optional<MajorMinor> majorMinor(std::string_view dotted);

}  // namespace resource::update_texts
