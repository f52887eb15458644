#pragma once

// The histogram of the image a flipbook shows: counts of the 256 levels of
// one channel drawn as bars, in a floating tool window that follows the
// shown image while it is open.

#include "timage.h"
#include "traster.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;

class HistogramView : public QWidget {
  Q_OBJECT

public:
  // The channels offered; RGB counts the red, green and blue values of every
  // pixel together.
  enum Channel { RGB = 0, Red, Green, Blue, Alpha, ChannelCount };
  typedef std::array<int, 256> Counts;

  explicit HistogramView(QWidget *parent = nullptr);

  // Counts the levels of raster, depremultiplied: a pixel of no alpha has no
  // colour and counts only in the alpha channel. A null raster counts nothing.
  void setRaster(const TRaster32P &raster);
  const Counts &getCounts(int channel) const { return m_counts[channel]; }

  void setChannel(int channel);
  int getChannel() const { return m_channel; }

  // The level under the mouse, -1 when the mouse is not over the bars.
  int getHoveredLevel() const { return m_hoveredLevel; }
  // The level a point of the widget falls on, -1 outside the bars.
  int levelAt(const QPoint &pos) const;

  QSize sizeHint() const override { return QSize(256 + 2 * m_margin, 160); }

signals:
  void hoveredLevelChanged(int level);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  void setHoveredLevel(int level);

  static const int m_margin = 6;
  std::array<Counts, ChannelCount> m_counts{};
  int m_channel      = RGB;
  int m_hoveredLevel = -1;
};

class HistogramPopup : public QWidget {
  Q_OBJECT

public:
  // A tool window over parent titled "Histogram".
  explicit HistogramPopup(QWidget *parent = nullptr);

  // Counts the image as it is shown: full-colour rasters as they are, Kravo
  // rasters through their palette, other images rastered at their own size.
  void setImage(const TImageP &image);
  HistogramView *getView() const { return m_view; }
  QComboBox *getChannelCombo() const { return m_channelCombo; }
  // "Level: <l>  Count: <n>" for the level under the mouse; empty off it.
  QString getValueText() const;

  // The picture the histogram counts for image; null when there is none.
  static TRaster32P rasterOf(const TImageP &image);

private:
  void updateValueLabel(int level);

  HistogramView *m_view       = nullptr;
  QComboBox *m_channelCombo = nullptr;
  QLabel *m_valueLabel      = nullptr;
};
