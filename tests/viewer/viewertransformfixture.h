#pragma once

// Helpers of the view-transform and viewer-state tests: comparing affines,
// a drawing level in the current scene, and a tool of the tests' own.

#include "viewerfixture.h"

#include "levelproperties.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "tpalette.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <cmath>

inline bool affinesClose(const TAffine &a, const TAffine &b, double eps = 1e-6) {
  return std::abs(a.a11 - b.a11) <= eps && std::abs(a.a12 - b.a12) <= eps &&
         std::abs(a.a13 - b.a13) <= eps && std::abs(a.a21 - b.a21) <= eps &&
         std::abs(a.a22 - b.a22) <= eps && std::abs(a.a23 - b.a23) <= eps;
}

inline bool linearPartsClose(const TAffine &a, const TAffine &b, double eps = 1e-6) {
  return std::abs(a.a11 - b.a11) <= eps && std::abs(a.a12 - b.a12) <= eps &&
         std::abs(a.a21 - b.a21) <= eps && std::abs(a.a22 - b.a22) <= eps;
}

inline bool affineIsFinite(const TAffine &a) {
  return std::isfinite(a.a11) && std::isfinite(a.a12) && std::isfinite(a.a13) &&
         std::isfinite(a.a21) && std::isfinite(a.a22) && std::isfinite(a.a23);
}

inline QByteArray affineText(const TAffine &a) {
  return QString("(%1 %2 %3 / %4 %5 %6)")
      .arg(a.a11)
      .arg(a.a12)
      .arg(a.a13)
      .arg(a.a21)
      .arg(a.a22)
      .arg(a.a23)
      .toUtf8();
}

// A drawing level of the current scene with frames 1..frameCount exposed
// from row 0 of the column, made the current level; custom dpi when dpi > 0.
inline TXshSimpleLevel *addCurrentLevel(int type, double dpi, int column = 0,
                                        int frameCount = 1) {
  TApp *app          = TApp::instance();
  KravoScene *scene  = app->getCurrentScene()->getScene();
  TXshSimpleLevel *sl = scene->createNewLevel(type, L"L" + std::to_wstring(column))->getSimpleLevel();
  if (!sl) return nullptr;
  if (type != OVL_XSHLEVEL && !sl->getPalette()) sl->setPalette(new TPalette);
  for (int f = 1; f <= frameCount; ++f) {
    if (!sl->isFid(TFrameId(f))) {
      TImageP image = sl->createEmptyFrame();
      if (type != OVL_XSHLEVEL) image->setPalette(sl->getPalette());
      sl->setFrame(TFrameId(f), image);
    }
  }
  if (dpi > 0) {
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(TPointD(dpi, dpi));
  }
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  for (int f = 1; f <= frameCount; ++f) xsh->setCell(f - 1, column, TXshCell(sl, TFrameId(f)));
  app->getCurrentColumn()->setColumnIndex(column);
  app->getCurrentFrame()->setFrame(0);
  app->getCurrentLevel()->setLevel(sl);
  return sl;
}

// A tool that only records that it was there; a level tool unless told.
class ViewerProbeTool final : public TTool {
public:
  explicit ViewerProbeTool(const char *name, ToolType type = LevelWriteTool)
      : TTool(name), m_type(type) {}
  ToolType getToolType() const override { return m_type; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
  QString disableString() override { return m_disableReason; }
  void onEnter() override { ++m_enterCount; }

  ToolType m_type;
  QString m_disableReason;
  int m_enterCount = 0;
};

// Makes the tool current for the tests of one function; no tool afterwards.
class CurrentProbeTool {
public:
  explicit CurrentProbeTool(ViewerProbeTool &tool) : m_tool(tool) {
    ToolHandle::registerTool(&m_tool);
    TApp::instance()->getCurrentTool()->setTool(QString::fromStdString(tool.getName()));
  }
  ~CurrentProbeTool() {
    TApp::instance()->getCurrentTool()->setTool(QString());
    ToolHandle::unregisterTool(&m_tool);
  }

private:
  ViewerProbeTool &m_tool;
};

// A viewer laid out at the size given but never shown (no GL context): the
// host's layout does not run before a show, so the viewer takes the size
// itself.
inline SceneViewer *openHiddenViewer(SceneViewerFixture &fixture, QSize size) {
  SceneViewer *viewer = fixture.openViewer(size, false);
  if (viewer) viewer->resize(size);
  return viewer;
}
