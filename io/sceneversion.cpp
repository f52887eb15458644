#include "iocommand.h"

#include "kravoscene.h"
#include "tapp.h"
#include "tscenehandle.h"

#include <QFile>
#include <QString>

#include <cctype>
#include <stdexcept>
#include <string>

namespace IoCmd {

std::string makeNumberedFilename(const std::string &prefix, int frame,
                                 const std::string &extension, int padding) {
  std::string number = std::to_string(frame);
  if (padding > 0 && int(number.size()) < padding)
    number.insert(0, std::string(size_t(padding) - number.size(), '0'));
  return prefix + number + "." + extension;
}

bool fileExists(const std::string &fileName) {
  QFile file(QString::fromStdString(fileName));
  return file.open(QIODevice::ReadOnly);
}

void incrementNumberedFilename(std::string &str) {
  size_t dot = str.find_last_of('.');
  std::string extension;
  if (dot == std::string::npos)
    dot = str.size();
  else
    extension = str.substr(dot + 1);

  size_t start = dot;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(str[start - 1]))) --start;
  const std::string digits = str.substr(start, dot - start);
  const std::string prefix = str.substr(0, start);

  // A run too long for an int counts as its own width of digits from 1.
  int number  = 1;
  int padding = 0;
  if (!digits.empty()) {
    padding = int(digits.size());
    try {
      number = std::stoi(digits) + 1;
    } catch (const std::exception &) {
      number = 1;
    }
  }
  while (fileExists(makeNumberedFilename(prefix, number, extension, padding))) ++number;
  str = makeNumberedFilename(prefix, number, extension, padding);
}

bool saveSceneVersion() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return false;
  if (scene->isUntitled()) return saveScene(0);

  // Decoded, so that the free-name search looks at the real files.
  std::string name =
      scene->decodeFilePath(scene->getScenePath()).getQString().toStdString();
  incrementNumberedFilename(name);
  return saveScene(TFilePath(QString::fromStdString(name)), 0);
}

}  // namespace IoCmd
