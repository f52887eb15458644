#include "exportxsheetpdf.h"

#include "tvpjsonio.h"
#include "xdtsio.h"

#include "menuitemhandlers.h"
#include "tapp.h"

#include "colorfield.h"
#include "filefield.h"
#include "intlineedit.h"

#include "kravofolder.h"
#include "kravoscene.h"
#include "orientation.h"
#include "preferences.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshlevelcolumn.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "txshsoundtextcolumn.h"
#include "txshsoundtextlevel.h"

#include "replacingfile.h"

#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "tlevelio.h"
#include "tsystem.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSet>
#include <QRegularExpression>
#include <QMainWindow>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QImageReader>
#include <QScrollBar>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace XSheetPDFTemplateParamIDs {
const std::string BodyAmount = "BodyAmount", BodyWidth = "BodyWidth", BodyHeight = "BodyHeight",
                  BodyHMargin = "BodyHMargin", BodyTop = "BodyTop", HeaderHeight = "HeaderHeight",
                  KeyColWidth = "KeyColWidth", KeyColAmount = "KeyColAmount",
                  LastKeyColWidth = "LastKeyColWidth", DialogColWidth = "DialogColWidth",
                  CellsColWidth = "CellsColWidth", CellsColAmount = "CellsColAmount",
                  CameraColWidth = "CameraColWidth", CameraColAmount = "CameraColAmount",
                  RowHeight = "RowHeight", OneSecHeight = "1SecHeight",
                  FrameLength = "FrameLength", InfoOriginLeft = "InfoOriginLeft",
                  InfoOriginTop = "InfoOriginTop", InfoTitleHeight = "InfoTitleHeight",
                  InfoBodyHeight = "InfoBodyHeight", MemoLinesAmount = "MemoLinesAmount",
                  ExtraCellsColAmount = "ExtraCellsColAmount", DrawCameraGrid = "DrawCameraGrid",
                  DrawCameraHeaderGrid  = "DrawCameraHeaderGrid",
                  DrawCameraHeaderLabel = "DrawCameraHeaderLabel",
                  DrawCellsHeaderLabel  = "DrawCellsHeaderLabel",
                  TranslateBodyLabel    = "TranslateBodyLabel",
                  TranslateInfoLabel = "TranslateInfoLabel", IsBlockBorderThick = "IsBlockBorderThick",
                  ThinLineWidth = "ThinLineWidth", ThickLineWidth = "ThickLineWidth",
                  BodyOutlineWidth = "BodyOutlineWidth";
}

using namespace XSheetPDFTemplateParamIDs;

namespace {

TEnv::StringVar XShPdfExportTemplate("XShPdfExportTemplate", "B4_6sec");
TEnv::IntVar XShPdfExportOutputArea("XShPdfExportOutputArea", 1);
TEnv::StringVar XShPdfExportLineColor("XShPdfExportLineColor",
                                      QColor(128, 196, 128).name().toStdString());
TEnv::IntVar XShPdfExportPrintDateTime("XShPdfExportPrintDateTime", 0);
TEnv::IntVar XShPdfExportPrintScenePath("XShPdfExportPrintScenePath", 0);
TEnv::IntVar XShPdfExportPrintSoundtrack("XShPdfExportPrintSoundtrack", 0);
TEnv::IntVar XShPdfExportSerialFrameNumber("XShPdfExportSerialFrameNumber", 0);
TEnv::IntVar XShPdfExportLevelNameOnBottom("XShPdfExportLevelNameOnBottom", 0);
TEnv::IntVar XShPdfExportPrintSceneName("XShPdfExportPrintSceneName", 0);
TEnv::IntVar XShPdfExportPrintDialogue("XShPdfExportPrintDialogue", 0);
TEnv::StringVar XShPdfExportTemplateFont("XShPdfExportTemplateFont", "");
TEnv::StringVar XShPdfExportOutputFont("XShPdfExportOutputFont", "");
TEnv::IntVar XShPdfExportLogoPreference("XShPdfExportLogoPreference", 0);
TEnv::StringVar XShPdfExportLogoText("XShPdfExportLogoText", "");
TEnv::StringVar XShPdfExportImgPath("XShPdfExportImgPath", "");
TEnv::IntVar XShPdfExportContinuousLineThres("XShPdfExportContinuousLineThres", 0);
TEnv::IntVar XShPdfExportTick1Id("XShPdfExportTick1Id", -1);
TEnv::IntVar XShPdfExportTick2Id("XShPdfExportTick2Id", -1);
TEnv::IntVar XShPdfExportKeyId("XShPdfExportKeyId", -1);
TEnv::IntVar XShPdfExportTick1Type("XShPdfExportTick1Type", 0);
TEnv::IntVar XShPdfExportTick2Type("XShPdfExportTick2Type", 0);

QString pdfTr(const char *text, const char *disambiguation = "XSheetPDF") {
  return QCoreApplication::translate("XSheetPDFTemplate", text, disambiguation);
}


QFont sizedFont(const QFont &base, int pixelSize, bool spaced = false) {
  QFont f(base);
  f.setPixelSize(std::max(1, pixelSize));
  if (spaced) f.setLetterSpacing(QFont::PercentageSpacing, 100);
  return f;
}

// Letters spread over a centred box when they fit, else simply centred.
void doDrawText(QPainter &p, const QString &t, const QRect &rect) {
  const QFontMetrics fm(p.font());
  const int a  = fm.boundingRect("A").width();
  const int bw = fm.boundingRect(t).width();
  const int tw = bw + a * (t.size() - 1);
  if (tw < rect.width() - 2 * a) {
    const int spread = bw + 2 * a * (t.size() - 1);
    const int boxW   = spread < rect.width() - 4 * a ? spread : tw;
    const QRect box(rect.center().x() - boxW / 2, rect.top(), boxW, rect.height());
    p.drawText(box, Qt::AlignJustify | Qt::AlignVCenter | Qt::TextJustificationForced, t);
  } else {
    p.drawText(rect, Qt::AlignCenter, t);
  }
}

void setFontFittingRectWidth(QPainter &p, const QString &t, const QRect &rect) {
  QFont f(p.font());
  int size = rect.height() - 8;
  f.setPixelSize(std::max(1, size));
  while (size >= 32 && QFontMetrics(f).boundingRect(t).width() >= rect.width() - 15) {
    size -= 2;
    f.setPixelSize(size);
  }
  p.setFont(f);
}

QRect mapped(const QPainter &p, const QRect &r) { return p.worldTransform().mapRect(r); }

void decoSceneInfo(QPainter &p, QRect rect, QMap<XSheetPDFDataType, QRect> &dataRects, bool) {
  dataRects[Data_SceneName] = mapped(p, rect);
}

void decoTimeInfo(QPainter &p, QRect rect, QMap<XSheetPDFDataType, QRect> &dataRects,
                  bool translate) {
  p.save();
  const int W = rect.width(), H = rect.height(), half = H / 2;
  QFont f  = sizedFont(p.font(), half - 16, true);
  int size = half - 16;
  const QString plus = translate ? pdfTr("+") : QString("+");
  while (size > 31 && QFontMetrics(f).boundingRect(plus).width() >= W / 12) {
    size -= 3;
    f.setPixelSize(size);
  }
  p.setFont(f);
  p.drawText(QRect(0, 0, W / 2, half), Qt::AlignRight | Qt::AlignVCenter,
             translate ? pdfTr("'", "XSheetPDF:second") : QString("'"));
  dataRects[Data_Second] = mapped(p, QRect(0, 0, W / 2, H));
  p.translate(W / 2, 0);
  p.drawText(QRect(0, 0, W / 2, half - 8), Qt::AlignRight | Qt::AlignVCenter,
             translate ? pdfTr("\"", "XSheetPDF:frame") : QString("\""));
  dataRects[Data_Frame] = mapped(p, QRect(0, 0, W / 2, H));
  p.translate(0, half);
  p.drawText(QRect(0, 0, W / 2, half), Qt::AlignLeft | Qt::AlignVCenter, plus);
  p.restore();
}

void decoSheet(QPainter &p, QRect rect, QMap<XSheetPDFDataType, QRect> &dataRects,
               bool translate, bool inverted) {
  p.save();
  const int W = rect.width(), H = rect.height(), half = H / 2;
  const QString tot = translate ? pdfTr("TOT") : QString("TOT");
  const QString th  = translate ? pdfTr("th") : QString("th");
  QFont f  = sizedFont(p.font(), half - 16, true);
  int size = half - 16;
  while (size > 31 && QFontMetrics(f).boundingRect(tot).width() >= W / 6) {
    size -= 3;
    f.setPixelSize(size);
  }
  p.setFont(f);
  p.drawLine(rect.topRight(), rect.bottomLeft());
  p.drawText(QRect(0, 0, W / 2, half), Qt::AlignRight | Qt::AlignVCenter, inverted ? tot : th);
  dataRects[inverted ? Data_TotalPages : Data_CurrentPage] =
      mapped(p, QRect(0, 0, W / 2 - (W / 2) / 4, half + 16));
  p.translate(W / 2, half);
  p.drawText(QRect(0, 0, W / 2 - 8, half), Qt::AlignRight | Qt::AlignVCenter, inverted ? th : tot);
  dataRects[inverted ? Data_CurrentPage : Data_TotalPages] =
      mapped(p, QRect(QPoint(0, -16), QPoint(W / 2 - 1 - (W / 2) / 4, half - 1)));
  p.restore();
}

void decoSheetInfo(QPainter &p, QRect r, QMap<XSheetPDFDataType, QRect> &d, bool t) {
  decoSheet(p, r, d, t, false);
}
void decoSheetInfoInv(QPainter &p, QRect r, QMap<XSheetPDFDataType, QRect> &d, bool t) {
  decoSheet(p, r, d, t, true);
}

int pageCountFor(int n, int perPage) {
  if (perPage <= 0) return 1;
  return n / perPage + ((n % perPage != 0 || n == 0) ? 1 : 0);
}

}  // namespace

int mm2px(double mm) { return int(std::lround(mm * 400.0 / 25.4)); }

QPixmap tickMarkPm(TickMarkType type, int size, bool withBG) {
  QPixmap pm(size, size);
  pm.fill(withBG ? Qt::white : Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, size / 15.0));
  const QPointF c(size / 2.0, size / 2.0);
  switch (type) {
  case TickMark_Dot:
    p.setBrush(Qt::black);
    p.drawEllipse(c, size * 0.1, size * 0.1);
    break;
  case TickMark_Circle:
    p.drawEllipse(c, size * 0.4, size * 0.4);
    break;
  case TickMark_Filled:
    p.setBrush(Qt::black);
    p.drawEllipse(c, size * 0.4, size * 0.4);
    break;
  case TickMark_Asterisk: {
    QFont f = p.font();
    f.setPixelSize(std::max(1, size));
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "*");
    break;
  }
  }
  return pm;
}

// ---------------------------------------------------------------- template

XSheetPDFTemplate::XSheetPDFTemplate(const XSheetPDFColumns &columns, int duration)
    : m_columns(columns), m_duration(duration) {}

int XSheetPDFTemplate::param(const std::string &id, int defaultValue) const {
  auto it = m_params.find(id);
  if (it == m_params.end()) return defaultValue;
  return it->second;
}

void XSheetPDFTemplate::computeDerived() {
  m_p.bodylabelTextSize_Large = param(HeaderHeight) - 47;
  m_p.bodylabelTextSize_Small = param(HeaderHeight) / 2 - 16;
  m_p.keyBlockWidth =
      param(KeyColWidth) * param(KeyColAmount) + param(LastKeyColWidth);
  m_p.cellsBlockWidth  = param(CellsColWidth) * param(CellsColAmount);
  m_p.cameraBlockWidth = param(CameraColWidth) * param(CameraColAmount);
  m_p.infoHeaderHeight = param(InfoTitleHeight) + param(InfoBodyHeight);
}

void XSheetPDFTemplate::addInfo(int width, const QString &label, DecoFunc f) {
  m_p.array_Infos.append({width, label, f});
}

void XSheetPDFTemplate::setInfo(const XSheetPDFFormatInfo &info) {
  m_info = info;
  auto pen = [&](int width) {
    return QPen(QBrush(info.lineColor), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  };
  thinPen        = pen(param(ThinLineWidth, 4));
  thickPen       = pen(param(ThickLineWidth, 8));
  bodyOutlinePen = pen(param(BodyOutlineWidth, 8));
  blockBorderPen = param(IsBlockBorderThick) > 0 ? thickPen : thinPen;
  if (info.exportArea == Area_Cells && param(ExtraCellsColAmount) > 0) {
    const int n = m_columns.size();
    if (pageCountFor(n, param(CellsColAmount) + param(ExtraCellsColAmount)) <
        pageCountFor(n, param(CellsColAmount)))
      m_useExtraColumns = true;
  }
}

QSize XSheetPDFTemplate::logoPixelSize() const {
  if (!m_dataRects.contains(Data_Logo)) return QSize();
  return m_dataRects.value(Data_Logo).size();
}

int XSheetPDFTemplate::framePageCount() const {
  const int len = std::max(1, param(FrameLength, 1));
  return m_duration / len + ((m_duration % len != 0 || m_duration == 0) ? 1 : 0);
}

int XSheetPDFTemplate::columnsInPage() const {
  if (m_info.exportArea == Area_Cells)
    return param(CellsColAmount) + (m_useExtraColumns ? param(ExtraCellsColAmount) : 0);
  return param(KeyColAmount) + (param(LastKeyColWidth) > 0 ? 1 : 0);
}

int XSheetPDFTemplate::parallelPageCount() const {
  return pageCountFor(m_columns.size(), columnsInPage());
}

bool XSheetPDFTemplate::isUsable(ExportArea area) const {
  const int frames = param(FrameLength);
  if (frames < 1 || frames > 72 * param(BodyAmount)) return false;
  if (param(RowHeight) <= 0 || param(DialogColWidth) <= 0) return false;
  const int cols = area == Area_Cells
                       ? param(CellsColAmount)
                       : param(KeyColAmount) + (param(LastKeyColWidth) > 0 ? 1 : 0);
  return cols > 0;
}

void XSheetPDFTemplate::initializePage(QPdfWriter &writer) const {
  QPageLayout layout(QPageSize(m_p.documentPageSize), QPageLayout::Portrait, m_p.documentMargin,
                     QPageLayout::Millimeter, QMarginsF());
  writer.setPageLayout(layout);
  writer.setResolution(400);
}

QPixmap XSheetPDFTemplate::initializePreview() const {
  const QPageSize size(m_p.documentPageSize);
  const QSizeF def = size.definitionSize();
  QSize px;
  if (size.definitionUnits() == QPageSize::Millimeter)
    px = QSize(mm2px(def.width()), mm2px(def.height()));
  else if (size.definitionUnits() == QPageSize::Inch)
    px = QSize(int(def.width() * 400), int(def.height() * 400));
  else {
    qWarning("unsupported unit");
    return QPixmap();
  }
  QPixmap pm(px);
  pm.fill(Qt::white);
  return pm;
}

namespace {

// A text holding an unquoted comma comes back from an INI file as a list:
// the parts joined again are the text as written ("B4 size, 6 seconds sheet").
QString iniText(const QVariant &v) {
  return v.type() == QVariant::StringList ? v.toStringList().join(", ") : v.toString();
}

}  // namespace

XSheetPDFTemplate_B4_6sec::XSheetPDFTemplate_B4_6sec(const XSheetPDFColumns &columns,
                                                     int duration)
    : XSheetPDFTemplate(columns, duration) {
  m_p.documentPageSize = QPageSize::JisB4;
  m_p.documentMargin   = QMarginsF(9.5, 6, 8.5, 6);
  m_params = {{BodyAmount, 2},      {BodyWidth, 1843},      {BodyHeight, 4969},
              {BodyHMargin, 79},    {BodyTop, 575},         {HeaderHeight, 102},
              {KeyColWidth, 79},    {KeyColAmount, 4},      {LastKeyColWidth, 110},
              {DialogColWidth, 157}, {CellsColWidth, 157},  {CellsColAmount, 5},
              {CameraColWidth, 157}, {CameraColAmount, 3},  {RowHeight, 67},
              {OneSecHeight, 1622}, {FrameLength, 144},     {InfoOriginLeft, 1323},
              {InfoOriginTop, 0},   {InfoTitleHeight, 71},  {InfoBodyHeight, 134},
              {MemoLinesAmount, 3}, {ExtraCellsColAmount, 3}};
  addInfo(409, pdfTr("EPISODE"));
  addInfo(291, pdfTr("SEQ."));
  addInfo(291, pdfTr("SCENE"), decoSceneInfo);
  addInfo(630, pdfTr("TIME"), decoTimeInfo);
  addInfo(409, pdfTr("NAME"));
  addInfo(409, pdfTr("SHEET"), decoSheetInfo);
  computeDerived();
  const int infoBottom = param(InfoOriginTop) + param(InfoTitleHeight) + param(InfoBodyHeight);
  const QRect memo(QPoint(0, infoBottom + 16), QPoint(3763, param(BodyTop) - 32));
  m_dataRects[Data_Memo]                 = memo;
  m_dataRects[Data_DateTimeAndScenePath] = memo;
  m_dataRects[Data_Logo] = QRect(QPoint(0, 0), QPoint(param(InfoOriginLeft) - 1, infoBottom - 1));
}

namespace {

// INI values holding commas come back as lists; both forms are read as one text.
QStringList commaParts(const QVariant &v) {
  const QString text = v.type() == QVariant::StringList ? v.toStringList().join(",") : v.toString();
  return text.split(",", Qt::SkipEmptyParts);
}

}  // namespace

XSheetPDFTemplate_Custom::XSheetPDFTemplate_Custom(const QString &fp,
                                                   const XSheetPDFColumns &columns, int duration)
    : XSheetPDFTemplate(columns, duration) {
  QSettings s(fp, QSettings::IniFormat);
  if (!s.childGroups().contains("XSheetPDFTemplate")) return;
  s.beginGroup("XSheetPDFTemplate");
  const QString pageSize = s.value("PageSize").toString();
  m_p.documentPageSize   = pageSize == "A3"   ? QPageSize::A3
                           : pageSize == "A4" ? QPageSize::A4
                                              : QPageSize::JisB4;
  const QStringList margins = commaParts(s.value("Margin"));
  if (margins.size() == 4)
    m_p.documentMargin = QMarginsF(margins[0].toDouble(), margins[1].toDouble(),
                                   margins[2].toDouble(), margins[3].toDouble());
  s.beginGroup("Number");
  for (const QString &key : s.childKeys()) m_params[key.toStdString()] = s.value(key).toInt();
  s.endGroup();
  s.beginGroup("Length");
  for (const QString &key : s.childKeys())
    m_params[key.toStdString()] = mm2px(s.value(key).toDouble());
  s.endGroup();
  const bool translate = param(TranslateInfoLabel, 1) == 1;
  const int count      = s.beginReadArray("InfoFormats");
  for (int i = 0; i < count; ++i) {
    s.setArrayIndex(i);
    const QString label     = iniText(s.value("label"));
    const QString type      = s.value("infoType").toString();
    const DecoFunc f        = type == "Scene"      ? decoSceneInfo
                              : type == "Time"     ? decoTimeInfo
                              : type == "Sheet"    ? decoSheetInfo
                              : type == "SheetInv" ? decoSheetInfoInv
                                                   : nullptr;
    const QByteArray latin = label.toUtf8();
    addInfo(mm2px(s.value("width").toDouble()), translate ? pdfTr(latin.constData()) : label, f);
  }
  s.endArray();
  static const QMap<QString, XSheetPDFDataType> fields = {
      {"Memo", Data_Memo},
      {"Second", Data_Second},
      {"Frame", Data_Frame},
      {"TotalPages", Data_TotalPages},
      {"CurrentPage", Data_CurrentPage},
      {"DateTimeAndScenePath", Data_DateTimeAndScenePath},
      {"SceneName", Data_SceneName},
      {"Logo", Data_Logo}};
  s.beginGroup("DataFields");
  for (const QString &key : s.childKeys()) {
    const QStringList parts = commaParts(s.value(key));
    if (parts.size() != 4) continue;
    m_dataRects[fields.value(key, Data_Invalid)] =
        QRect(mm2px(parts[0].toDouble()), mm2px(parts[1].toDouble()), mm2px(parts[2].toDouble()),
              mm2px(parts[3].toDouble()));
  }
  s.endGroup();
  s.endGroup();
  computeDerived();
  m_valid = true;
}

// ---------------------------------------------------------------- the empty sheet

void XSheetPDFTemplate::drawXsheetTemplate(QPainter &p, int framePage, bool isPreview) {
  m_colLabelRects.clear();
  m_colLabelRects_bottom.clear();
  m_cellRects.clear();
  m_soundCellRects.clear();
  p.setFont(QFont(m_info.templateFontFamily));
  p.setPen(thinPen);
  p.save();
  if (isPreview)
    p.translate(mm2px(m_p.documentMargin.left()), mm2px(m_p.documentMargin.top()));
  drawLogo(p);
  drawInfoHeader(p);
  p.translate(0, param(BodyTop));
  for (int b = 0; b < param(BodyAmount); ++b) {
    drawXsheetBody(p, framePage, b);
    p.translate(param(BodyWidth) + param(BodyHMargin), 0);
  }
  p.restore();
}

void XSheetPDFTemplate::drawXsheetBody(QPainter &p, int framePage, int bodyId) {
  p.save();
  p.setPen(bodyOutlinePen);
  p.drawRect(0, 0, param(BodyWidth), param(BodyHeight));
  p.setPen(thinPen);
  drawKeyBlock(p, framePage, bodyId);
  p.translate(m_p.keyBlockWidth, 0);
  drawDialogBlock(p, framePage, bodyId);
  p.translate(param(DialogColWidth), 0);
  drawCellsBlock(p, bodyId);
  p.translate(m_p.cellsBlockWidth, 0);
  drawCameraBlock(p);
  p.restore();
}

void XSheetPDFTemplate::drawHeaderGrid(QPainter &p, int n, int w, int W) {
  const int hh = param(HeaderHeight);
  p.save();
  p.setPen(thinPen);
  p.drawLine(0, hh / 2, W, hh / 2);
  p.setPen(thickPen);
  p.drawLine(0, hh, W, hh);
  p.setPen(thinPen);
  for (int k = 1; k < n; ++k) p.drawLine(k * w, hh / 2, k * w, hh);
  p.restore();
}

void XSheetPDFTemplate::drawGrid(QPainter &p, int n, int w, int W) {
  const int rh = param(RowHeight), sec = param(OneSecHeight);
  p.save();
  for (int s = 0; s < 3; ++s) {
    for (int i = 1; i <= 24; ++i) {
      p.setPen(i % 6 == 0 ? thickPen : thinPen);
      p.drawLine(0, i * rh, W, i * rh);
    }
    p.setPen(thickPen);
    p.drawLine(0, sec, W, sec);
    p.translate(0, sec);
  }
  p.restore();
  p.save();
  p.setPen(thinPen);
  for (int k = 1; k <= n; ++k) p.drawLine(k * w, 0, k * w, 3 * sec);
  p.restore();
}

void XSheetPDFTemplate::registerColLabelRects(QPainter &p, int n, int w, int bodyId) {
  const int hh = param(HeaderHeight);
  for (int k = 0; k < n; ++k) {
    const QRect r = mapped(p, QRect(k * w, 0, w, hh / 2));
    if (bodyId == 0)
      m_colLabelRects.append({r});
    else if (k < m_colLabelRects.size())
      m_colLabelRects[k].append(r);
    if (!m_info.drawLevelNameOnBottom) continue;
    const QRect b = mapped(p, QRect(k * w, param(BodyHeight) - hh / 2, w, hh / 2));
    if (bodyId == 0)
      m_colLabelRects_bottom.append({b});
    else if (k < m_colLabelRects_bottom.size())
      m_colLabelRects_bottom[k].append(b);
  }
}

void XSheetPDFTemplate::registerCellRects(QPainter &p, int n, int w, int bodyId) {
  const int rh = param(RowHeight), sec = param(OneSecHeight);
  const int adj = (sec - 24 * rh) / 2;
  for (int k = 0; k < n; ++k) {
    QList<QRect> rects;
    for (int s = 0; s < 3; ++s)
      for (int i = 1; i <= 24; ++i) {
        QRect r(k * w, s * sec + (i - 1) * rh, w, rh);
        if (i == 1 && s > 0) r.setTop(r.top() - adj);
        if (i == 24 && s < 2) r.setBottom(r.bottom() + adj);
        rects.append(mapped(p, r));
      }
    if (bodyId == 0)
      m_cellRects.append(rects);
    else if (k < m_cellRects.size())
      m_cellRects[k].append(rects);
  }
}

void XSheetPDFTemplate::registerSoundRects(QPainter &p, int w, int) {
  const int rh = param(RowHeight), sec = param(OneSecHeight);
  const int adj = (sec - 24 * rh) / 2;
  for (int s = 0; s < 3; ++s)
    for (int i = 1; i <= 24; ++i) {
      QRect r(0, s * sec + (i - 1) * rh, w, rh);
      if (i == 1 && s > 0) r.setTop(r.top() - adj);
      if (i == 24 && s < 2) r.setBottom(r.bottom() + adj);
      m_soundCellRects.append(mapped(p, r));
    }
}

namespace {
QString bodyLabel(const XSheetPDFTemplate &t, const char *text) {
  return t.param(TranslateBodyLabel, 1) == 1 ? pdfTr(text) : QString(text);
}
}  // namespace

void XSheetPDFTemplate::drawKeyBlock(QPainter &p, int framePage, int bodyId) {
  const int hh = param(HeaderHeight), rh = param(RowHeight), sec = param(OneSecHeight);
  const int kw = param(KeyColWidth), ka = param(KeyColAmount), last = param(LastKeyColWidth);
  p.setFont(sizedFont(p.font(), m_p.bodylabelTextSize_Small));
  p.save();
  drawHeaderGrid(p, ka, kw, m_p.keyBlockWidth);
  if (m_info.exportArea == Area_Actions) {
    p.save();
    p.translate(0, hh / 2);
    registerColLabelRects(p, columnsInPage(), kw, bodyId);
    p.restore();
  }
  doDrawText(p, bodyLabel(*this, "ACTION"), QRect(0, 0, m_p.keyBlockWidth, hh / 2));
  p.translate(0, hh);
  drawGrid(p, ka, kw, m_p.keyBlockWidth);
  if (m_info.exportArea == Area_Actions) registerCellRects(p, columnsInPage(), kw, bodyId);

  p.save();
  p.setFont(sizedFont(p.font(), rh - 31, true));
  int boxW;
  if (last > 0) {
    p.translate(ka * kw, 0);
    boxW = last - 8;
  } else {
    p.translate((ka - 2) * kw, 0);
    boxW = 2 * kw - 8;
  }
  const int flen = param(FrameLength);
  for (int s = 0; s < 3; ++s) {
    for (int i = 1; i < 24; i += 2) {
      int number = bodyId * 72 + s * 24 + i + 1;
      if (m_info.serialFrameNumber) number += framePage * flen;
      p.drawText(QRect(0, s * sec + i * rh, boxW, rh), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(number));
    }
  }
  p.restore();
  p.restore();
  p.save();
  p.setPen(blockBorderPen);
  p.drawLine(m_p.keyBlockWidth, 0, m_p.keyBlockWidth, param(BodyHeight));
  p.restore();
}

void XSheetPDFTemplate::drawDialogBlock(QPainter &p, int framePage, int bodyId) {
  const int hh = param(HeaderHeight), rh = param(RowHeight), sec = param(OneSecHeight);
  const int dw = param(DialogColWidth);
  p.save();
  QFont f  = sizedFont(p.font(), m_p.bodylabelTextSize_Large, true);
  int size = m_p.bodylabelTextSize_Large;
  const QString label = bodyLabel(*this, "S");
  while (size > 16 && QFontMetrics(f).boundingRect(label).width() >= dw - 16) {
    size -= 8;
    f.setPixelSize(size);
  }
  p.setFont(f);
  p.drawText(QRect(0, 0, dw, hh), Qt::AlignCenter, label);
  p.setFont(sizedFont(p.font(), rh - 24));
  p.translate(0, hh);
  p.save();
  for (int s = 1; s <= 3; ++s) {
    const QPointF c(dw, 12 * rh);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(thinPen.color());
    const QPointF tri[3] = {c + QPointF(-13, 0), c + QPointF(-44, 20), c + QPointF(-44, -20)};
    p.drawPolygon(tri, 3);
    p.restore();
    int number = s + 3 * bodyId;
    if (m_info.serialFrameNumber) number += param(FrameLength) * framePage / 24;
    const int top = s < 3 ? int(23.5 * rh) : 23 * rh;
    p.drawText(QRect(0, top, dw - 16, rh), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(number));
    p.translate(0, sec);
  }
  p.restore();
  if (m_info.drawSound || m_noteColumn) registerSoundRects(p, dw, bodyId);
  p.restore();
  p.save();
  p.setPen(blockBorderPen);
  p.drawLine(dw, 0, dw, param(BodyHeight));
  p.restore();
}

void XSheetPDFTemplate::drawCellsBlock(QPainter &p, int bodyId) {
  const int hh = param(HeaderHeight);
  const int cw = param(CellsColWidth), ca = param(CellsColAmount);
  p.save();
  p.setFont(sizedFont(p.font(), m_p.bodylabelTextSize_Small));
  drawHeaderGrid(p, ca, cw, m_p.cellsBlockWidth);
  if (m_info.exportArea == Area_Cells) {
    p.save();
    p.translate(0, hh / 2);
    registerColLabelRects(p, columnsInPage(), cw, bodyId);
    p.restore();
  }
  if (param(DrawCellsHeaderLabel, 1) == 1)
    doDrawText(p, bodyLabel(*this, "CELL"), QRect(0, 0, m_p.cellsBlockWidth, hh / 2));
  p.translate(0, hh);
  drawGrid(p, ca - 1, cw, m_p.cellsBlockWidth);
  if (m_info.exportArea == Area_Cells) registerCellRects(p, columnsInPage(), cw, bodyId);
  p.restore();
  p.save();
  p.setPen(blockBorderPen);
  p.drawLine(m_p.cellsBlockWidth, 0, m_p.cellsBlockWidth, param(BodyHeight));
  p.restore();
}

void XSheetPDFTemplate::drawCameraBlock(QPainter &p) {
  const int hh = param(HeaderHeight);
  const int cw = param(CameraColWidth), ca = param(CameraColAmount);
  const QString label = bodyLabel(*this, "CAMERA");
  p.save();
  if (param(DrawCameraHeaderGrid) == 1) {
    drawHeaderGrid(p, ca, cw, m_p.cameraBlockWidth);
    if (param(DrawCameraHeaderLabel, 1) == 1) {
      p.setFont(sizedFont(p.font(), m_p.bodylabelTextSize_Small));
      doDrawText(p, label, QRect(0, 0, m_p.cameraBlockWidth, hh / 2));
    }
  } else {
    p.save();
    p.setPen(thickPen);
    p.drawLine(0, hh, m_p.cameraBlockWidth, hh);
    p.restore();
    if (param(DrawCameraHeaderLabel, 1) == 1) {
      p.setFont(sizedFont(p.font(), m_p.bodylabelTextSize_Large));
      doDrawText(p, label, QRect(0, 0, m_p.cameraBlockWidth, hh));
    }
  }
  if (param(DrawCameraGrid, 1) != 0 || m_useExtraColumns) {
    p.translate(0, hh);
    drawGrid(p, ca - 1, cw, m_p.cameraBlockWidth);
  }
  p.restore();
}

void XSheetPDFTemplate::drawInfoHeader(QPainter &p) {
  const int th = param(InfoTitleHeight), bh = param(InfoBodyHeight);
  const int hh = m_p.infoHeaderHeight;
  const bool translate = param(TranslateInfoLabel, 1) != 0;
  p.save();
  p.translate(param(InfoOriginLeft), param(InfoOriginTop));
  p.setFont(sizedFont(p.font(), th - 31));
  bool first = true;
  for (const XSheetPDF_InfoFormat &info : m_p.array_Infos) {
    const int w = info.width;
    p.setPen(first ? bodyOutlinePen : thinPen);
    p.drawLine(0, 0, 0, hh);
    first = false;
    p.setPen(thinPen);
    p.drawLine(0, th, w, th);
    p.setPen(bodyOutlinePen);
    p.drawLine(0, 0, w, 0);
    p.drawLine(0, hh, w, hh);
    p.setPen(thinPen);
    doDrawText(p, info.label, QRect(0, 0, w, th));
    if (info.decoFunc) {
      p.save();
      p.translate(0, th);
      info.decoFunc(p, QRect(0, 0, w, bh), m_dataRects, translate);
      p.restore();
    }
    p.translate(w, 0);
  }
  p.setPen(bodyOutlinePen);
  p.drawLine(0, 0, 0, hh);
  p.restore();
}

void XSheetPDFTemplate::drawLogo(QPainter &p) {
  if (!m_dataRects.contains(Data_Logo)) return;
  if (m_info.logoText.isEmpty() && m_info.logoPixmap.isNull()) return;
  const QRect rect = m_dataRects.value(Data_Logo);
  if (m_info.logoText.isEmpty()) {
    p.drawPixmap(rect.topLeft(), m_info.logoPixmap);
    return;
  }
  p.save();
  QFont f  = p.font();
  int size = std::max(1, rect.height() - 31);
  f.setPixelSize(size);
  for (;;) {
    const QRect b = QFontMetrics(f).boundingRect(m_info.logoText);
    if ((b.width() < rect.width() && b.height() < rect.height()) || size <= 16) break;
    size -= 16;
    f.setPixelSize(std::max(1, size));
  }
  p.setFont(f);
  p.drawText(rect, Qt::AlignLeft | Qt::AlignTop, m_info.logoText);
  p.restore();
}

// ---------------------------------------------------------------- the contents

void XSheetPDFTemplate::drawXsheetContents(QPainter &p, int framePage, int parallelPage,
                                           bool isPreview) {
  p.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setFont(QFont(m_info.contentsFontFamily));
  drawSound(p, framePage);
  drawDialogue(p, framePage);

  const int c = columnsInPage();
  for (int k = 0; k < c; ++k) {
    const int index = parallelPage * c + k;
    if (index >= m_columns.size() || k >= m_cellRects.size()) break;
    drawColumn(p, k, m_columns[index].first, m_columns[index].second, framePage);
  }

  p.setFont(QFont(m_info.templateFontFamily));
  const QFont spaced = sizedFont(p.font(), std::max(1, p.font().pixelSize()), true);
  p.save();
  if (isPreview)
    p.translate(mm2px(m_p.documentMargin.left()), mm2px(m_p.documentMargin.top()));
  if (framePage == 0 && m_dataRects.contains(Data_Memo) && !m_info.memoText.isEmpty()) {
    const QRect rect     = m_dataRects.value(Data_Memo);
    const int lines      = std::max(param(MemoLinesAmount), m_info.memoText.count('\n') + 1);
    const int lineHeight = rect.height() / lines;
    QFont f(spaced);
    int size = std::max(1, lineHeight);
    f.setPixelSize(size);
    while (size > 31 && QFontMetrics(f).lineSpacing() > lineHeight) {
      size -= 3;
      f.setPixelSize(size);
    }
    p.setFont(f);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignTop, m_info.memoText);
  }
  QString dateAndPath = m_info.dateTimeText;
  if (!m_info.scenePathText.isEmpty()) {
    if (!dateAndPath.isEmpty()) dateAndPath += "\n";
    dateAndPath += m_info.scenePathText;
  }
  if (m_dataRects.contains(Data_DateTimeAndScenePath) && !dateAndPath.isEmpty()) {
    p.setFont(sizedFont(spaced, m_p.bodylabelTextSize_Small, true));
    p.drawText(m_dataRects.value(Data_DateTimeAndScenePath), Qt::AlignRight | Qt::AlignTop,
               dateAndPath);
  }
  p.restore();

  auto fitted = [&](XSheetPDFDataType type, const QString &text, int flags) {
    const QRect rect = m_dataRects.value(type);
    p.setFont(spaced);
    setFontFittingRectWidth(p, text, rect);
    p.drawText(rect, flags, text);
  };
  if (m_dataRects.contains(Data_Second) && m_duration >= 24)
    fitted(Data_Second, QString::number(m_duration / 24), Qt::AlignCenter);
  if (m_dataRects.contains(Data_Frame) && m_duration > 0)
    fitted(Data_Frame, QString::number(m_duration % 24), Qt::AlignCenter);
  const int parallel = parallelPageCount();
  if (m_dataRects.contains(Data_TotalPages)) {
    QString text = QString::number(framePageCount());
    if (parallel > 1) text += "x" + QString::number(parallel);
    fitted(Data_TotalPages, text, Qt::AlignCenter);
  }
  if (m_dataRects.contains(Data_CurrentPage)) {
    QString text = QString::number(framePage + 1);
    if (parallel > 1) text += QChar('A' + parallelPage);
    fitted(Data_CurrentPage, text, Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (m_dataRects.contains(Data_SceneName) && !m_info.sceneNameText.isEmpty())
    fitted(Data_SceneName, m_info.sceneNameText, Qt::AlignCenter);
}

void XSheetPDFTemplate::drawSound(QPainter &p, int framePage) {
  if (!m_info.drawSound || m_soundColumns.isEmpty() || m_soundCellRects.isEmpty()) return;
  const int flen = param(FrameLength);
  const int P    = framePage * flen;
  int r0 = std::numeric_limits<int>::max(), r1 = std::numeric_limits<int>::min();
  for (TXshSoundColumn *column : m_soundColumns) {
    int c0, c1;
    column->getRange(c0, c1);
    r0 = std::min(r0, c0);
    r1 = std::max(r1, c1);
  }
  if (r1 < P || r0 > P + flen - 1) return;

  // The waveform as the xsheet draws it, one row a frame, then fitted to the
  // sheet's row.
  const Orientation *layout = Orientations::topToBottom();
  const int rowH            = layout->dimension(PredefinedDimension::FRAME);
  const NumberRange track   = layout->layerSide(layout->rect(PredefinedRect::SOUND_TRACK));
  const int trackW          = track.to() - track.from();
  if (rowH <= 0 || trackW <= 0) return;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const int last = std::min(r1, P + flen - 1);
  for (int n = std::max(r0, P); n <= last; ++n) {
    const QRect rowRect = m_soundCellRects.value(n - P);
    if (!rowRect.isValid()) continue;
    QImage picture(trackW, rowH, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter pp(&picture);
    pp.setPen(QPen(m_info.lineColor, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    pp.translate(trackW / 2, 0);
    for (TXshSoundColumn *column : m_soundColumns) {
      if (column->isCellEmpty(n) || n > column->getMaxFrame() + 1 || n < column->getFirstRow())
        continue;
      const TXshCell cell   = column->getSoundCell(n);
      TXshSoundLevel *sound = cell.m_level ? cell.m_level->getSoundLevel() : nullptr;
      if (!sound) continue;
      const int base = cell.m_frameId.getNumber() * rowH;
      for (int j = 0; j < rowH; ++j) {
        std::pair<double, double> values;
        sound->getValueAtPixel(layout, base + j, values);
        pp.drawLine(int(values.first), j, int(values.second), j);
      }
    }
    pp.end();
    p.drawImage(rowRect.topLeft(),
                picture.scaled(rowRect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  }
}

void XSheetPDFTemplate::drawDialogue(QPainter &p, int framePage) {
  if (!m_noteColumn || m_soundCellRects.isEmpty()) return;
  const int flen = param(FrameLength);
  if (flen < 72) return;
  const QFont font = sizedFont(p.font(), m_soundCellRects.first().height());
  p.setFont(font);
  const QFont smallFont = sizedFont(font, font.pixelSize() * 2 / 3);
  const QFont largeFont = sizedFont(font, font.pixelSize() * 13 / 10);
  const int heightThres = QFontMetrics(largeFont).height();
  const int w           = m_soundCellRects.first().width();
  int r0, r1;
  m_noteColumn->getRange(r0, r1);
  const int P   = framePage * flen;
  auto cellAt   = [&](int row) { return m_noteColumn->getCell(row); };
  auto rowRect  = [&](int row) { return m_soundCellRects.value(row - P); };
  for (int B = P; B + 71 < P + flen; B += 72) {
    if (r1 < B || r0 > B + 71) continue;
    const int drawStart = std::max(r0, B), drawEnd = std::min(r1, B + 71);
    int rStart          = drawStart;
    const TXshCell first = cellAt(drawStart);
    while (!first.isEmpty() && rStart > 0 && cellAt(rStart - 1) == first) --rStart;
    for (int row = rStart; row <= drawEnd;) {
      const TXshCell cell = cellAt(row);
      TXshSoundTextLevel *level = cell.isEmpty() ? nullptr : cell.m_level->getSoundTextLevel();
      if (!level) {
        ++row;
        continue;
      }
      int rowTo = row;
      while (cellAt(rowTo + 1) == cell) ++rowTo;
      QString text    = level->getFrameText(cell.m_frameId.getNumber() - 1);
      int textCount   = text.size();
      int blockLength = rowTo - row + 1;
      if (row < drawStart) {
        const int partial      = rowTo - drawStart + 1;
        const int partialCount = int(std::lround(double(textCount) * partial / blockLength));
        text                   = text.right(partialCount);
        textCount              = partialCount;
        blockLength            = partial;
        row                    = drawStart;
      } else {
        const QRect top = rowRect(row);
        p.drawLine(top.topLeft(), top.topRight());
      }
      if (rowTo > drawEnd) {
        textCount = int(std::lround(double(drawEnd - row + 1) * textCount / blockLength));
        text      = text.left(textCount);
        rowTo     = drawEnd;
      } else if (cellAt(rowTo + 1).isEmpty()) {
        drawEndMark(p, rowRect(rowTo));
      }
      const int normalWidth = QFontMetrics(font).boundingRect(text).width();
      const int smallWidth  = QFontMetrics(smallFont).boundingRect(text).width();
      // Blank text has no width to share out: nothing to write.
      if (!text.isEmpty() && normalWidth > 0 && smallWidth > 0 && blockLength > 0) {
        const int normalLetters = textCount * w / normalWidth;
        const int maxLetters    = textCount * w / smallWidth;
        const int lettersPerChunk =
            std::min((textCount + blockLength - 1) / blockLength, maxLetters);
        if (lettersPerChunk > 0) {
          const int chunkCount = std::min((textCount + lettersPerChunk - 1) / lettersPerChunk,
                                          int(blockLength * 1.5));
          const QRect U = rowRect(row).united(rowRect(rowTo));
          const int H   = U.height();
          if (lettersPerChunk == 1 && H / std::max(1, textCount) > heightThres)
            p.setFont(largeFont);
          else if (lettersPerChunk > normalLetters)
            p.setFont(smallFont);
          else
            p.setFont(font);
          for (int i = 0; i < chunkCount; ++i) {
            const QRect box(QPoint(U.left(), U.top() + i * H / chunkCount),
                            QPoint(U.right(), U.top() + (i + 1) * H / chunkCount));
            p.drawText(box, Qt::AlignCenter, text.mid(i * lettersPerChunk, lettersPerChunk));
          }
          p.setFont(font);
        }
      }
      row = rowTo + 1;
    }
  }
}

void XSheetPDFTemplate::drawColumn(QPainter &p, int k, TXshLevelColumn *column,
                                   const QString &name, int framePage) {
  int r0, r1;
  column->getRange(r0, r1);
  const TXshLevelP level = column->getCell(r0).m_level;
  const QString printed =
      !name.isEmpty() ? name : (level ? QString::fromStdWString(level->getName()) : QString());
  const int flen               = param(FrameLength);
  const QList<QRect> &cells    = m_cellRects[k];
  TXshCell previous;
  bool continuous = true;
  for (int r = 0; r < flen && r < cells.size(); ++r) {
    const int n = framePage * flen + r;
    if (r % 72 == 0) {
      if (k < m_colLabelRects.size() && r / 72 < m_colLabelRects[k].size())
        drawLevelName(p, m_colLabelRects[k][r / 72], printed, false);
    } else if (m_info.drawLevelNameOnBottom && r % 72 == 37 &&
               m_duration != framePage * flen + 72) {
      if (k < m_colLabelRects_bottom.size() && r / 72 < m_colLabelRects_bottom[k].size())
        drawLevelName(p, m_colLabelRects_bottom[k][r / 72], printed, true);
    }
    if (m_duration == 0) return;
    TXshCell cell = column->getCell(n);
    if (cell.m_level != level) cell.m_level = TXshLevelP();
    const int m         = column->getCellMark(n);
    const bool filled   = !cell.isEmpty();
    const bool repeated = cell == previous;
    const bool bodyTop  = r % 72 == 0;
    const bool isKey    = m >= 0 && m == m_info.keyMarkId;
    const QRect rect    = cells[r];
    bool marked         = true;
    if (filled && !repeated)
      drawCellNumber(p, rect, cell, isKey);
    else if (m >= 0 && m == m_info.tick1MarkId)
      drawTickMark(p, rect, m_info.tick1MarkType);
    else if (m >= 0 && m == m_info.tick2MarkId)
      drawTickMark(p, rect, m_info.tick2MarkType);
    else if (bodyTop || !repeated)
      drawCellNumber(p, rect, cell, isKey);
    else {
      marked = false;
      if (continuous) drawContinuousLine(p, rect, !filled);
    }
    if (marked) continuous = continuousCheck(column, n, r);
    previous = cell;
    if (n + 1 == m_duration) {
      drawEndMark(p, rect);
      return;
    }
  }
}

bool XSheetPDFTemplate::continuousCheck(TXshLevelColumn *column, int n, int r) const {
  switch (m_info.continuousLineMode) {
  case Line_Always:
    return true;
  case Line_None:
    return false;
  case Line_MoreThan3s:
    break;
  }
  const TXshCell cell = column->getCell(n);
  for (int i = 1; i <= 3; ++i) {
    if (n + i == m_duration || (r + i) % 72 == 0) return false;
    if (!(column->getCell(n + i) == cell)) return false;
    const int m = column->getCellMark(n + i);
    if (m >= 0 && (m == m_info.tick1MarkId || m == m_info.tick2MarkId)) return false;
  }
  return true;
}

void XSheetPDFTemplate::drawCellNumber(QPainter &p, QRect rect, const TXshCell &cell,
                                       bool isKey) {
  const int rh = param(RowHeight);
  p.save();
  p.setFont(sizedFont(p.font(), rh - 16, true));
  if (cell.isEmpty()) {
    p.drawLine(rect.topLeft(), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomLeft());
    p.restore();
    return;
  }
  const TFrameId fid = cell.m_frameId;
  QString text;
  if (Preferences::instance()->isShowFrameNumberWithLettersEnabled()) {
    text = TvpJsonIo::frameNumberWithLetters(fid.getNumber());
  } else {
    text = QString::number(fid.getNumber()) + fid.getLetter();
  }
  p.drawText(rect, Qt::AlignCenter, text);
  if (isKey) {
    QPen pen = p.pen();
    pen.setWidth(5);
    p.setPen(pen);
    const int w = std::max(QFontMetrics(p.font()).horizontalAdvance(text) + 16, rh);
    const QPoint c = rect.center();
    p.drawEllipse(QRect(c.x() - (w - 1) / 2, c.y() - (rh - 1) / 2, w, rh));
  }
  p.restore();
}

void XSheetPDFTemplate::drawContinuousLine(QPainter &p, QRect rect, bool isEmpty) {
  const int x = rect.center().x();
  if (!isEmpty) {
    p.drawLine(x, rect.top(), x, rect.bottom());
    return;
  }
  const int o = rect.height() / 4;
  QPainterPath path(QPointF(x, rect.top()));
  path.cubicTo(QPointF(x - o, rect.top() + o), QPointF(x + o, rect.bottom() - o),
               QPointF(x, rect.bottom()));
  p.save();
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

void XSheetPDFTemplate::drawEndMark(QPainter &p, QRect u) {
  const QRect d(u.left(), u.bottom() + 1, u.width(), u.height());
  p.drawLine(d.topLeft(), d.topRight());
  p.drawLine(QPoint((d.left() + d.right()) / 2, d.top()),
             QPoint(d.left(), (d.top() + d.bottom()) / 2));
  p.drawLine(d.topRight(), d.bottomLeft());
  p.drawLine(QPoint(d.right(), (d.top() + d.bottom()) / 2),
             QPoint((d.left() + d.right()) / 2, d.bottom()));
}

void XSheetPDFTemplate::drawLevelName(QPainter &p, QRect rect, QString name, bool isBottom) {
  p.save();
  QFont f = sizedFont(p.font(), rect.height(), true);
  p.setFont(f);
  if (QFontMetrics(f).boundingRect(name).width() < rect.width()) {
    p.drawText(rect, Qt::AlignCenter, name);
    p.restore();
    return;
  }
  QFont small = sizedFont(f, int(rect.height() * 0.9), true);
  if (QFontMetrics(small).boundingRect(name).width() < rect.width()) {
    p.setFont(small);
    p.drawText(rect, Qt::AlignCenter, name);
    p.restore();
    return;
  }
  QString vertical;
  for (const QChar ch : name) vertical += QString(ch) + "\n";
  vertical.chop(1);
  QRect box = QFontMetrics(f).boundingRect(QRect(0, 0, 1575, 1575),
                                           Qt::AlignLeft | Qt::AlignTop, vertical);
  const int cy = isBottom ? rect.top() + box.height() / 2 : rect.bottom() - box.height() / 2;
  box.moveCenter(QPoint(rect.center().x(), cy));
  p.fillRect(box, Qt::white);
  p.drawText(box, Qt::AlignCenter, vertical);
  p.restore();
}

void XSheetPDFTemplate::drawTickMark(QPainter &p, QRect rect, TickMarkType type) {
  const int s    = rect.height();
  const QPoint c = rect.center();
  p.drawPixmap(QRect(c.x() - (s - 1) / 2, c.y() - (s - 1) / 2, s, s), tickMarkPm(type, s, false));
}

// ---------------------------------------------------------------- preview

void ZoomablePreviewPane::resizeToScale() {
  resize(int(std::lround(m_pixmap.width() * m_scaleFactor)),
         int(std::lround(m_pixmap.height() * m_scaleFactor)));
  update();
}

void ZoomablePreviewPane::setPixmap(QPixmap pixmap) {
  m_pixmap = pixmap;
  resizeToScale();
}

void ZoomablePreviewPane::doZoom(double delta) {
  m_scaleFactor = std::min(1.0, std::max(0.1, m_scaleFactor + delta));
  resizeToScale();
}

void ZoomablePreviewPane::fitScaleTo(QSize size) {
  if (m_pixmap.isNull()) return;
  const double s = std::min(double(size.height()) / m_pixmap.height(),
                            double(size.width()) / m_pixmap.width());
  m_scaleFactor = std::min(1.0, std::max(0.1, s));
  resizeToScale();
}

void ZoomablePreviewPane::paintEvent(QPaintEvent *) {
  if (m_pixmap.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawPixmap(0, 0,
               m_pixmap.scaled(int(m_pixmap.width() * m_scaleFactor),
                               int(m_pixmap.height() * m_scaleFactor), Qt::KeepAspectRatio,
                               Qt::SmoothTransformation));
}

void ZoomablePreviewArea::fitToWindow() {
  if (auto *pane = dynamic_cast<ZoomablePreviewPane *>(widget())) pane->fitScaleTo(size());
}

void ZoomablePreviewArea::mousePressEvent(QMouseEvent *e) { m_mousePos = e->pos(); }

void ZoomablePreviewArea::mouseMoveEvent(QMouseEvent *e) {
  const QPoint d = m_mousePos - e->pos();
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + d.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() + d.y());
  m_mousePos = e->pos();
}

void ZoomablePreviewArea::wheelEvent(QWheelEvent *e) {
  int delta = 0;
  switch (e->source()) {
  case Qt::MouseEventNotSynthesized:
    delta = e->angleDelta().y();
    break;
  case Qt::MouseEventSynthesizedBySystem:
    break;
  default:
    qWarning("not supported event: Qt::MouseEventSynthesizedByQt, "
             "Qt::MouseEventSynthesizedByApplication");
    e->accept();
    return;
  }
  const QPoint pixels  = e->pixelDelta();
  const QPoint degrees = QPoint(int(std::lround(e->angleDelta().x() / 8.0)),
                                int(std::lround(e->angleDelta().y() / 8.0)));
  if (!pixels.isNull())
    delta = pixels.y();
  else if (!degrees.isNull())
    delta = int(std::lround(degrees.y() / 15.0));
  if (delta != 0) {
    if (auto *pane = dynamic_cast<ZoomablePreviewPane *>(widget()))
      pane->doZoom(delta > 0 ? 0.1 : -0.1);
  }
  e->accept();
}

void ZoomablePreviewArea::contextMenuEvent(QContextMenuEvent *e) {
  QMenu menu(this);
  QAction *fit = menu.addAction(tr("Fit To Window"));
  connect(fit, &QAction::triggered, this, &ZoomablePreviewArea::fitToWindow);
  menu.exec(e->globalPos());
}

// ---------------------------------------------------------------- dialog

namespace {

int comboMark(const QComboBox *combo) {
  return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

void selectData(QComboBox *combo, const QVariant &data) {
  combo->setCurrentIndex(combo->findData(data));
}

int continuousModeOf(int thres) {
  return thres == 0 ? Line_Always : thres == -1 ? Line_None : Line_MoreThan3s;
}

KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

}  // namespace

QComboBox *createTickMarkCombo(QWidget *parent) {
  QComboBox *combo = new QComboBox(parent);
  const char *names[] = {"Dot", "Circle", "Filled circle", "Asterisk"};
  for (int t = 0; t < 4; ++t)
    combo->addItem(QIcon(tickMarkPm(TickMarkType(t), 15, true)),
                   QCoreApplication::translate("ExportXsheetPdfPopup", names[t],
                                               "XSheetPDF CellMark"),
                   t);
  return combo;
}

TFilePath ExportXsheetPdfPopup::presetFolder() {
  return KravoFolder::getLibraryFolder() + "xsheetpdfpresets";
}

ExportXsheetPdfPopup::ExportXsheetPdfPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, false, "ExportXsheetPdf") {
  setWindowTitle(tr("Export Xsheet PDF"));
  setObjectName("ExportXsheetPdfPopup");

  m_previewPane = new XsheetPdfPreviewPane(this);
  m_previewArea = new XsheetPdfPreviewArea(this);
  m_previewArea->setObjectName("XsheetPdfPreviewArea");
  m_pathFld     = new RkGui::FileField(this);
  m_pathFld->setObjectName("SaveInField");
  m_fileNameFld = new QLineEdit(this);
  m_fileNameFld->setObjectName("FileNameField");
  m_templateCombo = new QComboBox(this);
  m_templateCombo->setObjectName("TemplateCombo");
  m_exportAreaCombo = new QComboBox(this);
  m_exportAreaCombo->setObjectName("ExportAreaCombo");
  m_continuousLineCombo = new QComboBox(this);
  m_lineColorFld = new RkGui::ColorField(this, false, TPixel32(128, 128, 128), 40);
  m_durationFld  = new RkGui::IntLineEdit(this, 0, 0, std::numeric_limits<int>::max());
  m_durationFld->setObjectName("DurationField");
  m_addDateTimeCB       = new QCheckBox(tr("Print Export DateTime"), this);
  m_addScenePathCB      = new QCheckBox(tr("Print Scene Path"), this);
  m_drawSoundCB         = new QCheckBox(tr("Print Soundtrack"), this);
  m_drawSoundCB->setObjectName("DrawSoundCheck");
  m_addSceneNameCB      = new QCheckBox(tr("Print Scene Name"), this);
  m_serialFrameNumberCB = new QCheckBox(tr("Put Serial Frame Numbers Over Pages"), this);
  m_levelNameOnBottomCB = new QCheckBox(tr("Print Level Names On The Bottom"), this);
  m_drawDialogueCB      = new QCheckBox(tr("Print Dialogue"), this);
  m_drawDialogueCB->setObjectName("DrawDialogueCheck");
  m_dialogueColCombo = new QComboBox(this);
  m_dialogueColCombo->setObjectName("DialogueColumnCombo");
  m_dialogueColCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_templateFontCB      = new QFontComboBox(this);
  m_contentsFontCB      = new QFontComboBox(this);
  m_templateFontCB->setObjectName("TemplateFontCombo");
  m_contentsFontCB->setObjectName("ContentsFontCombo");
  m_memoEdit            = new QTextEdit(this);
  m_memoEdit->setObjectName("MemoEdit");
  m_pageInfoLbl = new QLabel(this);
  m_pageInfoLbl->setObjectName("PageInfoLabel");
  m_logoTxtRB     = new QRadioButton(tr("Text"), this);
  m_logoImgRB     = new QRadioButton(tr("Image"), this);
  m_logoImgRB->setObjectName("LogoImageRadio");
  m_logoTextEdit  = new QLineEdit(this);
  m_logoImgPathField = new RkGui::FileField(this);
  m_logoImgPathField->setObjectName("LogoImagePathField");
  m_logoImgPathField->setFileMode(QFileDialog::ExistingFile);
  {
    QStringList formats;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
      formats << QString::fromLatin1(format);
    m_logoImgPathField->setFilters(formats);
  }
  m_sceneNameEdit = new QLineEdit(this);
  m_currentPageEdit = new QLineEdit("1", this);
  m_currentPageEdit->setObjectName("LargeSizedText");
  m_currentPageEdit->setValidator(new QIntValidator(1, 1, m_currentPageEdit));
  m_currentPageEdit->setFixedWidth(100);
  m_prev = new QPushButton(tr("< Prev"), this);
  m_next = new QPushButton(tr("Next >"), this);
  m_prev->setDisabled(true);
  m_next->setDisabled(true);
  m_tick1IdCombo   = new QComboBox(this);
  m_tick1IdCombo->setObjectName("Tick1IdCombo");
  m_tick2IdCombo   = new QComboBox(this);
  m_keyIdCombo     = new QComboBox(this);
  m_tick1MarkCombo = createTickMarkCombo(this);
  m_tick2MarkCombo = createTickMarkCombo(this);
  XdtsIo::refreshCellMarkComboItems(m_tick1IdCombo);
  XdtsIo::refreshCellMarkComboItems(m_tick2IdCombo);
  XdtsIo::refreshCellMarkComboItems(m_keyIdCombo);

  m_exportAreaCombo->addItem(tr("ACTIONS"), Area_Actions);
  m_exportAreaCombo->addItem(tr("CELLS"), Area_Cells);
  m_continuousLineCombo->addItem(tr("Always"), Line_Always);
  m_continuousLineCombo->addItem(tr("More Than 3 Continuous Cells"), Line_MoreThan3s);
  m_continuousLineCombo->addItem(tr("None"), Line_None);
  m_memoEdit->setAcceptRichText(false);
  m_memoEdit->setFixedHeight(150);
  m_memoEdit->setStyleSheet("background:white;\ncolor:black;\nborder:1 solid black;");
  m_sceneNameEdit->setFixedWidth(100);
  m_fileNameFld->setFixedWidth(100);
  m_pathFld->setFilters({"pdf"});

  m_previewArea->setWidget(m_previewPane);
  m_previewArea->setAlignment(Qt::AlignCenter);
  m_previewArea->setBackgroundRole(QPalette::Dark);
  m_previewArea->setStyleSheet("background-color:black;");

  QPushButton *exportBtn    = new QPushButton(tr("Export PDF"), this);
  QPushButton *exportPngBtn = new QPushButton(tr("Export PNG"), this);
  QPushButton *cancelBtn    = new QPushButton(tr("Cancel"), this);
  exportBtn->setObjectName("LargeSizedText");

  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  const Qt::Alignment left  = Qt::AlignLeft | Qt::AlignVCenter;
  QHBoxLayout *mainLay      = new QHBoxLayout();
  mainLay->setContentsMargins(0, 0, 0, 0);
  mainLay->setSpacing(5);
  {
    QVBoxLayout *leftLay = new QVBoxLayout();
    leftLay->setContentsMargins(0, 0, 0, 0);
    leftLay->setSpacing(0);
    leftLay->addWidget(m_previewArea, 1);
    QHBoxLayout *nav = new QHBoxLayout();
    nav->setContentsMargins(15, 15, 15, 15);
    nav->setSpacing(10);
    nav->addStretch();
    nav->addWidget(m_prev);
    nav->addWidget(m_currentPageEdit);
    nav->addWidget(m_next);
    nav->addStretch();
    leftLay->addLayout(nav);
    mainLay->addLayout(leftLay, 1);
  }
  {
    QVBoxLayout *rightLay = new QVBoxLayout();
    rightLay->setContentsMargins(0, 0, 0, 0);
    rightLay->setSpacing(10);
    QScrollArea *scroll = new QScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    QWidget *panel       = new QWidget(scroll);
    QVBoxLayout *panelLay = new QVBoxLayout(panel);
    panelLay->setContentsMargins(20, 20, 20, 20);
    panelLay->setSpacing(10);

    QGroupBox *tmplBox = new QGroupBox(tr("Template Settings"), panel);
    QGridLayout *tg    = new QGridLayout(tmplBox);
    tg->setContentsMargins(10, 10, 10, 10);
    tg->setHorizontalSpacing(5);
    tg->setVerticalSpacing(10);
    tg->addWidget(new QLabel(tr("Template:")), 0, 0, right);
    tg->addWidget(m_templateCombo, 0, 1, 1, 2, left);
    tg->addWidget(new QLabel(tr("Line color:")), 1, 0, right);
    tg->addWidget(m_lineColorFld, 1, 1, 1, 2);
    tg->addWidget(new QLabel(tr("Template font:")), 2, 0, right);
    tg->addWidget(m_templateFontCB, 2, 1, 1, 2, left);
    tg->addWidget(new QLabel(tr("Logo:")), 3, 0, Qt::AlignRight | Qt::AlignTop);
    tg->addWidget(m_logoTxtRB, 3, 1);
    tg->addWidget(m_logoTextEdit, 3, 2);
    tg->addWidget(m_logoImgRB, 4, 1);
    tg->addWidget(m_logoImgPathField, 4, 2);
    tg->addWidget(m_serialFrameNumberCB, 5, 0, 1, 3);
    tg->setColumnStretch(2, 1);
    panelLay->addWidget(tmplBox);

    QGroupBox *expBox = new QGroupBox(tr("Export Settings"), panel);
    QGridLayout *eg   = new QGridLayout(expBox);
    eg->setContentsMargins(10, 10, 10, 10);
    eg->setHorizontalSpacing(5);
    eg->setVerticalSpacing(10);
    eg->addWidget(new QLabel(tr("Frame length:")), 0, 0, right);
    eg->addWidget(m_durationFld, 0, 1);
    eg->addWidget(new QLabel(tr("Output area:")), 1, 0, right);
    eg->addWidget(m_exportAreaCombo, 1, 1);
    eg->addWidget(m_pageInfoLbl, 1, 2);
    eg->addWidget(new QLabel(tr("Output font:")), 2, 0, right);
    eg->addWidget(m_contentsFontCB, 2, 1, 1, 2, left);
    eg->addWidget(new QLabel(tr("Continuous line:")), 3, 0, right);
    eg->addWidget(m_continuousLineCombo, 3, 1, 1, 2, left);
    QGridLayout *checks = new QGridLayout();
    checks->setContentsMargins(0, 0, 0, 0);
    checks->setSpacing(10);
    checks->addWidget(m_addDateTimeCB, 0, 0);
    checks->addWidget(m_addScenePathCB, 0, 1, 1, 2);
    checks->addWidget(m_drawSoundCB, 1, 0);
    checks->addWidget(m_addSceneNameCB, 1, 1);
    checks->addWidget(m_sceneNameEdit, 1, 2, left);
    checks->addWidget(m_levelNameOnBottomCB, 2, 0);
    checks->addWidget(m_drawDialogueCB, 2, 1);
    checks->addWidget(m_dialogueColCombo, 2, 2, left);
    checks->setColumnStretch(0, 2);
    checks->setColumnStretch(1, 1);
    checks->setColumnStretch(2, 1);
    eg->addLayout(checks, 4, 0, 1, 3);
    eg->addWidget(new QLabel(tr("Inbetween mark 1:")), 5, 0, right);
    eg->addWidget(m_tick1IdCombo, 5, 1);
    eg->addWidget(m_tick1MarkCombo, 5, 2, left);
    eg->addWidget(new QLabel(tr("Inbetween mark 2:")), 6, 0, right);
    eg->addWidget(m_tick2IdCombo, 6, 1);
    eg->addWidget(m_tick2MarkCombo, 6, 2, left);
    eg->addWidget(new QLabel(tr("Keyframe mark:")), 7, 0, right);
    eg->addWidget(m_keyIdCombo, 7, 1);
    eg->addWidget(new QLabel(tr("Memo:")), 8, 0, Qt::AlignRight | Qt::AlignTop);
    eg->addWidget(m_memoEdit, 8, 1, 1, 2);
    eg->setColumnStretch(2, 1);
    panelLay->addWidget(expBox);
    panelLay->addStretch();
    scroll->setWidget(panel);
    rightLay->addWidget(scroll, 1);

    QGridLayout *fileLay = new QGridLayout();
    fileLay->setContentsMargins(15, 15, 15, 15);
    fileLay->setHorizontalSpacing(5);
    fileLay->setVerticalSpacing(10);
    fileLay->addWidget(new QLabel(tr("Save in:")), 0, 0, right);
    fileLay->addWidget(m_pathFld, 0, 1);
    fileLay->addWidget(new QLabel(tr("Name:")), 1, 0, right);
    fileLay->addWidget(m_fileNameFld, 1, 1, left);
    rightLay->addLayout(fileLay);

    QHBoxLayout *buttons = new QHBoxLayout();
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->setSpacing(10);
    buttons->addStretch();
    buttons->addWidget(exportBtn);
    buttons->addWidget(exportPngBtn);
    buttons->addWidget(cancelBtn);
    rightLay->addLayout(buttons);
    mainLay->addLayout(rightLay, 0);
  }
  topLayout()->addLayout(mainLay);

  loadPresetItems();
  loadSettings();

  connect(exportBtn, &QPushButton::clicked, this, &ExportXsheetPdfPopup::onExport);
  connect(exportPngBtn, &QPushButton::clicked, this, &ExportXsheetPdfPopup::onExportPNG);
  connect(cancelBtn, &QPushButton::clicked, this, &ExportXsheetPdfPopup::close);
  connect(m_durationFld, &QLineEdit::editingFinished, this,
          &ExportXsheetPdfPopup::onDurationEdited);
  connect(m_templateCombo, QOverload<int>::of(&QComboBox::activated), this,
          &ExportXsheetPdfPopup::initTemplate);
  // The export area decides which counts the template must offer: rebuilding
  // checks them again.
  connect(m_exportAreaCombo, QOverload<int>::of(&QComboBox::activated), this,
          &ExportXsheetPdfPopup::initTemplate);
  for (QComboBox *c : {m_continuousLineCombo, m_dialogueColCombo, m_keyIdCombo, m_tick1MarkCombo,
                       m_tick2MarkCombo})
    connect(c, QOverload<int>::of(&QComboBox::activated), this,
            &ExportXsheetPdfPopup::updatePreview);
  connect(m_lineColorFld, &RkGui::ColorField::colorChanged, this,
          &ExportXsheetPdfPopup::updatePreview);
  connect(m_templateFontCB, &QFontComboBox::currentFontChanged, this,
          &ExportXsheetPdfPopup::updatePreview);
  connect(m_contentsFontCB, &QFontComboBox::currentFontChanged, this,
          &ExportXsheetPdfPopup::updatePreview);
  for (QCheckBox *cb : {m_addDateTimeCB, m_addScenePathCB, m_drawSoundCB, m_addSceneNameCB,
                        m_serialFrameNumberCB, m_levelNameOnBottomCB, m_drawDialogueCB})
    connect(cb, &QCheckBox::clicked, this, &ExportXsheetPdfPopup::updatePreview);
  connect(m_addSceneNameCB, &QCheckBox::clicked, m_sceneNameEdit, &QLineEdit::setEnabled);
  connect(m_drawDialogueCB, &QCheckBox::clicked, m_dialogueColCombo, &QComboBox::setEnabled);
  for (QLineEdit *e : {m_sceneNameEdit, m_logoTextEdit, m_currentPageEdit})
    connect(e, &QLineEdit::editingFinished, this, &ExportXsheetPdfPopup::updatePreview);
  connect(m_memoEdit, &QTextEdit::textChanged, this, &ExportXsheetPdfPopup::updatePreview);
  connect(m_logoTxtRB, &QRadioButton::toggled, this, &ExportXsheetPdfPopup::onLogoModeToggled);
  connect(m_logoImgRB, &QRadioButton::toggled, this, &ExportXsheetPdfPopup::onLogoModeToggled);
  connect(m_logoImgPathField, &RkGui::FileField::pathChanged, this,
          &ExportXsheetPdfPopup::onLogoImgPathChanged);
  connect(m_prev, &QPushButton::clicked, this, &ExportXsheetPdfPopup::onPrev);
  connect(m_next, &QPushButton::clicked, this, &ExportXsheetPdfPopup::onNext);
  for (QComboBox *c : {m_tick1IdCombo, m_tick2IdCombo})
    connect(c, QOverload<int>::of(&QComboBox::activated), this,
            &ExportXsheetPdfPopup::onTickIdComboActivated);
}

ExportXsheetPdfPopup::~ExportXsheetPdfPopup() { delete m_currentTmpl; }

void ExportXsheetPdfPopup::showEvent(QShowEvent *) { initialize(); }

void ExportXsheetPdfPopup::closeEvent(QCloseEvent *e) {
  saveSettings();
  e->accept();
}

void ExportXsheetPdfPopup::loadPresetItems() {
  QStringList files;
  const QDir dir(presetFolder().getQString(), "*.ini", QDir::Name, QDir::Files);
  if (!dir.exists()) return;
  for (const QFileInfo &info : dir.entryInfoList()) {
    QSettings s(info.absoluteFilePath(), QSettings::IniFormat);
    if (!s.childGroups().contains("XSheetPDFTemplate")) continue;
    const QString label = iniText(s.value("XSheetPDFTemplate/Label", info.completeBaseName()));
    const QByteArray utf8 = label.toUtf8();
    m_templateCombo->addItem(tr(utf8.constData()), info.absoluteFilePath());
  }
  if (m_templateCombo->count() == 0)
    m_templateCombo->addItem(tr("B4 size, 6 seconds sheet"), QString());
}

void ExportXsheetPdfPopup::loadSettings() {
  const int tmpl =
      m_templateCombo->findData(QString::fromStdString(std::string(XShPdfExportTemplate)));
  m_templateCombo->setCurrentIndex(tmpl >= 0 ? tmpl : 0);
  selectData(m_exportAreaCombo, int(XShPdfExportOutputArea));
  const QColor color(QString::fromStdString(std::string(XShPdfExportLineColor)));
  m_lineColorFld->setColor(TPixel32(color.red(), color.green(), color.blue()));
  m_addDateTimeCB->setChecked(XShPdfExportPrintDateTime != 0);
  m_addScenePathCB->setChecked(XShPdfExportPrintScenePath != 0);
  m_drawSoundCB->setChecked(XShPdfExportPrintSoundtrack != 0);
  m_serialFrameNumberCB->setChecked(XShPdfExportSerialFrameNumber != 0);
  m_levelNameOnBottomCB->setChecked(XShPdfExportLevelNameOnBottom != 0);
  m_addSceneNameCB->setChecked(XShPdfExportPrintSceneName != 0);
  m_drawDialogueCB->setChecked(XShPdfExportPrintDialogue != 0);
  const QString tFont = QString::fromStdString(std::string(XShPdfExportTemplateFont));
  if (!tFont.isEmpty()) m_templateFontCB->setCurrentFont(QFont(tFont));
  const QString cFont = QString::fromStdString(std::string(XShPdfExportOutputFont));
  if (!cFont.isEmpty()) m_contentsFontCB->setCurrentFont(QFont(cFont));
  m_logoTextEdit->setText(QString::fromStdString(std::string(XShPdfExportLogoText)));
  m_logoImgPathField->setPath(QString::fromStdString(std::string(XShPdfExportImgPath)));
  m_logoTxtRB->setChecked(XShPdfExportLogoPreference == 0);
  m_logoImgRB->setChecked(XShPdfExportLogoPreference == 1);
  m_logoTextEdit->setEnabled(m_logoTxtRB->isChecked());
  m_logoImgPathField->setEnabled(m_logoImgRB->isChecked());
  selectData(m_continuousLineCombo, continuousModeOf(XShPdfExportContinuousLineThres));
  selectData(m_tick1IdCombo, int(XShPdfExportTick1Id));
  selectData(m_tick2IdCombo, int(XShPdfExportTick2Id));
  selectData(m_keyIdCombo, int(XShPdfExportKeyId));
  selectData(m_tick1MarkCombo, int(XShPdfExportTick1Type));
  selectData(m_tick2MarkCombo, int(XShPdfExportTick2Type));
  m_sceneNameEdit->setEnabled(m_addSceneNameCB->isChecked());
  m_tick1MarkCombo->setEnabled(XShPdfExportTick1Id != -1);
  m_tick2MarkCombo->setEnabled(XShPdfExportTick2Id != -1);
}

void ExportXsheetPdfPopup::saveSettings() {
  XShPdfExportTemplate = m_templateCombo->currentData().toString().toStdString();
  XShPdfExportOutputArea = m_exportAreaCombo->currentData().toInt();
  const TPixel32 c       = m_lineColorFld->getColor();
  XShPdfExportLineColor  = QColor(c.r, c.g, c.b).name().toStdString();
  XShPdfExportPrintDateTime     = m_addDateTimeCB->isChecked() ? 1 : 0;
  XShPdfExportPrintScenePath    = m_addScenePathCB->isChecked() ? 1 : 0;
  XShPdfExportPrintSoundtrack   = m_drawSoundCB->isChecked() ? 1 : 0;
  XShPdfExportSerialFrameNumber = m_serialFrameNumberCB->isChecked() ? 1 : 0;
  XShPdfExportLevelNameOnBottom = m_levelNameOnBottomCB->isChecked() ? 1 : 0;
  XShPdfExportPrintSceneName    = m_addSceneNameCB->isChecked() ? 1 : 0;
  XShPdfExportPrintDialogue     = m_drawDialogueCB->isChecked() ? 1 : 0;
  XShPdfExportTemplateFont      = m_templateFontCB->currentFont().family().toStdString();
  XShPdfExportOutputFont        = m_contentsFontCB->currentFont().family().toStdString();
  XShPdfExportLogoText          = m_logoTextEdit->text().toStdString();
  XShPdfExportImgPath           = m_logoImgPathField->getPath().toStdString();
  XShPdfExportLogoPreference    = m_logoTxtRB->isChecked() ? 0 : 1;
  const int mode                = m_continuousLineCombo->currentData().toInt();
  XShPdfExportContinuousLineThres = mode == Line_Always ? 0 : mode == Line_None ? -1 : 3;
  XShPdfExportTick1Id   = comboMark(m_tick1IdCombo);
  XShPdfExportTick2Id   = comboMark(m_tick2IdCombo);
  XShPdfExportKeyId     = comboMark(m_keyIdCombo);
  XShPdfExportTick1Type = m_tick1MarkCombo->currentData().toInt();
  XShPdfExportTick2Type = m_tick2MarkCombo->currentData().toInt();
}

void ExportXsheetPdfPopup::initialize() {
  KravoScene *scene = currentScene();
  TXsheet *xsh      = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (scene->isUntitled()) {
    m_pathFld->setPath("+scenes");
    m_fileNameFld->setText("untitled");
  } else {
    const TFilePath fp = scene->getScenePath();
    m_pathFld->setPath(fp.getParentDir().getQString());
    m_fileNameFld->setText(QString::fromStdString(fp.getName()));
  }
  int from, to, step;
  if (xsh == scene->getTopXsheet() &&
      scene->getProperties()->getOutputProperties()->getRange(from, to, step))
    m_duration = to + 1;
  else
    m_duration = xsh->getFrameCount();
  m_durationFld->setValue(m_duration);

  m_columns.clear();
  m_soundColumns.clear();
  m_noteColumns.clear();
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || column->isEmpty()) continue;
    if (TXshSoundColumn *sound = column->getSoundColumn()) {
      if (column->isPreviewVisible(true)) m_soundColumns.append(sound);
      continue;
    }
    if (TXshSoundTextColumn *note = column->getSoundTextColumn()) {
      m_noteColumns.insert(c, note);
      continue;
    }
    TXshLevelColumn *levelColumn = column->getLevelColumn();
    if (!levelColumn || !column->isPreviewVisible(true)) continue;
    int r0, r1;
    levelColumn->getRange(r0, r1);
    const int first = levelColumn->getCell(r0).m_frameId.getNumber();
    if (first == TFrameId::EMPTY_FRAME || first == TFrameId::NO_FRAME) continue;
    TStageObject *obj = xsh->getStageObject(TStageObjectId::ColumnId(c));
    const QString name =
        obj && obj->hasSpecifiedName() ? QString::fromStdString(obj->getName()) : QString();
    m_columns.append({levelColumn, name});
  }
  m_addScenePathCB->setDisabled(scene->isUntitled());
  m_drawSoundCB->setDisabled(m_soundColumns.isEmpty());
  m_drawDialogueCB->setDisabled(m_noteColumns.isEmpty());
  m_dialogueColCombo->setEnabled(!m_noteColumns.isEmpty() && m_drawDialogueCB->isChecked());
  m_dialogueColCombo->clear();
  for (auto it = m_noteColumns.begin(); it != m_noteColumns.end(); ++it)
    m_dialogueColCombo->addItem(tr("Col%1").arg(it.key() + 1), it.key());
  m_sceneNameEdit->setText(scene->isUntitled()
                               ? QString()
                               : QString::fromStdString(scene->getScenePath().getName()));
  m_fitPreview = true;
  initTemplate();
  XdtsIo::refreshCellMarkComboItems(m_tick1IdCombo);
  XdtsIo::refreshCellMarkComboItems(m_tick2IdCombo);
  XdtsIo::refreshCellMarkComboItems(m_keyIdCombo);
}

void ExportXsheetPdfPopup::initTemplate() {
  makeTemplate();
  updatePreview();
}

void ExportXsheetPdfPopup::makeTemplate() {
  delete m_currentTmpl;
  m_currentTmpl     = nullptr;
  const QString fp  = m_templateCombo->currentIndex() < 0
                          ? QString()
                          : m_templateCombo->currentData().toString();
  const ExportArea area = ExportArea(m_exportAreaCombo->currentData().toInt());
  if (!fp.isEmpty()) {
    auto *custom = new XSheetPDFTemplate_Custom(fp, m_columns, m_duration);
    // A preset that cannot lay out a page (no frames, more frames than its
    // bodies hold, no column) would divide by zero or address missing rows.
    if (custom->isValid() && custom->isUsable(area))
      m_currentTmpl = custom;
    else {
      delete custom;
      RkGui::MsgBoxInPopup(RkGui::CRITICAL, tr("The preset file %1 is not valid.").arg(fp));
    }
  }
  if (!m_currentTmpl) m_currentTmpl = new XSheetPDFTemplate_B4_6sec(m_columns, m_duration);
  if (!m_soundColumns.isEmpty()) m_currentTmpl->setSoundColumns(m_soundColumns);
}

void ExportXsheetPdfPopup::setInfo() {
  XSheetPDFFormatInfo info;
  const TPixel32 c = m_lineColorFld->getColor();
  info.lineColor   = QColor(c.r, c.g, c.b);
  if (m_addDateTimeCB->isChecked())
    info.dateTimeText = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
  if (m_addScenePathCB->isEnabled() && m_addScenePathCB->isChecked())
    info.scenePathText = currentScene()->getScenePath().getQString();
  if (m_addSceneNameCB->isChecked()) info.sceneNameText = m_sceneNameEdit->text();
  info.exportArea         = ExportArea(m_exportAreaCombo->currentData().toInt());
  info.continuousLineMode = ContinuousLineMode(m_continuousLineCombo->currentData().toInt());
  info.templateFontFamily = m_templateFontCB->currentFont().family();
  info.contentsFontFamily = m_contentsFontCB->currentFont().family();
  info.memoText           = m_memoEdit->toPlainText();
  if (m_logoTxtRB->isChecked()) info.logoText = m_logoTextEdit->text();
  info.drawSound             = m_drawSoundCB->isEnabled() && m_drawSoundCB->isChecked();
  info.serialFrameNumber     = m_serialFrameNumberCB->isChecked();
  info.drawLevelNameOnBottom = m_levelNameOnBottomCB->isChecked();
  // A combo left without a current item (its mark went) means no mark.
  info.tick1MarkId   = comboMark(m_tick1IdCombo);
  info.tick2MarkId   = comboMark(m_tick2IdCombo);
  info.keyMarkId     = comboMark(m_keyIdCombo);
  info.tick1MarkType = TickMarkType(m_tick1MarkCombo->currentData().toInt());
  info.tick2MarkType = TickMarkType(m_tick2MarkCombo->currentData().toInt());
  m_currentTmpl->setInfo(info);
  const QSize logoSize = m_currentTmpl->logoPixelSize();
  if (m_logoImgRB->isChecked() && logoSize.width() > 0 && logoSize.height() > 0) {
    const TFilePath fp = currentScene()->decodeFilePath(TFilePath(m_logoImgPathField->getPath()));
    const QImage image(fp.getQString());
    if (!image.isNull()) {
      // The picture prints as a silhouette in the line colour: dark is ink.
      QImage scaled = image.scaled(logoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32);
      QImage alpha = scaled.convertToFormat(QImage::Format_Grayscale8);
      alpha.invertPixels();
      scaled.setAlphaChannel(alpha);
      QImage logo(scaled.size(), QImage::Format_ARGB32_Premultiplied);
      logo.fill(info.lineColor);
      QPainter painter(&logo);
      painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      painter.drawImage(0, 0, scaled);
      painter.end();
      m_currentTmpl->setLogoPixmap(QPixmap::fromImage(logo));
    }
  }
  TXshSoundTextColumn *note = nullptr;
  if (m_drawDialogueCB->isChecked() && m_drawDialogueCB->isEnabled() &&
      m_dialogueColCombo->currentIndex() >= 0)
    note = m_noteColumns.value(m_dialogueColCombo->currentData().toInt(), nullptr);
  m_currentTmpl->setNoteColumn(note);
}

void ExportXsheetPdfPopup::updatePreview() {
  if (!m_currentTmpl) return;
  setInfo();
  const int F = m_currentTmpl->framePageCount(), P = m_currentTmpl->parallelPageCount();
  const int total = F * P;
  int current     = std::max(1, m_currentPageEdit->text().toInt());
  if (total != m_totalPageCount) {
    m_currentPageEdit->setValidator(new QIntValidator(1, total, m_currentPageEdit));
    if (total < m_totalPageCount && current > total) {
      m_currentPageEdit->setText(QString::number(total));
      current = total;
    }
    m_next->setDisabled(current >= total);
    m_prev->setDisabled(current <= 1);
    m_totalPageCount = total;
  }
  current = std::min(current, total);
  m_serialFrameNumberCB->setDisabled(F == 1);
  m_levelNameOnBottomCB->setEnabled(m_duration > 36);

  if (!m_previewPending) {
    m_previewPending = true;
    QMetaObject::invokeMethod(this, &ExportXsheetPdfPopup::drawPreview, Qt::QueuedConnection);
  }

  QColor color;
  if (P == 1) {
    m_pageInfoLbl->setText(tr("%n page(s)", "", total));
    color = QColor(0, 255, 0);
  } else {
    m_pageInfoLbl->setText(tr("%1 x %2 pages").arg(F).arg(P));
    color = QColor(255, 255, 0);
  }
  m_pageInfoLbl->setStyleSheet(
      QString("QLabel{color: %1;}  QLabel QWidget{ color: black;}").arg(color.name()));
}

void ExportXsheetPdfPopup::drawPreview() {
  if (!m_previewPending || !m_currentTmpl) return;
  m_previewPending = false;
  const int F = m_currentTmpl->framePageCount(), P = m_currentTmpl->parallelPageCount();
  const int current =
      std::min(std::max(1, m_currentPageEdit->text().toInt()), std::max(1, F * P));
  QPixmap pm = m_currentTmpl->initializePreview();
  if (!pm.isNull()) {
    QPainter painter(&pm);
    drawPage(painter, (current - 1) / P, (current - 1) % P, true);
  }
  m_previewPane->setPixmap(pm);
  if (m_fitPreview && !pm.isNull()) {
    m_fitPreview = false;
    m_previewPane->fitScaleTo(m_previewArea->size());
  }
}

void ExportXsheetPdfPopup::drawPage(QPainter &painter, int framePage, int parallelPage,
                                    bool isPreview) {
  m_currentTmpl->drawXsheetTemplate(painter, framePage, isPreview);
  m_currentTmpl->drawXsheetContents(painter, framePage, parallelPage, isPreview);
}

void ExportXsheetPdfPopup::onPrev() {
  const int page = m_currentPageEdit->text().toInt() - 1;
  m_currentPageEdit->setText(QString::number(page));
  m_prev->setDisabled(page <= 1);
  m_next->setDisabled(page >= m_totalPageCount);
  updatePreview();
}

void ExportXsheetPdfPopup::onNext() {
  const int page = m_currentPageEdit->text().toInt() + 1;
  m_currentPageEdit->setText(QString::number(page));
  m_prev->setDisabled(page <= 1);
  m_next->setDisabled(page >= m_totalPageCount);
  updatePreview();
}

void ExportXsheetPdfPopup::onLogoModeToggled() {
  m_logoTextEdit->setEnabled(m_logoTxtRB->isChecked());
  m_logoImgPathField->setEnabled(m_logoImgRB->isChecked());
  updatePreview();
}

void ExportXsheetPdfPopup::onLogoImgPathChanged() {
  // A frame sequence prints its first frame.
  const TFilePath fp(m_logoImgPathField->getPath());
  if (fp.isLevelName()) {
    try {
      TLevelReaderP reader(currentScene()->decodeFilePath(fp));
      const TLevelP level = reader ? reader->loadInfo() : TLevelP();
      if (level && level->getFrameCount() > 0)
        m_logoImgPathField->setPath(
            fp.withFrame(level->begin()->first, TFrameId::USE_CURRENT_FORMAT).getQString());
    } catch (const TException &) {
      // A sequence that cannot be read stays as typed.
    }
  }
  updatePreview();
}

void ExportXsheetPdfPopup::onTickIdComboActivated() {
  QComboBox *combo = qobject_cast<QComboBox *>(sender());
  if (combo == m_tick1IdCombo) m_tick1MarkCombo->setEnabled(comboMark(combo) != -1);
  if (combo == m_tick2IdCombo) m_tick2MarkCombo->setEnabled(comboMark(combo) != -1);
  updatePreview();
}

void ExportXsheetPdfPopup::onDurationEdited() {
  const int duration = m_durationFld->getValue();
  if (duration == m_duration) return;
  m_duration = duration;
  initTemplate();
}

// ---------------------------------------------------------------- output

TFilePath ExportXsheetPdfPopup::prepareTarget(const QString &extension) {
  if (m_fileNameFld->text().isEmpty()) {
    RkGui::MsgBoxInPopup(RkGui::WARNING, tr("Please specify the file name."));
    return TFilePath();
  }
  TFilePath fp = TFilePath(m_pathFld->getPath()) +
                 TFilePath((m_fileNameFld->text() + extension).toStdWString());
  fp = currentScene()->decodeFilePath(fp);
  if (TSystem::doesExistFileOrLevel(fp)) {
    const QString question =
        tr("The file %1 already exists.\nDo you want to overwrite it?").arg(fp.getQString());
    if (RkGui::MsgBox(question, tr("Overwrite"), tr("Cancel")) != 1) return TFilePath();
  }
  const TFilePath parent = fp.getParentDir();
  if (!QFileInfo(parent.getQString()).isDir()) {
    const QString question =
        tr("A folder %1 does not exist.\nDo you want to create it?").arg(parent.getQString());
    if (RkGui::MsgBox(question, tr("Create folder"), tr("Cancel")) != 1) return TFilePath();
    if (!TSystem::touchParentDir(fp)) {
      RkGui::MsgBoxInPopup(RkGui::CRITICAL,
                           tr("Failed to create folder %1.").arg(parent.getQString()));
      return TFilePath();
    }
  }
  // The export draws its own pages: the preview stays as it is.
  makeTemplate();
  setInfo();
  return fp;
}

void ExportXsheetPdfPopup::onExport() {
  const TFilePath fp = prepareTarget(".pdf");
  if (fp.isEmpty()) return;
  const int F = m_currentTmpl->framePageCount(), P = m_currentTmpl->parallelPageCount();
  try {
    ReplacingFile file(fp);
    {
      QPdfWriter writer(file.device());
      m_currentTmpl->initializePage(writer);
      QPainter painter;
      if (!painter.begin(&writer))
        throw TSystemException(fp, L"The PDF document could not be started.");
      for (int f = 0; f < F; ++f)
        for (int p = 0; p < P; ++p) {
          drawPage(painter, f, p, false);
          if (f != F - 1 || p != P - 1) writer.newPage();
        }
      painter.end();
    }
    file.commit();
  } catch (const TException &e) {
    // The dialog stays open with the user's choices, nothing claims success.
    RkGui::error(tr("Couldn't save the file %1.\n%2")
                     .arg(fp.getQString(), QString::fromStdWString(e.getMessage())));
    return;
  }
  onExportFinished(fp);
}

namespace {

// The pages of an earlier, longer export of the same name, once the new ones
// are in place: only names this export gives ("name.0001.png",
// "name.0001a.png"), so no other file of the folder is touched.
void removeStalePages(const TFilePath &fp, const std::vector<std::unique_ptr<ReplacingFile>> &pages) {
  QSet<QString> written;
  for (const auto &file : pages) written.insert(QFileInfo(file->path().getQString()).fileName());
  const QRegularExpression pageName(
      QStringLiteral("^%1\\.(\\d{4,})[a-z]?\\.png$")
          .arg(QRegularExpression::escape(QString::fromStdWString(fp.getWideName()))));
  const QDir folder(fp.getParentDir().getQString());
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
    const QRegularExpressionMatch match = pageName.match(name);
    if (!match.hasMatch() || written.contains(name)) continue;
    // Numbers are padded to four digits, never beyond.
    const QString number = match.captured(1);
    if (number.size() > 4 && number.startsWith(QLatin1Char('0'))) continue;
    if (!QFile::remove(folder.filePath(name)))
      qWarning("The old page %s could not be removed", qPrintable(folder.filePath(name)));
  }
}

}  // namespace

void ExportXsheetPdfPopup::onExportPNG() {
  const TFilePath fp = prepareTarget("..png");
  if (fp.isEmpty()) return;
  const int F = m_currentTmpl->framePageCount(), P = m_currentTmpl->parallelPageCount();
  const QPixmap blank = m_currentTmpl->initializePreview();
  // Every page is written and synced under its temporary name first; the
  // pages replace the old ones only when all of them are complete.
  std::vector<std::unique_ptr<ReplacingFile>> pages;
  TFilePath page;
  try {
    for (int k = 1; k <= F; ++k)
      for (int p = 0; p < P; ++p) {
        const TFrameId fid = P == 1 ? TFrameId(k, QString(), 4, '.')
                                    : TFrameId(k, QString(QChar('a' + p)), 4, '.');
        page      = fp.withFrame(fid, TFrameId::USE_CURRENT_FORMAT);
        QPixmap pm = blank;
        {
          QPainter painter(&pm);
          drawPage(painter, k - 1, p, true);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!pm.save(&buffer, "PNG"))
          throw TSystemException(page, L"The page image could not be encoded.");
        pages.emplace_back(new ReplacingFile(page));
        pages.back()->write(bytes);
        pages.back()->finish();
      }
    std::vector<ReplacingFile *> set;
    for (const auto &file : pages) set.push_back(file.get());
    page = fp;
    ReplacingFile::commitAll(set);
  } catch (const TException &e) {
    RkGui::error(tr("Couldn't save the file %1.\n%2")
                     .arg(page.getQString(), QString::fromStdWString(e.getMessage())));
    return;
  }
  removeStalePages(fp, pages);
  onExportFinished(fp);
}


void ExportXsheetPdfPopup::onExportFinished(const TFilePath &fp) {
  close();
  XdtsIo::showExportedMessage(fp);
}

void installExportXsheetPdfPopup() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler = new OpenPopupCommandHandler<ExportXsheetPdfPopup>("MI_ExportXsheetPDF");
  (void)handler;
}
