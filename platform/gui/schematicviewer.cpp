#include "schematicviewer.h"

#include "commandmanager.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

namespace {

const int NodeRole = Qt::UserRole;  // stage object code, or row of m_shownFxs

QString fxNodeName(TFx *fx) {
  if (!fx->getName().empty()) return QString::fromStdWString(fx->getName());
  if (TColumnFx *columnFx = dynamic_cast<TColumnFx *>(fx))
    return QObject::tr("Column%1").arg(columnFx->getColumnIndex() + 1);
  if (dynamic_cast<TXsheetFx *>(fx)) return QObject::tr("Xsheet");
  if (dynamic_cast<TOutputFx *>(fx)) return QObject::tr("Output");
  return QString::fromStdWString(fx->getFxId());
}

}  // namespace

bool FxSelection::isEmpty() const {
  return m_fxs.isEmpty() && m_links.isEmpty() && m_columnIndexes.isEmpty();
}

void FxSelection::selectNone() {
  m_fxs.clear();
  m_links.clear();
  m_columnIndexes.clear();
}

void FxSelection::select(TFx *fx) {
  if (fx && !m_fxs.contains(TFxP(fx))) m_fxs.append(TFxP(fx));
}

void FxSelection::select(const Link &link) { m_links.append(link); }

void FxSelection::selectColumn(int columnIndex) {
  if (!m_columnIndexes.contains(columnIndex)) m_columnIndexes.append(columnIndex);
}

bool StageObjectSelection::isEmpty() const {
  return m_objects.isEmpty() && m_links.isEmpty() && m_splines.isEmpty();
}

void StageObjectSelection::selectNone() {
  m_objects.clear();
  m_links.clear();
  m_splines.clear();
}

void StageObjectSelection::select(const TStageObjectId &id) {
  if (!m_objects.contains(id)) m_objects.append(id);
}

void StageObjectSelection::select(const Link &link) { m_links.append(link); }

void StageObjectSelection::selectSpline(int splineIndex) {
  if (!m_splines.contains(splineIndex)) m_splines.append(splineIndex);
}

//-----------------------------------------------------------------------------

SchematicViewer::SchematicViewer(QWidget *parent) : QWidget(parent) {
  setObjectName("SchematicViewer");

  m_toggleButton = new QToolButton(this);
  m_toggleButton->setObjectName("SchematicToggle");
  m_toggleButton->setText(tr("&Toggle FX/Stage schematic"));
  connect(m_toggleButton, &QToolButton::clicked, this,
          [this]() { setStageSchematicViewed(!m_isStageSchematic); });

  m_nodeList = new QTreeWidget(this);
  m_nodeList->setObjectName("SchematicNodeList");
  m_nodeList->setColumnCount(2);
  m_nodeList->setRootIsDecorated(false);
  m_nodeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_nodeList->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(m_nodeList, &QTreeWidget::itemClicked, this, &SchematicViewer::onItemClicked);
  connect(m_nodeList, &QTreeWidget::itemDoubleClicked, this, [this]() { emit editObject(); });
  connect(m_nodeList, &QTreeWidget::itemSelectionChanged, this, &SchematicViewer::updateNodeMenu);

  struct Entry {
    const char *name, *text;
    void (SchematicViewer::*slot)();
  } entries[] = {
      {"SchematicDelete", QT_TR_NOOP("&Delete"), &SchematicViewer::deleteSelection},
      {"SchematicCollapse", QT_TR_NOOP("Collapse"), &SchematicViewer::collapseSelection},
      {"SchematicExplode", QT_TR_NOOP("Open Subxsheet"), &SchematicViewer::explodeSelection},
      {"SchematicPreview", QT_TR_NOOP("Preview"), &SchematicViewer::previewSelection},
      {"SchematicSavePreset", QT_TR_NOOP("&Save As Preset"),
       &SchematicViewer::savePresetOfSelection},
  };
  for (const Entry &entry : entries) {
    QAction *action = new QAction(tr(entry.text), m_nodeList);
    action->setObjectName(entry.name);
    connect(action, &QAction::triggered, this, entry.slot);
    m_nodeList->addAction(action);
  }

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toggleButton, 0, Qt::AlignLeft);
  layout->addWidget(m_nodeList, 1);
  setStageSchematicViewed(true);
}

SchematicViewer::~SchematicViewer() {}

void SchematicViewer::setXsheetHandle(TXsheetHandle *xsheetHandle) {
  m_xsheetHandle = xsheetHandle;
}

void SchematicViewer::setObjectHandle(TObjectHandle *objectHandle) {
  m_objectHandle = objectHandle;
}

void SchematicViewer::setFxHandle(TFxHandle *fxHandle) { m_fxHandle = fxHandle; }

void SchematicViewer::setStageSchematicViewed(bool isStageSchematic) {
  m_isStageSchematic = isStageSchematic;
  m_nodeList->setHeaderLabels(isStageSchematic ? QStringList{tr("Stage Object"), tr("Parent")}
                                               : QStringList{tr("Fx"), tr("Id")});
  for (QAction *action : m_nodeList->actions())
    if (action->objectName() == "SchematicPreview") action->setVisible(!isStageSchematic);
  updateSchematic();
  updateNodeMenu();
}

void SchematicViewer::updateNodeMenu() {
  const bool presetable = selectedPresetFx() != nullptr;
  for (QAction *action : m_nodeList->actions())
    if (action->objectName() == "SchematicSavePreset") action->setVisible(presetable);
}

TXsheet *SchematicViewer::getXsheet() const {
  return m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
}

void SchematicViewer::updateSchematic() {
  m_nodeList->clear();
  m_shownFxs.clear();
  TXsheet *xsh = getXsheet();
  if (!xsh) return;
  if (m_isStageSchematic)
    fillStageNodes(xsh);
  else
    fillFxNodes(xsh);
  updateScenes();
}

void SchematicViewer::onSceneSwitched() { updateSchematic(); }

void SchematicViewer::fillStageNodes(TXsheet *xsh) {
  TStageObjectTree *tree = xsh->getStageObjectTree();
  std::set<TStageObjectId> listed;
  auto addRow = [this, &listed](const TStageObjectId &id, const QString &name,
                                const QString &parentName) {
    QTreeWidgetItem *item = new QTreeWidgetItem(m_nodeList, QStringList{name, parentName});
    item->setData(0, NodeRole, id.getCode());
    listed.insert(id);
  };
  for (TStageObject *object : tree->getStageObjects()) {
    const TStageObjectId parentId = object->getParent();
    TStageObject *parent = parentId.isNone() ? nullptr : tree->getStageObject(parentId, false);
    addRow(object->getId(), QString::fromStdString(object->getName()),
           parent ? QString::fromStdString(parent->getName()) : QString());
  }
  // Columns whose object was never needed yet are nodes all the same.
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    const TStageObjectId id = TStageObjectId::ColumnId(c);
    if (xsh->isColumnEmpty(c) || listed.count(id)) continue;
    addRow(id, QString::fromStdString(id.toString()), tr("Table"));
  }
}

void SchematicViewer::fillFxNodes(TXsheet *xsh) {
  std::vector<TFx *> fxs;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (column && column->getFx()) fxs.push_back(column->getFx());
  }
  xsh->getFxDag()->getFxs(fxs);
  std::set<TFx *> listed;
  for (TFx *fx : fxs) {
    if (!fx || !listed.insert(fx).second) continue;
    QTreeWidgetItem *item = new QTreeWidgetItem(
        m_nodeList, QStringList{fxNodeName(fx), QString::fromStdWString(fx->getFxId())});
    item->setData(0, NodeRole, m_shownFxs.size());
    m_shownFxs.append(TFxP(fx));
  }
}

void SchematicViewer::updateScenes() {
  for (int row = 0; row < m_nodeList->topLevelItemCount(); ++row) {
    QTreeWidgetItem *item = m_nodeList->topLevelItem(row);
    bool current          = false;
    if (m_isStageSchematic)
      current = m_objectHandle &&
                m_objectHandle->getObjectId().getCode() == item->data(0, NodeRole).toUInt();
    else
      current = m_fxHandle && m_fxHandle->getFx() ==
                                  m_shownFxs.value(item->data(0, NodeRole).toInt()).getPointer();
    QFont font = item->font(0);
    font.setBold(current);
    item->setFont(0, font);
  }
}

void SchematicViewer::onItemClicked(QTreeWidgetItem *item) {
  if (!item) return;
  if (m_isStageSchematic) {
    if (m_objectHandle)
      m_objectHandle->setObjectId(TStageObjectId(item->data(0, NodeRole).toUInt()));
  } else if (m_fxHandle) {
    m_fxHandle->setFx(m_shownFxs.value(item->data(0, NodeRole).toInt()).getPointer());
  }
  updateScenes();
}

QList<TFxP> SchematicViewer::selectedFxs() const {
  QList<TFxP> fxs;
  if (m_isStageSchematic) return fxs;
  for (int row = 0; row < m_nodeList->topLevelItemCount(); ++row) {
    QTreeWidgetItem *item = m_nodeList->topLevelItem(row);
    if (item->isSelected()) fxs.append(m_shownFxs.value(item->data(0, NodeRole).toInt()));
  }
  return fxs;
}

QList<TStageObjectId> SchematicViewer::selectedObjects() const {
  QList<TStageObjectId> ids;
  if (!m_isStageSchematic) return ids;
  for (int row = 0; row < m_nodeList->topLevelItemCount(); ++row) {
    QTreeWidgetItem *item = m_nodeList->topLevelItem(row);
    if (item->isSelected()) ids.append(TStageObjectId(item->data(0, NodeRole).toUInt()));
  }
  return ids;
}

void SchematicViewer::deleteSelection() {
  if (m_isStageSchematic) {
    StageObjectSelection selection;
    for (const TStageObjectId &id : selectedObjects()) selection.select(id);
    if (!selection.isEmpty()) emit doDeleteStageObjects(&selection);
    return;
  }
  FxSelection selection;
  for (const TFxP &fx : selectedFxs()) {
    // A column node stands for its column.
    if (TColumnFx *columnFx = dynamic_cast<TColumnFx *>(fx.getPointer()))
      selection.selectColumn(columnFx->getColumnIndex());
    else
      selection.select(fx.getPointer());
  }
  if (!selection.isEmpty()) emit doDeleteFxs(&selection);
}

void SchematicViewer::collapseSelection() {
  if (m_isStageSchematic) {
    const QList<TStageObjectId> ids = selectedObjects();
    if (!ids.isEmpty()) emit doCollapse(ids);
  } else {
    const QList<TFxP> fxs = selectedFxs();
    if (!fxs.isEmpty()) emit doCollapse(fxs);
  }
}

void SchematicViewer::explodeSelection() {
  if (m_isStageSchematic) {
    const QList<TStageObjectId> ids = selectedObjects();
    if (!ids.isEmpty()) emit doExplodeChild(ids);
  } else {
    const QList<TFxP> fxs = selectedFxs();
    if (!fxs.isEmpty()) emit doExplodeChild(fxs);
  }
}

TFx *SchematicViewer::selectedPresetFx() const {
  for (const TFxP &fx : selectedFxs()) {
    TFx *node = fx.getPointer();
    if (auto *zerary = dynamic_cast<TZeraryColumnFx *>(node)) return zerary;
    if (!node || dynamic_cast<TColumnFx *>(node) || dynamic_cast<TXsheetFx *>(node) ||
        dynamic_cast<TOutputFx *>(node))
      continue;
    return node;
  }
  return nullptr;
}

void SchematicViewer::savePresetOfSelection() {
  TFx *fx = selectedPresetFx();
  if (!fx || !m_fxHandle) return;
  m_fxHandle->setFx(fx);
  updateScenes();
  CommandManager::instance()->execute("MI_SavePreset");
}

void SchematicViewer::previewSelection() {
  const QList<TFxP> fxs = selectedFxs();
  if (!fxs.isEmpty()) emit showPreview(fxs.first());
}
