/*
 * Builds the address and reads the message log for the test gateways, using only their port(),
 * tls() and log_file(). log() parses what log_bytes() returns, and each call reads the file again,
 * so later messages are included.
 */
#include "smsapi/testing/gateway.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <sstream>

namespace smsapi_testing {

std::string gateway::base() const {
  return std::string(tls() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) + "/cgi/";
}

std::string gateway::log_bytes() const {
  // A file that cannot be opened gives an empty string, and so an empty log.
  std::ifstream in(log_file(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<sent_message> gateway::log() const {
  std::vector<sent_message> out;
  std::istringstream in(log_bytes());
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // A line that is not a JSON object yields a message with empty fields, not an error.
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    sent_message m;
    m.user = o.value(QStringLiteral("user")).toString().toStdString();
    for (const auto& v : o.value(QStringLiteral("mobiles")).toArray()) m.mobiles.push_back(v.toString().toStdString());
    m.text = o.value(QStringLiteral("text")).toString().toStdString();
    m.ctx = o.value(QStringLiteral("ctx")).toString().toStdString();
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace smsapi_testing
