#include "tsceneproperties.h"

#include "cleanupparameters.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "vectorizerparameters.h"

TSceneProperties::TSceneProperties()
    : m_cleanupParameters(new CleanupParameters())
    , m_vectorizerParameters(new VectorizerParameters())
    , m_bgColor(TPixel32::White)
    , m_fieldGuideSize(16)
    , m_fieldGuideAspectRatio(16.0 / 9.0)
    , m_outputProp(new TOutputProperties())
    , m_previewProp(new TOutputProperties())
    , m_markerDistance(6)
    , m_markerOffset(0)
    , m_secMarkerDistance(24)
    , m_fullcolorSubsampling(1)
    , m_wbnSubsampling(1)
    , m_cellMarks(defaultCellMarks())
    , m_colorFilters(defaultColorFilters())
    , m_columnColorFilterOnRender(false)
    , m_notesColor(defaultNoteColors())
    , m_overlayOpacity(255) {
  m_cameras.push_back(new TCamera());
}

TSceneProperties::TSceneProperties(const TSceneProperties &src) : TSceneProperties() {
  assign(&src);
}

TSceneProperties &TSceneProperties::operator=(const TSceneProperties &src) {
  assign(&src);
  return *this;
}

TSceneProperties::~TSceneProperties() { clearCameras(); }

void TSceneProperties::clearCameras() {
  for (TCamera *c : m_cameras) delete c;
  m_cameras.clear();
}

void TSceneProperties::assign(const TSceneProperties *sp) {
  if (!sp || sp == this) return;
  cloneCamerasFrom(sp->m_cameras);
  *m_outputProp                = *sp->m_outputProp;
  *m_previewProp               = *sp->m_previewProp;
  *m_cleanupParameters         = *sp->m_cleanupParameters;
  *m_vectorizerParameters      = *sp->m_vectorizerParameters;
  m_bgColor                    = sp->m_bgColor;
  m_fieldGuideSize             = sp->m_fieldGuideSize;
  m_fieldGuideAspectRatio      = sp->m_fieldGuideAspectRatio;
  m_markerDistance             = sp->m_markerDistance;
  m_markerOffset               = sp->m_markerOffset;
  m_secMarkerDistance          = sp->m_secMarkerDistance;
  m_fullcolorSubsampling       = sp->m_fullcolorSubsampling;
  m_wbnSubsampling             = sp->m_wbnSubsampling;
  m_formatTemplateFIdForInput  = sp->m_formatTemplateFIdForInput;
  m_cellMarks                  = sp->m_cellMarks;
  m_colorFilters               = sp->m_colorFilters;
  m_columnColorFilterOnRender  = sp->m_columnColorFilterOnRender;
  m_notesColor                 = sp->m_notesColor;
  m_overlayFile                = sp->m_overlayFile;
  m_overlayOpacity             = sp->m_overlayOpacity;
  m_hGuides                    = sp->m_hGuides;
  m_vGuides                    = sp->m_vGuides;
  m_cameraCaptureSaveInPath    = sp->m_cameraCaptureSaveInPath;
}

void TSceneProperties::cloneCamerasFrom(const std::vector<TCamera *> &cameras) {
  std::vector<TCamera *> copies;
  for (const TCamera *c : cameras)
    if (c) copies.push_back(new TCamera(*c));
  if (copies.empty()) copies.push_back(new TCamera());
  clearCameras();
  m_cameras = copies;
}

void TSceneProperties::setFieldGuideSize(int size) { m_fieldGuideSize = size < 0 ? 0 : size; }
// The guide's height is its width divided by the ratio.
void TSceneProperties::setFieldGuideAspectRatio(double ar) {
  if (ar > 0) m_fieldGuideAspectRatio = ar;
}

void TSceneProperties::getMarkers(int &distance, int &offset) const {
  distance = m_markerDistance;
  offset   = m_markerOffset;
}

void TSceneProperties::getMarkers(int &distance, int &offset, int &secDistance) const {
  getMarkers(distance, offset);
  secDistance = m_secMarkerDistance;
}

void TSceneProperties::setMarkers(int distance, int offset) {
  m_markerDistance = distance;
  m_markerOffset   = offset;
}

void TSceneProperties::setMarkers(int distance, int offset, int secDistance) {
  setMarkers(distance, offset);
  m_secMarkerDistance = secDistance;
}

// Subsampling divides image sizes: anything below 1 would break the readers.
void TSceneProperties::setFullcolorSubsampling(int s) { m_fullcolorSubsampling = s < 1 ? 1 : s; }
void TSceneProperties::setWbnSubsampling(int s) { m_wbnSubsampling = s < 1 ? 1 : s; }

TSceneProperties::CellMark TSceneProperties::getCellMark(int id) const {
  return (id >= 0 && id < m_cellMarks.size()) ? m_cellMarks[id] : CellMark();
}

void TSceneProperties::setCellMark(const CellMark &mark, int id) {
  if (id >= 0 && id < m_cellMarks.size()) m_cellMarks[id] = mark;
}

void TSceneProperties::setCellMarks(const QList<CellMark> &marks) { m_cellMarks = marks; }

QList<TSceneProperties::CellMark> TSceneProperties::defaultCellMarks() {
  return {{"Red", TPixel32(230, 80, 80)},         {"Orange", TPixel32(240, 150, 60)},
          {"Yellow", TPixel32(235, 215, 70)},     {"Light Green", TPixel32(150, 220, 100)},
          {"Green", TPixel32(60, 170, 80)},       {"Light Blue", TPixel32(110, 190, 240)},
          {"Blue", TPixel32(60, 110, 220)},       {"Dark Blue", TPixel32(40, 50, 150)},
          {"Purple", TPixel32(150, 80, 200)},     {"Pink", TPixel32(240, 150, 200)},
          {"Dark Pink", TPixel32(200, 60, 130)},  {"White", TPixel32(245, 245, 245)}};
}

TSceneProperties::ColorFilter TSceneProperties::getColorFilter(int id) const {
  return (id >= 0 && id < m_colorFilters.size()) ? m_colorFilters[id] : ColorFilter();
}

void TSceneProperties::setColorFilter(const ColorFilter &filter, int id) {
  if (id > 0 && id < m_colorFilters.size()) m_colorFilters[id] = filter;
}

TPixel32 TSceneProperties::getColorFilterColor(int id) const {
  return (id >= 0 && id < m_colorFilters.size()) ? m_colorFilters[id].color
                                                  : TPixel32(255, 255, 255);
}

void TSceneProperties::resetColorFilter(int id) {
  setColorFilter(ColorFilter{QString(), TPixel32::Black}, id);
}

QList<TSceneProperties::ColorFilter> TSceneProperties::defaultColorFilters() {
  // Filter 0 means "no filter": white leaves the colours as they are.
  QList<ColorFilter> filters = {{"None", TPixel32::White},
                                {"Red", TPixel32(255, 0, 0)},
                                {"Green", TPixel32(0, 255, 0)},
                                {"Blue", TPixel32(0, 0, 255)},
                                {"DarkYellow", TPixel32(128, 128, 0)},
                                {"DarkCyan", TPixel32(0, 128, 128)},
                                {"DarkMagenta", TPixel32(128, 0, 128)}};
  // The rest are blank until the user names them.
  while (filters.size() < ColorFilterCount) filters.append(ColorFilter{QString(), TPixel32::Black});
  return filters;
}

TPixel32 TSceneProperties::getNoteColor(int index) const {
  return (index >= 0 && index < int(m_notesColor.size())) ? m_notesColor[index]
                                                           : TPixel32(0, 0, 0);
}

void TSceneProperties::setNoteColor(const TPixel32 &color, int index) {
  if (index >= 0 && index < int(m_notesColor.size())) m_notesColor[index] = color;
}

std::vector<TPixel32> TSceneProperties::defaultNoteColors() {
  return {TPixel32(255, 235, 140), TPixel32(255, 160, 120), TPixel32(255, 180, 190),
          TPixel32(180, 230, 140), TPixel32(140, 200, 255), TPixel32(190, 170, 250),
          TPixel32(200, 200, 200)};
}

void TSceneProperties::setOverlayOpacity(int opacity) {
  m_overlayOpacity = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity;
}
