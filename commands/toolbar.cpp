#include "toolbar.h"

#include "commandmanager.h"
#include "drawingtool.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tdockwindows.h"
#include "tenv.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "tscenehandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

TEnv::IntVar ShowAllToolsToggle("ShowAllToolsToggle", 1);

namespace {

const Toolbar::ButtonEntry kButtonLayout[] = {{"T_Edit", false, false, nullptr},
                                              {"T_Selection", false, false, nullptr},
                                              {"Separator_1", true, false, nullptr},
                                              {"T_Brush", false, false, nullptr},
                                              {"T_Geometric", false, false, nullptr},
                                              {"T_Type", false, true, nullptr},
                                              {"T_Fill", false, false, nullptr},
                                              {"T_PaintBrush", false, false, nullptr},
                                              {"Separator_2", true, false, nullptr},
                                              {"T_Eraser", false, false, nullptr},
                                              {"T_Tape", false, false, nullptr},
                                              {"Separator_3", true, false, nullptr},
                                              {"T_StylePicker", false, false, nullptr},
                                              {"T_RGBPicker", false, false, nullptr},
                                              {"T_PerspectiveGrid", false, false, nullptr},
                                              {"T_Symmetry", false, false, nullptr},
                                              {"T_Ruler", false, false, nullptr},
                                              {"Separator_4", true, false, nullptr},
                                              {"T_ControlPointEditor", false, false, nullptr},
                                              {"T_Pinch", false, true, nullptr},
                                              {"T_Pump", false, true, nullptr},
                                              {"T_Magnet", false, true, nullptr},
                                              {"T_Bender", false, true, nullptr},
                                              {"T_Iron", false, true, nullptr},
                                              {"T_Cutter", false, true, nullptr},
                                              {"Separator_5", true, true, nullptr},
                                              {"T_Skeleton", false, true, nullptr},
                                              {"T_Tracker", false, true, nullptr},
                                              {"T_Hook", false, true, nullptr},
                                              {"T_Plastic", false, true, nullptr},
                                              {"Separator_6", true, false, nullptr},
                                              {"T_Zoom", false, false, nullptr},
                                              {"T_Rotate", false, true, nullptr},
                                              {"T_Hand", false, false, nullptr},
                                              {nullptr, false, false, nullptr}};

const int kFree = 16777215;

int targetOfLevelType(int levelType) {
  switch (levelType) {
    case OVL_XSHLEVEL:
      return ToolHandle::RasterImage;
    case MESH_XSHLEVEL:
      return ToolHandle::MeshImage;
    case KVX_XSHLEVEL:
      return ToolHandle::KravoImage;
    default:
      return ToolHandle::VectorImage;
  }
}

}  // namespace

Toolbar::Toolbar(QWidget *parent, bool isViewerToolbar)
    : QToolBar(parent)
    , m_isExpanded(int(ShowAllToolsToggle) != 0)
    , m_isViewerToolbar(isViewerToolbar)
    , m_isVertical(!isViewerToolbar) {
  DrawingTools::initialize();
  for (const ButtonEntry &entry : kButtonLayout) m_buttonLayout.push_back(entry);
  setObjectName("toolBar");
  m_panel = dynamic_cast<TDockWidget *>(parent);
  if (m_panel) m_panel->resize(44, 780);
  setMovable(false);
  setIconSize(QSize(20, 20));
  setToolButtonStyle(Qt::ToolButtonIconOnly);

  m_moreButton = findChild<QToolButton *>("qt_toolbar_ext_button");

  m_expandButton = new QToolButton(this);
  m_expandButton->setObjectName("expandButton");
  m_expandButton->setCheckable(true);
  m_expandButton->setChecked(m_isExpanded);
  m_expandButton->hide();
  m_expandAction = new QWidgetAction(this);
  m_expandAction->setDefaultWidget(m_expandButton);
  QToolBar::addAction(m_expandAction);
  connect(m_expandButton, &QToolButton::toggled, this, &Toolbar::setIsExpanded);

  updateOrientation(m_isVertical);
}

Toolbar::~Toolbar() {}

bool Toolbar::addAction(QAction *act) {
  if (!act) return false;
  QToolBar::addAction(act);
  return true;
}

void Toolbar::setIsExpanded(bool expand) {
  m_isExpanded       = expand;
  ShowAllToolsToggle = expand ? 1 : 0;
  updateToolbar();
}

void Toolbar::orientationToggled(bool ignore) {
  Q_UNUSED(ignore);
  if (!m_isViewerToolbar) updateOrientation(!m_isVertical);
}

void Toolbar::updateOrientation(bool isVertical) {
  bool wasVertical = m_isVertical;
  m_isVertical     = isVertical;
  if (!m_isViewerToolbar && m_panel) {
    int length = wasVertical ? m_panel->height() : m_panel->width();
    m_panel->setOrientation(isVertical);
    if (isVertical) {
      m_panel->setFixedWidth(44);
      m_panel->setMaximumHeight(kFree);
    } else {
      m_panel->setFixedHeight(44);
      m_panel->setMaximumWidth(kFree);
    }
    m_panel->setMinimumHeight(44);
    if (isVertical)
      m_panel->resize(44, length);
    else
      m_panel->resize(length, 44);
  }
  if (isVertical) {
    setFixedWidth(34);
    setMaximumHeight(kFree);
  } else {
    setFixedHeight(34);
    setMaximumWidth(kFree);
  }
  setMinimumHeight(34);
  setOrientation(isVertical ? Qt::Vertical : Qt::Horizontal);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  if (m_moreButton) {
    // Style sheets tell the two overflow buttons apart by name.
    m_moreButton->setObjectName(isVertical ? "qt_toolbar_ext_button_vertical"
                                           : "qt_toolbar_ext_button_horizontal");
    m_moreButton->style()->unpolish(m_moreButton);
    m_moreButton->style()->polish(m_moreButton);
  }
  m_expandButton->setArrowType(isVertical ? Qt::DownArrow : Qt::RightArrow);
  updateToolbar();
}

int Toolbar::chooseTarget(int &row, int &column) {
  TApp *app          = TApp::instance();
  column             = app->getCurrentColumn()->getColumnIndex();
  row                = app->getCurrentFrame()->getFrameIndex();
  Preferences *prefs = Preferences::instance();
  bool autocreatedBelow =
      prefs->getBoolValue(EnableAutocreation) && prefs->getIntValue(NumberingSystem) == 1;

  TXshLevel *level = app->getCurrentLevel()->getLevel();
  if (level && !(autocreatedBelow && level->getType() == NO_XSHLEVEL)) {
    m_toolbarLevel = level->getType();
    return targetOfLevelType(m_toolbarLevel);
  }
  m_toolbarLevel = NO_XSHLEVEL;
  if (!autocreatedBelow) return ToolHandle::VectorImage;

  // A drawing made in an empty cell takes the level of the cells above it.
  TXsheet *xsh        = app->getCurrentXsheet()->getXsheet();
  TXshColumn *xcolumn = (xsh && column >= 0) ? xsh->getColumn(column) : nullptr;
  int r0 = 0, r1 = -1;
  if (!xcolumn || xcolumn->isEmpty()) return ToolHandle::VectorImage;
  xcolumn->getRange(r0, r1);
  if (r1 < r0 || r0 < 0) return ToolHandle::VectorImage;
  for (int r = std::min(row, r1); r >= r0; --r) {
    TXshCell cell = xsh->getCell(r, column);
    if (cell.isEmpty()) continue;
    m_toolbarLevel = cell.m_level->getType();
    row            = r;
    if (m_toolbarLevel != NO_XSHLEVEL) return targetOfLevelType(m_toolbarLevel);
    break;
  }
  TXshCell first = xsh->getCell(r0, column);
  row            = r0;
  m_toolbarLevel = first.isEmpty() ? NO_XSHLEVEL : first.m_level->getType();
  return targetOfLevelType(m_toolbarLevel);
}

void Toolbar::updateToolbar() {
  TApp *app = TApp::instance();
  if (app->getCurrentFrame()->isPlaying()) return;
  int row = 0, column = 0;
  int target = chooseTarget(row, column);

  for (const ButtonEntry &entry : m_buttonLayout)
    if (entry.action) removeAction(entry.action);
  removeAction(m_expandAction);

  int display              = Preferences::instance()->getIntValue(levelBasedToolsDisplay);
  bool addedSinceSeparator = false;
  for (ButtonEntry &entry : m_buttonLayout) {
    if (!entry.toolName) break;
    TTool *tool = TTool::getTool(entry.toolName, target);
    if (tool) tool->updateEnabled(row, column);
    // A tool without a variant for the target is off; a name no tool has (a
    // separator) follows the group before it. Plastic builds meshes out of
    // any level kind.
    bool unknown = !tool && !TTool::getTool(entry.toolName, ToolHandle::NoTarget);
    bool enabled = display == 0 || (tool && tool->isEnabled()) ||
                   (unknown && addedSinceSeparator) ||
                   (QString(entry.toolName).startsWith("T_Plastic") &&
                    (m_toolbarLevel & LEVELCOLUMN_XSHLEVEL));
    if (entry.collapsible && !m_isExpanded) continue;
    if (!entry.action) {
      entry.action = entry.isSeparator
                         ? QToolBar::addSeparator()
                         : CommandManager::instance()->getAction(entry.toolName, false);
      if (entry.isSeparator) removeAction(entry.action);
    }
    bool added = false;
    if (display != 2) {
      if (entry.action) entry.action->setEnabled(enabled);
      added = addAction(entry.action);
    } else if (enabled) {
      added = addAction(entry.action);
    }
    if (entry.isSeparator)
      addedSinceSeparator = false;
    else if (added)
      addedSinceSeparator = true;
  }
  QToolBar::addAction(m_expandAction);

  if (m_isExpanded) {
    m_expandButton->setArrowType(m_isVertical ? Qt::UpArrow : Qt::LeftArrow);
    m_expandButton->setToolTip(tr("Collapse toolbar"));
  } else {
    m_expandButton->setArrowType(m_isVertical ? Qt::DownArrow : Qt::RightArrow);
    m_expandButton->setToolTip(tr("Expand toolbar"));
  }
  update();
}

void Toolbar::onToolChanged() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  if (!tool) return;
  QAction *action = CommandManager::instance()->getAction(tool->getName().c_str(), false);
  if (action && !action->isChecked()) action->setChecked(true);
}

void Toolbar::onPreferenceChanged(const QString &prefName) {
  if (prefName == "ToolbarDisplay" || prefName.isEmpty()) updateToolbar();
}

void Toolbar::save(QSettings &settings, bool forPopupIni) const {
  Q_UNUSED(forPopupIni);
  settings.setValue("vertical", m_isVertical ? 1 : 0);
}

void Toolbar::load(QSettings &settings) {
  m_isVertical = settings.value("vertical", 1).toUInt() == 1;
  updateOrientation(m_isVertical);
}

void Toolbar::showEvent(QShowEvent *e) {
  TApp *app = TApp::instance();
  connect(app->getCurrentColumn(), &TColumnHandle::columnIndexSwitched, this,
          &Toolbar::updateToolbar, Qt::UniqueConnection);
  connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this, &Toolbar::updateToolbar,
          Qt::UniqueConnection);
  connect(app->getCurrentFrame(), &TFrameHandle::frameTypeChanged, this, &Toolbar::updateToolbar,
          Qt::UniqueConnection);
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this, &Toolbar::updateToolbar,
          Qt::UniqueConnection);
  connect(app->getCurrentLevel(), SIGNAL(xshLevelSwitched(TXshLevel *)), this,
          SLOT(updateToolbar()), Qt::UniqueConnection);
  connect(app->getCurrentTool(), &ToolHandle::toolSwitched, this, &Toolbar::onToolChanged,
          Qt::UniqueConnection);
  connect(app->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
          &Toolbar::onPreferenceChanged, Qt::UniqueConnection);
  QToolBar::showEvent(e);
}

void Toolbar::hideEvent(QHideEvent *e) {
  TApp *app = TApp::instance();
  disconnect(app->getCurrentColumn(), &TColumnHandle::columnIndexSwitched, this,
             &Toolbar::updateToolbar);
  disconnect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this, &Toolbar::updateToolbar);
  disconnect(app->getCurrentFrame(), &TFrameHandle::frameTypeChanged, this,
             &Toolbar::updateToolbar);
  disconnect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this, &Toolbar::updateToolbar);
  app->getCurrentLevel()->disconnect(this);
  disconnect(app->getCurrentTool(), &ToolHandle::toolSwitched, this, &Toolbar::onToolChanged);
  disconnect(app->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
             &Toolbar::onPreferenceChanged);
  QToolBar::hideEvent(e);
}

void Toolbar::contextMenuEvent(QContextMenuEvent *e) {
  if (m_isViewerToolbar) return;
  QMenu menu(this);
  QAction *toggle = menu.addAction(tr("Toggle Orientation"));
  toggle->setObjectName("toggleOrientation");
  connect(toggle, &QAction::triggered, this, &Toolbar::orientationToggled);
  toggle->setEnabled(m_panel && m_panel->isFloating());
  menu.exec(e->globalPos());
}
