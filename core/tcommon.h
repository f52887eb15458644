#pragma once

// Basic integer and string types shared by the whole core library.

#include <cstdint>
#include <string>

typedef unsigned char UCHAR;
typedef unsigned short USHORT;
typedef unsigned int UINT;
typedef int32_t TINT32;
typedef uint32_t TUINT32;
typedef int64_t TINT64;
typedef uint64_t TUINT64;

typedef std::wstring TString;

template <class T>
inline T tcrop(T v, T lo, T hi) {
  return v < lo ? lo : (hi < v ? hi : v);
}
