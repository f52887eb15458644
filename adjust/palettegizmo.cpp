#include "palettegizmo.h"

#include "tapp.h"

#include "dialogs.h"
#include "tselectionhandle.h"

#include "palettecontroller.h"
#include "tpalettehandle.h"

#include <QObject>

#include <algorithm>

namespace PaletteGizmo {

namespace {

// HSV components past their range would wrap around in the 8-bit channels, so
// scales stop at the ends.
TPixel32 changeHsv(const TPixel32 &c, int maxHsv, int component,
                   const std::function<int(int)> &change, bool keepAlpha = true) {
  int hsv[3];
  rgb2hsv(hsv, c, maxHsv);
  hsv[component] = change(hsv[component]);
  if (component > 0) hsv[component] = std::clamp(hsv[component], 0, maxHsv);
  TPixel32 out = c;
  hsv2rgb(out, hsv, maxHsv);
  if (keepAlpha) out.m = c.m;
  return out;
}

UCHAR clampChannel(int v) { return UCHAR(std::clamp(v, 0, 255)); }

enum { Hue = 0, Saturation = 1, Value = 2 };

}  // namespace

TPixel32 LuminanceModifier::f(const TPixel32 &c) const {
  return changeHsv(c, 65535, Value, [this](int v) { return v + v * m_delta / 100; });
}

TPixel32 SaturationModifier::f(const TPixel32 &c) const {
  return changeHsv(c, 65535, Saturation, [this](int s) { return s + s * m_delta / 100; });
}

TPixel32 HueModifier::f(const TPixel32 &c) const {
  return changeHsv(
      c, 65535, Hue, [this](int h) { return h + h * m_delta / 100; }, false);
}

TPixel32 TransparencyModifier::f(const TPixel32 &c) const {
  TPixel32 out = c;
  out.m        = clampChannel(c.m + c.m * m_delta / 100);
  return out;
}

TPixel32 LuminanceShifter::f(const TPixel32 &c) const {
  return changeHsv(c, 100, Value, [this](int v) { return v + m_delta; });
}

TPixel32 SaturationShifter::f(const TPixel32 &c) const {
  return changeHsv(c, 100, Saturation, [this](int s) { return s + m_delta; });
}

TPixel32 HueShifter::f(const TPixel32 &c) const {
  return changeHsv(c, 360, Hue, [this](int h) {
    h += m_delta;
    if (h < 0)
      h += 360;
    else if (h >= 360)
      h -= 360;
    return h;
  });
}

TPixel32 TransparencyShifter::f(const TPixel32 &c) const {
  TPixel32 out = c;
  out.m        = clampChannel(c.m + m_delta);
  return out;
}

TPixel32 FadeModifier::f(const TPixel32 &c) const {
  auto fade = [this](int x, int t) { return clampChannel((x * (100 - m_delta) + t * m_delta) / 100); };
  return TPixel32(fade(c.r, m_target.r), fade(c.g, m_target.g), fade(c.b, m_target.b),
                  fade(c.m, m_target.m));
}

namespace {

// The selected indices of the page, without the "no style" entry.
std::vector<int> selectedIndices(const TStyleSelection &selection) {
  std::set<int> indices = selection.getIndicesInPage();
  if (selection.getPageIndex() == 0) indices.erase(0);
  return std::vector<int>(indices.begin(), indices.end());
}

// Linked to a studio palette: its colours belong to that palette.
bool isLinked(const TColorStyle *style) {
  const std::wstring name = style->getGlobalName();
  return !name.empty() && name[0] != L'-';
}

}  // namespace

void getStyles(std::vector<TColorStyle *> &styles, const TStyleSelection &selection,
               const TPaletteP &palette) {
  styles.clear();
  const TPalette::Page *page = palette ? palette->getPage(selection.getPageIndex()) : nullptr;
  if (!page) return;
  const std::vector<int> indices = selectedIndices(selection);
  styles.reserve(indices.size());
  for (int index : indices) styles.push_back(page->getStyle(index));
}

void getStyleIds(std::vector<int> &styleIds, const TStyleSelection &selection,
                 const TPalette *palette) {
  styleIds.clear();
  if (!palette) palette = selection.getPalette();
  const TPalette::Page *page = palette ? palette->getPage(selection.getPageIndex()) : nullptr;
  if (!page) return;
  const std::vector<int> indices = selectedIndices(selection);
  styleIds.reserve(indices.size());
  for (int index : indices) styleIds.push_back(page->getStyleId(index));
}

namespace {

// The current level palette when an operation may change it; otherwise
// null, and the user is told why.
TPaletteP editablePalette() {
  const TPaletteP palette =
      TApp::instance()->getPaletteController()->getCurrentLevelPalette()->getPalette();
  if (!palette) {
    RkGui::error(QObject::tr("No Palette loaded."));
    return TPaletteP();
  }
  if (palette->isLocked()) {
    RkGui::warning(QObject::tr("Palette is locked."));
    return TPaletteP();
  }
  return palette;
}

// The selected styles of the current level palette; with none selected and
// currentIfNone, the current style.
TStyleSelection targetStyles(const TPaletteP &palette, bool currentIfNone) {
  TPaletteHandle *handle = TApp::instance()->getPaletteController()->getCurrentLevelPalette();
  TStyleSelection current;
  auto *selected =
      dynamic_cast<TStyleSelection *>(TApp::instance()->getCurrentSelection()->getSelection());
  // A selection in another palette (a studio palette's, say) names styles
  // that are not those of the palette edited.
  if (selected && !selected->isEmpty() && selected->getPalette() == palette.getPointer()) {
    current = *selected;
  } else if (currentIfNone) {
    current.setPaletteHandle(handle);
    const int id               = handle->getStyleIndex();
    const TPalette::Page *page = palette->getStylePage(id);
    if (page && page->search(id) >= 0) current.select(page->getIndex(), page->search(id), true);
  }
  return current;
}

}  // namespace

// The palette edited is marked changed even when another palette (a colour
// field's, the cleanup palette) is the current one: Save All and the save
// guard go by its flag.
void notifyStylesChanged(const TPaletteP &palette) {
  if (!palette) return;
  PaletteController *controller = TApp::instance()->getPaletteController();
  std::vector<TPaletteHandle *> handles{controller->getCurrentLevelPalette()};
  if (controller->getCurrentPalette() != handles.front())
    handles.push_back(controller->getCurrentPalette());
  const bool wasClean = !palette->getDirtyFlag();
  palette->setDirtyFlag(true);
  for (TPaletteHandle *handle : handles) {
    if (!handle || handle->getPalette() != palette.getPointer()) continue;
    if (wasClean) handle->notifyPaletteDirtyFlagChanged();
    handle->notifyColorStyleChanged(false, false);
  }
}

namespace {

// Gives each style of the selection (by its place among the selected ones)
// its new colours in one undo record; styles linked to a studio palette keep
// theirs. No record when no style changed.
void changeStyles(const TPaletteP &palette, const TStyleSelection &selection,
                  const std::function<bool(int place, int count, TColorStyle *style)> &change) {
  auto *undo = new GizmoUndo(selection);
  std::vector<int> styleIds;
  getStyleIds(styleIds, selection);

  const int frame  = palette->getFrame();
  bool noneChanged = true;
  for (int place = 0; place < int(styleIds.size()); ++place) {
    const int id       = styleIds[size_t(place)];
    TColorStyle *style = palette->getStyle(id);
    if (!style || isLinked(style) || !change(place, int(styleIds.size()), style)) continue;
    if (palette->isKeyframe(id, frame)) palette->setKeyframe(id, frame);
    if (!style->getGlobalName().empty() && !style->getOriginalName().empty())
      style->setIsEditedFlag(true);
    noneChanged = false;
  }

  if (noneChanged) {
    delete undo;
    return;
  }
  notifyStylesChanged(palette);
  TUndoManager::manager()->add(undo);
}

}  // namespace

void modifyColorWith(const std::function<TPixel32(const TPixel32 &)> &modify) {
  const TPaletteP palette = editablePalette();
  if (!palette) return;
  changeStyles(palette, targetStyles(palette, true), [&](int, int, TColorStyle *style) {
    for (int k = 0; k < style->getColorParamCount(); ++k)
      style->setColorParamValue(k, modify(style->getColorParamValue(k)));
    return true;
  });
}

TPixel32 blend(const TPixel32 &a, const TPixel32 &b, int place, int steps) {
  auto mix = [place, steps](int x, int y) {
    return UCHAR((x * (steps - place) + y * place + steps / 2) / steps);
  };
  return TPixel32(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.m, b.m));
}

void blendColors() {
  const TPaletteP palette = editablePalette();
  if (!palette) return;
  const TStyleSelection selection = targetStyles(palette, false);
  std::vector<int> styleIds;
  getStyleIds(styleIds, selection);
  if (styleIds.size() < 3) {
    RkGui::warning(QObject::tr("Select at least three styles of the level palette to blend."));
    return;
  }
  const TColorStyle *first = palette->getStyle(styleIds.front());
  const TColorStyle *last  = palette->getStyle(styleIds.back());
  if (!first || !last) return;
  // The ends are read before anything changes.
  std::vector<TPixel32> from(size_t(first->getColorParamCount())),
      to(size_t(last->getColorParamCount()));
  for (int k = 0; k < int(from.size()); ++k) from[size_t(k)] = first->getColorParamValue(k);
  for (int k = 0; k < int(to.size()); ++k) to[size_t(k)] = last->getColorParamValue(k);
  changeStyles(palette, selection, [&](int place, int count, TColorStyle *style) {
    if (place == 0 || place == count - 1) return false;
    const int params = std::min({style->getColorParamCount(), int(from.size()), int(to.size())});
    for (int k = 0; k < params; ++k)
      style->setColorParamValue(k, blend(from[size_t(k)], to[size_t(k)], place, count - 1));
    return params > 0;
  });
}

}  // namespace PaletteGizmo

namespace {

std::vector<TPixel32> colorParams(const TColorStyle *style) {
  std::vector<TPixel32> colors(style->getColorParamCount());
  for (int k = 0; k < int(colors.size()); ++k) colors[k] = style->getColorParamValue(k);
  return colors;
}

void setColorParams(TColorStyle *style, const std::vector<TPixel32> &colors) {
  for (int k = 0; k < int(colors.size()) && k < style->getColorParamCount(); ++k)
    style->setColorParamValue(k, colors[k]);
}

}  // namespace

GizmoUndo::GizmoUndo(const TStyleSelection &selection)
    : m_selection(selection), m_palette(selection.getPalette()) {
  m_frame = m_palette ? m_palette->getFrame() : 0;
  getColors(m_oldStates);
}

GizmoUndo::~GizmoUndo() = default;

void GizmoUndo::getColors(std::vector<StyleState> &states) const {
  std::vector<TColorStyle *> styles;
  PaletteGizmo::getStyles(styles, m_selection, m_palette);
  std::vector<int> ids;
  PaletteGizmo::getStyleIds(ids, m_selection, m_palette.getPointer());
  states.assign(styles.size(), StyleState());
  for (int i = 0; i < int(styles.size()); ++i) {
    if (!styles[i]) continue;
    states[i].colors = colorParams(styles[i]);
    states[i].edited = styles[i]->getIsEditedFlag();
    const TColorStyle *key =
        i < int(ids.size()) ? m_palette->getKeyframeStyle(ids[i], m_frame) : nullptr;
    states[i].hasKeyframe = key != nullptr;
    if (key) states[i].keyframeColors = colorParams(key);
  }
}

// Every colour parameter goes back, and so does the keyframe the operation
// rewrote: restoring the main colour alone left the other colours and the
// animation changed.
void GizmoUndo::setColors(const std::vector<StyleState> &states) const {
  std::vector<TColorStyle *> styles;
  PaletteGizmo::getStyles(styles, m_selection, m_palette);
  std::vector<int> ids;
  PaletteGizmo::getStyleIds(ids, m_selection, m_palette.getPointer());
  const int n = int(std::min({styles.size(), states.size(), ids.size()}));
  for (int i = 0; i < n; ++i) {
    TColorStyle *style = styles[i];
    if (!style) continue;
    const std::wstring name = style->getGlobalName();
    if (!name.empty() && name[0] != L'-') continue;
    if (states[i].hasKeyframe && m_palette->isKeyframe(ids[i], m_frame)) {
      setColorParams(style, states[i].keyframeColors);
      m_palette->setKeyframe(ids[i], m_frame);
    }
    setColorParams(style, states[i].colors);
    style->setIsEditedFlag(states[i].edited);
  }
  // An undo after a save leaves colours the file does not hold.
  PaletteGizmo::notifyStylesChanged(m_palette);
}

int GizmoUndo::getSize() const {
  int colors = 0;
  for (const auto *states : {&m_oldStates, &m_newStates})
    for (const StyleState &s : *states) colors += int(s.colors.size() + s.keyframeColors.size());
  return int(sizeof(*this)) + 4 * colors;
}

void GizmoUndo::undo() const { setColors(m_oldStates); }

void GizmoUndo::redo() const { setColors(m_newStates); }

void GizmoUndo::onAdd() { getColors(m_newStates); }

QString GizmoUndo::getHistoryString() {
  QString text = QObject::tr("Palette Gizmo  %1")
                     .arg(QString::fromStdWString(m_palette ? m_palette->getPaletteName()
                                                            : std::wstring()));
  const TPalette::Page *page = m_palette ? m_palette->getPage(m_selection.getPageIndex()) : nullptr;
  if (page && !m_selection.getIndicesInPage().empty()) {
    text += "  (";
    for (int index : m_selection.getIndicesInPage())
      text += QString("#%1, ").arg(page->getStyleId(index));
    text.chop(2);
    text += ")";
  }
  return text;
}
