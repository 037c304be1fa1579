/*
 * Runs a small HTTP server on its own thread that answers the gateway protocol from accounts and
 * sessions in memory, or misbehaves as the selected fault demands. impl::run() sets up the
 * listener and the event loop, accept() gathers bytes into requests, serve() records each request
 * and applies the fault, and answer() does the protocol's work and logs accepted messages. The
 * methods of test_gateway are called from the test's thread and share accounts, sessions, fault
 * settings and counters with the server under the mutex m. The listener and its sockets are worked
 * on by the server thread alone.
 */
#include "smsapi/testing/test_gateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace smsapi_testing {

namespace {

using form = std::map<std::string, std::string>;

// A socket bound to 127.0.0.1:port (0: any free port) that shares its port with the gateway's
// other sockets only (SO_REUSEPORT, which no other server here sets): while the gateway refuses,
// such a socket, bound and not listening, keeps the port, so no other test's server can take it.
// -1 when it cannot be bound.
int port_socket(int port) {
  // SOCK_CLOEXEC keeps child processes from inheriting the socket, which would hold the port after
  // the gateway is gone.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Has to be set before bind(), and on every socket that is to share the port: a second bind
  // succeeds only when both carry the option.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Makes the bound socket listen and hands it to the server; false (the socket closed) when it fails.
bool listen_on(QTcpServer& server, int fd) {
  // Takes the -1 of a failed port_socket() directly, so callers can nest the two calls.
  if (fd < 0) return false;
  // listen() comes first because QTcpServer expects a descriptor that already listens. Once
  // setSocketDescriptor() succeeds, the server owns the descriptor and closes it.
  if (::listen(fd, 50) != 0 || !server.setSocketDescriptor(fd)) {
    ::close(fd);
    return false;
  }
  return true;
}

struct request {
  std::string method, target;
  std::map<std::string, std::string> headers;  // names in lower case
  QByteArray body;
};

// Changes ASCII letters only, whatever the locale, so that header names can be looked up in one
// spelling.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trim_blanks(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// A pair without "=" gets an empty value, and of a repeated name the last value stays.
form decode_form(const QByteArray& body) {
  form f;
  for (const QByteArray& pair : body.split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype eq = pair.indexOf('=');
    QByteArray name = eq < 0 ? pair : pair.left(eq);
    QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    // "+" is replaced before the percent decoding, so that an encoded plus survives: "a+b%2Bc"
    // becomes "a b+c".
    name.replace('+', ' ');
    value.replace('+', ' ');
    f[QByteArray::fromPercentEncoding(name).toStdString()] = QByteArray::fromPercentEncoding(value).toStdString();
  }
  return f;
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// A negative length leaves out Content-Length; the body then ends where the connection does.
// `extra` holds whole header lines, each with its own line end.
QByteArray head(int status, const char* type, qint64 length, const char* extra = "") {
  QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + " " + reason(status) + "\r\nContent-Type: " + type + "\r\n";
  if (length >= 0) h += "Content-Length: " + QByteArray::number(length) + "\r\n";
  h += extra;
  h += "\r\n";
  return h;
}

void write_reply(QTcpSocket* s, int status, const QByteArray& body, const char* type = "application/json; charset=utf-8",
                 const char* extra = "") {
  s->write(head(status, type, body.size(), extra) + body);
}

// 64 MiB, written as the socket drains, then the connection closed.
void stream_oversized(QTcpSocket* s, bool announced) {
  // 1024 times the client's limit of 64 KiB, so a client that reads on regardless is noticed.
  constexpr qint64 total = 64LL * 1024 * 1024;
  s->write(head(200, "application/json", announced ? total : -1, announced ? "" : "Connection: close\r\n"));
  // Shared, because the lambda lives on in the socket's connection after this function has
  // returned.
  auto left = std::make_shared<qint64>(total);
  auto more = [s, left] {
    // Keeps about 256 KiB queued at most; bytesWritten calls the lambda again as the socket
    // drains, so the 64 MiB are never in memory at once.
    while (*left > 0 && s->bytesToWrite() < 256 * 1024) {
      const qint64 n = std::min<qint64>(*left, 64 * 1024);
      s->write(QByteArray(static_cast<qsizetype>(n), ' '));
      *left -= n;
    }
    // Bytes still queued are sent before the connection closes.
    if (*left == 0) s->disconnectFromHost();
  };
  QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
  more();
}

// Eleven digits that begin with 13 to 19.
const QRegularExpression mobile_number(QStringLiteral("^1[3-9][0-9]{9}$"));
// A 0 with two or three more digits, an optional hyphen, then seven or eight digits, as in
// "010-12345678".
const QRegularExpression area_number(QStringLiteral("^0[0-9]{2,3}-?[0-9]{7,8}$"));

}  // namespace

// The code of run() and what it calls executes on the new thread; the QThread object itself
// belongs to the thread that made it. log and tls are set before the start and port before ready,
// and none of them changes afterwards. The state that changes later is guarded by m, except server
// and held, which belong to the server thread.
struct test_gateway::impl : QThread {
  std::filesystem::path log;
  std::optional<tls_files> tls;

  mutable std::mutex m;
  std::condition_variable started;
  // The condition the constructor waits for. It also covers a notification sent before the wait
  // begins, and spurious wake-ups.
  bool ready = false;
  std::string start_error;
  int port = 0;
  std::map<std::string, account> accounts;
  std::map<std::string, std::string> sessions;  // token → user
  fault current = fault::none;
  int delay_ms = 0;
  int error_status = 400;
  std::string error_code, error_message;
  int connections = 0;
  std::vector<std::string> requests;
  std::map<std::string, form> last_forms;

  QTcpServer* server = nullptr;  // on this thread
  int held = -1;                 // while refusing: the socket that keeps the port

  void run() override {
    // Local to run(), so the server is created and destroyed on the thread that uses it.
    std::unique_ptr<QTcpServer> s;
    if (tls) {
      auto ssl = std::make_unique<QSslServer>();
      QSslConfiguration c = QSslConfiguration::defaultConfiguration();
      QFile cert(QString::fromStdString(tls->certificate.string())), key(QString::fromStdString(tls->key.string()));
      if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
        c.setLocalCertificate(QSslCertificate(cert.readAll(), QSsl::Pem));
        // Read as an EC key, the kind make_certificates() produces; an RSA key would not load.
        c.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem));
      }
      c.setPeerVerifyMode(QSslSocket::VerifyNone);
      ssl->setSslConfiguration(c);
      // Counted at the start of the handshake, so a connection whose client refuses the
      // certificate counts too. Such a connection never becomes a pending one.
      QObject::connect(ssl.get(), &QSslServer::startedEncryptionHandshake, ssl.get(), [this](QSslSocket*) {
        std::lock_guard lock(m);
        ++connections;
      });
      s = std::move(ssl);
    } else {
      s = std::make_unique<QTcpServer>();
      // Connected before the slot that accepts, and slots run in the order of connection: a
      // connection is counted before its request is answered.
      QObject::connect(s.get(), &QTcpServer::pendingConnectionAvailable, s.get(), [this] {
        std::lock_guard lock(m);
        ++connections;
      });
    }
    server = s.get();
    QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this] {
      while (QTcpSocket* sock = server->nextPendingConnection()) accept(sock);
    });
    const bool listening = listen_on(*server, port_socket(0));
    {
      std::lock_guard lock(m);
      port = listening ? server->serverPort() : 0;
      if (!listening) start_error = "cannot listen on a local port";
      ready = true;
    }
    // By now port or start_error is set, so the constructor can go on in either case.
    started.notify_all();
    // Runs the event loop until quit(). If listening failed, the thread simply ends.
    if (listening) exec();
    server = nullptr;
    if (held >= 0) ::close(held);
  }

  // The buffer and the busy flag are kept alive by the read lambda, and so for as long as the
  // socket's connection to it exists.
  void accept(QTcpSocket* sock) {
    auto buffer = std::make_shared<QByteArray>();
    auto busy = std::make_shared<bool>(false);
    QObject::connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
    const auto read = [this, sock, buffer, busy] {
      *buffer += sock->readAll();
      // TCP may deliver a request in pieces or several at once. Each pass takes one complete
      // request off the buffer; an incomplete one stays until more arrives.
      while (!*busy) {
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        request r;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0).toStdString();
        r.target = first.value(1).toStdString();
        for (qsizetype i = 1; i < lines.size(); ++i) {
          const qsizetype colon = lines[i].indexOf(':');
          if (colon > 0)
            r.headers[lower(lines[i].left(colon).trimmed().toStdString())] = lines[i].mid(colon + 1).trimmed().toStdString();
        }
        const qsizetype length = r.headers.count("content-length") ? std::stoll(r.headers["content-length"]) : 0;
        // With the blank line found at 100 and a Content-Length of 20, 124 bytes are needed: the
        // head, the four bytes of the separator and the body.
        if (buffer->size() < end + 4 + length) return;
        r.body = buffer->mid(end + 4, length);
        buffer->remove(0, end + 4 + length);
        // serve() may set busy, which stops the loop; later bytes are still collected but not
        // handled meanwhile.
        serve(sock, r, *busy);
      }
    };
    QObject::connect(sock, &QTcpSocket::readyRead, sock, read);
    if (sock->bytesAvailable() > 0) read();  // what came with the handshake
  }

  void serve(QTcpSocket* sock, const request& r, bool& busy) {
    // "/cgi/v1/send" becomes "v1/send". A target outside /cgi/ stays as it is and matches no
    // endpoint in answer().
    std::string endpoint = r.target.rfind("/cgi/", 0) == 0 ? r.target.substr(5) : r.target;
    const form f = decode_form(r.body);
    fault now;
    int delay;
    {
      // Requests are recorded before the fault is applied, so a test also sees those that get no
      // proper answer. The lock ends with this block because answer() takes the same mutex, which
      // is not recursive.
      std::lock_guard lock(m);
      requests.push_back(endpoint);
      last_forms[endpoint] = f;
      now = current;
      delay = delay_ms;
    }
    switch (now) {
      case fault::none:
      // Refusing is done by set_fault() at the listener; a request that still gets here is
      // answered normally.
      case fault::refuse: break;
      // busy is never cleared, so the connection stays open and silent.
      case fault::hang: busy = true; return;
      case fault::drop: sock->disconnectFromHost(); busy = true; return;
      case fault::status_500: write_reply(sock, 500, "Internal Server Error", "text/plain"); return;
      case fault::malformed: write_reply(sock, 200, "{\"accepted\": "); return;
      case fault::oversized: busy = true; stream_oversized(sock, false); return;
      case fault::oversized_announced: busy = true; stream_oversized(sock, true); return;
      case fault::redirect:
        write_reply(sock, 302, "{}", "application/json", "Location: http://127.0.0.1:1/cgi/\r\n");
        return;
      case fault::error_reply: {
        int status;
        QJsonObject e;
        {
          // Copied under the lock and written after it, so the test can change the error
          // meanwhile.
          std::lock_guard lock(m);
          status = error_status;
          e.insert(QStringLiteral("code"), QString::fromStdString(error_code));
          e.insert(QStringLiteral("message"), QString::fromStdString(error_message));
        }
        write_reply(sock, status, QJsonDocument(QJsonObject{{QStringLiteral("error"), e}}).toJson(QJsonDocument::Compact));
        return;
      }
      case fault::slow: {
        busy = true;
        // With sock as context, the timer's call is dropped when the socket is destroyed. That
        // also keeps the reference to busy valid, as the flag lives in the socket's read lambda.
        // The request and form are captured as copies because the originals are gone by then.
        QTimer::singleShot(delay, sock, [this, sock, r, endpoint, f, &busy] {
          answer(sock, r, endpoint, f);
          busy = false;
          // Handles requests that were buffered during the delay and for which no new signal would
          // come. busy has to be false first, or the read loop would not start.
          emit sock->readyRead();
        });
        return;
      }
    }
    answer(sock, r, endpoint, f);
  }

  void answer(QTcpSocket* sock, const request& r, const std::string& endpoint, const form& f) {
    // A missing field reads as an empty string, so the checks below treat both alike.
    const auto get = [&f](const char* name) {
      const auto it = f.find(name);
      return it == f.end() ? std::string() : it->second;
    };
    const auto refuse = [sock](int status, const char* code, const QString& message) {
      const QJsonObject e{{QStringLiteral("code"), QString::fromLatin1(code)}, {QStringLiteral("message"), message}};
      write_reply(sock, status, QJsonDocument(QJsonObject{{QStringLiteral("error"), e}}).toJson(QJsonDocument::Compact));
    };
    const auto ok = [sock](const QJsonObject& o) { write_reply(sock, 200, QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    if (r.method != "POST") return refuse(405, "METHOD", QStringLiteral("POST only"));

    // Held to the end, so that checking the balance, charging it and writing the log line are one
    // step for the test's thread.
    std::lock_guard lock(m);
    if (endpoint == "v1/session") {
      const auto it = accounts.find(get("user"));
      // An unknown user and a wrong password get the same answer.
      if (it == accounts.end() || it->second.password != get("password"))
        return refuse(401, "AUTH", QStringLiteral("wrong user or password"));
      // Two random 64-bit numbers in hex, up to 32 digits; leading zeros are not padded.
      const QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                               QByteArray::number(QRandomGenerator::system()->generate64(), 16);
      sessions[token.toStdString()] = it->first;
      return ok({{QStringLiteral("session"), QString::fromLatin1(token)}});
    }
    if (endpoint != "v1/send" && endpoint != "v1/balance" && endpoint != "v1/close")
      return refuse(404, "NOT_FOUND", QStringLiteral("no such request"));
    const auto s = sessions.find(get("session"));
    if (s == sessions.end()) return refuse(401, "SESSION", QStringLiteral("unknown session"));
    // Finds an existing entry: sessions hold only names taken from accounts, and accounts are not
    // removed.
    account& a = accounts[s->second];
    if (endpoint == "v1/balance") return ok({{QStringLiteral("balance"), static_cast<qint64>(a.balance)}});
    if (endpoint == "v1/close") {
      sessions.erase(s);
      return ok({{QStringLiteral("closed"), true}});
    }

    std::vector<std::string> numbers, invalid;
    const std::string mobile = get("mobile");
    std::size_t from = 0;
    // "010-12345678; abc;" yields one valid number and the invalid "abc"; the empty item after the
    // last ";" is skipped.
    for (;;) {
      const std::size_t to = mobile.find(';', from);
      const std::string item = trim_blanks(mobile.substr(from, to == std::string::npos ? std::string::npos : to - from));
      if (!item.empty()) {
        const QString q = QString::fromStdString(item);
        (mobile_number.match(q).hasMatch() || area_number.match(q).hasMatch() ? numbers : invalid).push_back(item);
      }
      if (to == std::string::npos) break;
      from = to + 1;
    }
    // One invalid number refuses the whole request, and the message lists the invalid ones. With
    // no number at all that list is empty.
    if (!invalid.empty() || numbers.empty()) {
      std::string list;
      for (const auto& n : invalid) list += (list.empty() ? "" : ";") + n;
      return refuse(400, "MOBILE", QString::fromStdString(list));
    }
    const std::string text = get("text");
    if (text.empty()) return refuse(400, "TEXT", QStringLiteral("empty text"));
    // One unit per number, whatever the length of the text. A balance of 2 with 3 numbers is
    // refused and stays 2.
    if (a.balance < static_cast<long>(numbers.size())) return refuse(402, "BALANCE", QStringLiteral("balance too low"));
    a.balance -= static_cast<long>(numbers.size());

    QJsonArray list;
    for (const auto& n : numbers) list.append(QString::fromStdString(n));
    const QJsonObject line{{QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                           {QStringLiteral("user"), QString::fromStdString(a.user)},
                           {QStringLiteral("mobiles"), list},
                           {QStringLiteral("text"), QString::fromStdString(text)},
                           {QStringLiteral("ctx"), QString::fromStdString(get("ctx"))}};
    // Written before the reply, and closed at the end of the statement, so a client that has its
    // answer finds the message in the log.
    std::ofstream(log, std::ios::app | std::ios::binary) << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString()
                                                          << "\n";
    return ok({{QStringLiteral("accepted"), static_cast<qint64>(numbers.size())}});
  }
};

test_gateway::test_gateway(std::vector<account> accounts, std::filesystem::path log, std::optional<tls_files> tls)
    : d_(std::make_unique<impl>()) {
  d_->log = std::move(log);
  d_->tls = std::move(tls);
  // Of two accounts with the same user, the later one stays.
  for (auto& a : accounts) d_->accounts[a.user] = a;
  // Creates the log when it is missing and leaves an existing one as it is, so it can be read
  // before the first message.
  std::ofstream(d_->log, std::ios::app).flush();
  d_->start();
  std::unique_lock lock(d_->m);
  // Returns with the port known or the failure recorded.
  d_->started.wait(lock, [this] { return d_->ready; });
  if (d_->port == 0) {
    const std::string why = d_->start_error;
    lock.unlock();
    // run() ends by itself after a failure, but it has to be joined before d_ is destroyed:
    // destroying a QThread that still runs aborts the program. The destructor does not run for a
    // constructor that throws.
    d_->wait();
    throw std::runtime_error("test gateway: " + why);
  }
}

test_gateway::~test_gateway() {
  // Ends the event loop and joins the thread before the state it uses is destroyed.
  d_->quit();
  d_->wait();
}

// Needs no lock: the port is set once, before the constructor returns.
int test_gateway::port() const { return d_->port; }
bool test_gateway::tls() const { return d_->tls.has_value(); }
const std::filesystem::path& test_gateway::log_file() const { return d_->log; }

void test_gateway::set_fault(fault f, int delay_ms) {
  fault before;
  {
    std::lock_guard lock(d_->m);
    before = d_->current;
    d_->current = f;
    d_->delay_ms = delay_ms;
  }
  // Only a change into or out of refusing touches the listener. From none to hang, for example,
  // the new fault is simply read at the next request.
  if ((f == fault::refuse) == (before == fault::refuse)) return;
  const int port = d_->port;
  // Runs on the server's thread and blocks until it is done, so on return new connections are
  // already refused or accepted again. The lock must not be held here: a slot on that thread
  // waiting for m would never let this call run.
  QMetaObject::invokeMethod(
      d_->server,
      [this, f, port] {
        if (f == fault::refuse) {
          // The port stays held (bound, not listening) before the listener goes.
          d_->held = port_socket(port);
          d_->server->close();
          // A stopped gateway keeps no connection either.
          for (QTcpSocket* s : d_->server->findChildren<QTcpSocket*>()) s->abort();
        } else {
          // Listens on the held socket again, so the address given to clients stays the same.
          // listen_on() takes over or closes the descriptor, hence the -1 after it.
          listen_on(*d_->server, d_->held >= 0 ? d_->held : port_socket(port));
          d_->held = -1;
        }
      },
      Qt::BlockingQueuedConnection);
}

void test_gateway::error_reply(int status, std::string code, std::string message) {
  // The fault and its details change under one lock, so a request that sees error_reply also finds
  // the matching status and texts.
  std::lock_guard lock(d_->m);
  d_->current = fault::error_reply;
  d_->error_status = status;
  d_->error_code = std::move(code);
  d_->error_message = std::move(message);
}

void test_gateway::expire_sessions() {
  std::lock_guard lock(d_->m);
  // Tokens given out before get a 401 "SESSION" from now on, until the client opens a new session;
  // balances stay.
  d_->sessions.clear();
}

int test_gateway::connections() const {
  std::lock_guard lock(d_->m);
  return d_->connections;
}

std::vector<std::string> test_gateway::requests() const {
  std::lock_guard lock(d_->m);
  // Returned as a copy made under the lock, since the server thread may go on adding requests.
  return d_->requests;
}

std::map<std::string, std::string> test_gateway::last_form(const std::string& endpoint) const {
  std::lock_guard lock(d_->m);
  const auto it = d_->last_forms.find(endpoint);
  return it == d_->last_forms.end() ? std::map<std::string, std::string>() : it->second;
}

long test_gateway::balance(const std::string& user) const {
  std::lock_guard lock(d_->m);
  const auto it = d_->accounts.find(user);
  // -1 stands for an unknown user.
  return it == d_->accounts.end() ? -1 : it->second.balance;
}

}  // namespace smsapi_testing
