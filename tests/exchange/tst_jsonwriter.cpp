// The streamed JSON text is the one Qt makes of the same document, for the
// values whose spelling Qt decides: escapes, non-ASCII text, fractions,
// large and negative numbers, empty containers and nesting.

#include "jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestJsonWriter : public QObject {
  Q_OBJECT

private slots:
  void sameAsQt_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("escapes") << QJsonValue("quote \" back \\ tab \t line \n bell \a del \x7f");
    QTest::newRow("non-ASCII") << QJsonValue(QString::fromUtf8("café 木 \xF0\x9F\x8E\xAC"));
    QTest::newRow("lone surrogate") << QJsonValue(QString(QChar(0xd800)));
    QTest::newRow("fractions") << QJsonValue(QJsonArray{23.976, 0.1, 1.0 / 3, 1e-7, -2.5});
    QTest::newRow("whole numbers")
        << QJsonValue(QJsonArray{0, -0.0, 1.0, -17, 2147483647, 1e15, 9007199254740993.0, 1e20,
                                 1e300});
    QTest::newRow("empty containers")
        << QJsonValue(QJsonObject{{"a", QJsonArray()}, {"b", QJsonObject()}, {"c", ""}});
    QTest::newRow("nesting") << QJsonValue(QJsonArray{
        QJsonObject{{"frames", QJsonArray{QJsonObject{{"data", QJsonArray{1, true, false}}}}},
                    {"name", QJsonValue()}},
        QJsonArray{QJsonArray{}}});
  }
  void sameAsQt() {
    QFETCH(QJsonValue, value);
    const QJsonObject root{{"value", value}, {"after", 1}};
    JsonWriter out;
    out.value(QJsonValue(root));
    QCOMPARE(out.bytes(), QJsonDocument(root).toJson());
  }

  // Written through a sink in pieces, the text is whole and in order.
  void sink() {
    QByteArray received;
    int pieces = 0;
    JsonWriter out([&](const QByteArray &bytes) {
      received += bytes;
      ++pieces;
    });
    out.beginObject();
    out.key("rows").beginArray();
    for (int i = 0; i < 50000; ++i) {
      out.beginObject();
      out.field("row", i);
      out.endObject();
    }
    out.endArray();
    out.endObject();
    out.flush();
    QVERIFY(pieces > 1);
    QJsonArray rows;
    for (int i = 0; i < 50000; ++i) rows.append(QJsonObject{{"row", i}});
    QCOMPARE(received, QJsonDocument(QJsonObject{{"rows", rows}}).toJson());
  }
};

QTEST_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
