#include "tpsdparser.h"

#include "psdreader.h"
#include "texception.h"

#include <climits>

namespace {

bool parsePsdLayerNumber(const std::wstring &text, int &value) {
  if (text.empty() || text.size() > 10) return false;
  long long number = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    number = number * 10 + (c - L'0');
  }
  if (number <= 0 || number > INT_MAX) return false;
  value = int(number);
  return true;
}

std::vector<std::wstring> splitPsdParts(const std::wstring &text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t hash = text.find(L'#', start);
    parts.push_back(text.substr(start, hash == std::wstring::npos ? std::wstring::npos
                                                                  : hash - start));
    if (hash == std::wstring::npos) break;
    start = hash + 1;
  }
  return parts;
}

}  // namespace

PsdPathParts PsdPathParts::parse(const TFilePath &path) {
  PsdPathParts plain;
  plain.document          = path;
  const std::wstring name = path.getWideName();
  const size_t hash       = name.find(L'#');
  if (hash == std::wstring::npos || hash == 0) return plain;

  PsdPathParts parts;
  const std::vector<std::wstring> tokens = splitPsdParts(name.substr(hash + 1));
  size_t i = 0;
  if (tokens[0].empty() && tokens.size() > 1 && parsePsdLayerNumber(tokens[1], parts.layerId)) {
    parts.layerNameOnly = true;
    i                   = 2;
  } else if (parsePsdLayerNumber(tokens[0], parts.layerId)) {
    i = 1;
  }
  for (; i < tokens.size(); ++i) {
    if (tokens[i] == L"frames" && !parts.frames && !parts.group)
      parts.frames = true;
    else if (tokens[i] == L"group" && !parts.frames && !parts.group)
      parts.group = true;
    else
      return plain;
  }
  if (!parts.hasParts()) return plain;
  parts.document = path.withName(name.substr(0, hash));
  return parts;
}

TPSDParser::TPSDParser(const TFilePath &path) {
  const PsdPathParts parts = PsdPathParts::parse(path);
  m_reader = std::make_shared<const TPSDReader>(parts.document);
  const std::vector<TPSDLayerInfo> &layers = m_reader->getLayers();
  const std::wstring documentName          = parts.document.getWideName();

  bool hasPictures = false;
  for (const TPSDLayerInfo &layer : layers) hasPictures = hasPictures || layer.isPicture();
  // Layers asked for are not quietly replaced by the flattened picture.
  if (parts.hasParts() && !hasPictures && !m_reader->getLayerProblem().empty())
    throw TImageException(parts.document, "the layers of the PSD file cannot be read: " +
                                              m_reader->getLayerProblem());

  if (!parts.hasParts() || !hasPictures) {
    // The flattened document: also what a document without layers gives.
    m_levels.emplace_back(documentName, 0, false);
    m_levels.back().framesId.emplace_back(0, false);
    return;
  }
  if (parts.frames) {
    m_levels.emplace_back(documentName, 0, false);
    for (const TPSDLayerInfo &layer : layers)
      if (layer.isPicture()) m_levels.back().framesId.emplace_back(layer.layerId, false);
    return;
  }
  if (!parts.group) {
    for (const TPSDLayerInfo &layer : layers)
      if (layer.isPicture()) {
        m_levels.emplace_back(layer.name, layer.layerId, false);
        m_levels.back().framesId.emplace_back(layer.layerId, false);
      }
    return;
  }

  // Groups as levels. From the bottom up, a group's closing record comes
  // first: its level is made there, so it precedes the groups inside it, and
  // takes its id and name from the group's own record above its members.
  std::vector<size_t> open;
  for (const TPSDLayerInfo &layer : layers) {
    if (layer.section == TPSDLayerInfo::GroupEnd) {
      open.push_back(m_levels.size());
      m_levels.emplace_back(std::wstring(), 0, true);
    } else if (layer.isGroup()) {
      if (open.empty())
        throw TImageException(parts.document,
                              "the PSD file is damaged: its layer groups are not nested");
      Level &group = m_levels[open.back()];
      open.pop_back();
      group.name    = layer.name;
      group.layerId = layer.layerId;
      if (!open.empty()) m_levels[open.back()].framesId.emplace_back(layer.layerId, true);
    } else if (!open.empty()) {
      m_levels[open.back()].framesId.emplace_back(layer.layerId, false);
    } else {
      m_levels.emplace_back(layer.name, layer.layerId, false);
      m_levels.back().framesId.emplace_back(layer.layerId, false);
    }
  }
  if (!open.empty())
    throw TImageException(parts.document,
                          "the PSD file is damaged: its layer groups are not nested");
}

TPSDParser::~TPSDParser() = default;

int TPSDParser::getLevelIndexById(int layerId) const {
  for (size_t i = 0; i < m_levels.size(); ++i)
    if (m_levels[i].layerId == layerId) return int(i);
  return -1;
}

int TPSDParser::getFramesCount(int layerId) const {
  const int index = getLevelIndexById(layerId);
  return index < 0 ? 0 : int(m_levels[size_t(index)].framesId.size());
}

std::wstring TPSDParser::getLevelName(const TFilePath &path) {
  const PsdPathParts parts      = PsdPathParts::parse(path);
  const std::wstring document = parts.document.getWideName();
  if (parts.layerId <= 0) return document;
  const TPSDReader reader(parts.document);
  const TPSDLayerInfo *layer = reader.getLayer(parts.layerId);
  if (!layer && !reader.getLayerProblem().empty())
    throw TImageException(parts.document, "the layers of the PSD file cannot be read: " +
                                              reader.getLayerProblem());
  if (!layer)
    throw TImageException(parts.document,
                          "the PSD file has no layer " + std::to_string(parts.layerId));
  // A layer without a name is known by its id.
  const std::wstring layerName =
      layer->name.empty() ? std::to_wstring(parts.layerId) : layer->name;
  return parts.layerNameOnly ? layerName : document + L"#" + layerName;
}
