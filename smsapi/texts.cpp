/*
 * Builds the Chinese sentence for each way a gateway call can fail. Most functions return a fixed
 * literal or splice in a host, port, path or number exactly as given. Text that came from the
 * gateway goes through gateway_error, which has shown_message strip and shorten it first.
 */
#include "smsapi/texts.h"

#include <QString>

namespace smsapi::text {

std::string no_address() { return "未设置短信网关地址，请在 repairdesk.ini 的 [sms] 节填写 gateway"; }
std::string invalid_address() { return "短信网关地址无效，应为 https://主机/cgi/ 这样的地址"; }
std::string http_refused() { return "短信网关地址必须以 https:// 开头，只有本机地址可以使用 http://"; }
std::string ca_file_unreadable(std::string_view path) {
  return "短信网关的证书文件无法读取：" + std::string(path);
}
std::string no_tls() { return "本机不支持 https 加密连接，无法连接短信网关"; }
std::string cannot_connect(std::string_view host, int port) {
  return "无法连接短信网关 " + std::string(host) + ":" + std::to_string(port);
}
std::string no_answer(int seconds) { return "短信网关在 " + std::to_string(seconds) + " 秒内没有应答"; }
std::string dropped() { return "短信网关中断了连接"; }
std::string certificate(std::string_view host) { return "短信网关 " + std::string(host) + " 的证书未通过验证"; }
std::string http_status(int status) { return "短信网关返回了 HTTP 状态 " + std::to_string(status); }
std::string unreadable() { return "短信网关的应答无法识别"; }
std::string oversized() { return "短信网关的应答超过 64 KiB，已拒收"; }
std::string unknown_session() { return "短信会话不存在"; }
std::string client_not_loaded(std::string_view reason) {
  return "短信组件无法加载，请重新安装本系统（" + std::string(reason) + "）";
}

// A known code gets its own sentence, and only MOBILE adds the message, as the list of numbers.
// For any other code the message is shown by itself, or the code when cleaning leaves the message
// empty.
std::string gateway_error(std::string_view code, std::string_view message) {
  if (code == "AUTH") return "短信帐号或密码错误";
  if (code == "BALANCE") return "短信余额不足";
  if (code == "MOBILE") {
    const std::string numbers = shown_message(message);
    return "手机号码无效：" + (numbers.empty() ? std::string("没有号码") : numbers);
  }
  if (code == "TEXT") return "短信内容无效";
  if (code == "SESSION") return "短信会话已失效，请重新操作";
  const std::string shown = shown_message(message);
  if (!shown.empty()) return shown;
  return "短信网关返回了错误 " + shown_message(code);
}

std::string shown_message(std::string_view message) {
  const QString in = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  QString out;
  int characters = 0;
  // The limit counts characters kept, so removed ones use up none of the 200.
  for (qsizetype i = 0; i < in.size() && characters < 200; ++i) {
    const QChar c = in.at(i);
    // A surrogate pair is copied whole and counts once, so the cut at 200 never splits an emoji.
    if (c.isHighSurrogate() && i + 1 < in.size() && in.at(i + 1).isLowSurrogate()) {
      out += c;
      out += in.at(++i);
      ++characters;
      continue;
    }
    // Line breaks and tabs are control characters too: "a\nb" becomes "ab".
    if (c.category() == QChar::Other_Control || c.isSurrogate()) continue;
    out += c;
    ++characters;
  }
  return out.toStdString();
}

}  // namespace smsapi::text
