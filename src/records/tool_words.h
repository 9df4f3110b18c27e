#pragma once
// Fixed texts of the record file tools (folder names, rank and end words, log lines, messages),
// as GBK bytes. Each constant shows its characters in the comment above it.

namespace records::tool_words {

// Folders of the output trees.
// 华山棋谱
extern const char kArenaFolder[];
// 其它棋谱
extern const char kOtherFolder[];
// 东萍棋谱
extern const char kWebFolder[];
// 已转换
extern const char kConvertedFolder[];
// 未转换
extern const char kUnconvertedFolder[];
// 先手
extern const char kFirstMoverFolder[];
// 后手
extern const char kSecondMoverFolder[];
// 胜
extern const char kWinFolder[];
// 和
extern const char kDrawFolder[];
// 负
extern const char kLossFolder[];
// 断线棋谱
extern const char kDisconnectFolder[];
// 超时棋谱
extern const char kTimeoutFolder[];
// 议和棋谱
extern const char kAgreedDrawFolder[];
// 认负棋谱
extern const char kResignFolder[];

// The platform's arena.
// 华山
extern const char kArenaSite[];

// Words of a game's end.
// 断线
extern const char kDisconnectWord[];
// 局时
extern const char kGameTimeWord[];
// 步时
extern const char kMoveTimeWord[];
// 读秒
extern const char kByoYomiWord[];
// 议和
extern const char kAgreedDrawWord[];
// 认负
extern const char kResignWord[];

// Rank words of the fast and slow ladders, lowest level first.
// 9星
extern const char kFastRank1[];
// 风魔
extern const char kFastRank2[];
// 电神
extern const char kFastRank3[];
// 地煞
extern const char kFastRank4[];
// 天罡
extern const char kFastRank5[];
// 无极
extern const char kFastRank6[];
// 北斗
extern const char kFastRank7[];
// 9段
extern const char kSlowRank1[];
// 月将
extern const char kSlowRank2[];
// 日帅
extern const char kSlowRank3[];
// 人王
extern const char kSlowRank4[];
// 天帝
extern const char kSlowRank5[];
// 至尊
extern const char kSlowRank6[];
// 无上
extern const char kSlowRank7[];
// 九星及以上棋谱
extern const char kFastRankFolder1[];
// 风魔及以上棋谱
extern const char kFastRankFolder2[];
// 电神及以上棋谱
extern const char kFastRankFolder3[];
// 地煞及以上棋谱
extern const char kFastRankFolder4[];
// 天罡及以上棋谱
extern const char kFastRankFolder5[];
// 无极及以上棋谱
extern const char kFastRankFolder6[];
// 北斗棋谱
extern const char kFastRankFolder7[];
// 九段及以上棋谱
extern const char kSlowRankFolder1[];
// 月将及以上棋谱
extern const char kSlowRankFolder2[];
// 日帅及以上棋谱
extern const char kSlowRankFolder3[];
// 人王及以上棋谱
extern const char kSlowRankFolder4[];
// 天帝及以上棋谱
extern const char kSlowRankFolder5[];
// 至尊及以上棋谱
extern const char kSlowRankFolder6[];
// 无上棋谱
extern const char kSlowRankFolder7[];
// 弦
extern const char kString[];
// 星
extern const char kStar[];
// 级
extern const char kGrade[];
// 段
extern const char kDan[];

// Result words of a display line, from red's view.
// -胜-
extern const char kWinDashes[];
//  胜
extern const char kWinBlanks[];
// -和-
extern const char kDrawDashes[];
//  和
extern const char kDrawBlanks[];
// -负-
extern const char kLossDashes[];
//  负
extern const char kLossBlanks[];

// Progress log of the sorter and the converter.
// ----------------------棋谱统计中,请稍候!-----------------------\r\n
extern const char kCountingLine[];
// 导入
extern const char kImport[];
// 导出
extern const char kExport[];
//  目录中
extern const char kInFolder[];
//  目录中mxq/pgn类型棋谱
extern const char kSorterInputKinds[];
// \r\n棋谱文件总数目：%5d 个\r\n\r\n----------------------棋谱分离中,请稍候!-----------------------\r\n
extern const char kSorterTotal[];
//  目录中mxq/pgn
extern const char kSorterOutputKinds[];
// 类型棋谱文件数目：%5d 个\r\n
extern const char kFileCount[];
// 类型棋谱文件数目：%5d 个\r\n棋谱分离完成！！\r\n
extern const char kSorterDone[];
// 类型棋谱文件数目：%5d 个 (胜:%5d 和:%5d 负:%5d) \r\n棋谱分离完成！！\r\n
extern const char kSorterPlayerDone[];
// /html/txt
inline constexpr char kConverterInputKinds[] = "/html/txt";
// 类型棋谱文件数目：%5d 个\r\n\r\n----------------------棋谱转换中,请稍候!-----------------------\r\n
extern const char kConverterTotal[];
// 类型棋谱文件数目：%5d 个\r\n棋谱转换完成！！\r\n
extern const char kConverterDone[];
// 操作失败的棋谱文件数目：%5d 个\r\n
extern const char kFailedCount[];
// 复制失败：
extern const char kCopyFailed[];
// 写入失败：
extern const char kWriteFailed[];
// 移动失败：
extern const char kMoveFailed[];
// 无法创建目录：
extern const char kFolderFailed[];
// 无法读取：
extern const char kNotRead[];
// 遇到不合理的着法，未转换：
extern const char kBadMoveNotConverted[];
// 遇到不合理着法而未转换的棋谱数目：%5d 个\r\n
extern const char kBadMoveCount[];
// 棋手名含有“--”，未转换：
extern const char kDashedNameNotConverted[];
// 未转换的棋谱文件数目：%5d 个\r\n
extern const char kUnconvertedCount[];
// 无法列出目录：
extern const char kListFailed[];

// Messages of a start that cannot go ahead.
// 请输入弈手名！\n
extern const char kNoPlayerName[];
// 弈手名不能含有“/”、“\”或“..”！
extern const char kBadPlayerName[];
// 请输入导入目录和导出目录！
extern const char kNoFolder[];
// 目录名含有无法转换的字符！
extern const char kBadFolder[];

// The header editor's confirmation and its failed save.
// 比赛名称： %s\r\n比赛地点： %s\r\n比赛日期： %s\r\n比赛轮次： %s\r\n红方队名： %s\r\n红方棋手： %s\r\n黑方队名：
// %s\r\n黑方棋手： %s
extern const char kHeaderConfirmation[];
// 棋谱文件保存失败：
extern const char kSaveFailed[];

// The record file types of the desktop association and the association's messages.
// fen 格式棋谱
extern const char kFenDescription[];
// pgn 格式棋谱
extern const char kPgnDescription[];
// xqf 格式棋谱
extern const char kXqfDescription[];
// mxq 格式棋谱
extern const char kMxqDescription[];
// che 格式棋谱
extern const char kCheDescription[];
// chn 格式棋谱
extern const char kChnDescription[];
// ccm 格式棋谱
extern const char kCcmDescription[];
// 程序路径含有无法写入桌面文件的字符！
extern const char kProgramPathNotUtf8[];
// 无法写入文件关联：
extern const char kAssociationWriteFailed[];

}  // namespace records::tool_words
