// An installation without the client's module: the front, linked into a program as it is into
// the real one, fails every call with its result and a clear text, and never crashes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace {

TEST(ClientMissing, EveryCallFailsWithItsResultAndTheOpenSaysWhy) {
  const char* const password = "s3cret-wörd";
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("LD_LIBRARY_PATH"));  // the module is looked for where the program's run path says
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(SMS_CLIENT_MISSING),
          {QStringLiteral("https://sms.example.com/cgi/"), QStringLiteral("shop"), QString::fromUtf8(password)});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const std::string out = p.readAllStandardOutput().toStdString();
  EXPECT_EQ(out.find(password), std::string::npos);

  const QStringList lines = QString::fromStdString(out).split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 8) << out;
  EXPECT_EQ(lines[0], QStringLiteral("-2"));  // as a setting of the installation
  const QString not_loaded = lines[1];
  EXPECT_TRUE(not_loaded.startsWith(QStringLiteral("短信组件无法加载，请重新安装本系统（"))) << out;
  EXPECT_TRUE(not_loaded.contains(QStringLiteral("libsmsapi_client.so"))) << out;  // the dynamic linker's reason
  EXPECT_EQ(lines[2], QStringLiteral("-1"));  // no session can be open
  EXPECT_EQ(lines[3], QStringLiteral("-1"));
  EXPECT_EQ(lines[4], QStringLiteral("-1"));
  EXPECT_EQ(lines[5], QStringLiteral("短信会话不存在"));
  EXPECT_EQ(lines[6], QStringLiteral("-1"));
  // The settings window cannot check an address without the module, and says so.
  EXPECT_EQ(lines[7], not_loaded);
}

}  // namespace
