// The texts of the server's reply codes, as the layout table gives them, for the tests of the
// connection's rules and of the connection against the stand-in server.
#pragma once

#include <cstdint>

struct ReplyText {
  std::uint32_t code;
  const char* text;  // null: the code has no text
};

inline constexpr ReplyText kServerReplyTexts[] = {
    {1000, "对象不存在。"},
    {1001, "对象已存在。"},
    {1010, "请求处理失败。"},
    {10000, "不支持的请求。"},
    {210008, "用户认证失败。"},
    {210010, "游戏还没有准备好,请稍候再旁观。"},
    {210020, "没有空余的旁观位置。"},
    {210060, "进入游戏失败，请重新开始。"},
    {210070, "进入游戏失败，请重新开始。"},
    {210078, "进入游戏失败，请重新开始。"},
    {12345, nullptr},
};
