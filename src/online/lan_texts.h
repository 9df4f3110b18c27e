#pragma once
// The LAN game's texts for the user (status lines, questions, chat headings), in GBK, each with
// its reading.

namespace online {

// {* %s 等待对局中... *}
extern const char* const kLanWaiting;
// {* %s vs %s 对局开始 *}
extern const char* const kLanGameStarts;
// 对方断开连接，结束联网对弈！
extern const char* const kLanPeerLeft;
// 我方断开连接，结束联网对弈！
extern const char* const kLanWeLeft;
// 连接服务器失败，结束联网对弈！
extern const char* const kLanNoServer;
// 无法监听端口%d，结束联网对弈！
extern const char* const kLanCannotListen;
// 对局结束，红方胜！
extern const char* const kLanRedWon;
// 对局结束，红方负！
extern const char* const kLanRedLost;
// 对局结束，和棋！
extern const char* const kLanDrawn;
// 对局结束，结果未知：（
extern const char* const kLanUnknownResult;
// 对方称：%s本方规则未见此结果。 (a result the peer announced that our rules do not find)
extern const char* const kLanPeerClaims;

// Questions.
// [%s]\r\n\r\n已连接，是否开始对弈(是则需等待对方回应)？
extern const char* const kLanConnectedAsk;
// 对方已同意对局，开始对局吗？
extern const char* const kLanPeerAgreedAsk;
// 对方议和，同意和棋吗？
extern const char* const kLanDrawOfferAsk;
// 请先加载引擎！
extern const char* const kLanLoadEngineFirst;

// Chat, as the log shows it.
// 他说：
extern const char* const kLanPeerSays;
// 你说：
extern const char* const kLanYouSay;

// The LAN command combo's entries, found inside its text: 同意对局, 认输, 议和, 退出.
extern const char* const kLanComboAgree;
extern const char* const kLanComboResign;
extern const char* const kLanComboDraw;
extern const char* const kLanComboQuit;

}  // namespace online
