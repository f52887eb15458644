#pragma once

// A viewer of a small scene for the drawing tests: an 800x600 viewer under
// the identity view (one stage unit per pixel, the stage origin at the
// viewer's centre), the view toggles as commands of their own, and the
// viewer's background colour from the preferences.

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
#include "stage.h"

#include <QAction>
#include <QImage>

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
};
