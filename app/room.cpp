#include "room.h"

#include "roompanels.h"
#include "saveloadqsettings.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QShowEvent>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// The names of the built-in rooms, shown translated on their tabs.
const char *const kBuiltInRoomNames[] = {
    QT_TRANSLATE_NOOP("TMainWindow", "2D"),     QT_TRANSLATE_NOOP("TMainWindow", "StopMotion"),
    QT_TRANSLATE_NOOP("TMainWindow", "Timing"), QT_TRANSLATE_NOOP("TMainWindow", "FX"),
    QT_TRANSLATE_NOOP("TMainWindow", "Browser"), QT_TRANSLATE_NOOP("TMainWindow", "History"),
    QT_TRANSLATE_NOOP("TMainWindow", "New Room")};

// No room holds this many panes; a file that claims more is damaged, and
// docking them would take minutes.
const int kMaxPanes = 100;

QString paneGroup(int index) { return QStringLiteral("pane_") + QString::number(index); }

QByteArray roomReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The flipbook keeps its place in the flipbook pool as this property of its
// content widget.
const char *const kPoolIndexProperty = "poolIndex";

}  // namespace

Room::Room(QWidget *parent, Qt::WindowFlags flags) : TMainWindow(parent, flags) {
  dockLayout()->setEnabled(false);
}

void Room::showEvent(QShowEvent *event) {
  TMainWindow::showEvent(event);
  DockLayout *layout = dockLayout();
  if (layout->isEnabled()) return;
  layout->setEnabled(true);
  layout->setGeometry(rect());
}

void Room::setName(QString name) {
  m_name   = name;
  m_trName = name;
  for (const char *builtIn : kBuiltInRoomNames) {
    if (name == QLatin1String(builtIn)) {
      m_trName = QCoreApplication::translate("TMainWindow", builtIn);
      break;
    }
  }
}

bool Room::save() {
  if (m_path.isEmpty()) return false;
  if (m_unbuilt) return saveAsRead();
  DockLayout *layout            = dockLayout();
  const DockLayout::State state = layout->saveState();

  const QString target = m_path.getQString();
  const QString temp   = target + ".tmp";
  if (!TSystem::touchParentDir(m_path)) return false;
  QFile::remove(temp);
  {
    QSettings settings(temp, QSettings::IniFormat);
    settings.beginGroup("room");
    for (int i = 0; i < layout->count(); ++i) {
      DockWidget *item = layout->dockWidgetAt(i);
      settings.beginGroup(paneGroup(i));
      settings.setValue("name", item ? item->objectName() : QString());
      settings.setValue("geometry", state.first.value(i));
      if (TDockWidget *panel = qobject_cast<TDockWidget *>(item)) {
        QWidget *content = panel->widget();
        if (SaveLoadQSettings *persistent = dynamic_cast<SaveLoadQSettings *>(content))
          persistent->save(settings, false);
        const int viewType = RoomPanels::instance()->viewType(panel);
        if (viewType != -1) settings.setValue("viewtype", viewType);
        if (panel->objectName() == "FlipBook" && content) {
          const QVariant poolIndex = content->property(kPoolIndexProperty);
          if (poolIndex.isValid()) settings.setValue("index", poolIndex.toInt());
        }
      }
      settings.endGroup();
    }
    settings.setValue("hierarchy", state.second);
    settings.setValue("name", m_name);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
      QFile::remove(temp);
      return false;
    }
  }
  // The previous file stays whole until the new one is complete.
  try {
    TSystem::renameFile(m_path, TFilePath(temp), true);
  } catch (...) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

bool Room::saveAsRead() {
  const QString target = m_path.getQString();
  const bool renamed   = m_name != m_readName;
  // The file already holds the room as read: it is left untouched.
  if (!renamed && roomReadAll(target) == m_readBytes) return true;

  const QString temp = target + ".tmp";
  if (!TSystem::touchParentDir(m_path)) return false;
  QFile::remove(temp);
  {
    QFile file(temp);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(m_readBytes) == m_readBytes.size() && file.flush();
    file.close();
    if (!written) {
      QFile::remove(temp);
      return false;
    }
  }
  if (renamed) {
    QSettings settings(temp, QSettings::IniFormat);
    settings.setValue("room/name", m_name);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
      QFile::remove(temp);
      return false;
    }
  }
  const QByteArray written = roomReadAll(temp);
  // The previous file stays whole until the new one is complete.
  try {
    TSystem::renameFile(m_path, TFilePath(temp), true);
  } catch (...) {
    QFile::remove(temp);
    return false;
  }
  // The room now reads as its own file holds it.
  m_readBytes = written;
  m_readPath  = m_path;
  m_readName  = m_name;
  return true;
}

bool Room::beginRoomGroup(const TFilePath &fp, QSettings &settings) {
  if (!settings.childGroups().contains("room")) return false;
  settings.beginGroup("room");
  // Only the number of pane groups counts: the panes are read as pane_0 to
  // pane_(n-1), whatever the groups are called.
  const int paneCount = settings.childGroups().size();
  if (paneCount > kMaxPanes) {
    qWarning() << "Room file" << fp.getQString() << "has" << paneCount
               << "panes, more than a room can hold; it is not read";
    return false;
  }
  return true;
}

bool Room::load(const TFilePath &fp) {
  m_path = fp;
  if (fp.isEmpty() || !QFileInfo(fp.getQString()).isFile()) return false;
  QSettings settings(fp.getQString(), QSettings::IniFormat);
  if (!beginRoomGroup(fp, settings)) return false;
  m_unbuilt = false;
  m_readBytes.clear();
  createPanels(settings);
  setName(settings.value("name").toString());
  return true;
}

bool Room::read(const TFilePath &fp) {
  m_path = fp;
  if (fp.isEmpty() || !QFileInfo(fp.getQString()).isFile()) return false;
  QByteArray bytes;
  {
    QFile file(fp.getQString());
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
  }
  QSettings settings(fp.getQString(), QSettings::IniFormat);
  if (!beginRoomGroup(fp, settings)) return false;
  QStringList panes;
  const int paneCount = settings.childGroups().size();
  for (int i = 0; i < paneCount; ++i) panes << settings.value(paneGroup(i) + "/name").toString();
  m_unbuilt   = true;
  m_readBytes = bytes;
  m_readPath  = fp;
  m_readPanes = panes;
  setName(settings.value("name").toString());
  m_readName = m_name;
  return true;
}

void Room::build() {
  if (!m_unbuilt) return;
  m_unbuilt              = false;
  const QByteArray bytes = m_readBytes;
  m_readBytes.clear();
  // The panels come from the file as it was read, even when it changed since.
  QString source = m_readPath.getQString();
  QTemporaryFile copy;
  if (roomReadAll(source) != bytes && copy.open()) {
    if (copy.write(bytes) == bytes.size() && copy.flush()) source = copy.fileName();
    copy.close();
  }
  QSettings settings(source, QSettings::IniFormat);
  settings.beginGroup("room");
  createPanels(settings);
}

void Room::setVisible(bool visible) {
  // A room gets its panels before it first shows, so it never shows empty.
  if (visible) build();
  TMainWindow::setVisible(visible);
}

void Room::createPanels(QSettings &settings) {
  const int paneCount = std::min(int(settings.childGroups().size()), kMaxPanes);
  RoomPanels *panels  = RoomPanels::instance();
  QList<QRect> rects;
  for (int i = 0; i < paneCount; ++i) {
    settings.beginGroup(paneGroup(i));
    TDockWidget *panel = nullptr;
    QString name;
    if (settings.contains("name")) {
      name  = settings.value("name").toString();
      panel = panels->createPanel(this, name);
      if (SaveLoadQSettings *persistent = dynamic_cast<SaveLoadQSettings *>(panel->widget()))
        persistent->load(settings);
    } else {
      panel = panels->createNotice(
          this, tr("This panel cannot be shown: its room file does not say what it is."));
    }
    panel->setObjectName(name);
    addDockWidget(panel);
    rects.append(settings.value("geometry").toRect());
    if (settings.contains("viewtype")) {
      bool ok            = false;
      const int viewType = settings.value("viewtype").toInt(&ok);
      if (ok) panels->setViewType(panel, viewType);
    }
    if (name == "FlipBook" && panel->widget() &&
        panel->widget()->property(kPoolIndexProperty).isValid())
      panel->widget()->setProperty(kPoolIndexProperty, settings.value("index", 0).toInt());
    settings.endGroup();
  }

  // The new panels are laid out once before they are arranged. A room may be
  // built in the middle of a click on its tab: input waits until it is done.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  const QString hierarchy = settings.value("hierarchy").toString();
  DockLayout *layout      = dockLayout();
  // An arrangement that does not fit the panels, or leaves some of them out,
  // would hide them: those are docked side by side instead.
  layout->restoreState(DockLayout::State(rects, hierarchy));
  for (int i = 0; i < layout->count(); ++i) {
    DockWidget *item = layout->dockWidgetAt(i);
    if (item && !item->isDocked() && !item->isFloating()) layout->dockItem(item, nullptr, i);
  }
}

void Room::clearPanels() {
  DockLayout *layout = dockLayout();
  for (int i = layout->count() - 1; i >= 0; --i) {
    DockWidget *item = layout->dockWidgetAt(i);
    if (!item) continue;
    removeDockWidget(item);
    delete item;
  }
  layout->restoreState(DockLayout::State(QList<QRect>(), QStringLiteral("-1 ")));
}

void Room::reload() {
  if (m_unbuilt) {
    // Nothing is made yet: the file is read again. A file that no longer
    // holds a room leaves the room empty, as for a built one.
    if (!read(m_path)) {
      m_unbuilt = false;
      m_readBytes.clear();
    }
    return;
  }
  // A room that is not the page on show stays hidden.
  const bool wasVisible = isVisible();
  hide();
  DockLayout *layout   = dockLayout();
  const QRect geometry = layout->geometry();
  clearPanels();
  load(m_path);
  layout->setGeometry(geometry);
  layout->redistribute(true);
  if (wasVisible) show();
}
