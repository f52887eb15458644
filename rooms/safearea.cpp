#include "safearea.h"

#include "tenv.h"
#include "tfilepath.h"
#include "viewersettings.h"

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
  static QString cachedFolder, cachedName;
  static bool filled = false;

  // The folders the file is looked for in, not the file itself: no disk
  // access per frame.
  const QString folder = TEnv::getConfigDir().getQString() + '\n' + TEnv::getProfileDir();
  const QString name   = QString::fromStdString(EnvSafeAreaName.getValue());
  if (filled && folder == cachedFolder && name == cachedName) {
    sizeList = cachedList;
    return;
  }
  filled       = true;
  cachedFolder = folder;
  cachedName   = name;
  ++safeAreaReadCounter();
  cachedList = readSafeAreaSizeList(getSafeAreaFilePath(), name);
  sizeList   = cachedList;
}

int safeAreaFileReadCount() { return safeAreaReadCounter(); }
