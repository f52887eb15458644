#include "txshnoteset.h"

#include <algorithm>

int TXshNoteSet::addNote(const Note &note) {
  m_notes.push_back(note);
  Note &added        = m_notes.back();
  added.m_colorIndex = std::min(6, std::max(0, added.m_colorIndex));
  return int(m_notes.size()) - 1;
}

void TXshNoteSet::removeNote(int index) {
  if (isValid(index)) m_notes.erase(m_notes.begin() + index);
}

void TXshNoteSet::setNoteHtmlText(int index, const QString &text) {
  if (isValid(index)) m_notes[size_t(index)].m_text = text;
}

void TXshNoteSet::setNoteColorIndex(int index, int colorIndex) {
  if (isValid(index)) m_notes[size_t(index)].m_colorIndex = std::min(6, std::max(0, colorIndex));
}

void TXshNoteSet::setNoteRow(int index, int row) {
  if (isValid(index)) m_notes[size_t(index)].m_row = row;
}

void TXshNoteSet::setNoteCol(int index, int col) {
  if (isValid(index)) m_notes[size_t(index)].m_col = col;
}

void TXshNoteSet::setNotePos(int index, const TPointD &pos) {
  if (isValid(index)) m_notes[size_t(index)].m_pos = pos;
}
