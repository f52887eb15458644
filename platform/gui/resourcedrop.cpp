#include "resourcedrop.h"

#include "tfilepath.h"
#include "tfiletype.h"

#include <QFileInfo>

bool acceptResourceOrFolderDrop(const QList<QUrl> &urls) {
  if (urls.isEmpty()) return false;
  for (const QUrl &url : urls) {
    if (!url.isLocalFile()) return false;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir()) continue;
    if (TFileType::getInfo(TFilePath(path)) == TFileType::UNKNOW_FILE) return false;
  }
  return true;
}
