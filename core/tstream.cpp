#include "tstream.h"

#include "replacingfile.h"

#include "texception.h"
#include "tsystem.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <exception>
#include <typeinfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const char *const documentTag = "quilbostream";

// ---- declarations registry

struct PersistRegistry {
  QMutex mutex;
  std::map<std::string, const TPersistDeclaration *> table;
};

PersistRegistry &persistRegistry() {
  static PersistRegistry r;
  return r;
}

// ---- text helpers

bool isValidName(const std::string &name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = name[i];
    const bool letter     = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool other      = (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!letter && (i == 0 || !other)) return false;
  }
  return true;
}

// Length of the well-formed UTF-8 sequence at i that XML can carry, or 0.
size_t validSequenceLength(const std::string &s, size_t i) {
  const unsigned char c = s[i];
  if (c < 0x80) return 1;
  size_t len;
  unsigned int cp;
  if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = s[i + k];
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (cp == 0xFFFE || cp == 0xFFFF) return 0;
  return len;
}

// Written as "\x26" and so on inside a quoted string rather than as the XML
// entities the writer would make of them: a reader takes an entity many
// times slower than plain text, and "&quot;" costs six bytes.
bool isMarkup(unsigned char c) { return c == '&' || c == '<' || c == '>' || c == '"'; }

bool needsQuotes(const std::string &s) {
  if (s.empty()) return true;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    if (c <= 0x20 || c == 0x7F || c == '\'' || c == '"' || c == '\\' || isMarkup(c)) return true;
    const size_t len = validSequenceLength(s, i);
    if (len == 0) return true;
    i += len;
  }
  return false;
}

const char hexDigits[] = "0123456789abcdef";

std::string quote(const std::string &s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    const size_t len      = validSequenceLength(s, i);
    if (len > 1) {
      out.append(s, i, len);
      i += len;
      continue;
    }
    ++i;
    switch (c) {
    case '\'': out += "\\'"; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      if (len == 1 && c >= 0x20 && c != 0x7F && !isMarkup(c))
        out += char(c);
      else {
        out += "\\x";
        out += hexDigits[c >> 4];
        out += hexDigits[c & 15];
      }
    }
  }
  out += '\'';
  return out;
}

// XML cannot hold most control characters, noncharacters or lone surrogates
// even escaped; attributes are meant for plain values, so these become U+FFFD.
QString sanitized(const QString &s) {
  QString out = s;
  for (int i = 0; i < out.size(); ++i) {
    const ushort u = out[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < out.size() && QChar::isLowSurrogate(out[i + 1].unicode())) {
      ++i;
      continue;
    }
    const bool bad = (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE ||
                     u == 0xFFFF || QChar::isSurrogate(u);
    if (bad) out[i] = QChar(0xFFFD);
  }
  return out;
}

std::string formatDouble(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof(buf), v);
  return std::string(buf, res.ptr);
}

bool parseInt(const std::string &s, int &v) {
  const char *end = s.data() + s.size();
  const auto res  = std::from_chars(s.data(), end, v);
  return res.ec == std::errc() && res.ptr == end;
}

bool parseDouble(const std::string &s, double &v) {
  const char *end = s.data() + s.size();
  const auto res  = std::from_chars(s.data(), end, v);
  return res.ec == std::errc() && res.ptr == end;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::wstring placeOf(const TFilePath &path) {
  return path.isEmpty() ? std::wstring(L"(stream)") : path.getWideString();
}

}  // namespace

// ---- TPersist

std::string TPersist::getStreamTag() const {
  const TPersistDeclaration *d = getDeclaration();
  return d ? d->getId() : std::string();
}

TPersist *TPersist::create(const std::string &id) {
  const TPersistDeclaration *d = TPersistDeclaration::find(id);
  return d ? d->create() : nullptr;
}

TPersistDeclaration::TPersistDeclaration(const std::string &id) : m_id(id) {
  PersistRegistry &r = persistRegistry();
  QMutexLocker lock(&r.mutex);
  if (!r.table.emplace(id, this).second)
    qWarning("Persistent class id \"%s\" declared twice; the first declaration is kept",
             id.c_str());
}

TPersistDeclaration::~TPersistDeclaration() {
  PersistRegistry &r = persistRegistry();
  QMutexLocker lock(&r.mutex);
  auto it = r.table.find(m_id);
  if (it != r.table.end() && it->second == this) r.table.erase(it);
}

const TPersistDeclaration *TPersistDeclaration::find(const std::string &id) {
  PersistRegistry &r = persistRegistry();
  QMutexLocker lock(&r.mutex);
  auto it = r.table.find(id);
  return it == r.table.end() ? nullptr : it->second;
}

// ---- TPersistSet

PERSIST_IDENTIFIER(TPersistSet, "TPersistSet")

TPersistSet::~TPersistSet() { clear(); }

void TPersistSet::clear() {
  for (TPersist *p : m_objects) delete p;
  m_objects.clear();
}

void TPersistSet::insert(TPersist *object) {
  if (!object) return;
  for (auto it = m_objects.begin(); it != m_objects.end();) {
    if (*it != object && typeid(**it) == typeid(*object)) {
      delete *it;
      it = m_objects.erase(it);
    } else if (*it == object)
      it = m_objects.erase(it);
    else
      ++it;
  }
  m_objects.push_back(object);
}

void TPersistSet::saveData(TOStream &os) {
  for (TPersist *p : m_objects) os << p;
}

void TPersistSet::loadData(TIStream &is) {
  clear();
  while (!is.eos()) {
    TPersist *p = nullptr;
    is >> p;
    m_objects.push_back(p);
  }
}

// ---- TOStream

struct TOStream::Imp {
  struct Element {
    std::string tag;
    bool hasContent   = false;
    bool lastWasValue = false;
  };

  TFilePath m_path;
  std::unique_ptr<ReplacingFile> m_file;
  QXmlStreamWriter m_writer;
  std::vector<Element> m_stack;
  bool m_closed   = false;
  int m_uncaught  = 0;

  std::wstring where() const { return placeOf(m_path); }
  [[noreturn]] void fail(const std::string &message) const {
    throw TException(where() + L": " + QString::fromStdString(message).toStdWString());
  }
  void checkName(const std::string &name) const {
    if (!isValidName(name)) fail("\"" + name + "\" is not a valid element or attribute name");
  }
  void start(QIODevice *device) {
    m_uncaught = std::uncaught_exceptions();
    m_writer.setDevice(device);
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(2);
    m_writer.writeStartDocument();
    m_writer.writeStartElement(documentTag);
    m_stack.push_back(Element{documentTag});
  }
  // Names are checked before anything is written, so a refused element
  // leaves the text as it was.
  void checkNames(const std::string &tag, const Attributes &attributes) const {
    if (m_closed) fail("write after close");
    checkName(tag);
    for (const auto &a : attributes) checkName(a.first);
  }
  void writeAttributes(const Attributes &attributes) {
    for (const auto &a : attributes) {
      m_writer.writeAttribute(QString::fromStdString(a.first),
                              sanitized(QString::fromUtf8(a.second.data(), int(a.second.size()))));
    }
  }
};

TOStream::TOStream(const TFilePath &path, bool compressed) : m_imp(new Imp) {
  Q_UNUSED(compressed);
  m_imp->m_path = path;
  try {
    m_imp->m_file.reset(new ReplacingFile(path));
  } catch (const TException &e) {
    m_imp->fail("the file could not be opened for writing (" +
                QString::fromStdWString(e.getMessage()).toStdString() + ")");
  }
  m_imp->start(m_imp->m_file->device());
}

TOStream::TOStream(QIODevice *device) : m_imp(new Imp) { m_imp->start(device); }

TOStream::~TOStream() {
  if (m_imp->m_closed) return;
  if (std::uncaught_exceptions() > m_imp->m_uncaught) {
    // Half a file must never replace a good one; it stays as "<path>.tmp",
    // the mark of the interruption.
    m_imp->m_closed = true;
    if (m_imp->m_file) m_imp->m_file->leaveBehind();
    return;
  }
  try {
    close();
  } catch (const TException &e) {
    qWarning() << "Stream not saved:" << QString::fromStdWString(e.getMessage());
  } catch (...) {
    qWarning() << "Stream not saved:" << QString::fromStdWString(m_imp->where());
  }
}

TOStream::operator bool() const { return !m_imp->m_writer.hasError(); }

TFilePath TOStream::getFilePath() const { return m_imp->m_path; }

void TOStream::openChild(const std::string &tag) { openChild(tag, Attributes()); }

void TOStream::openChild(const std::string &tag, const Attributes &attributes) {
  m_imp->checkNames(tag, attributes);
  Imp::Element &parent = m_imp->m_stack.back();
  parent.hasContent    = true;
  parent.lastWasValue  = false;
  m_imp->m_writer.writeStartElement(QString::fromStdString(tag));
  m_imp->writeAttributes(attributes);
  m_imp->m_stack.push_back(Imp::Element{tag});
}

void TOStream::openCloseChild(const std::string &tag, const Attributes &attributes) {
  m_imp->checkNames(tag, attributes);
  Imp::Element &parent = m_imp->m_stack.back();
  parent.hasContent    = true;
  parent.lastWasValue  = false;
  m_imp->m_writer.writeEmptyElement(QString::fromStdString(tag));
  m_imp->writeAttributes(attributes);
}

void TOStream::closeChild() {
  if (m_imp->m_closed || m_imp->m_stack.size() <= 1) m_imp->fail("closeChild without an open element");
  closeChildNoThrow();
}

void TOStream::closeChildNoThrow() {
  if (m_imp->m_closed || m_imp->m_stack.size() <= 1) return;
  // An explicit end tag keeps an empty element apart from one that closes
  // itself, which readers take as having no end tag to match.
  if (!m_imp->m_stack.back().hasContent) m_imp->m_writer.writeCharacters(QString());
  m_imp->m_writer.writeEndElement();
  m_imp->m_stack.pop_back();
}

void TOStream::writeToken(const std::string &token) {
  if (m_imp->m_closed) m_imp->fail("write after close");
  Imp::Element &e = m_imp->m_stack.back();
  QString text    = QString::fromUtf8(token.data(), int(token.size()));
  if (e.lastWasValue) text.prepend(QLatin1Char(' '));
  m_imp->m_writer.writeCharacters(text);
  e.hasContent   = true;
  e.lastWasValue = true;
}

TOStream &TOStream::operator<<(int v) {
  writeToken(std::to_string(v));
  return *this;
}

TOStream &TOStream::operator<<(double v) {
  writeToken(formatDouble(v));
  return *this;
}

TOStream &TOStream::operator<<(const std::string &v) {
  writeToken(needsQuotes(v) ? quote(v) : v);
  return *this;
}

TOStream &TOStream::operator<<(const std::wstring &v) {
  return *this << QString::fromStdWString(v).toStdString();
}

TOStream &TOStream::operator<<(const QString &v) { return *this << v.toStdString(); }

TOStream &TOStream::operator<<(const TFilePath &v) { return *this << v.getQString(); }

TOStream &TOStream::operator<<(const TPixel32 &v) {
  return *this << int(v.r) << int(v.g) << int(v.b) << int(v.m);
}

TOStream &TOStream::operator<<(TPersist *v) {
  if (!v) m_imp->fail("a null object cannot be written");
  openChild(v->getStreamTag());
  v->saveData(*this);
  closeChild();
  return *this;
}

void TOStream::close() {
  Imp &imp = *m_imp;
  if (imp.m_closed) return;
  while (imp.m_stack.size() > 1) closeChildNoThrow();
  imp.m_writer.writeEndElement();
  imp.m_writer.writeEndDocument();
  imp.m_closed = true;
  if (!imp.m_file) {
    if (imp.m_writer.hasError()) imp.fail("the stream could not be written");
    return;
  }

  ReplacingFile &file = *imp.m_file;
  // The device keeps the system's reason of a failed write (a full disk).
  if (imp.m_writer.hasError()) {
    const QString reason = file.reason();
    imp.m_file.reset();
    imp.fail("the file could not be written (" +
             (reason.isEmpty() ? std::string("the text could not be encoded") : reason.toStdString()) +
             ")");
  }
  try {
    file.finish();
  } catch (const TException &e) {
    const QString reason = file.reason();
    imp.m_file.reset();
    throw TException(imp.where() + L": the file could not be written (" +
                     (reason.isEmpty() ? e.getMessage() : reason.toStdWString()) + L")");
  }
  try {
    file.replace();
  } catch (const TException &e) {
    imp.m_file.reset();
    throw TException(imp.where() + L": the file could not be replaced: " + e.getMessage());
  }
}

TOStream::Child::Child(TOStream &os, const std::string &tag) : m_os(&os) { os.openChild(tag); }

TOStream::Child::~Child() {
  if (m_os) m_os->closeChildNoThrow();
}

// ---- TIStream

namespace {

struct Event {
  enum Kind { Start, End, Text };
  Kind kind;
  int line;
  bool selfClosing = false;
  std::string name;  // Start
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // Text, UTF-8
};

}  // namespace

struct TIStream::Imp {
  struct Open {
    std::string name;
    bool selfClosing;
  };

  TFilePath m_path;
  bool m_valid = false;
  std::vector<Event> m_events;
  size_t m_pos = 0;
  bool m_hasParseError = false;
  std::string m_parseError;
  int m_parseErrorLine = 0;

  std::vector<Open> m_stack;
  std::string m_text;
  size_t m_textPos = 0;
  int m_line       = 1;
  std::vector<std::pair<std::string, std::string>> m_lastAttributes;
  VersionNumber m_version{0, 0};

  void parse(const QByteArray &data);
};

const int maxDepth = 1000;

void TIStream::Imp::parse(const QByteArray &data) {
  QXmlStreamReader r(data);
  int depth      = 0;
  bool wrapped   = false;
  long lastStart = -1;
  qint64 lastStartOffset = -1;
  while (!r.atEnd()) {
    switch (r.readNext()) {
    case QXmlStreamReader::StartElement:
      // No file we write nests anywhere near this; a hostile one would cost
      // memory per level of depth, in the events and in the parser.
      if (depth >= maxDepth) {
        r.raiseError(QStringLiteral("the elements nest deeper than %1").arg(maxDepth));
        break;
      }
      if (depth++ == 0 && r.name() == QLatin1String(documentTag)) {
        wrapped = true;
        break;
      }
      {
        Event e{Event::Start, int(r.lineNumber())};
        e.name = r.name().toString().toStdString();
        for (const QXmlStreamAttribute &a : r.attributes())
          e.attributes.emplace_back(a.qualifiedName().toString().toStdString(),
                                    a.value().toString().toStdString());
        m_events.push_back(std::move(e));
        lastStart       = long(m_events.size()) - 1;
        lastStartOffset = r.characterOffset();
      }
      break;
    case QXmlStreamReader::EndElement:
      if (--depth == 0 && wrapped) break;
      // <a/> is reported as a start and an end at the same place.
      if (lastStart == long(m_events.size()) - 1 && r.characterOffset() == lastStartOffset)
        m_events.back().selfClosing = true;
      m_events.push_back(Event{Event::End, int(r.lineNumber())});
      break;
    case QXmlStreamReader::Characters:
      if (depth == 0 || (wrapped && depth == 1 && r.isWhitespace())) break;
      if (!m_events.empty() && m_events.back().kind == Event::Text)
        m_events.back().text += r.text().toString().toStdString();
      else {
        Event e{Event::Text, int(r.lineNumber())};
        e.text = r.text().toString().toStdString();
        m_events.push_back(std::move(e));
      }
      break;
    default:
      break;
    }
  }
  if (r.hasError()) {
    m_hasParseError  = true;
    m_parseError     = r.errorString().toStdString();
    m_parseErrorLine = int(r.lineNumber());
  }
}

TIStream::TIStream(const TFilePath &path) : m_imp(new Imp) {
  m_imp->m_path = path;
  if (path.isEmpty()) return;
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return;
  m_imp->m_valid = true;
  m_imp->parse(data);
}

TIStream::TIStream(QIODevice *device) : m_imp(new Imp) {
  if (!device || !device->isReadable()) return;
  m_imp->m_valid = true;
  m_imp->parse(device->readAll());
}

TIStream::~TIStream() = default;

TIStream::operator bool() const { return m_imp->m_valid; }

TFilePath TIStream::getFilePath() const { return m_imp->m_path; }

int TIStream::getLine() const { return m_imp->m_line; }

void TIStream::throwError(const std::string &message) const {
  throw TException(placeOf(m_imp->m_path) + L", line " + std::to_wstring(m_imp->m_line) + L": " +
                   QString::fromStdString(message).toStdWString());
}

// The cursor over the parsed events; every move that needs the text past a
// parse error throws that error.
class TIStream::Cursor {
  TIStream &m_is;
  TIStream::Imp &m_imp;

public:
  Cursor(TIStream &is, TIStream::Imp &imp) : m_is(is), m_imp(imp) {
    if (!m_imp.m_valid)
      throw TException(placeOf(m_imp.m_path) + L": the file could not be opened for reading");
  }

  const Event *peek() {
    if (m_imp.m_pos < m_imp.m_events.size()) return &m_imp.m_events[m_imp.m_pos];
    if (m_imp.m_hasParseError) {
      m_imp.m_line = m_imp.m_parseErrorLine;
      m_is.throwError(m_imp.m_parseError);
    }
    return nullptr;
  }
  void consume() { m_imp.m_line = m_imp.m_events[m_imp.m_pos++].line; }
  bool topSelfClosing() const {
    return !m_imp.m_stack.empty() && m_imp.m_stack.back().selfClosing;
  }
  // A self-closed element has its end event right after its start.
  void popSelfClosed() {
    consume();
    m_imp.m_stack.pop_back();
  }
  void clearText() {
    m_imp.m_text.clear();
    m_imp.m_textPos = 0;
  }
  bool hasToken() {
    if (topSelfClosing()) return false;
    for (;;) {
      const std::string &t = m_imp.m_text;
      size_t &p            = m_imp.m_textPos;
      while (p < t.size() && (t[p] == ' ' || t[p] == '\n' || t[p] == '\r' || t[p] == '\t')) ++p;
      if (p < t.size()) return true;
      const Event *e = peek();
      if (!e || e->kind != Event::Text) return false;
      m_imp.m_text    = e->text;
      m_imp.m_textPos = 0;
      consume();
    }
  }
  // The next value, bare or quoted; false when no value is left here.
  bool nextToken(std::string &token, bool &quoted) {
    if (!hasToken()) return false;
    const std::string &t = m_imp.m_text;
    size_t &p            = m_imp.m_textPos;
    token.clear();
    const char delimiter = t[p];
    quoted               = delimiter == '\'' || delimiter == '"';
    if (!quoted) {
      while (p < t.size() && t[p] != ' ' && t[p] != '\n' && t[p] != '\r' && t[p] != '\t')
        token += t[p++];
      return true;
    }
    for (++p; p < t.size();) {
      const char c = t[p++];
      if (c == delimiter) return true;
      if (c != '\\') {
        token += c;
        continue;
      }
      if (p >= t.size()) break;
      const char e = t[p++];
      switch (e) {
      case '\'': token += '\''; break;
      case '"': token += '"'; break;
      case '\\': token += '\\'; break;
      case 'n': token += '\n'; break;
      case 'r': token += '\r'; break;
      case 't': token += '\t'; break;
      case 'x': {
        const int hi = p < t.size() ? hexValue(t[p]) : -1;
        const int lo = p + 1 < t.size() ? hexValue(t[p + 1]) : -1;
        if (hi < 0 || lo < 0) m_is.throwError("bad \\x escape in a string");
        token += char(hi * 16 + lo);
        p += 2;
        break;
      }
      default: m_is.throwError(std::string("unknown escape \\") + e + " in a string");
      }
    }
    m_is.throwError("unterminated string");
  }
};

bool TIStream::matchTag(std::string &tagName) {
  Cursor c(*this, *m_imp);
  if (c.topSelfClosing()) c.popSelfClosed();
  if (c.hasToken()) return false;
  const Event *e = c.peek();
  if (!e || e->kind != Event::Start) return false;
  c.consume();
  m_imp->m_stack.push_back(Imp::Open{e->name, e->selfClosing});
  m_imp->m_lastAttributes = e->attributes;
  c.clearText();
  tagName = e->name;
  return true;
}

bool TIStream::matchEndTag() {
  Cursor c(*this, *m_imp);
  if (m_imp->m_stack.empty()) return false;
  if (c.topSelfClosing()) {
    c.popSelfClosed();
    return true;
  }
  if (c.hasToken()) return false;
  const Event *e = c.peek();
  if (!e) throwError("unexpected end of file inside \"" + m_imp->m_stack.back().name + "\"");
  if (e->kind != Event::End) return false;
  c.consume();
  m_imp->m_stack.pop_back();
  c.clearText();
  return true;
}

void TIStream::closeChild() {
  Cursor c(*this, *m_imp);
  if (m_imp->m_stack.empty()) throwError("closeChild without an open element");
  c.clearText();
  int depth = 0;
  for (;;) {
    const Event *e = c.peek();
    if (!e) throwError("unexpected end of file inside \"" + m_imp->m_stack.back().name + "\"");
    const Event::Kind kind = e->kind;
    c.consume();
    if (kind == Event::Start)
      ++depth;
    else if (kind == Event::End && depth-- == 0)
      break;
  }
  m_imp->m_stack.pop_back();
}

bool TIStream::eos() {
  Cursor c(*this, *m_imp);
  if (c.topSelfClosing()) return true;
  if (c.hasToken()) return false;
  const Event *e = c.peek();
  return !e || e->kind == Event::End;
}

std::string TIStream::getTagAttribute(const std::string &name) const {
  for (const auto &a : m_imp->m_lastAttributes)
    if (a.first == name) return a.second;
  return std::string();
}

bool TIStream::getTagParam(const std::string &name, std::string &value) const {
  for (const auto &a : m_imp->m_lastAttributes)
    if (a.first == name) {
      value = a.second;
      return true;
    }
  return false;
}

bool TIStream::getTagParam(const std::string &name, int &value) const {
  std::string s;
  int v;
  if (!getTagParam(name, s) || !parseInt(s, v)) return false;
  value = v;
  return true;
}

std::string TIStream::readStringToken(const char *what) {
  Cursor c(*this, *m_imp);
  std::string token;
  bool quoted;
  if (c.nextToken(token, quoted)) return token;
  const Event *e = c.topSelfClosing() ? nullptr : c.peek();
  if (e && e->kind == Event::Start)
    throwError(std::string(what) + " was expected, found the element \"" + e->name + "\"");
  return std::string();
}

std::string TIStream::getString() { return readStringToken("a string"); }

TIStream &TIStream::operator>>(int &v) {
  Cursor c(*this, *m_imp);
  std::string token;
  bool quoted;
  if (!c.nextToken(token, quoted)) throwError("an integer was expected");
  if (quoted || !parseInt(token, v)) throwError("an integer was expected, found \"" + token + "\"");
  return *this;
}

TIStream &TIStream::operator>>(double &v) {
  Cursor c(*this, *m_imp);
  std::string token;
  bool quoted;
  if (!c.nextToken(token, quoted)) throwError("a number was expected");
  if (quoted || !parseDouble(token, v)) throwError("a number was expected, found \"" + token + "\"");
  return *this;
}

TIStream &TIStream::operator>>(std::string &v) {
  v = readStringToken("a string");
  return *this;
}

TIStream &TIStream::operator>>(std::wstring &v) {
  const std::string s = readStringToken("a string");
  v                   = QString::fromUtf8(s.data(), int(s.size())).toStdWString();
  return *this;
}

TIStream &TIStream::operator>>(QString &v) {
  const std::string s = readStringToken("a string");
  v                   = QString::fromUtf8(s.data(), int(s.size()));
  return *this;
}

TIStream &TIStream::operator>>(TFilePath &v) {
  const std::string s = readStringToken("a path");
  v                   = TFilePath(QString::fromUtf8(s.data(), int(s.size())));
  return *this;
}

TIStream &TIStream::operator>>(TPixel32 &v) {
  int ch[4];
  for (int &x : ch) {
    *this >> x;
    if (x < 0 || x > 255) throwError("a colour channel must lie between 0 and 255");
  }
  v = TPixel32(ch[0], ch[1], ch[2], ch[3]);
  return *this;
}

TIStream &TIStream::operator>>(TPersist *&v) {
  std::string tag;
  if (!matchTag(tag)) throwError("an object was expected");
  const TPersistDeclaration *d = TPersistDeclaration::find(tag);
  if (!d) throwError("unknown object kind \"" + tag + "\"");
  std::unique_ptr<TPersist> p(d->create());
  const size_t depth = m_imp->m_stack.size();
  // <tag/> holds nothing to load, and a loader looking for children would
  // walk on into the elements that follow it.
  if (!m_imp->m_stack.back().selfClosing) p->loadData(*this);
  // loadData may or may not have left its element; leave exactly that one.
  while (m_imp->m_stack.size() >= depth) closeChild();
  v = p.release();
  return *this;
}

void TIStream::setVersion(const VersionNumber &version) { m_imp->m_version = version; }

VersionNumber TIStream::getVersion() const { return m_imp->m_version; }

// ---- Tofstream

Tofstream::Tofstream(const TFilePath &path, bool append)
    : std::ostream(nullptr), m_uncaught(std::uncaught_exceptions()) {
  rdbuf(&m_text);
  try {
    if (append) {
      QFile old(path.getQString());
      if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
          throw TSystemException(path, old.errorString().toStdWString());
        const QByteArray bytes = old.readAll();
        m_text.sputn(bytes.constData(), bytes.size());
      }
    }
    m_file.reset(new ReplacingFile(path));
  } catch (const TException &e) {
    m_error = QString::fromStdWString(e.getMessage()).toStdString();
    setstate(std::ios::failbit);
  }
}

Tofstream::~Tofstream() {
  if (m_closed) return;
  if (std::uncaught_exceptions() > m_uncaught) {
    m_closed = true;
    m_file.reset();
    return;
  }
  close();
}

bool Tofstream::close() {
  if (m_closed) return !fail();
  m_closed = true;
  if (!m_file) return false;
  bool ok = !fail();
  if (ok) {
    try {
      const std::string &text = m_text.str();
      m_file->write(text.data(), qint64(text.size()));
      m_file->commit();
    } catch (const TException &e) {
      m_error = QString::fromStdWString(e.getMessage()).toStdString();
      ok      = false;
    }
  }
  m_file.reset();
  if (!ok) setstate(std::ios::failbit);
  return ok;
}
