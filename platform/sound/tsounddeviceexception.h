#pragma once

// Raised by the sound devices; callers that can live without sound catch it
// and go on silently.

#include "texception.h"

#include <string>

class TSoundDeviceException final : public TException {
public:
  enum Type {
    NoDevice          = 0,
    FailedInit        = 1,
    UnableOpenDevice  = 2,
    UnableCloseDevice = 3,
    UnablePrepare     = 4,
    UnsupportedFormat = 5,
    UnableSetDevice   = 6,
    UnableVolume      = 7,
    NoMixer           = 8,
    Busy              = 9
  };

  TSoundDeviceException(Type type, const std::string &msg) : TException(msg), m_type(type) {}
  TSoundDeviceException(Type type, const std::wstring &msg) : TException(msg), m_type(type) {}

  Type getType() const { return m_type; }

private:
  Type m_type;
};
