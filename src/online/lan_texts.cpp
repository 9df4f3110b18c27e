// The texts lan_texts.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "online/lan_texts.h"

namespace online {

const char* const kLanWaiting = "{* %s 等待对局中... *}";
const char* const kLanGameStarts = "{* %s vs %s 对局开始 *}";
const char* const kLanPeerLeft = "对方断开连接，结束联网对弈！";
const char* const kLanWeLeft = "我方断开连接，结束联网对弈！";
const char* const kLanNoServer = "连接服务器失败，结束联网对弈！";
const char* const kLanCannotListen = "无法监听端口%d，结束联网对弈！";
const char* const kLanRedWon = "对局结束，红方胜！";
const char* const kLanRedLost = "对局结束，红方负！";
const char* const kLanDrawn = "对局结束，和棋！";
const char* const kLanUnknownResult = "对局结束，结果未知：（";
const char* const kLanPeerClaims = "对方称：%s本方规则未见此结果。";
const char* const kLanConnectedAsk = "[%s]\r\n\r\n已连接，是否开始对弈(是则需等待对方回应)？";
const char* const kLanPeerAgreedAsk = "对方已同意对局，开始对局吗？";
const char* const kLanDrawOfferAsk = "对方议和，同意和棋吗？";
const char* const kLanLoadEngineFirst = "请先加载引擎！\n";
const char* const kLanPeerSays = "他说： \r\n%s\r\n";
const char* const kLanYouSay = "你说： \r\n%s\r\n";
const char* const kLanComboAgree = "同意对局";
const char* const kLanComboResign = "认输";
const char* const kLanComboDraw = "议和";
const char* const kLanComboQuit = "退出";

}  // namespace online
