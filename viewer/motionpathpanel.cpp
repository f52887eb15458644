#include "motionpathpanel.h"

#include "activeviewer.h"
#include "commandmanager.h"
#include "graphwidget.h"
#include "iconutils.h"
#include "intfield.h"
#include "intlineedit.h"
#include "kravoscene.h"
#include "lineedit.h"
#include "pane.h"
#include "tapp.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "toolbarcontainer.h"
#include "toolhandle.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectcmd.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <list>

namespace {

TStageObjectTree *motionPathTree() {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  return xsh ? xsh->getStageObjectTree() : nullptr;
}

void motionPathSceneDirty() {
  TSceneHandle *scene = TApp::instance()->getCurrentScene();
  scene->notifySceneChanged(false);
  scene->setDirtyFlag(true);
}

void motionPathRepaintViewer() {
  if (ActiveViewer *viewer = TApp::instance()->getActiveViewer()) viewer->update();
}

// Takes every item out of the layout, deleting its widget. The widgets go
// once control returns to the event loop: the table is rebuilt from the
// handlers of its own labels.
void motionPathClearLayout(QLayout *layout) {
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    if (QLayout *inner = item->layout()) motionPathClearLayout(inner);
    delete item;
  }
}

// Row controls outlive their path by a little (they are deleted later): a
// path no longer in the tree is not touched.
bool motionPathLive(TStageObjectSpline *spline) {
  TStageObjectTree *tree = motionPathTree();
  return tree && tree->containsSpline(spline);
}

QString motionPathRgb(const QColor &c) {
  return QString("%1, %2, %3").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

// --- ClickablePathLabel ----------------------------------------------------

ClickablePathLabel::ClickablePathLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent) {
  setMaximumHeight(18);
  setObjectName("MotionPathLabel");
}

void ClickablePathLabel::mouseReleaseEvent(QMouseEvent *event) { emit onMouseRelease(event); }

void ClickablePathLabel::mouseDoubleClickEvent(QMouseEvent *) { emit doubleClicked(); }

// --- MotionPathPanel -------------------------------------------------------

MotionPathPanel::MotionPathPanel(QWidget *parent) : QWidget(parent) {
  TApp *app = TApp::instance();

  m_outsideLayout = new QVBoxLayout(this);
  m_outsideLayout->setContentsMargins(0, 0, 0, 0);
  m_outsideLayout->setSpacing(0);
  auto *scroll = new QScrollArea(this);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  m_outsideLayout->addWidget(scroll);

  m_mainControlsPage = new QFrame();
  m_insideLayout     = new QVBoxLayout(m_mainControlsPage);
  m_insideLayout->setContentsMargins(0, 0, 0, 0);
  m_insideLayout->setSpacing(0);

  // Tool strip.
  auto *toolContainer = new ToolBarContainer(m_mainControlsPage);
  toolContainer->setObjectName("MotionPathToolbar");
  m_toolLayout = new QHBoxLayout(toolContainer);
  m_toolLayout->setSpacing(2);
  m_toolLayout->setContentsMargins(2, 2, 2, 2);
  m_toolbar = new QToolBar(toolContainer);
  m_toolbar->setFixedHeight(18);
  m_toolbar->setIconSize(QSize(16, 16));
  for (const char *id :
       {"MI_NewSpline", "T_Selection", "T_Brush", "T_ControlPointEditor", "T_Pinch", "T_Geometric"})
    if (QAction *action = CommandManager::instance()->getAction(id)) m_toolbar->addAction(action);
  m_geometryOptionsBox = new QComboBox(toolContainer);
  m_geometryOptionsBox->addItems({tr("Rectangle"), tr("Circle"), tr("Ellipse"), tr("Line"),
                                  tr("Polyline"), tr("Arc"), tr("MultiArc"), tr("Polygon")});
  m_geometrySidesField = new RkGui::IntField(toolContainer, true, true);
  m_geometrySidesField->setRange(3, 15);
  m_geometrySidesField->setValue(3);
  m_toolLayout->addWidget(m_toolbar);
  m_toolLayout->addWidget(m_geometryOptionsBox);
  m_toolLayout->addWidget(m_geometrySidesField);
  m_toolLayout->addStretch();
  m_geometryOptionsBox->hide();
  m_geometrySidesField->hide();
  m_insideLayout->addWidget(toolContainer, 0, Qt::AlignTop);

  // Path table.
  auto *pathsScroll = new QScrollArea(m_mainControlsPage);
  pathsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pathsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pathsScroll->setWidgetResizable(true);
  pathsScroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  auto *pathsFrame = new QFrame();
  pathsFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  m_pathsLayout = new QGridLayout(pathsFrame);
  m_pathsLayout->setContentsMargins(0, 3, 2, 3);
  m_pathsLayout->setSpacing(2);
  pathsScroll->setWidget(pathsFrame);
  m_insideLayout->addWidget(pathsScroll);

  // Speed graph and play bar.
  m_controlsLayout = new QVBoxLayout();
  m_controlsLayout->setContentsMargins(10, 10, 10, 10);
  m_controlsLayout->setSpacing(3);
  m_graphFrame = new QFrame(m_mainControlsPage);
  m_graphFrame->setObjectName("GraphAreaFrame");
  m_graphFrame->setFixedHeight(200);
  auto *graphLayout = new QHBoxLayout(m_graphFrame);
  graphLayout->setContentsMargins(0, 0, 0, 0);
  graphLayout->setSpacing(0);
  m_graphArea = new GraphWidget(m_graphFrame);
  m_graphArea->setMaxXValue(1000);
  m_graphArea->setMaxYValue(1000);
  graphLayout->addWidget(m_graphArea);
  m_controlsLayout->addWidget(m_graphFrame);

  m_playToolbar = new QToolBar(m_mainControlsPage);
  m_playToolbar->setFixedHeight(18);
  m_playToolbar->setIconSize(QSize(16, 16));
  QAction *playAction = m_playToolbar->addAction(createQIcon("play"), QString());
  QAction *loopAction = m_playToolbar->addAction(createQIcon("loop"), QString());
  QAction *stopAction = m_playToolbar->addAction(createQIcon("stop"), QString());
  playAction->setObjectName("MotionPathPlay");
  loopAction->setObjectName("MotionPathLoop");
  stopAction->setObjectName("MotionPathStop");
  m_controlsLayout->addWidget(m_playToolbar);
  m_insideLayout->addLayout(m_controlsLayout);

  scroll->setWidget(m_mainControlsPage);

  ToolHandle *tools = app->getCurrentTool();
  connect(tools, &ToolHandle::toolSwitched, this, &MotionPathPanel::updateTools);
  connect(tools, &ToolHandle::toolChanged, this, &MotionPathPanel::updateTools);
  connect(m_geometryOptionsBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MotionPathPanel::onGeometricComboChanged);
  connect(m_geometrySidesField, &RkGui::IntField::valueChanged, this,
          [this](bool) { onGeometricSidesChanged(m_geometrySidesField->getValue()); });
  connect(playAction, &QAction::triggered, this, &MotionPathPanel::play);
  connect(loopAction, &QAction::triggered, this, &MotionPathPanel::loop);
  connect(stopAction, &QAction::triggered, this, &MotionPathPanel::stop);
  connect(app->getCurrentScene(), &TSceneHandle::castChanged, this,
          [this] { refreshPaths(true); });
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
          [this] { refreshPaths(false); });
  connect(app->getCurrentObject(), &TObjectHandle::objectSwitched, this,
          &MotionPathPanel::onObjectSwitched);
  connect(m_graphArea, &GraphWidget::controlPointChanged, this,
          &MotionPathPanel::onControlPointChanged);

  // The playback thread waits at each frame until the panel has advanced
  // the path.
  if (connect(&m_playbackExecutor, &MotionPathPlaybackExecutor::nextFrame, this,
              &MotionPathPanel::onNextFrame, Qt::BlockingQueuedConnection))
    connect(&m_playbackExecutor, &MotionPathPlaybackExecutor::playbackAborted, this,
            &MotionPathPanel::stopPlayback);

  highlightActiveSpline();
}

MotionPathPanel::~MotionPathPanel() {
  // A running thread waits on this thread at every frame: release it from
  // the panel before waiting for it.
  m_playbackExecutor.releaseFrom(this);
}

void MotionPathPanel::showEvent(QShowEvent *) { refreshPaths(true); }

void MotionPathPanel::clearTable() {
  m_pathLabels.clear();
  for (QHBoxLayout *layout : m_nameLayouts) motionPathClearLayout(layout);
  m_nameLayouts.clear();
  motionPathClearLayout(m_pathsLayout);
}

void MotionPathPanel::checkCurrentSpline() {
  TStageObjectTree *tree = motionPathTree();
  if (m_currentSpline && !(tree && tree->containsSpline(m_currentSpline))) {
    // Its steps must not be played nor its curve stored any more.
    m_currentSpline = nullptr;
    m_looping       = false;
    m_graphArea->clearPoints();
    m_playbackExecutor.abort();
  }
}

void MotionPathPanel::refreshPaths(bool force) {
  checkCurrentSpline();
  TStageObjectTree *tree = motionPathTree();
  const int count        = tree ? tree->getSplineCount() : 0;
  if (count == int(m_pathLabels.size()) && !force) {
    highlightActiveSpline();
    return;
  }
  clearTable();
  if (count > 0) {
    m_pathsLayout->addWidget(new QLabel(""), 0, 0, Qt::AlignLeft);
    m_pathsLayout->addWidget(new QLabel(tr("Path Name")), 0, 1, Qt::AlignLeft);
    m_pathsLayout->addWidget(new QLabel(tr("Width")), 0, 2, Qt::AlignCenter);
    m_pathsLayout->addWidget(new QLabel(tr("Color")), 0, 3, Qt::AlignCenter);
    m_pathsLayout->addWidget(new QLabel(tr("Steps")), 0, 4, Qt::AlignCenter);
    for (int i = 0; i < count; ++i) createControl(tree->getSpline(i), i + 1);
    m_pathsLayout->setColumnStretch(0, 0);
    m_pathsLayout->setColumnStretch(1, 500);
    m_pathsLayout->addWidget(new QLabel(" "), count + 1, 0);
    m_pathsLayout->setRowStretch(count + 1, 500);
  }
  highlightActiveSpline();
}

void MotionPathPanel::createControl(TStageObjectSpline *spline, int row) {
  TPanelTitleBarButton *preview = new TPanelTitleBarButton(
      nullptr, ThemeManager::getInstance()->getIconPath("pane_preview"));
  preview->setPressed(spline->getActive());

  auto *nameLayout = new QHBoxLayout();
  auto *nameLabel  = new ClickablePathLabel(QString::fromStdString(spline->getName()));
  auto *nameEditor = new RkGui::LineEdit();
  nameEditor->hide();
  nameLayout->addWidget(nameLabel);
  nameLayout->addWidget(nameEditor);
  nameLayout->addStretch();

  auto *width = new QSlider(Qt::Horizontal);
  width->setRange(1, 3);
  width->setValue(spline->getWidth());
  width->setMaximumWidth(30);

  auto *color = new QComboBox();
  fillCombo(color, spline);

  auto *steps = new RkGui::IntLineEdit(nullptr, spline->getSteps(), 0, 300);
  steps->setFixedWidth(40);

  auto *remove = new ClickablePathLabel("");
  remove->setPixmap(createQIcon("menu_toggle_on").pixmap(QSize(23, 18), QIcon::Normal, QIcon::Off));

  m_pathsLayout->addWidget(preview, row, 0, Qt::AlignLeft);
  m_pathsLayout->addLayout(nameLayout, row, 1, Qt::AlignLeft);
  m_pathsLayout->addWidget(width, row, 2, Qt::AlignRight);
  m_pathsLayout->addWidget(color, row, 3, Qt::AlignRight);
  m_pathsLayout->addWidget(steps, row, 4, Qt::AlignRight);
  m_pathsLayout->addWidget(remove, row, 5, Qt::AlignRight);
  m_pathLabels.push_back(nameLabel);
  m_nameLayouts.push_back(nameLayout);

  connect(nameLabel, &ClickablePathLabel::onMouseRelease, this,
          [this, spline](QMouseEvent *) { makeCurrent(spline); });
  connect(nameLabel, &ClickablePathLabel::doubleClicked, this, [nameLabel, nameEditor] {
    nameLabel->hide();
    nameEditor->setText(nameLabel->text());
    nameEditor->show();
    nameEditor->setFocus();
    nameEditor->selectAll();
  });
  connect(nameEditor, &QLineEdit::editingFinished, this, [spline, nameLabel, nameEditor, steps] {
    nameEditor->hide();
    nameLabel->show();
    steps->clearFocus();
    const QString text = nameEditor->text();
    if (text.isEmpty() || text == nameLabel->text() || !motionPathLive(spline)) return;
    nameLabel->setText(text);
    spline->setName(text.toStdString());
    motionPathSceneDirty();
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  });
  connect(preview, &TPanelTitleBarButton::toggled, this, [spline](bool on) {
    if (!motionPathLive(spline)) return;
    spline->setActive(on);
    motionPathSceneDirty();
  });
  connect(steps, &QLineEdit::textChanged, this, [spline](const QString &text) {
    if (!motionPathLive(spline)) return;
    spline->setSteps(text.toInt(nullptr, 10));
    motionPathSceneDirty();
  });
  connect(width, &QSlider::valueChanged, this, [spline](int value) {
    if (!motionPathLive(spline)) return;
    spline->setWidth(value);
    motionPathSceneDirty();
  });
  connect(color, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [spline](int index) {
    if (!motionPathLive(spline)) return;
    spline->setColor(index);
    motionPathSceneDirty();
  });
  connect(remove, &ClickablePathLabel::onMouseRelease, this,
          [this, spline](QMouseEvent *) { removeSpline(spline); });
}

void MotionPathPanel::fillCombo(QComboBox *combo, TStageObjectSpline *spline) {
  static const Qt::GlobalColor colors[] = {Qt::magenta, Qt::yellow, Qt::cyan,     Qt::red,
                                           Qt::blue,    Qt::green,  Qt::black,    Qt::white,
                                           Qt::lightGray, Qt::gray, Qt::darkGray};
  for (Qt::GlobalColor color : colors) {
    QPixmap swatch(15, 15);
    swatch.fill(color);
    combo->addItem(QIcon(swatch), QString());
  }
  combo->setCurrentIndex(spline ? spline->getColor() : 0);
}

void MotionPathPanel::highlightActiveSpline() {
  m_graphFrame->hide();
  m_playToolbar->hide();
  const QString current =
      m_currentSpline ? QString::fromStdString(m_currentSpline->getName()) : QString();
  for (ClickablePathLabel *label : m_pathLabels) {
    if (m_currentSpline && label->text().toUtf8() == current.toUtf8()) {
      label->setStyleSheet("background: rgb(" + motionPathRgb(m_selectedColor) +
                           ");border-radius: 2;padding-left: 2px;padding-right: 2px;");
      m_graphFrame->show();
      m_playToolbar->show();
    } else {
      label->setStyleSheet("QLabel { background: rgba(" + motionPathRgb(m_selectedColor) +
                           ", 0); border-radius: 2; padding-left: 2px; padding-right: 2px; } "
                           "QLabel:hover{ background: rgb(" +
                           motionPathRgb(m_hoverColor) + "); text-decoration: underline; }");
    }
  }
}

void MotionPathPanel::makeCurrent(TStageObjectSpline *spline) {
  TStageObjectTree *tree = motionPathTree();
  if (!tree || !tree->containsSpline(spline)) return;
  tree->getMotionPathViewer()->setSpline(spline);
  TObjectHandle *objects = TApp::instance()->getCurrentObject();
  objects->setObjectId(tree->getMotionPathViewerId());
  // The handle's spline is the path its object follows.
  objects->setSplineObject(spline);
  if (objects->isSpline())
    objects->notifyObjectIdSwitched();
  else
    objects->setIsSpline(true, true);
}

void MotionPathPanel::removeSpline(TStageObjectSpline *spline) {
  TStageObjectTree *tree = motionPathTree();
  if (!tree || !tree->containsSpline(spline)) return;
  TApp *app = TApp::instance();
  TStageObjectCmd::deleteSelection({}, {}, std::list<int>{spline->getId()},
                                   app->getCurrentXsheet(), app->getCurrentObject(),
                                   app->getCurrentFx(), true);
  refreshPaths(false);
}

void MotionPathPanel::onObjectSwitched() {
  TApp *app              = TApp::instance();
  TObjectHandle *objects = app->getCurrentObject();
  TStageObjectTree *tree = motionPathTree();
  if (objects->isSpline()) {
    ToolHandle *tools = app->getCurrentTool();
    if (tree && objects->getObjectId() == tree->getMotionPathViewerId() &&
        tools->getToolName() == "T_Edit")
      tools->setTool("T_ControlPointEditor");
    m_currentSpline = objects->getCurrentSpline();
    if (m_currentSpline && !(tree && tree->containsSpline(m_currentSpline)))
      m_currentSpline = nullptr;
    if (m_currentSpline)
      m_graphArea->setPoints(m_currentSpline->getInterpolationStroke());
    else
      m_graphArea->clearPoints();
  } else {
    m_graphArea->clearPoints();
    m_currentSpline = nullptr;
  }
  highlightActiveSpline();
  m_graphArea->update();
}

void MotionPathPanel::onControlPointChanged() {
  checkCurrentSpline();
  if (m_currentSpline) m_currentSpline->setInterpolationStroke(m_graphArea->getPoints());
  motionPathSceneDirty();
}

// --- geometric tool options ------------------------------------------------

void MotionPathPanel::updateTools() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  if (!tool || tool->getName() != "T_Geometric") {
    m_geometryOptionsBox->hide();
    m_geometrySidesField->hide();
    return;
  }
  m_geometryOptionsBox->show();
  TPropertyGroup *group = tool->getProperties(0);
  if (!group) return;
  for (int i = 0; i < group->getPropertyCount(); ++i) {
    TProperty *property = group->getProperty(i);
    if (property->getName() == "GeometricEdge") {
      if (auto *edge = dynamic_cast<TIntProperty *>(property))
        m_geometrySidesField->setValue(edge->getValue());
    } else if (property->getName() == "GeometricShape") {
      if (auto *shape = dynamic_cast<TEnumProperty *>(property)) {
        {
          QSignalBlocker blocker(m_geometryOptionsBox);
          m_geometryOptionsBox->setCurrentIndex(shape->getIndex());
        }
        m_geometrySidesField->setVisible(shape->getValue() == L"Polygon");
      }
    }
  }
}

void MotionPathPanel::onGeometricComboChanged(int index) {
  ToolHandle *tools = TApp::instance()->getCurrentTool();
  TTool *tool       = tools->getTool();
  if (!tool || tool->getName() != "T_Geometric") return;
  if (TPropertyGroup *group = tool->getProperties(0)) {
    for (int i = 0; i < group->getPropertyCount(); ++i) {
      auto *shape = dynamic_cast<TEnumProperty *>(group->getProperty(i));
      if (!shape || shape->getName() != "GeometricShape") continue;
      if (index < 0 || index >= shape->getCount()) return;
      shape->setIndex(index);
      tool->onPropertyChanged(shape->getName());
    }
  }
  m_geometrySidesField->setVisible(index == 7);
  tools->notifyToolChanged();
}

void MotionPathPanel::onGeometricSidesChanged(int) {
  ToolHandle *tools = TApp::instance()->getCurrentTool();
  TTool *tool       = tools->getTool();
  if (!tool || tool->getName() != "T_Geometric") return;
  if (TPropertyGroup *group = tool->getProperties(0)) {
    if (auto *edge = dynamic_cast<TIntProperty *>(group->getProperty("GeometricEdge"))) {
      // The tool's own range may be narrower than the field's: a number it
      // refuses leaves the option as it was.
      try {
        edge->setValue(m_geometrySidesField->getValue());
        tool->onPropertyChanged(edge->getName());
      } catch (const RangeError &) {
      }
    }
  }
  tools->notifyToolChanged();
}

// --- playback --------------------------------------------------------------

void MotionPathPanel::startPlayback(bool looping) {
  checkCurrentSpline();
  if (!m_currentSpline) return;
  m_looping = looping;
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const double rate =
      scene ? scene->getProperties()->getOutputProperties()->getFrameRate() : 25.0;
  // A rate below 1 (truncated to 0) would make the frame period infinite.
  m_playbackExecutor.resetFps(int(rate));
  m_currentSpline->setCurrentStep(0);
  m_currentSpline->setIsPlaying(true);
  // A stop pressed while idle, or just before, must not end this play.
  m_playbackExecutor.clearAbort();
  if (!m_playbackExecutor.isRunning()) m_playbackExecutor.start(QThread::InheritPriority);
  motionPathRepaintViewer();
}

void MotionPathPanel::stop() {
  m_playbackExecutor.abort();
  m_looping = false;
  checkCurrentSpline();
  if (m_currentSpline) {
    m_currentSpline->setIsPlaying(false);
    m_currentSpline->setCurrentStep(0);
    motionPathRepaintViewer();
  }
}

void MotionPathPanel::onNextFrame(int) {
  checkCurrentSpline();
  if (!m_currentSpline) {
    m_playbackExecutor.abort();
    return;
  }
  // A frame already on its way when stop was pressed leaves the path at rest.
  if (m_playbackExecutor.isAbortRequested()) return;
  const int steps = m_currentSpline->getSteps();
  const int step  = m_currentSpline->getCurrentStep();
  if (step < steps - 1) {
    m_currentSpline->setCurrentStep(step + 1);
  } else if (m_looping) {
    m_currentSpline->setCurrentStep(0);
  } else {
    m_currentSpline->setCurrentStep(0);
    m_currentSpline->setIsPlaying(false);
    m_looping = false;
    m_playbackExecutor.abort();
  }
  motionPathRepaintViewer();
}

void MotionPathPanel::stopPlayback() {
  // A play pressed while the thread was already ending: the path still
  // plays, so the thread (its last signal sent) is started again.
  if (m_currentSpline && m_currentSpline->getIsPlaying() && !m_playbackExecutor.isAbortRequested()) {
    m_playbackExecutor.wait();
    m_playbackExecutor.start(QThread::InheritPriority);
  }
  motionPathRepaintViewer();
}
