#pragma once

// A viewer of a small scene for the drawing tests: an 800x600 viewer under
// the identity view (one stage unit per pixel, the stage origin at the
// viewer's centre), the view toggles as commands of their own, and the
// viewer's background colour from the preferences; renders of the scene to
// hold a grab against.

#include "viewerfixture.h"

#include "commandmanager.h"
#include "onionskinmask.h"
#include "tcolumnhandle.h"
#include "tdoubleparam.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "tpalette.h"
#include "tproject.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "tstroke.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "scenefx.h"
#include "stage.h"
#include "trasterfx.h"
#include "trendersettings.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <map>

class ScenePaintFixture : public SceneViewerFixture {
public:
  std::map<std::string, QAction *> m_toggles;
  const QColor m_bg = QColor(40, 60, 80);

  void initPaintProgram() {
    initProgram();
    // The view toggles the drawing reads, all off.
    for (const char *id : {"MI_ViewTable", "MI_ViewColorcard", "MI_ViewBBox", "MI_FieldGuide",
                           "MI_ToggleEditInPlace", "MI_RasterizePli", "MI_ViewRuler"}) {
      QAction *action = new QAction(id, nullptr);
      action->setCheckable(true);
      CommandManager::instance()->define(id, MenuViewCommandType, "", action);
      m_toggles[id] = action;
    }
    Preferences *prefs = Preferences::instance();
    prefs->setValue(useThemeViewerColors, false, false);
    prefs->setValue(viewerBGColor, m_bg, false);
  }
  void cleanupPaintProgram() {
    cleanupProgram();
    for (auto &entry : m_toggles) delete entry.second;
    m_toggles.clear();
  }

  void setToggle(const char *id, bool on) { m_toggles.at(id)->setChecked(on); }

  // The scene current in every handle, at row 0 of column 0.
  void makeCurrent() {
    TApp *a = app();
    a->getCurrentXsheet()->setXsheet(m_scene->getXsheet());
    a->getCurrentFrame()->setFrame(0);
    a->getCurrentColumn()->setColumnIndex(0);
    a->getCurrentOnionSkin()->setOnionSkinMask(OnionSkinMask());
  }

  // The viewer shown, under the identity view in both view matrices.
  SceneViewer *openIdentityViewer(QSize size = QSize(800, 600)) {
    SceneViewer *viewer = openViewer(size);
    if (!viewer) return nullptr;
    viewer->m_viewAff[0] = TAffine();
    viewer->m_viewAff[1] = TAffine();
    viewer->m_visualSettings = ImagePainter::VisualSettings();
    return viewer;
  }

  // The colour at a stage point of the identity view (y up) in a grab.
  static QColor atStage(const QImage &image, double x, double y) {
    return image.pixelColor(int(image.width() / 2 + x), int(image.height() / 2 - 1 - y));
  }

  static bool near(const QColor &a, const QColor &b, int tolerance = 4) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
  }

  static QByteArray describe(const QColor &c) {
    return QByteArray::number(c.red()) + "," + QByteArray::number(c.green()) + "," +
           QByteArray::number(c.blue());
  }

  // A full-colour raster level of the scene with ras as its frame 1, at the
  // standard dpi.
  TXshSimpleLevel *rasterLevel(const std::wstring &name, const TRaster32P &ras) {
    TXshSimpleLevel *sl = m_scene->createNewLevel(OVL_XSHLEVEL, name)->getSimpleLevel();
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(Stage::inch);
    TRasterImageP image(new TRasterImage(ras));
    image->setDpi(Stage::inch, Stage::inch);
    sl->setFrame(TFrameId(1), image);
    return sl;
  }

  // The render of the frame at row of xsh, as the renderer computes it.
  static TRaster32P renderFrame(KravoScene *scene, TXsheet *xsh, int row) {
    TRenderSettings info;
    info.m_affine    = getCameraRenderAffine(xsh, row, 1);
    info.m_cameraBox = getCameraRenderBox(xsh, 1);
    const TRectD &box = info.m_cameraBox;
    TRaster32P ras(int(std::lround(box.getLx())), int(std::lround(box.getLy())));
    ras->clear();
    TTile tile(ras, box.getP00());
    if (TRasterFxP fx = buildSceneFx(scene, xsh, row, 1, false)) fx->compute(tile, row, info);
    return ras;
  }

  // A premultiplied pixel laid over an opaque colour.
  static QColor over(const TPixel32 &p, const QColor &bg) {
    auto lay = [&](int c, int b) { return c + (b * (255 - p.m) + 127) / 255; };
    return QColor(lay(p.r, bg.red()), lay(p.g, bg.green()), lay(p.b, bg.blue()));
  }

  // A raster (bottom row first) laid over an opaque colour, top row first.
  static QImage laidOver(const TRaster32P &ras, const QColor &bg) {
    QImage image(ras->getLx(), ras->getLy(), QImage::Format_RGB32);
    for (int y = 0; y < ras->getLy(); ++y) {
      QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(ras->getLy() - 1 - y));
      for (int x = 0; x < ras->getLx(); ++x) line[x] = over(ras->pixels(y)[x], bg).rgb();
    }
    return image;
  }

  // Empty when every pixel of rendered is within 1 of the grab's pixel
  // under it, rendered's top left at the grab's point at; otherwise what
  // differs, and both pictures are left in shots, named after name.
  static QByteArray differences(const QImage &grab, const QImage &rendered, const QPoint &at,
                                QTemporaryDir &shots, const QString &name) {
    const QImage shown = grab.convertToFormat(QImage::Format_RGB32);
    if (!shown.rect().contains(QRect(at, rendered.size())))
      return "the render does not fit in the grab at " + QByteArray::number(at.x()) + "," +
             QByteArray::number(at.y());
    int differing = 0, worst = 0;
    QPoint first;
    for (int y = 0; y < rendered.height(); ++y) {
      const QRgb *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y + at.y())) + at.x();
      const QRgb *b = reinterpret_cast<const QRgb *>(rendered.constScanLine(y));
      for (int x = 0; x < rendered.width(); ++x) {
        const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])),
                                std::abs(qGreen(a[x]) - qGreen(b[x])),
                                std::abs(qBlue(a[x]) - qBlue(b[x]))});
        worst = std::max(worst, d);
        if (d > 1 && differing++ == 0) first = QPoint(x, y);
      }
    }
    if (differing == 0) return QByteArray();
    shots.setAutoRemove(false);
    shown.save(shots.filePath(name + "_viewer.png"));
    rendered.save(shots.filePath(name + "_render.png"));
    return QByteArray::number(differing) + " pixels differ, by up to " +
           QByteArray::number(worst) + ", the first at " + QByteArray::number(first.x()) + "," +
           QByteArray::number(first.y()) + " of the render: viewer " +
           describe(shown.pixelColor(first + at)) + ", render " +
           describe(rendered.pixelColor(first)) + " (pictures in " + shots.path().toUtf8() + ")";
  }
};
