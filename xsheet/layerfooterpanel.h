#pragma once

// The footer of the xsheet viewer: the frame zoom slider with its zoom-in
// and zoom-out icons, a second memo-note area and, in the vertical sheet, a
// menu of frames-per-page choices.

#include <QPoint>
#include <QString>
#include <QWidget>

class QSlider;
class Orientation;
class XsheetViewer;

namespace XsheetGUI {
class FooterNoteArea;
}

class LayerFooterPanel final : public QWidget {
  Q_OBJECT

public:
  LayerFooterPanel(XsheetViewer *viewer, QWidget *parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());
  ~LayerFooterPanel() override;

  // Sizes and shows the footer for the orientation.
  void showOrHide(const Orientation *o);
  // Clamped to the slider's range; emits nothing.
  void setZoomSliderValue(int val);
  int getZoomSliderValue() const;
  QSlider *getZoomSlider() const { return m_frameZoomSlider; }
  XsheetGUI::FooterNoteArea *getFooterNoteArea() const { return m_noteArea; }

  void onControlPressed(bool pressed);
  bool isControlPressed() const { return isCtrlPressed; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

public slots:
  void onFrameZoomSliderValueChanged(int val);
  void onFramesPerPageSelected();

private:
  QString m_tooltip;
  QPoint m_pos;
  QSlider *m_frameZoomSlider = nullptr;
  bool isCtrlPressed         = false;
  bool m_zoomInHighlighted   = false;
  bool m_zoomOutHighlighted  = false;
  XsheetViewer *m_viewer;
  XsheetGUI::FooterNoteArea *m_noteArea = nullptr;
};
