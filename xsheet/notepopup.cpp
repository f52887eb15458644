#include "notepopup.h"

#include "cellcommandcontext.h"
#include "xsheetviewer.h"

#include "colorfield.h"
#include "kravoscene.h"
#include "rktextedit.h"
#include "tsceneproperties.h"
#include "txshnoteset.h"
#include "txsheet.h"

#include <QGridLayout>
#include <QMainWindow>
#include <QPushButton>

namespace {

// Made on the first request and kept for the whole run.
QPointer<XsheetGUI::NotePopup> NotePopupWidget;

QString computeBackgroundStyleSheetString(const QColor &color) {
  return QString("#noteTextEdit { border-image: 0; background: rgba(%1,%2,%3,%4);}")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(color.alphaF());
}

}  // namespace

namespace XsheetGUI {

NotePopup::NotePopup(XsheetViewer *viewer, int noteIndex)
    : RkGui::Dialog(app()->getMainWindow(), false, false, QString("NotePopup"))
    , m_viewer(viewer)
    , m_noteIndex(noteIndex) {
  setWindowTitle(tr("Memo"));
  setMinimumSize(330, 180);
  setTopMargin(0);

  QGridLayout *grid = new QGridLayout();
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setColumnStretch(7, 10);
  grid->setColumnStretch(8, 10);

  m_textEditor = new RkTextEdit(this);
  m_textEditor->setObjectName("noteTextEdit");
  QFont font("Arial", 10);
  m_textEditor->setFont(font);
  grid->addWidget(m_textEditor, 0, 0, 1, 9);
  grid->setRowStretch(0, 10);
  connect(m_textEditor, &RkTextEdit::focusIn, this, &NotePopup::onTextEditFocusIn);

  using Slot = void (NotePopup::*)(const TPixel32 &, bool);
  const Slot switched[] = {&NotePopup::onColor1Switched, &NotePopup::onColor2Switched,
                           &NotePopup::onColor3Switched, &NotePopup::onColor4Switched,
                           &NotePopup::onColor5Switched, &NotePopup::onColor6Switched,
                           &NotePopup::onColor7Switched};
  for (int i = 0; i < TSceneProperties::NoteColorCount; ++i) {
    RkGui::ColorField *field = createColorField(i);
    connect(field, &RkGui::ColorField::editingChanged, this, switched[i]);
    grid->addWidget(field, 1, i);
    m_colorFields << field;
  }

  QPushButton *post    = new QPushButton(tr("Post"), this);
  QPushButton *discard = new QPushButton(tr("Discard"), this);
  post->setObjectName("PushButton_NoPadding");
  discard->setObjectName("PushButton_NoPadding");
  grid->addWidget(post, 1, 7);
  grid->addWidget(discard, 1, 8);
  connect(post, &QPushButton::pressed, this, &NotePopup::onNoteAdded);
  connect(discard, &QPushButton::pressed, this, &NotePopup::onNoteDiscarded);

  topLayout()->addLayout(grid);

  loadNote();
}

void NotePopup::openShared(XsheetViewer *viewer, int noteIndex) {
  if (NotePopupWidget) {
    NotePopupWidget->setCurrentViewer(viewer);
    NotePopupWidget->setCurrentNoteIndex(noteIndex);
  } else
    NotePopupWidget = new NotePopup(viewer, noteIndex);
  if (NotePopupWidget->isVisible()) {
    NotePopupWidget->raise();
    NotePopupWidget->activateWindow();
  } else
    NotePopupWidget->show();
}

NotePopup *NotePopup::shared() { return NotePopupWidget; }

void NotePopup::setCurrentViewer(XsheetViewer *viewer) { m_viewer = viewer; }

void NotePopup::setCurrentNoteIndex(int index) {
  m_noteIndex = index;
  // Re-targeted while open: show what the new target holds.
  if (isVisible()) loadNote();
}

TXshNoteSet *NotePopup::getNotes() const {
  TXsheet *xsh = m_viewer ? m_viewer->getXsheet() : currentXsheet();
  return xsh ? xsh->getNotes() : nullptr;
}

TPixel32 NotePopup::getColor(int index) const {
  KravoScene *scene = currentScene();
  return scene ? scene->getProperties()->getNoteColor(index) : TPixel32::Black;
}

RkGui::ColorField *NotePopup::createColorField(int index) {
  RkGui::ColorField *field = new RkGui::ColorField(this, true, getColor(index), 20);
  field->hideChannelsFields(true);
  field->setEditingChangeNotified(true);
  connect(field, &RkGui::ColorField::colorChanged, this, &NotePopup::onColorChanged);
  return field;
}

void NotePopup::loadNote() {
  TXshNoteSet *notes = getNotes();
  if (m_noteIndex < 0 || !notes || m_noteIndex >= notes->getCount()) {
    m_textEditor->clear();
    m_currentColorIndex = 0;
  } else {
    m_currentColorIndex = notes->getNoteColorIndex(m_noteIndex);
    m_textEditor->setHtml(notes->getNoteHtmlText(m_noteIndex));
  }
  for (int i = 0; i < m_colorFields.size(); ++i) m_colorFields[i]->setColor(getColor(i));
  setBackground(getColor(m_currentColorIndex));
  updateColorField();
}

void NotePopup::setBackground(const TPixel32 &color) {
  m_textEditor->setStyleSheet(
      computeBackgroundStyleSheetString(QColor(color.r, color.g, color.b, color.m)));
}

void NotePopup::updateColorField() {
  for (int i = 0; i < m_colorFields.size(); ++i) {
    RkGui::ColorField *field = m_colorFields[i];
    field->setEditingChangeNotified(false);
    field->setIsEditing(i == m_currentColorIndex);
    field->setEditingChangeNotified(true);
  }
}

void NotePopup::onColor1Switched(const TPixel32 &c, bool e) { onColorFieldEditingChanged(c, e, 0); }
void NotePopup::onColor2Switched(const TPixel32 &c, bool e) { onColorFieldEditingChanged(c, e, 1); }
void NotePopup::onColor3Switched(const TPixel32 &c, bool e) { onColorFieldEditingChanged(c, e, 2); }
void NotePopup::onColor4Switched(const TPixel32 &c, bool e) { onColorFieldEditingChanged(c, e, 3); }
void NotePopup::onColor5Switched(const TPixel32 &c, bool e) { onColorFieldEditingChanged(c, e, 4); }
void NotePopup::onColor6Switched(const TPixel32 &c, bool e) { onColorFieldEditingChanged(c, e, 5); }
void NotePopup::onColor7Switched(const TPixel32 &c, bool e) { onColorFieldEditingChanged(c, e, 6); }

void NotePopup::onColorFieldEditingChanged(const TPixel32 &color, bool isEditing, int index) {
  if (!isEditing) return;
  setBackground(color);
  if (m_currentColorIndex != index && m_currentColorIndex >= 0 &&
      m_currentColorIndex < m_colorFields.size()) {
    RkGui::ColorField *old = m_colorFields[m_currentColorIndex];
    old->setEditingChangeNotified(false);
    old->setIsEditing(false);
    old->setEditingChangeNotified(true);
  }
  m_currentColorIndex = index;
}

void NotePopup::onColorChanged(const TPixel32 &color, bool isDragging) {
  if (!isDragging) setBackground(color);
  KravoScene *scene = currentScene();
  if (!scene) return;
  scene->getProperties()->setNoteColor(color, m_currentColorIndex);
  if (m_viewer) m_viewer->updateNoteWidgets();
  // Note colours are saved with the scene and have no undo.
  setSceneDirty();
}

void NotePopup::onTextEditFocusIn() {
  if (m_viewer) m_viewer->setCurrentNoteIndex(m_noteIndex);
}

void NotePopup::onXsheetSwitched() {
  TXshNoteSet *notes = getNotes();
  if (!notes || notes->getCount() == 0 || m_noteIndex == -1) return;
  if (m_noteIndex >= notes->getCount()) return;
  m_currentColorIndex = notes->getNoteColorIndex(m_noteIndex);
  setBackground(getColor(m_currentColorIndex));
  m_textEditor->setHtml(notes->getNoteHtmlText(m_noteIndex));
  updateColorField();
}

void NotePopup::onNoteAdded() {
  if (m_isOneButtonPressed) return;
  m_isOneButtonPressed = true;
  TXshNoteSet *notes   = getNotes();
  if (!m_viewer || !notes) {
    hide();
    return;
  }
  int index = m_noteIndex;
  if (index < 0 || index >= notes->getCount()) {
    TXshNoteSet::Note note;
    note.m_colorIndex = 0;
    note.m_row        = m_viewer->getCurrentRow();
    note.m_col        = m_viewer->getCurrentColumn();
    note.m_pos        = TPointD(5, 5);
    index             = notes->addNote(note);
  }
  notes->setNoteHtmlText(index, m_textEditor->toHtml());
  notes->setNoteColorIndex(index, m_currentColorIndex);
  m_noteIndex = index;
  m_viewer->setCurrentNoteIndex(index);
  m_viewer->updateCells();
  // Notes are saved with the scene and have no undo.
  setSceneDirty();
  close();
}

void NotePopup::onNoteDiscarded() {
  if (m_isOneButtonPressed) return;
  m_isOneButtonPressed = true;
  TXshNoteSet *notes   = getNotes();
  if (m_noteIndex < 0 || !notes || m_noteIndex >= notes->getCount()) {
    hide();
    return;
  }
  const int index = m_noteIndex;
  notes->removeNote(index);
  m_noteIndex = -1;
  hide();
  if (m_viewer) m_viewer->discardNoteWidget(index);
  setSceneDirty();
}

void NotePopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  m_isOneButtonPressed = false;
  loadNote();
  connect(app()->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, this,
          &NotePopup::onXsheetSwitched, Qt::UniqueConnection);
}

void NotePopup::hideEvent(QHideEvent *event) {
  RkGui::Dialog::hideEvent(event);
  disconnect(app()->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, this,
             &NotePopup::onXsheetSwitched);
}

}  // namespace XsheetGUI
