#include "paletteviewer.h"

#include "tpalette.h"
#include "tpalettehandle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int StyleIdRole = Qt::UserRole;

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
  }

  m_styleList = new QListWidget(this);
  m_styleList->setObjectName("PaletteStyleList");
  m_styleList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_styleList->setMovement(QListView::Static);
  m_styleList->setResizeMode(QListView::Adjust);
  connect(m_styleList, &QListWidget::itemClicked, this, &PaletteViewer::onItemClicked);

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

PaletteViewer::~PaletteViewer() {}

void PaletteViewer::setPaletteHandle(TPaletteHandle *paletteHandle) {
  if (m_paletteHandle == paletteHandle) return;
  if (m_paletteHandle) m_paletteHandle->disconnect(this);
  m_paletteHandle = paletteHandle;
  if (paletteHandle) {
    connect(paletteHandle, &TPaletteHandle::paletteSwitched, this, &PaletteViewer::updateView);
    connect(paletteHandle, &TPaletteHandle::paletteChanged, this, &PaletteViewer::updateView);
    connect(paletteHandle, &TPaletteHandle::paletteTitleChanged, this, &PaletteViewer::updateView);
    connect(paletteHandle, &TPaletteHandle::colorStyleChanged, this, &PaletteViewer::updateView);
    connect(paletteHandle, &TPaletteHandle::colorStyleSwitched, this,
            &PaletteViewer::onStyleSwitched);
  }
  updateView();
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
    }
  }
  onStyleSwitched();
}

void PaletteViewer::onStyleSwitched() {
  if (!m_paletteHandle) return;
  QSignalBlocker blocker(m_styleList);
  const int current = m_paletteHandle->getStyleIndex();
  for (int row = 0; row < m_styleList->count(); ++row) {
    QListWidgetItem *item = m_styleList->item(row);
    if (item->data(StyleIdRole).toInt() != current) continue;
    m_styleList->setCurrentItem(item);
    return;
  }
  m_styleList->clearSelection();
}

void PaletteViewer::onItemClicked(QListWidgetItem *item) {
  if (!item || !m_paletteHandle) return;
  // A pick of the current style is announced too: it may make the handle current.
  m_paletteHandle->setStyleIndex(item->data(StyleIdRole).toInt(), true);
  if (m_changeStyleCommand) m_changeStyleCommand->onStyleChanged();
}
