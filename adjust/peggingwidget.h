#pragma once

// The anchor chooser of Canvas Size: nine buttons whose arrows show where
// the canvas grows (outward) or is cut (inward) around the chosen anchor.

#include "resizecanvas.h"

#include <QPixmap>
#include <QWidget>

class QButtonGroup;
class QPushButton;

class PeggingWidget final : public QWidget {
  Q_OBJECT

  QButtonGroup *m_buttonGroup;
  QPushButton *m_00, *m_01, *m_02, *m_10, *m_11, *m_12, *m_20, *m_21, *m_22;
  QPixmap m_topPix, m_topRightPix;
  PeggingPositions m_pegging = e11;
  bool m_cutLx = false, m_cutLy = false;

public:
  explicit PeggingWidget(QWidget *parent = nullptr);
  ~PeggingWidget() override;

  PeggingPositions getPeggingPosition() const { return m_pegging; }
  void cutLx(bool on) { m_cutLx = on; }
  void cutLy(bool on) { m_cutLy = on; }

  // The button of a position, for tests and style sheets.
  QPushButton *button(PeggingPositions position) const;

  // Centre anchor, arrows redrawn.
  void resetWidget();
  // Redraws the arrows of the current anchor with the current cut flags.
  void updateAnchor();

protected:
  void paintEvent(QPaintEvent *event) override;

protected slots:
  void on00();
  void on01();
  void on02();
  void on10();
  void on11();
  void on12();
  void on20();
  void on21();
  void on22();

private:
  void createButton(QPushButton **button, PeggingPositions position);
  void choose(PeggingPositions position);
};
