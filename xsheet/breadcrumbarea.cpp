#include "breadcrumbarea.h"
#include "xsheetcommands.h"

#include "cellcommandcontext.h"
#include "orientation.h"
#include "xsheetviewer.h"

#include "childstack.h"
#include "kravoscene.h"
#include "preferences.h"
#include "rkscrollwidget.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcell.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>

namespace {

QString breadcrumbColumnName(TXsheet *xsh, int col) {
  TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(col));
  return object ? QString::fromStdString(object->getName()) : QString();
}

// Sub-xsheet columns of the sheet, in order.
std::vector<int> breadcrumbChildColumns(TXsheet *xsh) {
  std::vector<int> columns;
  for (int col = 0; col < xsh->getColumnCount(); ++col) {
    int r0, r1;
    if (xsh->isColumnEmpty(col) || !xsh->getCellRange(col, r0, r1)) continue;
    TXshLevel *level = xsh->getCell(r0, col, true, true).m_level.getPointer();
    if (level && level->getChildLevel()) columns.push_back(col);
  }
  return columns;
}

}  // namespace

BreadcrumbClickableLabel::BreadcrumbClickableLabel(const QString &labelName, QWidget *parent,
                                                   Qt::WindowFlags flags)
    : QLabel(labelName, parent, flags) {
  setStyleSheet("text-decoration: underline;");
}

void BreadcrumbClickableLabel::mousePressEvent(QMouseEvent *) { emit clicked(); }

namespace XsheetGUI {

//-----------------------------------------------------------------------------
// Breadcrumb

Breadcrumb::Breadcrumb(CrumbType crumbType, const QString &crumbName,
                       CrumbWidgetType crumbWidgetType, QWidget *parent)
    : QWidget(parent), m_crumbType(crumbType) {
  // Only its widget shows.
  setVisible(false);
  if (crumbWidgetType == BUTTON) {
    BreadcrumbClickableLabel *button = new BreadcrumbClickableLabel(crumbName, parent);
    connect(button, &BreadcrumbClickableLabel::clicked, this, &Breadcrumb::onButtonClicked);
    m_crumbWidget = button;
  } else if (crumbWidgetType == COMBOBOX) {
    QComboBox *combo = new QComboBox(parent);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Breadcrumb::onComboBoxIndexChanged);
    m_crumbWidget = combo;
  } else
    m_crumbWidget = new QLabel(crumbName, parent);
}

void Breadcrumb::onButtonClicked() {
  if (m_crumbType == CHILD) {
    openChild(m_col);
    return;
  }
  if (m_crumbType != ANCESTOR || m_distanceFromCurrent >= 0) return;
  QAction *close = CommandManager::instance()->getAction("MI_CloseChild");
  if (!close) return;
  // One undo step reopens every level closed here.
  TUndoScopedBlock block;
  for (int i = 0; i < -m_distanceFromCurrent; ++i) close->trigger();
}

void Breadcrumb::onComboBoxIndexChanged(int index) {
  if (m_crumbType != CHILD || index < 1 || index > int(m_colList.size())) return;
  openChild(m_colList[size_t(index - 1)]);
}

void Breadcrumb::openChild(int col) {
  TXsheet *xsh = currentXsheet();
  if (!xsh || col < 0) return;
  int row = app()->getCurrentFrame()->getFrameIndex();
  int r0 = 0, r1 = 0;
  xsh->getCellRange(col, r0, r1);
  if (r1 < r0) r1 = r0;
  if (row < r0)
    row = r0;
  else if (row > r1)
    row = r1;
  else
    while (row < r1 && !xsh->getCell(row, col, true, true).m_level) ++row;

  app()->getCurrentColumn()->setColumnIndex(col);
  app()->getCurrentFrame()->setFrame(row);
  if (TSelection *selection = app()->getCurrentSelection()->getSelection())
    selection->selectNone();
  if (QAction *open = CommandManager::instance()->getAction("MI_OpenChild")) open->trigger();
}

//-----------------------------------------------------------------------------
// BreadcrumbArea

BreadcrumbArea::BreadcrumbArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_viewer(parent) {
  setObjectName("XsheetBreadcrumbs");
  setFixedHeight(BREADCRUMB_HEIGHT);
  updateBreadcrumbs();
}

void BreadcrumbArea::showBreadcrumbs(bool show) { setVisible(show); }

void BreadcrumbArea::toggleBreadcrumbArea() {
  Preferences *prefs = Preferences::instance();
  prefs->setValue(showXsheetBreadcrumbs, !prefs->getBoolValue(showXsheetBreadcrumbs), true);
  app()->getCurrentScene()->notifyPreferenceChanged("XsheetBreadcrumbs");
}

void BreadcrumbArea::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  TXsheetHandle *handle = app()->getCurrentXsheet();
  connect(handle, &TXsheetHandle::xsheetSwitched, this, &BreadcrumbArea::updateBreadcrumbs,
          Qt::UniqueConnection);
  connect(handle, &TXsheetHandle::xsheetChanged, this, &BreadcrumbArea::updateBreadcrumbs,
          Qt::UniqueConnection);
  updateBreadcrumbs();
}

void BreadcrumbArea::hideEvent(QHideEvent *event) {
  QFrame::hideEvent(event);
  TXsheetHandle *handle = app()->getCurrentXsheet();
  disconnect(handle, &TXsheetHandle::xsheetSwitched, this, &BreadcrumbArea::updateBreadcrumbs);
  disconnect(handle, &TXsheetHandle::xsheetChanged, this, &BreadcrumbArea::updateBreadcrumbs);
}

void BreadcrumbArea::updateBreadcrumbs() {
  if (isHidden()) return;
  KravoScene *scene = currentScene();
  if (!scene) return;

  // A crumb may be rebuilding the bar from its own click: nothing goes before
  // the return to the event loop.
  if (m_scrollWidget) m_scrollWidget->deleteLater();
  m_scrollWidget     = nullptr;
  m_breadcrumbLayout = nullptr;
  delete layout();
  for (Breadcrumb *crumb : m_breadcrumbWidgets) crumb->deleteLater();
  m_breadcrumbWidgets.clear();

  ChildStack *stack = scene->getChildStack();
  TXsheet *xsh      = stack->getXsheet();
  const int n       = stack->getAncestorCount();

  const std::vector<int> children = breadcrumbChildColumns(xsh);
  if (children.size() == 1) {
    Breadcrumb *crumb =
        new Breadcrumb(CHILD, breadcrumbColumnName(xsh, children[0]), BUTTON, this);
    crumb->setColumnNumber(children[0]);
    m_breadcrumbWidgets.push_back(crumb);
  } else if (children.size() > 1) {
    Breadcrumb *crumb = new Breadcrumb(CHILD, QString(), COMBOBOX, this);
    crumb->setColumnNumberList(children);
    QComboBox *combo = static_cast<QComboBox *>(crumb->getCrumbWidget());
    const QSignalBlocker blocker(combo);
    combo->addItem(tr("---"));
    for (int col : children) combo->addItem(breadcrumbColumnName(xsh, col));
    m_breadcrumbWidgets.push_back(crumb);
  }
  if (!children.empty())
    m_breadcrumbWidgets.push_back(new Breadcrumb(SEPARATOR, tr("  |  "), LABEL, this));

  for (int i = n; i >= 1; --i) {
    const ChildStack::AncestorInfo info = stack->getAncestorInfo(i - 1);
    if (!info.m_cl || !info.m_xsheet) break;
    const QString name = breadcrumbColumnName(info.m_xsheet, info.m_col);
    Breadcrumb *crumb  = new Breadcrumb(ANCESTOR, name, i == n ? LABEL : BUTTON, this);
    if (i != n) crumb->setDistanceFromCurrent(i - n);
    m_breadcrumbWidgets.push_back(crumb);
    m_breadcrumbWidgets.push_back(new Breadcrumb(SEPARATOR, tr("  >  "), LABEL, this));
  }
  Breadcrumb *root = new Breadcrumb(ANCESTOR, tr("Main"), n == 0 ? LABEL : BUTTON, this);
  root->setDistanceFromCurrent(-n);
  m_breadcrumbWidgets.push_back(root);

  m_breadcrumbLayout = new QHBoxLayout();
  m_breadcrumbLayout->setContentsMargins(0, 0, 0, 0);
  m_breadcrumbLayout->setSpacing(0);
  if (!m_viewer->orientation()->isVerticalTimeline()) m_breadcrumbLayout->addSpacing(215);
  m_breadcrumbLayout->addWidget(new QLabel(tr("Scene Depth:")), 0, Qt::AlignCenter);
  m_breadcrumbLayout->addSpacing(5);
  for (auto it = m_breadcrumbWidgets.rbegin(); it != m_breadcrumbWidgets.rend(); ++it)
    m_breadcrumbLayout->addWidget((*it)->getCrumbWidget(), 0, Qt::AlignCenter);
  m_breadcrumbLayout->addStretch();

  QHBoxLayout *barLayout = new QHBoxLayout(this);
  barLayout->setContentsMargins(0, 0, 0, 0);
  barLayout->setSpacing(0);
  m_scrollWidget   = new RkScrollWidget(Qt::Horizontal, this);
  QWidget *content = new QWidget();
  content->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
  content->setFixedHeight(24);
  content->setLayout(m_breadcrumbLayout);
  m_scrollWidget->setWidget(content);
  barLayout->addWidget(m_scrollWidget);
}

}  // namespace XsheetGUI

void XsheetGUI::installBreadcrumbCommand() {
  // Made once: later calls find it registered.
  static ToggleXsheetBreadcrumbsCommand command;
}
