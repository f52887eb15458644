#include "palettegizmo.h"

#include "palettecontroller.h"
#include "tapp.h"
#include "tpalettehandle.h"
#include "tselectionhandle.h"

#include <QCoreApplication>
#include "dialogs.h"

#include <algorithm>
#include <memory>

namespace PaletteGizmo {

namespace {

int clampInt(int x, int lo, int hi) { return std::max(lo, std::min(hi, x)); }

// Converts to HSV at max, lets change() alter the triple, converts back.
template <class Change>
TPixel32 throughHsv(const TPixel32 &c, int max, bool keepAlpha, Change change) {
  int hsv[3];
  rgb2hsv(hsv, c, max);
  change(hsv);
  TPixel32 result = c;
  hsv2rgb(result, hsv, max);
  if (keepAlpha) result.m = c.m;
  return result;
}

bool isLinked(const TColorStyle *style) {
  const std::wstring name = style->getGlobalName();
  return !name.empty() && name[0] != L'-';
}

TPaletteHandle *levelPaletteHandle() {
  return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
}

QString tr(const char *text) { return QCoreApplication::translate("QObject", text); }

}  // namespace

TPixel32 LuminanceModifier::f(const TPixel32 &c) const {
  return throughHsv(c, 65535, true, [this](int *hsv) { hsv[2] += hsv[2] * m_delta / 100; });
}
TPixel32 SaturationModifier::f(const TPixel32 &c) const {
  return throughHsv(c, 65535, true, [this](int *hsv) { hsv[1] += hsv[1] * m_delta / 100; });
}
TPixel32 HueModifier::f(const TPixel32 &c) const {
  return throughHsv(c, 65535, false, [this](int *hsv) { hsv[0] += hsv[0] * m_delta / 100; });
}
TPixel32 LuminanceShifter::f(const TPixel32 &c) const {
  return throughHsv(c, 100, true,
                    [this](int *hsv) { hsv[2] = clampInt(hsv[2] + m_delta, 0, 100); });
}
TPixel32 SaturationShifter::f(const TPixel32 &c) const {
  return throughHsv(c, 100, true,
                    [this](int *hsv) { hsv[1] = clampInt(hsv[1] + m_delta, 0, 100); });
}
TPixel32 HueShifter::f(const TPixel32 &c) const {
  return throughHsv(c, 360, true, [this](int *hsv) {
    int h = hsv[0] + m_delta;
    if (h < 0)
      h += 360;
    else if (h >= 360)
      h -= 360;
    hsv[0] = h;
  });
}
TPixel32 TransparencyModifier::f(const TPixel32 &c) const {
  TPixel32 result = c;
  result.m        = UCHAR(clampInt(c.m + c.m * m_delta / 100, 0, 255));
  return result;
}
TPixel32 TransparencyShifter::f(const TPixel32 &c) const {
  TPixel32 result = c;
  result.m        = UCHAR(clampInt(c.m + m_delta, 0, 255));
  return result;
}
TPixel32 FadeModifier::f(const TPixel32 &c) const {
  auto fade = [this](int x, int t) {
    return UCHAR(clampInt((x * (100 - m_delta) + t * m_delta) / 100, 0, 255));
  };
  return TPixel32(fade(c.r, m_target.r), fade(c.g, m_target.g), fade(c.b, m_target.b),
                  fade(c.m, m_target.m));
}

namespace {

template <class Out, class Take>
void collect(QList<Out> &out, const TStyleSelection &selection, TPalette *palette, Take take) {
  out.clear();
  if (!palette) return;
  TPalette::Page *page = palette->getPage(selection.getPageIndex());
  if (!page) return;
  std::set<int> indices = selection.getIndicesInPage();
  if (selection.getPageIndex() == 0) indices.erase(0);
  out.reserve(int(indices.size()));
  for (int index : indices) out.append(take(page, index));
}

}  // namespace

void getStyles(QList<TColorStyle *> &styles, const TStyleSelection &selection,
               const TPaletteP &palette) {
  collect(styles, selection, palette.getPointer(),
          [](TPalette::Page *page, int index) { return page->getStyle(index); });
}

void getStyleIds(QList<int> &styleIds, const TStyleSelection &selection) {
  collect(styleIds, selection, selection.getPalette(),
          [](TPalette::Page *page, int index) { return page->getStyleId(index); });
}

GizmoUndo::GizmoUndo(const TStyleSelection &selection)
    : m_selection(selection), m_palette(selection.getPalette()) {
  m_frame = m_palette ? m_palette->getFrame() : 0;
  getStates(m_oldStates);
}

void GizmoUndo::getStates(QList<StyleState> &states) const {
  QList<TColorStyle *> styles;
  getStyles(styles, m_selection, m_palette);
  QList<int> ids;
  collect(ids, m_selection, m_palette.getPointer(),
          [](TPalette::Page *page, int index) { return page->getStyleId(index); });
  states.clear();
  for (int i = 0; i < styles.size(); ++i) {
    StyleState state;
    if (TColorStyle *style = styles[i]) {
      for (int k = 0; k < style->getColorParamCount(); ++k)
        state.colors << style->getColorParamValue(k);
      state.edited   = style->getIsEditedFlag();
      state.keyframe = m_palette->isKeyframe(ids[i], m_frame);
    }
    states << state;
  }
}

void GizmoUndo::setStates(const QList<StyleState> &states) const {
  QList<TColorStyle *> styles;
  getStyles(styles, m_selection, m_palette);
  QList<int> ids;
  collect(ids, m_selection, m_palette.getPointer(),
          [](TPalette::Page *page, int index) { return page->getStyleId(index); });
  for (int i = 0; i < std::min(styles.size(), states.size()); ++i) {
    TColorStyle *style = styles[i];
    if (!style || isLinked(style)) continue;
    const StyleState &state = states[i];
    for (int k = 0; k < std::min(int(state.colors.size()), style->getColorParamCount()); ++k)
      style->setColorParamValue(k, state.colors[k]);
    style->setIsEditedFlag(state.edited);
    if (state.keyframe) m_palette->setKeyframe(ids[i], m_frame);
  }
  TApp::instance()->getPaletteController()->getCurrentPalette()->notifyColorStyleChanged(false,
                                                                                        false);
}

int GizmoUndo::getSize() const {
  int colors = 0;
  for (const StyleState &state : m_oldStates) colors += state.colors.size();
  for (const StyleState &state : m_newStates) colors += state.colors.size();
  return int(sizeof(*this)) + 4 * colors;
}

QString GizmoUndo::getHistoryString() {
  QString text = QCoreApplication::translate("GizmoUndo", "Palette Gizmo  %1")
                     .arg(m_palette ? QString::fromStdWString(m_palette->getPaletteName())
                                    : QString());
  TPalette::Page *page = m_palette ? m_palette->getPage(m_selection.getPageIndex()) : nullptr;
  if (page && !m_selection.getIndicesInPage().empty()) {
    QStringList ids;
    for (int index : m_selection.getIndicesInPage())
      ids << QString("#%1").arg(page->getStyleId(index));
    text += "  (" + ids.join(", ") + ")";
  }
  return text;
}

void modifyColor(const std::function<TPixel32(const TPixel32 &)> &f) {
  TPaletteHandle *handle = levelPaletteHandle();
  const TPaletteP palette(handle->getPalette());
  if (!palette) {
    RkGui::warning(tr("No Palette loaded."));
    return;
  }
  if (palette->isLocked()) {
    RkGui::warning(tr("Palette is locked."));
    return;
  }

  TStyleSelection current;
  auto *selected =
      dynamic_cast<TStyleSelection *>(TApp::instance()->getCurrentSelection()->getSelection());
  if (selected && !selected->isEmpty())
    current = *selected;
  else {
    // Nothing selected: the current style alone.
    current.setPaletteHandle(handle);
    const int id         = handle->getStyleIndex();
    TPalette::Page *page = palette->getStylePage(id);
    for (int i = 0; page && i < palette->getPageCount(); ++i) {
      if (palette->getPage(i) != page) continue;
      for (int j = 0; j < page->getStyleCount(); ++j)
        if (page->getStyleId(j) == id) {
          current.select(i, j, true);
          break;
        }
      break;
    }
  }

  std::unique_ptr<GizmoUndo> undo(new GizmoUndo(current));
  QList<int> styleIds;
  getStyleIds(styleIds, current);
  const int frame  = palette->getFrame();
  bool noneChanged = true;
  for (int id : styleIds) {
    TColorStyle *style = palette->getStyle(id);
    if (!style || isLinked(style)) continue;
    for (int k = 0; k < style->getColorParamCount(); ++k)
      style->setColorParamValue(k, f(style->getColorParamValue(k)));
    if (palette->isKeyframe(id, frame)) palette->setKeyframe(id, frame);
    if (!style->getGlobalName().empty() && !style->getOriginalName().empty())
      style->setIsEditedFlag(true);
    noneChanged = false;
  }
  if (noneChanged) return;
  TApp::instance()->getPaletteController()->getCurrentPalette()->notifyColorStyleChanged(false,
                                                                                        true);
  TUndoManager::manager()->add(undo.release());
}

}  // namespace PaletteGizmo
