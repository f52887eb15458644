#pragma once

// Acting as the unprivileged user "nobody" for a while, so that file
// permissions apply to the program as they do to a user: root passes every
// permission check. Needs a test run as root (the test skips otherwise).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

constexpr uid_t kNobodyUid = 65534;

// The effective user is uid for the lifetime of the object.
class ActingUser {
  uid_t m_saved;

public:
  explicit ActingUser(uid_t uid) : m_saved(::geteuid()) {
    if (uid != m_saved && ::seteuid(uid) != 0) qFatal("cannot act as user %u", unsigned(uid));
  }
  ~ActingUser() {
    if (::geteuid() != m_saved && ::seteuid(m_saved) != 0) qFatal("cannot act as root again");
  }
  ActingUser(const ActingUser &) = delete;
  ActingUser &operator=(const ActingUser &) = delete;
};

inline bool canActAsNobody() { return ::geteuid() == 0; }

// Gives the file or folder to nobody.
inline bool giveToNobody(const QString &path) {
  return ::chown(QFile::encodeName(path).constData(), kNobodyUid, kNobodyUid) == 0;
}

// Gives a symbolic link itself (not what it points to) to nobody.
inline bool giveLinkToNobody(const QString &path) {
  return ::lchown(QFile::encodeName(path).constData(), kNobodyUid, kNobodyUid) == 0;
}

// A file with these bytes, left there by nobody.
inline bool writeAsNobody(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  file.close();
  return giveToNobody(path);
}

inline bool setMode(const QString &path, mode_t mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
