#include "thirdparty.h"

#include "preferences.h"

#include <QDir>
#include <QFileInfo>

namespace ThirdParty {

QString getRhubarbDir() { return Preferences::instance()->getStringValue(rhubarbPath); }

bool checkRhubarb() {
  const QString folder = getRhubarbDir();
  if (folder.isEmpty()) return false;
  const QFileInfo program(QDir(folder).filePath("rhubarb"));
  return program.isFile() && program.isExecutable();
}

}  // namespace ThirdParty
