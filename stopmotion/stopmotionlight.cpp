#include "stopmotionlight.h"

#include "kravoscene.h"
#include "stopmotion.h"
#include "tapp.h"
#include "tenv.h"
#include "tframehandle.h"
#include "traster.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cstring>

TEnv::IntVar StopMotionBlackCapture("StopMotionBlackCapture", 0);

namespace {

StopMotionLight::ScreenLister &screenLister() {
  static StopMotionLight::ScreenLister lister;
  return lister;
}

QList<QRect> screenGeometries() {
  if (screenLister()) return screenLister()();
  QList<QRect> geometries;
  for (QScreen *screen : QGuiApplication::screens()) geometries.append(screen->geometry());
  return geometries;
}

// Only the first three screens light the set.
const int MaxScreens = 3;

}  // namespace

void StopMotionLight::setScreenLister(ScreenLister lister) { screenLister() = std::move(lister); }

StopMotionLight::StopMotionLight() {
  m_blackCapture             = int(StopMotionBlackCapture) != 0;
  const QList<QRect> screens = screenGeometries();
  m_screenCount              = screens.size();
  for (const QRect &screen : screens)
    m_screenSizes.push_back(TDimensionT<int>(screen.width(), screen.height()));
  for (size_t i = 1; i < m_screenSizes.size(); ++i)
    if (m_screenSizes[i] != m_screenSizes[i - 1]) m_screensSameSizes = false;

  auto build = [](QDialog *&window, QLabel *&label, QHBoxLayout *&layout, int n) {
    window = new QDialog();
    window->setModal(false);
    window->setObjectName(QString("StopMotionLight%1").arg(n));
    window->setStyleSheet("background-color:black;");
    label = new QLabel();
    // The scene is rendered at the screen's size; centred should they differ.
    label->setAlignment(Qt::AlignCenter);
    layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    window->setLayout(layout);
  };
  build(m_fullScreen1, m_label1, m_layout1, 1);
  if (m_screenCount > 1) build(m_fullScreen2, m_label2, m_layout2, 2);
  if (m_screenCount > 2) build(m_fullScreen3, m_label3, m_layout3, 3);
}

StopMotionLight::~StopMotionLight() {
  delete m_fullScreen1;
  delete m_fullScreen2;
  delete m_fullScreen3;
}

QDialog *StopMotionLight::window(int n) const {
  return n == 1 ? m_fullScreen1 : n == 2 ? m_fullScreen2 : n == 3 ? m_fullScreen3 : nullptr;
}

void StopMotionLight::setBlackCapture(bool on) {
  m_blackCapture         = on;
  StopMotionBlackCapture = on ? 1 : 0;
  emit blackCaptureSignal(on);
}

void StopMotionLight::setScreen1Color(TPixel32 color) {
  m_screen1Color = color;
  emit screen1ColorChanged(color);
}

void StopMotionLight::setScreen2Color(TPixel32 color) {
  m_screen2Color = color;
  emit screen2ColorChanged(color);
}

void StopMotionLight::setScreen3Color(TPixel32 color) {
  m_screen3Color = color;
  emit screen3ColorChanged(color);
}

void StopMotionLight::setScreen1UseOverlay(bool on) {
  m_useScreen1Overlay = on;
  emit screen1OverlayChanged(on);
}

void StopMotionLight::setScreen2UseOverlay(bool on) {
  m_useScreen2Overlay = on;
  emit screen2OverlayChanged(on);
}

void StopMotionLight::setScreen3UseOverlay(bool on) {
  m_useScreen3Overlay = on;
  emit screen3OverlayChanged(on);
}

void StopMotionLight::setShowSceneOn1(bool on) {
  m_showSceneOn1 = on;
  emit showSceneOn1Changed(on);
}

void StopMotionLight::setShowSceneOn2(bool on) {
  m_showSceneOn2 = on;
  emit showSceneOn2Changed(on);
}

void StopMotionLight::setShowSceneOn3(bool on) {
  m_showSceneOn3 = on;
  emit showSceneOn3Changed(on);
}

bool StopMotionLight::useOverlays() const {
  return m_blackCapture || m_useScreen1Overlay || m_useScreen2Overlay || m_useScreen3Overlay;
}

bool StopMotionLight::coversScreen(int n) const {
  if (m_blackCapture) return true;
  return n == 1 ? m_useScreen1Overlay : n == 2 ? m_useScreen2Overlay : m_useScreen3Overlay;
}

void StopMotionLight::showOverlays() {
  const TPixel32 colors[MaxScreens] = {m_screen1Color, m_screen2Color, m_screen3Color};
  const bool showScene[MaxScreens]  = {m_showSceneOn1, m_showSceneOn2, m_showSceneOn3};
  QLabel *labels[MaxScreens]        = {m_label1, m_label2, m_label3};
  for (int n = 1; n <= MaxScreens; ++n) {
    QDialog *dialog = window(n);
    if (!dialog) continue;
    const TPixel32 &c = colors[n - 1];
    dialog->setStyleSheet(
        m_blackCapture ? QString("background-color: rgb(0,0,0);")
                       : QString("background-color: rgb(%1,%2,%3);").arg(c.r).arg(c.g).arg(c.b));
  }

  m_shown              = false;
  const bool timeLapse = StopMotion::instance()->m_isTimeLapse;
  // The screens may have changed since the windows were made: a window
  // whose screen is gone is not shown anywhere else.
  const QList<QRect> screens = screenGeometries();
  for (int n = 1; n <= MaxScreens && !timeLapse; ++n) {
    QDialog *dialog = window(n);
    if (!dialog || !coversScreen(n) || n > screens.size()) continue;
    const QRect geometry = screens.at(n - 1);
    if (showScene[n - 1] && !m_blackCapture && n <= int(m_screenSizes.size())) {
      const QPixmap scene = getSceneImage(m_screenSizes[n - 1]);
      if (scene.isNull())
        labels[n - 1]->clear();
      else
        labels[n - 1]->setPixmap(scene);
    } else
      labels[n - 1]->clear();
    dialog->winId();
    if (QWindow *handle = dialog->windowHandle())
      if (QScreen *screen = QGuiApplication::screenAt(geometry.center())) handle->setScreen(screen);
    dialog->showFullScreen();
    dialog->setGeometry(geometry);
    m_shown = true;
  }
  // The picture is taken only once the screens are lit.
  if (m_shown) QCoreApplication::processEvents(QEventLoop::AllEvents, 1500);
  m_pixmapFrame   = -1;
  m_overlaysReady = true;
}

void StopMotionLight::hideOverlays() {
  if (m_shown) {
    for (int n = 1; n <= MaxScreens; ++n) {
      QDialog *dialog = window(n);
      // The options may have changed since the showing: what is on screen
      // goes, and a window not shown must not flash up to be closed.
      if (!dialog || !dialog->isVisible()) continue;
      dialog->showNormal();
      dialog->close();
      if (QWindow *handle = dialog->windowHandle()) handle->close();
    }
  }
  m_overlaysReady = false;
}

QPixmap StopMotionLight::getSceneImage(TDimensionT<int> size) {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
  if (!scene || !xsh || size.lx <= 0 || size.ly <= 0) return QPixmap();
  int frame = app->getCurrentFrame()->getFrame();
  if (frame == -1) frame = 0;

  bool anyCell = false;
  for (int c = 0; c < xsh->getColumnCount() && !anyCell; ++c)
    anyCell = !xsh->getCell(frame, c).isEmpty();
  if (!anyCell) return QPixmap();
  if (frame == m_pixmapFrame && m_screensSameSizes) return m_scenePixmap;

  TRaster32P raster(size.lx, size.ly);
  raster->clear();
  scene->renderFrame(raster, frame, xsh, true, true, false);

  // The raster's first row is the picture's bottom row; its bytes blue,
  // green, red, matte are those of the 32-bit ARGB format.
  QImage picture(size.lx, size.ly, QImage::Format_ARGB32);
  raster->lock();
  for (int y = 0; y < size.ly; ++y)
    std::memcpy(picture.scanLine(size.ly - 1 - y), raster->pixels(y), size_t(size.lx) * 4);
  raster->unlock();
  // Transparent parts of the scene light the set white.
  QImage lit(size.lx, size.ly, QImage::Format_ARGB32);
  lit.fill(Qt::white);
  {
    QPainter painter(&lit);
    painter.drawImage(0, 0, picture);
  }
  m_scenePixmap = QPixmap::fromImage(lit);
  m_pixmapFrame = frame;
  return m_scenePixmap;
}
