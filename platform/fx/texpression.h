#pragma once

// Expressions of animation curves: a text such as "col1.x * 2 + frame" whose
// names a grammar resolves to columns, the channels of stage objects and the
// parameters of fxs.

#include <QSet>

#include <map>
#include <string>

class TDoubleParam;

// The names an expression can use. A grammar belongs to one xsheet (its stage
// object tree makes it) and resolves the object and fx names against it.
class TExpressionGrammar {
public:
  virtual ~TExpressionGrammar() = default;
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
