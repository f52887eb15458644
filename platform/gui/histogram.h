#pragma once

// Histogram widgets: the counts of one channel as bars (HistogramGraph), the
// channel's colour ramp (ChannelBar), both stacked in a per-channel view, the
// five views behind a channel chooser (Histogram), and a bar of draggable
// marks (MarksBar) for picking ranges under a histogram.

#include "tpixel.h"
#include "traster.h"

#include <QFrame>
#include <QVector>
#include <QWidget>

class QComboBox;
class QStackedWidget;
class QVBoxLayout;
class TPalette;

class HistogramGraph : public QWidget {
  Q_OBJECT

public:
  explicit HistogramGraph(QWidget *parent = nullptr, const QColor &color = Qt::black);

  void setValues(const QVector<int> &values);
  const QVector<int> &values() const { return m_values; }

  QSize sizeHint() const override { return QSize(256 + 2 * margin, 100); }
  static const int margin = 6;

protected:
  void paintEvent(QPaintEvent *) override;

private:
  QVector<int> m_values;
  QColor m_color;
};

class ChannelBar : public QWidget {
  Q_OBJECT

public:
  ChannelBar(QWidget *parent = nullptr, const QColor &color = Qt::black);

  void setDrawNumbers(bool on);
  bool drawNumbers() const { return m_drawNumbers; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *) override;

private:
  QColor m_color;
  bool m_drawNumbers = true;
};

// One channel: the graph above the colour ramp, in a vertical layout others
// may add rows to.
class HistogramChannelView : public QWidget {
  Q_OBJECT

public:
  HistogramChannelView(QWidget *parent, const QColor &color);

  HistogramGraph *graph() const { return m_graph; }
  ChannelBar *channelBar() const { return m_channelBar; }
  QVBoxLayout *viewLayout() const { return m_layout; }

private:
  HistogramGraph *m_graph;
  ChannelBar *m_channelBar;
  QVBoxLayout *m_layout;
};

class Histogram : public QWidget {
  Q_OBJECT

public:
  // The views, in this order.
  enum Channel { RGB = 0, Red, Green, Blue, Alpha, ChannelCount };

  explicit Histogram(QWidget *parent = nullptr);

  // Counts the raster's levels, 8-bit steps, depremultiplied; RGB counts the
  // red, green and blue values together; a transparent pixel counts only in
  // alpha. Colour-mapped rasters are counted through the palette. An empty
  // raster counts nothing.
  void setRaster(const TRasterP &raster, TPalette *palette = nullptr);

  QStackedWidget *getHistograms() const { return m_histograms; }
  HistogramChannelView *view(int channel) const;
  QComboBox *channelCombo() const { return m_channelCombo; }

private:
  QComboBox *m_channelCombo;
  QStackedWidget *m_histograms;
};

// Marks on a ruler of integer values: each mark is dragged along the bar
// between its neighbours, at least a distance apart.
class MarksBar : public QFrame {
  Q_OBJECT

public:
  explicit MarksBar(QWidget *parent = nullptr, bool markersOnTop = true);

  // Values run from min to max; neighbouring marks stay at least distance
  // apart.
  void setRange(int min, int max, int distance = 1);
  int minValue() const { return m_min; }
  int maxValue() const { return m_max; }

  QVector<int> &values() { return m_values; }
  const QVector<int> &values() const { return m_values; }
  QVector<QColor> &colors() { return m_colors; }

  // Brings the marks into range, ascending and apart; with update, repaints.
  void conformValues(bool update = true);

  QSize sizeHint() const override { return QSize(256 + 11, 10); }

signals:
  void marksUpdated();
  void marksReleased();

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  double valueToX(int value) const;
  int xToValue(double x) const;

  int m_min = 0, m_max = 256, m_distance = 1;
  QVector<int> m_values;
  QVector<QColor> m_colors;
  bool m_markersOnTop;
  int m_selected = -1;
};
