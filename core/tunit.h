#pragma once

// Units of measure for the values that fields show. A measure keeps its
// values in its main unit (inches for lengths, a ratio for percentages) and
// converts them to and from the unit the user chose.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The stage's standard resolution: dots per inch of the "pixel" unit until
// the application tells the units the current camera's.
constexpr double kUnitStandardDpi = 120.0;

class TUnitConverter {
public:
  virtual ~TUnitConverter() = default;
  virtual TUnitConverter *clone() const = 0;
  // From the measure's main unit to this unit.
  virtual double convertTo(double v) const = 0;
  // From this unit back to the measure's main unit.
  virtual double convertFrom(double v) const = 0;
};

class TSimpleUnitConverter final : public TUnitConverter {
  const double m_factor, m_offset;

public:
  explicit TSimpleUnitConverter(double factor = 1, double offset = 0)
      : m_factor(factor), m_offset(offset) {}
  TUnitConverter *clone() const override { return new TSimpleUnitConverter(*this); }
  double convertTo(double v) const override { return v * m_factor + m_offset; }
  double convertFrom(double v) const override { return (v - m_offset) / m_factor; }
};

class TUnit {
  std::wstring m_defaultExtension;
  std::vector<std::wstring> m_extensions;
  TUnitConverter *m_converter;

public:
  // Takes ownership of the converter; none means the main unit itself.
  explicit TUnit(const std::wstring &ext, TUnitConverter *converter = nullptr);
  TUnit(const TUnit &src);
  TUnit &operator=(const TUnit &) = delete;
  ~TUnit();

  TUnit *clone() const { return new TUnit(*this); }

  const std::vector<std::wstring> &getExtensions() const { return m_extensions; }
  void addExtension(const std::wstring &ext);
  bool isExtension(const std::wstring &ext) const;
  const std::wstring &getDefaultExtension() const { return m_defaultExtension; }
  // Also makes ext one of the extensions.
  void setDefaultExtension(const std::wstring &ext);

  double convertTo(double v) const;
  double convertFrom(double v) const;
};

class TMeasure {
  std::string m_name;
  TUnit *m_mainUnit, *m_currentUnit, *m_standardUnit;
  std::map<std::wstring, TUnit *> m_extensions;
  double m_defaultValue = 0;

public:
  // Takes ownership of the main unit, which is also the current and the
  // standard one until others are set.
  TMeasure(const std::string &name, TUnit *mainUnit);
  // Copies every unit; current and standard follow to the copies.
  TMeasure(const TMeasure &src);
  TMeasure &operator=(const TMeasure &) = delete;
  ~TMeasure();

  const std::string &getName() const { return m_name; }
  void setName(const std::string &name) { m_name = name; }

  // Takes ownership in any case. A unit with an extension that already names
  // another unit of the measure is refused and deleted (false).
  bool add(TUnit *unit);

  const TUnit *getMainUnit() const { return m_mainUnit; }
  // Null for an unknown extension.
  TUnit *getUnit(const std::wstring &ext) const;

  const TUnit *getCurrentUnit() const { return m_currentUnit; }
  // Only units of this measure are taken; false otherwise.
  bool setCurrentUnit(const TUnit *unit);
  bool setCurrentUnit(const std::wstring &ext) { return setCurrentUnit(getUnit(ext)); }

  const TUnit *getStandardUnit() const { return m_standardUnit; }
  bool setStandardUnit(const TUnit *unit);

  double getDefaultValue() const { return m_defaultValue; }
  void setDefaultValue(double v) { m_defaultValue = v; }

private:
  TUnit *ownUnit(const TUnit *unit) const;
};

class TMeasureManager {
public:
  // The width of the current camera, in inches.
  typedef std::function<double()> CameraSizeProvider;

  static TMeasureManager *instance();

  // Does not take ownership; a measure of the same name is replaced.
  void add(TMeasure *m);
  // Null for an unknown name.
  TMeasure *get(const std::string &name) const;

  // Kept for the measures that depend on the camera; called once the
  // application knows its scene.
  void addCameraMeasures(CameraSizeProvider provider);
  // 0 until a provider is given.
  double getCameraSize() const;

private:
  TMeasureManager();
  ~TMeasureManager();
  TMeasureManager(const TMeasureManager &) = delete;
  TMeasureManager &operator=(const TMeasureManager &) = delete;

  std::map<std::string, TMeasure *> m_measures;
  std::vector<std::unique_ptr<TMeasure>> m_builtIn;
  CameraSizeProvider m_cameraSize;
};

// The settings the units follow: the vertical field is the field guide's
// height over its number of fields, so it follows the current scene's guide
// aspect ratio (width over height, 4:3 until a scene sets it); a pixel is a
// dot of the current camera, horizontal or vertical after the measure.
class UnitParameters {
public:
  // The current camera's dots per inch, horizontal and vertical.
  typedef std::function<std::pair<double, double>()> CurrentDpiGetter;

  // Asked at every conversion, so pixels follow whichever camera is current.
  static void setCurrentDpiGetter(CurrentDpiGetter getter);
  // The getter's dpi; the standard dpi without a getter, and in place of a
  // value that is not a positive number (a camera of no size).
  static std::pair<double, double> getCurrentDpi();

  // Ratios that are not positive are ignored.
  static void setFieldGuideAspectRatio(double ratio);
  static double getFieldGuideAspectRatio();
};
