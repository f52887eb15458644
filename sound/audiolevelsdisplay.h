#pragma once

// The recording level meter: a bar coloured by loudness and a peak marker.

#include <QWidget>

class AudioLevelsDisplay final : public QWidget {
  Q_OBJECT

  qreal m_level = 0;  // negative: the meter is blank
  qreal m_peakL = 0;  // negative: no peak marker

public:
  explicit AudioLevelsDisplay(QWidget *parent = nullptr);

  void setLevel(qreal level, qreal peakLevel);
  qreal level() const { return m_level; }
  qreal peakLevel() const { return m_peakL; }

protected:
  void paintEvent(QPaintEvent *) override;
};
