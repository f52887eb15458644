#include "boardselection.h"

#include "desktopopen.h"

#include "batches.h"
#include "boardlist.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "filebrowserpopup.h"
#include "filecommandservices.h"
#include "filedata.h"
#include "icongenerator.h"
#include "imageutils.h"
#include "infoviewer.h"
#include "iocommand.h"
#include "kravoscene.h"
#include "progressdialog.h"
#include "resourcecollector.h"
#include "sceneresources.h"
#include "texception.h"
#include "tsystem.h"
#include "usertext.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>

#include <functional>

namespace {

bool selectionIsScene(const TFilePath &fp) { return fp.getUndottedType() == "zmr"; }

bool selectionExists(const TFilePath &fp) { return TSystem::doesExistFileOrLevel(fp); }

QString selectionNameOf(const TFilePath &fp) { return fp.withoutParentDir().getQString(); }

// Runs perEntry over the entries and adds up its results: one entry
// directly, several under a window-modal dialog whose "Abort" ends the run
// after the entry in hand. A missing entry is named and does not advance the
// bar; with one entry it ends the command.
int runOnEntries(const std::vector<TFilePath> &files, const QString &label, const QString &missing,
                 const std::function<int(const TFilePath &)> &perEntry) {
  if (files.size() == 1) {
    if (!selectionExists(files[0])) {
      RkGui::error(missing.arg(toUserText(files[0])));
      return 0;
    }
    return perEntry(files[0]);
  }
  const int count = int(files.size());
  RkGui::ProgressDialog progress(label, QObject::tr("Abort"), 0, count, nullptr);
  progress.setWindowModality(Qt::WindowModal);
  progress.show();
  int total = 0, step = 1;
  for (const TFilePath &fp : files) {
    if (!selectionExists(fp)) {
      RkGui::error(missing.arg(toUserText(fp)));
      continue;
    }
    total += perEntry(fp);
    progress.setValue(step);
    QCoreApplication::processEvents();
    if (progress.wasCanceled()) break;
    ++step;
  }
  progress.setValue(count);
  return total;
}

}  // namespace

int collectAssets(TFilePath scenePath) {
  KravoScene scene;
  try {
    scene.load(scenePath, false);
    ResourceCollector collector(&scene);
    SceneResources resources(&scene, scene.getXsheet());
    resources.accept(&collector, true);
    const int count = collector.getCollectedResourceCount();
    if (count > 0) {
      try {
        scene.save(scenePath);
      } catch (...) {
        // The scene keeps naming its old files: the copies it would name go.
        collector.removeCollectedFiles();
        throw;
      }
    }
    return count;
  } catch (const TException &e) {
    RkGui::error(QObject::tr("Error loading scene %1 :%2")
                     .arg(scenePath.getQString(), QString::fromStdWString(e.getMessage())));
  } catch (...) {
    RkGui::error(QObject::tr("Error loading scene %1").arg(scenePath.getQString()));
  }
  return 0;
}

TFilePath importScene(TFilePath scenePath) {
  KravoScene scene;
  try {
    IoCmd::loadScene(scene, scenePath, true);
  } catch (const TException &e) {
    RkGui::error(QObject::tr("Error loading scene %1 :%2")
                     .arg(scenePath.getQString(), QString::fromStdWString(e.getMessage())));
    return TFilePath();
  } catch (...) {
    RkGui::error(QObject::tr("Error loading scene %1").arg(scenePath.getQString()));
    return TFilePath();
  }
  try {
    if (scene.getScenePath().isEmpty()) throw TException("The scene has no path.");
    scene.save(scene.getScenePath());
  } catch (...) {
    RkGui::error(
        QObject::tr("There was an error saving the %1 scene.").arg(scenePath.getQString()));
    return TFilePath();
  }
  return scene.getScenePath();
}

BoardSelection::BoardSelection(BoardList *fileList)
    : m_windows(std::make_shared<BoardSelectionWindows>()), m_fileList(fileList) {}

BoardSelection::BoardSelection(const BoardSelection &other)
    : QObject(), TSelection(other), m_windows(other.m_windows), m_fileList(other.m_fileList) {}

BoardSelection::~BoardSelection() {}

void BoardSelection::enableCommands() {
  enableCommand(this, "MI_DuplicateFile", &BoardSelection::duplicateFiles);
  enableCommand(this, "MI_Clear", &BoardSelection::deleteFiles);
  enableCommand(this, "MI_ShowFolderContents", &BoardSelection::showFolderContents);
  enableCommand(this, "MI_AddToBatchRenderList", &BoardSelection::addToBatchRenderList);
  enableCommand(this, "MI_AddToBatchCleanupList", &BoardSelection::addToBatchCleanupList);
  enableCommand(this, "MI_CollectAssets", &BoardSelection::collectAssets);
  enableCommand(this, "MI_ImportScenes", &BoardSelection::importScenes);
  enableCommand(this, "MI_ExportScenes", &BoardSelection::exportScenes);
  enableCommand(this, "MI_SelectAll", &BoardSelection::selectAll);
  enableCommand(this, "MI_FileInfo", &BoardSelection::viewFileInfo);
  enableCommand(this, "MI_LoadScene", &BoardSelection::loadScene);
  enableCommand(this, "MI_Cut", &BoardSelection::cutFiles);
  enableCommand(this, "MI_Copy", &BoardSelection::copyFiles);
  enableCommand(this, "MI_Paste", &BoardSelection::pasteFiles);
}

bool BoardSelection::isEmpty() const {
  return !m_fileList || m_fileList->selectedItems().isEmpty();
}

int BoardSelection::getSelectionCount() const {
  return m_fileList ? m_fileList->selectedItems().size() : 0;
}

std::vector<TFilePath> BoardSelection::getSelection() const {
  std::vector<TFilePath> result;
  if (!m_fileList) return result;
  for (QListWidgetItem *item : m_fileList->selectedItems())
    result.push_back(TFilePath(item->data(Qt::UserRole).toString()));
  return result;
}

void BoardSelection::selectNone() {
  if (m_fileList) m_fileList->clearSelection();
}

void BoardSelection::selectAll() {
  if (m_fileList) m_fileList->selectAll();
}

// ---------------------------------------------------------------------------
// The board's own entries

void BoardSelection::copyFiles() {
  std::vector<TFilePath> files = getSelection();
  if (files.empty()) return;
  FileData *data = new FileData();
  data->setFiles(files);
  QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void BoardSelection::cutFiles() {
  if (isEmpty()) return;
  for (QListWidgetItem *item : m_fileList->selectedItems())
    delete m_fileList->takeItem(m_fileList->row(item));
}

void BoardSelection::pasteFiles() {
  if (!m_fileList) return;
  const FileData *data =
      dynamic_cast<const FileData *>(QApplication::clipboard()->mimeData(QClipboard::Clipboard));
  if (!data || data->m_files.empty()) return;
  // A copy of the list: a message below may let the clipboard change.
  const std::vector<TFilePath> files = data->m_files;
  const int index                    = m_fileList->getClickedIndex();
  for (const TFilePath &fp : files) {
    if (!isAllowedType(fp.getUndottedType())) continue;
    m_fileList->addFile(selectionNameOf(fp), fp.getQString(), index);
  }
}

void BoardSelection::deleteFiles() {
  if (isEmpty()) return;
  const QList<QListWidgetItem *> items = m_fileList->selectedItems();
  const std::vector<TFilePath> files   = getSelection();
  const int count                      = int(files.size());
  // Entries may come from a board made elsewhere: every path is named.
  QString question;
  if (count == 1)
    question = QObject::tr("Deleting %1. Are you sure?").arg(files[0].getQString());
  else {
    QStringList paths;
    for (const TFilePath &fp : files) paths << fp.getQString();
    question =
        QObject::tr("Deleting %n files. Are you sure?", "", count) + "\n\n" + paths.join("\n");
  }
  if (RkGui::MsgBox(question, QObject::tr("Delete"), QObject::tr("Cancel"), 1) != 1) return;

  QStringList kept;
  for (int i = 0; i < count; ++i) {
    const TFilePath &fp = files[i];
    try {
      TSystem::moveFileOrLevelToRecycleBin(fp);
    } catch (...) {
      // A file that could not go to the trash keeps its entry, and is named.
      if (selectionExists(fp)) {
        kept << fp.getQString();
        continue;
      }
    }
    IconGenerator::instance()->remove(fp, TFrameId(TFrameId::NO_FRAME));
    delete m_fileList->takeItem(m_fileList->row(items[i]));
  }
  selectNone();
  if (!kept.isEmpty())
    RkGui::error(QObject::tr("These files could not be moved to the trash and were kept:\n%1")
                     .arg(kept.join("\n")));
}

void BoardSelection::duplicateFiles() {
  if (isEmpty()) return;
  const QList<QListWidgetItem *> items = m_fileList->selectedItems();
  for (QListWidgetItem *item : items) {
    const TFilePath fp(item->data(Qt::UserRole).toString());
    if (!selectionExists(fp)) {
      RkGui::error(QObject::tr("File %1 does not exist. Cannot duplicate it.").arg(toUserText(fp)));
      continue;
    }
    TFilePath copy;
    try {
      copy = ImageUtils::duplicate(fp);
    } catch (const TException &e) {
      RkGui::error(QString::fromStdWString(e.getMessage()));
      continue;
    }
    m_fileList->addFile(selectionNameOf(copy), copy.getQString(), m_fileList->row(item) + 1);
  }
}

// ---------------------------------------------------------------------------
// Showing

void BoardSelection::showFolderContents() {
  const std::vector<TFilePath> files = getSelection();
  if (files.empty()) return;
  const TFilePath &fp = files[0];
  if (!selectionExists(fp)) {
    RkGui::error(QObject::tr("File %1 does not exist. Cannot show in folder.").arg(toUserText(fp)));
    return;
  }
  const TFilePath folder = fp.getParentDir();
  if (folder.isEmpty()) return;
  RkGui::openWithDesktop(folder);
}

void BoardSelection::viewFileInfo() {
  for (const TFilePath &fp : getSelection()) {
    if (!selectionExists(fp)) {
      RkGui::error(QObject::tr("File %1 does not exist. Cannot show file info.").arg(toUserText(fp)));
      continue;
    }
    InfoViewer *viewer = nullptr;
    for (const QPointer<InfoViewer> &window : m_windows->m_infoViewers)
      if (window && window->isHidden()) {
        viewer = window;
        break;
      }
    if (!viewer) {
      viewer = new InfoViewer();
      m_windows->m_infoViewers.append(viewer);
    }
    FileBrowserPopup::setModalBrowserToParent(viewer);
    viewer->setItem(nullptr, nullptr, fp);
  }
}

void BoardSelection::loadScene() {
  const std::vector<TFilePath> files = getSelection();
  if (files.size() != 1) return;
  const TFilePath &fp = files[0];
  if (!selectionExists(fp)) {
    RkGui::error(QObject::tr("File %1 does not exist. Cannot load scene.").arg(toUserText(fp)));
    return;
  }
  if (selectionIsScene(fp)) IoCmd::loadScene(fp, true, true);
}

// ---------------------------------------------------------------------------
// Scene commands

void BoardSelection::collectAssets() {
  const std::vector<TFilePath> files = getSelection();
  if (files.empty()) return;
  if (files.size() == 1 && !selectionExists(files[0])) {
    RkGui::error(QObject::tr("File %1 does not exist. Cannot collect assets for it.")
                     .arg(toUserText(files[0])));
    return;
  }
  const int total = runOnEntries(
      files, QObject::tr("Collecting assets..."),
      QObject::tr("File %1 does not exist. Cannot collect assets for it."),
      [](const TFilePath &fp) { return selectionIsScene(fp) ? ::collectAssets(fp) : 0; });
  if (total == 0)
    RkGui::info(QObject::tr("There are no assets to collect"));
  else if (total == 1)
    RkGui::info(QObject::tr("One asset imported"));
  else
    RkGui::info(QObject::tr("%1 assets imported").arg(total));
}

void BoardSelection::importScenes() {
  if (isEmpty()) return;
  const QList<QListWidgetItem *> items = m_fileList->selectedItems();
  const std::vector<TFilePath> files   = getSelection();
  if (files.size() == 1 && !selectionExists(files[0])) {
    RkGui::error(QObject::tr("File %1 does not exist. Cannot import into current project.")
                     .arg(toUserText(files[0])));
    return;
  }
  size_t next = 0;
  const int total =
      runOnEntries(files, QObject::tr("Importing scenes..."),
                   QObject::tr("File %1 does not exist. Cannot import into current project."),
                   [&](const TFilePath &fp) {
                     while (next < files.size() && files[next] != fp) ++next;
                     QListWidgetItem *item = next < size_t(items.size()) ? items[int(next)] : nullptr;
                     ++next;
                     if (!selectionIsScene(fp)) return 0;
                     const TFilePath imported = ::importScene(fp);
                     if (imported.isEmpty()) return 0;
                     if (item) item->setData(Qt::UserRole, imported.getQString());
                     return 1;
                   });
  if (total == 0)
    RkGui::info(QObject::tr("No scene imported"));
  else if (total == 1)
    RkGui::info(QObject::tr("One scene imported"));
  else
    RkGui::info(QObject::tr("%1 scenes imported").arg(total));
}

namespace {

void showExportScenePopup(QPointer<QWidget> &popup, const std::vector<TFilePath> &files) {
  FileCommandServices *services = FileCommandServices::instance();
  if (!popup)
    popup = services->createExportScenePopup(files);
  else
    services->setExportScenes(popup, files);
  if (popup) popup->show();
}

void addTasks(const std::vector<TFilePath> &files, bool render) {
  if (files.empty()) return;
  BatchesController *batches = BatchesController::instance();
  if (!batches->getTasksTree())
    if (QAction *action = CommandManager::instance()->getAction("MI_OpenTasks"))
      action->trigger();
  bool added = false;
  for (const TFilePath &fp : files) {
    if (!selectionExists(fp)) {
      RkGui::error(render ? QObject::tr("File %1 does not exist. Cannot add to Batch Render List.")
                                .arg(toUserText(fp))
                          : QObject::tr("File %1 does not exist. Cannot add to Batch Cleanup List.")
                                .arg(toUserText(fp)));
      continue;
    }
    if (!selectionIsScene(fp)) continue;
    QString error;
    const bool ok = render ? batches->addComposerTask(fp, &error) : batches->addCleanupTask(fp, &error);
    // A scene that cannot be read is named rather than counted as added.
    if (!ok)
      RkGui::error(error.isEmpty() ? fp.getQString() : error);
    else
      added = true;
  }
  if (added)
    RkGui::info(render ? QObject::tr("Task added to the Batch Render List.")
                       : QObject::tr("Task added to the Batch Cleanup List."));
}

}  // namespace

void BoardSelection::exportScenes() {
  const std::vector<TFilePath> files = getSelection();
  if (files.empty()) return;
  showExportScenePopup(m_windows->m_exportScenePopup, files);
}

void BoardSelection::exportScene(TFilePath scenePath) {
  if (scenePath.isEmpty()) return;
  showExportScenePopup(m_windows->m_exportScenePopup, {scenePath});
}

void BoardSelection::addToBatchRenderList() { addTasks(getSelection(), true); }

void BoardSelection::addToBatchCleanupList() { addTasks(getSelection(), false); }
