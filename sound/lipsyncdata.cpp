#include "lipsyncdata.h"

#include "tsystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace LipSyncData {

int shapeOf(const QString &phoneme) {
  static const char *const keys[ShapeCount] = {"ai", "e",   "o",  "u",     "fv",
                                                "l",  "mbp", "wq", "other", "rest"};
  const QString name = phoneme.toLower();
  if (name == "etc") return Other;
  for (int shape = 0; shape < ShapeCount; ++shape)
    if (name == QLatin1String(keys[shape])) return shape;
  return -1;
}

QString invalidDataText() {
  return QCoreApplication::translate(
      "LipSyncPopup", "Invalid data file.\n Please choose a valid lip sync data file to continue.");
}

QString readFile(const TFilePath &path, QStringList &textLines) {
  textLines.clear();
  if (path.isEmpty())
    return QCoreApplication::translate("LipSyncPopup",
                                       "Please choose a lip sync data file to continue.");
  if (!TSystem::doesExistFileOrLevel(path))
    return QCoreApplication::translate(
        "LipSyncPopup",
        "Cannot find the file specified. \nPlease choose a valid lip sync data file to continue.");
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return QCoreApplication::translate("LipSyncPopup", "Unable to open the file: \n") +
           file.errorString();

  QTextStream stream(&file);
  QString line;
  while (stream.readLineInto(&line)) {
    const QStringList pieces = line.split(' ');
    if (pieces.size() != 2) continue;
    bool frameOk = false, phonemeIsNumber = false;
    pieces[0].toInt(&frameOk, 10);
    pieces[1].toInt(&phonemeIsNumber, 10);
    if (frameOk && !phonemeIsNumber) textLines << pieces[0] << pieces[1];
  }
  if (textLines.size() < 2) return invalidDataText();
  return QString();
}

}  // namespace LipSyncData
