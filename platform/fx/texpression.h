#pragma once

// Expressions of animation curves: a text such as "col1.x * 2 + frame" whose
// names a grammar resolves to columns, the channels of stage objects and the
// parameters of fxs: its form, what it refers to, and its value at a frame.
//
// The accepted text. Blanks between tokens are free; names are
// case-sensitive and written as below.
//
//   expression := or [ "?" expression ":" expression ]
//   or         := and { "||" and }
//   and        := compare { "&&" compare }
//   compare    := sum [ ("==" | "!=" | "<" | "<=" | ">" | ">=") sum ]
//   sum        := product { ("+" | "-") product }
//   product    := unary { ("*" | "/" | "%") unary }
//   unary      := ("-" | "+" | "!") unary | power
//   power      := primary [ "^" unary ]
//   primary    := number | "frame" | "(" expression ")"
//               | function "(" expression { "," expression } ")"
//               | reference [ "(" expression ")" ]      the curve, at that frame
//   number     := 12  1.5  .5  1e-3 ...  (a letter right after it is an error)
//   function   := sin cos tan asin acos atan exp ln log sqrt abs floor ceil
//                 round sign (one argument), atan2 pow min max (two), clamp (three)
//   reference  := object "." channel
//               | "fx." fxid "." param { "." param }
//   object     := "table" | "tab"
//               | ("col" | "cam" | "camera" | "peg" | "pegbar") N
//                 N the 1-based number: at most six decimal digits, no
//                 leading zero
//   channel    := "angle" | "ang" | "rot" | "x" | "y" | "z" | "so"
//               | "scalex" | "sx" | "scaley" | "sy" | "scale" | "sc"
//               | "path" | "pos" | "shearx" | "shx" | "sheary" | "shy"
//   fxid       := the fx's id in lower case ("blurfx1")
//   param      := the parameter's name; further names go into parameter sets
//
// A name token is an identifier ([A-Za-z_][A-Za-z0-9_]*) followed by any
// number of "." identifier; a reference is always one such token, with no
// blank inside, and a name starts only where such a token starts. Text
// between double quotes is a quoted piece: the tokenizer knows it, so that
// nothing inside is ever taken for a name, but no expression accepts one.
//
// The value. "frame" is the frame number as the sheet shows it (the first
// frame is 1), and a reference's argument is such a number too. A curve reads
// in the unit its measure currently shows (pixels or inches for positions,
// percent for scales). Angles of the trigonometric functions are in degrees,
// as the angle channels are; "log" is to base 10, "ln" natural. Comparisons,
// "!", "&&" and "||" give 1 or 0 and take any non-zero value as true; "&&",
// "||" and "?:" evaluate only the side they need; "%" is the remainder of the
// division, "^" the power. A result that is not a finite number is an error.

#include <QSet>

#include <map>
#include <string>
#include <vector>

class TDoubleParam;
class TFx;
class TParam;

// The names an expression can use. A grammar belongs to one xsheet (its stage
// object tree makes it) and finds the curves the names stand for there.
class TExpressionGrammar {
public:
  enum ObjectKind { TableObject, ColumnObject, CameraObject, PegbarObject };

  TExpressionGrammar();
  virtual ~TExpressionGrammar();
  TExpressionGrammar(const TExpressionGrammar &)            = delete;
  TExpressionGrammar &operator=(const TExpressionGrammar &) = delete;

  // The curve of the channel (0 .. 10, the order of the stage objects'
  // channels, angle first) of the object of that kind and 0-based index
  // (0 for the table); null when the sheet has no such object.
  virtual TDoubleParam *getObjectChannel(ObjectKind kind, int index, int channel) const;
  // The curve "fx.<fxId>.<path>" names; null when there is none.
  virtual TDoubleParam *getFxParam(const std::string &fxId,
                                   const std::vector<std::string> &path) const;

  // False once the grammar is destroyed: curves keep a plain pointer to it,
  // and a curve can outlive its sheet (in an undo record, say).
  static bool isAlive(const TExpressionGrammar *grammar);
};

// The tokens of an expression text; offsets are in bytes.
class TExpressionToken {
public:
  enum Type { Number, Name, Quoted, Operator, Bad };
  Type m_type;
  int m_begin, m_end;
  std::string m_text;
};

std::vector<TExpressionToken> tokenizeExpression(const std::string &text);

// One reference of an expression: the bytes of its name in the text, the
// 0-based column it names (-1 for other objects and fxs) and its curve (null
// when the grammar finds none, or there is no grammar).
class TExpressionReference {
public:
  int m_begin = 0, m_end = 0;
  int m_columnIndex  = -1;
  TDoubleParam *m_param = nullptr;
};

class TExpression {
  const TExpressionGrammar *m_grammar = nullptr;
  std::string m_text;

public:
  TExpression() = default;

  void setGrammar(const TExpressionGrammar *grammar) { m_grammar = grammar; }
  const TExpressionGrammar *getGrammar() const { return m_grammar; }

  void setText(const std::string &text) { m_text = text; }
  const std::string &getText() const { return m_text; }

  bool isValid() const;
  // Why the text does not parse, with the byte offset where it went wrong;
  // empty for a valid text.
  std::string getError(int *position = nullptr) const;
  // In the order of the text; nothing when it does not parse.
  std::vector<TExpressionReference> getReferences() const;
};

// The 0-based indices of the columns and the curves the expression refers to,
// added to the two sets. Nothing for a text that does not parse.
void referenceParams(const TExpression &expr, QSet<int> &columnIndices,
                     QSet<TDoubleParam *> &params);

// Whether the expression's value depends on the curve, directly or through
// the expressions of the curves it refers to.
bool dependsOn(const TExpression &expr, TDoubleParam *param);

// The text with, at every place where a name starts (never inside a quoted
// piece), the longest key of the table that starts there replaced by its
// value, all in one pass: replacements are never replaced again.
std::string replaceNamePrefixes(const std::string &text,
                                const std::map<std::string, std::string> &table);

// The value of the text at the frame (0-based: the text's "frame" reads one
// more), its names resolved with the grammar. False, with the reason in
// error, when the text does not parse, names a curve the grammar does not
// find, or comes to no finite number. Parsed texts are kept, so evaluating
// the same text again costs no parsing; any thread may call it.
bool calculateExpression(const std::string &text, const TExpressionGrammar *grammar, double frame,
                         double &value, std::string &error);

// Every curve of the parameter (the members of a parameter set included), or
// of the fx, resolves its names with the grammar from now on.
void setParamGrammar(TParam *param, const TExpressionGrammar *grammar);
void setFxGrammar(TFx *fx, const TExpressionGrammar *grammar);
