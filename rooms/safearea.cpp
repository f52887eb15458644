#include "safearea.h"

#include "tenv.h"
#include "tfilepath.h"
#include "viewersettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

int &safeAreaReadCounter() {
  static int count = 0;
  return count;
}

// One value of the "area" group as its numbers: "80, 80" unquoted reads as
// a list of texts, quoted as one text.
QList<double> safeAreaEntryNumbers(const QVariant &value) {
  const QStringList texts = value.type() == QVariant::StringList ? value.toStringList()
                                                                  : value.toString().split(',');
  QList<double> numbers;
  for (const QString &text : texts) {
    if (text.trimmed().isEmpty()) continue;
    numbers.append(text.trimmed().toDouble());
  }
  return numbers;
}

}  // namespace

QString getSafeAreaFilePath() {
  QStringList folders;
  const QString configDir = TEnv::getConfigDir().getQString();
  if (!configDir.isEmpty()) folders << configDir;
  const QString profileDir = TEnv::getProfileDir();
  if (!profileDir.isEmpty()) folders << profileDir;
  for (const QString &folder : folders) {
    const QFileInfo info(QDir(folder), "safearea.ini");
    if (info.isFile()) return info.filePath();
  }
  return QString();
}

void getSafeAreaNameList(QList<QString> &nameList) {
  const QString path = getSafeAreaFilePath();
  if (path.isEmpty()) return;
  QSettings settings(path, QSettings::IniFormat);
  for (const QString &group : settings.childGroups()) {
    settings.beginGroup(group);
    nameList.append(settings.value("name", QString()).toString());
    settings.endGroup();
  }
}

QList<QList<double>> readSafeAreaSizeList(const QString &path, const QString &setName) {
  QList<QList<double>> list;
  if (path.isEmpty() || !QFileInfo(path).isFile()) return list;
  QSettings settings(path, QSettings::IniFormat);
  for (const QString &group : settings.childGroups()) {
    settings.beginGroup(group);
    if (settings.value("name", QString()).toString() == setName) {
      settings.beginGroup("area");
      for (const QString &key : settings.childKeys()) {
        const QList<double> entry = safeAreaEntryNumbers(settings.value(key));
        // A rectangle needs its width and its height.
        if (entry.size() >= 2) list.append(entry);
      }
      settings.endGroup();
      settings.endGroup();
      break;
    }
    settings.endGroup();
  }
  if (list.isEmpty()) list = {{80, 80}, {90, 90}};
  return list;
}

void getSafeAreaSizeList(QList<QList<double>> &sizeList) {
  static QList<QList<double>> cachedList;
  static QString cachedPath, cachedName;
  static QDateTime cachedModified;
  static bool filled = false;

  // Which file and its date, not its contents: a file added, removed or
  // edited is read again, while the same file is read once per set name.
  const QString path       = getSafeAreaFilePath();
  const QString name       = QString::fromStdString(EnvSafeAreaName.getValue());
  const QDateTime modified = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
  if (filled && path == cachedPath && name == cachedName && modified == cachedModified) {
    sizeList = cachedList;
    return;
  }
  filled         = true;
  cachedPath     = path;
  cachedName     = name;
  cachedModified = modified;
  ++safeAreaReadCounter();
  cachedList = readSafeAreaSizeList(path, name);
  sizeList   = cachedList;
}

int safeAreaFileReadCount() { return safeAreaReadCounter(); }
