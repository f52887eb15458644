#pragma once

// Screens used as lights for a capture: up to three full-screen windows,
// each filled with a colour of its own (or all black), or showing the
// current scene frame, cover their screens while a picture is taken.

#include "tgeometry.h"
#include "tpixel.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPixmap>
#include <QRect>

#include <functional>
#include <vector>

class QDialog;
class QHBoxLayout;
class QLabel;

Q_DECLARE_METATYPE(TPixel32)

class StopMotionLight : public QObject {
  Q_OBJECT

public:
  // The geometries of the screens, the primary first: the system's by
  // default; tests hand in a list of their own.
  typedef std::function<QList<QRect>()> ScreenLister;
  static void setScreenLister(ScreenLister lister);  // empty: the system's again

  StopMotionLight();
  ~StopMotionLight() override;

  void setBlackCapture(bool on);
  void setScreen1Color(TPixel32 color);
  void setScreen2Color(TPixel32 color);
  void setScreen3Color(TPixel32 color);
  void setScreen1UseOverlay(bool on);
  void setScreen2UseOverlay(bool on);
  void setScreen3UseOverlay(bool on);
  void setShowSceneOn1(bool on);
  void setShowSceneOn2(bool on);
  void setShowSceneOn3(bool on);

  bool useOverlays() const;
  void showOverlays();
  void hideOverlays();
  QPixmap getSceneImage(TDimensionT<int> size);
  bool getBlackCapture() const { return m_blackCapture; }

  // The window of screen n (1 to 3); null when that screen had none.
  QDialog *window(int n) const;

  QDialog *m_fullScreen1 = nullptr, *m_fullScreen2 = nullptr, *m_fullScreen3 = nullptr;
  QLabel *m_label1 = nullptr, *m_label2 = nullptr, *m_label3 = nullptr;
  QHBoxLayout *m_layout1 = nullptr, *m_layout2 = nullptr, *m_layout3 = nullptr;
  bool m_useScreen1Overlay = false, m_useScreen2Overlay = false, m_useScreen3Overlay = false;
  bool m_showSceneOn1 = false, m_showSceneOn2 = false, m_showSceneOn3 = false;
  bool m_blackCapture     = false;
  bool m_overlaysReady    = false;
  bool m_shown            = false;
  int m_screenCount       = 0;
  bool m_screensSameSizes = true;
  TPixel32 m_screen1Color = TPixel32::Black, m_screen2Color = TPixel32::Black,
           m_screen3Color = TPixel32::Black;
  std::vector<TDimensionT<int>> m_screenSizes;
  QPixmap m_scenePixmap;
  int m_pixmapFrame = -1;

signals:
  void blackCaptureSignal(bool);
  void screen1ColorChanged(TPixel32);
  void screen2ColorChanged(TPixel32);
  void screen3ColorChanged(TPixel32);
  void screen1OverlayChanged(bool);
  void screen2OverlayChanged(bool);
  void screen3OverlayChanged(bool);
  void showSceneOn1Changed(bool);
  void showSceneOn2Changed(bool);
  void showSceneOn3Changed(bool);

private:
  bool coversScreen(int n) const;
};
