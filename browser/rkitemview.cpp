#include "rkitemview.h"

#include "dialogs.h"
#include "elidetext.h"
#include "icongenerator.h"
#include "iconutils.h"
#include "itemviewplaywidget.h"
#include "kravoscene.h"
#include "lineedit.h"
#include "replacingfile.h"
#include "resourcedrop.h"
#include "rkitemselection.h"
#include "tapp.h"
#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "tfiletype.h"
#include "tproject.h"
#include "tscenehandle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>

#include <memory>

namespace {

// Created at start-up so that the settings file keeps them.
TEnv::IntVar itemViewerBrowserView("BrowserView", 1);
TEnv::IntVar itemViewerCastView("CastView", 1);
TEnv::IntVar itemViewerFileSizeVisible("BrowserFileSizeisVisible", 1);
TEnv::IntVar itemViewerFrameCountVisible("BrowserFrameCountisVisible", 1);
TEnv::IntVar itemViewerCreationDateVisible("BrowserCreationDateisVisible", 1);
TEnv::IntVar itemViewerModifiedDateVisible("BrowserModifiedDateisVisible", 1);
TEnv::IntVar itemViewerFileTypeVisible("BrowserFileTypeisVisible", 1);
TEnv::IntVar itemViewerVersionControlVisible("BrowserVersionControlStatusisVisible", 1);

// The saved visibility flag of a column type; null for the types that have
// none (Name, FullPath, ...).
TEnv::IntVar *itemViewerColumnFlag(RkItemListModel::DataType type) {
  switch (type) {
  case RkItemListModel::FileSize:
    return &itemViewerFileSizeVisible;
  case RkItemListModel::FrameCount:
    return &itemViewerFrameCountVisible;
  case RkItemListModel::CreationDate:
    return &itemViewerCreationDateVisible;
  case RkItemListModel::ModifiedDate:
    return &itemViewerModifiedDateVisible;
  case RkItemListModel::FileType:
    return &itemViewerFileTypeVisible;
  case RkItemListModel::VersionControlStatus:
    return &itemViewerVersionControlVisible;
  default:
    return nullptr;
  }
}

// Status pictures scaled for the views, made once per status and size.
QPixmap itemViewerStatusPixmap(RkItemListModel *model, int status, int side) {
  static QPixmap cache[2][11];
  static bool made[2][11] = {};
  if (!model || status < 0 || status > 10) return QPixmap();
  const int which = side == 15 ? 0 : 1;
  if (!made[which][status]) {
    made[which][status] = true;
    const QPixmap source = getStatusPixmap(status);
    if (!source.isNull())
      cache[which][status] =
          source.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return cache[which][status];
}

const QPixmap &itemViewerMissingPixmap() {
  static const QPixmap pixmap =
      generateIconPixmap("missing_icon", 1.0, QSize(), Qt::IgnoreAspectRatio, true);
  return pixmap;
}

// One field of the file list: quoted when it holds a separator, a quote or a
// line break, and kept from being read as a formula by a spreadsheet (a
// leading "=", "+", "-" or "@" gets a single quote before it).
QString itemViewerCsvField(const QString &value) {
  if (value.isEmpty()) return value;
  const QChar first  = value.at(0);
  const bool formula = first == '=' || first == '+' || first == '-' || first == '@';
  const bool special = value.contains(',') || value.contains('"') || value.contains('\n') ||
                       value.contains('\r');
  if (!formula && !special) return value;
  QString quoted = value;
  quoted.replace('"', "\"\"");
  if (formula) quoted.prepend('\'');
  return '"' + quoted + '"';
}

// The caption of a thumbnail: elided text that is too wide for one line is
// broken into lines character by character, preferring blanks near the end
// of a line.
QString itemViewerWrapCaption(const QString &elided, const QFontMetrics &fm, int width) {
  if (width <= 0) return elided;
  int lineCount = 1;
  QString out;
  int ow         = 0;  // the width of the characters taken so far, every line
  const int tail = fm.horizontalAdvance(elided) % width + 4;
  int i          = 0;
  while (i < elided.size()) {
    const QChar c = elided.at(i);
    const int cw  = fm.horizontalAdvance(c);
    if ((c.isSpace() && (lineCount - 1) * width + tail < cw + ow) || lineCount * width < cw + ow) {
      ++lineCount;
      out.append('\n');
      continue;
    }
    out.append(c);
    ow += cw;
    ++i;
  }
  return out;
}

}  // namespace

//-----------------------------------------------------------------------------
// RkItemViewerPanel

QString itemViewerCaption(RkItemListModel *model, int index) {
  QString caption  = model->getItemData(index, RkItemListModel::Name).toString();
  const int frames = model->getItemData(index, RkItemListModel::FrameCount).toInt();
  const TFilePath path(model->getItemData(index, RkItemListModel::FullPath).toString());
  // A single picture is always one frame: its count says nothing.
  const bool singlePicture =
      frames == 1 && TFileType::isViewable(TFileType::getInfo(path)) &&
      !TFileType::isLevel(TFileType::getInfo(path));
  if (frames > 0 && !singlePicture) caption += QString(" [") + QString::number(frames) + "]";
  return caption;
}

RkItemViewerPanel::RkItemViewerPanel(RkItemViewer *viewer, bool noContextMenu,
                                     bool multiSelectionEnabled, QWidget *parent)
    : QFrame(parent)
    , m_missingColor(Qt::gray)
    , m_multiSelectionEnabled(multiSelectionEnabled)
    , m_viewer(viewer)
    , m_iconSize(80, 60)
    , m_noContextMenu(noContextMenu) {
  const bool cast = viewer && viewer->getWindowType() == RkItemViewer::Cast;
  const unsigned saved =
      unsigned(int(cast ? itemViewerCastView : itemViewerBrowserView));
  m_viewType = saved > 2 ? ThumbnailView : ViewType(saved);

  setFrameStyle(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::MinimumExpanding);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  m_selection = new RkItemSelection();
  m_selection->setView(this);
  m_selection->setModel(getModel());
  connect(m_selection, &RkItemSelection::itemSelectionChanged, this,
          [this]() { update(); });

  connect(IconGenerator::instance(), &IconGenerator::iconGenerated, this,
          [this]() { update(); });

  m_editFld = new RkGui::LineEdit(this);
  m_editFld->setObjectName("ItemViewerRenameField");
  m_editFld->hide();
  connect(m_editFld, &QLineEdit::editingFinished, this, &RkItemViewerPanel::rename);

  m_columns.push_back(Column(RkItemListModel::Name, std::make_pair(200, true)));
}

RkItemViewerPanel::~RkItemViewerPanel() { delete m_selection; }

void RkItemViewerPanel::addColumn(RkItemListModel::DataType dataType, int width) {
  const TEnv::IntVar *flag = itemViewerColumnFlag(dataType);
  const bool visible       = flag ? int(*flag) != 0 : true;
  m_columns.push_back(Column(dataType, std::make_pair(width, visible)));
}

void RkItemViewerPanel::setColumnWidth(RkItemListModel::DataType dataType, int width) {
  for (Column &column : m_columns)
    if (column.first == dataType) column.second.first = width;
  update();
}

bool RkItemViewerPanel::getVisibility(RkItemListModel::DataType dataType) const {
  for (const Column &column : m_columns)
    if (column.first == dataType) return column.second.second;
  return false;
}

void RkItemViewerPanel::setVisibility(RkItemListModel::DataType dataType, bool value) {
  for (Column &column : m_columns)
    if (column.first == dataType) column.second.second = value;
  if (TEnv::IntVar *flag = itemViewerColumnFlag(dataType)) *flag = value ? 1 : 0;
}

void RkItemViewerPanel::setSelection(RkItemSelection *selection) {
  if (selection == m_selection) return;
  delete m_selection;
  m_selection = selection;
  if (!m_selection) return;
  m_selection->setModel(getModel());
  connect(m_selection, &RkItemSelection::itemSelectionChanged, this,
          [this]() { update(); });
}

const std::set<int> &RkItemViewerPanel::getSelectedIndices() const {
  static const std::set<int> none;
  return m_selection ? m_selection->getSelectedIndices() : none;
}

RkItemListModel *RkItemViewerPanel::getModel() const {
  return m_viewer ? m_viewer->getModel() : nullptr;
}

int RkItemViewerPanel::getItemCount() const {
  RkItemListModel *model = getModel();
  return model ? model->getItemCount() : 0;
}

void RkItemViewerPanel::setItemViewPlayDelegate(RKItemViewPlayDelegate *delegate) {
  m_itemViewPlayDelegate  = delegate;
  m_isPlayDelegateDisable = delegate == nullptr;
}

RKItemViewPlayDelegate *RkItemViewerPanel::getItemViewPlayDelegate() const {
  return m_isPlayDelegateDisable ? nullptr : m_itemViewPlayDelegate;
}

// The press goes to the delegate with the picture part of the thumbnail.
bool RkItemViewerPanel::offerToPlayDelegate(int index, const QPoint &pos) {
  if (m_isPlayDelegateDisable || !m_itemViewPlayDelegate) return false;
  return m_itemViewPlayDelegate->setPlayWidget(getModel(), index, thumbnailIconRect(index), pos);
}

void RkItemViewerPanel::resetPlayDelegate() {
  if (m_isPlayDelegateDisable || !m_itemViewPlayDelegate) return;
  m_itemViewPlayDelegate->resetPlayWidget();
}

void RkItemViewerPanel::paintPlayDelegate(QPainter &p, const QRect &rect, int index) {
  if (m_isPlayDelegateDisable || !m_itemViewPlayDelegate) return;
  m_itemViewPlayDelegate->paint(&p, rect, index);
}

//-----------------------------------------------------------------------------
// Layout

void RkItemViewerPanel::updateViewParameters(int panelWidth) {
  m_itemSpacing = 5;
  m_xMargin     = 5;
  m_yMargin     = 5;
  m_itemPerRow  = 1;
  const int fontHeight = fontMetrics().height();
  switch (m_viewType) {
  case TableView:
    m_itemSize    = QSize(panelWidth, fontHeight + 7);
    m_itemSpacing = 0;
    m_xMargin     = 0;
    m_yMargin     = 0;
    break;
  case ThumbnailView: {
    m_itemSize        = QSize(m_iconSize.width() + 10, m_iconSize.height() + 30);
    const int column  = m_iconSize.width() + 15;
    int rowWidth      = column;
    if (!m_singleColumnEnabled) {
      const int perRow = (panelWidth - 5) / column;
      if (perRow >= 1) {
        m_itemPerRow = perRow;
        rowWidth     = perRow * column;
      }
    }
    const int free = panelWidth + 5 - rowWidth;
    if (free > 11) m_xMargin = free / 2;
    break;
  }
  case ListView:
  default:
    m_itemSize    = QSize(panelWidth, fontHeight);
    m_itemSpacing = 0;
    break;
  }
}

int RkItemViewerPanel::pos2index(const QPoint &pos) const {
  const int stepX = m_itemSize.width() + m_itemSpacing;
  const int stepY = m_itemSize.height() + m_itemSpacing;
  const int x     = pos.x() - m_xMargin;
  const int y     = pos.y() - m_yMargin;
  const int col   = x < 0 ? -1 : (stepX > 0 ? x / stepX : 0);
  const int row   = y < 0 ? -1 : (stepY > 0 ? y / stepY : 0);
  return col + row * m_itemPerRow;
}

QRect RkItemViewerPanel::index2pos(int index) const {
  const int perRow = m_itemPerRow > 0 ? m_itemPerRow : 1;
  const int left   = (index % perRow) * (m_itemSpacing + m_itemSize.width()) + m_xMargin;
  const int top    = (index / perRow) * (m_itemSize.height() + m_itemSpacing) + m_yMargin;
  return QRect(QPoint(left, top), m_itemSize);
}

QRect RkItemViewerPanel::getCaptionRect(int index) const {
  QRect rect = index2pos(index);
  rect.setTop(rect.top() + m_iconSize.height());
  rect.setBottom(rect.bottom() - 1);
  return rect;
}

QRect RkItemViewerPanel::thumbnailIconRect(int index) const {
  const QRect rect = index2pos(index);
  const int x      = rect.left() + (rect.width() - m_iconSize.width()) / 2;
  return QRect(x, rect.top(), m_iconSize.width(), m_iconSize.height());
}

int RkItemViewerPanel::getContentMinimumWidth() const {
  switch (m_viewType) {
  case ListView:
    return 200;
  case TableView:
    return 600;
  case ThumbnailView:
  default:
    return 120;
  }
}

int RkItemViewerPanel::getContentHeight(int width) {
  updateViewParameters(width);
  const int last = getModel() ? getModel()->getItemCount() - 1 : -1;
  return index2pos(last).bottom() + m_yMargin;
}

//-----------------------------------------------------------------------------
// Views

void RkItemViewerPanel::setViewType(ViewType viewType) {
  m_viewType = viewType;
  const bool cast = m_viewer && m_viewer->getWindowType() == RkItemViewer::Cast;
  (cast ? itemViewerCastView : itemViewerBrowserView) = int(viewType);
  emit viewTypeChange(viewType);
  if (m_viewer) m_viewer->updateContentSize();
  update();
}

void RkItemViewerPanel::setListView() { setViewType(ListView); }
void RkItemViewerPanel::setTableView() { setViewType(TableView); }
void RkItemViewerPanel::setThumbnailsView() { setViewType(ThumbnailView); }

//-----------------------------------------------------------------------------
// Painting

void RkItemViewerPanel::paintEvent(QPaintEvent *event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  updateViewParameters(width());
  const QRect visible = event->rect();
  const int count     = getItemCount();
  if (count > 0) {
    // Only the rows that cross the exposed rectangle are visited, so a
    // folder of thousands of items paints as fast as a short one.
    const int stepY   = m_itemSize.height() + m_itemSpacing;
    const int perRow  = m_itemPerRow > 0 ? m_itemPerRow : 1;
    int firstRow      = stepY > 0 ? (visible.top() - m_yMargin) / stepY - 1 : 0;
    int lastRow       = stepY > 0 ? (visible.bottom() - m_yMargin) / stepY + 1 : count;
    firstRow          = std::max(firstRow, 0);
    const int first   = std::min(count, firstRow * perRow);
    const long long l = (long long)(lastRow + 1) * perRow;
    const int end     = int(std::min<long long>(count, std::max<long long>(l, 0)));
    for (int i = first; i < end; ++i) {
      switch (m_viewType) {
      case ThumbnailView:
        paintThumbnailItem(p, i, visible);
        break;
      case TableView:
        paintTableItem(p, i, visible);
        break;
      case ListView:
      default:
        paintListItem(p, i, visible);
        break;
      }
    }
  }
  if (m_viewer) m_viewer->draw(p);
}

void RkItemViewerPanel::paintThumbnailItem(QPainter &p, int index, const QRect &visible) {
  RkItemListModel *model = getModel();
  if (!model) return;
  const int status = model->getItemData(index, RkItemListModel::VersionControlStatus).toInt();
  const bool isSelected = m_selection && m_selection->isSelected(index);

  const QRect rect = index2pos(index);
  if (!visible.intersects(rect)) return;

  const int iconW = m_iconSize.width();
  const int iconH = m_iconSize.height();
  const int x     = rect.left() + (rect.width() - iconW) / 2;
  const QRect textRect(QPoint(x, rect.top() + iconH - 1),
                       QPoint(x + iconW - 1, rect.bottom() - 1));

  if (isSelected) {
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(QPoint(x - 2, rect.top() - 2), QPoint(x + iconW + 1, rect.top() + iconH + 1)),
               m_selectedItemBackground);
    p.fillRect(QRect(QPoint(x - 2, textRect.top() + 3), QPoint(textRect.right() + 2, textRect.bottom())),
               m_selectedItemBackground);
  }

  const QPixmap thumbnail =
      model->getItemData(index, RkItemListModel::Thumbnail, isSelected).value<QPixmap>();
  if (thumbnail.isNull()) {
    const QPixmap &missing = itemViewerMissingPixmap();
    p.drawPixmap(rect.left() + (rect.width() - missing.width()) / 2, rect.top(), missing);
  } else
    p.drawPixmap(x, rect.top(), thumbnail);

  if (status == RkItemListModel::VC_Missing)
    p.setPen(m_missingColor);
  else
    p.setPen(isSelected ? m_selectedTextColor : m_textColor);

  QString caption = itemViewerCaption(model, index);

  const QFontMetrics fm(p.font());
  const QString elided = elideText(caption, fm, textRect.width() * 2, "~");
  if (fm.horizontalAdvance(elided) < textRect.width())
    caption = elided;
  else
    caption = itemViewerWrapCaption(elided, fm, textRect.width());
  p.drawText(textRect, Qt::AlignCenter, caption);

  if (isSelected && !m_isPlayDelegateDisable &&
      model->getItemData(index, RkItemListModel::PlayAvailable).toBool())
    paintPlayDelegate(p, QRect(QPoint(x - 2, rect.top() - 2), QPoint(x + iconW, rect.top() + iconH)),
                      index);

  if (model->isSceneItem(index)) {
    // A strip of film perforations along the top edge marks a scene.
    p.setPen(Qt::black);
    p.drawRect(QRect(QPoint(x, rect.top()), QPoint(x + iconW - 2, rect.top() + 2)));
    p.fillRect(QRect(QPoint(x + 1, rect.top() + 1), QPoint(x + iconW - 2, rect.top() + 2)),
               Qt::white);
    p.setPen(isSelected ? Qt::blue : Qt::black);
    for (int k = x + 10; k < x + iconW - 1; k += 11) {
      p.drawLine(k - 5, rect.top() + 1, k - 1, rect.top() + 1);
      p.drawLine(k - 4, rect.top() + 2, k, rect.top() + 2);
    }
  }

  if (status != RkItemListModel::VC_None && status != RkItemListModel::VC_Missing) {
    const QPixmap statusPixmap = itemViewerStatusPixmap(model, status, 18);
    if (!statusPixmap.isNull())
      p.drawPixmap(QRect(rect.left() - 1, rect.top() - 4, 18, 18), statusPixmap);
  }
}

void RkItemViewerPanel::paintListItem(QPainter &p, int index, const QRect &visible) {
  RkItemListModel *model = getModel();
  QRect rect             = index2pos(index);
  if (!model || !visible.intersects(rect)) return;

  const QPixmap icon = model->getItemData(index, RkItemListModel::Icon).value<QPixmap>();
  const QString name = model->getItemData(index, RkItemListModel::Name).toString();
  if (m_selection && m_selection->isSelected(index)) p.fillRect(rect, QColor(171, 206, 255));
  p.drawPixmap(rect.topLeft(), icon);
  rect.setLeft(rect.left() + 30);
  p.setPen(Qt::black);
  p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
             elideText(name, p.fontMetrics(), rect.width(), "~"));
}

void RkItemViewerPanel::paintTableItem(QPainter &p, int index, const QRect &visible) {
  RkItemListModel *model = getModel();
  const QRect rect       = index2pos(index);
  if (!model || !visible.intersects(rect)) return;

  const bool isSelected = m_selection && m_selection->isSelected(index);
  if (isSelected)
    p.fillRect(rect, m_selectedItemBackground);
  else if (index % 2 == 0)
    p.fillRect(rect, m_alternateBackground);

  const int status = model->getItemData(index, RkItemListModel::VersionControlStatus).toInt();
  if (model->getItemData(index, RkItemListModel::IsFolder).toBool())
    p.setPen(m_folderTextColor);
  else if (status == RkItemListModel::VC_Missing)
    p.setPen(m_missingColor);
  else
    p.setPen(isSelected ? m_selectedTextColor : m_textColor);

  int x = rect.left();
  const QPixmap statusPixmap = itemViewerStatusPixmap(model, status, 15);
  const bool hasStatus       = !statusPixmap.isNull();
  if (hasStatus) {
    p.drawPixmap(x + 1, rect.top() + 1, statusPixmap);
    x += 15;
  }

  const QFontMetrics fm = p.fontMetrics();
  bool first            = true;
  for (const Column &column : m_columns) {
    if (!column.second.second) continue;
    const int width    = column.second.first;
    const QString text = model->getItemDataAsString(index, column.first);
    const QRect cell(QPoint(x + 4, rect.top() + 1), QPoint(x + width - 1, rect.bottom()));
    p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, elideText(text, fm, width, "~"));
    x += width;
    if (first && hasStatus) x -= 15;
    first = false;
  }

  if (m_columns.size() > 1) {
    p.setPen(QColor(0, 0, 0, 100));
    int lineX = rect.left();
    auto it   = m_columns.begin();
    if (it->second.second) lineX += it->second.first;
    for (++it; it != m_columns.end(); ++it) {
      if (!it->second.second) continue;
      p.drawLine(lineX - 1, rect.top(), lineX - 1, rect.bottom() + 1);
      lineX += it->second.first;
    }
    p.drawLine(lineX - 1, rect.top(), lineX - 1, rect.bottom() + 1);
  }
}

//-----------------------------------------------------------------------------
// Mouse

void RkItemViewerPanel::mousePressEvent(QMouseEvent *event) {
  updateViewParameters(width());
  RkItemListModel *model = getModel();
  const int count        = getItemCount();
  const int index        = pos2index(event->pos());
  const bool inRange     = index >= 0 && index < count;
  const bool isSelected  = m_selection && m_selection->isSelected(index);
  m_currentIndex         = index;
  if (!m_selection) return;

  if (event->button() == Qt::RightButton) {
    const bool isFolder =
        model && model->getItemData(index, RkItemListModel::IsFolder).toBool();
    if (isFolder || isSelected) return;
    m_selection->selectNone();
    resetPlayDelegate();
    if (inRange) m_selection->select(index, true);
    if (m_globalSelectionEnabled) m_selection->makeCurrent();
    update();
    return;
  }

  if (event->button() == Qt::MiddleButton) {
    m_lastMousePos = event->globalPos();
    event->accept();
    return;
  }

  if (!m_isPlayDelegateDisable) {
    const bool playable =
        model && model->getItemData(index, RkItemListModel::PlayAvailable).toBool();
    if (playable && isSelected) {
      if (offerToPlayDelegate(index, event->pos())) {
        update();
        return;
      }
    } else
      resetPlayDelegate();
  }

  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool ctrl  = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;

  if (!m_multiSelectionEnabled || (!ctrl && !shift && !isSelected)) m_selection->selectNone();

  if (inRange) {
    if (ctrl)
      m_selection->select(index, !m_selection->isSelected(index));
    else if (shift) {
      if (!m_selection->isSelected(index)) {
        // Fill the gap between the nearest selected items around the press,
        // or up to the press on a side with none.
        const std::set<int> &selected = m_selection->getSelectedIndices();
        int lo = index, hi = index;
        auto above = selected.upper_bound(index);
        if (above != selected.end()) hi = *above - 1;
        auto below = selected.lower_bound(index);
        if (below != selected.begin()) lo = *std::prev(below) + 1;
        std::vector<int> indices(selected.begin(), selected.end());
        for (int i = lo; i <= hi; ++i)
          if (!model || !model->getItemData(i, RkItemListModel::IsFolder).toBool())
            indices.push_back(i);
        m_selection->select(indices.data(), int(indices.size()));
      }
    } else if (!m_selection->isSelected(index)) {
      m_selection->selectNone();
      m_selection->select(index, true);
    }
  }

  if (m_globalSelectionEnabled) m_selection->makeCurrent();
  m_startDragPosition = event->pos();
  update();
}

void RkItemViewerPanel::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() == Qt::MiddleButton) {
    const QPoint pos = event->globalPos();
    if (m_viewer) {
      QScrollBar *bar = m_viewer->verticalScrollBar();
      bar->setValue(bar->value() + m_lastMousePos.y() - pos.y());
    }
    m_lastMousePos = pos;
    return;
  }
  if (!(event->buttons() & Qt::LeftButton)) return;

  RkItemListModel *model = getModel();
  if (!m_isPlayDelegateDisable) {
    updateViewParameters(width());
    const int index = pos2index(event->pos());
    const bool playable =
        model && model->getItemData(index, RkItemListModel::PlayAvailable).toBool();
    if (playable && m_selection && m_selection->isSelected(index)) {
      if (offerToPlayDelegate(index, event->pos())) {
        update();
        return;
      }
    } else
      resetPlayDelegate();
  }

  const QPoint moved = event->pos() - m_startDragPosition;
  if (moved.manhattanLength() >= 20 && m_currentIndex >= 0 && m_currentIndex < getItemCount() &&
      model)
    model->startDragDrop();
}

void RkItemViewerPanel::mouseReleaseEvent(QMouseEvent *event) {
  Q_UNUSED(event);
  if (m_viewer) m_viewer->notifyClick(m_currentIndex);
}

void RkItemViewerPanel::mouseDoubleClickEvent(QMouseEvent *event) {
  updateViewParameters(width());
  const int index        = pos2index(event->pos());
  RkItemListModel *model = getModel();
  if (index < 0 || !model || index >= model->getItemCount()) return;
  const QRect caption = getCaptionRect(index);
  // A double click on a caption renames and opens nothing: a window opened
  // now would take the focus and end the rename with the old name.
  if (!model->canRenameItem(index) || !caption.contains(event->pos())) {
    if (m_viewer) m_viewer->notifyDoubleClick(index);
    return;
  }
  m_currentIndex = index;
  m_editFld->setText(model->getItemData(index, RkItemListModel::Name).toString());
  m_editFld->setGeometry(caption);
  m_editFld->show();
  m_editFld->selectAll();
  m_editFld->setFocus();
}

void RkItemViewerPanel::rename() {
  // Return and the loss of focus that follows hiding both finish the edit:
  // only the first one renames.
  if (m_editFld->isHidden()) return;
  const QString text = m_editFld->text();
  m_editFld->hide();
  RkItemListModel *model = getModel();
  if (model && m_currentIndex >= 0 && m_currentIndex < model->getItemCount())
    model->renameItem(m_currentIndex, text);
}

void RkItemViewerPanel::contextMenuEvent(QContextMenuEvent *event) {
  RkItemListModel *model = getModel();
  if (!model || m_noContextMenu) return;
  updateViewParameters(width());
  const int index = pos2index(event->pos());
  std::unique_ptr<QMenu> menu(model->getContextMenu(this, index));
  if (menu) menu->exec(event->globalPos());
}

bool RkItemViewerPanel::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    QHelpEvent *help       = static_cast<QHelpEvent *>(event);
    RkItemListModel *model = getModel();
    updateViewParameters(width());
    const int index = pos2index(help->pos());
    if (index < 0 || !model || index >= model->getItemCount())
      QToolTip::hideText();
    else {
      const QRect rect = index2pos(index);
      const QRect statusSquare(QPoint(rect.left() - 1, rect.top() - 4),
                               QPoint(rect.left() + 16, rect.top() + 13));
      if (statusSquare.contains(help->pos()))
        QToolTip::showText(help->globalPos(),
                           model->getItemDataAsString(index, RkItemListModel::VersionControlStatus));
      else {
        const QVariant tip = model->getItemData(index, RkItemListModel::ToolTip);
        if (!tip.isValid())
          QToolTip::hideText();
        else
          QToolTip::showText(help->globalPos(), tip.toString());
      }
    }
  }
  return QFrame::event(event);
}

//-----------------------------------------------------------------------------
// File list

bool RkItemViewerPanel::saveFileList(const QString &path) {
  RkItemListModel *model = getModel();
  QByteArray text("Name,Frames,Path\n");
  const int count = model ? model->getItemCount() : 0;
  for (int i = 0; i < count; ++i) {
    if (model->getItemData(i, RkItemListModel::IsFolder).toBool()) continue;
    QString line;
    for (const Column &column : m_columns) {
      const RkItemListModel::DataType type = column.first;
      if (type != RkItemListModel::Name && type != RkItemListModel::FrameCount &&
          type != RkItemListModel::FullPath)
        continue;
      line += itemViewerCsvField(model->getItemDataAsString(i, type));
      if (type != RkItemListModel::FullPath) line += ',';
    }
    text += line.toUtf8() + '\n';
  }
  try {
    ReplacingFile::writeFile(TFilePath(path), text);
  } catch (const TException &e) {
    RkGui::error(QObject::tr("It is not possible to save the file list %1:\n%2")
                     .arg(path, QString::fromStdWString(e.getMessage())));
    return false;
  }
  return true;
}

void RkItemViewerPanel::exportFileList() {
  QString folder;
  TApp *app = TApp::instance();
  if (KravoScene *scene = app->getCurrentScene()->getScene()) {
    std::shared_ptr<TProject> project = TProjectManager::instance()->getCurrentProject();
    folder = scene->decodeFilePath(project->getFolder(TProject::Extras)).getQString();
  }
  const QString path = QFileDialog::getSaveFileName(
      nullptr, QFrame::tr("Save File List"), folder, QFrame::tr("File List (*.csv)"));
  if (path.isEmpty()) return;
  saveFileList(path);
}

//-----------------------------------------------------------------------------
// RkItemViewer

RkItemViewer::RkItemViewer(QWidget *parent, bool noContextMenu, bool multiSelectionEnabled,
                           WindowType windowType)
    : QScrollArea(parent), m_windowType(windowType) {
  m_panel = new RkItemViewerPanel(this, noContextMenu, multiSelectionEnabled, this);
  setObjectName("BrowserTreeView");
  setStyleSheet("#BrowserTreeView {qproperty-autoFillBackground: true;}");
  setWidget(m_panel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptDrops(true);
}

void RkItemViewer::setModel(RkItemListModel *model) {
  if (model == m_model) return;
  delete m_model;
  m_model = model;
  if (m_panel->getSelection()) m_panel->getSelection()->setModel(model);
}

void RkItemViewer::updateContentSize() {
  // The panel lives inside the frame; and its height is worked out for the
  // width it will have, else the last row of thumbnails could fall out of
  // reach.
  const int frame = 2 * frameWidth();
  int w = std::max(width() - frame, m_panel->getContentMinimumWidth());
  if (verticalScrollBar()->isVisible()) w -= verticalScrollBar()->width();
  int h = std::max(m_panel->getContentHeight(w) + 20, height() - frame);
  if (horizontalScrollBar()->isVisible()) h -= horizontalScrollBar()->height();
  m_panel->resize(w, h);
}

void RkItemViewer::refresh() {
  updateContentSize();
  m_panel->update();
}

void RkItemViewer::resetVerticalScrollBar() { verticalScrollBar()->setValue(0); }

void RkItemViewer::selectNone() {
  if (m_panel->getSelection()) m_panel->getSelection()->selectNone();
}

void RkItemViewer::notifyClick(int index) {
  emit clickedItem(index);
  emit selectedItems(m_panel->getSelectedIndices());
}

void RkItemViewer::notifyDoubleClick(int index) {
  emit doubleClickedItem(index);
  emit selectedItems(m_panel->getSelectedIndices());
}

void RkItemViewer::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Home)
    verticalScrollBar()->setValue(0);
  else if (event->key() == Qt::Key_End)
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  QScrollArea::keyPressEvent(event);
}

void RkItemViewer::resizeEvent(QResizeEvent *event) {
  updateContentSize();
  QScrollArea::resizeEvent(event);
}

void RkItemViewer::dragEnterEvent(QDragEnterEvent *event) {
  if (!m_model || !m_model->acceptDrop(event->mimeData())) return;
  if (acceptResourceOrFolderDrop(event->mimeData()->urls())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else
    event->acceptProposedAction();
}

void RkItemViewer::dropEvent(QDropEvent *event) {
  if (!m_model || !m_model->drop(event->mimeData())) return;
  if (acceptResourceOrFolderDrop(event->mimeData()->urls())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else
    event->acceptProposedAction();
}
