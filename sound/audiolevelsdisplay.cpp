#include "audiolevelsdisplay.h"

#include <QPainter>

AudioLevelsDisplay::AudioLevelsDisplay(QWidget *parent) : QWidget(parent) {
  setFixedHeight(20);
  setFixedWidth(300);
}

void AudioLevelsDisplay::setLevel(qreal level, qreal peakLevel) {
  if (level == m_level && peakLevel == m_peakL) return;
  m_level = level;
  m_peakL = peakLevel;
  update();
}

void AudioLevelsDisplay::paintEvent(QPaintEvent *) {
  if (m_level < 0) return;
  QPainter painter(this);
  const int w = width(), h = height();
  const QColor bar = m_level < 0.5    ? QColor(Qt::green)
                     : m_level < 0.75 ? QColor(204, 205, 0)
                     : m_level < 0.95 ? QColor(255, 115, 0)
                                      : QColor(Qt::red);
  const int levelW = int(m_level * w);
  const int peakW  = int(w * m_peakL);
  painter.fillRect(levelW, 0, w, h, Qt::black);
  if (m_peakL >= 0) {
    if (m_peakL >= 0.995)
      painter.fillRect(w - 4, 0, 4, h, Qt::red);
    else {
      painter.setPen(QColor(64, 64, 64));
      painter.drawLine(peakW, 0, peakW, h);
    }
  }
  painter.fillRect(0, 0, levelW, h, bar);
}
