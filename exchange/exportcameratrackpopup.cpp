#include "exportcameratrackpopup.h"

#include "genericfilepopups.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "colorfield.h"
#include "dialogs.h"
#include "doublefield.h"
#include "intlineedit.h"
#include "planeviewer.h"

#include "kravoscene.h"
#include "navigationtags.h"
#include "stage.h"
#include "tcamera.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "replacingfile.h"

#include "tenv.h"
#include "texception.h"
#include "timage.h"
#include "tpalette.h"
#include "traster.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <vector>

TEnv::DoubleVar CameraTrackExportBgOpacity("CameraTrackExportBgOpacity", 0.5);
TEnv::StringVar CameraTrackExportLineColor("CameraTrackExportLineColor",
                                           QColor(Qt::red).name().toStdString());
TEnv::IntVar CameraTrackExportCamRectOnKeys("CameraTrackExportCamRectOnKeys", 1);
TEnv::IntVar CameraTrackExportCamRectOnTags("CameraTrackExportCamRectOnTags", 0);
TEnv::IntVar CameraTrackExportLineTL("CameraTrackExportLineTL", 0);
TEnv::IntVar CameraTrackExportLineTR("CameraTrackExportLineTR", 0);
TEnv::IntVar CameraTrackExportLineCenter("CameraTrackExportLineCenter", 1);
TEnv::IntVar CameraTrackExportLineBL("CameraTrackExportLineBL", 0);
TEnv::IntVar CameraTrackExportLineBR("CameraTrackExportLineBR", 0);
TEnv::IntVar CameraTrackExportGraduationInterval("CameraTrackExportGraduationInterval", 1);
TEnv::IntVar CameraTrackExportNumberAt("CameraTrackExportNumberAt", 0);
TEnv::IntVar CameraTrackExportNumbersOnLine("CameraTrackExportNumbersOnLine", 1);
TEnv::StringVar CameraTrackExportFont("CameraTrackExportFont", "");
TEnv::IntVar CameraTrackExportFontSize("CameraTrackExportFontSize", 30);

namespace {

enum CornerId { TopLeft = 0, TopRight, BottomLeft, BottomRight, Center };

struct CameraRectData {
  QPolygonF polygon;
  QVector<QPointF> centerCrossPoints;
  QPointF textPos;
  QVector2D offsetVec;
  QList<int> frames;
};

// The simple raster level of the column's first cell holding a level, with
// that cell's frame; null when the column is empty or starts otherwise.
TXshSimpleLevel *firstRasterLevel(TXsheet *xsh, int col, TFrameId *fid = nullptr) {
  int r0 = 0, r1 = -1;
  xsh->getCellRange(col, r0, r1);
  if (r1 < 0 || r1 < r0) return nullptr;
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, col, true, true);
    if (!cell.m_level) continue;
    if (!(cell.m_level->getType() & RASTER_TYPE)) return nullptr;
    if (fid) *fid = cell.m_frameId;
    return cell.m_level->getSimpleLevel();
  }
  return nullptr;
}

void getCameraPlacement(TAffine &aff, TXsheet *xsh, double row, const TStageObjectId &objId,
                        const TStageObjectId &cameraId) {
  TStageObjectTree *tree = xsh->getStageObjectTree();
  TStageObject *obj      = tree->getStageObject(objId, false);
  TStageObject *camera   = tree->getStageObject(cameraId, false);
  if (!obj || !camera) return;
  const TAffine objAff    = obj->getPlacement(row);
  const double objZ       = obj->getZ(row);
  const double noScaleZ   = obj->getGlobalNoScaleZ();
  const TAffine cameraAff = camera->getPlacement(row);
  const double cameraZ    = camera->getZ(row);
  const TAffine p = TStageObject::perspective(cameraAff, cameraZ, objAff, objZ, noScaleZ);
  aff             = p.inv() * cameraAff;
}

bool isKey(int frame, TStageObject *obj, TXsheet *xsh) {
  // The parent chain of a tree is finite, but a damaged one must not hang us.
  for (int depth = 0; obj && depth < 1000; ++depth) {
    if (obj->isKeyframe(frame)) return true;
    const TStageObjectId parent = obj->getParent();
    if (parent == TStageObjectId::NoneId) return false;
    obj = xsh->getStageObjectTree()->getStageObject(parent, false);
  }
  return false;
}

void drawOutlinedText(QPainter &p, const QPointF &pos, const QString &str) {
  QPainterPath path;
  path.addText(pos, p.font(), str);
  p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.drawPath(path);
}

QPointF toPointF(const TPointD &p) { return QPointF(p.x, -p.y); }

}  // namespace

QString framesToString(const QList<int> &frames) {
  QString str;
  bool hyphenOpen = false;
  for (int i = 0; i < frames.size(); ++i) {
    const QString number = QString::number(frames[i] + 1);
    if (i == 0) {
      str = number;
    } else if (i == frames.size() - 1) {
      str += hyphenOpen ? number : ", " + number;
    } else if (frames[i] != frames[i - 1] + 1) {
      str += ", " + number;
    } else if (frames[i + 1] != frames[i] + 1) {
      str += hyphenOpen ? number : ", " + number;
      hyphenOpen = false;
    } else if (!hyphenOpen) {
      str += "-";
      hyphenOpen = true;
    }
  }
  return str;
}

// ---------------------------------------------------------------- the image

QImage ExportCameraTrackPopup::generateCameraTrackImg(const ExportCameraTrackInfo &info) {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
  if (!scene || !xsh || info.columnId < 0) return QImage();

  TFrameId fId;
  TXshSimpleLevel *sl = firstRasterLevel(xsh, info.columnId, &fId);
  if (!sl) return QImage();

  const TStageObjectId cameraId = xsh->getStageObjectTree()->getCurrentCameraId();
  TStageObject *cameraObj       = xsh->getStageObjectTree()->getStageObject(cameraId, false);
  const TCamera *camera         = cameraObj ? cameraObj->getCamera() : nullptr;
  if (!camera) return QImage();
  const TDimension camRes = camera->getRes();

  const TImageP image = sl->getFullsampledFrame(fId, 1);
  TRaster32P ras;
  if (TRasterImageP ri = image)
    ras = toDisplayRaster(ri->getRaster());
  else if (TKravoImageP ti = image)
    ras = toDisplayRaster(ti->getRaster(), ti->getPalette());
  if (!ras || ras->getLx() <= 0 || ras->getLy() <= 0) return QImage();

  // The drawing's pixels, top row first (rasters keep rows bottom-up).
  const QImage drawing =
      QImage(reinterpret_cast<const uchar *>(ras->getRawData()), ras->getLx(), ras->getLy(),
             ras->getWrap() * int(sizeof(TPixel32)), QImage::Format_ARGB32_Premultiplied)
          .mirrored(false, true);
  TDimension imgRes = sl->getResolution();
  if (imgRes.lx <= 0 || imgRes.ly <= 0) imgRes = TDimension(ras->getLx(), ras->getLy());
  QImage img;
  if (drawing.size() == QSize(imgRes.lx, imgRes.ly)) {
    img = drawing;
  } else {
    // A frame of another size than the level's sits centred, never read past its edges.
    img = QImage(imgRes.lx, imgRes.ly, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.drawImage(QPointF((imgRes.lx - drawing.width()) / 2.0, (imgRes.ly - drawing.height()) / 2.0),
                drawing);
  }
  const TPointD dpi = sl->getImageDpi(TFrameId(TFrameId::NO_FRAME), -1);
  if (dpi.x != 0 || dpi.y != 0) {
    img.setDotsPerMeterX(int(std::lround(dpi.x / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi.y / 0.0254)));
  }

  // Camera corners in camera pixels, origin at the centre, y up.
  const int w = camRes.lx / 2, h = camRes.ly / 2;
  QMap<int, TPointD> camCorners;
  camCorners[TopLeft]     = TPointD(-w, h);
  camCorners[TopRight]    = TPointD(w, h);
  camCorners[BottomLeft]  = TPointD(-w, -h);
  camCorners[BottomRight] = TPointD(w, -h);
  camCorners[Center]      = TPointD(0, 0);

  QMap<int, QPainterPath> trackPaths;
  if (info.lineTL) trackPaths[TopLeft] = QPainterPath();
  if (info.lineTR) trackPaths[TopRight] = QPainterPath();
  if (info.lineCenter) trackPaths[Center] = QPainterPath();
  if (info.lineBL) trackPaths[BottomLeft] = QPainterPath();
  if (info.lineBR) trackPaths[BottomRight] = QPainterPath();

  const TAffine dpiAffInv      = Stage::getDpiAffine(sl, fId, true).inv();
  const TAffine camDpiAff      = getDpiAffine(camera);
  const TStageObjectId colId   = TStageObjectId::ColumnId(info.columnId);
  const int frameCount         = scene->getFrameCount();
  TAffine aff;
  auto placement = [&](double t) {
    getCameraPlacement(aff, xsh, t, colId, cameraId);
    return dpiAffInv * aff * camDpiAff;
  };

  QList<QMap<int, QPointF>> cornerPointsTrack;
  for (int f = 0; f < frameCount; ++f) {
    const TAffine a = placement(f);
    QMap<int, QPointF> points;
    for (auto it = camCorners.cbegin(); it != camCorners.cend(); ++it)
      points[it.key()] = toPointF(a * it.value());
    cornerPointsTrack.append(points);
    if (trackPaths.isEmpty()) continue;
    const int steps = f == frameCount - 1 ? 1 : 10;
    for (int df = 0; df < steps; ++df) {
      const TAffine sub = placement(f + 0.1 * df);
      for (auto it = trackPaths.begin(); it != trackPaths.end(); ++it) {
        const QPointF p = toPointF(sub * camCorners[it.key()]);
        if (f == 0 && df == 0)
          it.value().moveTo(p);
        else
          it.value().lineTo(p);
      }
    }
  }

  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, int((1.0 - info.bgOpacity) * 255)));
  p.drawRect(0, 0, imgRes.lx, imgRes.ly);
  p.translate(imgRes.lx * 0.5, imgRes.ly * 0.5);

  QSet<int> rectFrames = info.cameraRectFrames;
  if (info.cameraRectOnKeys || info.cameraRectOnTags) {
    TStageObject *colObj = xsh->getStageObjectTree()->getStageObject(colId, false);
    NavigationTags *tags = xsh->getNavigationTags();
    for (int f = 0; f < frameCount; ++f) {
      if (rectFrames.contains(f)) continue;
      if (info.cameraRectOnKeys && (isKey(f, cameraObj, xsh) || isKey(f, colObj, xsh)))
        rectFrames.insert(f);
      else if (info.cameraRectOnTags && tags && tags->isTagged(f))
        rectFrames.insert(f);
    }
  }

  QList<int> orderedRectFrames = rectFrames.values();
  std::sort(orderedRectFrames.begin(), orderedRectFrames.end());
  QList<CameraRectData> camRectDataList;
  for (int frame : orderedRectFrames) {
    if (frame < 0 || frame >= cornerPointsTrack.size()) continue;
    const QMap<int, QPointF> &pts = cornerPointsTrack[frame];
    CameraRectData data;
    data.polygon << pts[TopLeft] << pts[TopRight] << pts[BottomRight] << pts[BottomLeft];
    auto existing = std::find_if(camRectDataList.begin(), camRectDataList.end(),
                                 [&](const CameraRectData &d) { return d.polygon == data.polygon; });
    if (existing != camRectDataList.end()) {
      existing->frames.append(frame);
      continue;
    }
    data.centerCrossPoints << 0.51 * pts[TopLeft] + 0.49 * pts[BottomRight]
                           << 0.49 * pts[TopLeft] + 0.51 * pts[BottomRight]
                           << 0.51 * pts[TopRight] + 0.49 * pts[BottomLeft]
                           << 0.49 * pts[TopRight] + 0.51 * pts[BottomLeft];
    const int corner = int(info.numberAt);
    data.textPos     = pts[corner];
    const int neighbour = corner == TopLeft      ? TopRight
                          : corner == TopRight   ? TopLeft
                          : corner == BottomLeft ? BottomRight
                                                 : BottomLeft;
    data.offsetVec = QVector2D(data.textPos - pts[neighbour]).normalized();
    data.frames    = {frame};
    camRectDataList.append(data);
  }

  // A label is pushed at most this many one-pixel steps: the image's diagonal
  // plus the label's width clear any rectangle drawn on it.
  const double diagonal = std::hypot(double(imgRes.lx), double(imgRes.ly));
  p.setFont(info.font);
  const QFontMetricsF fm(info.font);
  for (CameraRectData &data : camRectDataList) {
    p.setPen(QPen(info.lineColor, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(data.polygon);
    bool crossHidden = false;
    if (info.lineCenter && info.graduationInterval > 0)
      for (int f : data.frames)
        if (f % info.graduationInterval == 0) crossHidden = true;
    if (!crossHidden) {
      p.setPen(QPen(info.lineColor, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      p.drawLine(data.centerCrossPoints[0], data.centerCrossPoints[1]);
      p.drawLine(data.centerCrossPoints[2], data.centerCrossPoints[3]);
    }
    std::sort(data.frames.begin(), data.frames.end());
    const QString text = framesToString(data.frames);
    const QRectF box   = fm.boundingRect(text);
    QPointF origin     = data.textPos + QPointF(5.0, 0.0);
    QRectF guard(origin.x() + box.x() - 5.0, origin.y() + box.y(), box.width() + 10.0,
                 box.height());
    if (!data.offsetVec.isNull()) {
      const QPointF step = data.offsetVec.toPointF();
      const int maxSteps = int(std::ceil(diagonal + guard.width())) + 1;
      for (int i = 0; i < maxSteps && QPolygonF(guard).intersects(data.polygon); ++i) {
        origin += step;
        guard.translate(step);
      }
    }
    p.setBrush(info.lineColor);
    drawOutlinedText(p, origin, text);
  }

  QFont smallFont = info.font;
  smallFont.setPixelSize(info.font.pixelSize() * 2 / 3);
  p.setFont(smallFont);
  const QFontMetricsF smallFm(smallFont);
  const bool rightNumbers =
      info.numberAt == Qt::TopRightCorner || info.numberAt == Qt::BottomRightCorner;
  for (auto it = trackPaths.cbegin(); it != trackPaths.cend(); ++it) {
    const int c           = it.key();
    const bool isCorner   = c != Center;
    const QPen linePen(info.lineColor, 1.0, info.lineCenter && isCorner ? Qt::DashLine : Qt::SolidLine,
                       Qt::SquareCap, Qt::BevelJoin);
    p.setPen(linePen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(it.value());
    if (info.graduationInterval == 0 || (info.lineCenter && isCorner)) continue;

    QList<QPair<QPointF, QList<int>>> graduations;
    for (int f = 0; f < frameCount; f += info.graduationInterval) {
      const QPointF gPos = cornerPointsTrack[f][c];
      const QPointF prev = f > 0 ? cornerPointsTrack[f - 1][c] : gPos;
      const QPointF next = f < frameCount - 1 ? cornerPointsTrack[f + 1][c] : gPos;
      const QVector2D v  = QVector2D(next - prev).normalized();
      p.setPen(linePen);
      p.drawLine(QPointF(gPos.x() + 5 * v.y(), gPos.y() - 5 * v.x()),
                 QPointF(gPos.x() - 5 * v.y(), gPos.y() + 5 * v.x()));
      if (!info.numbersOnLine || (isCorner && rectFrames.contains(f))) continue;
      auto g = std::find_if(graduations.begin(), graduations.end(),
                            [&](const QPair<QPointF, QList<int>> &e) { return e.first == gPos; });
      if (g != graduations.end())
        g->second.append(f);
      else
        graduations.append({gPos, {f}});
    }
    for (auto &g : graduations) {
      std::sort(g.second.begin(), g.second.end());
      const QString text = framesToString(g.second);
      const QRectF box   = smallFm.boundingRect(text);
      const QPointF origin =
          rightNumbers ? QPointF(g.first.x() + 5.0, g.first.y())
                       : QPointF(g.first.x() - box.width() - 5.0, g.first.y());
      p.setBrush(info.lineColor);
      drawOutlinedText(p, origin, text);
    }
  }
  p.end();
  return img;
}

// ---------------------------------------------------------------- the dialog

namespace {

QLabel *formLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

void selectItemData(QComboBox *combo, int data) {
  combo->setCurrentIndex(combo->findData(data, Qt::UserRole, Qt::MatchExactly));
}

int currentData(QComboBox *combo) {
  return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

}  // namespace

ExportCameraTrackPopup::ExportCameraTrackPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, false, "ExportCameraTrack") {
  setWindowTitle(tr("Export Camera Track"));
  setObjectName("ExportCameraTrackPopup");

  m_previewPane = new CameraTrackPreviewPane(this);
  m_previewArea = new CameraTrackPreviewArea(this);
  m_previewArea->setObjectName("CameraTrackPreviewArea");
  m_previewArea->setBackgroundRole(QPalette::Dark);
  m_previewArea->setAlignment(Qt::AlignCenter);
  m_previewArea->setStyleSheet("background-color:gray;");
  m_previewArea->setWidget(m_previewPane);
  // The options column would otherwise squeeze the picture to a strip.
  m_previewArea->setMinimumWidth(400);

  m_targetColumnCombo = new QComboBox(this);
  m_targetColumnCombo->setObjectName("CameraTrackTargetColumn");
  m_targetColumnCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_bgOpacityField = new RkGui::DoubleField(this, true, 2);
  m_bgOpacityField->setObjectName("CameraTrackBgOpacity");
  m_bgOpacityField->setRange(0.0, 1.0);
  m_bgOpacityField->setValue(0.5);
  m_lineColorFld = new RkGui::ColorField(this, false, TPixel32(255, 0, 0), 40);
  m_lineColorFld->setObjectName("CameraTrackLineColor");

  m_cameraRectOnKeysCB = new QCheckBox(tr("Draw On Keyframes"), this);
  m_cameraRectOnTagsCB = new QCheckBox(tr("Draw On Navigation Tags"), this);
  m_cameraRectFramesEdit = new QLineEdit(this);
  m_cameraRectFramesEdit->setObjectName("CameraTrackRectFrames");
  m_cameraRectFramesEdit->setValidator(
      new QRegExpValidator(QRegExp("^(\\d+,)*\\d+$"), m_cameraRectFramesEdit));
  m_cameraRectFramesEdit->setToolTip(
      tr("Specify frame numbers where the camera rectangles will be drawn. Separate numbers by "
         "comma \",\" ."));
  m_lineTL_CB       = new QCheckBox(tr("Top Left"), this);
  m_lineTR_CB       = new QCheckBox(tr("Top Right"), this);
  m_lineCenter_CB   = new QCheckBox(tr("Center"), this);
  m_lineBL_CB       = new QCheckBox(tr("Bottom Left"), this);
  m_lineBR_CB       = new QCheckBox(tr("Bottom Right"), this);
  m_numbersOnLineCB = new QCheckBox(tr("Draw Numbers On Track Line"), this);
  m_cameraRectOnKeysCB->setObjectName("CameraTrackOnKeys");
  m_cameraRectOnTagsCB->setObjectName("CameraTrackOnTags");
  m_lineTL_CB->setObjectName("CameraTrackLineTL");
  m_lineTR_CB->setObjectName("CameraTrackLineTR");
  m_lineCenter_CB->setObjectName("CameraTrackLineCenter");
  m_lineBL_CB->setObjectName("CameraTrackLineBL");
  m_lineBR_CB->setObjectName("CameraTrackLineBR");
  m_numbersOnLineCB->setObjectName("CameraTrackNumbersOnLine");

  m_numberAtCombo = new QComboBox(this);
  m_numberAtCombo->setObjectName("CameraTrackNumberAt");
  m_numberAtCombo->addItem(tr("Top Left"), int(Qt::TopLeftCorner));
  m_numberAtCombo->addItem(tr("Top Right"), int(Qt::TopRightCorner));
  m_numberAtCombo->addItem(tr("Bottom Left"), int(Qt::BottomLeftCorner));
  m_numberAtCombo->addItem(tr("Bottom Right"), int(Qt::BottomRightCorner));
  m_graduationIntervalCombo = new QComboBox(this);
  m_graduationIntervalCombo->setObjectName("CameraTrackGraduation");
  m_graduationIntervalCombo->addItem(tr("None"), 0);
  m_graduationIntervalCombo->addItem(tr("All frames"), 1);
  for (int n : {2, 3, 4, 5, 6, 8, 10, 12})
    m_graduationIntervalCombo->addItem(tr("Every %1 frames").arg(n), n);
  m_fontCombo    = new QFontComboBox(this);
  m_fontCombo->setObjectName("CameraTrackFont");
  m_fontSizeEdit = new RkGui::IntLineEdit(this, 30, 5, 300);
  m_fontSizeEdit->setObjectName("CameraTrackFontSize");
  auto *exportBtn = new QPushButton(tr("Export"), this);
  exportBtn->setObjectName("CameraTrackExportButton");
  auto *cancelBtn = new QPushButton(tr("Cancel"), this);
  exportBtn->setFocusPolicy(Qt::NoFocus);
  cancelBtn->setFocusPolicy(Qt::NoFocus);

  auto *mainLayout = new QHBoxLayout();
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(5);
  mainLayout->addWidget(m_previewArea, 1);
  auto *rightLayout = new QVBoxLayout();
  rightLayout->setContentsMargins(10, 10, 10, 10);
  rightLayout->setSpacing(10);
  rightLayout->setAlignment(Qt::AlignCenter);

  auto *topGrid = new QGridLayout();
  topGrid->setContentsMargins(0, 0, 0, 0);
  topGrid->setHorizontalSpacing(5);
  topGrid->setVerticalSpacing(10);
  topGrid->addWidget(formLabel(tr("Target Column:"), this), 0, 0);
  topGrid->addWidget(m_targetColumnCombo, 0, 1, Qt::AlignLeft);
  topGrid->addWidget(formLabel(tr("Background:"), this), 1, 0);
  topGrid->addWidget(m_bgOpacityField, 1, 1);
  topGrid->addWidget(formLabel(tr("Line Color:"), this), 2, 0);
  topGrid->addWidget(m_lineColorFld, 2, 1, Qt::AlignLeft);
  topGrid->setColumnStretch(1, 1);
  rightLayout->addLayout(topGrid);

  auto *rectBox  = new QGroupBox(tr("Camera Rectangles"), this);
  auto *rectGrid = new QGridLayout(rectBox);
  rectGrid->setContentsMargins(10, 10, 10, 10);
  rectGrid->setHorizontalSpacing(5);
  rectGrid->setVerticalSpacing(10);
  rectGrid->addWidget(m_cameraRectOnKeysCB, 0, 0, 1, 2);
  rectGrid->addWidget(m_cameraRectOnTagsCB, 1, 0, 1, 2);
  rectGrid->addWidget(formLabel(tr("Specify Frames Manually:"), rectBox), 2, 0);
  rectGrid->addWidget(m_cameraRectFramesEdit, 2, 1);
  rightLayout->addWidget(rectBox);

  auto *lineBox  = new QGroupBox(tr("Track Lines"), this);
  auto *lineGrid = new QGridLayout(lineBox);
  lineGrid->setContentsMargins(10, 10, 10, 10);
  lineGrid->setHorizontalSpacing(10);
  lineGrid->setVerticalSpacing(10);
  lineGrid->addWidget(m_lineTL_CB, 0, 0);
  lineGrid->addWidget(m_lineTR_CB, 0, 1);
  lineGrid->addWidget(m_lineCenter_CB, 1, 0, Qt::AlignRight);
  lineGrid->addWidget(m_lineBL_CB, 2, 0);
  lineGrid->addWidget(m_lineBR_CB, 2, 1);
  lineGrid->addWidget(formLabel(tr("Graduation Marks Interval:"), lineBox), 3, 0);
  lineGrid->addWidget(m_graduationIntervalCombo, 3, 1, Qt::AlignLeft);
  rightLayout->addWidget(lineBox);

  auto *numberBox  = new QGroupBox(tr("Frame Numbers"), this);
  auto *numberGrid = new QGridLayout(numberBox);
  numberGrid->setContentsMargins(10, 10, 10, 10);
  numberGrid->setHorizontalSpacing(5);
  numberGrid->setVerticalSpacing(10);
  numberGrid->addWidget(formLabel(tr("Camera Rect Corner:"), numberBox), 0, 0);
  numberGrid->addWidget(m_numberAtCombo, 0, 1);
  numberGrid->addWidget(m_numbersOnLineCB, 1, 0, 1, 2);
  numberGrid->addWidget(formLabel(tr("Font Family:"), numberBox), 2, 0);
  numberGrid->addWidget(m_fontCombo, 2, 1);
  numberGrid->addWidget(formLabel(tr("Font Size:"), numberBox), 3, 0);
  numberGrid->addWidget(m_fontSizeEdit, 3, 1);
  rightLayout->addWidget(numberBox);

  rightLayout->addStretch();
  auto *buttons = new QHBoxLayout();
  buttons->setContentsMargins(5, 5, 5, 5);
  buttons->setSpacing(20);
  buttons->addWidget(exportBtn);
  buttons->addWidget(cancelBtn);
  rightLayout->addLayout(buttons);
  mainLayout->addLayout(rightLayout);
  m_topLayout->addLayout(mainLayout, 1);

  loadSettings();

  for (QComboBox *combo : {m_targetColumnCombo, m_graduationIntervalCombo, m_numberAtCombo})
    connect(combo, QOverload<int>::of(&QComboBox::activated), this,
            &ExportCameraTrackPopup::updatePreview);
  connect(m_bgOpacityField, &RkGui::DoubleField::valueChanged, this,
          &ExportCameraTrackPopup::updatePreview);
  connect(m_lineColorFld, &RkGui::ColorField::colorChanged, this,
          &ExportCameraTrackPopup::updatePreview);
  for (QCheckBox *cb : {m_cameraRectOnKeysCB, m_cameraRectOnTagsCB, m_lineTL_CB, m_lineTR_CB,
                        m_lineCenter_CB, m_lineBL_CB, m_lineBR_CB, m_numbersOnLineCB})
    connect(cb, &QCheckBox::clicked, this, &ExportCameraTrackPopup::updatePreview);
  connect(m_cameraRectFramesEdit, &QLineEdit::editingFinished, this,
          &ExportCameraTrackPopup::updatePreview);
  connect(m_fontSizeEdit, &QLineEdit::editingFinished, this,
          &ExportCameraTrackPopup::updatePreview);
  connect(m_fontCombo, &QFontComboBox::currentFontChanged, this,
          &ExportCameraTrackPopup::updatePreview);
  connect(cancelBtn, &QPushButton::clicked, this, &QWidget::close);
  connect(exportBtn, &QPushButton::clicked, this, &ExportCameraTrackPopup::onExport);
}

void ExportCameraTrackPopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  initialize();
}

void ExportCameraTrackPopup::closeEvent(QCloseEvent *event) {
  saveSettings();
  RkGui::Dialog::closeEvent(event);
}

void ExportCameraTrackPopup::initialize() {
  updateTargetColumnComboItems();
  updatePreview();
}

void ExportCameraTrackPopup::updateTargetColumnComboItems() {
  m_targetColumnCombo->clear();
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  for (int col = 0; col < xsh->getColumnCount(); ++col) {
    TXshSimpleLevel *sl = firstRasterLevel(xsh, col);
    if (!sl) continue;
    m_targetColumnCombo->addItem(
        tr("Col %1 (%2)").arg(col + 1).arg(QString::fromStdWString(sl->getName())), col);
  }
}

void ExportCameraTrackPopup::getInfoFromUI(ExportCameraTrackInfo &info) {
  if (m_targetColumnCombo->count() == 0) return;
  info.columnId  = m_targetColumnCombo->currentData().toInt();
  info.bgOpacity = m_bgOpacityField->getValue();
  const TPixel32 c = m_lineColorFld->getColor();
  info.lineColor   = QColor(c.r, c.g, c.b);
  info.cameraRectOnKeys = m_cameraRectOnKeysCB->isChecked();
  info.cameraRectOnTags = m_cameraRectOnTagsCB->isChecked();
  info.cameraRectFrames.clear();
  for (const QString &part : m_cameraRectFramesEdit->text().split(",", Qt::SkipEmptyParts)) {
    bool ok         = false;
    const int frame = part.toInt(&ok);
    if (ok) info.cameraRectFrames.insert(frame - 1);
  }
  info.lineTL             = m_lineTL_CB->isChecked();
  info.lineTR             = m_lineTR_CB->isChecked();
  info.lineCenter         = m_lineCenter_CB->isChecked();
  info.lineBL             = m_lineBL_CB->isChecked();
  info.lineBR             = m_lineBR_CB->isChecked();
  info.graduationInterval = currentData(m_graduationIntervalCombo);
  info.numberAt           = Qt::Corner(currentData(m_numberAtCombo));
  info.numbersOnLine      = m_numbersOnLineCB->isChecked();
  info.font               = m_fontCombo->currentFont();
  info.font.setPixelSize(m_fontSizeEdit->getValue());
}

void ExportCameraTrackPopup::updatePreview() {
  ExportCameraTrackInfo info;
  getInfoFromUI(info);
  if (info.columnId == -1) return;
  m_previewPane->setPixmap(QPixmap::fromImage(generateCameraTrackImg(info)));
}

void ExportCameraTrackPopup::loadSettings() {
  m_bgOpacityField->setValue(CameraTrackExportBgOpacity);
  const QColor color(QString::fromStdString(CameraTrackExportLineColor));
  // An unreadable name gives black, as an invalid colour's channels are 0.
  m_lineColorFld->setColor(
      color.isValid() ? TPixel32(color.red(), color.green(), color.blue()) : TPixel32(0, 0, 0));
  m_cameraRectOnKeysCB->setChecked(CameraTrackExportCamRectOnKeys != 0);
  m_cameraRectOnTagsCB->setChecked(CameraTrackExportCamRectOnTags != 0);
  m_lineTL_CB->setChecked(CameraTrackExportLineTL != 0);
  m_lineTR_CB->setChecked(CameraTrackExportLineTR != 0);
  m_lineCenter_CB->setChecked(CameraTrackExportLineCenter != 0);
  m_lineBL_CB->setChecked(CameraTrackExportLineBL != 0);
  m_lineBR_CB->setChecked(CameraTrackExportLineBR != 0);
  selectItemData(m_graduationIntervalCombo, CameraTrackExportGraduationInterval);
  selectItemData(m_numberAtCombo, CameraTrackExportNumberAt);
  m_numbersOnLineCB->setChecked(CameraTrackExportNumbersOnLine != 0);
  const QString family = QString::fromStdString(CameraTrackExportFont);
  if (!family.isEmpty()) m_fontCombo->setCurrentFont(QFont(family));
  m_fontSizeEdit->setValue(CameraTrackExportFontSize);
}

void ExportCameraTrackPopup::saveSettings() {
  CameraTrackExportBgOpacity = m_bgOpacityField->getValue();
  const TPixel32 c           = m_lineColorFld->getColor();
  CameraTrackExportLineColor = QColor(c.r, c.g, c.b).name().toStdString();
  CameraTrackExportCamRectOnKeys      = m_cameraRectOnKeysCB->isChecked() ? 1 : 0;
  CameraTrackExportCamRectOnTags      = m_cameraRectOnTagsCB->isChecked() ? 1 : 0;
  CameraTrackExportLineTL             = m_lineTL_CB->isChecked() ? 1 : 0;
  CameraTrackExportLineTR             = m_lineTR_CB->isChecked() ? 1 : 0;
  CameraTrackExportLineCenter         = m_lineCenter_CB->isChecked() ? 1 : 0;
  CameraTrackExportLineBL             = m_lineBL_CB->isChecked() ? 1 : 0;
  CameraTrackExportLineBR             = m_lineBR_CB->isChecked() ? 1 : 0;
  CameraTrackExportGraduationInterval = m_graduationIntervalCombo->currentData().toInt();
  CameraTrackExportNumberAt           = m_numberAtCombo->currentData().toInt();
  CameraTrackExportNumbersOnLine      = m_numbersOnLineCB->isChecked() ? 1 : 0;
  CameraTrackExportFont               = m_fontCombo->currentFont().family().toStdString();
  CameraTrackExportFontSize           = m_fontSizeEdit->getValue();
}

TFilePath ExportCameraTrackPopup::checkedExportPath(const TFilePath &path) {
  const std::string type = path.getUndottedType();
  if (type.empty()) return path.withType("tif");
  static const std::vector<std::string> types{"jpg", "jpeg", "bmp", "png", "tif"};
  if (std::find(types.begin(), types.end(), type) != types.end()) return path;
  RkGui::MsgBoxInPopup(
      RkGui::WARNING,
      tr("Please specify one of the following file formats; jpg, jpeg, bmp, png, and tif"));
  return TFilePath();
}

void ExportCameraTrackPopup::onExport() {
  ExportCameraTrackInfo info;
  getInfoFromUI(info);
  if (info.columnId == -1) return;
  const QImage img = generateCameraTrackImg(info);

  static GenericSaveFilePopup *savePopup = nullptr;
  if (!savePopup) {
    savePopup = new GenericSaveFilePopup(tr("Export Camera Track Image"));
    savePopup->setFilterTypes({"jpg", "jpeg", "bmp", "png", "tif"});
  }
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  TXsheet *xsh      = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (scene->isUntitled())
    savePopup->setFolder(TProjectManager::instance()->getCurrentProject()->getScenesPath());
  else
    savePopup->setFolder(scene->decodeFilePath(scene->getScenePath()).getParentDir());
  TStageObject *camera = xsh->getStageObject(xsh->getStageObjectTree()->getCurrentCameraId());
  savePopup->setFilename(TFilePath(camera->getName() + ".tif"));

  const TFilePath chosen = savePopup->getPath();
  if (chosen.isEmpty()) return;
  const TFilePath fp = checkedExportPath(chosen);
  if (fp.isEmpty()) return;
  // A column that no longer starts with a raster drawing gives no image.
  if (img.isNull()) return;

  // Written whole through the safe-save path; a failure is said, not hidden.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QByteArray format = QByteArray::fromStdString(fp.getUndottedType());
  try {
    if (!img.save(&buffer, format.constData()))
      throw TSystemException(fp, L"The image could not be encoded.");
    ReplacingFile::writeFile(fp, bytes);
  } catch (const TException &e) {
    RkGui::error(tr("Couldn't save the file %1.\n%2")
                     .arg(fp.getQString(), QString::fromStdWString(e.getMessage())));
  }
}

void installExportCameraTrackPopup() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler =
      new OpenPopupCommandHandler<ExportCameraTrackPopup>("MI_ExportCameraTrack");
  (void)handler;
}
