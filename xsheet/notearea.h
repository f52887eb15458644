#pragma once

// The note corner of the xsheet viewer (between the frame ruler and the
// column headers), the footer's memo buttons and the memo-note widgets. For
// now the corner holds only the layer header strip; memos come later.

#include <QFrame>
#include <QWidget>

class Orientation;
class QPainter;
class XsheetViewer;
class LayerHeaderPanel;

namespace XsheetGUI {

class NoteWidget final : public QWidget {
  Q_OBJECT

public:
  NoteWidget(XsheetViewer *viewer, int noteIndex);

  int getNoteIndex() const { return m_noteIndex; }
  void setNoteIndex(int index) { m_noteIndex = index; }
  void paint(QPainter *painter, QPoint pos = QPoint(), bool isCurrent = false);

  // Opens the memo's editing popup. The popup comes with the memo editor;
  // until then there is nothing to open.
  void openNotePopup() {}

private:
  XsheetViewer *m_viewer;
  int m_noteIndex;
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
  LayerHeaderPanel *m_layerHeaderPanel;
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
};

}  // namespace XsheetGUI
