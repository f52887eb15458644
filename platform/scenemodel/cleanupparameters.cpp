#include "cleanupparameters.h"

#include "kravoscene.h"

#include "tcleanupstyle.h"
#include "texception.h"
#include "tstream.h"

#include <cmath>

// Filled from the scene when a scene becomes current.
CleanupParameters CleanupParameters::GlobalParameters{CleanupParameters::WithoutPalette()};

namespace {

// Peg-hole guides, in inches: the centre hole's place about the field's
// centre, the spacing of the side holes and the hole's distance to the edge.
const FDG_INFO &builtInGuide(int i) {
  static const FDG_INFO guides[] = {
      {"12field", 1, 0.0, -4.25, 0.0, 0.0, 4.0, 0.35},
      {"16field", 1, 0.0, -5.5, 0.0, 0.0, 4.0, 0.35},
      {"A4", 1, 0.0, -4.2, 0.0, 0.0, 3.15, 0.3},
  };
  return guides[i];
}
const int guideCount = 3;

TPixel32 readPixel(TIStream &is) {
  TPixel32 p;
  is >> p;
  return p;
}

bool readBool(TIStream &is) {
  int v = 0;
  is >> v;
  return v != 0;
}

}  // namespace

CleanupParameters::CleanupParameters() : CleanupParameters(WithoutPalette()) {
  m_cleanupPalette = TPaletteP(createDefaultCleanupPalette());
  setFdgByName(builtInGuide(0).m_name);
}

CleanupParameters::CleanupParameters(WithoutPalette)
    : m_dirtyFlag(false)
    , m_autocenterType(AUTOCENTER_NONE)
    , m_pegSide(PEGS_BOTTOM)
    , m_rotate(0)
    , m_flipx(false)
    , m_flipy(false)
    , m_offx(0)
    , m_offy(0)
    , m_lineProcessingMode(lpGrey)
    , m_closestField(999)
    , m_autoAdjustMode(AUTO_ADJ_NONE)
    , m_sharpness(90)
    , m_transparencyCheckEnabled(false)
    , m_noAntialias(false)
    , m_postAntialias(false)
    , m_despeckling(2)
    , m_aaValue(70)
    , m_offx_lock(false)
    , m_offy_lock(false)
    , m_altBrightness(0)
    , m_altContrast(50)
    , m_lpNoneFormat("tif") {}

void CleanupParameters::assign(const CleanupParameters *src, bool clonePalette) {
  if (!src || src == this) return;
  *this = *src;
  if (clonePalette && src->m_cleanupPalette)
    m_cleanupPalette = TPaletteP(src->m_cleanupPalette->clone());
}

TPalette *CleanupParameters::createDefaultCleanupPalette() {
  TPalette *palette = new TPalette;
  palette->setIsCleanupPalette(true);
  palette->setStyle(1, new TBlackCleanupStyle(TPixel32(0, 0, 0)));
  palette->setPaletteName(L"cleanup_default");
  return palette;
}

TFilePath CleanupParameters::getPath(KravoScene *scene) const {
  if (m_path.isEmpty()) return TFilePath();
  return scene ? scene->decodeFilePath(m_path) : m_path;
}

void CleanupParameters::getOutputImageInfo(TDimension &outDim, double &outDpiX,
                                           double &outDpiY) const {
  outDim              = m_camera.getRes();
  const TPointD dpi   = m_camera.getDpi();
  outDpiX             = dpi.x;
  outDpiY             = dpi.y;
}

void CleanupParameters::getFdgNames(std::vector<std::string> &names) {
  for (int i = 0; i < guideCount; ++i) names.push_back(builtInGuide(i).m_name);
}

bool CleanupParameters::setFdgByName(const std::string &name) {
  for (int i = 0; i < guideCount; ++i)
    if (builtInGuide(i).m_name == name) {
      m_fdgInfo = builtInGuide(i);
      return true;
    }
  return false;
}

namespace {
// What loadData takes: ids of cleanup styles and the camera's pixels a side.
const int kMaxCleanupStyleId = 4096;
const int kMaxCameraRes      = 100000;
}  // namespace

std::string CleanupParameters::whyNotSaved() const {
  const TDimension res = m_camera.getRes();
  if (res.lx > kMaxCameraRes || res.ly > kMaxCameraRes)
    return "the cleanup camera's resolution, " + std::to_string(res.lx) + " x " +
           std::to_string(res.ly) + ", is larger than the " + std::to_string(kMaxCameraRes) +
           " pixels a side the settings hold";
  if (m_cleanupPalette)
    for (int id = kMaxCleanupStyleId + 1; id < m_cleanupPalette->getStyleCount(); ++id)
      if (dynamic_cast<TCleanupStyle *>(m_cleanupPalette->getStyle(id)))
        return "the cleanup palette's style " + std::to_string(id) + " is past the " +
               std::to_string(kMaxCleanupStyleId) + " styles the settings hold";
  return std::string();
}

void CleanupParameters::saveData(TOStream &os) const {
  os.openChild("cleanupCamera");
  os.child("res") << m_camera.getRes().lx << m_camera.getRes().ly;
  os.child("size") << m_camera.getSize().lx << m_camera.getSize().ly;
  os.closeChild();
  os.child("autoCenter") << int(m_autocenterType) << int(m_pegSide);
  os.openChild("fieldGuide");
  os.child("name") << m_fdgInfo.m_name;
  os.child("center") << m_fdgInfo.ctr_type << m_fdgInfo.ctr_x << m_fdgInfo.ctr_y
                     << m_fdgInfo.ctr_angle << m_fdgInfo.ctr_skew;
  os.child("holes") << m_fdgInfo.dist_ctr_to_ctr_hole << m_fdgInfo.dist_ctr_hole_to_edge;
  os.closeChild();
  os.child("transform") << m_rotate << int(m_flipx) << int(m_flipy) << m_offx << m_offy;
  os.child("offsetLock") << int(m_offx_lock) << int(m_offy_lock);
  os.child("lineProcessing") << m_lineProcessingMode;
  os.child("closestField") << m_closestField;
  os.child("autoAdjust") << int(m_autoAdjustMode);
  os.child("sharpness") << m_sharpness;
  os.child("transparencyCheck") << int(m_transparencyCheckEnabled);
  os.child("antialias") << int(m_noAntialias) << int(m_postAntialias) << m_aaValue;
  os.child("despeckling") << m_despeckling;
  os.child("alternative") << m_altBrightness << m_altContrast;
  os.child("lpNoneFormat") << m_lpNoneFormat;
  os.child("path") << m_path;
  os.openChild("colors");
  for (int i = 0; i < m_colors.getColorCount(); ++i) {
    const TargetColor &c = m_colors.getColor(i);
    os.child("color") << c.m_color << c.m_index << c.m_brightness << c.m_contrast << c.m_hRange
                      << c.m_lineWidth << c.m_threshold;
  }
  os.closeChild();
  if (m_cleanupPalette) {
    os.openChild("cleanupPalette");
    for (int id = 1; id < m_cleanupPalette->getStyleCount(); ++id) {
      auto *style = dynamic_cast<TCleanupStyle *>(m_cleanupPalette->getStyle(id));
      if (!style) continue;
      const bool black = dynamic_cast<TBlackCleanupStyle *>(style) != nullptr;
      os.child("style") << id << int(black) << style->getColorParamValue(0)
                        << style->getColorParamValue(1) << style->getBrightness()
                        << style->getContrast() << int(style->isContrastEnabled());
    }
    os.closeChild();
  }
}

void CleanupParameters::loadData(TIStream &is, bool globalParams) {
  Q_UNUSED(globalParams);
  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "cleanupCamera") {
      std::string sub;
      while (is.matchTag(sub)) {
        if (sub == "res") {
          int lx = 0, ly = 0;
          is >> lx >> ly;
          if (lx > 0 && ly > 0 && lx <= kMaxCameraRes && ly <= kMaxCameraRes)
            m_camera.setRes(TDimension(lx, ly));
        } else if (sub == "size") {
          double w = 0, h = 0;
          is >> w >> h;
          if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))
            m_camera.setSize(TDimensionD(w, h));
        }
        is.closeChild();
      }
    } else if (tag == "autoCenter") {
      int type = 0, side = 0;
      is >> type >> side;
      m_autocenterType = AutocenterType(std::max(0, std::min(type, 2)));
      m_pegSide        = PegbarSide(std::max(0, std::min(side, 4)));
    } else if (tag == "fieldGuide") {
      std::string sub;
      while (is.matchTag(sub)) {
        if (sub == "name")
          is >> m_fdgInfo.m_name;
        else if (sub == "center")
          is >> m_fdgInfo.ctr_type >> m_fdgInfo.ctr_x >> m_fdgInfo.ctr_y >>
              m_fdgInfo.ctr_angle >> m_fdgInfo.ctr_skew;
        else if (sub == "holes")
          is >> m_fdgInfo.dist_ctr_to_ctr_hole >> m_fdgInfo.dist_ctr_hole_to_edge;
        is.closeChild();
      }
    } else if (tag == "transform") {
      int fx = 0, fy = 0;
      is >> m_rotate >> fx >> fy >> m_offx >> m_offy;
      m_flipx = fx != 0, m_flipy = fy != 0;
    } else if (tag == "offsetLock") {
      m_offx_lock = readBool(is);
      m_offy_lock = readBool(is);
    } else if (tag == "lineProcessing") {
      int mode = 0;
      is >> mode;
      m_lineProcessingMode = std::max(0, std::min(mode, 2));
    } else if (tag == "closestField")
      is >> m_closestField;
    else if (tag == "autoAdjust") {
      int mode = 0;
      is >> mode;
      m_autoAdjustMode = AutoAdjustMode(std::max(0, std::min(mode, 3)));
    } else if (tag == "sharpness")
      is >> m_sharpness;
    else if (tag == "transparencyCheck")
      m_transparencyCheckEnabled = readBool(is);
    else if (tag == "antialias") {
      m_noAntialias   = readBool(is);
      m_postAntialias = readBool(is);
      is >> m_aaValue;
    } else if (tag == "despeckling")
      is >> m_despeckling;
    else if (tag == "alternative")
      is >> m_altBrightness >> m_altContrast;
    else if (tag == "lpNoneFormat")
      is >> m_lpNoneFormat;
    else if (tag == "path")
      is >> m_path;
    else if (tag == "colors") {
      m_colors.clear();
      std::string sub;
      while (is.matchTag(sub)) {
        if (sub == "color") {
          TargetColor c;
          c.m_color = readPixel(is);
          is >> c.m_index >> c.m_brightness >> c.m_contrast >> c.m_hRange >> c.m_lineWidth >>
              c.m_threshold;
          m_colors.addColor(c);
        }
        is.closeChild();
      }
    } else if (tag == "cleanupPalette") {
      TPalette *palette = new TPalette;
      palette->setIsCleanupPalette(true);
      TPaletteP holder(palette);
      std::string sub;
      while (is.matchTag(sub)) {
        if (sub == "style") {
          int id = 0;
          is >> id;
          const bool black       = readBool(is);
          const TPixel32 color   = readPixel(is);
          const TPixel32 out     = readPixel(is);
          double brightness = 0, contrast = 0;
          is >> brightness >> contrast;
          const bool contrastOn = readBool(is);
          if (id < 1 || id > kMaxCleanupStyleId) is.throwError("cleanup style id out of range");
          TCleanupStyle *style = black ? static_cast<TCleanupStyle *>(new TBlackCleanupStyle(color))
                                       : new TColorCleanupStyle(color);
          style->setColorParamValue(1, out);
          style->setBrightness(brightness);
          style->setContrast(contrast);
          style->enableContrast(contrastOn);
          while (palette->getStyleCount() <= id) palette->getPage(0)->addStyle(TPixel32(0, 0, 0));
          palette->setStyle(id, style);
        }
        is.closeChild();
      }
      m_cleanupPalette = holder;
    }
    is.closeChild();
  }
  if (m_despeckling < 0) m_despeckling = 0;
}
