#include "room.h"

#include "roompanels.h"
#include "saveloadqsettings.h"
#include "replacingfile.h"
#include "texception.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QShowEvent>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>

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

// QSettings writes only to a file: the room is made in a scratch file of its
// own, whose bytes then go to the room file through the safe-save path.
class ScratchSettings {
  QTemporaryFile m_file;
  std::unique_ptr<QSettings> m_settings;

public:
  explicit ScratchSettings(const QByteArray &start = QByteArray())
      : m_file(QDir::temp().filePath(QStringLiteral("room-XXXXXX.ini"))) {
    if (m_file.open()) {
      m_file.write(start);
      m_file.close();
    }
    m_settings.reset(new QSettings(m_file.fileName(), QSettings::IniFormat));
  }
  QSettings &settings() { return *m_settings; }
  // The settings as a file holds them; false, with the reason, on failure.
  bool take(QByteArray &bytes, QString &error) {
    m_settings->sync();
    QFile file(m_file.fileName());
    if (m_file.fileName().isEmpty() || m_settings->status() != QSettings::NoError ||
        !file.open(QIODevice::ReadOnly)) {
      error = QCoreApplication::translate("Room", "The room could not be prepared: %1")
                  .arg(m_file.fileName().isEmpty() ? m_file.errorString() : file.errorString());
      return false;
    }
    bytes = file.readAll();
    return true;
  }
};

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
  m_saveError.clear();
  if (m_path.isEmpty()) return false;
  if (m_unbuilt) return saveAsRead();
  DockLayout *layout            = dockLayout();
  // Reading refuses a room of more panes: it would be lost, not kept.
  if (layout->count() > kMaxPanes) {
    m_saveError = tr("The room %1 cannot be saved: it has %2 panels, and a room holds at most %3.")
                      .arg(m_path.getQString())
                      .arg(layout->count())
                      .arg(kMaxPanes);
    return false;
  }
  const DockLayout::State state = layout->saveState();

  QByteArray bytes;
  {
    ScratchSettings scratch;
    QSettings &settings = scratch.settings();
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
    if (!scratch.take(bytes, m_saveError)) return false;
  }
  return replaceFile(bytes);
}

bool Room::saveAsRead() {
  const QString target = m_path.getQString();
  const bool renamed   = m_name != m_readName;
  // The file already holds the room as read: it is left untouched.
  if (!renamed && roomReadAll(target) == m_readBytes) return true;

  QByteArray written = m_readBytes;
  if (renamed) {
    ScratchSettings scratch(m_readBytes);
    scratch.settings().setValue("room/name", m_name);
    if (!scratch.take(written, m_saveError)) return false;
  }
  if (!replaceFile(written)) return false;
  // The room now reads as its own file holds it.
  m_readBytes = written;
  m_readPath  = m_path;
  m_readName  = m_name;
  return true;
}

QString writeRoomFile(const TFilePath &path, const QByteArray &bytes) {
  try {
    if (!TSystem::touchParentDir(path))
      throw TSystemException(path.getParentDir(), std::wstring(L"The folder cannot be created"));
    // The previous file stays whole until the new one is complete.
    ReplacingFile::writeFile(path, bytes);
  } catch (const TException &e) {
    return QString::fromStdWString(e.getMessage());
  }
  return QString();
}

bool Room::replaceFile(const QByteArray &bytes) {
  m_saveError = writeRoomFile(m_path, bytes);
  return m_saveError.isEmpty();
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
