#pragma once

// A motion-path panel on a fresh scene, with paths made in the current
// xsheet's tree and a clock for the playback thread that never waits.

#include "viewerfixture.h"

#include "motionpathpanel.h"

#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <atomic>
#include <memory>

struct MotionPathFixture {
  SceneViewerFixture f;
  std::shared_ptr<std::atomic<qint64>> clock = std::make_shared<std::atomic<qint64>>(0);

  // A fresh scene; the object handle forgets the paths of the last one.
  void newScene() {
    f.newScene();
    TObjectHandle *objects = SceneViewerFixture::app()->getCurrentObject();
    objects->setObjectId(TStageObjectId::NoneId);
    objects->setIsSpline(false, false);
    objects->setSplineObject(nullptr);
  }

  static TStageObjectTree *tree() {
    return SceneViewerFixture::app()->getCurrentXsheet()->getXsheet()->getStageObjectTree();
  }

  // A path of the current tree (the tree keeps it).
  static TStageObjectSpline *addPath(const std::string &name, int steps = 40) {
    TStageObjectSpline *spline = tree()->createSpline();
    spline->setName(name);
    spline->setSteps(steps);
    return spline;
  }

  // The path edited on the motion-path viewer, as the panel's name labels do.
  static void makeCurrent(TStageObjectSpline *spline) {
    TObjectHandle *objects = SceneViewerFixture::app()->getCurrentObject();
    tree()->getMotionPathViewer()->setSpline(spline);
    objects->setObjectId(tree()->getMotionPathViewerId());
    objects->setSplineObject(spline);
    objects->setIsSpline(false, false);
    objects->setIsSpline(true, true);
  }

  // A panel whose playback thread runs on the fake clock: each millisecond
  // slept advances it at once.
  std::unique_ptr<MotionPathPanel> makePanel() {
    std::unique_ptr<MotionPathPanel> panel(new MotionPathPanel());
    auto c = clock;
    panel->getPlaybackExecutor().setClock([c] { return qint64(*c); }, [c] { ++*c; });
    return panel;
  }
};
