#include "recentfiles.h"

#include "commandmanager.h"
#include "kravofolder.h"
#include "rkaction.h"
#include "tfilepath.h"

#include <QAction>
#include <QDir>
#include <QSettings>
#include <QVariant>

namespace {

const int kMaxEntries    = 10;
const QString kNoProject = QStringLiteral("-");

struct MenuIds {
  const char *submenu;
  const char *clear;
};

MenuIds menuIds(RecentFiles::FileType fileType) {
  switch (fileType) {
  case RecentFiles::Scene:
    return {"MI_OpenRecentScene", "MI_ClearRecentScene"};
  case RecentFiles::Level:
    return {"MI_OpenRecentLevel", "MI_ClearRecentLevel"};
  case RecentFiles::Flip:
    return {"MI_LoadRecentImage", "MI_ClearRecentImage"};
  case RecentFiles::Project:
    return {"MI_OpenRecentProject", "MI_ClearRecentProject"};
  case RecentFiles::None:
    break;
  }
  return {nullptr, nullptr};
}

// A list of one entry is stored as a plain string.
void readList(const QSettings &settings, const QString &key, QList<QString> &dst) {
  const QVariant value      = settings.value(key);
  const QList<QVariant> all = value.toList();
  if (all.isEmpty()) {
    const QString single = value.toString();
    if (!single.isEmpty()) dst.append(single);
    return;
  }
  for (const QVariant &entry : all) dst.append(entry.toString());
}

}  // namespace

RecentFiles *RecentFiles::instance() {
  static RecentFiles store;
  return &store;
}

QList<QString> *RecentFiles::list(FileType fileType) {
  return const_cast<QList<QString> *>(static_cast<const RecentFiles *>(this)->list(fileType));
}

const QList<QString> *RecentFiles::list(FileType fileType) const {
  switch (fileType) {
  case Scene:
    return &m_recentScenes;
  case Level:
    return &m_recentLevels;
  case Flip:
    return &m_recentFlipbookImages;
  case Project:
    return &m_recentProjects;
  case None:
    break;
  }
  return nullptr;
}

QString RecentFiles::settingsPath() const {
  const TFilePath folder = KravoFolder::getMyModuleDir();
  // Never a file relative to the working folder.
  if (folder.isEmpty()) return QString();
  return (folder + "RecentFiles.ini").getQString();
}

void RecentFiles::loadRecentFiles() {
  const QString path = settingsPath();
  if (!path.isEmpty()) {
    QSettings settings(path, QSettings::IniFormat);
    readList(settings, "Scenes", m_recentScenes);
    readList(settings, "SceneProjects", m_recentSceneProjects);
    while (m_recentSceneProjects.size() < m_recentScenes.size())
      m_recentSceneProjects.append(kNoProject);
    readList(settings, "Levels", m_recentLevels);
    readList(settings, "Projects", m_recentProjects);
    readList(settings, "FlipbookImages", m_recentFlipbookImages);
  }
  for (FileType fileType : {Scene, Level, Flip, Project}) refreshRecentFilesMenu(fileType);
}

void RecentFiles::saveRecentFiles() {
  const QString path = settingsPath();
  if (path.isEmpty()) return;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue("Scenes", QStringList(m_recentScenes));
  settings.setValue("SceneProjects", QStringList(m_recentSceneProjects));
  settings.setValue("Levels", QStringList(m_recentLevels));
  settings.setValue("Projects", QStringList(m_recentProjects));
  settings.setValue("FlipbookImages", QStringList(m_recentFlipbookImages));
  settings.sync();
}

void RecentFiles::addFilePath(const QString &path, FileType fileType, const QString &projectName) {
  QList<QString> *entries = list(fileType);
  if (!entries) return;
  const bool isScene = fileType == Scene;
  for (int i = entries->size() - 1; i >= 0; --i) {
    if (entries->at(i) != path) continue;
    entries->removeAt(i);
    if (isScene && i < m_recentSceneProjects.size()) m_recentSceneProjects.removeAt(i);
  }
  entries->prepend(path);
  if (isScene) m_recentSceneProjects.prepend(projectName);
  if (entries->size() > kMaxEntries) {
    entries->removeAt(kMaxEntries);
    if (isScene && m_recentSceneProjects.size() > kMaxEntries)
      m_recentSceneProjects.removeAt(kMaxEntries);
  }
  if (m_saveHolds > 0) {
    m_pending[fileType] = true;
    return;
  }
  refreshRecentFilesMenu(fileType);
  saveRecentFiles();
}

RecentFiles::SaveHold::SaveHold() { ++RecentFiles::instance()->m_saveHolds; }

RecentFiles::SaveHold::~SaveHold() {
  RecentFiles *files = RecentFiles::instance();
  if (--files->m_saveHolds > 0) return;
  bool changed = false;
  for (int type = Scene; type < None; ++type) {
    if (!files->m_pending[type]) continue;
    files->m_pending[type] = false;
    files->refreshRecentFilesMenu(FileType(type));
    changed = true;
  }
  if (changed) files->saveRecentFiles();
}

void RecentFiles::moveFilePath(int fromIndex, int toIndex, FileType fileType) {
  QList<QString> *entries = list(fileType);
  if (!entries || fromIndex < 0 || toIndex < 0 || fromIndex >= entries->size() ||
      toIndex >= entries->size())
    return;
  entries->move(fromIndex, toIndex);
  if (fileType == Scene) {
    // Loading pads the names, so they are at least as many as the scenes.
    if (fromIndex < m_recentSceneProjects.size() && toIndex < m_recentSceneProjects.size())
      m_recentSceneProjects.move(fromIndex, toIndex);
  }
  saveRecentFiles();
}

void RecentFiles::removeFilePath(int index, FileType fileType) {
  QList<QString> *entries = list(fileType);
  if (!entries || index < 0 || index >= entries->size()) return;
  entries->removeAt(index);
  if (fileType == Scene && index < m_recentSceneProjects.size())
    m_recentSceneProjects.removeAt(index);
  saveRecentFiles();
}

QString RecentFiles::getFilePath(int index, FileType fileType) const {
  const QList<QString> *entries = list(fileType);
  return entries ? entries->value(index) : QString();
}

QString RecentFiles::getFileProject(int index) const {
  if (index < 0 || index >= m_recentScenes.size() || index >= m_recentSceneProjects.size())
    return kNoProject;
  return m_recentSceneProjects.at(index);
}

QString RecentFiles::getFileProject(const QString &fileName) const {
  const int index = m_recentScenes.indexOf(fileName);
  return index < 0 ? kNoProject : getFileProject(index);
}

QList<QString> RecentFiles::getFilesNameList(FileType fileType) const {
  QList<QString> names;
  const QList<QString> *entries = list(fileType);
  if (!entries) return names;
  for (int i = 0; i < entries->size(); ++i) {
    const QString text =
        QString::fromStdWString(TFilePath(entries->at(i).toStdWString()).getWideString());
    names.append(fileType == Project ? text : QString::number(i + 1) + ". " + text);
  }
  return names;
}

void RecentFiles::refreshRecentFilesMenu(FileType fileType) {
  const MenuIds ids = menuIds(fileType);
  if (!ids.submenu) return;
  CommandManager *manager = CommandManager::instance();
  QAction *action         = manager->getAction(ids.submenu, false);
  RkMenuAction *menu      = action ? qobject_cast<RkMenuAction *>(action->menu()) : nullptr;
  if (!menu) return;

  QList<QString> names = getFilesNameList(fileType);
  if (names.isEmpty()) {
    // No stale entries stay behind the disabled submenu.
    menu->setActions({});
    menu->setEnabled(false);
    return;
  }
  if (fileType == Project) {
    for (int i = 0; i < names.size(); ++i)
      names[i] = QString::number(i + 1) + ". " +
                 TFilePath(names[i].toStdWString()).withoutParentDir().getQString();
  }
  menu->setActions(names);
  menu->addSeparator();
  if (QAction *clear = manager->getAction(ids.clear, false)) menu->addAction(clear);
  if (!menu->isEnabled()) menu->setEnabled(true);
}

void RecentFiles::clearRecentFilesList(FileType fileType) {
  QList<QString> *entries = list(fileType);
  if (!entries) return;
  entries->clear();
  if (fileType == Scene) m_recentSceneProjects.clear();
  refreshRecentFilesMenu(fileType);
  saveRecentFiles();
}

void RecentFiles::clearAllRecentFilesList(bool saveNow) {
  m_recentScenes.clear();
  m_recentSceneProjects.clear();
  m_recentLevels.clear();
  m_recentFlipbookImages.clear();
  if (saveNow) saveRecentFiles();
}

void RecentFiles::updateStuffPath(const QString &oldPath, const QString &newPath) {
  // An empty text would be found between every two characters.
  if (oldPath.isEmpty()) return;
  for (QList<QString> *entries : {&m_recentScenes, &m_recentLevels, &m_recentFlipbookImages})
    for (QString &entry : *entries) entry.replace(oldPath, newPath);
}
