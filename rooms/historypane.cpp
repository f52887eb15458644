#include "historypane.h"

#include "resources.h"
#include "tundo.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct HistoryIcon {
  int type;
  const char *name;
};

// Searched in this order; a kind not listed takes the unidentified icon.
const HistoryIcon historyIcons[] = {
    {HistoryType::Unidentified, "history_normal"},
    {HistoryType::BrushTool, "history_brush"},
    {HistoryType::EraserTool, "history_eraser"},
    {HistoryType::FillTool, "history_fill"},
    {HistoryType::PaintBrushTool, "history_paintbrush"},
    {HistoryType::AutocloseTool, "history_autoclose"},
    {HistoryType::GeometricTool, "history_geometric"},
    {HistoryType::ControlPointEditorTool, "history_controlpointeditor"},
    {HistoryType::EditTool_Move, "history_move"},
    {HistoryType::FingerTool, "history_finger"},
    {HistoryType::Palette, "history_palette"},
    {HistoryType::Fx, "history_fx"},
    {HistoryType::Schematic, "history_schematic"},
    {HistoryType::Xsheet, "history_xsheet"},
    {HistoryType::FilmStrip, "history_filmstrip"},
};

const QString unidentifiedIconPath = QStringLiteral(":Resources/history_unidentified.png");

}  // namespace

HistoryPixmapManager::HistoryPixmapManager() {
  // The icons live in the resources library, which registers them only when asked.
  initQuilboResources();
}

HistoryPixmapManager *HistoryPixmapManager::instance() {
  static HistoryPixmapManager manager;
  return &manager;
}

QString HistoryPixmapManager::iconPath(int type) {
  for (const HistoryIcon &icon : historyIcons)
    if (icon.type == type) return QStringLiteral(":Resources/%1.png").arg(icon.name);
  return unidentifiedIconPath;
}

QPixmap HistoryPixmapManager::getHistoryPm(int type) {
  auto it = m_pms.constFind(type);
  if (it != m_pms.constEnd()) return it.value();
  QString path = iconPath(type);
  QPixmap pm;
  if (path == unidentifiedIconPath) {
    static const QPixmap unidentified(unidentifiedIconPath);
    pm = unidentified;
  } else
    pm = QPixmap(path);
  m_pms.insert(type, pm);
  return pm;
}

//-----------------------------------------------------------------------------

HistoryField::HistoryField(QScrollArea *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_scrollArea(parent) {}

void HistoryField::updateContentHeight(int minimumHeight) {
  if (minimumHeight < 0) minimumHeight = visibleRegion().boundingRect().bottom();
  int parentHeight = parentWidget() ? parentWidget()->height() : 0;
  int count        = TUndoManager::manager()->getHistoryCount();
  int contentHeight = std::max({parentHeight, minimumHeight, count * RowHeight});
  if (contentHeight != height()) setFixedHeight(contentHeight);
}

void HistoryField::exposeCurrent() {
  if (!m_scrollArea) return;
  int current = TUndoManager::manager()->getCurrentHistoryIndex();
  m_scrollArea->ensureVisible(0, index2y(current) + 10, 50, 10);
}

void HistoryField::mousePressEvent(QMouseEvent *event) {
  TUndoManager *manager = TUndoManager::manager();
  int index             = y2index(event->pos().y());
  if (index < 1 || index > manager->getHistoryCount()) return;
  int current = manager->getCurrentHistoryIndex();
  if (index == current) return;
  // Stop early when the manager refuses (an open block): nothing else moves.
  if (index < current) {
    for (int i = 0; i < current - index; ++i)
      if (!manager->undo()) break;
  } else {
    for (int i = 0; i < index - current; ++i)
      if (!manager->redo()) break;
  }
}

void HistoryField::paintEvent(QPaintEvent *event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  TUndoManager *manager = TUndoManager::manager();
  int count             = manager->getHistoryCount();
  int current           = manager->getCurrentHistoryIndex();
  QRect dirty           = event->rect();
  int i0 = std::max(1, y2index(dirty.top())), i1 = std::min(count, y2index(dirty.bottom()));
  for (int i = i0; i <= i1; ++i) {
    TUndo *undo = manager->getUndoItem(i);
    if (!undo) continue;
    QRect rowRect(0, index2y(i), width(), RowHeight);

    QColor fill, textColor;
    if (i == current) {
      fill      = QColor(0, 0, 128);
      textColor = Qt::white;
    } else if (i < current) {
      fill      = QColor(192, 192, 192);
      textColor = Qt::black;
    } else {
      fill      = QColor(150, 150, 150);
      textColor = QColor(64, 64, 64);
    }
    p.setPen(QColor(64, 64, 64));
    p.setBrush(fill);
    p.drawRect(rowRect.adjusted(0, 0, -1, -1));

    QFont font = p.font();
    font.setItalic(i > current);
    p.setFont(font);
    p.setPen(textColor);
    p.drawText(rowRect.adjusted(30, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               undo->getHistoryString());

    QPixmap icon = HistoryPixmapManager::instance()->getHistoryPm(undo->getHistoryType());
    if (!icon.isNull()) p.drawPixmap(QRect(7, index2y(i) + 2, 17, 17), icon);
  }
}

//-----------------------------------------------------------------------------

HistoryPane::HistoryPane(QWidget *parent, Qt::WindowFlags) : QWidget(parent) {
  m_frameArea = new QScrollArea(this);
  m_frameArea->setObjectName("filmScrollArea");
  m_frameArea->setFrameStyle(QFrame::StyledPanel);
  m_frameArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_frameArea->verticalScrollBar()->setObjectName("LevelStripScrollBar");

  m_field = new HistoryField(m_frameArea);
  m_field->setObjectName("filmStripFrames");
  m_field->setFrameStyle(QFrame::StyledPanel);
  m_field->setFocusPolicy(Qt::StrongFocus);
  m_field->setFixedHeight(m_frameArea->height());
  m_field->setMinimumWidth(std::max(m_frameArea->width(), 600));
  m_frameArea->setWidget(m_field);

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setMargin(0);
  layout->setSpacing(0);
  layout->addWidget(m_frameArea, 1);

  setFocusProxy(m_field);
}

void HistoryPane::onHistoryChanged() {
  m_field->updateContentHeight(-1);
  m_field->exposeCurrent();
  m_field->update();
  update();
}

void HistoryPane::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  connect(TUndoManager::manager(), &TUndoManager::historyChanged, this,
          &HistoryPane::onHistoryChanged, Qt::UniqueConnection);
  onHistoryChanged();
}

void HistoryPane::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  disconnect(TUndoManager::manager(), &TUndoManager::historyChanged, this,
             &HistoryPane::onHistoryChanged);
}

void HistoryPane::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  m_field->updateContentHeight(-1);
  m_field->setFixedWidth(std::max(width(), 600));
}
