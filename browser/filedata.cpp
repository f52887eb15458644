#include "filedata.h"

#include "dialogs.h"
#include "imageutils.h"
#include "tsystem.h"

#include <QCoreApplication>

FileData::FileData() {}

FileData::FileData(const FileData *src) : m_files(src->m_files) {}

FileData::~FileData() {}

RkMimeData *FileData::clone() const { return new FileData(this); }

void FileData::setFiles(std::vector<TFilePath> &files) { m_files = files; }

void FileData::getFiles(TFilePath folder, std::vector<TFilePath> &newFiles) const {
  for (const TFilePath &src : m_files) {
    // Scenes are never copied this way: their resources would not follow.
    if (QString::fromStdString(src.getUndottedType()).toLower() == "zmr") continue;
    const TFilePath dst = folder + TFilePath(src.getLevelNameW());
    if (!TSystem::doesExistFileOrLevel(src)) {
      RkGui::warning(QCoreApplication::translate("FileData",
                                                 "It is not possible to find the %1 level.")
                         .arg(src.getQString()));
      return;
    }
    // The first candidate is the name itself: a copy into another folder
    // keeps its name when it is free there. A level travels with its
    // palette, history and hooks, and a failed copy leaves nothing behind.
    const TFilePath target = ImageUtils::freeLevelPath(dst);
    try {
      ImageUtils::copyLevelFiles(target, src);
    } catch (...) {
      RkGui::error(QCoreApplication::translate("FileData", "There was an error copying %1")
                       .arg(src.getQString()));
      return;
    }
    newFiles.push_back(target);
  }
}
