#include "flipbookpool.h"

#include "flipbook.h"

#include "pane.h"
#include "room.h"
#include "tapp.h"
#include "tdockwindows.h"
#include "replacingfile.h"
#include "texception.h"
#include "tsystem.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const char *const kPoolIndexProperty = "poolIndex";
const QSize kNewFlipbookSize(400, 300);
const int kCascadeStep = 50;

// A room file sets the index through the content's property: the flipbook
// takes it as its own.
class PoolIndexFollower final : public QObject {
public:
  explicit PoolIndexFollower(FlipBook *flipbook) : QObject(flipbook), m_flipbook(flipbook) {
    flipbook->installEventFilter(this);
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == m_flipbook && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == kPoolIndexProperty)
      m_flipbook->m_poolIndex = m_flipbook->property(kPoolIndexProperty).toInt();
    return false;
  }

private:
  FlipBook *m_flipbook;
};

TPanel *panelOf(FlipBook *flipbook) {
  return flipbook ? qobject_cast<TPanel *>(flipbook->parentWidget()) : nullptr;
}

}  // namespace

FlipBookPool::FlipBookPool() = default;

FlipBookPool *FlipBookPool::instance() {
  static FlipBookPool pool;
  return &pool;
}

FlipBook *FlipBookPool::createContent(TPanel *panel) {
  FlipBook *flipbook = new FlipBook(panel);
  panel->setWidget(flipbook);
  new PoolIndexFollower(flipbook);
  flipbook->setProperty(kPoolIndexProperty, flipbook->m_poolIndex);
  QObject::connect(panel, &TPanel::closeButtonPressed, flipbook, &FlipBook::onCloseButtonPressed);
  QObject::connect(flipbook, &FlipBook::titleChanged, panel, [panel](const QString &title) {
    panel->setWindowTitle(title);
    panel->getTitleBar()->update();
  });
  track(flipbook);
  return flipbook;
}

void FlipBookPool::track(FlipBook *flipbook) {
  if (!m_flipbooks.insert(flipbook).second) return;
  QObject::connect(flipbook, &QObject::destroyed, [this, flipbook]() {
    m_flipbooks.erase(flipbook);
    for (auto it = m_pool.begin(); it != m_pool.end();)
      it = it->second == flipbook ? m_pool.erase(it) : std::next(it);
  });
}

void FlipBookPool::setPoolIndex(FlipBook *flipbook, int index) {
  flipbook->m_poolIndex = index;
  flipbook->setProperty(kPoolIndexProperty, index);
  m_overallFlipCount = std::max(m_overallFlipCount, index + 1);
}

// The lowest index no living flipbook holds: after a restart the first
// flipbooks come back where they were.
int FlipBookPool::newIndex() const {
  std::set<int> taken;
  for (FlipBook *flipbook : m_flipbooks) taken.insert(flipbook->m_poolIndex);
  int index = 0;
  while (taken.count(index)) ++index;
  return index;
}

QRect FlipBookPool::getGeometry(int index) const {
  auto it = m_geometries.find(index);
  return it == m_geometries.end() ? QRect() : it->second;
}

FlipBook *FlipBookPool::pop() {
  TMainWindow *room  = TApp::instance()->getCurrentRoom();
  FlipBook *flipbook = nullptr;
  TPanel *panel      = nullptr;
  while (!m_pool.empty() && !panel) {
    flipbook = m_pool.begin()->second;
    m_pool.erase(m_pool.begin());
    panel = panelOf(flipbook);
  }

  if (!panel) {
    panel    = TPanelFactory::createPanel(room, QStringLiteral("FlipBook"));
    flipbook = qobject_cast<FlipBook *>(panel->widget());
    if (!flipbook) flipbook = createContent(panel);
    setPoolIndex(flipbook, newIndex());
    if (room) room->addDockWidget(panel);
    panel->setFloating(true);
    QRect geometry = getGeometry(flipbook->m_poolIndex);
    if (!geometry.isValid()) {
      // The first new window opens over the middle of the main window, clear
      // of its menu and tool bars; each next one steps down and right from the
      // last, back to the middle once the step would leave the screen.
      QScreen *screen = room ? room->screen() : QGuiApplication::primaryScreen();
      const QRect area =
          screen ? screen->availableGeometry() : QRect(QPoint(0, 0), QSize(1024, 768));
      const QWidget *window = TApp::instance()->getMainWindow();
      const QRect over      = window && window->isVisible()
                                  ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size())
                                  : area;
      const QPoint start = over.center() - QPoint(kNewFlipbookSize.width() / 2,
                                                  kNewFlipbookSize.height() / 2);
      geometry = QRect(start + m_lastCascade, kNewFlipbookSize);
      if (!area.contains(geometry)) {
        m_lastCascade = QPoint();
        geometry.moveTopLeft(start);
      }
      m_lastCascade += QPoint(kCascadeStep, kCascadeStep);
    }
    panel->setGeometry(geometry);
  } else {
    if (room) room->addDockWidget(panel);
    panel->setFloating(true);
  }
  panel->show();
  panel->raise();
  panel->activateWindow();
  return flipbook;
}

FlipBook *FlipBookPool::popShowing(const TFilePath &path) {
  FlipBook *found = nullptr;
  for (FlipBook *flipbook : m_flipbooks) {
    bool pooled = false;
    for (const auto &entry : m_pool) pooled = pooled || entry.second == flipbook;
    TPanel *panel = panelOf(flipbook);
    if (pooled || !panel || !panel->isVisible() || flipbook->m_levels.size() != 1 ||
        flipbook->m_levels.front().m_fp != path)
      continue;
    // The lowest index when several do, whatever the order in memory.
    if (!found || flipbook->m_poolIndex < found->m_poolIndex) found = flipbook;
  }
  if (TPanel *panel = panelOf(found)) {
    panel->show();
    panel->raise();
    panel->activateWindow();
  }
  return found;
}

void FlipBookPool::push(FlipBook *flipbook) {
  if (!flipbook) return;
  track(flipbook);
  for (auto it = m_pool.begin(); it != m_pool.end();)
    it = it->second == flipbook ? m_pool.erase(it) : std::next(it);
  int index = flipbook->m_poolIndex;
  // Another flipbook under the same index (a room file without "index" says
  // 0) would otherwise be dropped and never reused or remembered.
  bool taken = index < 0;
  for (FlipBook *other : m_flipbooks)
    if (other != flipbook && other->m_poolIndex == index) taken = true;
  if (taken) index = newIndex();
  setPoolIndex(flipbook, index);
  m_pool[index] = flipbook;
  if (TPanel *panel = panelOf(flipbook)) {
    const QRect geometry = panel->floatingGeometry();
    if (geometry.isValid()) m_geometries[index] = geometry;
  }
}

void FlipBookPool::keepFloatingFlipbooks(TMainWindow *room) {
  if (room) {
    DockLayout *layout = room->getDockLayout();
    for (int i = 0; i < layout->count();) {
      TPanel *panel = qobject_cast<TPanel *>(layout->dockWidgetAt(i));
      FlipBook *flipbook = panel ? qobject_cast<FlipBook *>(panel->widget()) : nullptr;
      if (!flipbook || panel->getPanelType() != "FlipBook" || !panel->isFloating()) {
        ++i;
        continue;
      }
      layout->removeWidget(panel);
      push(flipbook);
    }
  }
  save();
}

void FlipBookPool::load(const TFilePath &historyFile) {
  m_historyPath = historyFile;
  m_geometries.clear();
  m_overallFlipCount = 0;
  if (historyFile.isEmpty() || !QFile::exists(historyFile.getQString())) return;
  QSettings history(historyFile.getQString(), QSettings::IniFormat);
  m_overallFlipCount = std::max(0, history.value("count", 0).toInt());
  history.beginGroup("flipbooks");
  for (const QString &group : history.childGroups()) {
    bool ok         = false;
    const int index = group.toInt(&ok);
    // A damaged entry is skipped: the flipbook is cascaded instead.
    if (!ok || index < 0) continue;
    const QRect geometry = history.value(group + "/geometry").toRect();
    if (geometry.isValid()) m_geometries[index] = geometry;
  }
  history.endGroup();
  for (FlipBook *flipbook : m_flipbooks)
    m_overallFlipCount = std::max(m_overallFlipCount, flipbook->m_poolIndex + 1);
}

void FlipBookPool::save() const {
  if (m_historyPath.isEmpty() || !TSystem::touchParentDir(m_historyPath)) return;
  std::map<int, QRect> geometries = m_geometries;
  for (const auto &entry : m_pool)
    if (TPanel *panel = panelOf(entry.second)) {
      const QRect geometry = panel->floatingGeometry();
      if (geometry.isValid()) geometries[entry.first] = geometry;
    }

  // The settings are made in a private folder of their own and written
  // through the safe-save path: a name beside the history that another user
  // could have planted is never written through.
  QTemporaryDir work;
  if (!work.isValid()) return;
  const QString temp = work.filePath("history.ini");
  {
    QSettings history(temp, QSettings::IniFormat);
    history.setValue("count", m_overallFlipCount);
    history.beginGroup("flipbooks");
    for (const auto &entry : geometries)
      history.setValue(QString::number(entry.first) + "/geometry", entry.second);
    history.endGroup();
    history.sync();
    if (history.status() != QSettings::NoError) return;
  }
  QFile text(temp);
  if (!text.open(QIODevice::ReadOnly)) return;
  // The previous history stays whole until the new one is complete.
  try {
    ReplacingFile::writeFile(m_historyPath, text.readAll());
  } catch (const TException &e) {
    qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
  }
}

void FlipBookPool::clear() {
  m_pool.clear();
  m_lastCascade = QPoint();
}
