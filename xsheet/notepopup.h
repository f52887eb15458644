#pragma once

// The memo editor: one dialog shared by every xsheet viewer, opened on a
// note of the current xsheet or on a new one. Post writes the text and the
// chosen colour into the xsheet's notes; Discard removes the note. The seven
// colour swatches edit the scene's note colours, so a colour change shows on
// every note that uses that colour.

#include "dialogs.h"
#include "tpixel.h"

#include <QList>
#include <QPointer>

class RkTextEdit;
class TXshNoteSet;
class XsheetViewer;

namespace RkGui {
class ColorField;
}

namespace XsheetGUI {

class NotePopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  NotePopup(XsheetViewer *viewer, int noteIndex);

  void setCurrentViewer(XsheetViewer *viewer);
  // -1 edits a new note.
  void setCurrentNoteIndex(int index);
  int getCurrentNoteIndex() const { return m_noteIndex; }

  // Points the shared editor at the viewer's note (-1: a new one), making it
  // on first use, and shows it or brings it to the front.
  static void openShared(XsheetViewer *viewer, int noteIndex);
  // Null until the first openShared.
  static NotePopup *shared();

public slots:
  void onColor1Switched(const TPixel32 &color, bool isEditing);
  void onColor2Switched(const TPixel32 &color, bool isEditing);
  void onColor3Switched(const TPixel32 &color, bool isEditing);
  void onColor4Switched(const TPixel32 &color, bool isEditing);
  void onColor5Switched(const TPixel32 &color, bool isEditing);
  void onColor6Switched(const TPixel32 &color, bool isEditing);
  void onColor7Switched(const TPixel32 &color, bool isEditing);
  void onColorChanged(const TPixel32 &color, bool isDragging);
  void onNoteAdded();
  void onNoteDiscarded();
  void onTextEditFocusIn();
  void onXsheetSwitched();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  TXshNoteSet *getNotes() const;
  TPixel32 getColor(int index) const;
  RkGui::ColorField *createColorField(int index);
  void onColorFieldEditingChanged(const TPixel32 &color, bool isEditing, int index);
  void updateColorField();
  void setBackground(const TPixel32 &color);
  // The note's text and colour, or an empty text for a new note.
  void loadNote();

  QPointer<XsheetViewer> m_viewer;
  int m_noteIndex;
  RkTextEdit *m_textEditor;
  int m_currentColorIndex = 0;
  QList<RkGui::ColorField *> m_colorFields;
  bool m_isOneButtonPressed = false;
};

}  // namespace XsheetGUI
