#pragma once

// A temporary home for the browser's tests: HOME and the XDG folders point
// inside it before the application (and any setting) is made, so the user's
// own folders and settings are never read or written.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Points HOME and the XDG folders at folders inside h, making them.
inline void pointHomeAt(const QString &h) {
  const char *xdg[][2] = {{"XDG_CONFIG_HOME", "/.config"},   {"XDG_DATA_HOME", "/.local/share"},
                          {"XDG_CACHE_HOME", "/.cache"},     {"XDG_RUNTIME_DIR", "/.runtime"},
                          {"XDG_DOCUMENTS_DIR", "/Documents"}, {"XDG_DESKTOP_DIR", "/Desktop"},
                          {"XDG_DOWNLOAD_DIR", "/Downloads"}};
  QDir().mkpath(h);
  qputenv("HOME", h.toLocal8Bit());
  for (const auto &var : xdg) {
    QDir().mkpath(h + var[1]);
    qputenv(var[0], (h + var[1]).toLocal8Bit());
  }
  QFile::setPermissions(h + "/.runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
  // The desktop and download folders as the standard paths read them.
  QFile dirs(h + "/.config/user-dirs.dirs");
  if (dirs.open(QIODevice::WriteOnly))
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
}

class BrowserTestHome {
public:
  QTemporaryDir home;

  BrowserTestHome() { pointHomeAt(home.path()); }

  QString path(const QString &sub = QString()) const {
    return sub.isEmpty() ? home.path() : home.path() + "/" + sub;
  }
};
