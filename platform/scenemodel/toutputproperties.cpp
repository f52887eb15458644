#include "toutputproperties.h"

#include "tproperty.h"
#include "trendersettings.h"

TOutputProperties::TOutputProperties()
    : m_path("+outputs/.png"), m_renderSettings(new TRenderSettings()) {}

TOutputProperties::TOutputProperties(const TOutputProperties &src)
    : m_renderSettings(new TRenderSettings()) {
  *this = src;
}

TOutputProperties &TOutputProperties::operator=(const TOutputProperties &src) {
  if (this == &src) return *this;
  m_path = src.m_path;
  m_formatProperties.clear();
  for (const auto &it : src.m_formatProperties)
    if (it.second) m_formatProperties[it.first].reset(it.second->clone());
  *m_renderSettings     = *src.m_renderSettings;
  m_frameRate           = src.m_frameRate;
  m_from                = src.m_from;
  m_to                  = src.m_to;
  m_step                = src.m_step;
  m_multimediaRendering = src.m_multimediaRendering;
  m_maxTileSizeIndex    = src.m_maxTileSizeIndex;
  m_threadIndex         = src.m_threadIndex;
  m_subcameraPreview    = src.m_subcameraPreview;
  m_nonlinearBpp        = src.m_nonlinearBpp;
  m_boardSettings       = src.m_boardSettings;
  m_formatTemplateFId   = src.m_formatTemplateFId;
  return *this;
}

TOutputProperties::~TOutputProperties() {}

bool TOutputProperties::getRange(int &r0, int &r1, int &step) const {
  r0   = m_from;
  r1   = m_to;
  step = m_step;
  return r0 >= 0 && r1 >= r0;
}

void TOutputProperties::setRange(int r0, int r1, int step) {
  m_from = r0;
  m_to   = r1;
  m_step = step < 1 ? 1 : step;
}

void TOutputProperties::setFrameRate(double fps) {
  if (fps > 0) m_frameRate = fps;
}

namespace {
std::string formatKey(const std::string &ext) {
  std::string key = toLower(ext);
  if (!key.empty() && key[0] == '.') key.erase(0, 1);
  return key;
}
}  // namespace

TPropertyGroup *TOutputProperties::getFileFormatProperties(const std::string &ext) {
  std::unique_ptr<TPropertyGroup> &group = m_formatProperties[formatKey(ext)];
  if (!group) group.reset(new TPropertyGroup());
  return group.get();
}

void TOutputProperties::setFileFormatProperties(const std::string &ext, TPropertyGroup *props) {
  m_formatProperties[formatKey(ext)].reset(props);
}

std::vector<std::string> TOutputProperties::getFileFormatExtensions() const {
  std::vector<std::string> exts;
  for (const auto &it : m_formatProperties) exts.push_back(it.first);
  return exts;
}

void TOutputProperties::setRenderSettings(const TRenderSettings &rs) { *m_renderSettings = rs; }

int TOutputProperties::getShrink() const { return m_renderSettings->m_shrinkX; }

void TOutputProperties::setShrink(int shrink) {
  if (shrink < 1) shrink = 1;
  m_renderSettings->m_shrinkX = m_renderSettings->m_shrinkY = shrink;
}

bool TOutputProperties::isLinearColorSpace() const { return m_renderSettings->m_linearColorSpace; }
void TOutputProperties::setLinearColorSpace(bool on) { m_renderSettings->m_linearColorSpace = on; }
double TOutputProperties::getColorSpaceGamma() const { return m_renderSettings->m_colorSpaceGamma; }
void TOutputProperties::setColorSpaceGamma(double gamma) {
  m_renderSettings->m_colorSpaceGamma = gamma;
}
