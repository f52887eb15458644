#include "texpression.h"

#include "tdoubleparam.h"
#include "tfx.h"
#include "tparamcontainer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

// Grammar liveness -------------------------------------------------------

namespace {

std::mutex &exprGrammarMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<const TExpressionGrammar *> &exprLiveGrammars() {
  static std::set<const TExpressionGrammar *> grammars;
  return grammars;
}

}  // namespace

TExpressionGrammar::TExpressionGrammar() {
  std::lock_guard<std::mutex> lock(exprGrammarMutex());
  exprLiveGrammars().insert(this);
}

TExpressionGrammar::~TExpressionGrammar() {
  std::lock_guard<std::mutex> lock(exprGrammarMutex());
  exprLiveGrammars().erase(this);
}

TDoubleParam *TExpressionGrammar::getObjectChannel(ObjectKind, int, int) const { return nullptr; }

TDoubleParam *TExpressionGrammar::getFxParam(const std::string &,
                                             const std::vector<std::string> &) const {
  return nullptr;
}

bool TExpressionGrammar::isAlive(const TExpressionGrammar *grammar) {
  if (!grammar) return false;
  std::lock_guard<std::mutex> lock(exprGrammarMutex());
  return exprLiveGrammars().count(grammar) > 0;
}

// Tokens -----------------------------------------------------------------

namespace {

bool exprIsDigit(char c) { return c >= '0' && c <= '9'; }
bool exprIsIdStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool exprIsIdChar(char c) { return exprIsIdStart(c) || exprIsDigit(c); }

}  // namespace

std::vector<TExpressionToken> tokenizeExpression(const std::string &text) {
  std::vector<TExpressionToken> tokens;
  const int n = int(text.size());
  int i       = 0;
  auto at     = [&](int k) { return k < n ? text[size_t(k)] : '\0'; };
  while (i < n) {
    const char c = text[size_t(i)];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    const int begin             = i;
    TExpressionToken::Type type = TExpressionToken::Operator;
    if (exprIsDigit(c) || (c == '.' && exprIsDigit(at(i + 1)))) {
      type = TExpressionToken::Number;
      while (exprIsDigit(at(i))) ++i;
      if (at(i) == '.') {
        ++i;
        while (exprIsDigit(at(i))) ++i;
      }
      if ((at(i) == 'e' || at(i) == 'E') &&
          (exprIsDigit(at(i + 1)) ||
           ((at(i + 1) == '+' || at(i + 1) == '-') && exprIsDigit(at(i + 2))))) {
        i += 2;
        while (exprIsDigit(at(i))) ++i;
      }
      // "2col1" is no number followed by a name: no name starts inside it.
      if (exprIsIdChar(at(i)) || at(i) == '.') {
        type = TExpressionToken::Bad;
        while (exprIsIdChar(at(i)) || at(i) == '.') ++i;
      }
    } else if (exprIsIdStart(c)) {
      type = TExpressionToken::Name;
      ++i;
      for (;;) {
        while (exprIsIdChar(at(i))) ++i;
        if (at(i) == '.' && exprIsIdStart(at(i + 1)))
          ++i;
        else
          break;
      }
    } else if (c == '"') {
      // An unclosed quote runs to the end of the text.
      type = TExpressionToken::Quoted;
      ++i;
      while (i < n && text[size_t(i)] != '"') ++i;
      if (i < n) ++i;
    } else {
      static const char *const twoChars[] = {"<=", ">=", "==", "!=", "&&", "||"};
      bool two                            = false;
      for (const char *op : twoChars)
        if (c == op[0] && at(i + 1) == op[1]) two = true;
      if (two)
        i += 2;
      else {
        ++i;
        if (!std::strchr("+-*/%^(),?:<>!", c)) type = TExpressionToken::Bad;
      }
    }
    tokens.push_back(TExpressionToken{type, begin, i, text.substr(size_t(begin), size_t(i - begin))});
  }
  return tokens;
}

// Parsing ----------------------------------------------------------------

namespace {

struct ExprChannelName {
  const char *m_name;
  int m_channel;
};

// In the stage objects' channel order: angle, x, y, z, so, scalex, scaley,
// scale, path, shearx, sheary.
const ExprChannelName exprChannelNames[] = {
    {"angle", 0},  {"ang", 0},     {"rot", 0},  {"x", 1},       {"y", 2},     {"z", 3},
    {"so", 4},     {"scalex", 5},  {"sx", 5},   {"scaley", 6},  {"sy", 6},    {"scale", 7},
    {"sc", 7},     {"path", 8},    {"pos", 8},  {"shearx", 9},  {"shx", 9},   {"sheary", 10},
    {"shy", 10}};

struct ExprFunction {
  const char *m_name;
  int m_arity;
};

const ExprFunction exprFunctions[] = {
    {"sin", 1},   {"cos", 1},  {"tan", 1},   {"asin", 1},  {"acos", 1}, {"atan", 1},
    {"exp", 1},   {"ln", 1},   {"log", 1},   {"sqrt", 1},  {"abs", 1},  {"floor", 1},
    {"ceil", 1},  {"round", 1}, {"sign", 1}, {"atan2", 2}, {"pow", 2},  {"min", 2},
    {"max", 2},   {"clamp", 3}};

int exprFunctionArity(const std::string &name) {
  for (const ExprFunction &f : exprFunctions)
    if (name == f.m_name) return f.m_arity;
  return -1;
}

int exprChannel(const std::string &name) {
  for (const ExprChannelName &c : exprChannelNames)
    if (name == c.m_name) return c.m_channel;
  return -1;
}

std::vector<std::string> exprSplitName(const std::string &name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = name.find('.', start);
    parts.push_back(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// "col12" -> column object 11. False for anything that names no object.
bool exprParseObject(const std::string &word, TExpressionGrammar::ObjectKind &kind, int &index) {
  if (word == "table" || word == "tab") {
    kind  = TExpressionGrammar::TableObject;
    index = 0;
    return true;
  }
  size_t digits = 0;
  while (digits < word.size() && !exprIsDigit(word[digits])) ++digits;
  const std::string phrase = word.substr(0, digits), number = word.substr(digits);
  if (number.empty() || number[0] == '0' || number.size() > 6) return false;
  for (char c : number)
    if (!exprIsDigit(c)) return false;
  if (phrase == "col")
    kind = TExpressionGrammar::ColumnObject;
  else if (phrase == "cam" || phrase == "camera")
    kind = TExpressionGrammar::CameraObject;
  else if (phrase == "peg" || phrase == "pegbar")
    kind = TExpressionGrammar::PegbarObject;
  else
    return false;
  index = std::stoi(number) - 1;
  return true;
}

class ExprParser {
  const std::vector<TExpressionToken> &m_tokens;
  const TExpressionGrammar *m_grammar;
  const int m_textSize;
  size_t m_pos = 0;
  int m_depth  = 0;

public:
  std::vector<TExpressionReference> m_references;
  std::string m_error;
  int m_errorPos = -1;

  ExprParser(const std::vector<TExpressionToken> &tokens, const TExpressionGrammar *grammar,
             int textSize)
      : m_tokens(tokens)
      , m_grammar(TExpressionGrammar::isAlive(grammar) ? grammar : nullptr)
      , m_textSize(textSize) {}

  bool run() {
    if (m_tokens.empty()) return fail("The expression is empty.");
    if (!expression()) return false;
    if (m_pos < m_tokens.size()) return fail("Unexpected \"" + current().m_text + "\".");
    return true;
  }

private:
  const TExpressionToken &current() const { return m_tokens[m_pos]; }
  bool atEnd() const { return m_pos >= m_tokens.size(); }
  bool isOp(const char *op) const {
    return !atEnd() && current().m_type == TExpressionToken::Operator && current().m_text == op;
  }
  bool accept(const char *op) {
    if (!isOp(op)) return false;
    ++m_pos;
    return true;
  }
  bool fail(const std::string &message) {
    if (m_error.empty()) {
      m_error    = message;
      m_errorPos = atEnd() ? m_textSize : current().m_begin;
    }
    return false;
  }
  bool expect(const char *op) {
    if (accept(op)) return true;
    return fail(std::string("\"") + op + "\" expected.");
  }

  // Texts come from scene files too: a hostile nesting must not exhaust the
  // stack.
  struct Nesting {
    int &m_depth;
    explicit Nesting(int &depth) : m_depth(++depth) {}
    ~Nesting() { --m_depth; }
  };
  static const int maxDepth = 256;

  bool expression() {
    const Nesting nesting(m_depth);
    if (m_depth > maxDepth) return fail("The expression is nested too deeply.");
    if (!orExpr()) return false;
    if (!accept("?")) return true;
    return expression() && expect(":") && expression();
  }
  bool orExpr() {
    if (!andExpr()) return false;
    while (accept("||"))
      if (!andExpr()) return false;
    return true;
  }
  bool andExpr() {
    if (!compare()) return false;
    while (accept("&&"))
      if (!compare()) return false;
    return true;
  }
  bool compare() {
    if (!sum()) return false;
    if (accept("==") || accept("!=") || accept("<=") || accept(">=") || accept("<") || accept(">"))
      return sum();
    return true;
  }
  bool sum() {
    if (!product()) return false;
    while (accept("+") || accept("-"))
      if (!product()) return false;
    return true;
  }
  bool product() {
    if (!unary()) return false;
    while (accept("*") || accept("/") || accept("%"))
      if (!unary()) return false;
    return true;
  }
  bool unary() {
    const Nesting nesting(m_depth);
    if (m_depth > maxDepth) return fail("The expression is nested too deeply.");
    if (accept("-") || accept("+") || accept("!")) return unary();
    if (!primary()) return false;
    if (accept("^")) return unary();
    return true;
  }
  bool primary() {
    if (atEnd()) return fail("The expression ends too soon.");
    const TExpressionToken &token = current();
    switch (token.m_type) {
    case TExpressionToken::Number:
      ++m_pos;
      return true;
    case TExpressionToken::Name:
      return name();
    case TExpressionToken::Operator:
      if (accept("(")) return expression() && expect(")");
      return fail("Unexpected \"" + token.m_text + "\".");
    case TExpressionToken::Quoted:
      return fail("Quoted text is not part of an expression.");
    default:
      return fail("Unexpected \"" + token.m_text + "\".");
    }
  }

  bool name() {
    const TExpressionToken &token = current();
    const std::string &text       = token.m_text;
    ++m_pos;
    if (text == "frame") return true;
    const int arity = exprFunctionArity(text);
    if (arity > 0) {
      if (!expect("(")) return false;
      for (int a = 0; a < arity; ++a)
        if ((a > 0 && !expect(",")) || !expression()) return false;
      return expect(")");
    }
    TExpressionReference reference;
    reference.m_begin = token.m_begin;
    reference.m_end   = token.m_end;
    if (!resolve(text, reference)) {
      --m_pos;
      return fail("Unknown name \"" + text + "\".");
    }
    m_references.push_back(reference);
    // The curve read at another frame.
    if (accept("(")) return expression() && expect(")");
    return true;
  }

  bool resolve(const std::string &text, TExpressionReference &reference) const {
    const std::vector<std::string> parts = exprSplitName(text);
    if (parts[0] == "fx") {
      if (parts.size() < 3) return false;
      if (m_grammar)
        reference.m_param = m_grammar->getFxParam(
            parts[1], std::vector<std::string>(parts.begin() + 2, parts.end()));
      return true;
    }
    TExpressionGrammar::ObjectKind kind;
    int index = 0;
    if (parts.size() != 2 || !exprParseObject(parts[0], kind, index)) return false;
    const int channel = exprChannel(parts[1]);
    if (channel < 0) return false;
    if (kind == TExpressionGrammar::ColumnObject) reference.m_columnIndex = index;
    if (m_grammar) reference.m_param = m_grammar->getObjectChannel(kind, index, channel);
    return true;
  }
};

}  // namespace

bool TExpression::isValid() const { return getError().empty(); }

std::string TExpression::getError(int *position) const {
  const std::vector<TExpressionToken> tokens = tokenizeExpression(m_text);
  ExprParser parser(tokens, m_grammar, int(m_text.size()));
  parser.run();
  if (position) *position = parser.m_errorPos;
  return parser.m_error;
}

std::vector<TExpressionReference> TExpression::getReferences() const {
  const std::vector<TExpressionToken> tokens = tokenizeExpression(m_text);
  ExprParser parser(tokens, m_grammar, int(m_text.size()));
  if (!parser.run()) return {};
  return parser.m_references;
}

void referenceParams(const TExpression &expr, QSet<int> &columnIndices,
                     QSet<TDoubleParam *> &params) {
  for (const TExpressionReference &reference : expr.getReferences()) {
    if (reference.m_columnIndex >= 0) columnIndices.insert(reference.m_columnIndex);
    if (reference.m_param) params.insert(reference.m_param);
  }
}

namespace {

bool exprDependsOn(const TExpression &expr, TDoubleParam *param, std::set<TDoubleParam *> &visited) {
  for (const TExpressionReference &reference : expr.getReferences()) {
    TDoubleParam *curve = reference.m_param;
    if (!curve) continue;
    if (curve == param) return true;
    // Each curve is read once: curves that refer to each other end here.
    if (!visited.insert(curve).second) continue;
    for (const TDoubleKeyframe &k : curve->getKeyframes()) {
      if (k.m_type != TDoubleKeyframe::Expression && k.m_type != TDoubleKeyframe::SimilarShape)
        continue;
      TExpression inner;
      inner.setGrammar(curve->getGrammar());
      inner.setText(k.m_expressionText);
      if (exprDependsOn(inner, param, visited)) return true;
    }
  }
  return false;
}

}  // namespace

bool dependsOn(const TExpression &expr, TDoubleParam *param) {
  if (!param) return false;
  std::set<TDoubleParam *> visited;
  return exprDependsOn(expr, param, visited);
}

std::string replaceNamePrefixes(const std::string &text,
                                const std::map<std::string, std::string> &table) {
  size_t longestKey = 0;
  for (const auto &entry : table) longestKey = std::max(longestKey, entry.first.size());
  if (!longestKey) return text;
  std::string result;
  size_t copied = 0;
  for (const TExpressionToken &token : tokenizeExpression(text)) {
    if (token.m_type != TExpressionToken::Name) continue;
    // The key stays inside the name: nothing around it is ever rewritten.
    const size_t begin = size_t(token.m_begin);
    for (size_t length = std::min(longestKey, size_t(token.m_end - token.m_begin)); length > 0;
         --length) {
      auto found = table.find(text.substr(begin, length));
      if (found == table.end()) continue;
      result.append(text, copied, begin - copied);
      result += found->second;
      copied = begin + length;
      break;
    }
  }
  result.append(text, copied, std::string::npos);
  return result;
}

void setParamGrammar(TParam *param, const TExpressionGrammar *grammar) {
  if (TDoubleParam *curve = dynamic_cast<TDoubleParam *>(param))
    curve->setGrammar(grammar);
  else if (TParamSet *set = dynamic_cast<TParamSet *>(param))
    for (int i = 0; i < set->getParamCount(); ++i) setParamGrammar(set->getParam(i), grammar);
}

void setFxGrammar(TFx *fx, const TExpressionGrammar *grammar) {
  if (!fx) return;
  const TParamContainer *params = fx->getParams();
  for (int i = 0; i < params->getParamCount(); ++i) setParamGrammar(params->getParam(i), grammar);
}
