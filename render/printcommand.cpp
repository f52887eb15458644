#include "printcommand.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "rasterconvert.h"
#include "scenefx.h"
#include "tapp.h"
#include "tframehandle.h"
#include "toutputproperties.h"
#include "trenderer.h"
#include "trendersettings.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txsheethandle.h"

#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

QString printCmdTr(const char *text) { return QCoreApplication::translate("PrintCommand", text); }

// The current frame as the output sees it at full size, flattened on white
// paper; null without a scene.
QImage printCmdRenderCurrentFrame() {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
  if (!scene || !xsh) return QImage();
  const int row = std::max(0, app->getCurrentFrame()->getFrame());

  TRenderSettings info = scene->getProperties()->getOutputProperties()->getRenderSettings();
  info.m_shrinkX = info.m_shrinkY = 1;
  info.m_affine                   = getCameraRenderAffine(xsh, row, 1);
  info.m_cameraBox                = getCameraRenderBox(xsh, 1);
  info.m_isCanceled               = nullptr;
  const int lx = int(std::lround(info.m_cameraBox.getLx()));
  const int ly = int(std::lround(info.m_cameraBox.getLy()));
  if (lx <= 0 || ly <= 0) return QImage();

  QImage paper(lx, ly, QImage::Format_RGB32);
  paper.fill(Qt::white);
  if (TFxP fx = buildSceneFx(scene, xsh, row, 1, false)) {
    const QImage frame = RasterConvert::toQImage(TRenderer::renderFrame(fx, row, info));
    if (!frame.isNull()) {
      QPainter painter(&paper);
      painter.drawImage(paper.rect(), frame);
    }
  }
  return paper;
}

bool printCmdPrint(QPrinter &printer, const QImage &image) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    RkGui::warning(printCmdTr("The printer could not be started."));
    return false;
  }
  const QRect page  = painter.viewport();
  const QSize size  = image.size().scaled(page.size(), Qt::KeepAspectRatio);
  const QRect target(page.x() + (page.width() - size.width()) / 2,
                     page.y() + (page.height() - size.height()) / 2, size.width(), size.height());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
  return painter.end();
}

}  // namespace

bool printCurrentFrame(QPrinter &printer) {
  const QImage image = printCmdRenderCurrentFrame();
  if (image.isNull()) {
    RkGui::warning(printCmdTr("There is no frame to print."));
    return false;
  }
  return printCmdPrint(printer, image);
}

void printCurrentFrameWithDialog() {
  const QImage image = printCmdRenderCurrentFrame();
  if (image.isNull()) {
    RkGui::warning(printCmdTr("There is no frame to print."));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape
                                                            : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, TApp::instance()->getMainWindow());
  dialog.setWindowTitle(printCmdTr("Print Current Frame"));
  if (dialog.exec() != QDialog::Accepted) return;
  printCmdPrint(printer, image);
}
