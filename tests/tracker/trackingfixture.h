#pragma once

// A saved full-colour level whose frames OpenCV draws with shapes moving
// along known paths, exposed in column 0 of the current scene and current,
// with tracker regions on its hooks.

#include "cellfixture.h"

#include "hookset.h"
#include "tframehandle.h"
#include "tcolumnhandle.h"
#include "tiio.h"
#include "tlevelset.h"
#include "txshcell.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

struct Disc {
  // Centre of the first frame (column, row from the top), move per frame,
  // radius; a smaller blue disc up-left inside makes it one way round.
  double x, y, dx, dy;
  int radius;
  cv::Point2d at(int k) const { return {x + dx * k, y + dy * k}; }
};

class TrackingFixture : public CellFixture {
public:
  QTemporaryDir m_dir;

  TFilePath file(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

  void initTracking() {
    initProgram();
    QVERIFY(m_dir.isValid());
    initImageIo();
  }
  void newTrackingScene() {
    app()->getCurrentLevel()->setLevel(nullptr);
    newScene();
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentFrame()->setFrame(0);
  }

  // frames.size() frames "name.0001.png" ...; a frame's size may differ
  // from the others by sizes[k].
  static cv::Mat drawFrame(int lx, int ly, const Disc &disc, int k) {
    cv::Mat image(ly, lx, CV_8UC3, cv::Scalar(225, 230, 235));
    const cv::Point2d c = disc.at(k);
    const cv::Point centre(int(std::lround(c.x)), int(std::lround(c.y)));
    cv::circle(image, centre, disc.radius, cv::Scalar(40, 30, 210), cv::FILLED, cv::LINE_8);
    cv::circle(image, centre - cv::Point(disc.radius / 3, disc.radius / 3), disc.radius / 3,
               cv::Scalar(200, 60, 20), cv::FILLED, cv::LINE_8);
    return image;
  }

  // A saved level of count frames of lx x ly (frame smallFrame, when given,
  // half as large), exposed one frame per row and current.
  TXshSimpleLevel *makeLevel(int lx, int ly, const Disc &disc, int count, int smallFrame = 0) {
    for (int k = 0; k < count; ++k) {
      cv::Mat image = drawFrame(lx, ly, disc, k);
      if (k + 1 == smallFrame) cv::resize(image, image, cv::Size(lx / 2, ly / 2));
      const QString name = QString("disc.%1.png").arg(k + 1, 4, 10, QChar('0'));
      if (!cv::imwrite(m_dir.filePath(name).toStdString(), image)) return nullptr;
    }
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"disc");
    sl->setType(OVL_XSHLEVEL);
    sl->setScene(m_scene);
    sl->setPath(file("disc..png"));
    sl->load();
    m_scene->getLevelSet()->insertLevel(sl);
    for (int k = 0; k < count; ++k) xsh()->setCell(k, 0, TXshCell(sl, TFrameId(k + 1)));
    app()->getCurrentLevel()->setLevel(sl);
    app()->getCurrentColumn()->setColumnIndex(0);
    sl->setDirtyFlag(false);
    return sl;
  }

  // Level coordinates (origin at the image centre, y up) of a pixel centre.
  static TPointD levelPoint(int lx, int ly, const cv::Point2d &p) {
    return TPointD(p.x + (lx / 2 - lx), ly / 2 - p.y);
  }

  // A hook of tracker object objectId with its region on frame 1.
  static Hook *addRegion(TXshSimpleLevel *sl, int objectId, const TPointD &pos, double w, double h) {
    Hook *hook = sl->getHookSet()->addHook();
    hook->setAPos(TFrameId(1), pos);
    hook->setTrackerRegionSize(w, h);
    hook->setTrackerObjectId(objectId);
    return hook;
  }

  static QString hooks(TXshSimpleLevel *sl) {
    QStringList lines;
    HookSet *set = sl->getHookSet();
    for (int i = 0; i < set->getHookCount(); ++i) {
      Hook *hook = set->getHook(i);
      QStringList points;
      for (const TFrameId &fid : sl->getFids())
        points << QString("%1=(%2,%3)").arg(fid.getNumber()).arg(hook->getAPos(fid).x).arg(hook->getAPos(fid).y);
      lines << QString("hook %1 object %2: %3")
                   .arg(hook->getId())
                   .arg(hook->getTrackerObjectId())
                   .arg(points.join(' '));
    }
    return lines.join('\n');
  }
};
