#include "resourcedrop.h"

#include "tfilepath.h"
#include "tfiletype.h"

#include <QFileInfo>

namespace {

bool acceptResourceUrls(const QList<QUrl> &urls, bool foldersToo) {
  if (urls.isEmpty()) return false;
  for (const QUrl &url : urls) {
    if (!url.isLocalFile()) return false;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir()) {
      if (foldersToo) continue;
      return false;
    }
    if (TFileType::getInfo(TFilePath(path)) == TFileType::UNKNOW_FILE) return false;
  }
  return true;
}

}  // namespace

bool acceptResourceDrop(const QList<QUrl> &urls) { return acceptResourceUrls(urls, false); }

bool acceptResourceOrFolderDrop(const QList<QUrl> &urls) { return acceptResourceUrls(urls, true); }
