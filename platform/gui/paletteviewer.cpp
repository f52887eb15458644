#include "paletteviewer.h"

#include "commandmanager.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tselectionhandle.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

const int StyleIdRole     = Qt::UserRole;
const int PageRole        = Qt::UserRole + 1;
const int IndexInPageRole = Qt::UserRole + 2;

QIcon chipIcon(const TColorStyle *style, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (style && style->hasMainColor()) {
    const TPixel32 c = style->getMainColor();
    p.fillRect(pixmap.rect(), QColor(c.r, c.g, c.b, c.m));
  }
  p.setPen(Qt::darkGray);
  p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

int chipSize(int viewMode) {
  switch (viewMode) {
    case PaletteViewer::MediumChips: return 48;
    case PaletteViewer::LargeChips: return 72;
    default: return 24;
  }
}

}  // namespace

PaletteViewer::PaletteViewer(QWidget *parent, PaletteViewType viewType, bool hasSaveToolBar,
                             bool hasPageCommand, bool hasPasteColors)
    : QFrame(parent), m_viewType(viewType), m_viewMode(LargeChips) {
  setObjectName("PaletteViewer");

  m_nameLabel = new QLabel(this);
  m_nameLabel->setObjectName("PaletteNameLabel");

  QToolBar *toolBar = new QToolBar(this);
  toolBar->setObjectName("PaletteToolBar");
  m_freezeButton = new QToolButton(toolBar);
  m_freezeButton->setObjectName("FreezeButton");
  m_freezeButton->setText(tr("Freeze"));
  m_freezeButton->setToolTip(tr("Freeze"));
  m_freezeButton->setCheckable(true);
  // Only the level palette follows a current level that freezing could stop.
  m_freezeButton->setVisible(viewType == LEVEL_PALETTE);
  connect(m_freezeButton, &QToolButton::clicked, this, &PaletteViewer::frozenChanged);
  toolBar->addWidget(m_freezeButton);
  if (hasSaveToolBar) {
    m_saveAction = new QAction(tr("&Save Palette"), this);
    m_saveAction->setObjectName("SavePaletteAction");
    toolBar->addAction(m_saveAction);
    // The level palette's file is written as the Save Palette command does;
    // the command asks first and reports a failure.
    connect(m_saveAction, &QAction::triggered, this,
            [] { CommandManager::instance()->execute("MI_OverwritePalette"); });
  }

  m_styleList = new QListWidget(this);
  m_styleList->setObjectName("PaletteStyleList");
  // Clicks are read by the viewer itself: a Shift range runs in page order,
  // which the list's own selection (a rectangle of chips) does not.
  m_styleList->setSelectionMode(QAbstractItemView::NoSelection);
  m_styleList->setMovement(QListView::Static);
  m_styleList->setResizeMode(QListView::Adjust);
  m_styleList->viewport()->installEventFilter(this);
  m_styleSelection.setView(this);

  QHBoxLayout *top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(m_nameLabel, 1);
  top->addWidget(toolBar);
  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addWidget(m_styleList, 1);

  setViewMode(m_viewMode);
}

PaletteViewer::~PaletteViewer() {
  m_styleSelection.setView(nullptr);
  m_styleSelection.makeNotCurrent();
}

void PaletteViewer::setPaletteHandle(TPaletteHandle *paletteHandle) {
  if (m_paletteHandle == paletteHandle) return;
  if (m_paletteHandle) m_paletteHandle->disconnect(this);
  m_paletteHandle = paletteHandle;
  m_styleSelection.setPaletteHandle(paletteHandle);
  if (paletteHandle) {
    connect(paletteHandle, &TPaletteHandle::paletteSwitched, this,
            &PaletteViewer::onPaletteSwitched);
    connect(paletteHandle, &TPaletteHandle::paletteChanged, this,
            &PaletteViewer::onPaletteChanged);
    connect(paletteHandle, &TPaletteHandle::paletteTitleChanged, this, &PaletteViewer::updateView);
    connect(paletteHandle, &TPaletteHandle::colorStyleChanged, this, &PaletteViewer::updateView);
    connect(paletteHandle, &TPaletteHandle::colorStyleSwitched, this,
            &PaletteViewer::onStyleSwitched);
  }
  onPaletteSwitched();
}

TPaletteHandle *PaletteViewer::getPaletteHandle() const { return m_paletteHandle; }

void PaletteViewer::setIsFrozen(bool frozen) {
  QSignalBlocker blocker(m_freezeButton);
  m_freezeButton->setChecked(frozen);
}

bool PaletteViewer::isFrozen() const { return m_freezeButton->isChecked(); }

void PaletteViewer::enableSaveAction(bool enable) {
  if (m_saveAction) m_saveAction->setEnabled(enable);
}

void PaletteViewer::setViewMode(int mode) {
  if (mode < SmallChips || mode > SmallChipsWithName) return;
  m_viewMode        = mode;
  const bool asList = mode == List || mode == SmallChipsWithName;
  m_styleList->setViewMode(asList ? QListView::ListMode : QListView::IconMode);
  m_styleList->setFlow(asList ? QListView::TopToBottom : QListView::LeftToRight);
  m_styleList->setWrapping(!asList);
  const int size = chipSize(mode);
  m_styleList->setIconSize(QSize(size, size));
  updateView();
}

void PaletteViewer::updateView() {
  QSignalBlocker blocker(m_styleList);
  m_styleList->clear();
  TPalette *palette = m_paletteHandle ? m_paletteHandle->getPalette() : nullptr;
  m_nameLabel->setText(palette ? QString::fromStdWString(palette->getPaletteName()) : QString());
  if (!palette) return;

  const int size       = chipSize(m_viewMode);
  const bool withNames = m_viewMode != SmallChips && m_viewMode != MediumChips;
  for (int p = 0; p < palette->getPageCount(); ++p) {
    const TPalette::Page *page = palette->getPage(p);
    for (int i = 0; i < page->getStyleCount(); ++i) {
      const int styleId        = page->getStyleId(i);
      const TColorStyle *style = palette->getStyle(styleId);
      const QString name       = style ? QString::fromStdWString(style->getName()) : QString();
      QListWidgetItem *item    = new QListWidgetItem(m_styleList);
      item->setIcon(chipIcon(style, size));
      item->setText(withNames && !name.isEmpty() ? QString("%1  %2").arg(styleId).arg(name)
                                                 : QString::number(styleId));
      item->setToolTip(
          QString("#%1 %2 (%3)").arg(styleId).arg(name, QString::fromStdWString(page->getName())));
      item->setData(StyleIdRole, styleId);
      item->setData(PageRole, p);
      item->setData(IndexInPageRole, i);
    }
  }
  showSelection();
}

void PaletteViewer::onStyleSwitched() { showSelection(); }

void PaletteViewer::onSelectionChanged() { showSelection(); }

void PaletteViewer::showSelection() {
  QItemSelectionModel *model = m_styleList->selectionModel();
  const int current          = m_paletteHandle ? m_paletteHandle->getStyleIndex() : -1;
  const bool many            = !m_styleSelection.isEmpty();
  QItemSelection shown;
  QListWidgetItem *currentItem = nullptr;
  for (int row = 0; row < m_styleList->count(); ++row) {
    QListWidgetItem *item = m_styleList->item(row);
    const bool isCurrent  = item->data(StyleIdRole).toInt() == current;
    if (isCurrent && !currentItem) currentItem = item;
    const bool selected = many ? m_styleSelection.isSelected(item->data(PageRole).toInt(),
                                                             item->data(IndexInPageRole).toInt())
                               : isCurrent;
    if (!selected) continue;
    const QModelIndex index = model->model()->index(row, 0);
    shown.select(index, index);
  }
  QSignalBlocker blocker(m_styleList);
  model->select(shown, QItemSelectionModel::ClearAndSelect);
  if (currentItem)
    m_styleList->setCurrentItem(currentItem, QItemSelectionModel::NoUpdate);
  else
    model->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// The styles of another palette are not those of the selection.
void PaletteViewer::onPaletteSwitched() {
  m_anchorRow = -1;
  if (!m_styleSelection.isEmpty()) {
    m_styleSelection.selectNone();
    if (m_styleSelection.isCurrent()) TSelectionHandle::getCurrent()->notifySelectionChanged();
  }
  updateView();
}

// Pages and styles may have come or gone: a selection that no longer fits
// its page goes.
void PaletteViewer::onPaletteChanged() {
  TPalette *palette = m_paletteHandle ? m_paletteHandle->getPalette() : nullptr;
  const TPalette::Page *page =
      palette && !m_styleSelection.isEmpty() ? palette->getPage(m_styleSelection.getPageIndex())
                                             : nullptr;
  if (!m_styleSelection.isEmpty() &&
      (!page || *m_styleSelection.getIndicesInPage().rbegin() >= page->getStyleCount())) {
    onPaletteSwitched();
    return;
  }
  updateView();
}

bool PaletteViewer::eventFilter(QObject *object, QEvent *event) {
  if (object == m_styleList->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton) {
      if (QListWidgetItem *item = m_styleList->itemAt(mouse->pos())) {
        m_styleList->setFocus(Qt::MouseFocusReason);
        pickStyle(item, mouse->modifiers());
        return true;
      }
    }
  }
  return QFrame::eventFilter(object, event);
}

void PaletteViewer::pickStyle(QListWidgetItem *item, Qt::KeyboardModifiers modifiers) {
  if (!m_paletteHandle) return;
  const int row   = m_styleList->row(item);
  const int page  = item->data(PageRole).toInt();
  const int index = item->data(IndexInPageRole).toInt();
  auto rowOf      = [this](int styleId) {
    for (int r = 0; r < m_styleList->count(); ++r)
      if (m_styleList->item(r)->data(StyleIdRole).toInt() == styleId) return r;
    return -1;
  };
  auto pageOf = [this](int r) { return m_styleList->item(r)->data(PageRole).toInt(); };

  // Without a selection the highlighted current style is what Ctrl and
  // Shift add to.
  std::set<int> before;
  if (!m_styleSelection.isEmpty()) {
    if (m_styleSelection.getPageIndex() == page) before = m_styleSelection.getIndicesInPage();
  } else {
    const int currentRow = rowOf(m_paletteHandle->getStyleIndex());
    if (currentRow >= 0 && pageOf(currentRow) == page)
      before.insert(m_styleList->item(currentRow)->data(IndexInPageRole).toInt());
  }

  std::set<int> chosen;
  if (modifiers & Qt::ShiftModifier) {
    int anchor = m_anchorRow;
    if (anchor < 0 || anchor >= m_styleList->count() || pageOf(anchor) != page)
      anchor = rowOf(m_paletteHandle->getStyleIndex());
    if (anchor < 0 || pageOf(anchor) != page) anchor = row;
    // The rows of a page follow each other in the list.
    for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r)
      chosen.insert(m_styleList->item(r)->data(IndexInPageRole).toInt());
    if (modifiers & Qt::ControlModifier) chosen.insert(before.begin(), before.end());
  } else if (modifiers & Qt::ControlModifier) {
    chosen = before;
    if (!chosen.erase(index)) chosen.insert(index);
    m_anchorRow = row;
  } else {
    chosen.insert(index);
    m_anchorRow = row;
  }

  // A pick of the current style is announced too: it may make the handle current.
  m_paletteHandle->setStyleIndex(item->data(StyleIdRole).toInt(), true);
  // Selected strokes took the style: their selection stays the current one.
  if (m_changeStyleCommand && m_changeStyleCommand->onStyleChanged()) {
    showSelection();
    return;
  }
  m_styleSelection.setPaletteHandle(m_paletteHandle);
  m_styleSelection.makeCurrent();
  m_styleSelection.selectNone();
  for (int i : chosen) m_styleSelection.select(page, i, true);
  m_styleSelection.notifyView();
  TSelectionHandle::getCurrent()->notifySelectionChanged();
}

void PaletteViewer::contextMenuEvent(QContextMenuEvent *event) {
  // The gizmo's operations change the current level palette.
  if (m_viewType != LEVEL_PALETTE) {
    QFrame::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  menu.setObjectName("PaletteViewerMenu");
  for (const char *id : {"MI_BlendColors", "MI_OpenPltGizmo"})
    if (QAction *action = CommandManager::instance()->getAction(id)) menu.addAction(action);
  if (menu.isEmpty()) return;
  menu.exec(event->globalPos());
}
