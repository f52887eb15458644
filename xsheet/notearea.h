#pragma once

// The note corner of the xsheet viewer (between the frame ruler and the
// column headers): the orientation flip, a new level, the memo buttons, the
// frame display style and the layer header strip. The timeline's footer
// repeats the memo buttons, and each memo note shows as a small icon.

#include <QFrame>
#include <QWidget>

class Orientation;
class QComboBox;
class QLayout;
class QPainter;
class QPushButton;
class QToolButton;
class XsheetViewer;
class LayerHeaderPanel;

namespace XsheetGUI {

class NoteWidget final : public QWidget {
  Q_OBJECT

public:
  // noteIndex -1 makes the "+" icon of a note being created.
  NoteWidget(XsheetViewer *viewer, int noteIndex);

  int getNoteIndex() const { return m_noteIndex; }
  void setNoteIndex(int index) { m_noteIndex = index; }
  // Draws the icon with its top-left corner at pos.
  void paint(QPainter *painter, QPoint pos = QPoint(), bool isCurrent = false);

  // The shared memo editor, on this note.
  void openNotePopup();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  XsheetViewer *m_viewer;
  int m_noteIndex;
  bool m_isHovered = false;
};

class NoteArea final : public QFrame {
  Q_OBJECT

public:
  NoteArea(XsheetViewer *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  void updateButtons();
  void createLayout();
  void removeLayout();
  LayerHeaderPanel *getLayerHeaderPanel() const { return m_layerHeaderPanel; }

public slots:
  void flipOrientation();
  void toggleNewNote();
  void nextNote();
  void precNote();
  void onFrameDisplayStyleChanged(int id);
  void onXsheetOrientationChanged(const Orientation *newOrientation);
  void onClickHamburger();

private:
  XsheetViewer *m_viewer;
  QPushButton *m_flipOrientationButton;
  QToolButton *m_noteButton;
  QToolButton *m_nextNoteButton;
  QToolButton *m_precNoteButton;
  QToolButton *m_newLevelButton;
  QComboBox *m_frameDisplayStyleCombo;
  LayerHeaderPanel *m_layerHeaderPanel;
  QPushButton *m_hamburgerButton = nullptr;
  QWidget *m_popup               = nullptr;
  QLayout *m_currentLayout       = nullptr;
};

class FooterNoteArea final : public QFrame {
  Q_OBJECT

public:
  FooterNoteArea(QWidget *parent = nullptr, XsheetViewer *viewer = nullptr,
                 Qt::WindowFlags flags = Qt::WindowFlags());

  void updateButtons();
  void createLayout();
  void removeLayout();

public slots:
  void toggleNewNote();
  void nextNote();
  void precNote();
  void onXsheetOrientationChanged(const Orientation *newOrientation);

private:
  XsheetViewer *m_viewer;
  QToolButton *m_noteButton;
  QToolButton *m_nextNoteButton;
  QToolButton *m_precNoteButton;
};

}  // namespace XsheetGUI
