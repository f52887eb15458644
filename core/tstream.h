#pragma once

// The tagged stream: nested named elements holding values, kept as readable
// UTF-8 XML. Everything a stream writes sits inside one document element,
// "quilbostream", that readers never see; a hand-written file without it is
// read from its own root element.
//
// Values inside an element are tokens separated by blanks: numbers as they
// are, strings bare when they hold nothing special, otherwise between single
// quotes (the XML writer would spell double ones as entities) with backslash
// escapes (\' \\ \n \r \t \xHH), so any string, including line breaks and
// bytes that are not UTF-8, survives a round trip. Readers take double quotes
// and \" as well.

#include "tcommon.h"
#include "tfilepath.h"
#include "tpixel.h"

#include <QString>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class QIODevice;
class TIStream;
class TOStream;
class TPersistDeclaration;

// (major, minor) of a file's format, set and read by the stream's users.
typedef std::pair<int, int> VersionNumber;

// An object that writes itself into a stream and reads itself back. Its
// declaration gives the element name it is written under and lets a reader
// create it from that name.
class TPersist {
public:
  virtual ~TPersist() = default;

  virtual void loadData(TIStream &is) = 0;
  virtual void saveData(TOStream &os) = 0;
  virtual const TPersistDeclaration *getDeclaration() const = 0;

  // The declaration's id.
  std::string getStreamTag() const;

  // A new object of the class declared under id; null when none is.
  static TPersist *create(const std::string &id);
};

// Registers a persistent class under an id for the lifetime of the object;
// declarations are static members (PERSIST_DECLARATION / PERSIST_IDENTIFIER).
class TPersistDeclaration {
  std::string m_id;

public:
  // The first declaration of an id wins; a second one is ignored with a warning.
  explicit TPersistDeclaration(const std::string &id);
  virtual ~TPersistDeclaration();

  TPersistDeclaration(const TPersistDeclaration &)            = delete;
  TPersistDeclaration &operator=(const TPersistDeclaration &) = delete;

  const std::string &getId() const { return m_id; }
  virtual TPersist *create() const = 0;

  static const TPersistDeclaration *find(const std::string &id);
};

template <class T>
class TPersistDeclarationT final : public TPersistDeclaration {
public:
  explicit TPersistDeclarationT(const std::string &id) : TPersistDeclaration(id) {}
  TPersist *create() const override { return new T; }
};

// In the class body (leaves the access at public):
//   PERSIST_DECLARATION(MyClass)
// and once in its .cpp:
//   PERSIST_IDENTIFIER(MyClass, "myClass")
#define PERSIST_DECLARATION(T)                                                                   \
private:                                                                                         \
  static TPersistDeclarationT<T> m_declaration;                                                  \
                                                                                                 \
public:                                                                                          \
  const TPersistDeclaration *getDeclaration() const override { return &m_declaration; }

#define PERSIST_IDENTIFIER(T, I) TPersistDeclarationT<T> T::m_declaration(I);

// Owns a sequence of persistent objects of any declared kinds, written one
// after the other with no element around them, so a file can hold a set at
// its top level.
class TPersistSet final : public TPersist {
  PERSIST_DECLARATION(TPersistSet)

  TPersistSet() = default;
  ~TPersistSet() override;

  TPersistSet(const TPersistSet &)            = delete;
  TPersistSet &operator=(const TPersistSet &) = delete;

  const std::vector<TPersist *> &getObjects() const { return m_objects; }

  // Takes ownership. An object of the same class already in the set is
  // deleted and the new one takes its place at the end.
  void insert(TPersist *object);
  void clear();

  void saveData(TOStream &os) override;
  // Replaces the content with the objects up to the end of the current element.
  void loadData(TIStream &is) override;

private:
  std::vector<TPersist *> m_objects;
};

// Writes a stream. On a file the text goes aside (ReplacingFile) and replaces
// the file only when close() succeeds, so the previous file survives any failure.
// close() throws TException when anything went wrong; the destructor closes
// too but can only log a failure, so callers that must know call close().
// When the stream dies while an exception is unwinding, nothing replaces the
// file and the text written stays behind as "<path>.tmp", the mark of an
// interrupted save.
class TOStream {
public:
  // Closes the element it opened when the full expression ends:
  //   os.child("range") << 1 << 10;
  class Child {
    TOStream *m_os;

  public:
    Child(TOStream &os, const std::string &tag);
    Child(Child &&other) noexcept : m_os(other.m_os) { other.m_os = nullptr; }
    ~Child();
    Child(const Child &)            = delete;
    Child &operator=(const Child &) = delete;

    template <class T>
    Child &operator<<(T &&value) {
      *m_os << std::forward<T>(value);
      return *this;
    }
  };

  typedef std::map<std::string, std::string> Attributes;

  // Throws TException when the file aside cannot be created. The flag is
  // accepted for the callers' sake; the text is never compressed.
  explicit TOStream(const TFilePath &path, bool compressed = false);
  // Writes into an open device that the caller keeps; close() ends the document.
  explicit TOStream(QIODevice *device);
  ~TOStream();

  TOStream(const TOStream &)            = delete;
  TOStream &operator=(const TOStream &) = delete;

  // False once a write has failed.
  explicit operator bool() const;
  TFilePath getFilePath() const;

  // Tag names are ASCII letters, digits, '_', '-' and '.', not starting with
  // a digit, '-' or '.'; others throw TException.
  void openChild(const std::string &tag);
  void openChild(const std::string &tag, const Attributes &attributes);
  // Throws TException when no element is open.
  void closeChild();
  // An element with attributes and no content: <tag a="1"/>.
  void openCloseChild(const std::string &tag, const Attributes &attributes);
  Child child(const std::string &tag) { return Child(*this, tag); }

  TOStream &operator<<(int v);
  TOStream &operator<<(double v);
  // UTF-8 bytes.
  TOStream &operator<<(const std::string &v);
  TOStream &operator<<(const char *v) { return *this << std::string(v ? v : ""); }
  TOStream &operator<<(const std::wstring &v);
  TOStream &operator<<(const wchar_t *v) { return *this << std::wstring(v ? v : L""); }
  TOStream &operator<<(const QString &v);
  TOStream &operator<<(const TFilePath &v);
  // Four numbers: red, green, blue, matte.
  TOStream &operator<<(const TPixel32 &v);
  // An element named by the object's declaration id holding its saveData;
  // a null pointer throws TException.
  TOStream &operator<<(TPersist *v);
  TOStream &operator<<(TPersist &v) { return *this << &v; }

  // Closes the open elements, ends the document and, on a file, replaces
  // the destination. Throws TException on failure; later calls do nothing.
  void close();

private:
  struct Imp;
  std::unique_ptr<Imp> m_imp;

  void writeToken(const std::string &token);
  void closeChildNoThrow();
};

// Reads a stream. A missing or unreadable file gives a stream that tests
// false and throws TException from every read. Malformed or truncated text
// is reported when the reader reaches the fault, so what lies before it is
// read normally. Every error is a TException naming the file and the line.
class TIStream {
public:
  explicit TIStream(const TFilePath &path);
  // Reads the whole device now.
  explicit TIStream(QIODevice *device);
  ~TIStream();

  TIStream(const TIStream &)            = delete;
  TIStream &operator=(const TIStream &) = delete;

  explicit operator bool() const;
  TFilePath getFilePath() const;
  // The line of the text being read, for messages.
  int getLine() const;

  // Enters the next element of the current one and gives its name; false
  // (nothing consumed) at the end of the current element or of the file,
  // or when a value comes first. An element written as <tag .../> is closed
  // by itself: the next matchTag passes it, and matchEndTag or closeChild
  // accept it too.
  bool matchTag(std::string &tagName);
  // Leaves the current element when nothing of it is left to read.
  bool matchEndTag();
  // Leaves the current element, passing over whatever of it is left.
  void closeChild();
  void skipCurrentTag() { closeChild(); }
  // Nothing more to read in the current element (or in the file at its top).
  bool eos();

  // Attributes of the element last entered; "" when absent.
  std::string getTagAttribute(const std::string &name) const;
  bool getTagParam(const std::string &name, std::string &value) const;
  bool getTagParam(const std::string &name, int &value) const;

  // The next string value (same as >> std::string).
  std::string getString();

  // Reading a number where a string or nothing stands throws TException;
  // reading a string at the end of an element gives "".
  TIStream &operator>>(int &v);
  TIStream &operator>>(double &v);
  TIStream &operator>>(std::string &v);
  TIStream &operator>>(std::wstring &v);
  TIStream &operator>>(QString &v);
  TIStream &operator>>(TFilePath &v);
  TIStream &operator>>(TPixel32 &v);
  // Reads a whole element: creates the object declared under its name and
  // lets it load itself. Throws TException for an unknown name.
  TIStream &operator>>(TPersist *&v);
  // Loads into an existing object from the current position (after matchTag).
  TIStream &operator>>(TPersist &v) {
    v.loadData(*this);
    return *this;
  }
  // A pointer to a persistent class: the object read must be of that class.
  template <class T, class = std::enable_if_t<std::is_base_of<TPersist, T>::value &&
                                              !std::is_same<T, TPersist>::value>>
  TIStream &operator>>(T *&v) {
    TPersist *p = nullptr;
    *this >> p;
    v = dynamic_cast<T *>(p);
    if (!v) {
      delete p;
      throwError("the object read is not of the expected kind");
    }
    return *this;
  }

  void setVersion(const VersionNumber &version);
  VersionNumber getVersion() const;

  // Throws a TException carrying the file and the current line.
  [[noreturn]] void throwError(const std::string &message) const;

private:
  struct Imp;
  class Cursor;
  std::unique_ptr<Imp> m_imp;

  std::string readStringToken(const char *what);
};

// Plain narrow text output replacing a file (or appending to it). The text is
// kept and written whole, through the safe-save path, by close() or the
// destructor when no exception is unwinding: aside, synced, renamed over the
// file. An append writes the file's old text and the new one the
// same way.
class ReplacingFile;
class Tofstream : public std::ostream {
  std::stringbuf m_text;
  std::unique_ptr<ReplacingFile> m_file;
  std::string m_error;
  int m_uncaught;
  bool m_closed = false;

public:
  explicit Tofstream(const TFilePath &path, bool append = false);
  ~Tofstream() override;

  bool isOpen() const { return m_file != nullptr; }
  // Writes and replaces the file; false (previous file kept) on failure.
  bool close();
  // Why the file could not be written: its name and the system's reason.
  const std::string &errorText() const { return m_error; }
};
