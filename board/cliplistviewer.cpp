#include "cliplistviewer.h"

#include "rendercontroller.h"

#include "commandmanager.h"
#include "icongenerator.h"
#include "iconutils.h"
#include "iocommand.h"
#include "kravoscene.h"
#include "menuitemhandlers.h"
#include "rkitemselection.h"
#include "tapp.h"
#include "tscenehandle.h"

#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

const char *ClipListViewer::m_mimeFormat = "application/vnd.kravo.cliplist";

namespace {
RenderController *controller() { return RenderController::instance(); }

bool isScene(const QUrl &url) {
  return url.isLocalFile() && TFilePath(url.toLocalFile()).getUndottedType() == "zmr";
}
}  // namespace

ClipListViewer::ClipListViewer(QWidget *parent)
    : RkItemViewer(parent, false, false, RkItemViewer::Browser) {
  setObjectName("clipList");
  resetList();
  setModel(this);
  setAcceptDrops(true);
  getPanel()->enableSingleColumn(true);
  getPanel()->setListView();
}

int ClipListViewer::getItemCount() const { return controller()->getClipCount(); }

QVariant ClipListViewer::getItemData(int index, DataType dataType, bool isSelected) {
  if (index < 0 || index >= getItemCount()) return QVariant();
  const TFilePath path = controller()->getClipPath(index);
  switch (dataType) {
  case Name: return QString::fromStdWString(path.getWideName());
  case ToolTip:
  case FullPath: return path.getQString();
  case Thumbnail: {
    const QPixmap icon = IconGenerator::instance()->getIcon(path, TFrameId(TFrameId::NO_FRAME));
    return icon.isNull() ? QVariant()
                         : QVariant(scalePixmapKeepingAspectRatio(icon, getPanel()->getIconSize(),
                                                                   Qt::transparent));
  }
  default: return QVariant();
  }
}

void ClipListViewer::changed() {
  updateContentSize();
  getPanel()->update();
}

void ClipListViewer::resetList() {
  if (m_loadSceneFromExportPanel) return;
  controller()->resetClipList();
  changed();
}

void ClipListViewer::getSelectedClips(std::vector<TFilePath> &paths) const {
  for (int index : getPanel()->getSelectedIndices())
    if (index >= 0 && index < getItemCount()) paths.push_back(controller()->getClipPath(index));
}

void ClipListViewer::removeSelectedClips() {
  const std::set<int> selected = getPanel()->getSelectedIndices();
  if (selected.empty()) return;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) controller()->removeClipPath(*it);
  selectNone();
  changed();
}

void ClipListViewer::moveSelectedClips(int dst) {
  const std::set<int> selected = getPanel()->getSelectedIndices();
  std::vector<TFilePath> moved;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it < 0 || *it >= getItemCount()) continue;
    moved.push_back(controller()->getClipPath(*it));
    controller()->removeClipPath(*it);
    if (*it < dst) --dst;
  }
  dst = std::max(0, std::min(dst, getItemCount()));
  for (const TFilePath &path : moved) controller()->insertClipPath(dst++, path);
  selectNone();
  changed();
}

void ClipListViewer::addCurrentScene() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene || scene->isUntitled()) return;
  std::vector<TXshChildLevel *> visited;
  if (checkForMeshColumns(scene->getXsheet(), visited)) return;
  controller()->addClipPath(scene->decodeFilePath(scene->getScenePath()));
  changed();
}

void ClipListViewer::enableSelectionCommands(TSelection *selection) {
  selection->enableCommand(this, "MI_Clear", &ClipListViewer::removeSelectedClips);
}

QMenu *ClipListViewer::getContextMenu(QWidget *parent, int index) {
  QMenu *menu = new QMenu(parent);
  const std::set<int> &selected = getPanel()->getSelectedIndices();
  if (selected.size() == 1 && *selected.begin() < getItemCount()) {
    QAction *load = menu->addAction(tr("Load Scene"));
    connect(load, &QAction::triggered, this, &ClipListViewer::loadScene);
  }
  if (QAction *clear = CommandManager::instance()->getAction("MI_Clear")) menu->addAction(clear);
  return menu;
}

void ClipListViewer::loadScene() {
  const std::set<int> &selected = getPanel()->getSelectedIndices();
  if (selected.size() != 1 || *selected.begin() >= getItemCount()) return;
  const TFilePath path    = controller()->getClipPath(*selected.begin());
  m_loadSceneFromExportPanel = true;
  if (IoCmd::saveSceneIfNeeded(tr("Load Scene"))) IoCmd::loadScene(path, true, true);
  m_loadSceneFromExportPanel = false;
}

void ClipListViewer::startDragDrop() {
  std::vector<TFilePath> paths;
  getSelectedClips(paths);
  if (paths.empty()) return;
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << qint32(paths.size());
  for (const TFilePath &path : paths) out << path.getQString();
  QMimeData *data = new QMimeData;
  data->setData(m_mimeFormat, bytes);
  QDrag *drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void ClipListViewer::setDropInsertionPoint(const QPoint &pos) {
  const QPoint p = getPanel()->mapFrom(this, pos);
  int point      = getItemCount();
  for (int i = 0; i < getItemCount(); ++i) {
    const QRect r = getPanel()->index2pos(i);
    if ((r.top() + r.bottom()) / 2 > p.y()) {
      point = i;
      break;
    }
  }
  if (point != m_dropInsertionPoint) {
    m_dropInsertionPoint = point;
    getPanel()->update();
  }
}

void ClipListViewer::dragEnterEvent(QDragEnterEvent *event) {
  const QMimeData *data = event->mimeData();
  if (data->hasUrls()) {
    for (const QUrl &url : data->urls())
      if (!isScene(url)) return;
  } else if (!data->hasFormat(m_mimeFormat))
    return;
  setDropInsertionPoint(event->pos());
  event->acceptProposedAction();
}

void ClipListViewer::dragMoveEvent(QDragMoveEvent *event) {
  setDropInsertionPoint(event->pos());
  event->acceptProposedAction();
}

void ClipListViewer::dragLeaveEvent(QDragLeaveEvent *) {
  m_dropInsertionPoint = -1;
  getPanel()->update();
}

void ClipListViewer::dropEvent(QDropEvent *event) {
  const QMimeData *data = event->mimeData();
  if (data->hasUrls()) {
    int at = m_dropInsertionPoint < 0 ? getItemCount() : m_dropInsertionPoint;
    for (const QUrl &url : data->urls())
      if (isScene(url)) controller()->insertClipPath(at++, TFilePath(url.toLocalFile()));
  } else if (data->hasFormat(m_mimeFormat) && m_dropInsertionPoint >= 0)
    moveSelectedClips(m_dropInsertionPoint);
  event->acceptProposedAction();
  m_dropInsertionPoint = -1;
  changed();
}

void ClipListViewer::draw(QPainter &p) {
  if (m_dropInsertionPoint < 0) return;
  const int y = getPanel()->index2pos(m_dropInsertionPoint).top() - 2;
  p.setPen(Qt::black);
  p.drawLine(10, y, width() - 10, y);
}
