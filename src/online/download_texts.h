#pragma once
// The game download's progress texts and messages, in GBK, each with its reading.

namespace online {

// 下载准备中,请稍候...
extern const char* const kDownloadPreparing;
// 批量下载华山棋谱 - 棋谱：%06d
extern const char* const kDownloadHuashanGame;
// 批量下载云天华山棋谱 - 棋谱：%06d
extern const char* const kDownloadYunHuashanGame;
// 批量下载黑龙潭棋谱 - 棋谱：%06d
extern const char* const kDownloadHeilongtanGame;
// 批量下载碧桂园棋谱 - 棋谱：%06d
extern const char* const kDownloadBiguiyuanGame;
// 批量下载华山棋谱 - 页码：%05d
extern const char* const kDownloadHuashanPage;
// 批量下载华山棋谱 - 页码：%05d 棋谱：%06d
extern const char* const kDownloadHuashanPageGame;
// 批量下载弈天棋谱 - 下载完毕!
extern const char* const kDownloadDone;
// 网络故障，请重新登录下载!
extern const char* const kDownloadNoConnection;
// 下载出错,请重试!
extern const char* const kDownloadFailed;
// 网络故障,请检查!
extern const char* const kDownloadNetworkFault;

// The rooms the session flies to besides FinalCliff (server_texts.h): 黑龙潭 and 碧桂园.
extern const char* const kFlytoHeilongtan;
extern const char* const kFlytoBiguiyuan;

}  // namespace online
