#include "tunit.h"

#include <algorithm>
#include <cmath>

namespace {

// A field guide of N fields is N inches wide; its height follows the
// guide's aspect ratio (the scene's), so a vertical field is 1/ratio inch.
constexpr double kFieldsPerInchX = 1.0;
double s_fieldGuideAspectRatio   = 4.0 / 3.0;
UnitParameters::CurrentDpiGetter s_currentDpiGetter;

double usableDpi(double dpi) {
  return std::isfinite(dpi) && dpi > 0 ? dpi : kUnitStandardDpi;
}

class PixelConverter final : public TUnitConverter {
  const bool m_vertical;

  double dpi() const {
    const std::pair<double, double> dpi = UnitParameters::getCurrentDpi();
    return m_vertical ? dpi.second : dpi.first;
  }

public:
  explicit PixelConverter(bool vertical) : m_vertical(vertical) {}
  TUnitConverter *clone() const override { return new PixelConverter(m_vertical); }
  double convertTo(double v) const override { return v * dpi(); }
  double convertFrom(double v) const override { return v / dpi(); }
};

class VerticalFieldConverter final : public TUnitConverter {
public:
  TUnitConverter *clone() const override { return new VerticalFieldConverter(); }
  double convertTo(double v) const override { return v * s_fieldGuideAspectRatio; }
  double convertFrom(double v) const override { return v / s_fieldGuideAspectRatio; }
};

TUnit *makeUnit(std::initializer_list<const wchar_t *> exts, double factor,
                TUnitConverter *converter = nullptr) {
  auto it = exts.begin();
  if (!converter && factor != 1.0) converter = new TSimpleUnitConverter(factor);
  TUnit *unit = new TUnit(*it, converter);
  for (++it; it != exts.end(); ++it) unit->addExtension(*it);
  return unit;
}

// Lengths are kept in inches.
TMeasure *makeLengthMeasure(const std::string &name, bool vertical) {
  TMeasure *m = new TMeasure(name, makeUnit({L"inch", L"in", L"\""}, 1.0));
  m->add(makeUnit({L"cm"}, 2.54));
  m->add(makeUnit({L"mm"}, 25.4));
  m->add(vertical ? makeUnit({L"field", L"fld"}, 1.0, new VerticalFieldConverter())
                  : makeUnit({L"field", L"fld"}, kFieldsPerInchX));
  m->add(makeUnit({L"pixel", L"px"}, 1.0, new PixelConverter(vertical)));
  return m;
}

}  // namespace

TUnit::TUnit(const std::wstring &ext, TUnitConverter *converter)
    : m_defaultExtension(ext), m_extensions(1, ext), m_converter(converter) {}

TUnit::TUnit(const TUnit &src)
    : m_defaultExtension(src.m_defaultExtension), m_extensions(src.m_extensions),
      m_converter(src.m_converter ? src.m_converter->clone() : nullptr) {}

TUnit::~TUnit() { delete m_converter; }

void TUnit::addExtension(const std::wstring &ext) {
  if (!isExtension(ext)) m_extensions.push_back(ext);
}

bool TUnit::isExtension(const std::wstring &ext) const {
  return std::find(m_extensions.begin(), m_extensions.end(), ext) != m_extensions.end();
}

void TUnit::setDefaultExtension(const std::wstring &ext) {
  addExtension(ext);
  m_defaultExtension = ext;
}

double TUnit::convertTo(double v) const { return m_converter ? m_converter->convertTo(v) : v; }

double TUnit::convertFrom(double v) const {
  return m_converter ? m_converter->convertFrom(v) : v;
}

TMeasure::TMeasure(const std::string &name, TUnit *mainUnit)
    : m_name(name), m_mainUnit(mainUnit), m_currentUnit(mainUnit), m_standardUnit(mainUnit) {
  add(mainUnit);
}

TMeasure::TMeasure(const TMeasure &src)
    : m_name(src.m_name), m_mainUnit(nullptr), m_currentUnit(nullptr), m_standardUnit(nullptr),
      m_defaultValue(src.m_defaultValue) {
  std::map<const TUnit *, TUnit *> copies;
  for (const auto &entry : src.m_extensions) {
    TUnit *&copy = copies[entry.second];
    if (!copy) copy = entry.second->clone();
    m_extensions[entry.first] = copy;
  }
  m_mainUnit     = copies[src.m_mainUnit];
  m_currentUnit  = copies[src.m_currentUnit];
  m_standardUnit = copies[src.m_standardUnit];
}

TMeasure::~TMeasure() {
  std::vector<TUnit *> units;
  for (const auto &entry : m_extensions)
    if (std::find(units.begin(), units.end(), entry.second) == units.end())
      units.push_back(entry.second);
  for (TUnit *u : units) delete u;
}

bool TMeasure::add(TUnit *unit) {
  if (!unit) return false;
  for (const std::wstring &ext : unit->getExtensions())
    if (m_extensions.count(ext) && m_extensions[ext] != unit) {
      delete unit;
      return false;
    }
  for (const std::wstring &ext : unit->getExtensions()) m_extensions[ext] = unit;
  return true;
}

TUnit *TMeasure::getUnit(const std::wstring &ext) const {
  auto it = m_extensions.find(ext);
  return it == m_extensions.end() ? nullptr : it->second;
}

TUnit *TMeasure::ownUnit(const TUnit *unit) const {
  for (const auto &entry : m_extensions)
    if (entry.second == unit) return entry.second;
  return nullptr;
}

bool TMeasure::setCurrentUnit(const TUnit *unit) {
  TUnit *u = ownUnit(unit);
  if (!u) return false;
  m_currentUnit = u;
  return true;
}

bool TMeasure::setStandardUnit(const TUnit *unit) {
  TUnit *u = ownUnit(unit);
  if (!u) return false;
  m_standardUnit = u;
  return true;
}

TMeasureManager *TMeasureManager::instance() {
  static TMeasureManager manager;
  return &manager;
}

TMeasureManager::TMeasureManager() {
  for (const char *name : {"length", "length.x", "camera.lx", "level.lx", "canvas.lx"})
    m_builtIn.emplace_back(makeLengthMeasure(name, false));
  for (const char *name : {"length.y", "camera.ly", "level.ly", "canvas.ly"})
    m_builtIn.emplace_back(makeLengthMeasure(name, true));

  // Kept as a ratio, shown in percent: 1 is "100%".
  TMeasure *percentage = new TMeasure("percentage", makeUnit({L"ratio"}, 1.0));
  TUnit *percent       = makeUnit({L"%"}, 100.0);
  percentage->add(percent);
  percentage->setCurrentUnit(percent);
  m_builtIn.emplace_back(percentage);

  for (const auto &m : m_builtIn) add(m.get());
}

// Measures added from outside stay their owners'.
TMeasureManager::~TMeasureManager() = default;

void TMeasureManager::add(TMeasure *m) {
  if (m) m_measures[m->getName()] = m;
}

TMeasure *TMeasureManager::get(const std::string &name) const {
  auto it = m_measures.find(name);
  return it == m_measures.end() ? nullptr : it->second;
}

void TMeasureManager::addCameraMeasures(CameraSizeProvider provider) {
  m_cameraSize = std::move(provider);
}

double TMeasureManager::getCameraSize() const { return m_cameraSize ? m_cameraSize() : 0.0; }

void UnitParameters::setFieldGuideAspectRatio(double ratio) {
  if (ratio > 0) s_fieldGuideAspectRatio = ratio;
}

double UnitParameters::getFieldGuideAspectRatio() { return s_fieldGuideAspectRatio; }

void UnitParameters::setCurrentDpiGetter(CurrentDpiGetter getter) {
  s_currentDpiGetter = std::move(getter);
}

std::pair<double, double> UnitParameters::getCurrentDpi() {
  if (!s_currentDpiGetter) return {kUnitStandardDpi, kUnitStandardDpi};
  const std::pair<double, double> dpi = s_currentDpiGetter();
  return {usableDpi(dpi.first), usableDpi(dpi.second)};
}
