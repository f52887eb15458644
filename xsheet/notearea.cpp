#include "notearea.h"

#include "layerheaderpanel.h"
#include "orientation.h"
#include "xsheetviewer.h"

#include <QPainter>

namespace XsheetGUI {

NoteWidget::NoteWidget(XsheetViewer *viewer, int noteIndex)
    : QWidget(viewer), m_viewer(viewer), m_noteIndex(noteIndex) {
  hide();
}

void NoteWidget::paint(QPainter *, QPoint, bool) {}

NoteArea::NoteArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_viewer(parent) {
  setFrameStyle(QFrame::StyledPanel);
  setObjectName("cornerWidget");
  m_layerHeaderPanel = new LayerHeaderPanel(m_viewer, this);
  connect(m_viewer, &XsheetViewer::orientationChanged, this,
          &NoteArea::onXsheetOrientationChanged);
}

void NoteArea::updateButtons() {}
void NoteArea::createLayout() {}
void NoteArea::removeLayout() {}

void NoteArea::flipOrientation() { m_viewer->flipOrientation(); }
void NoteArea::toggleNewNote() {}
void NoteArea::nextNote() {}
void NoteArea::precNote() {}
void NoteArea::onFrameDisplayStyleChanged(int id) {
  m_viewer->setFrameDisplayStyle(XsheetViewer::to_enum(id));
}
void NoteArea::onClickHamburger() {}

void NoteArea::onXsheetOrientationChanged(const Orientation *o) {
  setFixedSize(o->rect(PredefinedRect::NOTE_AREA).size());
  m_layerHeaderPanel->setGeometry(o->rect(PredefinedRect::LAYER_HEADER_PANEL));
  m_layerHeaderPanel->showOrHide(o);
}

FooterNoteArea::FooterNoteArea(QWidget *parent, XsheetViewer *viewer, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_viewer(viewer) {
  setObjectName("cornerWidget");
}

void FooterNoteArea::updateButtons() {}
void FooterNoteArea::createLayout() {}
void FooterNoteArea::removeLayout() {}
void FooterNoteArea::toggleNewNote() {}
void FooterNoteArea::nextNote() {}
void FooterNoteArea::precNote() {}
void FooterNoteArea::onXsheetOrientationChanged(const Orientation *) {}

}  // namespace XsheetGUI
