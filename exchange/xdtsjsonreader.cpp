// The direct reader of time sheets: the JSON of a long sheet runs to a
// hundred megabytes, and Qt's document tree of it costs several times the
// reading itself. Anything out of the ordinary (escapes, fractions, other
// types than the format's, repeated keys, deep nesting, bad UTF-8) is left
// to the general reader, so both give the same sheet.

#include "xdtsio.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QVarLengthArray>

#include <algorithm>
#include <climits>

namespace XdtsIo {

namespace {

class SheetReader {
  const char *m_at;
  const char *m_end;
  int m_depth = 0;

  static constexpr int MaxDepth = 64;

  void space() {
    while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
      ++m_at;
  }

  bool take(char c) {
    space();
    if (m_at < m_end && *m_at == c) {
      ++m_at;
      return true;
    }
    return false;
  }

  bool peek(char c) {
    space();
    return m_at < m_end && *m_at == c;
  }

  // A string without escapes; false when it holds one or bad UTF-8.
  bool string(QString &out) {
    if (!take('"')) return false;
    const char *start = m_at;
    bool ascii        = true;
    while (m_at < m_end && *m_at != '"') {
      const unsigned char c = *m_at;
      if (c == '\\' || c < 0x20) return false;
      if (c >= 0x80) ascii = false;
      ++m_at;
    }
    if (m_at == m_end) return false;
    const int size = int(m_at - start);
    ++m_at;
    if (ascii) {
      out = QString::fromLatin1(start, size);
      return true;
    }
    out = QString::fromUtf8(start, size);
    return !out.contains(QChar::ReplacementCharacter);
  }

  // A whole number within int, without fraction or exponent.
  bool integer(int &out) {
    space();
    const char *p = m_at;
    bool negative = p < m_end && *p == '-';
    if (negative) ++p;
    if (p == m_end || *p < '0' || *p > '9' || (*p == '0' && p + 1 < m_end && p[1] >= '0' && p[1] <= '9'))
      return false;
    qint64 value = 0;
    while (p < m_end && *p >= '0' && *p <= '9') {
      value = value * 10 + (*p++ - '0');
      if (value > qint64(INT_MAX) + 1) return false;
    }
    if (p < m_end && (*p == '.' || *p == 'e' || *p == 'E')) return false;
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return false;
    out  = int(value);
    m_at = p;
    return true;
  }

  // A key of plain ASCII, seen where it lies in the text.
  bool key(QLatin1String &out) {
    if (!take('"')) return false;
    const char *start = m_at;
    while (m_at < m_end && *m_at != '"') {
      const unsigned char c = *m_at;
      if (c == '\\' || c < 0x20 || c >= 0x80) return false;
      ++m_at;
    }
    if (m_at == m_end) return false;
    out = QLatin1String(start, int(m_at - start));
    ++m_at;
    return true;
  }

  // The members of an object, each handed to member(key) in turn; a key
  // seen twice leaves the text to Qt.
  template <class Member>
  bool object(Member member) {
    if (!take('{')) return false;
    if (++m_depth > MaxDepth) return false;
    QVarLengthArray<QLatin1String, 8> seen;
    if (!take('}')) {
      do {
        QLatin1String name;
        if (!key(name) || !take(':')) return false;
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) return false;
        seen.append(name);
        if (!member(name)) return false;
      } while (take(','));
      if (!take('}')) return false;
    }
    --m_depth;
    return true;
  }

  template <class Element>
  bool array(Element element) {
    if (!take('[')) return false;
    if (++m_depth > MaxDepth) return false;
    if (!take(']')) {
      do {
        if (!element()) return false;
      } while (take(','));
      if (!take(']')) return false;
    }
    --m_depth;
    return true;
  }

  bool strings(QList<QString> &out) {
    return array([&] {
      QString s;
      if (!string(s)) return false;
      out.append(s);
      return true;
    });
  }

  // Any value, for keys the format does not have and the sheet header.
  bool value(QJsonValue &out) {
    space();
    if (m_at == m_end) return false;
    switch (*m_at) {
    case '{': {
      QJsonObject o;
      if (!object([&](QLatin1String key) {
            QJsonValue v;
            if (!value(v)) return false;
            o.insert(QString(key), v);
            return true;
          }))
        return false;
      out = o;
      return true;
    }
    case '[': {
      QJsonArray a;
      if (!array([&] {
            QJsonValue v;
            if (!value(v)) return false;
            a.append(v);
            return true;
          }))
        return false;
      out = a;
      return true;
    }
    case '"': {
      QString s;
      if (!string(s)) return false;
      out = s;
      return true;
    }
    case 't':
    case 'f':
    case 'n':
      for (const char *word : {"true", "false", "null"}) {
        const qsizetype n = qstrlen(word);
        if (m_end - m_at >= n && qstrncmp(m_at, word, n) == 0) {
          m_at += n;
          out = word[0] == 'n' ? QJsonValue() : QJsonValue(word[0] == 't');
          return true;
        }
      }
      return false;
    default: {
      int n;
      if (!integer(n)) return false;
      out = n;
      return true;
    }
    }
  }

  bool skip() {
    QJsonValue ignored;
    return value(ignored);
  }

  // A whole number read into a number or an enumeration.
  template <class Number>
  bool whole(Number &out) {
    int n;
    if (!integer(n)) return false;
    out = Number(n);
    return true;
  }

  // Every element of an array read into a fresh item appended to the list.
  template <class Item, class Read>
  bool items(QList<Item> &list, Read read) {
    return array([&] {
      list.append(Item());
      return (this->*read)(list.last());
    });
  }

  bool dataItem(XdtsFrameDataItem &item) {
    return object([&](QLatin1String key) {
      if (key == QLatin1String("id")) return whole(item.m_id);
      if (key == QLatin1String("values")) return strings(item.m_values);
      return skip();
    });
  }

  bool frame(XdtsTrackFrameItem &item) {
    return object([&](QLatin1String key) {
      if (key == QLatin1String("data")) return items(item.m_data, &SheetReader::dataItem);
      if (key == QLatin1String("frame")) return integer(item.m_frame);
      return skip();
    });
  }

  bool track(XdtsFieldTrackItem &item) {
    return object([&](QLatin1String key) {
      if (key == QLatin1String("frames")) return items(item.m_frames, &SheetReader::frame);
      if (key == QLatin1String("trackNo")) return integer(item.m_trackNo);
      return skip();
    });
  }

  bool field(XdtsTimeTableFieldItem &item) {
    return object([&](QLatin1String key) {
      if (key == QLatin1String("fieldId")) return whole(item.m_fieldId);
      if (key == QLatin1String("tracks")) return items(item.m_tracks, &SheetReader::track);
      return skip();
    });
  }

  bool header(XdtsTimeTableHeaderItem &item) {
    return object([&](QLatin1String key) {
      if (key == QLatin1String("fieldId")) return whole(item.m_fieldId);
      if (key == QLatin1String("names")) return strings(item.m_names);
      return skip();
    });
  }

  bool timeTable(XdtsTimeTableItem &item) {
    return object([&](QLatin1String key) {
      if (key == QLatin1String("fields")) {
        if (!items(item.m_fields, &SheetReader::field)) return false;
        for (int i = 0; i < item.m_fields.size(); ++i)
          if (item.m_fields[i].isCellField()) item.m_cellFieldIndex = i;
        return true;
      }
      if (key == QLatin1String("duration")) return integer(item.m_duration);
      if (key == QLatin1String("name")) return string(item.m_name);
      if (key == QLatin1String("timeTableHeaders")) {
        if (!items(item.m_timeTableHeaders, &SheetReader::header)) return false;
        for (int i = 0; i < item.m_timeTableHeaders.size(); ++i)
          if (item.m_timeTableHeaders[i].isCellField()) item.m_cellHeaderIndex = i;
        return true;
      }
      return skip();
    });
  }

public:
  explicit SheetReader(const QByteArray &json)
      : m_at(json.constData()), m_end(json.constData() + json.size()) {}

  bool sheet(XdtsData &data) {
    const bool read = object([&](QLatin1String key) {
      if (key == QLatin1String("header")) {
        QJsonValue header;
        if (!peek('{') || !value(header)) return false;
        data.m_header.read(header.toObject());
        return true;
      }
      if (key == QLatin1String("timeTables")) return items(data.m_timeTables, &SheetReader::timeTable);
      if (key == QLatin1String("version")) return whole(data.m_version);
      return skip();
    });
    space();
    return read && m_at == m_end;
  }
};

}  // namespace

bool readXdtsJson(const QByteArray &json, XdtsData &data) {
  XdtsData read;
  read.m_version = XdtsData::Version(0);  // as Qt's document reads a missing "version"
  if (!SheetReader(json).sheet(read)) return false;
  data = read;
  return true;
}

}  // namespace XdtsIo
