#pragma once

// The animatable parameters of an fx, by name, in the order they were added.
// A parameter set groups several parameters under one name (a point, a
// range, a colour) and may hold sets in turn.

#include "tparam.h"

#include <string>
#include <utility>
#include <vector>

class TParamSet final : public TParam {
  std::vector<std::pair<std::string, TParamP>> m_params;

public:
  explicit TParamSet(const std::string &name = std::string()) : TParam(name) {}
  TParamSet(const TParamSet &src);

  // Adds the parameter under the name (replacing one of the same name).
  void addParam(const TParamP &param, const std::string &name);
  int getParamCount() const { return int(m_params.size()); }
  // Null out of range.
  TParam *getParam(int index) const;
  std::string getParamName(int index) const;
  TParam *getParam(const std::string &name) const;

  bool hasKeyframes() const override;
  TParam *clone() const override { return new TParamSet(*this); }
  // Takes the values of the parameters at the same places of another set.
  void assignValues(const TParam *src) override;
};

typedef TDerivedSmartPointerT<TParamSet, TParam> TParamSetP;

class TParamContainer {
  std::vector<std::pair<std::string, TParamP>> m_params;

public:
  TParamContainer() = default;
  TParamContainer(const TParamContainer &)            = delete;
  TParamContainer &operator=(const TParamContainer &) = delete;

  // Adds the parameter under the name (replacing one of the same name); the
  // parameter takes the name.
  void add(const TParamP &param, const std::string &name);
  int getParamCount() const { return int(m_params.size()); }
  // Null out of range.
  TParam *getParam(int index) const;
  std::string getParamName(int index) const;
  TParam *getParam(const std::string &name) const;
  void clear() { m_params.clear(); }
  // Takes the values of the parameters at the same places of src.
  void copy(const TParamContainer &src);
};
