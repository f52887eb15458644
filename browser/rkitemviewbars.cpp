#include "rkitemviewbars.h"

#include "commandmanager.h"
#include "elidetext.h"
#include "iconutils.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "tscenehandle.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolButton>
#include <QPixmap>
#include <qdrawutil.h>

#include <cstdlib>
#include <vector>

namespace {

// The view a viewer of this window type was last left in (1 is the table).
int rkItemViewBarsSavedViewType(const RkItemViewer *viewer) {
  const bool cast = viewer && viewer->getWindowType() == RkItemViewer::Cast;
  return int(TEnv::IntVar(cast ? "CastView" : "BrowserView", 1));
}

// The 8 by 8 mark of the sorted column: the program's arrow picture, or a
// drawn triangle when the pictures are not there.
QPixmap rkItemViewBarsSortArrow(bool up) {
  const QPixmap arrow = createQIconPNG(up ? "arrow_up" : "arrow_down").pixmap(8, 8);
  if (!arrow.isNull()) return arrow;
  QPixmap pixmap(8, 8);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath triangle;
  if (up) {
    triangle.moveTo(4, 1);
    triangle.lineTo(8, 7);
    triangle.lineTo(0, 7);
  } else {
    triangle.moveTo(0, 1);
    triangle.lineTo(8, 1);
    triangle.lineTo(4, 7);
  }
  triangle.closeSubpath();
  p.fillPath(triangle, QColor(90, 90, 90));
  return pixmap;
}

// The columns the header shows, in list order.
std::vector<RkItemViewerPanel::Column> rkItemViewBarsVisibleColumns(RkItemViewerPanel *panel) {
  std::vector<RkItemViewerPanel::Column> columns, visible;
  if (panel) panel->getColumns(columns);
  for (const RkItemViewerPanel::Column &column : columns)
    if (column.second.second) visible.push_back(column);
  return visible;
}

}  // namespace

//------------------------------------------------------------------------------

RkItemViewerTitleBar::RkItemViewerTitleBar(RkItemViewer *itemViewer, QWidget *parent,
                                           bool isInteractive)
    : QWidget(parent), m_itemViewer(itemViewer), m_isInteractive(isInteractive) {
  setMinimumHeight(22);
  setMouseTracking(true);
  if (m_itemViewer && m_itemViewer->getPanel())
    connect(m_itemViewer->getPanel(), &RkItemViewerPanel::viewTypeChange, this,
            &RkItemViewerTitleBar::onViewTypeChanged);
  updateVisibility();
}

void RkItemViewerTitleBar::updateVisibility() {
  if (rkItemViewBarsSavedViewType(m_itemViewer) != RkItemViewerPanel::TableView)
    hide();
  else if (parentWidget())  // a widget without a parent would open as a window
    show();
}

void RkItemViewerTitleBar::onViewTypeChanged(RkItemViewerPanel::ViewType) {
  // The panel saves the new view before it signals.
  updateVisibility();
}

void RkItemViewerTitleBar::mouseMoveEvent(QMouseEvent *event) {
  RkItemViewerPanel *panel = m_itemViewer ? m_itemViewer->getPanel() : nullptr;
  if (!panel) return;
  const QPoint pos = event->pos();

  if (event->buttons() == Qt::NoButton) {
    std::vector<RkItemViewerPanel::Column> columns;
    panel->getColumns(columns);
    m_dragColumnIndex = -1;
    int edge          = 0;
    for (int i = 0; i < int(columns.size()); ++i) {
      if (!columns[i].second.second) continue;
      edge += columns[i].second.first;
      if (std::abs(pos.x() - edge) < 2) {
        m_dragColumnIndex = i;
        break;
      }
    }
    setCursor(m_dragColumnIndex >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }

  if (event->buttons() == Qt::LeftButton && m_dragColumnIndex >= 0) {
    std::vector<RkItemViewerPanel::Column> columns;
    panel->getColumns(columns);
    // The columns may have changed under a held button.
    if (m_dragColumnIndex >= int(columns.size())) return;
    const RkItemViewerPanel::Column &column = columns[m_dragColumnIndex];
    const int width = pos.x() + column.second.first - m_pos.x();
    // A narrower step is ignored: the border follows again only once the
    // pointer is back where the width reaches 20.
    if (width < 20) return;
    panel->setColumnWidth(column.first, width);
    update();
    m_pos = pos;
  }
}

void RkItemViewerTitleBar::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::RightButton) {
    openContextMenu(event);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (m_dragColumnIndex >= 0) {
    m_pos = event->pos();
    return;
  }
  m_pos = QPoint(0, 0);
  RkItemViewerPanel *panel = m_itemViewer ? m_itemViewer->getPanel() : nullptr;
  RkItemListModel *model   = m_itemViewer ? m_itemViewer->getModel() : nullptr;
  if (m_isInteractive && panel && model) {
    int x = 0;
    for (const RkItemViewerPanel::Column &column : rkItemViewBarsVisibleColumns(panel)) {
      const int width = column.second.first;
      const QRect cell(QPoint(x, 0), QPoint(x + width, height() - 2));
      if (cell.contains(event->pos())) {
        model->sortByDataModel(column.first, !model->isDiscendentOrder());
        break;
      }
      x += width;
    }
  }
  update();
}

QMenu *RkItemViewerTitleBar::createColumnMenu(QWidget *parent) {
  QMenu *menu              = new QMenu(parent);
  RkItemViewerPanel *panel = m_itemViewer ? m_itemViewer->getPanel() : nullptr;
  if (!panel) return menu;

  struct Entry {
    RkItemListModel::DataType type;
    QString text;
  };
  std::vector<Entry> entries{{RkItemListModel::FrameCount, QObject::tr("Frames")}};
  if (m_itemViewer->getWindowType() == RkItemViewer::Browser) {
    entries.push_back({RkItemListModel::FileSize, QObject::tr("Size")});
    entries.push_back({RkItemListModel::CreationDate, QObject::tr("Date Created")});
    entries.push_back({RkItemListModel::ModifiedDate, QObject::tr("Date Modified")});
    entries.push_back({RkItemListModel::FileType, QObject::tr("Type")});
    entries.push_back({RkItemListModel::VersionControlStatus, QObject::tr("Version Control")});
  }
  for (const Entry &entry : entries) {
    QAction *action = menu->addAction(entry.text);
    action->setCheckable(true);
    action->setChecked(panel->getVisibility(entry.type));
    const RkItemListModel::DataType type = entry.type;
    // A type the panel has no column of only flips the saved flag.
    connect(action, &QAction::triggered, panel, [panel, type]() {
      panel->setVisibility(type, !panel->getVisibility(type));
      panel->update();
    });
  }
  return menu;
}

void RkItemViewerTitleBar::openContextMenu(QMouseEvent *event) {
  QMenu *menu = createColumnMenu(this);
  menu->exec(event->globalPos());
  delete menu;
}

void RkItemViewerTitleBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int h = height();
  p.fillRect(rect(), m_colColor);
  p.setPen(m_colTextColor);

  RkItemViewerPanel *panel = m_itemViewer ? m_itemViewer->getPanel() : nullptr;
  RkItemListModel *model   = m_itemViewer ? m_itemViewer->getModel() : nullptr;
  if (!panel) return;

  QPalette palette(QColor(0, 0, 0, 0));
  palette.setBrush(QPalette::Light, m_colBorderColor);
  palette.setBrush(QPalette::Dark, m_colBorderColor);
  palette.setBrush(QPalette::Mid, QColor(Qt::gray));

  int x = 0;
  for (const RkItemViewerPanel::Column &column : rkItemViewBarsVisibleColumns(panel)) {
    const int w                          = column.second.first;
    const RkItemListModel::DataType type = column.first;
    const bool sorted = model && type == model->getCurrentOrderType();

    const QBrush fill(sorted ? m_colSortedColor : QColor(0, 0, 0, 0));
    qDrawShadePanel(&p, QRect(QPoint(x - 1, -1), QPoint(x + w - 1, h - 1)), palette, false, 1,
                    &fill);

    if (m_isInteractive && sorted)
      p.drawPixmap(QRect(x + w - 11, 6, 8, 8),
                   rkItemViewBarsSortArrow(model->isDiscendentOrder()));

    if (model) {
      const QRect textRect(QPoint(x + 4, 1), QPoint(x + w - 1, h - 1));
      p.setPen(m_colTextColor);
      p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                 elideText(model->getItemDataIdentifierName(type), p.fontMetrics(), w - 4, "~"));
    }
    x += w;
  }
}

//------------------------------------------------------------------------------

RkItemViewerButtonBar::RkItemViewerButtonBar(RkItemViewer *itemViewer, QWidget *parent)
    : QToolBar(parent) {
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setObjectName("buttonBar");
  setIconSize(QSize(16, 16));

  RkItemViewerPanel *panel = itemViewer ? itemViewer->getPanel() : nullptr;
  const bool browser = itemViewer && itemViewer->getWindowType() == RkItemViewer::Browser;

  m_folderBack = new QAction(createQIcon("fb_back"), QToolBar::tr("Back"), this);
  m_folderBack->setObjectName("folderBack");
  addAction(m_folderBack);
  connect(m_folderBack, &QAction::triggered, this, &RkItemViewerButtonBar::folderBack);

  m_folderFwd = new QAction(createQIcon("fb_fwd"), QToolBar::tr("Forward"), this);
  m_folderFwd->setObjectName("folderForward");
  addAction(m_folderFwd);
  connect(m_folderFwd, &QAction::triggered, this, &RkItemViewerButtonBar::folderFwd);

  // Back and Forward have no text beside their icon (an empty icon text would
  // fall back to the action's text).
  for (QAction *action : {m_folderBack, m_folderFwd})
    if (QToolButton *button = qobject_cast<QToolButton *>(widgetForAction(action)))
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);

  QAction *folderUp = new QAction(createQIcon("fb_up"), QToolBar::tr("Up One Level"), this);
  folderUp->setObjectName("folderUp");
  folderUp->setIconText(QToolBar::tr("Up"));
  addAction(folderUp);
  connect(folderUp, &QAction::triggered, this, &RkItemViewerButtonBar::folderUp);

  addSeparator();

  QAction *newFolder = new QAction(createQIcon("folder_new"), QToolBar::tr("New Folder"), this);
  newFolder->setObjectName("newFolder");
  newFolder->setIconText(QToolBar::tr("New"));
  addAction(newFolder);
  connect(newFolder, &QAction::triggered, this, &RkItemViewerButtonBar::newFolder);

  addSeparator();

  const int savedView = rkItemViewBarsSavedViewType(itemViewer);
  QActionGroup *viewGroup = new QActionGroup(this);
  viewGroup->setExclusive(true);

  QAction *iconView = new QAction(createQIcon("viewicon"), QToolBar::tr("Icons View"), this);
  iconView->setObjectName("iconsView");
  iconView->setIconText(QToolBar::tr("Icon"));
  iconView->setCheckable(true);
  iconView->setChecked(savedView == RkItemViewerPanel::ThumbnailView);
  viewGroup->addAction(iconView);
  addAction(iconView);

  QAction *listView = new QAction(createQIcon("viewlist"), QToolBar::tr("List View"), this);
  listView->setObjectName("listView");
  listView->setIconText(QToolBar::tr("List"));
  listView->setCheckable(true);
  listView->setChecked(savedView == RkItemViewerPanel::TableView);
  viewGroup->addAction(listView);
  addAction(listView);

  addSeparator();

  QAction *exportList =
      new QAction(createQIcon("export"), QToolBar::tr("Export File List"), this);
  exportList->setObjectName("exportFileList");
  addAction(exportList);

  if (panel) {
    connect(iconView, &QAction::triggered, panel, &RkItemViewerPanel::setThumbnailsView);
    // "List View" shows the table: the plain list has no button.
    connect(listView, &QAction::triggered, panel, &RkItemViewerPanel::setTableView);
    connect(exportList, &QAction::triggered, panel, &RkItemViewerPanel::exportFileList);
  }

  if (browser) {
    showRefreshCommand(!Preferences::instance()->getBoolValue(watchFileSystemEnabled));
    connect(TApp::instance()->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
            &RkItemViewerButtonBar::onPreferenceChanged);
  }
}

void RkItemViewerButtonBar::onHistoryChanged(bool backEnable, bool fwdEnable) {
  m_folderBack->setEnabled(backEnable);
  m_folderFwd->setEnabled(fwdEnable);
}

void RkItemViewerButtonBar::onPreferenceChanged(const QString &prefName) {
  if (prefName != "WatchFileSystem") return;
  showRefreshCommand(!Preferences::instance()->getBoolValue(watchFileSystemEnabled));
}

void RkItemViewerButtonBar::showRefreshCommand(bool on) {
  QAction *refresh = CommandManager::instance()->getAction("MI_RefreshTree");
  if (!refresh) return;
  // The preference may be announced again without a change: only a real
  // change adds or removes, so the bar never loses another button nor gains
  // a second separator.
  const bool shown = actions().contains(refresh);
  if (on && !shown) {
    addAction(refresh);
    m_refreshSeparator = addSeparator();
  } else if (!on && shown) {
    removeAction(refresh);
    if (m_refreshSeparator) {
      removeAction(m_refreshSeparator);
      delete m_refreshSeparator;
      m_refreshSeparator = nullptr;
    }
  }
}
