/*
 * Runs the Python gateway script as a child process and learns its port from the first line it
 * prints. The constructor writes the accounts to a file beside the log, passes both paths as
 * arguments and blocks until the port line has come or the wait fails. stop() ends the process and
 * is also called by the destructor.
 */
#include "smsapi/testing/reference_gateway.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace smsapi_testing {

std::filesystem::path reference_gateway::script() {
  const char* source = std::getenv("REPAIRDESK_SOURCE_DIR");
  // An unset and an empty variable both fall back to the path compiled in.
  const std::filesystem::path top = source && *source ? source : REPAIRDESK_SOURCE_DIR_DEFAULT;
  return top / "smsapi" / "reference" / "sms_gateway.py";
}

reference_gateway::reference_gateway(const std::vector<account>& accounts, std::filesystem::path log,
                                     std::optional<tls_files> tls)
    : process_(std::make_unique<QProcess>()), log_(std::move(log)), tls_(tls.has_value()) {
  QJsonObject list;
  for (const auto& a : accounts)
    list.insert(QString::fromStdString(a.user), QJsonObject{{QStringLiteral("password"), QString::fromStdString(a.password)},
                                                            {QStringLiteral("balance"), static_cast<qint64>(a.balance)}});
  const std::filesystem::path accounts_file = log_.string() + ".accounts.json";
  std::ofstream(accounts_file, std::ios::binary) << QJsonDocument(list).toJson().toStdString();

  // Port 0 asks for any free port, so the number has to be read back from the output.
  QStringList args{QString::fromStdString(script().string()), QStringLiteral("--port"), QStringLiteral("0"),
                   QStringLiteral("--accounts"), QString::fromStdString(accounts_file.string()), QStringLiteral("--log"),
                   QString::fromStdString(log_.string())};
  if (tls)
    args << QStringLiteral("--cert") << QString::fromStdString(tls->certificate.string()) << QStringLiteral("--key")
         << QString::fromStdString(tls->key.string());
  // Errors go to the test's own stderr and cannot mix with the port line.
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->start(QStringLiteral("python3"), args);
  // The server's first line: "port=<n>".
  QByteArray line;
  while (!line.contains('\n') && process_->waitForReadyRead(10000)) line += process_->readAllStandardOutput();
  // The wait may have ended with nothing or only part of a line. stop() is called here because a
  // constructor that throws runs no destructor.
  if (!line.startsWith("port=")) {
    stop();
    throw std::runtime_error("reference gateway did not start: " + line.toStdString());
  }
  // "port=40123\n" gives 40123.
  port_ = line.mid(5).trimmed().toInt();
}

reference_gateway::~reference_gateway() { stop(); }

void reference_gateway::stop() {
  // Lets the destructor follow an explicit stop().
  if (process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  // A process still running 5 s after the polite request is killed.
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished(5000);
  }
}

}  // namespace smsapi_testing
