#include "tenv.h"

#include "replacingfile.h"
#include "texception.h"
#include "tsystem.h"

#include "tfilepath.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace {

const char *const kApplicationName    = "Quilbo";
const char *const kApplicationVersion = "0.1.0";
const char *const kPortableStuffName  = "quilbostuff";
// Where an installed program finds what ships with it: <prefix>/bin/quilbo
// takes <prefix>/share/quilbo/stuff.
const char *const kInstalledStuffPath = "../share/quilbo/stuff";
const char *const kEnvFileName        = "env.ini";

// The system folder keys with their place inside the stuff folder.
const std::map<std::string, std::string> &defaultSubFolders() {
  static const std::map<std::string, std::string> folders = {
      {"ROOT", ""},
      {"PROFILES", "profiles"},
      {"CONFIG", "config"},
      {"PROJECTS", "projects"},
      {"LIBRARY", "library"},
      {"STUDIOPALETTE", "studiopalette"},
      {"FXPRESETS", "fxs"},
      {"CACHEROOT", "cache"}};
  return folders;
}

// The only system folder the program reads but never writes.
bool isReadOnlyKey(const std::string &key) { return key == "CONFIG"; }

struct EnvSettings {
  QMutex mutex;
  std::string rootVarName  = "QUILBOROOT";
  std::string systemPrefix = "QUILBO";
  std::string applicationFileName;
  std::map<std::string, QString> argPaths;
  QString profileDir;
  bool fallbackStuffSet = false;
  QString fallbackStuff;
};

EnvSettings &settings() {
  static EnvSettings s;
  return s;
}

// The recorded program file when it is a path; a bare name was looked up
// along PATH, and Qt knows better where the program is.
QString applicationDir() {
  QString file;
  {
    QMutexLocker lock(&settings().mutex);
    file = QString::fromLocal8Bit(settings().applicationFileName.c_str());
  }
  if (file.contains('/') || file.contains('\\')) return QFileInfo(file).absolutePath();
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QString();
}

QString portableStuffDir() {
  QString dir = applicationDir();
  if (dir.isEmpty()) return QString();
  QString stuff = QDir(dir).filePath(kPortableStuffName);
  return QFileInfo(stuff).isDir() ? QDir::cleanPath(stuff) : QString();
}

QString installedStuffDir() {
  QString dir = applicationDir();
  if (dir.isEmpty()) return QString();
  QString stuff = QDir(dir).filePath(kInstalledStuffPath);
  return QFileInfo(stuff).isDir() ? QDir::cleanPath(stuff) : QString();
}

#if defined(QUILBO_SOURCE_STUFF_DIR) && defined(QUILBO_BINARY_DIR)
bool sameFolder(const QString &a, const QString &b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}
#endif

// A build elsewhere, or a program copied out of the build folder, must not
// reach into somebody's checkout: only the program at the top of the build
// folder takes the source tree's stuff folder.
QString fallbackStuffDir() {
  QString dir;
  bool isSet;
  {
    QMutexLocker lock(&settings().mutex);
    isSet = settings().fallbackStuffSet;
    dir   = settings().fallbackStuff;
  }
  if (!isSet) {
#if defined(QUILBO_SOURCE_STUFF_DIR) && defined(QUILBO_BINARY_DIR)
    if (sameFolder(applicationDir(), QStringLiteral(QUILBO_BINARY_DIR)))
      dir = QStringLiteral(QUILBO_SOURCE_STUFF_DIR);
#endif
  }
  if (dir.isEmpty() || !QFileInfo(dir).isDir()) return QString();
  return QDir::cleanPath(dir);
}

QString argPath(const std::string &key) {
  QMutexLocker lock(&settings().mutex);
  auto it = settings().argPaths.find(key);
  return it == settings().argPaths.end() ? QString() : it->second;
}

QString environmentPath(const std::string &varName) {
  return QDir::cleanPath(qEnvironmentVariable(varName.c_str()).trimmed());
}

enum class StuffOrigin { None, Argument, Environment, Portable, Installed, Fallback };

struct Stuff {
  QString dir;
  StuffOrigin origin = StuffOrigin::None;
};

Stuff stuff() {
  Stuff s;
  if (!(s.dir = argPath("ROOT")).isEmpty())
    s.origin = StuffOrigin::Argument;
  else if (!(s.dir = environmentPath(TEnv::getRootVarName())).isEmpty())
    s.origin = StuffOrigin::Environment;
  else if (!(s.dir = portableStuffDir()).isEmpty())
    s.origin = StuffOrigin::Portable;
  else if (!(s.dir = installedStuffDir()).isEmpty())
    s.origin = StuffOrigin::Installed;
  else if (!(s.dir = fallbackStuffDir()).isEmpty())
    s.origin = StuffOrigin::Fallback;
  return s;
}

QString child(const QString &folder, const std::string &sub) {
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromStdString(sub));
}

struct SystemFolder {
  QString dir;
  // The program put the folder in the user's data folder, away from the
  // stuff folder's own child of that name: nobody chose it.
  bool inUserData = false;
};

SystemFolder resolveSystemFolder(const std::string &key) {
  SystemFolder f;
  auto it = defaultSubFolders().find(key);
  if (it == defaultSubFolders().end()) return f;
  if (key == "ROOT") {
    f.dir = stuff().dir;
    return f;
  }
  f.dir = argPath(key);
  if (f.dir.isEmpty()) f.dir = child(argPath("ROOT"), it->second);
  if (f.dir.isEmpty()) f.dir = environmentPath(TEnv::getSystemVarPrefix() + key);
  if (f.dir.isEmpty()) {
    const Stuff s = stuff();
    // The source tree's and an installed stuff folder are not the user's to
    // write: what is written goes to the user's data folder.
    f.inUserData = (s.origin == StuffOrigin::Fallback || s.origin == StuffOrigin::Installed) &&
                   !isReadOnlyKey(key);
    f.dir        = child(f.inUserData ? TEnv::getUserDataDir() : s.dir, it->second);
  }
  return f;
}

QString systemFolder(const std::string &key) { return resolveSystemFolder(key).dir; }

// The system folders whose shipped files are read from the system folder
// itself. The profiles' templates and the configuration are read from the
// stuff folder, wherever the user's own files go.
const char *const kShippedKeys[] = {"LIBRARY", "STUDIOPALETTE", "FXPRESETS"};

QString reasonOf(const TException &e) { return QString::fromStdWString(e.getMessage()); }

// Makes the folder and its missing parents; throws TSystemException with the
// system's reason.
void makeFolder(const QString &path) {
  if (QFileInfo(path).isDir()) return;
  const QString parent = QFileInfo(path).absolutePath();
  if (parent != path) makeFolder(parent);
  if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return;
  const int err = errno;
  if (err != EEXIST || !QFileInfo(path).isDir()) throw TSystemException(TFilePath(path), err);
}

// Copies one shipped file to a place that has none; what is there stays.
void installShippedFile(const QString &source, const QString &target, QStringList &problems) {
  try {
    makeFolder(QFileInfo(target).absolutePath());
    TSystem::copyFile(TFilePath(target), TFilePath(source), false);
    // Shipped files may be read-only where they are installed; the user's
    // copy is the user's to change.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner |
                                      QFileDevice::WriteOwner);
  } catch (const TException &e) {
    // Another start that copied it meanwhile is as good.
    if (!QFileInfo::exists(target)) problems << reasonOf(e);
  }
}

// The user's name as a plain folder name, never a path.
QString userFolderName() {
  QString name;
  for (const char *var : {"USER", "USERNAME", "LOGNAME"}) {
    name = qEnvironmentVariable(var).trimmed();
    if (!name.isEmpty()) break;
  }
  for (QChar &c : name)
    if (!(c.isLetterOrNumber() || c == '.' || c == '_' || c == '-')) c = '_';
  if (name.isEmpty() || name == "." || name == "..") name = "user";
  return name;
}

// Keys and values are written one "key=value" a line; backslash escapes the
// characters that would break a line or a key.
QString escape(const QString &text, bool isKey) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (isKey && (c == '=' || c == '[' || c == ';' || c == '#'))
      out += QString("\\x%1;").arg(c.unicode(), 0, 16);
    else
      out += c;
  }
  return out;
}

QString unescape(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    QChar n = text[++i];
    if (n == 'n')
      out += '\n';
    else if (n == 'r')
      out += '\r';
    else if (n == 'x') {
      int end = text.indexOf(';', i);
      bool ok = false;
      uint code = end > i ? text.mid(i + 1, end - i - 1).toUInt(&ok, 16) : 0;
      if (ok && code <= 0xffff) {
        out += QChar(ushort(code));
        i = end;
      } else
        out += n;
    } else
      out += n;
  }
  return out;
}

// The first '=' that is not part of an escape.
int keyEnd(const QString &line) {
  for (int i = 0; i < line.size(); ++i) {
    if (line[i] == '\\')
      ++i;
    else if (line[i] == '=')
      return i;
  }
  return -1;
}

}  // namespace

struct TEnv::Variable::Entry {
  std::string name;
  std::string value;
  bool hasValue = false;
};

namespace {

// The values of all variables, shared by variables of the same name and
// kept for names read from the file that this run never declares.
class VariableStore {
public:
  static VariableStore &instance() {
    static VariableStore store;
    return store;
  }

  TEnv::Variable::Entry *entry(const std::string &name) {
    QMutexLocker lock(&m_mutex);
    return entryLocked(name);
  }

  bool read(TEnv::Variable::Entry *e, std::string &value) {
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    if (!e->hasValue) return false;
    value = e->value;
    return true;
  }

  void write(TEnv::Variable::Entry *e, const std::string &value) {
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    e->value    = value;
    e->hasValue = true;
  }

  bool save() {
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    QByteArray data;
    for (const auto &item : m_entries) {
      const TEnv::Variable::Entry &e = *item.second;
      if (!e.hasValue) continue;
      data += escape(QString::fromStdString(e.name), true).toUtf8();
      data += '=';
      data += escape(QString::fromStdString(e.value), false).toUtf8();
      data += '\n';
    }
    QString path = m_loadedFrom;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    try {
      ReplacingFile::writeFile(TFilePath(path), data);
    } catch (const TException &e) {
      qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
      return false;
    }
    return true;
  }

  void reload() {
    QMutexLocker lock(&m_mutex);
    m_loadedFrom.clear();
    m_loaded = false;
    ensureLoaded();
  }

private:
  TEnv::Variable::Entry *entryLocked(const std::string &name) {
    std::unique_ptr<TEnv::Variable::Entry> &e = m_entries[name];
    if (!e) {
      e.reset(new TEnv::Variable::Entry);
      e->name = name;
    }
    return e.get();
  }

  // Values belong to the file they came from: when the profile has moved
  // since, they are read again from the new place.
  void ensureLoaded() {
    QString path = TEnv::getEnvFilePath();
    if (m_loaded && path == m_loadedFrom) return;
    for (auto &item : m_entries) {
      item.second->hasValue = false;
      item.second->value.clear();
    }
    m_loaded     = true;
    m_loadedFrom = path;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
      QString line = QString::fromUtf8(raw);
      if (line.endsWith('\r')) line.chop(1);
      if (line.isEmpty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
      int eq = keyEnd(line);
      if (eq <= 0) continue;
      TEnv::Variable::Entry *e = entryLocked(unescape(line.left(eq)).toStdString());
      e->value    = unescape(line.mid(eq + 1)).toStdString();
      e->hasValue = true;
    }
  }

  QMutex m_mutex;
  std::map<std::string, std::unique_ptr<TEnv::Variable::Entry>> m_entries;
  bool m_loaded = false;
  QString m_loadedFrom;
};

}  // namespace

namespace TEnv {

Variable::Variable(const std::string &name, const std::string &defaultValue)
    : m_entry(VariableStore::instance().entry(name)), m_default(defaultValue) {}

Variable::Variable(const std::string &name) : Variable(name, std::string()) {}

Variable::~Variable() = default;

const std::string &Variable::getName() const { return m_entry->name; }

std::string Variable::getValue() const {
  std::string value;
  return VariableStore::instance().read(m_entry, value) ? value : m_default;
}

void Variable::assignValue(const std::string &value) {
  VariableStore::instance().write(m_entry, value);
}

IntVar::IntVar(const std::string &name, int defaultValue)
    : Variable(name, std::to_string(defaultValue)) {}

IntVar::IntVar(const std::string &name) : IntVar(name, 0) {}

IntVar::operator int() const {
  bool ok = false;
  int v   = QString::fromStdString(getValue()).trimmed().toInt(&ok);
  return ok ? v : QString::fromStdString(m_default).toInt();
}

IntVar &IntVar::operator=(int v) {
  assignValue(std::to_string(v));
  return *this;
}

DoubleVar::DoubleVar(const std::string &name, double defaultValue)
    : Variable(name, QString::number(defaultValue, 'g', QLocale::FloatingPointShortest)
                         .toStdString()) {}

DoubleVar::DoubleVar(const std::string &name) : DoubleVar(name, 0.0) {}

DoubleVar::operator double() const {
  bool ok  = false;
  double v = QString::fromStdString(getValue()).trimmed().toDouble(&ok);
  return ok ? v : QString::fromStdString(m_default).toDouble();
}

DoubleVar &DoubleVar::operator=(double v) {
  assignValue(QString::number(v, 'g', QLocale::FloatingPointShortest).toStdString());
  return *this;
}

StringVar::StringVar(const std::string &name, const std::string &defaultValue)
    : Variable(name, defaultValue) {}

StringVar::StringVar(const std::string &name) : Variable(name) {}

StringVar::operator std::string() const { return getValue(); }

StringVar &StringVar::operator=(const std::string &v) {
  assignValue(v);
  return *this;
}

bool saveAllEnvVariables() { return VariableStore::instance().save(); }

void loadAllEnvVariables() { VariableStore::instance().reload(); }

void setProfileDir(const QString &folder) {
  QMutexLocker lock(&settings().mutex);
  settings().profileDir = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString getProfileDir() {
  {
    QMutexLocker lock(&settings().mutex);
    if (!settings().profileDir.isEmpty()) return settings().profileDir;
  }
  QString profiles = systemFolder("PROFILES");
  if (!profiles.isEmpty()) return QDir(profiles).filePath("users/" + userFolderName());
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString getEnvFilePath() { return QDir(getProfileDir()).filePath(kEnvFileName); }

void setRootVarName(const std::string &name) {
  QMutexLocker lock(&settings().mutex);
  settings().rootVarName = name;
}

void setSystemVarPrefix(const std::string &prefix) {
  QMutexLocker lock(&settings().mutex);
  settings().systemPrefix = prefix;
}

std::string getRootVarName() {
  QMutexLocker lock(&settings().mutex);
  return settings().rootVarName;
}

std::string getSystemVarPrefix() {
  QMutexLocker lock(&settings().mutex);
  return settings().systemPrefix;
}

void setApplicationFileName(const std::string &path) {
  QMutexLocker lock(&settings().mutex);
  settings().applicationFileName = path;
}

std::string getApplicationName() { return kApplicationName; }

std::string getApplicationVersion() { return kApplicationVersion; }

std::string getApplicationFullName() {
  return getApplicationName() + " " + getApplicationVersion();
}

TFilePath getRootVarPath() { return TFilePath(getRootVarName()); }

TFilePath getStuffDir() { return TFilePath(stuff().dir); }

TFilePath getConfigDir() { return TFilePath(systemFolder("CONFIG")); }

TFilePath getSystemVarPathValue(const std::string &key) { return TFilePath(systemFolder(key)); }

std::map<std::string, std::string> getSystemPathMap() {
  std::map<std::string, std::string> map;
  for (const auto &item : defaultSubFolders())
    map[item.first] = systemFolder(item.first).toStdString();
  return map;
}

bool setArgPathValue(const std::string &key, const std::string &folder) {
  std::string name = key;
  if (name == getRootVarName()) name = "ROOT";
  const std::string prefix = getSystemVarPrefix();
  if (!defaultSubFolders().count(name) && !prefix.empty() && name.size() > prefix.size() &&
      name.compare(0, prefix.size(), prefix) == 0)
    name = name.substr(prefix.size());
  if (!defaultSubFolders().count(name)) return false;
  QMutexLocker lock(&settings().mutex);
  QString path = QString::fromStdString(folder).trimmed();
  if (path.isEmpty())
    settings().argPaths.erase(name);
  else
    settings().argPaths[name] = QDir::cleanPath(path);
  return true;
}

bool getIsPortable() { return stuff().origin == StuffOrigin::Portable; }

QStringList installShippedFiles() {
  QStringList problems;
  const QString stuffDir = stuff().dir;
  if (stuffDir.isEmpty()) return problems;
  for (const char *key : kShippedKeys) {
    const SystemFolder folder = resolveSystemFolder(key);
    if (!folder.inUserData || folder.dir.isEmpty()) continue;
    const QDir shipped(child(stuffDir, defaultSubFolders().at(key)));
    if (!shipped.exists()) continue;
    // One look at each shipped file's place: nothing is read or written
    // while everything is there.
    QDirIterator it(shipped.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString source = it.next();
      const QString target = QDir(folder.dir).filePath(shipped.relativeFilePath(source));
      const QFileInfo there(target);
      if (there.exists() || there.isSymLink()) continue;
      if (it.fileInfo().isDir()) {
        try {
          makeFolder(target);
        } catch (const TException &e) {
          problems << reasonOf(e);
        }
      } else
        installShippedFile(source, target, problems);
    }
  }
  // A folder that cannot be made is named once, not for each file in it.
  problems.removeDuplicates();
  return problems;
}

QString getUserDataDir() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.isEmpty() ? QString() : QDir(data).filePath(kApplicationName);
}

void setFallbackStuffDir(const QString &folder) {
  QMutexLocker lock(&settings().mutex);
  settings().fallbackStuffSet = true;
  settings().fallbackStuff    = folder;
}

void resetFallbackStuffDir() {
  QMutexLocker lock(&settings().mutex);
  settings().fallbackStuffSet = false;
  settings().fallbackStuff.clear();
}

}  // namespace TEnv
