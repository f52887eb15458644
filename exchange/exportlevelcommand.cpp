#include "exportlevelcommand.h"

#include "tapp.h"

#include "dialogs.h"
#include "progressdialog.h"

#include "imagemanager.h"
#include "kravoscene.h"
#include "preferences.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "texception.h"
#include "timageutils.h"
#include "tlevelio.h"
#include "trop.h"
#include "tstroke.h"
#include "tsystem.h"

#include <QApplication>
#include <QMutexLocker>

#include <algorithm>
#include <deque>
#include <memory>

namespace IoCmd {

namespace {

QString exportTr(const char *text) { return QObject::tr(text); }

class ExportOverwriteCB final : public OverwriteCallbacks {
public:
  bool overwriteRequest(const TFilePath &fp) override {
    const int ret = RkGui::MsgBox(exportTr("Warning: file %1 already exists.").arg(toQString(fp)),
                                  exportTr("Continue Exporting"), exportTr("Stop Exporting"), 0);
    return ret == 1;
  }
};

class ExportProgressCB final : public ProgressCallbacks {
  QString m_processedName;
  RkGui::ProgressDialog m_pb;

public:
  ExportProgressCB() : m_pb("", exportTr("Cancel"), 0, 0) { m_pb.show(); }
  void setProcessedName(const QString &name) override { m_processedName = name; }
  void setRange(int, int max) override {
    m_pb.setMaximum(max);
    m_pb.setLabelText(exportTr("Exporting level of %1 frames in %2")
                          .arg(QString::number(m_pb.maximum()), m_processedName));
  }
  void setValue(int value) override { m_pb.setValue(value); }
  bool canceled() const override { return m_pb.wasCanceled(); }
};

// Changes the strokes' thickness for one conversion and puts it back after.
class VectorThicknessTransformer {
  struct StrokeThicknesses {
    int m_strokeIdx;
    std::vector<double> m_thicknesses;
  };
  TVectorImageP m_vi;
  std::deque<StrokeThicknesses> m_thicknessesBackup;
  QMutexLocker m_mutexLocker;

public:
  VectorThicknessTransformer(const TVectorImageP &vi, const double transform[2][2], double t)
      : m_vi(vi), m_mutexLocker(vi->getMutex()) {
    const double a = (1 - t) * transform[0][0] + t * transform[1][0];
    const double b = (1 - t) * transform[0][1] + t * transform[1][1];
    if (b == 1 && a == 0) return;
    for (int s = 0; s < vi->getStrokeCount(); ++s) {
      TStroke *stroke = vi->getStroke(s);
      if (!(stroke->getMaxThickness() > 0)) continue;
      StrokeThicknesses backup{s, {}};
      for (int p = 0; p < stroke->getControlPointCount(); ++p) {
        TThickPoint point = stroke->getControlPoint(p);
        backup.m_thicknesses.push_back(point.thick);
        point.thick = std::max(0.0, a + b * point.thick);
        stroke->setControlPoint(p, point);
      }
      m_thicknessesBackup.push_back(std::move(backup));
    }
  }
  ~VectorThicknessTransformer() {
    for (const StrokeThicknesses &backup : m_thicknessesBackup) {
      TStroke *stroke = m_vi->getStroke(backup.m_strokeIdx);
      for (int p = 0; p < int(backup.m_thicknesses.size()); ++p) {
        TThickPoint point = stroke->getControlPoint(p);
        point.thick       = backup.m_thicknesses[p];
        stroke->setControlPoint(p, point);
      }
    }
  }
};

// Tones of 128 or more become pure paint, the others pure ink.
void flattenTones(const TRasterCM32P &in, const TRasterCM32P &out) {
  for (int y = 0; y < in->getLy(); ++y) {
    const TPixelCM32 *src = in->pixels(y);
    TPixelCM32 *dst       = out->pixels(y);
    for (int x = 0; x < in->getLx(); ++x)
      dst[x] = TPixelCM32(src[x].getInk(), src[x].getPaint(), src[x].getTone() >= 128 ? 255 : 0);
  }
}

// The premultiplied colour laid under every pixel.
void addBackground(const TRaster32P &ras, const TPixel32 &bg) {
  for (int y = 0; y < ras->getLy(); ++y) {
    TPixel32 *pix = ras->pixels(y);
    for (int x = 0; x < ras->getLx(); ++x) {
      const int k = 255 - pix[x].m;
      pix[x].r    = UCHAR(pix[x].r + (bg.r * k + 127) / 255);
      pix[x].g    = UCHAR(pix[x].g + (bg.g * k + 127) / 255);
      pix[x].b    = UCHAR(pix[x].b + (bg.b * k + 127) / 255);
      pix[x].m    = UCHAR(pix[x].m + (bg.m * k + 127) / 255);
    }
  }
}

class ImageExporter {
  const TXshSimpleLevel &m_sl;
  ExportLevelOptions m_opts;
  TRaster32P m_rout;

public:
  ImageExporter(const TXshSimpleLevel &sl, const ExportLevelOptions &opts)
      : m_sl(sl), m_opts(opts) {}

  // toKravo: colour-mapped output (a "wbn" target) for vector frames.
  TImageP exportedImage(const TFrameId &fid, bool toKravo) {
    TImageP img = m_sl.getFullsampledFrame(fid, ImageManager::dontPutInCache);
    if (!img) return TImageP();
    switch (m_sl.getType()) {
    case OVL_XSHLEVEL: return exportedRaster(TRasterImageP(img));
    case KVX_XSHLEVEL: return exportedKravo(TKravoImageP(img));
    case PLI_XSHLEVEL: {
      TVectorImageP vi = img;
      if (!vi) return TImageP();
      const int n    = m_sl.getFrameCount();
      const double t = n == 1 ? 0.0 : double(m_sl.fid2index(fid)) / (n - 1);
      VectorThicknessTransformer transformer(vi, m_opts.m_thicknessTransform, t);
      return toKravo ? TImageP(vectorToKravo(vi)) : TImageP(vectorToRaster(vi));
    }
    default: return TImageP();
    }
  }

private:
  TImageP exportedRaster(const TRasterImageP &ri) {
    if (!ri) return TImageP();
    double dpix, dpiy;
    ri->getDpi(dpix, dpiy);
    if (dpix == 0 && dpiy == 0) {
      const double dpi = Preferences::instance()->getDefLevelDpi();
      ri->setDpi(dpi, dpi);
    }
    if (m_opts.m_bgColor == TPixel32::Transparent) return ri;
    TRasterImageP copy(static_cast<TRasterImage *>(ri->cloneImage()));
    addBackground(TRaster32P(copy->getRaster()), m_opts.m_bgColor);
    return copy;
  }

  TImageP exportedKravo(const TKravoImageP &ti) {
    if (!ti) return TImageP();
    TRasterCM32P cm = ti->getCMapped();
    if (!m_rout || m_rout->getSize() != cm->getSize()) m_rout = TRaster32P(cm->getSize());
    TRasterCM32P source = cm;
    if (m_opts.m_noAntialias) {
      // Both pixel kinds take four bytes: the flattened tones are written
      // straight into the output raster's memory.
      source = TRasterCM32P(m_rout->getLx(), m_rout->getLy(), m_rout->getWrap(),
                            reinterpret_cast<TPixelCM32 *>(m_rout->getRawData()), false);
      flattenTones(cm, source);
    }
    TRop::convert(m_rout, source, ti->getPalette());
    TRasterImageP ri(new TRasterImage(m_rout));
    double dpix, dpiy;
    ti->getDpi(dpix, dpiy);
    ri->setDpi(dpix, dpiy);
    return exportedRaster(ri);
  }

  TKravoImageP vectorToKravo(const TVectorImageP &vi) {
    TKravoImageP ti = KravoImageUtils::vectorToKravoImage(
        vi, m_opts.m_camera.getStageToCameraRef(), vi->getPalette(), TPointD(0, 0),
        m_opts.m_camera.getRes(), nullptr, true);
    ti->setPalette(vi->getPalette());
    if (m_opts.m_noAntialias) flattenTones(ti->getRaster(), ti->getRaster());
    return ti;
  }

  // Drawn at the camera's resolution over the background colour.
  TRasterImageP vectorToRaster(const TVectorImageP &vi) {
    TKravoImageP ti = vectorToKravo(vi);
    TRaster32P out(m_opts.m_camera.getRes());
    TRop::convert(out, ti->getRaster(), vi->getPalette());
    if (m_opts.m_bgColor != TPixel32::Transparent) addBackground(out, m_opts.m_bgColor);
    TRasterImageP ri(new TRasterImage(out));
    const TPointD dpi = m_opts.m_camera.getDpi();
    ri->setDpi(dpi.x, dpi.y);
    return ri;
  }
};

class WaitCursor {
public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool exportToWbn(const TFilePath &path, const TXshSimpleLevel &sl,
                 const ExportLevelOptions &opts, OverwriteCallbacks *overwriteCB,
                 ProgressCallbacks *progressCB) {
  const TFilePath fp = path.withNoFrame();
  if (TSystem::doesExistFileOrLevel(fp)) {
    if (!overwriteCB->overwriteRequest(fp)) return false;
    TSystem::deleteFile(fp);
    // The palette belongs to the level file just replaced; a palette with no
    // level beside it is someone else's and stays.
    TSystem::removeFileOrLevel(fp.withType("qsd"));
  }
  TLevelWriterP writer(fp, nullptr);
  if (!writer) throw TException(exportTr("No writer for %1").arg(fp.getQString()).toStdWString());
  ImageExporter exporter(sl, opts);
  for (int i = 0; i < sl.getFrameCount(); ++i) {
    if (progressCB->canceled()) return false;
    const TFrameId fid = sl.index2fid(i);
    TImageP img        = exporter.exportedImage(fid, true);
    if (!img) throw TException(exportTr("Frame %1 cannot be read.").arg(i + 1).toStdWString());
    auto frameWriter = writer->getFrameWriter(fid);
    if (!frameWriter)
      throw TException(exportTr("Frame %1 cannot be written.").arg(i + 1).toStdWString());
    frameWriter->save(img);
    progressCB->setValue(i + 1);
  }
  return true;
}

bool exportToFrames(const TFilePath &path, const TXshSimpleLevel &sl,
                    const ExportLevelOptions &opts, OverwriteCallbacks *overwriteCB,
                    ProgressCallbacks *progressCB) {
  ImageExporter exporter(sl, opts);
  for (int i = 0; i < sl.getFrameCount(); ++i) {
    if (progressCB->canceled()) return false;
    const TFrameId fid   = sl.index2fid(i);
    const TFilePath fout = exportedFramePath(path, fid, opts);
    if (i == 0 && TSystem::doesExistFileOrLevel(fout)) {
      QApplication::restoreOverrideCursor();
      const bool go = overwriteCB->overwriteRequest(fout);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      if (!go) return false;
    }
    TImageP img = exporter.exportedImage(fid, false);
    if (!img) throw TException(exportTr("Frame %1 cannot be read.").arg(i + 1).toStdWString());
    TImageWriterP writer(fout);
    if (!writer) throw TException(exportTr("No writer for %1").arg(fout.getQString()).toStdWString());
    writer->setProperties(opts.m_props);
    writer->save(img);
    progressCB->setValue(i + 1);
  }
  return true;
}

}  // namespace

TFilePath exportedFramePath(const TFilePath &path, const TFrameId &fid,
                            const ExportLevelOptions &opts) {
  if (opts.m_forRetas)
    return path.getParentDir() +
           TFilePath(path.getName() + fid.expand(TFrameId::FOUR_ZEROS) + "." +
                     path.getUndottedType());
  const TFrameId formatted(fid.getNumber(), fid.getLetter(),
                           opts.m_formatTemplateFId.getZeroPadding(),
                           opts.m_formatTemplateFId.getStartSeqInd());
  return path.withFrame(formatted, TFrameId::USE_CURRENT_FORMAT);
}

bool exportLevel(const TFilePath &path, TXshSimpleLevel *sl, ExportLevelOptions opts,
                 OverwriteCallbacks *overwriteCB, ProgressCallbacks *progressCB) {
  TApp *app = TApp::instance();
  if (!sl) sl = app->getCurrentLevel()->getSimpleLevel();
  if (!sl) {
    RkGui::error(exportTr("No level selected!"));
    return false;
  }
  if (sl->isEmpty()) return false;
  if (!opts.m_props)
    opts.m_props = app->getCurrentScene()
                       ->getScene()
                       ->getProperties()
                       ->getOutputProperties()
                       ->getFileFormatProperties(path.getUndottedType());

  std::unique_ptr<OverwriteCallbacks> ownOverwrite;
  std::unique_ptr<ProgressCallbacks> ownProgress;
  if (!overwriteCB) overwriteCB = (ownOverwrite.reset(new ExportOverwriteCB), ownOverwrite.get());
  if (!progressCB) progressCB = (ownProgress.reset(new ExportProgressCB), ownProgress.get());

  progressCB->setProcessedName(path.getQString());
  progressCB->setRange(0, sl->getFrameCount());

  QString failure;
  bool done = false;
  {
    WaitCursor waitCursor;
    QCoreApplication::processEvents();
    try {
      done = path.getUndottedType() == "wbn"
                 ? exportToWbn(path, *sl, opts, overwriteCB, progressCB)
                 : exportToFrames(path, *sl, opts, overwriteCB, progressCB);
    } catch (const TException &e) {
      failure = QString::fromStdWString(e.getMessage());
    } catch (const std::exception &e) {
      failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
      failure = exportTr("Unhandled exception encountered");
    }
  }
  // A failed write is said, with why, rather than ending silently.
  if (!failure.isEmpty())
    RkGui::error(exportTr("Couldn't export the level to %1.\n%2").arg(path.getQString(), failure));
  return done;
}

TImageP exportedImage(const std::string &ext, const TXshSimpleLevel &sl, const TFrameId &fid,
                      const ExportLevelOptions &opts) {
  ImageExporter exporter(sl, opts);
  return exporter.exportedImage(fid, ext == "wbn");
}

}  // namespace IoCmd
