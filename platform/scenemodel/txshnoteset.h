#pragma once

// The memo notes of an xsheet: HTML texts pinned to cells, each in one of
// the scene's seven note colours.

#include "tgeometry.h"

#include <QString>

#include <vector>

class TXshNoteSet {
public:
  struct Note {
    int m_colorIndex = 0;  // 0..6
    QString m_text;        // HTML
    int m_row = 0;
    int m_col = 0;
    TPointD m_pos = TPointD(5, 5);  // offset inside the cell
  };

private:
  std::vector<Note> m_notes;

  bool isValid(int index) const { return index >= 0 && index < int(m_notes.size()); }

public:
  int getCount() const { return int(m_notes.size()); }
  // Appends; returns the new note's index.
  int addNote(const Note &note);
  void removeNote(int index);
  // A default note for an index out of range; the setters ignore such an index.
  Note getNote(int index) const { return isValid(index) ? m_notes[size_t(index)] : Note(); }

  QString getNoteHtmlText(int index) const { return getNote(index).m_text; }
  void setNoteHtmlText(int index, const QString &text);
  int getNoteColorIndex(int index) const { return getNote(index).m_colorIndex; }
  void setNoteColorIndex(int index, int colorIndex);
  int getNoteRow(int index) const { return getNote(index).m_row; }
  void setNoteRow(int index, int row);
  int getNoteCol(int index) const { return getNote(index).m_col; }
  void setNoteCol(int index, int col);
  TPointD getNotePos(int index) const { return getNote(index).m_pos; }
  void setNotePos(int index, const TPointD &pos);
};
