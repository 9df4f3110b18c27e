// The texts tool_words.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "records/tool_words.h"

namespace records::tool_words {

const char kArenaFolder[] = "华山棋谱";
const char kOtherFolder[] = "其它棋谱";
const char kWebFolder[] = "东萍棋谱";
const char kConvertedFolder[] = "已转换";
const char kUnconvertedFolder[] = "未转换";
const char kFirstMoverFolder[] = "先手";
const char kSecondMoverFolder[] = "后手";
const char kWinFolder[] = "胜";
const char kDrawFolder[] = "和";
const char kLossFolder[] = "负";
const char kDisconnectFolder[] = "断线棋谱";
const char kTimeoutFolder[] = "超时棋谱";
const char kAgreedDrawFolder[] = "议和棋谱";
const char kResignFolder[] = "认负棋谱";
const char kArenaSite[] = "华山";
const char kDisconnectWord[] = "断线";
const char kGameTimeWord[] = "局时";
const char kMoveTimeWord[] = "步时";
const char kByoYomiWord[] = "读秒";
const char kAgreedDrawWord[] = "议和";
const char kResignWord[] = "认负";
const char kFastRank1[] = "9星";
const char kFastRank2[] = "风魔";
const char kFastRank3[] = "电神";
const char kFastRank4[] = "地煞";
const char kFastRank5[] = "天罡";
const char kFastRank6[] = "无极";
const char kFastRank7[] = "北斗";
const char kSlowRank1[] = "9段";
const char kSlowRank2[] = "月将";
const char kSlowRank3[] = "日帅";
const char kSlowRank4[] = "人王";
const char kSlowRank5[] = "天帝";
const char kSlowRank6[] = "至尊";
const char kSlowRank7[] = "无上";
const char kFastRankFolder1[] = "九星及以上棋谱";
const char kFastRankFolder2[] = "风魔及以上棋谱";
const char kFastRankFolder3[] = "电神及以上棋谱";
const char kFastRankFolder4[] = "地煞及以上棋谱";
const char kFastRankFolder5[] = "天罡及以上棋谱";
const char kFastRankFolder6[] = "无极及以上棋谱";
const char kFastRankFolder7[] = "北斗棋谱";
const char kSlowRankFolder1[] = "九段及以上棋谱";
const char kSlowRankFolder2[] = "月将及以上棋谱";
const char kSlowRankFolder3[] = "日帅及以上棋谱";
const char kSlowRankFolder4[] = "人王及以上棋谱";
const char kSlowRankFolder5[] = "天帝及以上棋谱";
const char kSlowRankFolder6[] = "至尊及以上棋谱";
const char kSlowRankFolder7[] = "无上棋谱";
const char kString[] = "弦";
const char kStar[] = "星";
const char kGrade[] = "级";
const char kDan[] = "段";
const char kWinDashes[] = "-胜-";
const char kWinBlanks[] = " 胜 ";
const char kDrawDashes[] = "-和-";
const char kDrawBlanks[] = " 和 ";
const char kLossDashes[] = "-负-";
const char kLossBlanks[] = " 负 ";
const char kCountingLine[] = "----------------------棋谱统计中,请稍候!-----------------------\r\n";
const char kImport[] = "导入";
const char kExport[] = "导出";
const char kInFolder[] = " 目录中";
const char kSorterInputKinds[] = " 目录中mxq/pgn类型棋谱";
const char kSorterTotal[] =
    "\r\n棋谱文件总数目：%5d 个\r\n\r\n----------------------棋谱分离中,请稍候!-----------------------\r\n";
const char kSorterOutputKinds[] = " 目录中mxq/pgn";
const char kFileCount[] = "类型棋谱文件数目：%5d 个\r\n";
const char kSorterDone[] = "类型棋谱文件数目：%5d 个\r\n棋谱分离完成！！\r\n";
const char kSorterPlayerDone[] = "类型棋谱文件数目：%5d 个 (胜:%5d 和:%5d 负:%5d) \r\n棋谱分离完成！！\r\n";
const char kConverterTotal[] =
    "类型棋谱文件数目：%5d 个\r\n\r\n----------------------棋谱转换中,请稍候!-----------------------\r\n";
const char kConverterDone[] = "类型棋谱文件数目：%5d 个\r\n棋谱转换完成！！\r\n";
const char kFailedCount[] = "操作失败的棋谱文件数目：%5d 个\r\n";
const char kCopyFailed[] = "复制失败：";
const char kWriteFailed[] = "写入失败：";
const char kMoveFailed[] = "移动失败：";
const char kFolderFailed[] = "无法创建目录：";
const char kNotRead[] = "无法读取：";
const char kBadMoveNotConverted[] = "遇到不合理的着法，未转换：";
const char kBadMoveCount[] = "遇到不合理着法而未转换的棋谱数目：%5d 个\r\n";
const char kDashedNameNotConverted[] = "棋手名含有“--”，未转换：";
const char kUnconvertedCount[] = "未转换的棋谱文件数目：%5d 个\r\n";
const char kListFailed[] = "无法列出目录：";
const char kNoPlayerName[] = "请输入弈手名！\n";
const char kBadPlayerName[] = "弈手名不能含有“/”、“\\”或“..”！";
const char kNoFolder[] = "请输入导入目录和导出目录！";
const char kBadFolder[] = "目录名含有无法转换的字符！";
const char kHeaderConfirmation[] =
    "比赛名称： %s\r\n比赛地点： %s\r\n比赛日期： %s\r\n比赛轮次： %s\r\n红方队名： %s\r\n红方棋手： "
    "%s\r\n黑方队名： %s\r\n黑方棋手： %s";
const char kSaveFailed[] = "棋谱文件保存失败：";
const char kFenDescription[] = "fen 格式棋谱";
const char kPgnDescription[] = "pgn 格式棋谱";
const char kXqfDescription[] = "xqf 格式棋谱";
const char kMxqDescription[] = "mxq 格式棋谱";
const char kCheDescription[] = "che 格式棋谱";
const char kChnDescription[] = "chn 格式棋谱";
const char kCcmDescription[] = "ccm 格式棋谱";
const char kProgramPathNotUtf8[] = "程序路径含有无法写入桌面文件的字符！";
const char kAssociationWriteFailed[] = "无法写入文件关联：";

}  // namespace records::tool_words
