#pragma once

// A repository served by svnserve on loopback to two users with passwords,
// alice and bob, each with a working copy and a client settings folder of
// their own in which the client keeps their credentials, as on their own
// accounts. The client folder's "svn" logs every argument list and runs the
// real client with the settings folder of the user whose working copy (the
// folder named after them) it runs in.

#include "vc_fixture.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace vcfixture {

class ServedRepository {
public:
  QTemporaryDir root;
  QString url;           // svn://127.0.0.1:<port>
  QString clientFolder;  // holds the logging "svn"
  QString logPath;

  ServedRepository() = default;
  ServedRepository(const ServedRepository &)            = delete;
  ServedRepository &operator=(const ServedRepository &) = delete;

  ~ServedRepository() {
    if (m_server.state() == QProcess::NotRunning) return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
      m_server.kill();
      m_server.waitForFinished(10000);
    }
  }

  static QString password(const QString &user) { return user + "-pw"; }
  // The working copy and the client settings folder of a user.
  QString copy(const QString &user) const { return canonical() + "/" + user; }
  QString settings(const QString &user) const { return canonical() + "/settings-" + user; }

  // The repository, its server, and the working copies of alice and bob
  // checked out with their passwords, which their clients keep.
  bool make() {
    if (!root.isValid() || QStandardPaths::findExecutable("svnserve").isEmpty()) return false;
    const QString repo = canonical() + "/repo";
    if (run("svnadmin", {"create", repo}).exitCode != 0) return false;
    if (!writeFile(repo + "/conf/svnserve.conf",
                   "[general]\nanon-access = none\nauth-access = write\npassword-db = passwd\n"))
      return false;
    QByteArray users = "[users]\n";
    for (const char *user : {"alice", "bob"})
      users += QByteArray(user) + " = " + password(user).toUtf8() + "\n";
    if (!writeFile(repo + "/conf/passwd", users)) return false;
    if (!startServer(repo)) return false;
    for (const QString &user : {QStringLiteral("alice"), QStringLiteral("bob")}) {
      // What the user's own client settings allow: passwords kept in its
      // folder, with no desktop keyring to ask.
      if (!writeFile(settings(user) + "/servers", "[global]\nstore-plaintext-passwords = yes\n") ||
          !writeFile(settings(user) + "/config", "[auth]\npassword-stores =\n"))
        return false;
      if (as(user, {"checkout", "-q", "--username", user, "--password-from-stdin", "--", url,
                    copy(user)},
             canonical(), password(user).toUtf8() + "\n")
              .exitCode != 0)
        return false;
    }
    return writeClient();
  }

  // svn as the user, with the credentials the user's client keeps.
  Result as(const QString &user, const QStringList &args, const QString &folder = QString(),
            const QByteArray &input = QByteArray()) const {
    QStringList all = args;
    all.insert(1, "--non-interactive");
    all.insert(1, settings(user));
    all.insert(1, "--config-dir");
    return run("svn", all, folder.isEmpty() ? copy(user) : folder, input);
  }

  // A credential kept in the user's client for another realm, as the client
  // writes it after a log-in there.
  bool keepCredential(const QString &user, const QString &realm, const QString &userName) const {
    auto field = [](const QByteArray &key, const QByteArray &value) {
      return "K " + QByteArray::number(key.size()) + "\n" + key + "\nV " +
             QByteArray::number(value.size()) + "\n" + value + "\n";
    };
    const QByteArray realmBytes = realm.toUtf8();
    const QString name =
        QCryptographicHash::hash(realmBytes, QCryptographicHash::Md5).toHex();
    return writeFile(settings(user) + "/auth/svn.simple/" + name,
                     field("passtype", "simple") + field("svn:realmstring", realmBytes) +
                         field("username", userName.toUtf8()) + "END\n");
  }

  // The argument lists the program ran since the last clearLog.
  QList<QStringList> commands() const {
    QList<QStringList> result;
    for (const QString &line : QString::fromUtf8(readFile(logPath)).split('\n')) {
      QStringList fields = line.split(QChar(0x1f));
      if (fields.takeFirst() == "CMD") result.append(fields);
    }
    return result;
  }
  void clearLog() const { QFile::remove(logPath); }

private:
  QProcess m_server;

  QString canonical() const { return QFileInfo(root.path()).canonicalFilePath(); }

  // svnserve on a port that was free a moment before; another one when
  // something took it meanwhile.
  bool startServer(const QString &repo) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
      const quint16 port = probe.serverPort();
      probe.close();
      m_server.start("svnserve", {"-d", "--foreground", "--listen-host", "127.0.0.1",
                                  "--listen-port", QString::number(port), "-r", repo});
      if (!m_server.waitForStarted(10000)) return false;
      // Ready once it answers; gone when the port was taken.
      for (;;) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(5000)) {
          url = QString("svn://127.0.0.1:%1").arg(port);
          return true;
        }
        if (m_server.waitForFinished(20)) break;
      }
    }
    return false;
  }

  bool writeClient() {
    clientFolder = canonical() + "/client";
    logPath      = canonical() + "/client.log";
    const QByteArray realSvn = QStandardPaths::findExecutable("svn").toUtf8();
    // The user is the one whose working copy (the folder named after them)
    // holds the folder the client runs in.
    const QByteArray body =
        "{ printf 'CMD'; for a in \"$@\"; do printf '\\037%s' \"$a\"; done; printf '\\n'; } >> '" +
        logPath.toUtf8() + "'\n"
        "root='" + canonical().toUtf8() + "'\n"
        "here=\"$(pwd -P)/\"\n"
        "user=nobody\n"
        "case \"$here\" in \"$root\"/*/*)\n"
        "  rest=\"${here#\"$root\"/}\"; user=\"${rest%%/*}\" ;;\n"
        "esac\n"
        "exec '" + realSvn + "' --config-dir \"$root/settings-$user\" \"$@\"\n";
    return vcfixture::writeClient(clientFolder, body);
  }
};

}  // namespace vcfixture
