#pragma once

// Writes a JSON document as it goes, byte for byte as QJsonDocument::toJson
// indents the same document, so a sheet of a million cells never has to
// exist as a tree of Qt values. Keys must come in the order Qt sorts them
// (ascending); the tests compare every export with Qt's own text.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <vector>

class JsonWriter {
public:
  // Full buffers go to sink (the whole text stays in bytes() without one).
  explicit JsonWriter(std::function<void(const QByteArray &)> sink = nullptr);

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The key of the next value of the current object.
  JsonWriter &key(const char *name) { return key(QString::fromUtf8(name)); }
  JsonWriter &key(const QString &name);

  void value(int number);
  void value(double number);
  void value(bool flag);
  void value(const QString &text);
  void value(const char *text) { value(QString::fromUtf8(text)); }
  // Any Qt value, objects and arrays included.
  void value(const QJsonValue &json);

  template <class T>
  void field(const char *name, const T &v) {
    key(name).value(v);
  }

  // Hands what is left to the sink.
  void flush();
  const QByteArray &bytes() const { return m_out; }

private:
  void place();
  void open(char bracket);
  void close(char bracket);
  void indent(int depth);
  void text(const QString &text);
  void whole(qint64 number);

  std::function<void(const QByteArray &)> m_sink;
  QByteArray m_out;
  std::vector<int> m_counts;  // values written so far in each open container
  bool m_keyed = false;       // a key waits for its value
};

// Every item written as an object of an array, in list order.
template <class List>
void writeArray(JsonWriter &out, const char *name, const List &items) {
  out.key(name).beginArray();
  for (const auto &item : items) {
    out.beginObject();
    item.write(out);
    out.endObject();
  }
  out.endArray();
}
