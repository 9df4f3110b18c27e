// The texts download_texts.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "online/download_texts.h"

namespace online {

const char* const kDownloadPreparing = "下载准备中,请稍候...";
const char* const kDownloadHuashanGame = "批量下载华山棋谱 - 棋谱：%06d";
const char* const kDownloadYunHuashanGame = "批量下载云天华山棋谱 - 棋谱：%06d";
const char* const kDownloadHeilongtanGame = "批量下载黑龙潭棋谱 - 棋谱：%06d";
const char* const kDownloadBiguiyuanGame = "批量下载碧桂园棋谱 - 棋谱：%06d";
const char* const kDownloadHuashanPage = "批量下载华山棋谱 - 页码：%05d";
const char* const kDownloadHuashanPageGame = "批量下载华山棋谱 - 页码：%05d 棋谱：%06d";
const char* const kDownloadDone = "批量下载弈天棋谱 - 下载完毕!";
const char* const kDownloadNoConnection = "网络故障，请重新登录下载!";
const char* const kDownloadFailed = "下载出错,请重试!";
const char* const kDownloadNetworkFault = "网络故障,请检查!";
const char* const kFlytoHeilongtan = "flyto 黑龙潭";
const char* const kFlytoBiguiyuan = "flyto 碧桂园";

}  // namespace online
