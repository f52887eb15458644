#include "notearea.h"

#include "layerheaderpanel.h"
#include "notepopup.h"
#include "orientation.h"
#include "xshrowviewer.h"
#include "xsheetviewer.h"

#include "commandmanager.h"
#include "iconutils.h"
#include "kravoscene.h"
#include "preferences.h"
#include "rktextedit.h"
#include "tapp.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txshnoteset.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace {

QToolButton *noteAreaToolButton(QWidget *parent, const char *icon, QSize size, QSize iconSize,
                                const QString &tip, bool noPadding) {
  QToolButton *button = new QToolButton(parent);
  button->setObjectName("ToolbarToolButton");
  if (noPadding) {
    button->setContentsMargins(0, 0, 0, 0);
    button->setStyleSheet("padding: 0px; margin: 0px;");
  }
  button->setFixedSize(size);
  button->setIcon(createQIcon(icon));
  button->setIconSize(iconSize);
  button->setToolTip(tip);
  return button;
}

int noteAreaNoteCount(XsheetViewer *viewer) {
  TXsheet *xsh = viewer->getXsheet();
  return xsh ? xsh->getNotes()->getCount() : 0;
}

// Previous and next as both memo areas show them.
void noteAreaUpdateButtons(XsheetViewer *viewer, QToolButton *prec, QToolButton *next) {
  prec->setEnabled(false);
  next->setEnabled(false);
  const int count = noteAreaNoteCount(viewer);
  if (count == 0) return;
  const int cur = viewer->getCurrentNoteIndex();
  if (cur == -1 || count == 1) {
    next->setEnabled(true);
    return;
  }
  next->setEnabled(cur + 1 < count);
  prec->setEnabled(cur > 0);
}

void noteAreaNextNote(XsheetViewer *viewer) {
  const int count = noteAreaNoteCount(viewer);
  if (count == 0) return;
  const int next = count == 1 ? 0 : viewer->getCurrentNoteIndex() + 1;
  if (next < count) viewer->setCurrentNoteIndex(next);
}

void noteAreaPrecNote(XsheetViewer *viewer) {
  const int prec = viewer->getCurrentNoteIndex() - 1;
  if (prec >= 0 && prec < noteAreaNoteCount(viewer)) viewer->setCurrentNoteIndex(prec);
}

}  // namespace

namespace XsheetGUI {

//-----------------------------------------------------------------------------
// NoteWidget

NoteWidget::NoteWidget(XsheetViewer *viewer, int noteIndex)
    : QWidget(viewer), m_viewer(viewer), m_noteIndex(noteIndex) {
  setFixedSize(noteIndex < 0 ? QSize(40, NoteHeight) : QSize(NoteWidth, NoteHeight));
  hide();
}

void NoteWidget::paint(QPainter *painter, QPoint pos, bool isCurrent) {
  painter->save();
  painter->translate(pos);
  const QRect rect = m_viewer->orientation()->rect(PredefinedRect::NOTE_ICON);
  const int x0 = rect.left(), y0 = rect.top(), x1 = rect.right(), y1 = rect.bottom();

  QColor color(0, 0, 0, 0);
  TXsheet *xsh      = m_viewer->getXsheet();
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (m_noteIndex >= 0 && xsh && scene) {
    const TPixel32 c =
        scene->getProperties()->getNoteColor(xsh->getNotes()->getNoteColorIndex(m_noteIndex));
    color = QColor(c.r, c.g, c.b, c.m);
  }

  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(isCurrent ? Qt::white : Qt::black);
  QPainterPath outline(QPointF(x0 + 8, y0));
  outline.lineTo(x1, y0);
  outline.lineTo(x1, y1);
  outline.lineTo(x0, y1);
  outline.lineTo(x0, y0 + 8);
  outline.closeSubpath();
  painter->setBrush(color);
  painter->drawPath(outline);

  QPainterPath fold(QPointF(x0 + 8, y0));
  fold.lineTo(x0 + 8, y0 + 8);
  fold.lineTo(x0, y0 + 8);
  fold.closeSubpath();
  painter->setBrush(QColor(qMax(0, color.red() - 20), qMax(0, color.green() - 20),
                           qMax(0, color.blue() - 20), qMax(0, color.alpha() - 20)));
  painter->drawPath(fold);

  painter->setPen(Qt::black);
  if (m_noteIndex < 0) {
    painter->drawText(QRect(QPoint(x0 + 9, y0 + 1), QPoint(x1 - 8, y1)),
                      Qt::AlignHCenter | Qt::AlignTop | Qt::AlignVCenter, "+");
  } else if (xsh && x1 - x0 >= 40) {
    // (The timeline's one-cell icon shows its colour only: no room for text.)
    // Loads no file or network resource the stored text may name.
    RkTextDocument document;
    // The icon is one text line high: no margin round the text.
    document.setDocumentMargin(0);
    document.setHtml(xsh->getNotes()->getNoteHtmlText(m_noteIndex));
    painter->translate(x0 + 8, y0 - 1);
    const QRectF clip(0, 0, x1 - x0 - 15, y1 - y0 + 1);
    painter->setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(painter, context);
  }
  painter->restore();
}

void NoteWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paint(&p, QPoint(0, 0), false);
}

void NoteWidget::openNotePopup() { NotePopup::openShared(m_viewer, m_noteIndex); }

//-----------------------------------------------------------------------------
// NoteArea

NoteArea::NoteArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_viewer(parent) {
  setFrameStyle(QFrame::StyledPanel);
  setObjectName("cornerWidget");

  m_flipOrientationButton = new QPushButton(this);
  m_flipOrientationButton->setObjectName("flipOrientationButton");
  m_flipOrientationButton->setFocusPolicy(Qt::NoFocus);
  m_flipOrientationButton->setFixedSize(70, 23);
  m_flipOrientationButton->setIcon(createQIcon("toggle_xsheet_orientation"));
  m_flipOrientationButton->setIconSize(QSize(20, 20));
  m_flipOrientationButton->setToolTip(tr("Toggle Xsheet/Timeline"));

  m_newLevelButton =
      noteAreaToolButton(this, "newmemo", QSize(34, 25), QSize(30, 20), tr("Add New Level"), false);
  m_noteButton = noteAreaToolButton(this, "footermemo", QSize(32, 16), QSize(30, 15),
                                    tr("Add New Memo"), true);
  m_precNoteButton =
      noteAreaToolButton(this, "prevkey", QSize(17, 25), QSize(17, 17), tr("Previous Memo"), false);
  m_nextNoteButton =
      noteAreaToolButton(this, "nextkey", QSize(17, 25), QSize(17, 17), tr("Next Memo"), false);

  m_frameDisplayStyleCombo = new QComboBox(this);
  m_frameDisplayStyleCombo->addItems(
      {tr("Frame"), tr("Sec Frame"), tr("6sec Sheet"), tr("3sec Sheet")});
  m_frameDisplayStyleCombo->setCurrentIndex(int(m_viewer->getFrameDisplayStyle()));

  m_layerHeaderPanel = new LayerHeaderPanel(m_viewer, this);

  if (!Preferences::instance()->getBoolValue(showAdvancedOptions)) {
    m_flipOrientationButton->hide();
    m_frameDisplayStyleCombo->hide();
  }

  createLayout();

  connect(m_flipOrientationButton, &QPushButton::clicked, this, &NoteArea::flipOrientation);
  connect(m_newLevelButton, &QToolButton::clicked, this,
          []() { CommandManager::instance()->execute("MI_NewLevel"); });
  connect(m_noteButton, &QToolButton::clicked, this, &NoteArea::toggleNewNote);
  connect(m_precNoteButton, &QToolButton::clicked, this, &NoteArea::precNote);
  connect(m_nextNoteButton, &QToolButton::clicked, this, &NoteArea::nextNote);
  connect(m_frameDisplayStyleCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NoteArea::onFrameDisplayStyleChanged);
  connect(m_viewer, &XsheetViewer::orientationChanged, this,
          &NoteArea::onXsheetOrientationChanged);
  updateButtons();
}

void NoteArea::updateButtons() {
  noteAreaUpdateButtons(m_viewer, m_precNoteButton, m_nextNoteButton);
}

void NoteArea::createLayout() {
  const Orientation *o = m_viewer->orientation();
  setFixedSize(o->rect(PredefinedRect::NOTE_AREA).size());

  QWidget *target = this;
  if (o->flag(PredefinedFlag::NOTE_AREA_IN_POPUP)) {
    if (!m_hamburgerButton) {
      m_hamburgerButton = new QPushButton(this);
      m_hamburgerButton->setObjectName("noteAreaMenuButton");
      m_hamburgerButton->setFixedSize(30, 30);
      m_hamburgerButton->setIcon(createQIcon("menu"));
      connect(m_hamburgerButton, &QPushButton::clicked, this, &NoteArea::onClickHamburger);
      m_popup = new QWidget(this, Qt::Popup);
      m_popup->setObjectName("noteAreaPopup");
      m_popup->hide();
      m_popup->setFixedHeight(85);
    }
    if (!layout()) {
      QVBoxLayout *hamburgerLayout = new QVBoxLayout(this);
      hamburgerLayout->setContentsMargins(5, 5, 5, 5);
      hamburgerLayout->setSpacing(5);
      hamburgerLayout->addWidget(m_hamburgerButton, 1, Qt::AlignCenter);
    }
    m_hamburgerButton->show();
    target = m_popup;
  }

  const Qt::Alignment centre(o->dimension(PredefinedDimension::CENTER_ALIGN));
  QVBoxLayout *panelLayout = new QVBoxLayout();
  panelLayout->setContentsMargins(1, 1, 1, 1);
  panelLayout->setSpacing(0);
  QBoxLayout *mainLayout =
      new QBoxLayout(QBoxLayout::Direction(o->dimension(PredefinedDimension::QBOXLAYOUT_DIRECTION)));
  mainLayout->setContentsMargins(1, 1, 1, 1);
  mainLayout->setSpacing(0);
  mainLayout->addWidget(m_flipOrientationButton, 0, centre);
  mainLayout->addStretch();
  mainLayout->addWidget(m_newLevelButton, 0, centre);
  mainLayout->addStretch();
  QHBoxLayout *memoRow = new QHBoxLayout();
  memoRow->setContentsMargins(0, 0, 0, 0);
  memoRow->setSpacing(0);
  memoRow->addWidget(m_precNoteButton);
  memoRow->addWidget(m_noteButton, 0, centre);
  memoRow->addWidget(m_nextNoteButton);
  mainLayout->addLayout(memoRow, 1);
  mainLayout->addWidget(m_frameDisplayStyleCombo);
  panelLayout->addLayout(mainLayout);
  panelLayout->addWidget(m_layerHeaderPanel);

  // The controls may come back from the popup or go into it.
  for (QWidget *w : {static_cast<QWidget *>(m_flipOrientationButton),
                     static_cast<QWidget *>(m_newLevelButton), static_cast<QWidget *>(m_noteButton),
                     static_cast<QWidget *>(m_precNoteButton), static_cast<QWidget *>(m_nextNoteButton),
                     static_cast<QWidget *>(m_frameDisplayStyleCombo),
                     static_cast<QWidget *>(m_layerHeaderPanel)})
    if (w->parentWidget() != target) w->setParent(target);
  target->setLayout(panelLayout);
  m_currentLayout = panelLayout;

  m_layerHeaderPanel->showOrHide(o);
  const bool advanced = Preferences::instance()->getBoolValue(showAdvancedOptions);
  m_flipOrientationButton->setVisible(advanced);
  m_frameDisplayStyleCombo->setVisible(advanced);
  m_newLevelButton->show();
  const bool memos = o->isVerticalTimeline();
  m_noteButton->setVisible(memos);
  m_precNoteButton->setVisible(memos);
  m_nextNoteButton->setVisible(memos);
}

void NoteArea::removeLayout() {
  if (m_currentLayout) {
    for (QWidget *w : {static_cast<QWidget *>(m_flipOrientationButton),
                       static_cast<QWidget *>(m_newLevelButton),
                       static_cast<QWidget *>(m_noteButton),
                       static_cast<QWidget *>(m_precNoteButton),
                       static_cast<QWidget *>(m_nextNoteButton),
                       static_cast<QWidget *>(m_frameDisplayStyleCombo),
                       static_cast<QWidget *>(m_layerHeaderPanel)})
      m_currentLayout->removeWidget(w);
    delete m_currentLayout;
    m_currentLayout = nullptr;
  }
  if (!m_viewer->orientation()->flag(PredefinedFlag::NOTE_AREA_IN_POPUP) && m_popup) {
    if (QLayout *hamburgerLayout = layout()) {
      hamburgerLayout->removeWidget(m_hamburgerButton);
      delete hamburgerLayout;
    }
    m_hamburgerButton->hide();
    m_popup->hide();
  }
}

void NoteArea::flipOrientation() { m_viewer->flipOrientation(); }

void NoteArea::toggleNewNote() { NotePopup::openShared(m_viewer, -1); }

void NoteArea::nextNote() { noteAreaNextNote(m_viewer); }

void NoteArea::precNote() { noteAreaPrecNote(m_viewer); }

void NoteArea::onFrameDisplayStyleChanged(int id) {
  m_viewer->setFrameDisplayStyle(XsheetViewer::to_enum(id));
  if (RowArea *ruler = m_viewer->getRowArea()) ruler->update(ruler->visibleRegion());
}

void NoteArea::onXsheetOrientationChanged(const Orientation *) {
  m_flipOrientationButton->setIcon(createQIcon("toggle_xsheet_orientation"));
  m_flipOrientationButton->setIconSize(QSize(20, 20));
  removeLayout();
  createLayout();
}

void NoteArea::onClickHamburger() {
  if (!m_popup || !m_hamburgerButton) return;
  const QPoint centre((m_hamburgerButton->width() - 1) / 2,
                      (m_hamburgerButton->height() - 1) / 2);
  m_popup->move(m_hamburgerButton->mapToGlobal(centre));
  m_popup->show();
  m_popup->updateGeometry();
}

//-----------------------------------------------------------------------------
// FooterNoteArea

FooterNoteArea::FooterNoteArea(QWidget *parent, XsheetViewer *viewer, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_viewer(viewer) {
  setFrameStyle(QFrame::StyledPanel);
  setObjectName("cornerWidget");
  m_noteButton = noteAreaToolButton(this, "footermemo", QSize(32, 16), QSize(30, 15),
                                    tr("Add New Memo"), true);
  m_precNoteButton = noteAreaToolButton(this, "prevkey", QSize(16, 16), QSize(16, 16),
                                        tr("Previous Memo"), true);
  m_nextNoteButton =
      noteAreaToolButton(this, "nextkey", QSize(16, 16), QSize(16, 16), tr("Next Memo"), true);
  createLayout();
  connect(m_noteButton, &QToolButton::clicked, this, &FooterNoteArea::toggleNewNote);
  connect(m_precNoteButton, &QToolButton::clicked, this, &FooterNoteArea::precNote);
  connect(m_nextNoteButton, &QToolButton::clicked, this, &FooterNoteArea::nextNote);
  connect(m_viewer, &XsheetViewer::orientationChanged, this,
          &FooterNoteArea::onXsheetOrientationChanged);
  updateButtons();
}

void FooterNoteArea::updateButtons() {
  noteAreaUpdateButtons(m_viewer, m_precNoteButton, m_nextNoteButton);
}

void FooterNoteArea::createLayout() {
  setFixedSize(Orientations::leftToRight()->rect(PredefinedRect::FOOTER_NOTE_AREA).size());
  QHBoxLayout *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(m_precNoteButton, 0);
  row->addWidget(m_noteButton, 1);
  row->addWidget(m_nextNoteButton, 0);
}

void FooterNoteArea::removeLayout() {
  QLayout *row = layout();
  if (!row) return;
  row->removeWidget(m_precNoteButton);
  row->removeWidget(m_noteButton);
  row->removeWidget(m_nextNoteButton);
  delete row;
}

void FooterNoteArea::toggleNewNote() { NotePopup::openShared(m_viewer, -1); }

void FooterNoteArea::nextNote() { noteAreaNextNote(m_viewer); }

void FooterNoteArea::precNote() { noteAreaPrecNote(m_viewer); }

void FooterNoteArea::onXsheetOrientationChanged(const Orientation *) {
  removeLayout();
  createLayout();
}

}  // namespace XsheetGUI
