#include "tfilepath.h"

#include "texception.h"
#include "tfiletype.h"

#include <QDebug>
#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <ostream>

// Other programs number the pictures they write "walk_0001.png": read so by
// default. Only picture types are read this way (see pictureType), so scenes
// such as "sc_01.zmr" keep their whole name.
std::atomic<bool> TFilePath::m_underscoreFormatAllowed{true};
bool TFilePath::m_useStandard             = true;
bool TFilePath::m_acceptNonAlphabetSuffix = false;
int TFilePath::m_letterCountForSuffix     = 1;

namespace {

// Linux limits a file name to 255 bytes; a longer padding can never be written.
const int MaxPadding = 255;

inline bool isAsciiLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}
inline bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

inline bool isDriveRoot(const std::wstring &p) {
  return p.size() == 3 && isAsciiLetter(p[0]) && p[1] == L':' && p[2] == L'/';
}

void appendNumber(std::wstring &out, int n, int padding) {
  unsigned int v = static_cast<unsigned int>(n);
  if (n < 0) {
    out += L'-';
    v = 0u - v;
  }
  wchar_t digits[16];
  int len = 0;
  do {
    digits[len++] = wchar_t(L'0' + v % 10);
    v /= 10;
  } while (v);
  for (int i = len; i < std::min(padding, MaxPadding); ++i) out += L'0';
  while (len) out += digits[--len];
}

void appendLetter(std::wstring &out, const QString &letter) {
  if (!letter.isEmpty()) out += letter.toStdWString();
}

// The number and letter of a frame id as written in file names.
void appendFrameText(std::wstring &out, const TFrameId &fid, int padding) {
  if (fid.getNumber() == TFrameId::EMPTY_FRAME || fid.getNumber() == TFrameId::NO_FRAME ||
      fid.getNumber() == TFrameId::STOP_FRAME)
    return;
  appendNumber(out, fid.getNumber(), padding);
  appendLetter(out, fid.getLetter());
}

int paddingFor(const TFrameId &fid, TFrameId::FrameFormat format) {
  switch (format) {
  case TFrameId::FOUR_ZEROS:
  case TFrameId::UNDERSCORE_FOUR_ZEROS:
    return 4;
  case TFrameId::NO_PAD:
  case TFrameId::UNDERSCORE_NO_PAD:
    return 0;
  default:
    return fid.getZeroPadding();
  }
}

wchar_t separatorFor(const TFrameId &fid, TFrameId::FrameFormat format) {
  switch (format) {
  case TFrameId::UNDERSCORE_FOUR_ZEROS:
  case TFrameId::UNDERSCORE_NO_PAD:
  case TFrameId::UNDERSCORE_CUSTOM_PAD:
    return L'_';
  case TFrameId::USE_CURRENT_FORMAT:
    return fid.getStartSeqInd() == '_' ? L'_' : L'.';
  default:
    return L'.';
  }
}

std::wstring widen(const char *s, size_t n) {
  std::wstring w;
  w.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80)
      return QString::fromUtf8(s, int(n)).toStdWString();
    w += wchar_t(s[i]);
  }
  return w;
}

// '\' becomes '/', runs of '/' collapse, and a trailing '/' goes except on a
// root. Most paths need none of it, so look before copying.
void normalize(std::wstring &p) {
  const size_t n = p.size();
  bool clean     = true;
  for (size_t i = 0; i < n && clean; ++i) {
    const wchar_t c = p[i];
    if (c == L'\\' || (c == L'/' && (i + 1 == n || p[i + 1] == L'/'))) clean = false;
  }
  if (clean) return;
  std::wstring out;
  out.reserve(n);
  for (wchar_t c : p) {
    if (c == L'\\') c = L'/';
    if (c == L'/' && !out.empty() && out.back() == L'/') continue;
    out += c;
  }
  if (out.size() > 1 && out.back() == L'/' && !isDriveRoot(out)) out.pop_back();
  p.swap(out);
}

enum class Kind { Plain, Frame, Level, Malformed };

// Where the pieces of the file name lie in the path. A Malformed name looks
// like a frame file but its number does not fit an int: it reads as a plain
// file, and only the frame accessors complain.
struct NameParts {
  size_t fnBegin = 0;                   // first character of the file name
  size_t nameEnd = 0;                   // end of the name proper
  size_t typeDot = std::wstring::npos;  // the dot before the type
  Kind kind      = Kind::Plain;
  // Frame files only.
  wchar_t sep      = L'.';
  size_t numBegin  = 0;
  size_t numEnd    = 0;
  int number       = 0;
  int padding      = 0;
};

bool isValidSuffix(const wchar_t *b, const wchar_t *e, bool useStandard, bool acceptNonAlphabet,
                   int letterCount) {
  const ptrdiff_t count = e - b;
  if (count == 0) return true;
  if (useStandard) return count == 1 && isAsciiLetter(*b);
  if (letterCount > 0 && count > letterCount) return false;
  for (; b != e; ++b) {
    if (*b == L'.') return false;
    if (!acceptNonAlphabet && !isAsciiLetter(*b)) return false;
  }
  return true;
}

// Reads [pos, end) as digits followed by a suffix. Fills the frame fields of
// parts and returns true when the text is a frame id under the current rules.
bool readFrameText(const std::wstring &p, size_t pos, size_t end, bool useStandard,
                   bool acceptNonAlphabet, int letterCount, NameParts &parts, bool &overflow) {
  size_t d = pos;
  long long value = 0;
  overflow        = false;
  while (d < end && isDigit(p[d])) {
    if (!overflow) {
      value = value * 10 + (p[d] - L'0');
      if (value > INT_MAX) overflow = true;
    }
    ++d;
  }
  if (d == pos) return false;
  if (!isValidSuffix(p.data() + d, p.data() + end, useStandard, acceptNonAlphabet, letterCount))
    return false;
  const int digits = int(d - pos);
  parts.numBegin   = pos;
  parts.numEnd     = d;
  parts.number     = overflow ? 0 : int(value);
  // Leading zeros fix the width; otherwise the default width reproduces
  // four or more digits and no padding the shorter numbers.
  parts.padding = p[pos] == L'0' ? std::min(digits, MaxPadding) : (digits >= 4 ? 4 : 0);
  return true;
}

// A type whose files are single pictures, numbered into sequences: only
// these read a number after an underscore as a frame.
bool pictureType(const std::wstring &p, size_t typeBegin) {
  const TFileType::Type type = TFileType::getInfoFromExtension(to_string(p.substr(typeBegin)));
  return TFileType::isViewable(type) && !TFileType::isLevel(type);
}

NameParts parseName(const std::wstring &p, bool underscoreAllowed, bool useStandard,
                    bool acceptNonAlphabet, int letterCount) {
  NameParts parts;
  const size_t slash = p.rfind(L'/');
  parts.fnBegin      = slash == std::wstring::npos ? 0 : slash + 1;
  const size_t end   = p.size();

  // A leading dot marks a hidden file, not a type.
  const size_t dot = p.rfind(L'.');
  if (dot == std::wstring::npos || dot <= parts.fnBegin) {
    parts.nameEnd = end;
    return parts;
  }
  parts.typeDot = dot;
  parts.nameEnd = dot;
  if (dot + 1 == end) return parts;

  // "x..png"
  if (dot >= parts.fnBegin + 2 && p[dot - 1] == L'.') {
    parts.kind    = Kind::Level;
    parts.nameEnd = dot - 1;
    return parts;
  }

  bool overflow = false;
  const size_t sepDot = p.rfind(L'.', dot - 1);
  if (sepDot != std::wstring::npos && sepDot > parts.fnBegin &&
      readFrameText(p, sepDot + 1, dot, useStandard, acceptNonAlphabet, letterCount, parts,
                    overflow)) {
    parts.sep = L'.';
    parts.kind    = overflow ? Kind::Malformed : Kind::Frame;
    if (!overflow) parts.nameEnd = sepDot;
    return parts;
  }
  if (underscoreAllowed) {
    const size_t under = p.rfind(L'_', dot - 1);
    // The type is looked at last: most names never get this far.
    if (under != std::wstring::npos && under > parts.fnBegin &&
        readFrameText(p, under + 1, dot, useStandard, acceptNonAlphabet, letterCount, parts,
                      overflow) &&
        pictureType(p, dot + 1)) {
      parts.sep = L'_';
      parts.kind    = overflow ? Kind::Malformed : Kind::Frame;
      if (!overflow) parts.nameEnd = under;
      return parts;
    }
  }
  return parts;
}

bool wildcardMatch(const wchar_t *s, const wchar_t *se, const wchar_t *p, const wchar_t *pe) {
  const wchar_t *star = nullptr, *resume = nullptr;
  while (s != se) {
    if (p != pe && (*p == L'?' || *p == *s)) {
      ++s;
      ++p;
    } else if (p != pe && *p == L'*') {
      star   = p++;
      resume = s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (p != pe && *p == L'*') ++p;
  return p == pe;
}

bool isOneOf(const std::wstring &type, std::initializer_list<const wchar_t *> types) {
  const std::wstring lower = toLower(type);
  for (const wchar_t *t : types)
    if (lower == t) return true;
  return false;
}

}  // namespace

// TFrameId ------------------------------------------------------------------

std::string TFrameId::expand(FrameFormat format) const {
  std::wstring text;
  appendFrameText(text, *this, paddingFor(*this, format));
  return to_string(text);
}

TFrameId::FrameFormat TFrameId::getCurrentFormat() const {
  const bool underscore = m_startSeqInd == '_';
  if (m_zeroPadding == 4) return underscore ? UNDERSCORE_FOUR_ZEROS : FOUR_ZEROS;
  if (m_zeroPadding == 0) return underscore ? UNDERSCORE_NO_PAD : NO_PAD;
  return underscore ? UNDERSCORE_CUSTOM_PAD : CUSTOM_PAD;
}

TFrameId &TFrameId::operator++() {
  ++m_frame;
  m_letter.clear();
  return *this;
}

TFrameId &TFrameId::operator--() {
  --m_frame;
  m_letter.clear();
  return *this;
}

std::ostream &operator<<(std::ostream &out, const TFrameId &f) {
  return out << f.getNumber() << f.getLetter().toStdString();
}

QDebug operator<<(QDebug dbg, const TFrameId &f) {
  QDebugStateSaver saver(dbg);
  dbg.nospace() << "TFrameId(" << f.getNumber() << f.getLetter() << ")";
  return dbg;
}

// TFilePath -----------------------------------------------------------------

TFilePath::TFilePath(const char *path) {
  if (path) m_path = widen(path, std::strlen(path));
  normalize(m_path);
}

TFilePath::TFilePath(const std::string &path) : m_path(widen(path.data(), path.size())) {
  normalize(m_path);
}

TFilePath::TFilePath(const std::wstring &path) : m_path(path) { normalize(m_path); }

TFilePath::TFilePath(const wchar_t *path) {
  if (path) m_path = path;
  normalize(m_path);
}

TFilePath::TFilePath(const QString &path) : m_path(path.toStdWString()) { normalize(m_path); }

bool TFilePath::setFilePathProperties(bool useStandard, bool acceptNonAlphabetSuffix,
                                      int letterCountForSuffix) {
  if (useStandard == m_useStandard && acceptNonAlphabetSuffix == m_acceptNonAlphabetSuffix &&
      letterCountForSuffix == m_letterCountForSuffix)
    return false;
  m_useStandard             = useStandard;
  m_acceptNonAlphabetSuffix = acceptNonAlphabetSuffix;
  m_letterCountForSuffix    = letterCountForSuffix;
  return true;
}

QString TFilePath::fidRegExpStr() {
  if (m_useStandard) return QStringLiteral("(\\d+)([a-zA-Z]?)");
  const QString chars = m_acceptNonAlphabetSuffix ? QStringLiteral("[^\\./\\\\]")
                                                  : QStringLiteral("[a-zA-Z]");
  const QString count = m_letterCountForSuffix > 0
                            ? QStringLiteral("{0,%1}").arg(m_letterCountForSuffix)
                            : QStringLiteral("*");
  return QStringLiteral("(\\d+)(%1%2)").arg(chars, count);
}

bool TFilePath::operator==(const TFilePath &fp) const { return m_path == fp.m_path; }

bool TFilePath::operator<(const TFilePath &fp) const { return m_path < fp.m_path; }

TFilePath TFilePath::operator+(const TFilePath &fp) const {
  if (fp.m_path.empty()) return *this;
  if (m_path.empty()) return fp;
  // An absolute child still lands inside this folder.
  size_t skip = 0;
  while (skip < fp.m_path.size() && fp.m_path[skip] == L'/') ++skip;
  if (skip == fp.m_path.size()) return *this;
  TFilePath result;
  result.m_path.reserve(m_path.size() + 1 + fp.m_path.size() - skip);
  result.m_path = m_path;
  if (result.m_path.back() != L'/') result.m_path += L'/';
  result.m_path.append(fp.m_path, skip, std::wstring::npos);
  return result;
}

TFilePath &TFilePath::operator+=(const std::wstring &s) {
  m_path += s;
  normalize(m_path);
  return *this;
}

TFilePath TFilePath::operator-(const TFilePath &fp) const {
  if (fp.m_path.empty()) return *this;
  if (!fp.isAncestorOf(*this)) return TFilePath();
  size_t n = fp.m_path.size();
  if (fp.m_path.back() != L'/') ++n;
  return TFilePath(m_path.substr(n));
}

bool TFilePath::isAbsolute() const {
  if (m_path.empty()) return false;
  if (m_path[0] == L'/') return true;
  return m_path.size() >= 3 && isAsciiLetter(m_path[0]) && m_path[1] == L':' && m_path[2] == L'/';
}

bool TFilePath::isRoot() const { return m_path == L"/" || isDriveRoot(m_path); }

bool TFilePath::isLevelName() const {
  return parseName(m_path, m_underscoreFormatAllowed, m_useStandard, m_acceptNonAlphabetSuffix,
                   m_letterCountForSuffix)
             .kind == Kind::Level;
}

bool TFilePath::isUneditable() const {
  return isOneOf(to_wstring(getUndottedType()),
                 {L"psd", L"gif", L"mp4", L"webm", L"mov", L"avi", L"3gp", L"apng"});
}

bool TFilePath::isFfmpegType() const {
  return isOneOf(to_wstring(getUndottedType()),
                 {L"gif", L"mp4", L"webm", L"mov", L"avi", L"3gp", L"apng"});
}

bool TFilePath::isAncestorOf(const TFilePath &fp) const {
  const std::wstring &a = m_path, &b = fp.m_path;
  if (a.empty() || b.size() <= a.size()) return false;
  if (b.compare(0, a.size(), a) != 0) return false;
  return a.back() == L'/' || b[a.size()] == L'/';
}

bool TFilePath::match(const TFilePath &pattern) const {
  const std::wstring &pat = pattern.m_path;
  size_t begin            = 0;
  if (pat.find(L'/') == std::wstring::npos) {
    const size_t slash = m_path.rfind(L'/');
    if (slash != std::wstring::npos) begin = slash + 1;
  }
  return wildcardMatch(m_path.data() + begin, m_path.data() + m_path.size(), pat.data(),
                       pat.data() + pat.size());
}

QString TFilePath::getQString() const {
  static_assert(sizeof(wchar_t) == 4, "paths hold UCS-4");
  // Paths are converted at every file operation; a loop is several times
  // faster than the UTF-32 codec fromStdWString goes through, and gives the
  // same text.
  QString text(int(m_path.size()), Qt::Uninitialized);
  QChar *out = text.data();
  int length = 0;
  for (const wchar_t c : m_path) {
    const uint u = uint(c);
    if (u < 0x10000) {
      out[length++] = QChar(ushort(u));
    } else if (u <= 0x10ffff) {
      text.resize(text.size() + 1);
      out           = text.data();
      out[length++] = QChar(QChar::highSurrogate(u));
      out[length++] = QChar(QChar::lowSurrogate(u));
    } else {
      out[length++] = QChar(QChar::ReplacementCharacter);
    }
  }
  return text;
}

TFilePath TFilePath::getParentDir() const {
  if (m_path.empty() || isRoot()) return TFilePath();
  const size_t slash = m_path.rfind(L'/');
  if (slash == std::wstring::npos) return TFilePath();
  TFilePath parent;
  if (slash == 0)
    parent.m_path = L"/";
  else if (slash == 2 && m_path[1] == L':' && isAsciiLetter(m_path[0]))
    parent.m_path = m_path.substr(0, 3);
  else
    parent.m_path = m_path.substr(0, slash);
  return parent;
}

std::string TFilePath::getName() const { return to_string(getWideName()); }

std::wstring TFilePath::getWideName() const {
  const NameParts parts = parseName(m_path, m_underscoreFormatAllowed, m_useStandard,
                                    m_acceptNonAlphabetSuffix, m_letterCountForSuffix);
  return m_path.substr(parts.fnBegin, parts.nameEnd - parts.fnBegin);
}

std::string TFilePath::getLevelName() const { return to_string(getLevelNameW()); }

std::wstring TFilePath::getLevelNameW() const {
  const NameParts parts = parseName(m_path, m_underscoreFormatAllowed, m_useStandard,
                                    m_acceptNonAlphabetSuffix, m_letterCountForSuffix);
  if (parts.kind != Kind::Frame) return m_path.substr(parts.fnBegin);
  std::wstring name = m_path.substr(parts.fnBegin, parts.nameEnd - parts.fnBegin);
  name += L".";
  name.append(m_path, parts.typeDot, std::wstring::npos);
  return name;
}

std::string TFilePath::getDots() const {
  switch (parseName(m_path, m_underscoreFormatAllowed, m_useStandard, m_acceptNonAlphabetSuffix,
                    m_letterCountForSuffix)
              .kind) {
  case Kind::Frame:
    return ".";
  case Kind::Level:
    return "..";
  default:
    return "";
  }
}

std::string TFilePath::getDottedType() const {
  const std::string type = getUndottedType();
  return type.empty() ? type : "." + type;
}

std::string TFilePath::getUndottedType() const {
  const size_t slash = m_path.rfind(L'/');
  const size_t begin = slash == std::wstring::npos ? 0 : slash + 1;
  const size_t dot   = m_path.rfind(L'.');
  if (dot == std::wstring::npos || dot <= begin) return std::string();
  return to_string(m_path.substr(dot + 1));
}

TFrameId TFilePath::getFrame() const {
  const NameParts parts = parseName(m_path, m_underscoreFormatAllowed, m_useStandard,
                                    m_acceptNonAlphabetSuffix, m_letterCountForSuffix);
  switch (parts.kind) {
  case Kind::Plain:
    return TFrameId(TFrameId::NO_FRAME);
  case Kind::Level:
    return TFrameId(TFrameId::EMPTY_FRAME);
  case Kind::Malformed:
    throw TMalformedFrameException(*this, L"the frame number is too large");
  case Kind::Frame:
    break;
  }
  QString letter;
  if (parts.numEnd < parts.typeDot)
    letter = QString::fromWCharArray(m_path.data() + parts.numEnd,
                                     int(parts.typeDot - parts.numEnd));
  return TFrameId(parts.number, letter, parts.padding, char(parts.sep));
}

QChar TFilePath::getSepChar() const {
  const NameParts parts = parseName(m_path, m_underscoreFormatAllowed, m_useStandard,
                                    m_acceptNonAlphabetSuffix, m_letterCountForSuffix);
  if (parts.kind == Kind::Frame) return QChar(parts.sep);
  if (parts.kind == Kind::Level) return QChar('.');
  return QChar();
}

TFilePath TFilePath::withType(const std::string &type) const {
  std::wstring t = to_wstring(type);
  if (!t.empty() && t[0] == L'.') t.erase(0, 1);
  if (m_path.empty()) return TFilePath();
  const NameParts parts = parseName(m_path, m_underscoreFormatAllowed, m_useStandard,
                                    m_acceptNonAlphabetSuffix, m_letterCountForSuffix);
  std::wstring result;
  if (parts.typeDot == std::wstring::npos)
    result = m_path;
  else if (t.empty() && parts.kind == Kind::Level)
    result = m_path.substr(0, parts.nameEnd);
  else
    result = m_path.substr(0, parts.typeDot);
  if (!t.empty()) result += L"." + t;
  return TFilePath(result);
}

TFilePath TFilePath::withName(const std::string &name) const {
  return withName(to_wstring(name));
}

TFilePath TFilePath::withName(const std::wstring &name) const {
  const NameParts parts = parseName(m_path, m_underscoreFormatAllowed, m_useStandard,
                                    m_acceptNonAlphabetSuffix, m_letterCountForSuffix);
  std::wstring result = m_path.substr(0, parts.fnBegin);
  result += name;
  result.append(m_path, parts.nameEnd, std::wstring::npos);
  return TFilePath(result);
}

TFilePath TFilePath::withParentDir(const TFilePath &dir) const {
  const size_t slash = m_path.rfind(L'/');
  TFilePath name;
  name.m_path = slash == std::wstring::npos ? m_path : m_path.substr(slash + 1);
  return dir + name;
}

TFilePath TFilePath::withFrame(const TFrameId &fid, TFrameId::FrameFormat format) const {
  if (m_path.empty()) return TFilePath();
  const NameParts parts = parseName(m_path, m_underscoreFormatAllowed, m_useStandard,
                                    m_acceptNonAlphabetSuffix, m_letterCountForSuffix);
  const bool hasType = parts.typeDot != std::wstring::npos && parts.typeDot + 1 < m_path.size();
  TFilePath result;
  std::wstring &out = result.m_path;
  out.reserve(m_path.size() + 8);
  out.assign(m_path, 0, parts.nameEnd);
  const int n = fid.getNumber();
  if (n == TFrameId::EMPTY_FRAME) {
    // Without a type there is no level name to write.
    if (hasType) out += L'.';
  } else if (n != TFrameId::NO_FRAME && n != TFrameId::STOP_FRAME) {
    out += separatorFor(fid, format);
    appendFrameText(out, fid, paddingFor(fid, format));
  }
  if (hasType) out.append(m_path, parts.typeDot, std::wstring::npos);
  return result;
}

void TFilePath::split(std::wstring &head, TFilePath &tail) const {
  const size_t slash = m_path.find(L'/');
  if (slash == std::wstring::npos) {
    head = m_path;
    tail = TFilePath();
    return;
  }
  head = m_path.substr(0, slash);
  tail = TFilePath(m_path.substr(slash + 1));
}

TFilePath::TFilePathInfo TFilePath::analyzePath() const {
  TFilePathInfo info;
  info.parentDir = getParentDir().getQString();
  info.levelName = QString::fromStdWString(getWideName());
  info.sepChar   = getSepChar();
  info.fId       = getFrame();
  info.extension = QString::fromStdString(getUndottedType());
  return info;
}

std::ostream &operator<<(std::ostream &out, const TFilePath &path) {
  return out << to_string(path);
}

QDebug operator<<(QDebug dbg, const TFilePath &path) {
  QDebugStateSaver saver(dbg);
  dbg.nospace() << "TFilePath(" << path.getQString() << ")";
  return dbg;
}

std::string to_string(const std::wstring &s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t c : s) {
    if (unsigned(c) >= 0x80) return QString::fromStdWString(s).toStdString();
    out += char(c);
  }
  return out;
}

std::string to_string(const TFilePath &path) { return to_string(path.getWideString()); }

std::wstring to_wstring(const std::string &s) { return widen(s.data(), s.size()); }

std::string toLower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::wstring toLower(std::wstring s) {
  for (wchar_t &c : s) {
    if (c >= L'A' && c <= L'Z')
      c = wchar_t(c - L'A' + L'a');
    else if (unsigned(c) >= 0x80)
      c = wchar_t(QChar::toLower(uint(c)));
  }
  return s;
}
