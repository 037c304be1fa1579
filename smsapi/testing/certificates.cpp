/*
 * Runs the openssl command to build a small set of test certificates in one directory: a
 * self-signed authority, then two server certificates signed by it. issue() reads ca.pem and
 * ca.key from that directory, so the authority has to be made first. A failing step throws and
 * leaves the files made so far.
 */
#include "smsapi/testing/certificates.h"

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <stdexcept>

namespace smsapi_testing {

namespace {

void openssl(const std::filesystem::path& dir, const QStringList& args) {
  QProcess p;
  // Relative file names in the arguments, such as "ca.pem", are looked up in dir.
  p.setWorkingDirectory(QString::fromStdString(dir.string()));
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("openssl"), args);
  // Also catches an openssl that cannot be started, for which waitForFinished() returns false.
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error("openssl " + args.join(' ').toStdString() + ": " + p.readAll().toStdString());
}

// A key and a certificate for `name` with the alternative names `san`, signed by the authority.
tls_files issue(const std::filesystem::path& dir, const std::string& name, const std::string& san) {
  const QString base = QString::fromStdString(name);
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // openssl reads it.
  std::ofstream(dir / (name + ".ext")) << "subjectAltName = " << san << "\n"
                                       << "basicConstraints = CA:FALSE\n"
                                       << "extendedKeyUsage = serverAuth\n";
  // -nodes leaves the key unencrypted, so no passphrase is asked for.
  openssl(dir, {"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                base + ".key", "-out", base + ".csr", "-subj", "/CN=" + base});
  openssl(dir, {"x509", "-req", "-in", base + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days",
                "3", "-out", base + ".pem", "-extfile", base + ".ext"});
  return {dir / (name + ".pem"), dir / (name + ".key")};
}

}  // namespace

certificates make_certificates(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  openssl(dir, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                "ca.key", "-out", "ca.pem", "-days", "3", "-subj", "/CN=repairdesk test authority", "-addext",
                "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  certificates c;
  c.ca = dir / "ca.pem";
  c.server = issue(dir, "gateway", "IP:127.0.0.1,DNS:localhost");
  c.other_host = issue(dir, "other", "DNS:other.example");
  return c;
}

}  // namespace smsapi_testing
