#include "jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// What Qt writes for one value, without the brackets of the array around it:
// the rare strings and numbers the fast paths leave to Qt.
QByteArray qtText(const QJsonValue &v) {
  const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

const int FlushSize = 1 << 20;

}  // namespace

JsonWriter::JsonWriter(std::function<void(const QByteArray &)> sink) : m_sink(std::move(sink)) {
  m_out.reserve(m_sink ? FlushSize + 4096 : 4096);
}

void JsonWriter::indent(int depth) {
  static const QByteArray spaces(4 * 32, ' ');
  for (int n = 4 * depth; n > 0; n -= spaces.size())
    m_out.append(spaces.constData(), std::min(n, int(spaces.size())));
}

void JsonWriter::whole(qint64 number) {
  char digits[24];
  char *at      = digits + sizeof digits;
  quint64 value = number < 0 ? 0 - quint64(number) : quint64(number);
  do {
    *--at = char('0' + value % 10);
    value /= 10;
  } while (value);
  if (number < 0) *--at = '-';
  m_out.append(at, int(digits + sizeof digits - at));
}

void JsonWriter::place() {
  if (m_keyed) {
    m_keyed = false;
    return;
  }
  if (m_counts.empty()) return;
  if (m_counts.back()++ > 0) m_out.append(",\n", 2);
  indent(int(m_counts.size()));
}

JsonWriter &JsonWriter::key(const QString &name) {
  if (m_counts.back()++ > 0) m_out.append(",\n", 2);
  indent(int(m_counts.size()));
  text(name);
  m_out.append(": ", 2);
  m_keyed = true;
  return *this;
}

void JsonWriter::open(char bracket) {
  place();
  m_out.append(bracket);
  m_out.append('\n');
  m_counts.push_back(0);
}

void JsonWriter::close(char bracket) {
  if (m_counts.back() > 0) m_out.append('\n');
  m_counts.pop_back();
  indent(int(m_counts.size()));
  m_out.append(bracket);
  if (m_counts.empty()) m_out.append('\n');
  if (m_sink && m_out.size() >= FlushSize) flush();
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::value(int number) {
  place();
  whole(number);
}

void JsonWriter::value(double number) {
  place();
  // Whole numbers as Qt writes them; anything else in Qt's own shortest form.
  if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9e15 &&
      !(number == 0 && std::signbit(number)))
    whole(qint64(number));
  else
    m_out.append(qtText(QJsonValue(number)));
}

void JsonWriter::value(bool flag) {
  place();
  m_out.append(flag ? "true" : "false");
}

void JsonWriter::value(const QString &string) {
  place();
  text(string);
}

void JsonWriter::text(const QString &string) {
  for (const QChar c : string) {
    const ushort u = c.unicode();
    if (u < 0x20 || u >= 0x7f || u == '"' || u == '\\') {
      m_out.append(qtText(QJsonValue(string)));
      return;
    }
  }
  const int at = m_out.size();
  m_out.resize(at + string.size() + 2);
  char *out = m_out.data() + at;
  *out++    = '"';
  for (const QChar c : string) *out++ = char(c.unicode());
  *out = '"';
}

void JsonWriter::value(const QJsonValue &json) {
  switch (json.type()) {
  case QJsonValue::Object: {
    const QJsonObject object = json.toObject();
    beginObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      key(it.key());
      value(it.value());
    }
    endObject();
    break;
  }
  case QJsonValue::Array: {
    const QJsonArray array = json.toArray();
    beginArray();
    for (const QJsonValue &element : array) value(element);
    endArray();
    break;
  }
  case QJsonValue::Bool: value(json.toBool()); break;
  case QJsonValue::Double: value(json.toDouble()); break;
  case QJsonValue::String: value(json.toString()); break;
  default:
    place();
    m_out.append("null");
  }
}

void JsonWriter::flush() {
  if (!m_sink || m_out.isEmpty()) return;
  m_sink(m_out);
  m_out.resize(0);  // keeps the reserved buffer
}
