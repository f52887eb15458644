// Expression texts: tokens, what parses, the references found, the rewriting
// of name prefixes and the dependencies between curves.

#include "tdoubleparam.h"
#include "texpression.h"

#include <QtTest>

#include <cmath>
#include <map>

namespace {

// Resolves columns 1..9, peg1 and "fx.blurfx1.value" to curves of its own.
class ExprTestGrammar final : public TExpressionGrammar {
public:
  TDoubleParamP m_columns[9][11];
  TDoubleParamP m_peg[11];
  TDoubleParamP m_blur;

  ExprTestGrammar() {
    for (auto &column : m_columns)
      for (TDoubleParamP &channel : column) channel = new TDoubleParam();
    for (TDoubleParamP &channel : m_peg) channel = new TDoubleParam();
    m_blur = new TDoubleParam();
  }
  TDoubleParam *getObjectChannel(ObjectKind kind, int index, int channel) const override {
    if (kind == ColumnObject && index < 9) return m_columns[index][channel].getPointer();
    if (kind == PegbarObject && index == 0) return m_peg[channel].getPointer();
    return nullptr;
  }
  TDoubleParam *getFxParam(const std::string &fxId,
                           const std::vector<std::string> &path) const override {
    return fxId == "blurfx1" && path == std::vector<std::string>{"value"} ? m_blur.getPointer()
                                                                          : nullptr;
  }
};

std::string exprTokensText(const std::string &text) {
  static const char kinds[] = {'n', 'a', 'q', 'o', 'b'};
  std::string out;
  for (const TExpressionToken &t : tokenizeExpression(text))
    out += std::string(out.empty() ? "" : " ") + kinds[t.m_type] + ":" + t.m_text;
  return out;
}

std::map<std::string, std::string> exprTable(const QString &entries) {
  std::map<std::string, std::string> table;
  for (const QString &entry : entries.split(';', Qt::SkipEmptyParts)) {
    const QStringList kv = entry.split('=');
    table[kv[0].toStdString()] = kv.value(1).toStdString();
  }
  return table;
}

void exprSetExpression(TDoubleParam *curve, double frame, const std::string &text) {
  TDoubleKeyframe k(frame, 0);
  k.m_type           = TDoubleKeyframe::Expression;
  k.m_expressionText = text;
  curve->setKeyframe(k);
}

}  // namespace

class ExpressionTest : public QObject {
  Q_OBJECT

private slots:
  void tokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tokens");  // n number, a name, q quoted, o operator, b bad
    QTest::newRow("numbers") << "12 1.5 .5 1e-3 2E4" << "n:12 n:1.5 n:.5 n:1e-3 n:2E4";
    QTest::newRow("dotted names") << "col1.x+fx.blurfx1.value"
                                  << "a:col1.x o:+ a:fx.blurfx1.value";
    QTest::newRow("two-character operators") << "a<=b&&c!=d||!e"
                                             << "a:a o:<= a:b o:&& a:c o:!= a:d o:|| o:! a:e";
    QTest::newRow("quoted pieces") << "\"col1.x\"col2.x \"open"
                                   << "q:\"col1.x\" a:col2.x q:\"open";
    QTest::newRow("a letter after a number") << "2col1.x 1.5.2" << "b:2col1.x b:1.5.2";
    QTest::newRow("a dot ends a name before a digit") << "col1.5" << "a:col1 n:.5";
    QTest::newRow("unknown characters") << "col1.x # $" << "a:col1.x b:# b:$";
  }
  void tokens() {
    QFETCH(QString, text);
    QFETCH(QString, tokens);
    QCOMPARE(QString::fromStdString(exprTokensText(text.toStdString())), tokens);
  }

  void validity_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("number") << "42" << true;
    QTest::newRow("arithmetic") << "-(1 + 2) * 3 / 4 % 5 ^ -2" << true;
    QTest::newRow("logic and choice") << "frame > 10 && !(frame == 12) ? 1 : 0" << true;
    QTest::newRow("functions") << "clamp(sin(frame), min(0, 1), pow(2, 3))" << true;
    QTest::newRow("references") << "table.ang + tab.x + col12.sx + cam1.y + camera2.rot"
                                   " + peg3.shy + pegbar1.path + fx.blurfx1.value"
                                << true;
    QTest::newRow("a curve at another frame") << "col1.x(frame - 1)" << true;
    QTest::newRow("empty") << "  " << false;
    QTest::newRow("wrapped in question marks") << "?col1.x?" << false;
    QTest::newRow("capital C") << "Col1.x" << false;
    QTest::newRow("column zero") << "col0.x" << false;
    QTest::newRow("leading zero") << "col01.x" << false;
    QTest::newRow("unknown channel") << "col1.width" << false;
    QTest::newRow("object alone") << "col1" << false;
    QTest::newRow("fx without a parameter") << "fx.blurfx1" << false;
    QTest::newRow("wrong argument count") << "pow(2)" << false;
    QTest::newRow("unknown function") << "foo(2)" << false;
    QTest::newRow("quoted piece") << "\"col1.x\"" << false;
    QTest::newRow("unclosed parenthesis") << "(1 + 2" << false;
    QTest::newRow("trailing operator") << "1 +" << false;
    QTest::newRow("very deep nesting") << QString(5000, '(') + "1" + QString(5000, ')') << false;
  }
  void validity() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    TExpression expr;
    expr.setText(text.toStdString());
    QCOMPARE(expr.isValid(), valid);
    int position = -2;
    QCOMPARE(expr.getError(&position).empty(), valid);
    QVERIFY(valid ? position == -1 : position >= 0 && position <= text.size());
  }

  // Columns are reported 0-based; curves only where the grammar has them.
  void references() {
    ExprTestGrammar grammar;
    TExpression expr;
    expr.setGrammar(&grammar);
    expr.setText("col1.x + col3.ang(frame) * peg1.sy + peg2.x + fx.blurfx1.value + fx.other1.v");
    QSet<int> columns;
    QSet<TDoubleParam *> params;
    referenceParams(expr, columns, params);
    QCOMPARE(columns, (QSet<int>{0, 2}));
    QCOMPARE(params, (QSet<TDoubleParam *>{grammar.m_columns[0][1].getPointer(),
                                           grammar.m_columns[2][0].getPointer(),
                                           grammar.m_peg[6].getPointer(),
                                           grammar.m_blur.getPointer()}));
    const std::vector<TExpressionReference> refs = expr.getReferences();
    QCOMPARE(int(refs.size()), 6);
    QCOMPARE(expr.getText().substr(size_t(refs[1].m_begin), size_t(refs[1].m_end - refs[1].m_begin)),
             std::string("col3.ang"));

    // Without a grammar the columns are still known; nothing when it does not parse.
    columns.clear(), params.clear();
    expr.setGrammar(nullptr);
    referenceParams(expr, columns, params);
    QCOMPARE(columns, (QSet<int>{0, 2}));
    QVERIFY(params.isEmpty());
    columns.clear();
    expr.setText("col1.x +");
    referenceParams(expr, columns, params);
    QVERIFY(columns.isEmpty());
  }

  // A destroyed grammar is never asked.
  void deadGrammar() {
    TExpression expr;
    {
      ExprTestGrammar grammar;
      expr.setGrammar(&grammar);
      QVERIFY(TExpressionGrammar::isAlive(&grammar));
    }
    expr.setText("col1.x");
    QSet<int> columns;
    QSet<TDoubleParam *> params;
    referenceParams(expr, columns, params);
    QCOMPARE(columns, QSet<int>{0});
    QVERIFY(params.isEmpty());
  }

  void replacePrefixes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("result");
    const QString move = "col1.=col3.;col2.=col1.;col3.=col2.";
    QTest::newRow("one pass, no cascade") << "col1.x + col3.y + col2.z" << move
                                          << "col3.x + col2.y + col1.z";
    QTest::newRow("only where a name starts") << "xcol1.x + mycol1.x + fx.col1.x + 2col1.x"
                                              << move << "xcol1.x + mycol1.x + fx.col1.x + 2col1.x";
    QTest::newRow("case-sensitive") << "Col1.x+col1.x" << move << "Col1.x+col3.x";
    QTest::newRow("quoted pieces stay") << "\"col1.x\" col1.x \"col2.y" << move
                                        << "\"col1.x\" col3.x \"col2.y";
    QTest::newRow("longest key") << "col1.x col12.x" << "col1.=col2.;col12.=col13."
                                 << "col2.x col13.x";
    QTest::newRow("longer and shorter numbers") << "col9.x*col10.y" << "col9.=col10.;col10.=col9."
                                                << "col10.x*col9.y";
    QTest::newRow("fx ids") << "fx.blurfx1.value + fx.blurFx1.value"
                            << "fx.blurfx1.=fx.blurfx2." << "fx.blurfx2.value + fx.blurFx1.value";
    QTest::newRow("a key never leaves the name") << "col1. x" << move << "col1. x";
    QTest::newRow("empty table") << "col1.x" << "" << "col1.x";
  }
  void replacePrefixes() {
    QFETCH(QString, text);
    QFETCH(QString, table);
    QFETCH(QString, result);
    QCOMPARE(QString::fromStdString(replaceNamePrefixes(text.toStdString(), exprTable(table))),
             result);
  }

  // Every reference found before a column move is found after the rewriting,
  // at its place shifted by the change of the names before it, naming the
  // column the move took it to.
  void referencesFollowTheirColumns() {
    const int newIndex[9] = {2, 0, 1, 3, 4, 5, 6, 7, 9};  // 0 -> 2, 8 -> 9, ...
    std::map<std::string, std::string> table;
    for (int c = 0; c < 9; ++c)
      if (newIndex[c] != c)
        table["col" + std::to_string(c + 1) + "."] = "col" + std::to_string(newIndex[c] + 1) + ".";
    const char *const texts[] = {
        "col1.x + col3.y",
        "col9.x*col2.sx - (col1.ang(frame-col3.y) > 2 ? col2.z : col9.so)",
        "\"col1.x\" + col1.x",  // does not parse: nothing to follow
        "max(col3.x, col1.y) + fx.blurfx1.value + peg1.x"};
    for (const char *text : texts) {
      TExpression before, after;
      before.setText(text);
      after.setText(replaceNamePrefixes(text, table));
      const std::vector<TExpressionReference> a = before.getReferences(), b = after.getReferences();
      QCOMPARE(b.size(), a.size());
      int shift = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        const int mapped = a[i].m_columnIndex < 0 ? -1 : newIndex[a[i].m_columnIndex];
        QCOMPARE(b[i].m_columnIndex, mapped);
        QCOMPARE(b[i].m_begin, a[i].m_begin + shift);
        shift += (b[i].m_end - b[i].m_begin) - (a[i].m_end - a[i].m_begin);
      }
      QCOMPARE(int(after.getText().size()), int(std::string(text).size()) + shift);
    }
  }

  // Values at frame 5 of the sheet (index 4), column 2's x at 10 and its y
  // rising by 3 a frame.
  void values_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("frame") << "frame" << 5.0;
    QTest::newRow("precedence") << "1 + 2 * 3 ^ 2 - -4 / 2" << 21.0;
    QTest::newRow("power to the right") << "2 ^ 3 ^ 2" << 512.0;
    QTest::newRow("remainder") << "frame % 3 + 7.5 % 2" << 3.5;
    QTest::newRow("comparisons") << "(frame > 4) + (frame <= 4) * 10 + (frame == 5) * 100 + (1 != 1)"
                                 << 101.0;
    QTest::newRow("logic") << "(0 || 3) + (2 && 0) * 10 + !0 * 100 + !7" << 101.0;
    QTest::newRow("choice") << "frame > 3 ? frame < 5 ? 1 : 2 : 3" << 2.0;
    QTest::newRow("degrees") << "sin(30) + cos(60) + tan(45) + asin(1) + atan2(1, 0)" << 182.0;
    QTest::newRow("logarithms") << "log(1000) + ln(exp(2)) + sqrt(16) + pow(2, 5)" << 41.0;
    QTest::newRow("rounding") << "floor(-1.5) + ceil(1.2) + round(2.5) + abs(-4) + sign(-3)" << 6.0;
    QTest::newRow("min max clamp") << "min(3, 1) + max(3, 1) + clamp(frame, 0, 2)" << 6.0;
    QTest::newRow("a curve now") << "col2.x * 2 + col2.y" << 32.0;
    QTest::newRow("a curve at another frame") << "col2.y(frame - 2) + col2.y(2)" << 9.0;
    QTest::newRow("an fx parameter") << "fx.blurfx1.value + 1" << 1.0;
    QTest::newRow("short cut: the other side is never read") << "1 || col9.x(1 / 0)" << 1.0;
  }
  void values() {
    QFETCH(QString, text);
    QFETCH(double, value);
    ExprTestGrammar grammar;
    grammar.m_columns[1][1]->setDefaultValue(10);
    grammar.m_columns[1][2]->setValue(0, 0);
    grammar.m_columns[1][2]->setValue(10, 30);
    double result = -1;
    std::string error;
    QVERIFY2(calculateExpression(text.toStdString(), &grammar, 4, result, error), error.c_str());
    QVERIFY2(std::abs(result - value) < 1e-9, QByteArray::number(result, 'g', 17));
  }

  void failures_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("does not parse") << "1 +" << "The expression ends too soon.";
    QTest::newRow("no such curve") << "col12.x" << "\"col12.x\" names no curve of this scene.";
    QTest::newRow("division by zero") << "1 / (frame - 5)" << "The expression gives no finite number here.";
    QTest::newRow("outside the domain") << "sqrt(-frame)" << "The expression gives no finite number here.";
  }
  void failures() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    ExprTestGrammar grammar;
    double result = 42;
    std::string error;
    QVERIFY(!calculateExpression(text.toStdString(), &grammar, 4, result, error));
    QCOMPARE(QString::fromStdString(error), reason);
    QCOMPARE(result, 42.0);
  }

  // A long sum and a deep nesting cost no deep recursion.
  void longTexts() {
    std::string sum = "0";
    for (int i = 0; i < 100000; ++i) sum += "+1";
    double result = 0;
    std::string error;
    QVERIFY2(calculateExpression(sum, nullptr, 0, result, error), error.c_str());
    QCOMPARE(result, 100000.0);
    const std::string deep = std::string(100, '(') + "frame" + std::string(100, ')');
    QVERIFY2(calculateExpression(deep, nullptr, 6, result, error), error.c_str());
    QCOMPARE(result, 7.0);
  }

  // Direct, through another curve's expression, and ending on curves that
  // refer to each other.
  void dependencies() {
    ExprTestGrammar grammar;
    TDoubleParam *x1 = grammar.m_columns[0][1].getPointer();
    TDoubleParam *x2 = grammar.m_columns[1][1].getPointer();
    TDoubleParam *x3 = grammar.m_columns[2][1].getPointer();
    TDoubleParam *x4 = grammar.m_columns[3][1].getPointer();
    for (TDoubleParam *curve : {x1, x2, x3, x4}) curve->setGrammar(&grammar);
    exprSetExpression(x2, 0, "col3.x + 1");
    exprSetExpression(x3, 0, "col2.x");  // x2 and x3 refer to each other
    exprSetExpression(x3, 5, "col4.x");

    TExpression expr;
    expr.setGrammar(&grammar);
    expr.setText("col1.x");
    QVERIFY(dependsOn(expr, x1));
    QVERIFY(!dependsOn(expr, x2));
    expr.setText("col2.x");
    QVERIFY(dependsOn(expr, x4));
    QVERIFY(dependsOn(expr, x2));
    QVERIFY(!dependsOn(expr, x1));
    QVERIFY(!dependsOn(expr, nullptr));
  }
};

QTEST_GUILESS_MAIN(ExpressionTest)
#include "tst_expression.moc"
