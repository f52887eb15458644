#include "scenefilewriter.h"

#include "boarditem.h"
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
#include "tproject.h"
#include "tproperty.h"
#include "trendersettings.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "tsystem.h"
#include "vectorizerparameters.h"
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

#include <QCoreApplication>
#include "replacingfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>
#include <typeinfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace SceneFileFormat;

namespace {

SceneFile::WriteHook &writeHook() {
  static SceneFile::WriteHook hook;
  return hook;
}

void appendXmlEscaped(std::string &out, const char *s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    // Parsers fold these into blanks inside attributes and "\r\n" into "\n".
    case '\t': out += "&#9;"; break;
    case '\n': out += "&#10;"; break;
    case '\r': out += "&#13;"; break;
    default: out += c;
    }
  }
}

void appendNumber(std::string &out, double v) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof(buf), v);
  out.append(buf, res.ptr);
}

void appendNumber(std::string &out, int v) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof(buf), v);
  out.append(buf, res.ptr);
}

std::string numbers(std::initializer_list<double> values) {
  std::string s;
  for (double v : values) {
    if (!s.empty()) s += ' ';
    appendNumber(s, v);
  }
  return s;
}

std::string integers(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    if (!s.empty()) s += ' ';
    appendNumber(s, v);
  }
  return s;
}

std::string fidToken(const TFrameId &fid) {
  std::string s;
  appendFrameId(s, fid);
  return s;
}

std::string colorText(const TPixel32 &c) { return integers({c.r, c.g, c.b, c.m}); }

std::string qcolorText(const QColor &c) {
  return integers({c.red(), c.green(), c.blue(), c.alpha()});
}

std::string pathText(const TFilePath &p) { return escape(p.getQString()).toStdString(); }

std::string objectRef(const TStageObjectId &id) { return id.toString(); }

std::vector<TFx *> fxNodesToWrite(TXsheet *xsh);

}  // namespace

// The XML text, kept in a buffer and written to the file in large pieces.
class SceneFileWriter::Out {
  ReplacingFile &m_file;
  TFilePath m_path;
  std::string m_buf;
  std::vector<const char *> m_stack;
  bool m_startOpen = false;  // "<tag ..." written, its ">" not yet
  bool m_hasText   = false;  // the open element holds text, not children

public:
  bool m_writeFailed = false;

private:

  void closeStart() {
    if (!m_startOpen) return;
    m_buf += '>';
    m_startOpen = false;
  }
  void newLine(size_t depth) {
    m_buf += '\n';
    m_buf.append(2 * depth, ' ');
  }

public:
  Out(ReplacingFile &file, const TFilePath &path) : m_file(file), m_path(path) {
    m_buf.reserve(1 << 21);
    m_buf += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  }

  void start(const char *tag) {
    closeStart();
    newLine(m_stack.size());
    m_buf += '<';
    m_buf += tag;
    m_stack.push_back(tag);
    m_startOpen = true;
    m_hasText   = false;
  }
  void end() {
    const char *tag = m_stack.back();
    m_stack.pop_back();
    if (m_startOpen) {
      m_buf += "/>";
      m_startOpen = false;
    } else {
      if (!m_hasText) newLine(m_stack.size());
      m_buf += "</";
      m_buf += tag;
      m_buf += '>';
    }
    m_hasText = false;
    if (m_buf.size() > (1u << 20)) flush();
  }

  // Values already in their file form (numbers, tokens).
  void raw(const char *name, const std::string &value) {
    m_buf += ' ';
    m_buf += name;
    m_buf += "=\"";
    appendXmlEscaped(m_buf, value.data(), value.size());
    m_buf += '"';
  }
  void attr(const char *name, const QString &value) {
    const QByteArray bytes = escape(value).toUtf8();
    m_buf += ' ';
    m_buf += name;
    m_buf += "=\"";
    appendXmlEscaped(m_buf, bytes.constData(), size_t(bytes.size()));
    m_buf += '"';
  }
  void attr(const char *name, const std::wstring &value) {
    attr(name, QString::fromStdWString(value));
  }
  void attr(const char *name, const TFilePath &value) { raw(name, pathText(value)); }
  void attr(const char *name, int value) {
    m_buf += ' ';
    m_buf += name;
    m_buf += "=\"";
    appendNumber(m_buf, value);
    m_buf += '"';
  }
  void attr(const char *name, double value) {
    m_buf += ' ';
    m_buf += name;
    m_buf += "=\"";
    appendNumber(m_buf, value);
    m_buf += '"';
  }
  void attr(const char *name, bool value) { raw(name, value ? "1" : "0"); }

  void text(const QString &value) {
    closeStart();
    const QByteArray bytes = escape(value).toUtf8();
    appendXmlEscaped(m_buf, bytes.constData(), size_t(bytes.size()));
    m_hasText = true;
  }
  // Text made of lines of tokens, each on its own indented line.
  void beginLines() { closeStart(); }
  std::string &line() {
    newLine(m_stack.size());
    return m_buf;
  }

  void flush() {
    if (m_buf.empty()) return;
    try {
      m_file.write(m_buf.data(), qint64(m_buf.size()));
    } catch (const TSystemException &e) {
      m_writeFailed = true;
      throw TSystemException(m_path, L"The file could not be written: " + e.getReason());
    }
    m_buf.clear();
  }
};

SceneFileWriter::SceneFileWriter(const KravoScene &scene, TXsheet *top,
                                 const SceneFile::PathCoder &coder, VersionNumber version)
    : m_scene(scene), m_top(top), m_coder(coder), m_version(version) {}

SceneFileWriter::~SceneFileWriter() = default;

void SceneFileWriter::setHook(SceneFile::WriteHook hook) { writeHook() = std::move(hook); }

void SceneFileWriter::hook(const char *part) {
  if (writeHook()) writeHook()(part);
}

qint64 SceneFileWriter::storedRows() const {
  std::vector<TXsheet *> sheets{m_top};
  if (m_top == m_scene.getTopXsheet()) {
    TLevelSet *cast = m_scene.getLevelSet();
    for (int i = 0; i < cast->getLevelCount(); ++i)
      if (TXshChildLevel *child = cast->getLevel(i)->getChildLevel())
        sheets.push_back(child->getXsheet());
  }
  qint64 rows = 0;
  for (TXsheet *xsh : sheets)
    for (int c = 0; c < xsh->getColumnCount(); ++c)
      if (TXshColumn *column = xsh->getColumn(c))
        if (TXshCellColumn *cells = column->getCellColumn()) rows += cells->getCellCount();
  return rows;
}

std::wstring SceneFileWriter::beyondTheReader() const {
  using namespace SceneFileFormat;
  if (m_levels.size() > size_t(maxLevels))
    return L"the scene holds more than " + std::to_wstring(maxLevels) +
           L" levels, more than a scene file can hold";
  std::vector<TXsheet *> sheets{m_top};
  for (TXshLevel *level : m_levels)
    if (TXshChildLevel *child = level->getChildLevel()) sheets.push_back(child->getXsheet());
  if (sheets.size() - 1 > size_t(maxXsheetLevels))
    return L"the scene holds more than " + std::to_wstring(maxXsheetLevels) +
           L" sub-xsheets, more than a scene file can hold";
  for (TXsheet *xsh : sheets) {
    if (xsh->getColumnCount() > maxColumn)
      return L"a sheet has more than " + std::to_wstring(maxColumn) +
             L" columns, more than a scene file can hold";
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      TXshColumn *column    = xsh->getColumn(c);
      TXshCellColumn *cells   = column ? column->getCellColumn() : nullptr;
      if (cells && cells->getCellCount() > 0 &&
          qint64(cells->getFirstRow()) + cells->getCellCount() > maxRow)
        return L"column " + std::to_wstring(c + 1) + L" has cells beyond row " +
               std::to_wstring(maxRow) + L", more than a scene file can hold";
    }
  }
  return std::wstring();
}

void SceneFileWriter::collectLevels() {
  // The cast first, in its order; then what the sheets show from outside it.
  std::set<TXshLevel *> used;
  m_top->getUsedLevels(used);
  const bool wholeScene = m_top == m_scene.getTopXsheet();
  TLevelSet *cast       = m_scene.getLevelSet();
  // Sub-xsheets of the cast are written even when nothing shows them, so
  // what they show is needed too.
  if (wholeScene)
    for (int i = 0; i < cast->getLevelCount(); ++i)
      if (TXshChildLevel *child = cast->getLevel(i)->getChildLevel())
        child->getXsheet()->getUsedLevels(used);
  std::set<TXshLevel *> taken;
  for (int i = 0; i < cast->getLevelCount(); ++i) {
    TXshLevel *level = cast->getLevel(i);
    if (!wholeScene && !used.count(level)) continue;
    m_levelIds[level] = int(m_levels.size());
    m_levels.push_back(level);
    m_inCast.push_back(true);
    taken.insert(level);
  }
  // Sorted by name so that the ids do not depend on addresses.
  std::vector<TXshLevel *> others;
  for (TXshLevel *level : used)
    if (!taken.count(level) && level->getType() != ZERARYFX_XSHLEVEL) others.push_back(level);
  std::stable_sort(others.begin(), others.end(), [](TXshLevel *a, TXshLevel *b) {
    return a->getName() < b->getName();
  });
  for (TXshLevel *level : others) {
    m_levelIds[level] = int(m_levels.size());
    m_levels.push_back(level);
    m_inCast.push_back(false);
  }
}

void SceneFileWriter::write(const TFilePath &path) {
  const TFilePath folder = path.getParentDir();
  if (!folder.isEmpty() && !QFileInfo(folder.getQString()).isDir()) {
    try {
      TSystem::mkDir(folder);
    } catch (const TException &e) {
      throw TSystemException(path, L"The folder " + folder.getWideString() +
                                       L" cannot be created: " + e.getMessage());
    }
  }

  // A file the reader would refuse is lost work: it is not written at all.
  if (storedRows() > SceneFileFormat::maxCells)
    throw TException(path.getWideString() + L": the scene holds more than " +
                     std::to_wstring(SceneFileFormat::maxCells) +
                     L" cells, more than a scene file can hold");
  collectLevels();
  const std::wstring refusal = beyondTheReader();
  if (!refusal.empty()) throw TException(path.getWideString() + L": " + refusal);
  try {
    m_fxNodes[m_top] = fxNodesToWrite(m_top);
    for (TXshLevel *level : m_levels)
      if (TXshChildLevel *child = level->getChildLevel())
        m_fxNodes[child->getXsheet()] = fxNodesToWrite(child->getXsheet());
  } catch (const TException &e) {
    throw TException(path.getWideString() + L": " + e.getMessage());
  }

  std::unique_ptr<ReplacingFile> tmp;
  try {
    tmp.reset(new ReplacingFile(path));
  } catch (const TSystemException &e) {
    throw TSystemException(path, L"The file cannot be written: " + e.getReason());
  }
  ReplacingFile &file = *tmp;
  // An exception from here on, other than a failed write, leaves the ".tmp"
  // as the mark of an interrupted save; the scene file itself is only ever
  // replaced whole.
  try {
    writeAll(path, file);
  } catch (...) {
    if (m_out && !m_out->m_writeFailed) file.leaveBehind();
    m_out.reset();
    throw;
  }
  m_out.reset();
  try {
    file.finish();
  } catch (const TSystemException &e) {
    throw TSystemException(path, L"The file could not be written: " + e.getReason());
  }
  try {
    file.replace();
  } catch (const TException &e) {
    // Complete but unusable: nothing was interrupted, so no marker stays.
    throw TSystemException(path, L"The file could not be replaced: " + e.getMessage());
  }
}

void SceneFileWriter::writeAll(const TFilePath &path, ReplacingFile &file) {
  m_out.reset(new Out(file, path));
  Out &o = *m_out;

  o.start(rootTag);
  o.raw("version", std::to_string(m_version.first) + "." + std::to_string(m_version.second));
  o.start("header");
  o.attr("frameCount", m_top->getFrameCount());
  o.attr("generator", QCoreApplication::applicationName().isEmpty()
                          ? QString("Quilbo")
                          : QCoreApplication::applicationName());
  o.end();
  hook("header");

  if (TProject *project = m_scene.getProject()) {
    if (!project->getProjectPath().isEmpty()) {
      o.start("project");
      o.attr("path", project->getProjectPath());
      o.end();
    }
  }

  writeProperties();
  hook("properties");
  writeCast();
  hook("cast");

  // Sub-xsheets first: a reader meets every level before the sheets showing it.
  for (size_t id = 0; id < m_levels.size(); ++id)
    if (TXshChildLevel *child = m_levels[id]->getChildLevel())
      writeXsheet(child->getXsheet(), int(id));
  writeXsheet(m_top, -1);

  o.end();
  o.line();
  o.flush();
}

namespace {

typedef SceneFileWriter::Out Out;

void writeCamera(Out &o, const TCamera &camera) {
  o.start("camera");
  o.raw("size", numbers({camera.getSize().lx, camera.getSize().ly}));
  o.raw("res", integers({camera.getRes().lx, camera.getRes().ly}));
  o.attr("xPrevalence", camera.isXPrevalence());
  const TRect r = camera.getInterestRect();
  o.raw("interestRect", integers({r.x0, r.y0, r.x1, r.y1}));
  o.end();
}

// One "property" element per option of a file format.
class PropertyWriter final : public TProperty::Visitor {
  Out &m_o;

  void begin(TProperty *p, const char *kind) {
    m_o.start("property");
    m_o.attr("name", QString::fromStdString(p->getName()));
    m_o.raw("kind", kind);
  }

public:
  explicit PropertyWriter(Out &o) : m_o(o) {}

  void visit(TDoubleProperty *p) override {
    begin(p, "double");
    m_o.attr("value", p->getValue());
    m_o.raw("range", numbers({p->getRange().first, p->getRange().second}));
    m_o.attr("limited", p->isMaxRangeLimited());
    m_o.end();
  }
  void visit(TIntProperty *p) override {
    begin(p, "int");
    m_o.attr("value", p->getValue());
    m_o.raw("range", integers({p->getRange().first, p->getRange().second}));
    m_o.attr("limited", p->isMaxRangeLimited());
    m_o.end();
  }
  void visit(TBoolProperty *p) override {
    begin(p, "bool");
    m_o.attr("value", p->getValue());
    m_o.end();
  }
  void visit(TStringProperty *p) override {
    begin(p, "string");
    m_o.attr("value", p->getValue());
    m_o.end();
  }
  void visit(TEnumProperty *p) override {
    begin(p, "enum");
    m_o.attr("value", p->getValue());
    for (const std::wstring &item : p->getRange()) {
      m_o.start("item");
      m_o.attr("value", item);
      m_o.end();
    }
    m_o.end();
  }
  void visit(TDoublePairProperty *p) override {
    begin(p, "doublePair");
    m_o.raw("value", numbers({p->getValue().first, p->getValue().second}));
    m_o.raw("range", numbers({p->getRange().first, p->getRange().second}));
    m_o.attr("limited", p->isMaxRangeLimited());
    m_o.end();
  }
  void visit(TIntPairProperty *p) override {
    begin(p, "intPair");
    m_o.raw("value", integers({p->getValue().first, p->getValue().second}));
    m_o.raw("range", integers({p->getRange().first, p->getRange().second}));
    m_o.attr("limited", p->isMaxRangeLimited());
    m_o.end();
  }
  void visit(TStyleIndexProperty *p) override {
    begin(p, "styleIndex");
    m_o.attr("value", p->getValue());
    m_o.end();
  }
  // A pointer means nothing in another run.
  void visit(TPointerProperty *) override {}
  void visit(TColorChipProperty *p) override {
    begin(p, "colorChip");
    m_o.attr("index", p->getIndex());
    for (const TColorChipProperty::ColorChip &chip : p->getChips()) {
      m_o.start("chip");
      m_o.attr("name", chip.name);
      m_o.raw("color", colorText(chip.color));
      m_o.end();
    }
    m_o.end();
  }
  void visit(TStylusProperty *p) override {
    begin(p, "stylus");
    m_o.attr("pressure", p->getPressureEnabled());
    m_o.attr("tilt", p->getTiltEnabled());
    m_o.end();
  }
  void visit(TBrushTipProperty *p) override {
    begin(p, "brushTip");
    m_o.attr("value", p->getValue());
    m_o.end();
  }
};

void writeOutput(Out &o, const char *tag, TOutputProperties *op) {
  o.start(tag);
  o.attr("path", op->getPath());
  int r0, r1, step;
  op->getRange(r0, r1, step);
  o.raw("range", integers({r0, r1, step}));
  o.attr("frameRate", op->getFrameRate());
  o.attr("multimedia", op->getMultimediaRendering());
  o.attr("maxTileSizeIndex", op->getMaxTileSizeIndex());
  o.attr("threadIndex", op->getThreadIndex());
  o.attr("subcameraPreview", op->getSubcameraPreview());
  o.attr("nonlinearBpp", op->getNonlinearBpp());
  o.raw("fidTemplate", fidToken(op->formatTemplateFId()));

  const TRenderSettings &rs = op->getRenderSettings();
  o.start("render");
  o.attr("quality", int(rs.m_quality));
  o.attr("fieldPrevalence", int(rs.m_fieldPrevalence));
  o.attr("gamma", rs.m_gamma);
  o.raw("timeStretch", numbers({rs.m_timeStretchFrom, rs.m_timeStretchTo}));
  o.attr("stereoscopic", rs.m_stereoscopic);
  o.attr("stereoscopicShift", rs.m_stereoscopicShift);
  o.attr("bpp", rs.m_bpp);
  o.attr("linearColorSpace", rs.m_linearColorSpace);
  o.attr("colorSpaceGamma", rs.m_colorSpaceGamma);
  o.raw("shrink", integers({rs.m_shrinkX, rs.m_shrinkY}));
  o.attr("maxTileSize", rs.m_maxTileSize);
  o.end();

  for (const std::string &ext : op->getFileFormatExtensions()) {
    o.start("format");
    o.attr("ext", QString::fromStdString(ext));
    PropertyWriter writer(o);
    op->getFileFormatProperties(ext)->accept(writer);
    o.end();
  }

  const BoardSettings *board = op->getBoardSettings();
  o.start("board");
  o.attr("active", board->m_active);
  o.attr("duration", board->m_duration);
  for (const BoardItem &item : board->m_items) {
    o.start("item");
    o.attr("name", item.m_name);
    o.attr("type", int(item.m_type));
    o.raw("rect", numbers({item.m_rect.x(), item.m_rect.y(), item.m_rect.width(),
                           item.m_rect.height()}));
    o.attr("maximumFontSize", item.m_maximumFontSize);
    o.raw("color", qcolorText(item.m_color));
    // A font without a family (no GUI running) cannot be read back.
    if (!item.m_font.family().isEmpty()) o.attr("font", item.m_font.toString());
    o.attr("text", item.m_text);
    o.attr("imagePath", item.m_imgPath);
    o.attr("imageAspectRatioMode", int(item.m_imgARMode));
    o.end();
  }
  o.end();
  o.end();
}

void writeCleanup(Out &o, const CleanupParameters &cp) {
  o.start("cleanup");
  o.attr("autocenterType", int(cp.m_autocenterType));
  o.attr("pegSide", int(cp.m_pegSide));
  o.attr("rotate", cp.m_rotate);
  o.attr("flipX", cp.m_flipx);
  o.attr("flipY", cp.m_flipy);
  o.raw("offset", numbers({cp.m_offx, cp.m_offy}));
  o.raw("offsetLock", integers({cp.m_offx_lock, cp.m_offy_lock}));
  o.attr("lineProcessing", cp.m_lineProcessingMode);
  o.attr("closestField", cp.m_closestField);
  o.attr("autoAdjust", int(cp.m_autoAdjustMode));
  o.attr("sharpness", cp.m_sharpness);
  o.attr("transparencyCheck", cp.m_transparencyCheckEnabled);
  o.attr("noAntialias", cp.m_noAntialias);
  o.attr("postAntialias", cp.m_postAntialias);
  o.attr("despeckling", cp.m_despeckling);
  o.attr("aaValue", cp.m_aaValue);
  o.attr("path", cp.m_path);
  o.raw("alternative", numbers({cp.m_altBrightness, cp.m_altContrast}));
  o.attr("lpNoneFormat", QString::fromStdString(cp.m_lpNoneFormat));
  writeCamera(o, cp.m_camera);
  const FDG_INFO &fdg = cp.m_fdgInfo;
  o.start("fieldGuide");
  o.attr("name", QString::fromStdString(fdg.m_name));
  o.attr("centerType", fdg.ctr_type);
  o.raw("center", numbers({fdg.ctr_x, fdg.ctr_y, fdg.ctr_angle, fdg.ctr_skew}));
  o.raw("distances", numbers({fdg.dist_ctr_to_ctr_hole, fdg.dist_ctr_hole_to_edge}));
  o.end();
  for (int i = 0; i < cp.m_colors.getColorCount(); ++i) {
    const TargetColor &c = cp.m_colors.getColor(i);
    o.start("targetColor");
    o.raw("color", colorText(c.m_color));
    o.attr("index", c.m_index);
    o.attr("brightness", c.m_brightness);
    o.attr("contrast", c.m_contrast);
    o.attr("hRange", c.m_hRange);
    o.attr("lineWidth", c.m_lineWidth);
    o.attr("threshold", c.m_threshold);
    o.end();
  }
  o.end();
}

// Convert to Vectors' settings, both modes, and which one is in use.
void writeVectorizer(Out &o, const VectorizerParameters &vp) {
  o.start("vectorizer");
  o.attr("outline", vp.m_isOutline);
  o.attr("visibility", vp.m_visibilityBits);
  o.attr("cThreshold", vp.m_cThreshold);
  o.attr("cAccuracy", vp.m_cAccuracy);
  o.attr("cDespeckling", vp.m_cDespeckling);
  o.attr("cMaxThickness", vp.m_cMaxThickness);
  o.attr("cThicknessRatioFirst", vp.m_cThicknessRatioFirst);
  o.attr("cThicknessRatioLast", vp.m_cThicknessRatioLast);
  o.attr("cMakeFrame", vp.m_cMakeFrame);
  o.attr("cPaintFill", vp.m_cPaintFill);
  o.attr("cAlignBoundaryStrokesDirection", vp.m_cAlignBoundaryStrokesDirection);
  o.attr("cNaaSource", vp.m_cNaaSource);
  o.attr("oDespeckling", vp.m_oDespeckling);
  o.attr("oAccuracy", vp.m_oAccuracy);
  o.attr("oAdherence", vp.m_oAdherence);
  o.attr("oAngle", vp.m_oAngle);
  o.attr("oRelative", vp.m_oRelative);
  o.attr("oMaxColors", vp.m_oMaxColors);
  o.attr("oToneThreshold", vp.m_oToneThreshold);
  o.raw("oTransparentColor", colorText(vp.m_oTransparentColor));
  o.attr("oPaintFill", vp.m_oPaintFill);
  o.attr("oAlignBoundaryStrokesDirection", vp.m_oAlignBoundaryStrokesDirection);
  o.end();
}

std::string doubles(const std::vector<double> &values) {
  std::string s;
  for (double v : values) {
    if (!s.empty()) s += ' ';
    appendNumber(s, v);
  }
  return s;
}

void writeKeyframe(Out &o, const TDoubleKeyframe &k) {
  o.start("key");
  o.attr("frame", k.m_frame);
  o.attr("value", k.m_value);
  o.attr("type", int(k.m_type));
  if (k.m_step != 1) o.attr("step", k.m_step);
  if (k.m_speedIn != TPointD() || k.m_speedOut != TPointD()) {
    o.raw("speedIn", numbers({k.m_speedIn.x, k.m_speedIn.y}));
    o.raw("speedOut", numbers({k.m_speedOut.x, k.m_speedOut.y}));
  }
  if (!k.m_linkedHandles) o.attr("linkedHandles", false);
  if (!k.m_expressionText.empty())
    o.attr("expression", QString::fromStdString(k.m_expressionText));
  if (!k.m_fileParams.m_path.isEmpty() || k.m_fileParams.m_fieldIndex != 0) {
    o.attr("file", k.m_fileParams.m_path);
    o.attr("fileField", k.m_fileParams.m_fieldIndex);
  }
  if (!k.m_unitName.empty()) o.attr("unit", QString::fromStdString(k.m_unitName));
  if (k.m_similarShapeOffset != 0) o.attr("similarShapeOffset", k.m_similarShapeOffset);
  o.end();
}

}  // namespace

void SceneFileWriter::writeProperties() {
  Out &o                    = *m_out;
  const TSceneProperties *p = m_scene.getProperties();
  o.start("properties");

  o.start("cameras");
  for (const TCamera *camera : p->getCameras()) writeCamera(o, *camera);
  o.end();

  writeOutput(o, "output", p->getOutputProperties());
  writeOutput(o, "preview", p->getPreviewProperties());

  o.start("background");
  o.raw("color", colorText(p->getBgColor()));
  o.end();

  o.start("fieldGuide");
  o.attr("size", p->getFieldGuideSize());
  o.attr("aspectRatio", p->getFieldGuideAspectRatio());
  o.end();

  int distance, offset, secDistance;
  p->getMarkers(distance, offset, secDistance);
  o.start("markers");
  o.attr("distance", distance);
  o.attr("offset", offset);
  o.attr("secDistance", secDistance);
  o.end();

  o.start("subsampling");
  o.attr("fullcolor", p->getFullcolorSubsampling());
  o.attr("wbn", p->getWbnSubsampling());
  o.end();

  o.start("inputFidTemplate");
  o.raw("fid", fidToken(p->formatTemplateFIdForInput()));
  o.end();

  o.start("cellMarks");
  for (const TSceneProperties::CellMark &mark : p->getCellMarks()) {
    o.start("mark");
    o.attr("name", mark.name);
    o.raw("color", colorText(mark.color));
    o.end();
  }
  o.end();

  o.start("colorFilters");
  o.attr("onRender", p->isColumnColorFilterOnRenderEnabled());
  for (const TSceneProperties::ColorFilter &filter : p->getColorFilters()) {
    o.start("filter");
    o.attr("name", filter.name);
    o.raw("color", colorText(filter.color));
    o.end();
  }
  o.end();

  o.start("noteColors");
  for (const TPixel32 &color : p->getNoteColors()) {
    o.start("color");
    o.raw("value", colorText(color));
    o.end();
  }
  o.end();

  o.start("overlay");
  o.attr("path", p->getOverlayFile().isEmpty() ? TFilePath() : m_coder(p->getOverlayFile()));
  o.attr("opacity", p->getOverlayOpacity());
  o.end();

  o.start("guides");
  o.raw("h", doubles(p->getHGuides()));
  o.raw("v", doubles(p->getVGuides()));
  o.end();

  o.start("capture");
  o.attr("path", p->cameraCaptureSaveInPath());
  o.end();

  writeCleanup(o, *p->getCleanupParameters());
  writeVectorizer(o, *p->getVectorizerParameters());
  o.end();
}

namespace {

void listFoldersDeep(const TLevelSet *cast, const TFilePath &parent,
                     std::vector<TFilePath> &out) {
  std::vector<TFilePath> folders;
  cast->listFolders(folders, parent);
  for (const TFilePath &folder : folders) {
    out.push_back(folder);
    listFoldersDeep(cast, folder, out);
  }
}

}  // namespace

void SceneFileWriter::writeCast() {
  Out &o          = *m_out;
  TLevelSet *cast = m_scene.getLevelSet();
  o.start("cast");
  o.attr("default", cast->getDefaultFolder());
  std::vector<TFilePath> folders;
  listFoldersDeep(cast, TFilePath(), folders);
  for (const TFilePath &folder : folders) {
    o.start("folder");
    o.attr("path", folder);
    o.end();
  }
  for (size_t id = 0; id < m_levels.size(); ++id) writeLevel(m_levels[id], int(id), m_inCast[id]);
  o.end();
}

void SceneFileWriter::writeLevel(TXshLevel *level, int id, bool inCast) {
  Out &o = *m_out;
  o.start("level");
  o.attr("id", id);
  o.attr("type", level->getType());
  o.attr("name", level->getName());
  if (inCast)
    o.attr("folder", m_scene.getLevelSet()->getFolder(level));
  else
    o.attr("inCast", false);

  if (TXshSimpleLevel *sl = level->getSimpleLevel()) {
    o.attr("path", m_coder(sl->getPath()));
    if (!sl->getScannedPath().isEmpty()) o.attr("scannedPath", m_coder(sl->getScannedPath()));
    const LevelProperties *lp = sl->getProperties();
    const LevelOptions &opt   = lp->options();
    o.start("properties");
    o.attr("dpiPolicy", int(opt.m_dpiPolicy));
    o.raw("dpi", numbers({lp->getDpi().x, lp->getDpi().y}));
    o.raw("imageDpi", numbers({lp->getImageDpi().x, lp->getImageDpi().y}));
    o.raw("imageRes", integers({lp->getImageRes().lx, lp->getImageRes().ly}));
    o.attr("optionDpi", opt.m_dpi);
    o.attr("subsampling", opt.m_subsampling);
    o.attr("antialias", opt.m_antialias);
    o.attr("whiteTransp", opt.m_whiteTransp);
    o.attr("premultiply", opt.m_premultiply);
    o.attr("stopMotion", opt.m_isStopMotionLevel);
    o.attr("colorSpaceGamma", opt.m_colorSpaceGamma);
    o.attr("bpp", lp->getBpp());
    o.attr("hasAlpha", lp->hasAlpha());
    std::vector<double> points;
    for (const TPointD &p : opt.m_vanishingPoints) {
      points.push_back(p.x);
      points.push_back(p.y);
    }
    if (!points.empty()) o.raw("vanishingPoints", doubles(points));
    o.end();
  } else if (TXshPaletteLevel *pl = level->getPaletteLevel()) {
    o.attr("path", m_coder(pl->getPath()));
  } else if (TXshSoundLevel *sl = level->getSoundLevel()) {
    o.attr("path", m_coder(sl->getPath()));
  } else if (TXshSoundTextLevel *tl = level->getSoundTextLevel()) {
    for (int i = 0; i < tl->getFrameCount(); ++i) {
      o.start("text");
      o.attr("frame", i);
      o.text(tl->getFrameText(i));
      o.end();
    }
  }
  o.end();
}

void SceneFileWriter::writeXsheet(TXsheet *xsh, int childLevelId) {
  Out &o = *m_out;
  o.start("xsheet");
  if (childLevelId >= 0) o.attr("level", childLevelId);
  o.attr("cameraColumn", xsh->getCameraColumnIndex());
  o.attr("drawingOnTop", xsh->isCurrentDrawingOnTop());
  // Written only when set, so files without camera lock read as before.
  if (xsh->getColumn(-1)->isLocked()) o.attr("cameraColumnLocked", true);
  writeColumns(xsh);
  writeStage(xsh);
  writeFx(xsh);
  writeExtras(xsh);
  o.end();
  hook("xsheet");
}

void SceneFileWriter::writeColumns(TXsheet *xsh) {
  Out &o = *m_out;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column) continue;
    o.start("column");
    o.attr("index", c);
    o.attr("type", int(column->getColumnType()));
    // Only what differs from a new column.
    if (column->getOpacity() != 255) o.attr("opacity", int(column->getOpacity()));
    if (column->getColorFilterId() != 0) o.attr("colorFilter", column->getColorFilterId());
    if (column->isLocked()) o.attr("locked", true);
    if (!column->isPreviewVisible()) o.attr("preview", false);
    if (!column->isCamstandVisible()) o.attr("camstand", false);
    if (column->isMask()) o.attr("mask", true);
    if (column->isInvertedMask()) o.attr("invertedMask", true);
    if (column->isAlphaLocked()) o.attr("alphaLocked", true);
    if (!column->isIconVisible()) o.attr("icon", false);
    if (column->isInFolder()) {
      std::string stack;
      for (int id : column->getFolderIdStack()) {
        if (!stack.empty()) stack += ' ';
        appendNumber(stack, id);
      }
      o.raw("folders", stack);
    }
    if (TFx *fx = column->getFx()) {
      if (!fx->getFxId().empty()) o.attr("fxId", fx->getFxId());
      if (!fx->getName().empty()) o.attr("fxName", fx->getName());
    }
    if (TXshSoundColumn *sc = column->getSoundColumn()) o.attr("volume", sc->getVolume());
    if (TXshFolderColumn *fc = column->getFolderColumn()) {
      o.attr("folderId", fc->getFolderColumnFolderId());
      o.attr("expanded", fc->isExpanded());
    }

    if (column->hasLoops()) {
      std::string loops;
      for (const auto &loop : column->getLoops()) {
        if (!loops.empty()) loops += ' ';
        loops += integers({loop.first, loop.second});
      }
      o.start("loops");
      o.raw("rows", loops);
      o.end();
    }

    if (TXshCellColumn *cells = column->getCellColumn()) {
      const QMap<int, int> marks = cells->getCellMarks();
      if (!marks.isEmpty()) {
        std::string text;
        for (auto it = marks.begin(); it != marks.end(); ++it) {
          if (!text.empty()) text += ' ';
          text += integers({it.key(), it.value()});
        }
        o.start("cellMarks");
        o.raw("rows", text);
        o.end();
      }

      if (!cells->isEmpty()) {
        const int first = cells->getFirstRow();
        const int count = cells->getCellCount();
        o.start("cells");
        o.attr("first", first);
        o.beginLines();
        const TXshLevel *cachedLevel = nullptr;
        std::string levelToken;
        int r = first;
        const int end = first + count;
        while (r < end) {
          const TXshCell &cell = cells->getStoredCell(r);
          int n                = 1;
          const TFrameId &fid  = cell.m_frameId;
          while (r + n < end) {
            const TXshCell &next = cells->getStoredCell(r + n);
            if (next.m_level != cell.m_level) break;
            if (!cell.isEmpty() &&
                (next.m_frameId != fid || next.m_frameId.getZeroPadding() != fid.getZeroPadding() ||
                 next.m_frameId.getStartSeqInd() != fid.getStartSeqInd()))
              break;
            ++n;
          }
          std::string &line = o.line();
          appendNumber(line, n);
          if (cell.isEmpty())
            line += " .";
          else {
            const TXshLevel *level = cell.m_level.getPointer();
            if (level != cachedLevel) {
              cachedLevel = level;
              if (level->getType() == ZERARYFX_XSHLEVEL)
                levelToken = "z";
              else {
                auto it = m_levelIds.find(level);
                if (it == m_levelIds.end())
                  throw TException(L"The level " + level->getName() +
                                   L" is shown but was not collected");
                levelToken.clear();
                appendNumber(levelToken, it->second);
              }
            }
            line += ' ';
            line += levelToken;
            line += ' ';
            appendFrameId(line, fid);
          }
          r += n;
        }
        o.end();
      }
    }
    o.end();
    hook("column");
  }
}

void SceneFileWriter::writeStage(TXsheet *xsh) {
  Out &o                 = *m_out;
  TStageObjectTree *tree = xsh->getStageObjectTree();
  o.start("stage");
  o.raw("currentCamera", objectRef(tree->getCurrentCameraId()));
  o.raw("previewCamera", objectRef(tree->getCurrentPreviewCameraId()));

  for (int i = 0; i < tree->getSplineCount(); ++i) {
    const TStageObjectSpline *spline = tree->getSpline(i);
    o.start("spline");
    o.attr("id", spline->getId());
    o.attr("name", QString::fromStdString(spline->getName()));
    o.attr("active", spline->getActive());
    o.attr("color", spline->getColor());
    o.attr("steps", spline->getSteps());
    o.attr("width", spline->getWidth());
    o.attr("currentStep", spline->getCurrentStep());
    o.attr("playing", spline->getIsPlaying());
    std::vector<double> points;
    for (const TPointD &p : spline->getStroke()) {
      points.push_back(p.x);
      points.push_back(p.y);
    }
    o.raw("stroke", doubles(points));
    points.clear();
    for (const TPointD &p : spline->getInterpolationStroke()) {
      points.push_back(p.x);
      points.push_back(p.y);
    }
    o.raw("interpolationStroke", doubles(points));
    o.end();
  }

  for (TStageObject *object : tree->getStageObjects()) {
    std::unique_ptr<TStageObjectParams> params(object->getParams());
    o.start("object");
    o.raw("id", objectRef(object->getId()));
    if (object->hasSpecifiedName()) o.attr("name", QString::fromStdString(params->m_name));
    o.raw("parent", objectRef(object->getParent()));
    o.attr("handle", QString::fromStdString(object->getHandle()));
    o.attr("parentHandle", QString::fromStdString(object->getParentHandle()));
    TPointD center, offset;
    object->getCenterAndOffset(center, offset);
    o.raw("center", numbers({center.x, center.y}));
    o.raw("offset", numbers({offset.x, offset.y}));
    o.attr("noScaleZ", object->getNoScaleZ());
    o.attr("cycle", object->isCycleEnabled());
    if (TStageObjectSpline *spline = object->getSpline()) o.attr("spline", spline->getId());

    if (const TCamera *camera = object->getCamera()) writeCamera(o, *camera);

    const QStack<int> groupIds              = object->getGroupIdStack();
    const QStack<std::wstring> groupNames   = object->getGroupNameStack();
    for (int g = 0; g < groupIds.size(); ++g) {
      o.start("group");
      o.attr("id", groupIds[g]);
      o.attr("name", g < groupNames.size() ? groupNames[g] : std::wstring());
      o.end();
    }

    for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
      const TDoubleParam *param = object->getParam(TStageObject::Channel(c));
      // A channel as a new object has it is left out.
      if (!param->hasKeyframes() && param->getDefaultValue() == TStageObject::channelDefault(c))
        continue;
      o.start("channel");
      o.raw("name", TStageObject::channelName(c));
      o.attr("default", param->getDefaultValue());
      for (int k = 0; k < param->getKeyframeCount(); ++k) writeKeyframe(o, param->getKeyframe(k));
      o.end();
    }

    for (const auto &ease : params->m_eases) {
      o.start("ease");
      o.attr("row", ease.first);
      o.attr("in", ease.second.first);
      o.attr("out", ease.second.second);
      o.end();
    }
    o.end();
  }
  o.end();
}

namespace {

// The nodes the fx section writes: every fx but the column, xsheet and
// output nodes, which the file names by their place.
bool isFxNode(const TFx *fx) {
  return fx && !dynamic_cast<const TColumnFx *>(fx) && !dynamic_cast<const TXsheetFx *>(fx) &&
         !dynamic_cast<const TOutputFx *>(fx);
}

// The fxs in an order that puts each after those of `within` it takes as
// input; false when some of them take each other as input in a circle.
bool inputsFirst(const std::vector<TFx *> &fxs, const std::set<TFx *> &within,
                 std::vector<TFx *> &order) {
  order.clear();
  std::set<TFx *> done, open;
  for (TFx *start : fxs) {
    if (done.count(start)) continue;
    // The fx and the index of the next input to look at.
    std::vector<std::pair<TFx *, int>> stack{{start, 0}};
    open.insert(start);
    while (!stack.empty()) {
      TFx *fx = stack.back().first;
      const int p = stack.back().second++;
      if (p < fx->getInputPortCount()) {
        TFx *input = fx->getInputPort(p)->getFx();
        if (!input || !within.count(input) || done.count(input)) continue;
        if (!open.insert(input).second) return false;
        stack.push_back({input, 0});
        continue;
      }
      stack.pop_back();
      open.erase(fx);
      done.insert(fx);
      order.push_back(fx);
    }
  }
  return true;
}

bool paramCanBeSaved(const TParam *param, const TParam *fresh, int depth) {
  if (dynamic_cast<const TDoubleParam *>(param)) return dynamic_cast<const TDoubleParam *>(fresh);
  const TParamSet *set      = dynamic_cast<const TParamSet *>(param);
  const TParamSet *freshSet = dynamic_cast<const TParamSet *>(fresh);
  if (!set || !freshSet || depth >= maxParamDepth) return false;
  for (int i = 0; i < set->getParamCount(); ++i)
    if (!paramCanBeSaved(set->getParam(i), freshSet->getParam(set->getParamName(i)), depth + 1))
      return false;
  return true;
}

std::wstring wide(const std::string &s) { return QString::fromStdString(s).toStdWString(); }

// Empty when the file can hold the fx; else why not.
std::wstring fxSaveProblem(const TFx *fx, int depth) {
  const std::string type = fx->getFxType();
  if (type.empty() || !TFxDeclaration::find(type))
    return L"effects of its kind are not known to the program";
  // What the reader makes of the kind must take everything back.
  const TFxP fresh(TFx::create(type));
  if (!fresh || typeid(*fresh.getPointer()) != typeid(*fx))
    return L"effects of its kind cannot be made again";
  if (fx->getInputPortCount() > maxFxPorts)
    return L"it takes more than " + std::to_wstring(maxFxPorts) + L" inputs";
  for (int p = 0; p < fx->getInputPortCount(); ++p) {
    const std::string name = fx->getInputPortName(p);
    if (fresh->getInputPort(name)) continue;
    const int group = fx->getInputPort(p)->getGroupIndex();
    const TFxPortDG *ports =
        group >= 0 && group < maxPortGroups ? fresh->dynamicPortGroup(group) : nullptr;
    if (!ports || !ports->contains(name)) return L"its input " + wide(name) + L" cannot be made again";
  }
  for (int i = 0; i < fx->getParams()->getParamCount(); ++i) {
    const std::string name = fx->getParams()->getParamName(i);
    if (!paramCanBeSaved(fx->getParams()->getParam(i), fresh->getParams()->getParam(name), 0))
      return L"its parameter " + wide(name) + L" cannot be saved";
  }
  if (const TMacroFx *macro = dynamic_cast<const TMacroFx *>(fx)) {
    if (depth + 1 >= maxFxDepth) return L"it holds macros nested too deeply";
    std::vector<TFx *> inner;
    for (const TFxP &f : macro->getFxs()) inner.push_back(f.getPointer());
    const std::set<TFx *> within(inner.begin(), inner.end());
    if (!within.count(macro->getRoot())) return L"its root is none of its effects";
    for (TFx *f : inner) {
      for (int p = 0; p < f->getInputPortCount(); ++p)
        if (TFx *input = f->getInputPort(p)->getFx(); input && !within.count(input))
          return L"its effects take inputs from outside it";
      const std::wstring problem = fxSaveProblem(f, depth + 1);
      if (!problem.empty()) return problem;
    }
    std::vector<TFx *> order;
    if (!inputsFirst(inner, within, order)) return L"its effects take each other as input in a circle";
  }
  return std::wstring();
}

// The nodes written for the fx: itself and a macro's inner ones.
size_t fxNodeCount(const TFx *fx) {
  size_t count = 1;
  if (const TMacroFx *macro = dynamic_cast<const TMacroFx *>(fx))
    for (const TFxP &inner : macro->getFxs()) count += fxNodeCount(inner.getPointer());
  return count;
}

std::wstring fxLabel(const TFx *fx) {
  const std::wstring name = fx->getName().empty() ? fx->getFxId() : fx->getName();
  return name.empty() ? wide(fx->getFxType()) : name;
}

void writeFxParam(Out &o, const std::string &name, const TParam *param) {
  o.start("param");
  o.attr("name", QString::fromStdString(name));
  if (const TDoubleParam *curve = dynamic_cast<const TDoubleParam *>(param)) {
    o.attr("default", curve->getDefaultValue());
    for (int k = 0; k < curve->getKeyframeCount(); ++k) writeKeyframe(o, curve->getKeyframe(k));
  } else if (const TParamSet *set = dynamic_cast<const TParamSet *>(param)) {
    for (int i = 0; i < set->getParamCount(); ++i)
      writeFxParam(o, set->getParamName(i), set->getParam(i));
  }
  o.end();
}

// The nodes of one sheet, or of one macro, as written so far: a link names
// only these (or, at the sheet's level, a column or the xsheet node).
struct FxNodeRefs {
  TXsheet *xsh = nullptr;  // null inside a macro
  std::map<const TFx *, int> written;

  std::string ref(TFx *fx) const {
    if (!fx) return std::string();
    auto it = written.find(fx);
    if (it != written.end()) return "fx:" + std::to_string(it->second);
    if (!xsh) return std::string();
    if (fx == xsh->getFxDag()->getXsheetFx()) return "xsheet";
    if (TColumnFx *cfx = dynamic_cast<TColumnFx *>(fx)) {
      const int index = cfx->getColumnIndex();
      if (index >= 0 && xsh->getColumn(index) && xsh->getColumn(index)->getFx() == fx)
        return "column:" + std::to_string(index);
    }
    return std::string();
  }
};

// One node, after the nodes it takes as input.
void writeFxNode(Out &o, TFx *fx, FxNodeRefs &refs) {
  o.start("node");
  o.attr("type", QString::fromStdString(fx->getFxType()));
  o.attr("id", fx->getFxId());
  o.attr("name", fx->getName());
  const TPointD pos = fx->getAttributes()->getDagNodePos();
  if (pos != TConst::nowhere) o.raw("pos", numbers({pos.x, pos.y}));
  for (TFx *linked = fx->getLinkedFx(); linked != fx; linked = linked->getLinkedFx())
    if (refs.written.count(linked)) {
      o.raw("linked", refs.ref(linked));
      break;
    }
  const TMacroFx *macro = dynamic_cast<const TMacroFx *>(fx);
  FxNodeRefs inner;
  std::vector<TFx *> order;
  if (macro) {
    std::vector<TFx *> fxs;
    for (const TFxP &f : macro->getFxs()) fxs.push_back(f.getPointer());
    inputsFirst(fxs, std::set<TFx *>(fxs.begin(), fxs.end()), order);
    const auto root = std::find(order.begin(), order.end(), macro->getRoot());
    o.attr("root", int(root - order.begin()));
  }

  const QStack<int> groupIds            = fx->getAttributes()->getGroupIdStack();
  const QStack<std::wstring> groupNames = fx->getAttributes()->getGroupNameStack();
  for (int g = 0; g < groupIds.size(); ++g) {
    o.start("group");
    o.attr("id", groupIds[g]);
    o.attr("name", g < groupNames.size() ? groupNames[g] : std::wstring());
    o.end();
  }
  const TParamContainer *params = fx->getParams();
  for (int i = 0; i < params->getParamCount(); ++i)
    writeFxParam(o, params->getParamName(i), params->getParam(i));
  for (TFx *f : order) {
    writeFxNode(o, f, inner);
    inner.written[f] = int(inner.written.size());
  }
  for (int p = 0; p < fx->getInputPortCount(); ++p) {
    o.start("port");
    o.attr("name", QString::fromStdString(fx->getInputPortName(p)));
    const std::string input = refs.ref(fx->getInputPort(p)->getFx());
    if (!input.empty()) o.raw("fx", input);
    o.end();
  }
  o.end();
}

}  // namespace

bool SceneFile::canSaveFx(const TFx *fx, std::wstring *why) {
  const std::wstring problem = fx ? fxSaveProblem(fx, 0) : std::wstring(L"there is no effect");
  if (why) *why = problem;
  return problem.empty();
}

namespace {

// The nodes of the sheet's graph in the order they are written; throws
// TException when the file could not hold them or the reader would refuse.
std::vector<TFx *> fxNodesToWrite(TXsheet *xsh) {
  FxDag *dag = xsh->getFxDag();
  // The user's nodes, and whatever else the graph reaches through them.
  std::vector<TFx *> nodes;
  std::set<TFx *> within;
  auto take = [&](TFx *fx) {
    if (isFxNode(fx) && within.insert(fx).second) nodes.push_back(fx);
  };
  for (int i = 0; i < dag->getInternalFxs()->getFxCount(); ++i) take(dag->getInternalFxs()->getFx(i));
  for (int i = 0; i < dag->getTerminalFxs()->getFxCount(); ++i) take(dag->getTerminalFxs()->getFx(i));
  for (int i = 0; i < dag->getOutputFxCount(); ++i) take(dag->getOutputFx(i)->getInputPort().getFx());
  for (size_t n = 0; n < nodes.size(); ++n)
    for (int p = 0; p < nodes[n]->getInputPortCount(); ++p) take(nodes[n]->getInputPort(p)->getFx());

  size_t count = 0;
  for (TFx *fx : nodes) {
    std::wstring problem;
    if (!SceneFile::canSaveFx(fx, &problem))
      throw TException(L"The effect " + fxLabel(fx) + L" cannot be saved: " + problem);
    count += fxNodeCount(fx);
  }
  if (count > size_t(maxFxs))
    throw TException(L"A sheet holds more than " + std::to_wstring(maxFxs) +
                     L" effects, more than a scene file can hold");
  std::vector<TFx *> order;
  bool circle = !inputsFirst(nodes, within, order);
  // The xsheet node takes the terminal fxs as input.
  std::set<TFx *> feedXsheet;
  for (TFx *fx : order)
    for (int p = 0; p < fx->getInputPortCount(); ++p) {
      TFx *input = fx->getInputPort(p)->getFx();
      if (input == dag->getXsheetFx() || feedXsheet.count(input)) feedXsheet.insert(fx);
    }
  for (TFx *fx : feedXsheet) circle = circle || dag->getTerminalFxs()->containsFx(fx);
  if (circle) throw TException(L"The effects of a sheet take each other as input in a circle");
  if (longestFxWalk(xsh) > maxFxWalk)
    throw TException(L"The effects of a sheet fan out and join again too often");
  return order;
}

}  // namespace

void SceneFileWriter::writeFx(TXsheet *xsh) {
  Out &o                          = *m_out;
  FxDag *dag                      = xsh->getFxDag();
  const std::vector<TFx *> &order = m_fxNodes.at(xsh);

  o.start("fx");
  o.attr("gridDimension", dag->getDagGridDimension());
  int current = 0;
  for (int i = 0; i < dag->getOutputFxCount(); ++i)
    if (dag->getOutputFx(i) == dag->getCurrentOutputFx()) current = i;
  o.attr("currentOutput", current);

  TXsheetFx *xfx = dag->getXsheetFx();
  o.start("xsheetFx");
  o.attr("id", xfx->getFxId());
  o.attr("name", xfx->getName());
  o.end();

  FxNodeRefs refs;
  refs.xsh = xsh;
  for (TFx *fx : order) {
    writeFxNode(o, fx, refs);
    refs.written[fx] = int(refs.written.size());
  }

  std::string terminal;
  const TFxSet *terminals = dag->getTerminalFxs();
  for (int i = 0; i < terminals->getFxCount(); ++i) {
    const std::string ref = refs.ref(terminals->getFx(i));
    if (ref.empty()) continue;
    if (!terminal.empty()) terminal += ' ';
    terminal += ref;
  }
  o.start("terminal");
  o.raw("fxs", terminal);
  o.end();

  for (int i = 0; i < dag->getOutputFxCount(); ++i) {
    TOutputFx *ofx = dag->getOutputFx(i);
    o.start("output");
    o.attr("id", ofx->getFxId());
    o.attr("name", ofx->getName());
    o.raw("input", refs.ref(ofx->getInputPort().getFx()));
    o.end();
  }
  o.end();
}

void SceneFileWriter::writeExtras(TXsheet *xsh) {
  Out &o             = *m_out;
  TXshNoteSet *notes = xsh->getNotes();
  for (int i = 0; i < notes->getCount(); ++i) {
    const TXshNoteSet::Note note = notes->getNote(i);
    o.start("note");
    o.attr("color", note.m_colorIndex);
    o.attr("row", note.m_row);
    o.attr("col", note.m_col);
    o.raw("pos", numbers({note.m_pos.x, note.m_pos.y}));
    o.text(note.m_text);
    o.end();
  }
  for (const NavigationTags::Tag &tag : xsh->getNavigationTags()->getTags()) {
    o.start("tag");
    o.attr("frame", tag.m_frame);
    o.attr("label", tag.m_label);
    o.raw("color", qcolorText(tag.m_color));
    o.end();
  }
}
