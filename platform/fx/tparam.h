#pragma once

// The base of the animatable parameters of fxs and stage objects.

#include "tsmartpointer.h"

#include <string>

class TParam : public TSmartObject {
  std::string m_name;

protected:
  // Parameters copy themselves through their own copy constructors; the
  // count of the copy starts at 0 as for any new object.
  TParam(const TParam &src) : TSmartObject(), m_name(src.m_name) {}

public:
  explicit TParam(const std::string &name = std::string()) : m_name(name) {}
  ~TParam() override = default;

  TParam &operator=(const TParam &) = delete;

  std::string getName() const { return m_name; }
  void setName(const std::string &name) { m_name = name; }

  virtual bool hasKeyframes() const = 0;
  // A new parameter of the same kind, name and values.
  virtual TParam *clone() const = 0;
  // Takes the values (not the name) of a parameter of the same kind; one of
  // another kind changes nothing.
  virtual void assignValues(const TParam *src) = 0;
};

typedef TSmartPointerT<TParam> TParamP;
