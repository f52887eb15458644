#include "scenefilereader.h"

#include "boarditem.h"
#include "childstack.h"
#include "cleanupparameters.h"
#include "fxdag.h"
#include "kravoscene.h"
#include "navigationtags.h"
#include "scenefileformat.h"
#include "tcamera.h"
#include "tcolumnfx.h"
#include "tconst.h"
#include "tdoubleparam.h"
#include "tfxport.h"
#include "tmacrofx.h"
#include "tparamcontainer.h"
#include "texception.h"
#include "tlevelset.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "trasterfx.h"
#include "trendersettings.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshfoldercolumn.h"
#include "txshnoteset.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "txshsoundtextlevel.h"
#include "txshzeraryfxcolumn.h"
#include "vectorizerparameters.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

using namespace SceneFileFormat;

namespace {

bool parseInt(const QStringRef &s, int &v) {
  const QByteArray bytes = s.toLatin1();
  const char *end        = bytes.constData() + bytes.size();
  const auto res         = std::from_chars(bytes.constData(), end, v);
  return !bytes.isEmpty() && res.ec == std::errc() && res.ptr == end;
}

bool parseDouble(const QStringRef &s, double &v) {
  const QByteArray bytes = s.toLatin1();
  const char *end        = bytes.constData() + bytes.size();
  const auto res         = std::from_chars(bytes.constData(), end, v);
  return !bytes.isEmpty() && res.ec == std::errc() && res.ptr == end && std::isfinite(v);
}

// The blank-separated tokens of a value.
QVector<QStringRef> tokens(const QStringRef &s) {
  return s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The budgets of a file of this many bytes (negative: unknown, as for a stream).
qint64 rowBudget(qint64 fileSize) {
  if (fileSize < 0) return maxCells;
  return std::min(maxCells, freeRows + rowsPerByte * fileSize);
}
qint64 columnBudget(qint64 fileSize) {
  const qint64 fixed = 16 * qint64(maxColumn);
  if (fileSize < 0) return fixed;
  return std::min(fixed, freeColumns + columnsPerByte * fileSize);
}
qint64 textFrameBudget(qint64 fileSize) {
  if (fileSize < 0) return freeTextFrames;
  return std::min(maxCells, freeTextFrames + textFramesPerByte * fileSize);
}
qint64 deviceSize(const QIODevice &device) {
  return device.isSequential() ? -1 : device.size();
}

bool folderExists(const TLevelSet *cast, const TFilePath &folder) {
  std::vector<TFilePath> siblings;
  cast->listFolders(siblings, folder.getParentDir());
  return std::find(siblings.begin(), siblings.end(), folder) != siblings.end();
}

}  // namespace

class SceneFileReader::Attributes {
  const SceneFileReader &m_r;
  QXmlStreamAttributes m_a;
  QString m_tag;

  [[noreturn]] void bad(const char *name, const char *what) const {
    m_r.fail(QString("the attribute \"%1\" of <%2> is not %3: \"%4\"")
                 .arg(name, m_tag, what, m_a.value(QLatin1String(name)).toString()));
  }

public:
  Attributes(const SceneFileReader &r, const QXmlStreamReader &xml)
      : m_r(r), m_a(xml.attributes()), m_tag(xml.name().toString()) {}

  bool has(const char *name) const { return m_a.hasAttribute(QLatin1String(name)); }
  QStringRef raw(const char *name) const { return m_a.value(QLatin1String(name)); }

  QString string(const char *name) const { return unescape(raw(name).toString()); }
  std::wstring wstring(const char *name) const { return string(name).toStdWString(); }
  std::string utf8(const char *name) const { return string(name).toStdString(); }
  TFilePath path(const char *name) const { return TFilePath(string(name)); }

  int integer(const char *name, int def, int min = std::numeric_limits<int>::min(),
              int max = std::numeric_limits<int>::max()) const {
    if (!has(name)) return def;
    int v;
    if (!parseInt(raw(name), v)) bad(name, "an integer");
    if (v < min || v > max) bad(name, "in range");
    return v;
  }
  double number(const char *name, double def) const {
    if (!has(name)) return def;
    double v;
    if (!parseDouble(raw(name), v)) bad(name, "a number");
    return v;
  }
  bool flag(const char *name, bool def) const {
    if (!has(name)) return def;
    const QStringRef v = raw(name);
    if (v == QLatin1String("1")) return true;
    if (v == QLatin1String("0")) return false;
    bad(name, "0 or 1");
  }
  // Exactly count numbers, or any number of them when count is negative.
  std::vector<double> numbers(const char *name, int count) const {
    std::vector<double> values;
    for (const QStringRef &t : tokens(raw(name))) {
      double v;
      if (!parseDouble(t, v)) bad(name, "a list of numbers");
      values.push_back(v);
    }
    if (count >= 0 && int(values.size()) != count && has(name)) bad(name, "of the right length");
    return values;
  }
  std::vector<int> integers(const char *name, int count) const {
    std::vector<int> values;
    for (const QStringRef &t : tokens(raw(name))) {
      int v;
      if (!parseInt(t, v)) bad(name, "a list of integers");
      values.push_back(v);
    }
    if (count >= 0 && int(values.size()) != count && has(name)) bad(name, "of the right length");
    return values;
  }
  TPointD point(const char *name, const TPointD &def) const {
    if (!has(name)) return def;
    const std::vector<double> v = numbers(name, 2);
    return TPointD(v[0], v[1]);
  }
  std::vector<TPointD> points(const char *name) const {
    const std::vector<double> v = numbers(name, -1);
    if (v.size() % 2) bad(name, "a list of points");
    std::vector<TPointD> out;
    for (size_t i = 0; i < v.size(); i += 2) out.emplace_back(v[i], v[i + 1]);
    return out;
  }
  TPixel32 color(const char *name, const TPixel32 &def) const {
    if (!has(name)) return def;
    const std::vector<int> v = integers(name, 4);
    for (int c : v)
      if (c < 0 || c > 255) bad(name, "a colour");
    return TPixel32(v[0], v[1], v[2], v[3]);
  }
  QColor qcolor(const char *name, const QColor &def) const {
    if (!has(name)) return def;
    const TPixel32 c = color(name, TPixel32());
    return QColor(c.r, c.g, c.b, c.m);
  }
  TFrameId frameId(const char *name, const TFrameId &def) const {
    if (!has(name)) return def;
    TFrameId fid;
    if (!parseFrameId(raw(name), fid)) bad(name, "a frame id");
    return fid;
  }
  TStageObjectId objectId(const char *name) const {
    if (!has(name)) return TStageObjectId::NoneId;
    TStageObjectId id;
    if (!parseObjectId(raw(name), id)) bad(name, "a stage object");
    return id;
  }
};

SceneFileReader::SceneFileReader(KravoScene &scene, QIODevice &device, const TFilePath &name,
                                 SceneFile::Info &info)
    : m_scene(&scene),
      m_xml(&device),
      m_name(name),
      m_info(&info),
      m_cellBudget(rowBudget(deviceSize(device))),
      m_columnBudget(columnBudget(deviceSize(device))),
      m_textFrameBudget(textFrameBudget(deviceSize(device))) {}

SceneFileReader::SceneFileReader(QIODevice &device, const TFilePath &name)
    : m_scene(nullptr),
      m_xml(&device),
      m_name(name),
      m_info(nullptr),
      m_cellBudget(rowBudget(deviceSize(device))),
      m_columnBudget(columnBudget(deviceSize(device))),
      m_textFrameBudget(textFrameBudget(deviceSize(device))) {}

SceneFileReader::~SceneFileReader() = default;

void SceneFileReader::fail(const QString &message) const {
  throw TException(m_name.getWideString() + L", line " + std::to_wstring(m_xml.lineNumber()) +
                   L": " + message.toStdWString());
}

bool SceneFileReader::nextChild() {
  const bool found = m_xml.readNextStartElement();
  if (!found && m_xml.hasError()) fail(m_xml.errorString());
  return found;
}

void SceneFileReader::skip() {
  m_xml.skipCurrentElement();
  if (m_xml.hasError()) fail(m_xml.errorString());
}

QString SceneFileReader::elementText() {
  const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
  if (m_xml.hasError()) fail(m_xml.errorString());
  return text;
}

namespace {

// Enters the root element and checks the version; returns it.
VersionNumber readRootElement(SceneFileReader &r, QXmlStreamReader &xml) {
  const bool found = xml.readNextStartElement();
  if (!found) {
    if (xml.hasError()) r.fail(xml.errorString());
    r.fail("the file holds no scene");
  }
  if (xml.name() != QLatin1String(rootTag))
    r.fail(QString("not a scene file (its first element is <%1>)").arg(xml.name().toString()));
  const QStringRef text = xml.attributes().value(QLatin1String("version"));
  const QVector<QStringRef> parts = text.split(QLatin1Char('.'));
  bool okMajor = false, okMinor = false;
  VersionNumber version;
  if (parts.size() == 2) {
    version.first  = parts[0].toInt(&okMajor);
    version.second = parts[1].toInt(&okMinor);
  }
  if (!okMajor || !okMinor || version.first < 0 || version.second < 0)
    r.fail(QString("the scene version \"%1\" cannot be read").arg(text.toString()));
  if (version.first > SceneFile::currentVersion().first)
    r.fail(QString("the scene was saved by a newer version of the program (%1)")
               .arg(text.toString()));
  return version;
}

}  // namespace

int SceneFileReader::readFrameCount(QIODevice &device, const TFilePath &name) {
  SceneFileReader r(device, name);
  readRootElement(r, r.m_xml);
  if (!r.nextChild() || r.m_xml.name() != QLatin1String("header"))
    r.fail("the scene has no header");
  return Attributes(r, r.m_xml).integer("frameCount", 0, 0);
}

void SceneFileReader::read() {
  m_info->version = readRootElement(*this, m_xml);
  while (nextChild()) {
    const QStringRef tag = m_xml.name();
    if (tag == QLatin1String("header")) {
      m_info->frameCount = Attributes(*this, m_xml).integer("frameCount", 0, 0);
      skip();
    } else if (tag == QLatin1String("project")) {
      m_info->projectPath = Attributes(*this, m_xml).path("path");
      skip();
    } else if (tag == QLatin1String("properties"))
      readProperties();
    else if (tag == QLatin1String("cast"))
      readCast();
    else if (tag == QLatin1String("xsheet"))
      readXsheet();
    else
      skip();
  }
  // Anything after the root element must be well formed too.
  while (!m_xml.atEnd()) m_xml.readNext();
  if (m_xml.hasError()) fail(m_xml.errorString());
}

// Properties -----------------------------------------------------------

namespace {

TCamera readCameraAttributes(const SceneFileReader::Attributes &a) {
  TCamera camera;
  const std::vector<double> size = a.numbers("size", 2);
  const std::vector<int> res     = a.integers("res", 2);
  if (!size.empty()) camera.setSize(TDimensionD(size[0], size[1]));
  if (!res.empty()) camera.setRes(TDimension(res[0], res[1]));
  camera.setXPrevalence(a.flag("xPrevalence", true));
  const std::vector<int> r = a.integers("interestRect", 4);
  if (!r.empty()) camera.setInterestRect(TRect(r[0], r[1], r[2], r[3]));
  return camera;
}

// Builds a property of the kind read; null for a kind it does not know.
TProperty *makeProperty(const SceneFileReader::Attributes &a, const std::vector<std::wstring> &items,
                        const std::vector<std::pair<std::wstring, TPixel32>> &chips) {
  const std::string name = a.utf8("name");
  const QStringRef kind  = a.raw("kind");
  try {
    if (kind == QLatin1String("double")) {
      const std::vector<double> range = a.numbers("range", 2);
      if (range.empty()) return nullptr;
      return new TDoubleProperty(name, range[0], range[1], a.number("value", range[0]),
                                 a.flag("limited", true));
    }
    if (kind == QLatin1String("int")) {
      const std::vector<int> range = a.integers("range", 2);
      if (range.empty()) return nullptr;
      return new TIntProperty(name, range[0], range[1], a.integer("value", range[0]),
                              a.flag("limited", true));
    }
    if (kind == QLatin1String("bool")) return new TBoolProperty(name, a.flag("value", false));
    if (kind == QLatin1String("string")) return new TStringProperty(name, a.wstring("value"));
    if (kind == QLatin1String("styleIndex"))
      return new TStyleIndexProperty(name, a.wstring("value"));
    if (kind == QLatin1String("brushTip")) return new TBrushTipProperty(name, a.wstring("value"));
    if (kind == QLatin1String("enum")) {
      auto *p = new TEnumProperty(name);
      for (const std::wstring &item : items) p->addValue(item);
      if (p->isValue(a.wstring("value"))) p->setValue(a.wstring("value"));
      return p;
    }
    if (kind == QLatin1String("doublePair")) {
      const std::vector<double> range = a.numbers("range", 2), value = a.numbers("value", 2);
      if (range.empty() || value.empty()) return nullptr;
      return new TDoublePairProperty(name, range[0], range[1], value[0], value[1],
                                     a.flag("limited", true));
    }
    if (kind == QLatin1String("intPair")) {
      const std::vector<int> range = a.integers("range", 2), value = a.integers("value", 2);
      if (range.empty() || value.empty()) return nullptr;
      return new TIntPairProperty(name, range[0], range[1], value[0], value[1],
                                  a.flag("limited", true));
    }
    if (kind == QLatin1String("colorChip")) {
      auto *p = new TColorChipProperty(name);
      for (const auto &chip : chips) p->addChip(chip.first, chip.second);
      const int index = a.integer("index", -1);
      if (index >= 0 && index < p->getCount()) p->setIndex(index);
      return p;
    }
    if (kind == QLatin1String("stylus"))
      return new TStylusProperty(name, a.flag("pressure", true), a.flag("tilt", false));
  } catch (const RangeError &) {
    // A value out of its own range: the option keeps its default.
  }
  return nullptr;
}

}  // namespace

void SceneFileReader::readProperties() {
  TSceneProperties *p = m_scene->getProperties();
  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    const Attributes a(*this, m_xml);
    if (tag == "cameras") {
      std::vector<TCamera *> cameras;
      std::vector<std::unique_ptr<TCamera>> owned;
      while (nextChild()) {
        if (m_xml.name() == QLatin1String("camera")) {
          owned.emplace_back(new TCamera(readCameraAttributes(Attributes(*this, m_xml))));
          cameras.push_back(owned.back().get());
        }
        skip();
      }
      p->cloneCamerasFrom(cameras);
      continue;
    }
    if (tag == "output" || tag == "preview") {
      readOutput(tag == "output" ? p->getOutputProperties() : p->getPreviewProperties());
      continue;
    }
    if (tag == "cleanup") {
      readCleanup();
      continue;
    }
    if (tag == "vectorizer")
      readVectorizer(a, *p->getVectorizerParameters());
    else if (tag == "background")
      p->setBgColor(a.color("color", p->getBgColor()));
    else if (tag == "fieldGuide") {
      p->setFieldGuideSize(a.integer("size", p->getFieldGuideSize(), 0));
      p->setFieldGuideAspectRatio(a.number("aspectRatio", p->getFieldGuideAspectRatio()));
    } else if (tag == "markers") {
      int distance, offset, secDistance;
      p->getMarkers(distance, offset, secDistance);
      p->setMarkers(a.integer("distance", distance), a.integer("offset", offset),
                    a.integer("secDistance", secDistance));
    } else if (tag == "subsampling") {
      p->setFullcolorSubsampling(a.integer("fullcolor", 1, 1, 1000));
      p->setWbnSubsampling(a.integer("wbn", 1, 1, 1000));
    } else if (tag == "inputFidTemplate")
      p->formatTemplateFIdForInput() = a.frameId("fid", p->formatTemplateFIdForInput());
    else if (tag == "cellMarks") {
      QList<TSceneProperties::CellMark> marks;
      while (nextChild()) {
        const Attributes m(*this, m_xml);
        if (m_xml.name() == QLatin1String("mark"))
          marks.append({m.string("name"), m.color("color", TPixel32::Black)});
        skip();
      }
      p->setCellMarks(marks);
      continue;
    } else if (tag == "colorFilters") {
      p->enableColumnColorFilterOnRender(a.flag("onRender", false));
      int id = 0;
      while (nextChild()) {
        const Attributes f(*this, m_xml);
        if (m_xml.name() == QLatin1String("filter")) {
          // Filter 0 is "None" and never changes.
          p->setColorFilter({f.string("name"), f.color("color", TPixel32::Black)}, id);
          ++id;
        }
        skip();
      }
      continue;
    } else if (tag == "noteColors") {
      int index = 0;
      while (nextChild()) {
        if (m_xml.name() == QLatin1String("color"))
          p->setNoteColor(Attributes(*this, m_xml).color("value", TPixel32::Black), index++);
        skip();
      }
      continue;
    } else if (tag == "overlay") {
      p->setOverlayFile(a.path("path"));
      p->setOverlayOpacity(a.integer("opacity", 255, 0, 255));
      m_scene->loadOverlayFile(p->getOverlayFile());
    } else if (tag == "guides") {
      p->getHGuides() = a.numbers("h", -1);
      p->getVGuides() = a.numbers("v", -1);
    } else if (tag == "capture")
      p->setCameraCaptureSaveInPath(a.path("path"));
    skip();
  }
}

void SceneFileReader::readOutput(TOutputProperties *op) {
  const Attributes a(*this, m_xml);
  op->setPath(a.path("path"));
  const std::vector<int> range = a.integers("range", 3);
  if (!range.empty()) op->setRange(range[0], range[1], range[2]);
  const double fps = a.number("frameRate", op->getFrameRate());
  if (fps <= 0 || fps > 1000) fail("the frame rate must lie between 0 and 1000");
  op->setFrameRate(fps);
  op->setMultimediaRendering(a.integer("multimedia", 0, 0, 2));
  op->setMaxTileSizeIndex(a.integer("maxTileSizeIndex", 0, 0, 100));
  op->setThreadIndex(a.integer("threadIndex", 2, 0, 100));
  op->setSubcameraPreview(a.flag("subcameraPreview", false));
  op->setNonlinearBpp(a.flag("nonlinearBpp", true));
  op->formatTemplateFId() = a.frameId("fidTemplate", op->formatTemplateFId());

  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    const Attributes c(*this, m_xml);
    if (tag == "render") {
      TRenderSettings rs = op->getRenderSettings();
      rs.m_quality = TRenderSettings::ResampleQuality(c.integer("quality", rs.m_quality, 1, 17));
      rs.m_fieldPrevalence =
          TRenderSettings::FieldPrevalence(c.integer("fieldPrevalence", rs.m_fieldPrevalence, 0, 2));
      rs.m_gamma = c.number("gamma", rs.m_gamma);
      const std::vector<double> stretch = c.numbers("timeStretch", 2);
      if (!stretch.empty()) {
        if (stretch[0] <= 0 || stretch[1] <= 0) fail("a time stretch must be positive");
        rs.m_timeStretchFrom = stretch[0];
        rs.m_timeStretchTo   = stretch[1];
      }
      rs.m_stereoscopic      = c.flag("stereoscopic", rs.m_stereoscopic);
      rs.m_stereoscopicShift = c.number("stereoscopicShift", rs.m_stereoscopicShift);
      rs.m_bpp               = c.integer("bpp", rs.m_bpp, 8, 128);
      rs.m_linearColorSpace  = c.flag("linearColorSpace", rs.m_linearColorSpace);
      rs.m_colorSpaceGamma   = c.number("colorSpaceGamma", rs.m_colorSpaceGamma);
      const std::vector<int> shrink = c.integers("shrink", 2);
      if (!shrink.empty()) {
        if (shrink[0] < 1 || shrink[1] < 1) fail("a shrink must be 1 or more");
        rs.m_shrinkX = shrink[0];
        rs.m_shrinkY = shrink[1];
      }
      rs.m_maxTileSize = c.integer("maxTileSize", rs.m_maxTileSize, -1);
      op->setRenderSettings(rs);
      skip();
    } else if (tag == "format") {
      const std::string ext = c.utf8("ext");
      if (ext.empty()) fail("a file format without extension");
      TPropertyGroup *group = op->getFileFormatProperties(ext);
      while (nextChild()) {
        if (m_xml.name() != QLatin1String("property")) {
          skip();
          continue;
        }
        const Attributes pa(*this, m_xml);
        std::vector<std::wstring> items;
        std::vector<std::pair<std::wstring, TPixel32>> chips;
        while (nextChild()) {
          const Attributes ia(*this, m_xml);
          if (m_xml.name() == QLatin1String("item"))
            items.push_back(ia.wstring("value"));
          else if (m_xml.name() == QLatin1String("chip"))
            chips.emplace_back(ia.wstring("name"), ia.color("color", TPixel32::Black));
          skip();
        }
        std::unique_ptr<TProperty> read(makeProperty(pa, items, chips));
        if (!read) continue;
        if (TProperty *existing = group->getProperty(read->getName()))
          existing->assignValueFrom(*read);
        else
          group->add(read.release());
      }
    } else if (tag == "board") {
      BoardSettings *board = op->getBoardSettings();
      board->m_active      = c.flag("active", false);
      board->m_duration    = c.integer("duration", 0, 0);
      board->m_items.clear();
      while (nextChild()) {
        if (m_xml.name() == QLatin1String("item")) {
          const Attributes ia(*this, m_xml);
          BoardItem item;
          item.m_name = ia.string("name");
          item.m_type =
              BoardItem::Type(ia.integer("type", item.m_type, 0, BoardItem::TypeCount - 1));
          const std::vector<double> rect = ia.numbers("rect", 4);
          if (!rect.empty()) item.m_rect = QRectF(rect[0], rect[1], rect[2], rect[3]);
          item.m_maximumFontSize = ia.integer("maximumFontSize", item.m_maximumFontSize, 1, 10000);
          item.m_color           = ia.qcolor("color", item.m_color);
          if (ia.has("font")) item.m_font.fromString(ia.string("font"));
          item.m_text      = ia.string("text");
          item.m_imgPath   = ia.path("imagePath");
          item.m_imgARMode = Qt::AspectRatioMode(
              ia.integer("imageAspectRatioMode", item.m_imgARMode, 0, 2));
          board->m_items.append(item);
        }
        skip();
      }
    } else
      skip();
  }
}

// Settings written by another version may lie outside today's ranges: they
// are brought into them, as the settings files of the dialog are.
void SceneFileReader::readVectorizer(const Attributes &a, VectorizerParameters &vp) {
  auto clamped = [&](const char *name, int value, int lo, int hi) {
    return std::max(lo, std::min(a.integer(name, value), hi));
  };
  auto percent = [&](const char *name, double value) {
    const double v = a.number(name, value);
    return std::isfinite(v) ? std::max(0.0, std::min(v, 100.0)) : value;
  };
  vp.m_isOutline                      = a.flag("outline", vp.m_isOutline);
  vp.m_visibilityBits                 = a.integer("visibility", vp.m_visibilityBits);
  vp.m_cThreshold                     = clamped("cThreshold", vp.m_cThreshold, 1, 10);
  vp.m_cAccuracy                      = clamped("cAccuracy", vp.m_cAccuracy, 1, 10);
  vp.m_cDespeckling                   = clamped("cDespeckling", vp.m_cDespeckling, 1, 10);
  vp.m_cMaxThickness                  = clamped("cMaxThickness", vp.m_cMaxThickness, 0,
                                                std::numeric_limits<int>::max());
  vp.m_cThicknessRatioFirst           = percent("cThicknessRatioFirst", vp.m_cThicknessRatioFirst);
  vp.m_cThicknessRatioLast            = percent("cThicknessRatioLast", vp.m_cThicknessRatioLast);
  vp.m_cMakeFrame                     = a.flag("cMakeFrame", vp.m_cMakeFrame);
  vp.m_cPaintFill                     = a.flag("cPaintFill", vp.m_cPaintFill);
  vp.m_cAlignBoundaryStrokesDirection =
      a.flag("cAlignBoundaryStrokesDirection", vp.m_cAlignBoundaryStrokesDirection);
  vp.m_cNaaSource                     = a.flag("cNaaSource", vp.m_cNaaSource);
  vp.m_oDespeckling                   = clamped("oDespeckling", vp.m_oDespeckling, 0, 10);
  vp.m_oAccuracy                      = clamped("oAccuracy", vp.m_oAccuracy, 0, 10);
  vp.m_oAdherence                     = clamped("oAdherence", vp.m_oAdherence, 0, 100);
  vp.m_oAngle                         = clamped("oAngle", vp.m_oAngle, 0, 180);
  vp.m_oRelative                      = clamped("oRelative", vp.m_oRelative, 0, 100);
  vp.m_oMaxColors                     = clamped("oMaxColors", vp.m_oMaxColors, 1, 256);
  vp.m_oToneThreshold                 = clamped("oToneThreshold", vp.m_oToneThreshold, 0, 255);
  vp.m_oTransparentColor              = a.color("oTransparentColor", vp.m_oTransparentColor);
  vp.m_oPaintFill                     = a.flag("oPaintFill", vp.m_oPaintFill);
  vp.m_oAlignBoundaryStrokesDirection =
      a.flag("oAlignBoundaryStrokesDirection", vp.m_oAlignBoundaryStrokesDirection);
}

void SceneFileReader::readCleanup() {
  CleanupParameters &cp = *m_scene->getProperties()->getCleanupParameters();
  const Attributes a(*this, m_xml);
  cp.m_autocenterType =
      CleanupParameters::AutocenterType(a.integer("autocenterType", cp.m_autocenterType, 0, 2));
  cp.m_pegSide  = CleanupParameters::PegbarSide(a.integer("pegSide", cp.m_pegSide, 0, 4));
  cp.m_rotate   = a.integer("rotate", cp.m_rotate);
  cp.m_flipx    = a.flag("flipX", cp.m_flipx);
  cp.m_flipy    = a.flag("flipY", cp.m_flipy);
  const std::vector<double> offset = a.numbers("offset", 2);
  if (!offset.empty()) cp.m_offx = offset[0], cp.m_offy = offset[1];
  const std::vector<int> locks = a.integers("offsetLock", 2);
  if (!locks.empty()) cp.m_offx_lock = locks[0] != 0, cp.m_offy_lock = locks[1] != 0;
  cp.m_lineProcessingMode = a.integer("lineProcessing", cp.m_lineProcessingMode, 0, 2);
  cp.m_closestField       = a.number("closestField", cp.m_closestField);
  cp.m_autoAdjustMode =
      CleanupParameters::AutoAdjustMode(a.integer("autoAdjust", cp.m_autoAdjustMode, 0, 3));
  cp.m_sharpness                = a.number("sharpness", cp.m_sharpness);
  cp.m_transparencyCheckEnabled = a.flag("transparencyCheck", cp.m_transparencyCheckEnabled);
  cp.m_noAntialias              = a.flag("noAntialias", cp.m_noAntialias);
  cp.m_postAntialias            = a.flag("postAntialias", cp.m_postAntialias);
  cp.m_despeckling              = a.integer("despeckling", cp.m_despeckling);
  cp.m_aaValue                  = a.integer("aaValue", cp.m_aaValue);
  cp.m_path                     = a.path("path");
  const std::vector<double> alt = a.numbers("alternative", 2);
  if (!alt.empty()) cp.m_altBrightness = alt[0], cp.m_altContrast = alt[1];
  cp.m_lpNoneFormat = a.utf8("lpNoneFormat");
  cp.m_colors.clear();
  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    const Attributes c(*this, m_xml);
    if (tag == "camera")
      cp.m_camera = readCameraAttributes(c);
    else if (tag == "fieldGuide") {
      FDG_INFO &fdg = cp.m_fdgInfo;
      fdg.m_name    = c.utf8("name");
      fdg.ctr_type  = c.integer("centerType", fdg.ctr_type);
      const std::vector<double> center = c.numbers("center", 4);
      if (!center.empty()) {
        fdg.ctr_x     = center[0];
        fdg.ctr_y     = center[1];
        fdg.ctr_angle = center[2];
        fdg.ctr_skew  = center[3];
      }
      const std::vector<double> d = c.numbers("distances", 2);
      if (!d.empty()) fdg.dist_ctr_to_ctr_hole = d[0], fdg.dist_ctr_hole_to_edge = d[1];
    } else if (tag == "targetColor") {
      TargetColor color(c.color("color", TPixel32::Black), c.integer("index", 0, 0));
      color.m_brightness = c.integer("brightness", color.m_brightness);
      color.m_contrast   = c.integer("contrast", color.m_contrast);
      color.m_hRange     = c.integer("hRange", color.m_hRange);
      color.m_lineWidth  = c.integer("lineWidth", color.m_lineWidth);
      color.m_threshold  = c.integer("threshold", color.m_threshold);
      cp.m_colors.addColor(color);
    }
    skip();
  }
}

// Cast -----------------------------------------------------------------

void SceneFileReader::readCast() {
  const Attributes a(*this, m_xml);
  m_fileDefaultFolder = a.path("default");
  m_fileFolders.clear();
  m_foldersDone = false;
  TLevelSet *cast = m_scene->getLevelSet();
  while (nextChild()) {
    if (m_xml.name() == QLatin1String("folder")) {
      const TFilePath folder = Attributes(*this, m_xml).path("path");
      if (folder.isEmpty() || folder.isAbsolute()) fail("a cast folder needs a relative path");
      if (!folderExists(cast, folder)) {
        const TFilePath parent = folder.getParentDir();
        if (!parent.isEmpty() && !folderExists(cast, parent))
          fail(QString("the cast folder %1 lies in no folder").arg(folder.getQString()));
        cast->createFolder(parent, folder.withoutParentDir().getWideString());
      }
      m_fileFolders.push_back(folder);
      skip();
    } else if (m_xml.name() == QLatin1String("level")) {
      finishFolders();
      readLevel();
    } else
      skip();
  }
  finishFolders();
}

void SceneFileReader::finishFolders() {
  if (m_foldersDone) return;
  m_foldersDone   = true;
  TLevelSet *cast = m_scene->getLevelSet();
  if (m_fileDefaultFolder.isEmpty() || !folderExists(cast, m_fileDefaultFolder)) return;
  const TFilePath oldDefault = cast->getDefaultFolder();
  cast->setDefaultFolder(m_fileDefaultFolder);
  // The folder a new cast starts with goes when the file did not keep it.
  if (oldDefault != m_fileDefaultFolder &&
      std::find(m_fileFolders.begin(), m_fileFolders.end(), oldDefault) == m_fileFolders.end())
    cast->removeFolder(oldDefault);
}

void SceneFileReader::readLevel() {
  const Attributes a(*this, m_xml);
  const int id   = a.integer("id", -1, 0, maxLevels - 1);
  const int type = a.integer("type", 0);
  if (id < 0) fail("a level without id");
  if (m_levels.count(id)) fail(QString("two levels have the id %1").arg(id));

  TXshLevelP level;
  TXshSimpleLevel *sl = nullptr;
  switch (type) {
  case PLI_XSHLEVEL:
  case KVX_XSHLEVEL:
  case OVL_XSHLEVEL:
  case KVH_XSHLEVEL:
  case MESH_XSHLEVEL:
    level = sl = new TXshSimpleLevel();
    break;
  case CHILD_XSHLEVEL:
    if (++m_childLevelCount > maxXsheetLevels) fail("too many sub-xsheets");
    level = new TXshChildLevel();
    break;
  case PLT_XSHLEVEL:
    level = new TXshPaletteLevel();
    break;
  case SND_XSHLEVEL:
    level = new TXshSoundLevel();
    break;
  case SND_TXT_XSHLEVEL:
    level = new TXshSoundTextLevel();
    break;
  default:
    fail(QString("the level type %1 is unknown").arg(type));
  }
  level->setType(type);
  level->setName(a.wstring("name"));
  level->setScene(m_scene);

  if (sl) {
    sl->setPath(a.path("path"));
    sl->setScannedPath(a.path("scannedPath"));
  } else if (TXshPaletteLevel *pl = level->getPaletteLevel())
    pl->setPath(a.path("path"));
  else if (TXshSoundLevel *snd = level->getSoundLevel()) {
    snd->setPath(a.path("path"));
    snd->setFrameRate(m_scene->getProperties()->getOutputProperties()->getFrameRate());
  }

  m_levels[id] = level;
  if (a.flag("inCast", true)) {
    TLevelSet *cast = m_scene->getLevelSet();
    if (level->getName().empty()) fail("a level of the cast has no name");
    if (!cast->insertLevel(level.getPointer()))
      fail(QString("two levels of the cast are named \"%1\"")
               .arg(QString::fromStdWString(level->getName())));
    const TFilePath folder = a.path("folder");
    if (!folder.isEmpty() && folderExists(cast, folder)) cast->moveLevelToFolder(folder, level.getPointer());
  }

  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    const Attributes c(*this, m_xml);
    if (tag == "properties" && sl) {
      LevelProperties *lp = sl->getProperties();
      LevelOptions &opt   = lp->options();
      const int policy    = c.integer("dpiPolicy", opt.m_dpiPolicy);
      if (policy != LevelOptions::DP_ImageDpi && policy != LevelOptions::DP_CustomDpi)
        fail(QString("the dpi policy %1 is unknown").arg(policy));
      opt.m_dpiPolicy = LevelOptions::DpiPolicy(policy);
      lp->setDpi(c.point("dpi", lp->getDpi()));
      lp->setImageDpi(c.point("imageDpi", lp->getImageDpi()));
      const std::vector<int> res = c.integers("imageRes", 2);
      if (!res.empty()) lp->setImageRes(TDimension(res[0], res[1]));
      opt.m_dpi               = c.number("optionDpi", opt.m_dpi);
      opt.m_subsampling       = c.integer("subsampling", opt.m_subsampling, 1, 1000);
      opt.m_antialias         = c.integer("antialias", opt.m_antialias);
      opt.m_whiteTransp       = c.flag("whiteTransp", opt.m_whiteTransp);
      opt.m_premultiply       = c.flag("premultiply", opt.m_premultiply);
      opt.m_isStopMotionLevel = c.flag("stopMotion", opt.m_isStopMotionLevel);
      opt.m_colorSpaceGamma   = c.number("colorSpaceGamma", opt.m_colorSpaceGamma);
      opt.m_vanishingPoints   = c.points("vanishingPoints");
      lp->setBpp(c.integer("bpp", lp->getBpp(), 1, 128));
      lp->setHasAlpha(c.flag("hasAlpha", lp->hasAlpha()));
      skip();
    } else if (tag == "text") {
      TXshSoundTextLevel *tl = level->getSoundTextLevel();
      const int frame        = c.integer("frame", 0, 0, maxRow - 1);
      const QString text     = unescape(elementText());
      if (tl) {
        // Every frame up to this one gets a place.
        m_textFrameBudget -= std::max(0, frame + 1 - tl->getFrameCount());
        if (m_textFrameBudget < 0) fail("the scene holds too many text frames for its size");
        tl->setFrameText(frame, text);
      }
    } else
      skip();
  }
}

// Xsheets --------------------------------------------------------------

void SceneFileReader::readXsheet() {
  const Attributes a(*this, m_xml);
  TXsheet *xsh = nullptr;
  if (a.has("level")) {
    const int id = a.integer("level", -1, 0);
    auto it      = m_levels.find(id);
    if (it == m_levels.end() || !it->second->getChildLevel())
      fail(QString("the sheet of level %1, which is no sub-xsheet").arg(id));
    if (!m_readSheets.insert(id).second) fail(QString("two sheets for level %1").arg(id));
    xsh = it->second->getChildLevel()->getXsheet();
  } else {
    if (m_topRead) fail("two top sheets");
    m_topRead = true;
    xsh       = new TXsheet();
    m_scene->getChildStack()->setTopXsheet(xsh);
  }
  xsh->setScene(m_scene);
  m_sheetFxCount = 0;
  xsh->setCameraColumnIndex(a.integer("cameraColumn", 0, -1, maxColumn));
  xsh->setCurrentDrawingOnTop(a.flag("drawingOnTop", false));
  xsh->getColumn(-1)->lock(a.flag("cameraColumnLocked", false));

  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    if (tag == "column")
      readColumn(xsh);
    else if (tag == "stage")
      readStage(xsh->getStageObjectTree());
    else if (tag == "fx")
      readFx(xsh);
    else if (tag == "note") {
      const Attributes c(*this, m_xml);
      TXshNoteSet::Note note;
      note.m_colorIndex = c.integer("color", 0, 0, TSceneProperties::NoteColorCount - 1);
      note.m_row        = c.integer("row", 0, 0, maxRow);
      note.m_col        = c.integer("col", 0, -1, maxColumn);
      note.m_pos        = c.point("pos", note.m_pos);
      note.m_text       = unescape(elementText());
      xsh->getNotes()->addNote(note);
    } else if (tag == "tag") {
      const Attributes c(*this, m_xml);
      const int frame = c.integer("frame", 0, 0, maxRow);
      NavigationTags *tags = xsh->getNavigationTags();
      tags->addTag(frame, c.string("label"));
      tags->setTagColor(frame, c.qcolor("color", tags->getTagColor(frame)));
      skip();
    } else
      skip();
  }
}

void SceneFileReader::readColumn(TXsheet *xsh) {
  const Attributes a(*this, m_xml);
  const int index = a.integer("index", -1, 0, maxColumn - 1);
  const int type  = a.integer("type", 0, TXshColumn::eLevelType, TXshColumn::eFolderType);
  if (index < 0) fail("a column without index");
  if (xsh->getColumn(index)) fail(QString("two columns at index %1").arg(index));
  // The sheet keeps a place for every index up to this one.
  m_columnBudget -= std::max(0, index + 1 - xsh->getColumnCount());
  if (m_columnBudget < 0) fail("the scene holds too many columns for its size");
  TXshColumn *column = xsh->touchColumn(index, TXshColumn::ColumnType(type));

  column->setOpacity((unsigned char)a.integer("opacity", 255, 0, 255));
  column->setColorFilterId(a.integer("colorFilter", 0, 0, TSceneProperties::ColorFilterCount - 1));
  column->lock(a.flag("locked", false));
  column->setPreviewVisible(a.flag("preview", true));
  column->setCamstandVisible(a.flag("camstand", true));
  column->setIsMask(a.flag("mask", false));
  column->setInvertedMask(a.flag("invertedMask", false));
  column->setAlphaLocked(a.flag("alphaLocked", false));
  column->setIconVisible(a.flag("icon", true));
  QStack<int> folders;
  for (int id : a.integers("folders", -1)) folders.push(id);
  column->setFolderIdStack(folders);
  if (TFx *fx = column->getFx()) {
    if (a.has("fxId")) fx->setFxId(a.wstring("fxId"));
    if (a.has("fxName")) fx->setName(a.wstring("fxName"));
  }
  if (TXshSoundColumn *sc = column->getSoundColumn()) sc->setVolume(a.number("volume", 0.4));
  if (TXshFolderColumn *fc = column->getFolderColumn()) {
    fc->setFolderColumnFolderId(a.integer("folderId", 0));
    fc->setExpanded(a.flag("expanded", true));
  }

  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    const Attributes c(*this, m_xml);
    if (tag == "loops") {
      const std::vector<int> rows = c.integers("rows", -1);
      if (rows.size() % 2) fail("a loop needs a first and a last row");
      for (size_t i = 0; i < rows.size(); i += 2) {
        if (rows[i] < 0 || rows[i] > rows[i + 1] || rows[i + 1] >= maxRow)
          fail("a loop's rows are out of order or range");
        column->addLoop(rows[i], rows[i + 1]);
      }
      skip();
    } else if (tag == "cellMarks") {
      TXshCellColumn *cells = column->getCellColumn();
      const std::vector<int> marks = c.integers("rows", -1);
      if (marks.size() % 2) fail("a cell mark needs a row and an id");
      for (size_t i = 0; i < marks.size(); i += 2) {
        if (marks[i] < 0 || marks[i] >= maxRow || marks[i + 1] < 0)
          fail("a cell mark is out of range");
        if (cells) cells->setCellMark(marks[i], marks[i + 1]);
      }
      skip();
    } else if (tag == "cells") {
      readCells(xsh, column, c.integer("first", 0, 0, maxRow - 1));
    } else
      skip();
  }
}

void SceneFileReader::readCells(TXsheet *xsh, TXshColumn *column, int first) {
  TXshCellColumn *cells = column->getCellColumn();
  if (!cells) fail("cells in a column that holds none");
  const QString text = elementText();
  const QChar *p = text.constData(), *end = p + text.size();

  auto nextToken = [&](QStringRef &token) {
    while (p < end && (p->unicode() == ' ' || p->unicode() == '\n' || p->unicode() == '\r' ||
                       p->unicode() == '\t'))
      ++p;
    if (p == end) return false;
    const QChar *begin = p;
    while (p < end && !(p->unicode() == ' ' || p->unicode() == '\n' || p->unicode() == '\r' ||
                        p->unicode() == '\t'))
      ++p;
    token = QStringRef(&text, int(begin - text.constData()), int(p - begin));
    return true;
  };

  TXshZeraryFxColumn *zerary = column->getZeraryFxColumn();
  std::set<const TXshLevel *> checkedChildren;
  TXshLevelP cachedLevel;
  int cachedId = -1;
  int row      = first;
  QStringRef token;
  while (nextToken(token)) {
    int count;
    if (!parseInt(token, count) || count <= 0) fail("a run of cells needs a positive length");
    if (count > maxRow - row) fail("the cells go beyond the last row");
    if (!nextToken(token)) fail("a run of cells ends early");
    if (token == QLatin1String(".")) {
      row += count;
      continue;
    }
    TXshLevelP level;
    if (token == QLatin1String("z")) {
      if (!zerary) fail("a zerary fx cell outside a zerary fx column");
      level = zerary->getZeraryFxCell().m_level;
    } else {
      int id;
      // Level ids are never negative; -1 also marks the cache as empty.
      if (!parseInt(token, id) || id < 0)
        fail(QString("\"%1\" names no level").arg(token.toString()));
      if (id != cachedId) {
        auto it = m_levels.find(id);
        if (it == m_levels.end()) fail(QString("no level has the id %1").arg(id));
        cachedId    = id;
        cachedLevel = it->second;
      }
      level = cachedLevel;
    }
    if (!nextToken(token)) fail("a run of cells ends early");
    TFrameId fid;
    if (!parseFrameId(token, fid)) fail(QString("\"%1\" is not a frame id").arg(token.toString()));

    // The column stores one entry per row from its first cell to its last,
    // so a run also costs the empty rows it adds before or after them; a
    // run written over stored rows costs its length.
    qint64 grown = count;
    if (cells->getCellCount() > 0) {
      const qint64 first = cells->getFirstRow(), last = first + cells->getCellCount() - 1;
      grown = std::max<qint64>(last, row + count - 1) - std::min<qint64>(first, row) + 1 -
              cells->getCellCount();
    }
    m_cellBudget -= std::max<qint64>(count, grown);
    if (m_cellBudget < 0) fail("the scene holds too many cells for its size");

    const TXshCell cell(level, fid);
    if (!cells->canSetCell(cell))
      fail(QString("the column cannot show cells of \"%1\"")
               .arg(QString::fromStdWString(level->getName())));
    if (level->getChildLevel() && checkedChildren.insert(level.getPointer()).second &&
        xsh->checkCircularReferences(cell))
      fail("a sub-xsheet would show itself");
    for (int k = 0; k < count; ++k) cells->setCell(row + k, cell);
    row += count;
  }
}

void SceneFileReader::readStage(TStageObjectTree *tree) {
  const Attributes a(*this, m_xml);
  const TStageObjectId camera = a.objectId("currentCamera");
  if (camera.isCamera()) tree->setCurrentCameraId(camera);
  const TStageObjectId preview = a.objectId("previewCamera");
  if (preview.isCamera()) tree->setCurrentPreviewCameraId(preview);

  std::map<int, TStageObjectSpline *> splines;  // by file id
  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    const Attributes c(*this, m_xml);
    if (tag == "spline") {
      const int id = c.integer("id", -1, 0, maxObjectIndex);
      TStageObjectSplineP spline(new TStageObjectSpline());
      spline->setId(id);
      if (c.has("name")) spline->setName(c.utf8("name"));
      spline->setActive(c.flag("active", false));
      spline->setColor(c.integer("color", 0));
      spline->setSteps(c.integer("steps", 40, 1, 100000));
      spline->setWidth(c.integer("width", 1, 1, 10000));
      spline->setCurrentStep(c.integer("currentStep", 0));
      spline->setIsPlaying(c.flag("playing", false));
      spline->setStroke(c.points("stroke"));
      spline->setInterpolationStroke(c.points("interpolationStroke"));
      tree->insertSpline(spline.getPointer());
      if (id >= 0) splines[id] = spline.getPointer();
      skip();
      continue;
    }
    if (tag != "object") {
      skip();
      continue;
    }
    const TStageObjectId id = c.objectId("id");
    if (id.isNone()) fail("a stage object without id");
    TStageObject *object = tree->getStageObject(id, true);
    if (c.has("name")) object->setName(c.utf8("name"));
    const TStageObjectId parent = c.objectId("parent");
    if (!parent.isNone() && parent != id) object->setParent(parent);
    object->setHandle(c.utf8("handle").empty() ? std::string("B") : c.utf8("handle"));
    object->setParentHandle(c.utf8("parentHandle").empty() ? std::string("B")
                                                           : c.utf8("parentHandle"));
    object->setCenterAndOffset(c.point("center", TPointD()), c.point("offset", TPointD()));
    object->setNoScaleZ(c.number("noScaleZ", 0));
    object->enableCycle(c.flag("cycle", false));
    if (c.has("spline")) {
      auto it = splines.find(c.integer("spline", -1));
      if (it == splines.end()) fail("the object follows a spline the sheet does not have");
      object->setSpline(it->second);
    }

    std::map<int, std::pair<double, double>> eases;
    while (nextChild()) {
      const QString child = m_xml.name().toString();
      const Attributes d(*this, m_xml);
      if (child == "camera") {
        if (TCamera *cam = object->getCamera()) *cam = readCameraAttributes(d);
        skip();
      } else if (child == "group") {
        object->setGroupId(d.integer("id", 0));
        object->setGroupName(d.wstring("name"));
        skip();
      } else if (child == "channel") {
        const QStringRef name = d.raw("name");
        int channel           = -1;
        for (int k = 0; k < TStageObject::T_ChannelCount; ++k)
          if (name == QLatin1String(TStageObject::channelName(k))) channel = k;
        if (channel < 0) fail(QString("the channel \"%1\" is unknown").arg(name.toString()));
        TDoubleParam *param = object->getParam(TStageObject::Channel(channel));
        param->setDefaultValue(d.number("default", param->getDefaultValue()));
        readKeyframes(param);
      } else if (child == "ease") {
        eases[d.integer("row", 0)] = {d.number("in", 0), d.number("out", 0)};
        skip();
      } else
        skip();
    }
    if (!eases.empty()) {
      std::unique_ptr<TStageObjectParams> params(object->getParams());
      params->m_eases = eases;
      object->assignParams(params.get(), true);
    }
  }
}

void SceneFileReader::readKeyframes(TDoubleParam *param) {
  std::vector<TDoubleKeyframe> keys;
  while (nextChild()) {
    if (m_xml.name() != QLatin1String("key")) {
      skip();
      continue;
    }
    const Attributes k(*this, m_xml);
    TDoubleKeyframe key(k.number("frame", 0), k.number("value", 0));
    key.m_type = TDoubleKeyframe::Type(k.integer("type", TDoubleKeyframe::Linear,
                                                 TDoubleKeyframe::Constant,
                                                 TDoubleKeyframe::SimilarShape));
    key.m_step          = k.integer("step", 1, 1, 100000);
    key.m_speedIn       = k.point("speedIn", TPointD());
    key.m_speedOut      = k.point("speedOut", TPointD());
    key.m_linkedHandles = k.flag("linkedHandles", true);
    key.m_expressionText     = k.utf8("expression");
    key.m_fileParams.m_path  = k.path("file");
    key.m_fileParams.m_fieldIndex = k.integer("fileField", 0, 0, 10000);
    key.m_unitName           = k.utf8("unit");
    key.m_similarShapeOffset = k.number("similarShapeOffset", 0);
    keys.push_back(key);
    skip();
  }
  param->setKeyframes(keys);
}

TFx *SceneFileReader::findFx(TXsheet *xsh, const std::vector<TFxP> &siblings,
                             const QStringRef &ref) {
  if (ref.isEmpty()) return nullptr;
  int index;
  if (ref.startsWith(QLatin1String("fx:")) && parseInt(ref.mid(3), index) && index >= 0 &&
      index < int(siblings.size()))
    return siblings[size_t(index)].getPointer();
  if (xsh) {
    if (ref == QLatin1String("xsheet")) return xsh->getFxDag()->getXsheetFx();
    if (ref.startsWith(QLatin1String("column:")) && parseInt(ref.mid(7), index) && index >= 0)
      if (TXshColumn *column = xsh->getColumn(index))
        if (column->getFx()) return column->getFx();
  }
  fail(QString("the fx \"%1\" does not exist").arg(ref.toString()));
}

void SceneFileReader::readFxParam(TParam *param, int depth) {
  if (TDoubleParam *curve = dynamic_cast<TDoubleParam *>(param)) {
    curve->setDefaultValue(Attributes(*this, m_xml).number("default", curve->getDefaultValue()));
    readKeyframes(curve);
    return;
  }
  TParamSet *set = dynamic_cast<TParamSet *>(param);
  if (!set) {
    skip();
    return;
  }
  if (depth >= maxParamDepth) fail("the parameters of an fx nest too deeply");
  while (nextChild()) {
    TParam *child = m_xml.name() == QLatin1String("param")
                        ? set->getParam(Attributes(*this, m_xml).utf8("name"))
                        : nullptr;
    // A parameter the kind no longer has is left out.
    if (child)
      readFxParam(child, depth + 1);
    else
      skip();
  }
}

TFxP SceneFileReader::readFxNode(TXsheet *xsh, const std::vector<TFxP> &siblings,
                                 std::set<const TFx *> &feedXsheet, int depth) {
  if (depth >= maxFxDepth) fail("the macros nest too deeply");
  if (++m_sheetFxCount > maxFxs)
    fail(QString("a sheet holds more than %1 effects").arg(maxFxs));
  const Attributes a(*this, m_xml);
  const std::string type = a.utf8("type");
  TFxP fx(TFx::create(type));
  if (!fx) fail(QString("the fx kind \"%1\" is unknown").arg(QString::fromStdString(type)));
  fx->setFxId(a.wstring("id"));
  fx->setName(a.wstring("name"));
  fx->getAttributes()->setDagNodePos(a.point("pos", TConst::nowhere));
  if (a.has("linked")) fx->linkParams(findFx(nullptr, siblings, a.raw("linked")));
  TMacroFx *macro = dynamic_cast<TMacroFx *>(fx.getPointer());
  const int root  = macro ? a.integer("root", -1, 0, maxFxs) : -1;

  std::vector<TFxP> inner;
  std::set<const TFx *> innerFeedXsheet;
  int ports = 0;
  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    const Attributes c(*this, m_xml);
    if (tag == "group") {
      fx->getAttributes()->setGroupId(c.integer("id", 0, 0, std::numeric_limits<int>::max() / 2));
      fx->getAttributes()->setGroupName(c.wstring("name"));
      skip();
    } else if (tag == "param") {
      if (TParam *param = fx->getParams()->getParam(c.utf8("name")))
        readFxParam(param, 0);
      else
        skip();
    } else if (tag == "node") {
      if (!macro) fail("an fx node inside an fx that is no macro");
      inner.push_back(readFxNode(nullptr, inner, innerFeedXsheet, depth + 1));
    } else if (tag == "port") {
      if (++ports > maxFxPorts) fail(QString("an fx has more than %1 inputs").arg(maxFxPorts));
      const std::string name = c.utf8("name");
      TFxPort *port          = fx->getInputPort(name);
      for (int g = 0; g < maxPortGroups && !port; ++g)
        if (TFxPortDG *group = fx->dynamicPortGroup(g); group && group->contains(name))
          if (group->addPort(name, new TRasterFxPort())) port = fx->getInputPort(name);
      if (!port)
        fail(QString("the fx \"%1\" has no input \"%2\"")
                 .arg(QString::fromStdWString(fx->getFxId()), QString::fromStdString(name)));
      TFx *input = findFx(xsh, siblings, c.raw("fx"));
      try {
        port->setFx(input);
      } catch (const TException &) {
        fail(QString("the input \"%1\" of the fx \"%2\" does not take \"%3\"")
                 .arg(QString::fromStdString(name), QString::fromStdWString(fx->getFxId()),
                      c.raw("fx").toString()));
      }
      if (input && (feedXsheet.count(input) || (xsh && input == xsh->getFxDag()->getXsheetFx())))
        feedXsheet.insert(fx.getPointer());
      skip();
    } else
      skip();
  }
  if (macro) {
    if (root < 0 || root >= int(inner.size())) fail("the macro's root is none of its effects");
    macro->setFxs(inner, inner[size_t(root)].getPointer());
  }
  return fx;
}

void SceneFileReader::readFx(TXsheet *xsh) {
  FxDag *dag = xsh->getFxDag();
  const Attributes a(*this, m_xml);
  dag->setDagGridDimension(a.integer("gridDimension", 0, 0, 1));

  // The nodes in file order: each link names nodes read before it, so
  // none can take its own output, but through the xsheet node.
  std::vector<TFxP> nodes;
  std::set<const TFx *> feedXsheet;
  auto resolve = [&](const QStringRef &ref) { return findFx(xsh, nodes, ref); };

  std::vector<TOutputFx *> outputs;
  while (nextChild()) {
    const QString tag = m_xml.name().toString();
    const Attributes c(*this, m_xml);
    if (tag == "node") {
      const TFxP fx = readFxNode(xsh, nodes, feedXsheet, 0);
      dag->getInternalFxs()->addFx(fx.getPointer());
      dag->assignGrammar(fx.getPointer());
      dag->countIdsOf(fx.getPointer());
      nodes.push_back(fx);
      continue;
    }
    if (tag == "xsheetFx") {
      if (c.has("id")) dag->getXsheetFx()->setFxId(c.wstring("id"));
      dag->getXsheetFx()->setName(c.wstring("name"));
    } else if (tag == "terminal") {
      dag->getTerminalFxs()->clear();  // the list says them all, in its order
      for (const QStringRef &ref : tokens(c.raw("fxs"))) {
        TFx *fx = resolve(ref);
        if (feedXsheet.count(fx))
          fail(QString("the fx \"%1\" takes the xsheet node as input and feeds it").arg(ref.toString()));
        if (fx && fx != dag->getXsheetFx()) dag->addToXsheet(fx);
      }
    } else if (tag == "output") {
      TOutputFx *ofx = outputs.size() < size_t(dag->getOutputFxCount())
                           ? dag->getOutputFx(int(outputs.size()))
                           : dag->addOutputFx();
      if (c.has("id")) ofx->setFxId(c.wstring("id"));
      ofx->setName(c.wstring("name"));
      TFx *input = resolve(c.raw("input"));
      try {
        ofx->getInputPort().setFx(input);
      } catch (const TException &) {
        fail(QString("an output cannot show \"%1\"").arg(c.raw("input").toString()));
      }
      outputs.push_back(ofx);
    }
    skip();
  }
  const int current = a.integer("currentOutput", 0, 0);
  if (current < int(outputs.size())) dag->setCurrentOutputFx(outputs[size_t(current)]);
  if (longestFxWalk(xsh) > maxFxWalk)
    fail("the effects' links fan out and join again too often");
}
