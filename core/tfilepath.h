#pragma once

// File paths and frame ids. A path is one wide string; a frame id names one
// drawing of a level (frame 12, frame 12a) and is written into the file names
// of numbered image sequences.

#include "tcommon.h"

#include <QString>
#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

class QDebug;

class TFrameId {
  int m_frame;
  QString m_letter;
  int m_zeroPadding;
  char m_startSeqInd;

public:
  enum { EMPTY_FRAME = -1, NO_FRAME = -2, STOP_FRAME = -3 };

  enum FrameFormat {
    FOUR_ZEROS            = 0,
    NO_PAD                = 1,
    UNDERSCORE_FOUR_ZEROS = 2,
    UNDERSCORE_NO_PAD     = 3,
    CUSTOM_PAD            = 4,
    UNDERSCORE_CUSTOM_PAD = 5,
    USE_CURRENT_FORMAT    = 6
  };

  TFrameId(int f = EMPTY_FRAME) : m_frame(f), m_zeroPadding(4), m_startSeqInd('.') {}
  TFrameId(int f, char letter, int zeroPadding = 4, char startSeqInd = '.')
      : m_frame(f), m_zeroPadding(zeroPadding), m_startSeqInd(startSeqInd) {
    if (letter) m_letter = QString(QChar(letter));
  }
  TFrameId(int f, const QString &letter, int zeroPadding = 4, char startSeqInd = '.')
      : m_frame(f), m_letter(letter), m_zeroPadding(zeroPadding), m_startSeqInd(startSeqInd) {}

  int getNumber() const { return m_frame; }
  QString getLetter() const { return m_letter; }
  int getZeroPadding() const { return m_zeroPadding; }
  void setZeroPadding(int p) { m_zeroPadding = p; }
  char getStartSeqInd() const { return m_startSeqInd; }
  void setStartSeqInd(char c) { m_startSeqInd = c; }

  bool isEmptyFrame() const { return m_frame == EMPTY_FRAME; }
  bool isNoFrame() const { return m_frame == NO_FRAME; }
  bool isStopFrame() const { return m_frame == STOP_FRAME; }

  // Equal on number and exact letter; padding and separator never count.
  bool operator==(const TFrameId &f) const {
    return m_frame == f.m_frame && m_letter == f.m_letter;
  }
  bool operator!=(const TFrameId &f) const { return !(*this == f); }
  bool operator<(const TFrameId &f) const {
    if (m_frame != f.m_frame) return m_frame < f.m_frame;
    return QString::localeAwareCompare(m_letter, f.m_letter) < 0;
  }
  bool operator>(const TFrameId &f) const { return f < *this; }
  bool operator<=(const TFrameId &f) const { return !(f < *this); }
  bool operator>=(const TFrameId &f) const { return !(*this < f); }

  // The number and letter as written into file names ("0012a", "12a"); the
  // separator before them belongs to the path ("" for the reserved numbers).
  std::string expand(FrameFormat format = FOUR_ZEROS) const;
  // The format that writes this id with its own padding and separator.
  FrameFormat getCurrentFormat() const;

  // Step to the next / previous whole frame number (the letter is dropped).
  TFrameId &operator++();
  TFrameId &operator--();
};

std::ostream &operator<<(std::ostream &out, const TFrameId &f);
QDebug operator<<(QDebug dbg, const TFrameId &f);

class TFilePath {
  std::wstring m_path;

  // Written on the GUI thread while workers may be reading names.
  static std::atomic<bool> m_underscoreFormatAllowed;
  static bool m_useStandard;
  static bool m_acceptNonAlphabetSuffix;
  static int m_letterCountForSuffix;

public:
  struct TFilePathInfo {
    QString parentDir;
    QString levelName;
    QChar sepChar;
    TFrameId fId;
    QString extension;
  };

  TFilePath() = default;
  explicit TFilePath(const char *path);
  explicit TFilePath(const std::string &path);
  TFilePath(const std::wstring &path);
  TFilePath(const wchar_t *path);
  explicit TFilePath(const QString &path);

  // Process-wide rules for reading frame ids out of file names.
  static void setUnderscoreFormatAllowed(bool state) { m_underscoreFormatAllowed = state; }
  static bool isUnderscoreFormatAllowed() { return m_underscoreFormatAllowed; }
  // Returns false and changes nothing when all three values are already in force.
  static bool setFilePathProperties(bool useStandard, bool acceptNonAlphabetSuffix,
                                    int letterCountForSuffix);
  static bool useStandard() { return m_useStandard; }
  static bool acceptNonAlphabetSuffix() { return m_acceptNonAlphabetSuffix; }
  static int letterCountForSuffix() { return m_letterCountForSuffix; }
  // The regular expression of a frame id in a file name under the current
  // rules: capture 1 is the number, capture 2 the suffix. Callers anchor it.
  static QString fidRegExpStr();

  bool operator==(const TFilePath &fp) const;
  bool operator!=(const TFilePath &fp) const { return m_path != fp.m_path; }
  bool operator<(const TFilePath &fp) const;

  // The child named by the argument (narrow text and QString name a child too).
  TFilePath operator+(const TFilePath &fp) const;
  TFilePath operator+(const std::string &s) const { return *this + TFilePath(s); }
  TFilePath operator+(const char *s) const { return *this + TFilePath(s); }
  TFilePath operator+(const QString &s) const { return *this + TFilePath(s); }
  // Wide text is appended to the path as it stands (no separator): fp + L"_np".
  TFilePath operator+(const std::wstring &s) const {
    TFilePath fp(*this);
    fp += s;
    return fp;
  }
  TFilePath operator+(const wchar_t *s) const { return *this + std::wstring(s ? s : L""); }
  TFilePath &operator+=(const TFilePath &fp) { return *this = *this + fp; }
  TFilePath &operator+=(const std::string &s) { return *this = *this + s; }
  TFilePath &operator+=(const char *s) { return *this = *this + s; }
  TFilePath &operator+=(const std::wstring &s);
  TFilePath &operator+=(const wchar_t *s) { return *this += std::wstring(s ? s : L""); }
  // The path of this one relative to the folder fp: "" when equal or not
  // inside it, this path itself when fp is empty.
  TFilePath operator-(const TFilePath &fp) const;

  bool isEmpty() const { return m_path.empty(); }
  // Starts at "/" or at a drive root such as "C:/".
  bool isAbsolute() const;
  bool isRoot() const;
  // The name of a whole numbered sequence ("x..png").
  bool isLevelName() const;
  // Types the program reads but never writes back: psd and movies.
  bool isUneditable() const;
  bool isFfmpegType() const;
  // True when fp lies in this folder or in any folder below it (not when equal).
  bool isAncestorOf(const TFilePath &fp) const;
  // Wildcard match ('*' any run, '?' one character): against the file name
  // when the pattern has no '/', else against the whole path.
  bool match(const TFilePath &pattern) const;

  const std::wstring &getWideString() const { return m_path; }
  QString getQString() const;

  TFilePath getParentDir() const;
  // The file name without folder, frame and extension.
  std::string getName() const;
  std::wstring getWideName() const;
  // The level name: "A..png" for "A.0001.png" and "A_0001.png"; the file name
  // for a plain file.
  std::string getLevelName() const;
  std::wstring getLevelNameW() const;
  // "" for a plain file, "." for a file with a frame, ".." for a level name.
  std::string getDots() const;
  std::string getDottedType() const;
  std::string getUndottedType() const;
  std::string getType() const { return getUndottedType(); }
  // NO_FRAME for a plain file, EMPTY_FRAME for a level name. Throws
  // TMalformedFrameException when the name holds a frame number too large
  // for an int (the other accessors read such a name as a plain file).
  TFrameId getFrame() const;
  // '.' or '_' before the frame number; '.' for a level name; null for a plain file.
  QChar getSepChar() const;

  // The type is given with or without its dot; "" removes it.
  TFilePath withType(const std::string &type) const;
  TFilePath withName(const std::string &name) const;
  TFilePath withName(const std::wstring &name) const;
  TFilePath withParentDir(const TFilePath &dir) const;
  // EMPTY_FRAME gives the level name ("x..png"), the other reserved numbers
  // the path without frame ("x.png").
  TFilePath withFrame(const TFrameId &fid,
                      TFrameId::FrameFormat format = TFrameId::USE_CURRENT_FORMAT) const;
  TFilePath withFrame(int f) const {
    return withFrame(TFrameId(f), TFrameId::USE_CURRENT_FORMAT);
  }
  TFilePath withFrame() const {
    return withFrame(TFrameId(TFrameId::EMPTY_FRAME), TFrameId::USE_CURRENT_FORMAT);
  }
  TFilePath withNoFrame() const {
    return withFrame(TFrameId(TFrameId::NO_FRAME), TFrameId::USE_CURRENT_FORMAT);
  }
  TFilePath withoutParentDir() const { return withParentDir(TFilePath("")); }

  // Splits into the first folder and the rest ("" is the head of an absolute path).
  void split(std::wstring &head, TFilePath &tail) const;
  // Folder, name, separator, frame and extension at once; throws as getFrame().
  TFilePathInfo analyzePath() const;
};

std::ostream &operator<<(std::ostream &out, const TFilePath &path);
QDebug operator<<(QDebug dbg, const TFilePath &path);

typedef std::vector<TFilePath> TFilePathSet;

inline QString toQString(const TFilePath &path) { return path.getQString(); }
std::string to_string(const std::wstring &s);
std::string to_string(const TFilePath &path);
std::wstring to_wstring(const std::string &s);
std::string toLower(std::string s);
std::wstring toLower(std::wstring s);
