#pragma once
// Fixed texts of the record file tools (folder names, rank and end words, log lines, messages),
// as GBK bytes. Each constant shows its characters in the comment above it.

namespace records::tool_words {

// Folders of the output trees.
// 华山棋谱
inline constexpr char kArenaFolder[] = "\xbb\xaa\xc9\xbd\xc6\xe5\xc6\xd7";
// 其它棋谱
inline constexpr char kOtherFolder[] = "\xc6\xe4\xcb\xfc\xc6\xe5\xc6\xd7";
// 东萍棋谱
inline constexpr char kWebFolder[] = "\xb6\xab\xc6\xbc\xc6\xe5\xc6\xd7";
// 已转换
inline constexpr char kConvertedFolder[] = "\xd2\xd1\xd7\xaa\xbb\xbb";
// 未转换
inline constexpr char kUnconvertedFolder[] = "\xce\xb4\xd7\xaa\xbb\xbb";
// 先手
inline constexpr char kFirstMoverFolder[] = "\xcf\xc8\xca\xd6";
// 后手
inline constexpr char kSecondMoverFolder[] = "\xba\xf3\xca\xd6";
// 胜
inline constexpr char kWinFolder[] = "\xca\xa4";
// 和
inline constexpr char kDrawFolder[] = "\xba\xcd";
// 负
inline constexpr char kLossFolder[] = "\xb8\xba";
// 断线棋谱
inline constexpr char kDisconnectFolder[] = "\xb6\xcf\xcf\xdf\xc6\xe5\xc6\xd7";
// 超时棋谱
inline constexpr char kTimeoutFolder[] = "\xb3\xac\xca\xb1\xc6\xe5\xc6\xd7";
// 议和棋谱
inline constexpr char kAgreedDrawFolder[] = "\xd2\xe9\xba\xcd\xc6\xe5\xc6\xd7";
// 认负棋谱
inline constexpr char kResignFolder[] = "\xc8\xcf\xb8\xba\xc6\xe5\xc6\xd7";

// The platform's arena.
// 华山
inline constexpr char kArenaSite[] = "\xbb\xaa\xc9\xbd";

// Words of a game's end.
// 断线
inline constexpr char kDisconnectWord[] = "\xb6\xcf\xcf\xdf";
// 局时
inline constexpr char kGameTimeWord[] = "\xbe\xd6\xca\xb1";
// 步时
inline constexpr char kMoveTimeWord[] = "\xb2\xbd\xca\xb1";
// 读秒
inline constexpr char kByoYomiWord[] = "\xb6\xc1\xc3\xeb";
// 议和
inline constexpr char kAgreedDrawWord[] = "\xd2\xe9\xba\xcd";
// 认负
inline constexpr char kResignWord[] = "\xc8\xcf\xb8\xba";

// Rank words of the fast and slow ladders, lowest level first.
// 9星
inline constexpr char kFastRank1[] = "9\xd0\xc7";
// 风魔
inline constexpr char kFastRank2[] = "\xb7\xe7\xc4\xa7";
// 电神
inline constexpr char kFastRank3[] = "\xb5\xe7\xc9\xf1";
// 地煞
inline constexpr char kFastRank4[] = "\xb5\xd8\xc9\xb7";
// 天罡
inline constexpr char kFastRank5[] = "\xcc\xec\xee\xb8";
// 无极
inline constexpr char kFastRank6[] = "\xce\xde\xbc\xab";
// 北斗
inline constexpr char kFastRank7[] = "\xb1\xb1\xb6\xb7";
// 9段
inline constexpr char kSlowRank1[] = "9\xb6\xce";
// 月将
inline constexpr char kSlowRank2[] = "\xd4\xc2\xbd\xab";
// 日帅
inline constexpr char kSlowRank3[] = "\xc8\xd5\xcb\xa7";
// 人王
inline constexpr char kSlowRank4[] = "\xc8\xcb\xcd\xf5";
// 天帝
inline constexpr char kSlowRank5[] = "\xcc\xec\xb5\xdb";
// 至尊
inline constexpr char kSlowRank6[] = "\xd6\xc1\xd7\xf0";
// 无上
inline constexpr char kSlowRank7[] = "\xce\xde\xc9\xcf";
// 九星及以上棋谱
inline constexpr char kFastRankFolder1[] = "\xbe\xc5\xd0\xc7\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 风魔及以上棋谱
inline constexpr char kFastRankFolder2[] = "\xb7\xe7\xc4\xa7\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 电神及以上棋谱
inline constexpr char kFastRankFolder3[] = "\xb5\xe7\xc9\xf1\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 地煞及以上棋谱
inline constexpr char kFastRankFolder4[] = "\xb5\xd8\xc9\xb7\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 天罡及以上棋谱
inline constexpr char kFastRankFolder5[] = "\xcc\xec\xee\xb8\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 无极及以上棋谱
inline constexpr char kFastRankFolder6[] = "\xce\xde\xbc\xab\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 北斗棋谱
inline constexpr char kFastRankFolder7[] = "\xb1\xb1\xb6\xb7\xc6\xe5\xc6\xd7";
// 九段及以上棋谱
inline constexpr char kSlowRankFolder1[] = "\xbe\xc5\xb6\xce\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 月将及以上棋谱
inline constexpr char kSlowRankFolder2[] = "\xd4\xc2\xbd\xab\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 日帅及以上棋谱
inline constexpr char kSlowRankFolder3[] = "\xc8\xd5\xcb\xa7\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 人王及以上棋谱
inline constexpr char kSlowRankFolder4[] = "\xc8\xcb\xcd\xf5\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 天帝及以上棋谱
inline constexpr char kSlowRankFolder5[] = "\xcc\xec\xb5\xdb\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 至尊及以上棋谱
inline constexpr char kSlowRankFolder6[] = "\xd6\xc1\xd7\xf0\xbc\xb0\xd2\xd4\xc9\xcf\xc6\xe5\xc6\xd7";
// 无上棋谱
inline constexpr char kSlowRankFolder7[] = "\xce\xde\xc9\xcf\xc6\xe5\xc6\xd7";
// 弦
inline constexpr char kString[] = "\xcf\xd2";
// 星
inline constexpr char kStar[] = "\xd0\xc7";
// 级
inline constexpr char kGrade[] = "\xbc\xb6";
// 段
inline constexpr char kDan[] = "\xb6\xce";

// Result words of a display line, from red's view.
// -胜-
inline constexpr char kWinDashes[] = "-\xca\xa4-";
//  胜
inline constexpr char kWinBlanks[] = " \xca\xa4 ";
// -和-
inline constexpr char kDrawDashes[] = "-\xba\xcd-";
//  和
inline constexpr char kDrawBlanks[] = " \xba\xcd ";
// -负-
inline constexpr char kLossDashes[] = "-\xb8\xba-";
//  负
inline constexpr char kLossBlanks[] = " \xb8\xba ";

// Progress log of the sorter and the converter.
// ----------------------棋谱统计中,请稍候!-----------------------\r\n
inline constexpr char kCountingLine[] =
    "----------------------\xc6\xe5\xc6\xd7\xcd\xb3\xbc\xc6\xd6\xd0,\xc7\xeb\xc9\xd4\xba\xf2!-----------------------"
    "\r\n";
// 导入
inline constexpr char kImport[] = "\xb5\xbc\xc8\xeb";
// 导出
inline constexpr char kExport[] = "\xb5\xbc\xb3\xf6";
//  目录中
inline constexpr char kInFolder[] = " \xc4\xbf\xc2\xbc\xd6\xd0";
//  目录中mxq/pgn类型棋谱
inline constexpr char kSorterInputKinds[] = " \xc4\xbf\xc2\xbc\xd6\xd0mxq/pgn\xc0\xe0\xd0\xcd\xc6\xe5\xc6\xd7";
// \r\n棋谱文件总数目：%5d 个\r\n\r\n----------------------棋谱分离中,请稍候!-----------------------\r\n
inline constexpr char kSorterTotal[] =
    "\r\n\xc6\xe5\xc6\xd7\xce\xc4\xbc\xfe\xd7\xdc\xca\xfd\xc4\xbf\xa3\xba%5d "
    "\xb8\xf6\r\n\r\n----------------------\xc6\xe5\xc6\xd7\xb7\xd6\xc0\xeb\xd6\xd0,\xc7\xeb\xc9\xd4\xba\xf2!----------"
    "-------------\r\n";
//  目录中mxq/pgn
inline constexpr char kSorterOutputKinds[] = " \xc4\xbf\xc2\xbc\xd6\xd0mxq/pgn";
// 类型棋谱文件数目：%5d 个\r\n
inline constexpr char kFileCount[] =
    "\xc0\xe0\xd0\xcd\xc6\xe5\xc6\xd7\xce\xc4\xbc\xfe\xca\xfd\xc4\xbf\xa3\xba%5d \xb8\xf6\r\n";
// 类型棋谱文件数目：%5d 个\r\n棋谱分离完成！！\r\n
inline constexpr char kSorterDone[] =
    "\xc0\xe0\xd0\xcd\xc6\xe5\xc6\xd7\xce\xc4\xbc\xfe\xca\xfd\xc4\xbf\xa3\xba%5d "
    "\xb8\xf6\r\n\xc6\xe5\xc6\xd7\xb7\xd6\xc0\xeb\xcd\xea\xb3\xc9\xa3\xa1\xa3\xa1\r\n";
// 类型棋谱文件数目：%5d 个 (胜:%5d 和:%5d 负:%5d) \r\n棋谱分离完成！！\r\n
inline constexpr char kSorterPlayerDone[] =
    "\xc0\xe0\xd0\xcd\xc6\xe5\xc6\xd7\xce\xc4\xbc\xfe\xca\xfd\xc4\xbf\xa3\xba%5d \xb8\xf6 (\xca\xa4:%5d \xba\xcd:%5d "
    "\xb8\xba:%5d) \r\n\xc6\xe5\xc6\xd7\xb7\xd6\xc0\xeb\xcd\xea\xb3\xc9\xa3\xa1\xa3\xa1\r\n";
// /html/txt
inline constexpr char kConverterInputKinds[] = "/html/txt";
// 类型棋谱文件数目：%5d 个\r\n\r\n----------------------棋谱转换中,请稍候!-----------------------\r\n
inline constexpr char kConverterTotal[] =
    "\xc0\xe0\xd0\xcd\xc6\xe5\xc6\xd7\xce\xc4\xbc\xfe\xca\xfd\xc4\xbf\xa3\xba%5d "
    "\xb8\xf6\r\n\r\n----------------------\xc6\xe5\xc6\xd7\xd7\xaa\xbb\xbb\xd6\xd0,\xc7\xeb\xc9\xd4\xba\xf2!----------"
    "-------------\r\n";
// 类型棋谱文件数目：%5d 个\r\n棋谱转换完成！！\r\n
inline constexpr char kConverterDone[] =
    "\xc0\xe0\xd0\xcd\xc6\xe5\xc6\xd7\xce\xc4\xbc\xfe\xca\xfd\xc4\xbf\xa3\xba%5d "
    "\xb8\xf6\r\n\xc6\xe5\xc6\xd7\xd7\xaa\xbb\xbb\xcd\xea\xb3\xc9\xa3\xa1\xa3\xa1\r\n";
// 操作失败的棋谱文件数目：%5d 个\r\n
inline constexpr char kFailedCount[] =
    "\xb2\xd9\xd7\xf7\xca\xa7\xb0\xdc\xb5\xc4\xc6\xe5\xc6\xd7\xce\xc4\xbc\xfe\xca\xfd\xc4\xbf\xa3\xba%5d \xb8\xf6\r\n";
// 复制失败：
inline constexpr char kCopyFailed[] = "\xb8\xb4\xd6\xc6\xca\xa7\xb0\xdc\xa3\xba";
// 写入失败：
inline constexpr char kWriteFailed[] = "\xd0\xb4\xc8\xeb\xca\xa7\xb0\xdc\xa3\xba";
// 移动失败：
inline constexpr char kMoveFailed[] = "\xd2\xc6\xb6\xaf\xca\xa7\xb0\xdc\xa3\xba";
// 无法创建目录：
inline constexpr char kFolderFailed[] = "\xce\xde\xb7\xa8\xb4\xb4\xbd\xa8\xc4\xbf\xc2\xbc\xa3\xba";
// 无法读取：
inline constexpr char kNotRead[] = "\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1\xa3\xba";
// 无法列出目录：
inline constexpr char kListFailed[] = "\xce\xde\xb7\xa8\xc1\xd0\xb3\xf6\xc4\xbf\xc2\xbc\xa3\xba";

// Messages of a start that cannot go ahead.
// 请输入弈手名！\n
inline constexpr char kNoPlayerName[] = "\xc7\xeb\xca\xe4\xc8\xeb\xde\xc4\xca\xd6\xc3\xfb\xa3\xa1\n";
// 弈手名不能含有“/”、“\”或“..”！
inline constexpr char kBadPlayerName[] =
    "\xde\xc4\xca\xd6\xc3\xfb\xb2\xbb\xc4\xdc\xba\xac\xd3\xd0\xa1\xb0/"
    "\xa1\xb1\xa1\xa2\xa1\xb0\\\xa1\xb1\xbb\xf2\xa1\xb0..\xa1\xb1\xa3\xa1";
// 请输入导入目录和导出目录！
inline constexpr char kNoFolder[] =
    "\xc7\xeb\xca\xe4\xc8\xeb\xb5\xbc\xc8\xeb\xc4\xbf\xc2\xbc\xba\xcd\xb5\xbc\xb3\xf6\xc4\xbf\xc2\xbc\xa3\xa1";
// 目录名含有无法转换的字符！
inline constexpr char kBadFolder[] =
    "\xc4\xbf\xc2\xbc\xc3\xfb\xba\xac\xd3\xd0\xce\xde\xb7\xa8\xd7\xaa\xbb\xbb\xb5\xc4\xd7\xd6\xb7\xfb\xa3\xa1";

// The header editor's confirmation and its failed save.
// 比赛名称： %s\r\n比赛地点： %s\r\n比赛日期： %s\r\n比赛轮次： %s\r\n红方队名： %s\r\n红方棋手： %s\r\n黑方队名：
// %s\r\n黑方棋手： %s
inline constexpr char kHeaderConfirmation[] =
    "\xb1\xc8\xc8\xfc\xc3\xfb\xb3\xc6\xa3\xba %s\r\n\xb1\xc8\xc8\xfc\xb5\xd8\xb5\xe3\xa3\xba "
    "%s\r\n\xb1\xc8\xc8\xfc\xc8\xd5\xc6\xda\xa3\xba %s\r\n\xb1\xc8\xc8\xfc\xc2\xd6\xb4\xce\xa3\xba "
    "%s\r\n\xba\xec\xb7\xbd\xb6\xd3\xc3\xfb\xa3\xba %s\r\n\xba\xec\xb7\xbd\xc6\xe5\xca\xd6\xa3\xba "
    "%s\r\n\xba\xda\xb7\xbd\xb6\xd3\xc3\xfb\xa3\xba %s\r\n\xba\xda\xb7\xbd\xc6\xe5\xca\xd6\xa3\xba %s";
// 棋谱文件保存失败：
inline constexpr char kSaveFailed[] = "\xc6\xe5\xc6\xd7\xce\xc4\xbc\xfe\xb1\xa3\xb4\xe6\xca\xa7\xb0\xdc\xa3\xba";

// The record file types of the desktop association and the association's messages.
// fen 格式棋谱
inline constexpr char kFenDescription[] = "fen \xb8\xf1\xca\xbd\xc6\xe5\xc6\xd7";
// pgn 格式棋谱
inline constexpr char kPgnDescription[] = "pgn \xb8\xf1\xca\xbd\xc6\xe5\xc6\xd7";
// xqf 格式棋谱
inline constexpr char kXqfDescription[] = "xqf \xb8\xf1\xca\xbd\xc6\xe5\xc6\xd7";
// mxq 格式棋谱
inline constexpr char kMxqDescription[] = "mxq \xb8\xf1\xca\xbd\xc6\xe5\xc6\xd7";
// che 格式棋谱
inline constexpr char kCheDescription[] = "che \xb8\xf1\xca\xbd\xc6\xe5\xc6\xd7";
// chn 格式棋谱
inline constexpr char kChnDescription[] = "chn \xb8\xf1\xca\xbd\xc6\xe5\xc6\xd7";
// ccm 格式棋谱
inline constexpr char kCcmDescription[] = "ccm \xb8\xf1\xca\xbd\xc6\xe5\xc6\xd7";
// 程序路径含有无法写入桌面文件的字符！
inline constexpr char kProgramPathNotUtf8[] =
    "\xb3\xcc\xd0\xf2\xc2\xb7\xbe\xb6\xba\xac\xd3\xd0\xce\xde\xb7\xa8\xd0\xb4\xc8\xeb\xd7\xc0\xc3\xe6\xce\xc4\xbc\xfe"
    "\xb5\xc4\xd7\xd6\xb7\xfb\xa3\xa1";
// 无法写入文件关联：
inline constexpr char kAssociationWriteFailed[] =
    "\xce\xde\xb7\xa8\xd0\xb4\xc8\xeb\xce\xc4\xbc\xfe\xb9\xd8\xc1\xaa\xa3\xba";

}  // namespace records::tool_words
