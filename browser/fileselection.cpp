#include "fileselection.h"

#include "commandmanager.h"
#include "desktopopen.h"
#include "dialogs.h"
#include "filebrowser.h"
#include "filebrowserpopup.h"
#include "filecommandservices.h"
#include "filedata.h"
#include "icongenerator.h"
#include "imageutils.h"
#include "infoviewer.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "rkitemlistmodel.h"
#include "studiopalette.h"
#include "tapp.h"
#include "texception.h"
#include "tfiletype.h"
#include "tpalettehandle.h"
#include "tsystem.h"
#include "tundo.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <set>

namespace {

// The studio palette last opened by viewFile: the palette viewer shows it,
// so it stays alive until another palette file is viewed.
TPaletteP viewedPalette;

QString fileSelectionLevelName(const TFilePath &path) {
  return QString::fromStdWString(path.getLevelNameW());
}

QString fileSelectionTypeOf(const TFilePath &path) {
  return QString::fromStdString(path.getUndottedType()).toLower();
}

// Puts a copy of data on the clipboard (the clipboard owns it); null
// empties it.
void fileSelectionSetClipboard(const QMimeData *data) {
  QClipboard *clipboard = QApplication::clipboard();
  if (QMimeData *copy = cloneData(data))
    clipboard->setMimeData(copy, QClipboard::Clipboard);
  else
    clipboard->clear(QClipboard::Clipboard);
}

// Removes the copies that exist of paths, each with the companion files
// (palette, history, hooks) it was made with; a file that cannot be removed
// is left and the next one handled.
void fileSelectionRemoveCopies(const std::vector<TFilePath> &paths) {
  for (const TFilePath &path : paths) {
    if (!TSystem::doesExistFileOrLevel(path)) continue;
    TFilePathSet files;
    TXshSimpleLevel::getFiles(path, files);
    for (const TFilePath &file : files) {
      try {
        TSystem::deleteFile(file);
      } catch (...) {
      }
    }
  }
}

// ---------------------------------------------------------------------------

// The clipboard before and after a copy, each a copy of its own.
class CopyFilesUndo final : public TUndo {
  std::unique_ptr<QMimeData> m_oldData, m_newData;

public:
  CopyFilesUndo(QMimeData *oldData, QMimeData *newData) : m_oldData(oldData), m_newData(newData) {}

  int getSize() const override { return sizeof(*this); }
  void undo() const override { fileSelectionSetClipboard(m_oldData.get()); }
  void redo() const override { fileSelectionSetClipboard(m_newData.get()); }
  QString getHistoryString() override { return QObject::tr("Copy File"); }
};

// A paste into a folder. The record keeps the pasted list itself, so its
// redo pastes the same files whatever the clipboard holds by then, and the
// copies the latest paste made, so its undo removes exactly those.
class PasteFilesUndo final : public TUndo {
  mutable std::vector<TFilePath> m_newFiles;
  TFilePath m_folder;
  std::unique_ptr<FileData> m_data;

public:
  PasteFilesUndo(const std::vector<TFilePath> &newFiles, const TFilePath &folder, FileData *data)
      : m_newFiles(newFiles), m_folder(folder), m_data(data) {}

  int getSize() const override { return sizeof(*this); }

  void undo() const override {
    fileSelectionRemoveCopies(m_newFiles);
    FileBrowser::refreshFolder(m_folder);
  }

  void redo() const override {
    // The folder may have gone since: it is made again.
    try {
      TSystem::mkDir(m_folder);
    } catch (...) {
    }
    std::vector<TFilePath> newFiles;
    m_data->getFiles(m_folder, newFiles);
    m_newFiles = newFiles;
    FileBrowser::refreshFolder(m_folder);
  }

  QString getHistoryString() override {
    QStringList names;
    for (const TFilePath &path : m_newFiles) names << fileSelectionLevelName(path);
    return QObject::tr("Paste  File  : ") + names.join(", ");
  }
};

// Duplicates of files, pair by pair with their sources. Redo keeps the
// copies it makes, so the next undo removes those and not older names.
class DuplicateUndo final : public TUndo {
  mutable std::vector<TFilePath> m_newFiles;
  std::vector<TFilePath> m_files;

public:
  DuplicateUndo(const std::vector<TFilePath> &files, const std::vector<TFilePath> &newFiles)
      : m_newFiles(newFiles), m_files(files) {}

  int getSize() const override { return sizeof(*this); }

  void undo() const override {
    fileSelectionRemoveCopies(m_newFiles);
    if (!m_newFiles.empty()) FileBrowser::refreshFolder(m_newFiles.front().getParentDir());
  }

  void redo() const override {
    std::vector<TFilePath> newFiles;
    for (const TFilePath &source : m_files) {
      // A source gone since has no copy (an empty path keeps the pairs in
      // step); the others go on.
      TFilePath copy;
      try {
        copy = ImageUtils::duplicate(source);
      } catch (...) {
      }
      newFiles.push_back(copy);
      FileBrowser::refreshFolder(source.getParentDir());
    }
    m_newFiles = newFiles;
    if (!m_files.empty()) FileBrowser::refreshFolder(m_files.front().getParentDir());
  }

  QString getHistoryString() override {
    QStringList pairs;
    for (size_t i = 0; i < m_files.size() && i < m_newFiles.size(); ++i)
      pairs << QString("%1 > %2")
                   .arg(fileSelectionLevelName(m_files[i]))
                   .arg(fileSelectionLevelName(m_newFiles[i]));
    return QObject::tr("Duplicate  File  : ") + pairs.join(",  ");
  }
};

}  // namespace

// ---------------------------------------------------------------------------

FileSelection::FileSelection() {}

// The information windows stay open after the selection is gone.
FileSelection::~FileSelection() { m_infoViewers.clear(); }

void FileSelection::getSelectedFiles(std::vector<TFilePath> &files) const {
  if (!m_model) return;
  for (int index : m_selectedIndices) {
    const QString path = m_model->getItemData(index, RkItemListModel::FullPath).toString();
    // An index the model no longer lists answers nothing: no empty path.
    if (!path.isEmpty()) files.push_back(TFilePath(path));
  }
}

void FileSelection::enableCommands() {
  RkItemSelection::enableCommands();
  enableCommand(this, "MI_DuplicateFile", &FileSelection::duplicateFiles);
  enableCommand(this, "MI_Clear", &FileSelection::deleteFiles);
  enableCommand(this, "MI_Copy", &FileSelection::copyFiles);
  enableCommand(this, "MI_Paste", &FileSelection::pasteFiles);
  enableCommand(this, "MI_ShowFolderContents", &FileSelection::showFolderContents);
  enableCommand(this, "MI_ConvertFiles", &FileSelection::convertFiles);
  enableCommand(this, "MI_AddToBatchRenderList", &FileSelection::addToBatchRenderList);
  enableCommand(this, "MI_AddToBatchCleanupList", &FileSelection::addToBatchCleanupList);
  enableCommand(this, "MI_CollectAssets", &FileSelection::collectAssets);
  enableCommand(this, "MI_ImportScenes", &FileSelection::importScenes);
  enableCommand(this, "MI_ExportScenes", &FileSelection::exportScenes);
  enableCommand(this, "MI_SelectAll", &FileSelection::selectAll);
  enableCommand(this, "MI_SeparateColors", &FileSelection::separateFilesByColors);
}

// ---------------------------------------------------------------------------
// Clipboard, duplicate, delete

void FileSelection::copyFiles() {
  std::vector<TFilePath> files = getSelectedFiles();
  if (files.empty()) return;
  QClipboard *clipboard = QApplication::clipboard();
  QMimeData *oldData    = cloneData(clipboard->mimeData(QClipboard::Clipboard));
  FileData *data        = new FileData();
  data->setFiles(files);
  clipboard->setMimeData(data, QClipboard::Clipboard);
  QMimeData *newData = cloneData(clipboard->mimeData(QClipboard::Clipboard));
  TUndoManager::manager()->add(new CopyFilesUndo(oldData, newData));
}

void FileSelection::pasteFiles() {
  const FileData *data =
      dynamic_cast<const FileData *>(QApplication::clipboard()->mimeData(QClipboard::Clipboard));
  FileBrowser *browser = dynamic_cast<FileBrowser *>(m_model);
  if (!data || !browser) return;
  // A browser showing no folder (a day of the file history) has nowhere to
  // paste: an empty folder would put the copies in the working directory.
  const TFilePath folder = browser->getFolder();
  if (folder.isEmpty()) return;
  // The record's own copy of the list, taken first: the clipboard may change
  // while a message of the paste is up.
  FileData *pasted = static_cast<FileData *>(data->clone());
  std::vector<TFilePath> newFiles;
  pasted->getFiles(folder, newFiles);
  FileBrowser::refreshFolder(folder);
  TUndoManager::manager()->add(new PasteFilesUndo(newFiles, folder, pasted));
}

void FileSelection::duplicateFiles() {
  const std::vector<TFilePath> files = getSelectedFiles();
  if (files.empty()) return;
  std::vector<TFilePath> sources, newFiles;
  for (const TFilePath &file : files) {
    try {
      newFiles.push_back(ImageUtils::duplicate(file));
      sources.push_back(file);
    } catch (const TException &e) {
      RkGui::error(QString::fromStdWString(e.getMessage()));
    } catch (...) {
      RkGui::error(QObject::tr("The file %1 could not be duplicated.").arg(file.getQString()));
    }
    FileBrowser::refreshFolder(file.getParentDir());
  }
  if (newFiles.empty()) return;
  TUndoManager::manager()->add(new DuplicateUndo(sources, newFiles));
}

void FileSelection::deleteFiles() {
  const std::vector<TFilePath> files = getSelectedFiles();
  if (files.empty()) return;
  const int count        = int(files.size());
  const QString question = count == 1
                               ? QObject::tr("Deleting %1. Are you sure?").arg(files[0].getQString())
                               : QObject::tr("Deleting %n files. Are you sure?", "", count);
  if (RkGui::MsgBox(question, QObject::tr("Delete"), QObject::tr("Cancel"), 1) != 1) return;

  // Every file is tried; one that cannot go to the trash stays where it is
  // and is named afterwards. Nothing is ever deleted for good.
  QStringList kept;
  for (const TFilePath &file : files) {
    try {
      TSystem::moveFileOrLevelToRecycleBin(file);
    } catch (...) {
      kept << file.getQString();
      continue;
    }
    IconGenerator::instance()->remove(file, TFrameId(TFrameId::NO_FRAME));
  }
  RkItemSelection::selectNone();
  FileBrowser::refreshFolder(files[0].getParentDir());
  if (!kept.isEmpty())
    RkGui::error(QObject::tr("These files could not be moved to the trash and were kept:\n%1")
                     .arg(kept.join("\n")));
}

// ---------------------------------------------------------------------------
// Showing and viewing

void FileSelection::showFolderContents() {
  const std::vector<TFilePath> files = getSelectedFiles();
  TFilePath folder;
  if (!files.empty())
    folder = files[0].getParentDir();
  else if (FileBrowser *browser = dynamic_cast<FileBrowser *>(m_model))
    folder = browser->getFolder();
  if (folder.isEmpty()) return;
  RkGui::openWithDesktop(folder);
}

void FileSelection::viewFile() {
  for (const TFilePath &file : getSelectedFiles()) {
    const QString type = fileSelectionTypeOf(file);
    if (!TFileType::isViewable(TFileType::getInfo(file)) && type != "qsd") continue;
    if (Preferences::instance()->getBoolValue(defaultViewerEnabled) &&
        (type == "mov" || type == "avi" || type == "3gp")) {
      // A URL built from the path, not from text: names with blanks, "#" or
      // "?" reach the desktop's player whole.
      RkGui::openWithDesktop(QUrl::fromLocalFile(file.getQString()));
      continue;
    }
    if (type != "qsd") {
      if (QWidget *flipbook = FileCommandServices::instance()->viewFile(file))
        FileBrowserPopup::setModalBrowserToParent(flipbook);
      continue;
    }
    viewedPalette = TPaletteP();
    viewedPalette = StudioPalette::instance()->getPalette(file, false);
    TApp::instance()->getPaletteController()->getCurrentLevelPalette()->setPalette(
        viewedPalette.getPointer(), -1);
    CommandManager::instance()->execute("MI_OpenPalette");
  }
}

void FileSelection::viewFileInfo() {
  for (const TFilePath &file : getSelectedFiles()) {
    InfoViewer *viewer = nullptr;
    for (const QPointer<InfoViewer> &window : m_infoViewers)
      if (window && window->isHidden()) {
        viewer = window;
        break;
      }
    if (!viewer) {
      viewer = new InfoViewer();
      m_infoViewers.append(viewer);
    }
    FileBrowserPopup::setModalBrowserToParent(viewer);
    viewer->setItem(nullptr, nullptr, file);
  }
}

// ---------------------------------------------------------------------------
// Converter, colour separation, batch lists

void FileSelection::convertFiles() {
  const std::vector<TFilePath> files = getSelectedFiles();
  if (files.empty()) return;
  FileCommandServices *services = FileCommandServices::instance();
  if (services->isConverting()) {
    RkGui::info(QObject::tr("A conversion task is in progress! wait until it stops or cancel it"));
    return;
  }
  services->convertFiles(files);
}

void FileSelection::separateFilesByColors() {
  const std::vector<TFilePath> files = getSelectedFiles();
  if (files.empty()) return;
  FileCommandServices *services = FileCommandServices::instance();
  if (services->isSeparating()) {
    RkGui::info(QObject::tr("A separation task is in progress! wait until it stops or cancel it"));
    return;
  }
  services->separateFilesByColors(files);
}

namespace {

// The tasks panel is built before the first task is added to its list.
void fileSelectionOpenTasksIfNeeded(FileCommandServices *services) {
  if (services->hasTasksTree()) return;
  if (QAction *action = CommandManager::instance()->getAction("MI_OpenTasks"))
    action->activate(QAction::Trigger);
}

// The files whose task could not be added, one reason a line; empty when
// every file was added.
QStringList fileSelectionAddTasks(const std::vector<TFilePath> &files, bool render) {
  FileCommandServices *services = FileCommandServices::instance();
  fileSelectionOpenTasksIfNeeded(services);
  QStringList failures;
  for (const TFilePath &file : files) {
    QString error;
    const bool added = render ? services->addComposerTask(file, &error)
                              : services->addCleanupTask(file, &error);
    if (!added) failures << (error.isEmpty() ? file.getQString() : error);
  }
  return failures;
}

}  // namespace

// The success message only when every selected file got its task; otherwise
// the failing files are named and nothing claims they were added.
void FileSelection::addToBatchRenderList() {
  const QStringList failures = fileSelectionAddTasks(getSelectedFiles(), true);
  if (failures.isEmpty())
    RkGui::info(QObject::tr(" Task added to the Batch Render List."));
  else
    RkGui::warning(QObject::tr("These files could not be added to the Batch Render List:\n%1")
                       .arg(failures.join('\n')));
}

void FileSelection::addToBatchCleanupList() {
  const QStringList failures = fileSelectionAddTasks(getSelectedFiles(), false);
  if (failures.isEmpty())
    RkGui::info(QObject::tr(" Task added to the Batch Cleanup List."));
  else
    RkGui::warning(QObject::tr("These files could not be added to the Batch Cleanup List:\n%1")
                       .arg(failures.join('\n')));
}

void FileSelection::selectAll() {
  if (!m_model) return;
  RkItemSelection::selectAll();
  if (!isEmpty()) FileBrowser::updateItemViewerPanel();
}
