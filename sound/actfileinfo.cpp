#include "actfileinfo.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

ActFileInfo::ActFileInfo(const TFilePath &path)
    : m_fileName(QString::fromStdWString(path.getWideName())) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream stream(&file);
  QString line;
  while (stream.readLineInto(&line)) {
    if (line == "Kravo") continue;
    if (line.contains('|')) {
      const QStringList fields = line.split('|');
      m_actorActs << fields.value(1);
      // A record cut short has an empty comment.
      m_comments << fields.value(2);
    } else if (!line.isEmpty())
      m_actsIdentifier << line;
  }
}
