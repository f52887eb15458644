#pragma once

// A strip that shows one widget and lets the user scroll it along one axis
// with the wheel, without scroll bars (the path bar of the xsheet holds its
// crumbs in one).

#include <QScrollArea>

class RkScrollWidget : public QScrollArea {
  Q_OBJECT

public:
  explicit RkScrollWidget(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

  Qt::Orientation orientation() const { return m_orientation; }

protected:
  void wheelEvent(QWheelEvent *event) override;

private:
  Qt::Orientation m_orientation;
};
