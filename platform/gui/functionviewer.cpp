#include "functionviewer.h"

#include "tcolumnhandle.h"
#include "tdoubleparam.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int ChannelRole = Qt::UserRole;

const char *channelName(int channel) {
  static const char *names[TStageObject::T_ChannelCount] = {
      QT_TRANSLATE_NOOP("FunctionViewer", "Angle"),
      QT_TRANSLATE_NOOP("FunctionViewer", "X"),
      QT_TRANSLATE_NOOP("FunctionViewer", "Y"),
      QT_TRANSLATE_NOOP("FunctionViewer", "Z"),
      QT_TRANSLATE_NOOP("FunctionViewer", "SO"),
      QT_TRANSLATE_NOOP("FunctionViewer", "Scale H"),
      QT_TRANSLATE_NOOP("FunctionViewer", "Scale V"),
      QT_TRANSLATE_NOOP("FunctionViewer", "Scale"),
      QT_TRANSLATE_NOOP("FunctionViewer", "Path"),
      QT_TRANSLATE_NOOP("FunctionViewer", "Shear H"),
      QT_TRANSLATE_NOOP("FunctionViewer", "Shear V")};
  return names[channel];
}

}  // namespace

FunctionViewer::FunctionViewer(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setObjectName("FunctionViewer");

  m_objectLabel = new QLabel(this);
  m_objectLabel->setObjectName("FunctionObjectLabel");

  m_channelTree = new QTreeWidget(this);
  m_channelTree->setObjectName("FunctionChannelTree");
  m_channelTree->setColumnCount(2);
  m_channelTree->setHeaderLabels({tr("Channel"), tr("Value")});
  m_channelTree->setRootIsDecorated(false);
  m_channelTree->setFocusPolicy(Qt::StrongFocus);
  m_channelTree->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(m_channelTree, &QTreeWidget::currentItemChanged, this,
          &FunctionViewer::onCurrentChannelChanged);
  connect(m_channelTree, &QTreeWidget::itemDoubleClicked, this, [this]() { emit editObject(); });

  struct Entry {
    const char *name, *text;
    void (FunctionViewer::*slot)();
  } entries[] = {
      {"SaveCurveAction", QT_TR_NOOP("Save Curve"), &FunctionViewer::saveCurrentCurve},
      {"LoadCurveAction", QT_TR_NOOP("Load Curve"), &FunctionViewer::loadCurrentCurve},
      {"ExportCurveAction", QT_TR_NOOP("Export Data"), &FunctionViewer::exportCurrentCurve},
  };
  for (const Entry &entry : entries) {
    QAction *action = new QAction(tr(entry.text), m_channelTree);
    action->setObjectName(entry.name);
    connect(action, &QAction::triggered, this, entry.slot);
    m_channelTree->addAction(action);
  }

  m_segmentPages = new QTabWidget(this);
  m_segmentPages->setObjectName("FunctionSegmentPages");
  m_keyframeList = new QListWidget(m_segmentPages);
  m_keyframeList->setObjectName("FunctionKeyframeList");
  m_expressionField = new QLineEdit(m_segmentPages);
  m_expressionField->setObjectName("FunctionExpressionField");
  m_expressionField->setReadOnly(true);
  m_segmentPages->addTab(m_keyframeList, tr("Keyframes"));
  m_segmentPages->addTab(m_expressionField, tr("Expression"));

  QSplitter *splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(m_channelTree);
  splitter->addWidget(m_segmentPages);
  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_objectLabel);
  layout->addWidget(splitter, 1);
}

FunctionViewer::~FunctionViewer() {}

void FunctionViewer::setXsheetHandle(TXsheetHandle *xsheetHandle) {
  if (m_xsheetHandle) m_xsheetHandle->disconnect(this);
  m_xsheetHandle = xsheetHandle;
  if (!xsheetHandle) return;
  connect(xsheetHandle, &TXsheetHandle::xsheetSwitched, this, &FunctionViewer::rebuildModel);
  connect(xsheetHandle, &TXsheetHandle::xsheetChanged, this, &FunctionViewer::rebuildModel);
}

void FunctionViewer::setFrameHandle(TFrameHandle *frameHandle) {
  if (m_frameHandle) m_frameHandle->disconnect(this);
  m_frameHandle = frameHandle;
  if (frameHandle)
    connect(frameHandle, &TFrameHandle::frameSwitched, this, &FunctionViewer::refreshValues);
}

void FunctionViewer::setObjectHandle(TObjectHandle *objectHandle) {
  if (m_objectHandle) m_objectHandle->disconnect(this);
  m_objectHandle = objectHandle;
  if (!objectHandle) return;
  connect(objectHandle, &TObjectHandle::objectSwitched, this, &FunctionViewer::rebuildModel);
  connect(objectHandle, &TObjectHandle::objectChanged, this, &FunctionViewer::rebuildModel);
}

void FunctionViewer::setFxHandle(TFxHandle *fxHandle) {
  if (m_fxHandle) m_fxHandle->disconnect(this);
  m_fxHandle = fxHandle;
}

void FunctionViewer::setColumnHandle(TColumnHandle *columnHandle) { m_columnHandle = columnHandle; }

void FunctionViewer::setSceneHandle(TSceneHandle *sceneHandle) {
  if (m_sceneHandle) m_sceneHandle->disconnect(this);
  m_sceneHandle = sceneHandle;
  if (sceneHandle)
    connect(sceneHandle, &TSceneHandle::sceneSwitched, this, &FunctionViewer::rebuildModel);
}

void FunctionViewer::setFocusColumnsOrGraph() { m_channelTree->setFocus(Qt::OtherFocusReason); }

void FunctionViewer::clearFocusColumnsAndGraph() { m_channelTree->clearFocus(); }

bool FunctionViewer::columnsOrGraphHasFocus() const { return m_channelTree->hasFocus(); }

bool FunctionViewer::isExpressionPageActive() const {
  return m_segmentPages->currentWidget() == m_expressionField;
}

TStageObject *FunctionViewer::getCurrentObject() const {
  TXsheet *xsh = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  if (!xsh || !m_objectHandle) return nullptr;
  const TStageObjectId id = m_objectHandle->getObjectId();
  if (id.isNone()) return nullptr;
  return xsh->getStageObjectTree()->getStageObject(id, false);
}

TDoubleParam *FunctionViewer::getCurrentChannel() const {
  TStageObject *object  = getCurrentObject();
  QTreeWidgetItem *item = m_channelTree->currentItem();
  if (!object || !item) return nullptr;
  return object->getParam(TStageObject::Channel(item->data(0, ChannelRole).toInt()));
}

void FunctionViewer::rebuildModel() {
  const int oldChannel = m_channelTree->currentItem()
                             ? m_channelTree->currentItem()->data(0, ChannelRole).toInt()
                             : -1;
  {
    QSignalBlocker blocker(m_channelTree);
    m_channelTree->clear();
  }
  TStageObject *object = getCurrentObject();
  m_objectLabel->setText(object ? QString::fromStdString(object->getFullName()) : QString());
  if (object) {
    for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
      TDoubleParam *param = object->getParam(TStageObject::Channel(c));
      if (!param || !param->hasKeyframes()) continue;
      QTreeWidgetItem *item = new QTreeWidgetItem(m_channelTree);
      item->setText(0, tr(channelName(c)));
      item->setData(0, ChannelRole, c);
      if (c == oldChannel) m_channelTree->setCurrentItem(item);
    }
  }
  refreshValues();
  onCurrentChannelChanged();
}

void FunctionViewer::refreshValues() {
  TStageObject *object = getCurrentObject();
  if (!object) return;
  const int frame = m_frameHandle ? qMax(0, m_frameHandle->getFrame()) : 0;
  for (int row = 0; row < m_channelTree->topLevelItemCount(); ++row) {
    QTreeWidgetItem *item = m_channelTree->topLevelItem(row);
    const auto channel    = TStageObject::Channel(item->data(0, ChannelRole).toInt());
    item->setText(1, QString::number(object->getParamValue(channel, frame)));
  }
}

void FunctionViewer::onCurrentChannelChanged() {
  m_keyframeList->clear();
  m_expressionField->clear();
  TDoubleParam *param = getCurrentChannel();
  if (!param) return;
  for (int k = 0; k < param->getKeyframeCount(); ++k) {
    const TDoubleKeyframe &key = param->getKeyframe(k);
    m_keyframeList->addItem(QString("%1: %2").arg(int(key.m_frame) + 1).arg(key.m_value));
  }
}

void FunctionViewer::requestCurveIo(int type) {
  TDoubleParam *param   = getCurrentChannel();
  QTreeWidgetItem *item = m_channelTree->currentItem();
  if (!param || !item) return;
  TStageObject *object   = getCurrentObject();
  const std::string name = object->getName() + " " + item->text(0).toStdString();
  emit curveIo(type, param, name);
}
