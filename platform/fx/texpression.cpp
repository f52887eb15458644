#include "texpression.h"

#include "tdoubleparam.h"
#include "tfx.h"
#include "tparamcontainer.h"

#include "tunit.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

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

int exprFunctionIndex(const std::string &name) {
  for (size_t i = 0; i < sizeof(exprFunctions) / sizeof(exprFunctions[0]); ++i)
    if (name == exprFunctions[i].m_name) return int(i);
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

// The compiled form of an expression: a program for a stack machine, so
// that evaluating costs no recursion whatever the length of the text.
enum class ExprOp : unsigned char {
  Number,       // push m_number
  Frame,        // push the 1-based frame
  Reference,    // push reference m_arg, at the frame popped when m_flag
  Function,     // replace the arguments by exprFunctions[m_arg] of them
  Negate,
  Not,
  Add,
  Subtract,
  Multiply,
  Divide,
  Remainder,
  Power,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Equal,
  NotEqual,
  ToBool,
  JumpIfZeroKeep,     // jump to m_arg leaving the top when it is 0
  JumpIfNonZeroKeep,  // jump to m_arg leaving the top when it is not 0
  Pop,
  JumpIfZeroPop,  // pop; jump to m_arg when it was 0
  Jump
};

struct ExprInstruction {
  ExprOp m_op;
  bool m_flag;
  int m_arg;
  double m_number;
};

struct ExprProgramReference {
  std::string m_text;
  bool m_isFx = false;
  TExpressionGrammar::ObjectKind m_kind = TExpressionGrammar::TableObject;
  int m_index = 0, m_channel = 0;
  std::string m_fxId;
  std::vector<std::string> m_path;
};

struct ExprProgram {
  std::vector<ExprInstruction> m_code;
  std::vector<ExprProgramReference> m_references;
  std::string m_error;  // the text does not parse when set
};

class ExprParser {
  const std::vector<TExpressionToken> &m_tokens;
  const TExpressionGrammar *m_grammar;
  const int m_textSize;
  size_t m_pos = 0;
  int m_depth  = 0;
  ExprProgram *m_program;

public:
  std::vector<TExpressionReference> m_references;
  std::string m_error;
  int m_errorPos = -1;

  ExprParser(const std::vector<TExpressionToken> &tokens, const TExpressionGrammar *grammar,
             int textSize, ExprProgram *program = nullptr)
      : m_tokens(tokens)
      , m_grammar(TExpressionGrammar::isAlive(grammar) ? grammar : nullptr)
      , m_textSize(textSize)
      , m_program(program) {}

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
  // Accepts the first of the operators that comes next; its index, -1 for none.
  int acceptOne(std::initializer_list<const char *> ops) {
    int index = 0;
    for (const char *op : ops) {
      if (accept(op)) return index;
      ++index;
    }
    return -1;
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

  // Emitting. Without a program only the form is checked.
  int put(ExprOp op, int arg = 0, double number = 0, bool flag = false) {
    if (!m_program) return -1;
    m_program->m_code.push_back(ExprInstruction{op, flag, arg, number});
    return int(m_program->m_code.size()) - 1;
  }
  int here() const { return m_program ? int(m_program->m_code.size()) : 0; }
  void patch(int at, int target) {
    if (m_program && at >= 0) m_program->m_code[size_t(at)].m_arg = target;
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
    const int toElse = put(ExprOp::JumpIfZeroPop);
    if (!expression()) return false;
    const int toEnd = put(ExprOp::Jump);
    patch(toElse, here());
    if (!expect(":") || !expression()) return false;
    patch(toEnd, here());
    return true;
  }
  bool orExpr() {
    if (!andExpr()) return false;
    while (accept("||")) {
      put(ExprOp::ToBool);
      const int toEnd = put(ExprOp::JumpIfNonZeroKeep);
      put(ExprOp::Pop);
      if (!andExpr()) return false;
      put(ExprOp::ToBool);
      patch(toEnd, here());
    }
    return true;
  }
  bool andExpr() {
    if (!compare()) return false;
    while (accept("&&")) {
      put(ExprOp::ToBool);
      const int toEnd = put(ExprOp::JumpIfZeroKeep);
      put(ExprOp::Pop);
      if (!compare()) return false;
      put(ExprOp::ToBool);
      patch(toEnd, here());
    }
    return true;
  }
  bool compare() {
    if (!sum()) return false;
    static const ExprOp ops[] = {ExprOp::Equal,     ExprOp::NotEqual, ExprOp::LessEqual,
                                 ExprOp::GreaterEqual, ExprOp::Less,  ExprOp::Greater};
    const int op = acceptOne({"==", "!=", "<=", ">=", "<", ">"});
    if (op < 0) return true;
    if (!sum()) return false;
    put(ops[op]);
    return true;
  }
  bool sum() {
    if (!product()) return false;
    for (int op; (op = acceptOne({"+", "-"})) >= 0;) {
      if (!product()) return false;
      put(op == 0 ? ExprOp::Add : ExprOp::Subtract);
    }
    return true;
  }
  bool product() {
    if (!unary()) return false;
    static const ExprOp ops[] = {ExprOp::Multiply, ExprOp::Divide, ExprOp::Remainder};
    for (int op; (op = acceptOne({"*", "/", "%"})) >= 0;) {
      if (!unary()) return false;
      put(ops[op]);
    }
    return true;
  }
  bool unary() {
    const Nesting nesting(m_depth);
    if (m_depth > maxDepth) return fail("The expression is nested too deeply.");
    const int op = acceptOne({"-", "+", "!"});
    if (op >= 0) {
      if (!unary()) return false;
      if (op == 0) put(ExprOp::Negate);
      if (op == 2) put(ExprOp::Not);
      return true;
    }
    if (!primary()) return false;
    if (accept("^")) {
      if (!unary()) return false;
      put(ExprOp::Power);
    }
    return true;
  }
  bool primary() {
    if (atEnd()) return fail("The expression ends too soon.");
    const TExpressionToken &token = current();
    switch (token.m_type) {
    case TExpressionToken::Number:
      ++m_pos;
      // The C locale's decimal point, whatever the user's.
      put(ExprOp::Number, 0, QByteArray::fromStdString(token.m_text).toDouble());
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
    if (text == "frame") {
      put(ExprOp::Frame);
      return true;
    }
    const int function = exprFunctionIndex(text);
    if (function >= 0) {
      const int arity = exprFunctions[function].m_arity;
      if (!expect("(")) return false;
      for (int a = 0; a < arity; ++a)
        if ((a > 0 && !expect(",")) || !expression()) return false;
      if (!expect(")")) return false;
      put(ExprOp::Function, function);
      return true;
    }
    TExpressionReference reference;
    reference.m_begin = token.m_begin;
    reference.m_end   = token.m_end;
    ExprProgramReference compiled;
    if (!resolve(text, reference, compiled)) {
      --m_pos;
      return fail("Unknown name \"" + text + "\".");
    }
    m_references.push_back(reference);
    const int index = m_program ? int(m_program->m_references.size()) : 0;
    if (m_program) {
      compiled.m_text = text;
      m_program->m_references.push_back(compiled);
    }
    // The curve read at another frame.
    if (accept("(")) {
      if (!expression() || !expect(")")) return false;
      put(ExprOp::Reference, index, 0, true);
      return true;
    }
    put(ExprOp::Reference, index);
    return true;
  }

  bool resolve(const std::string &text, TExpressionReference &reference,
               ExprProgramReference &compiled) const {
    const std::vector<std::string> parts = exprSplitName(text);
    if (parts[0] == "fx") {
      if (parts.size() < 3) return false;
      compiled.m_isFx = true;
      compiled.m_fxId = parts[1];
      compiled.m_path.assign(parts.begin() + 2, parts.end());
      if (m_grammar) reference.m_param = m_grammar->getFxParam(compiled.m_fxId, compiled.m_path);
      return true;
    }
    TExpressionGrammar::ObjectKind kind = TExpressionGrammar::TableObject;
    int index                           = 0;
    if (parts.size() != 2 || !exprParseObject(parts[0], kind, index)) return false;
    const int channel = exprChannel(parts[1]);
    if (channel < 0) return false;
    if (kind == TExpressionGrammar::ColumnObject) reference.m_columnIndex = index;
    compiled.m_kind    = kind;
    compiled.m_index   = index;
    compiled.m_channel = channel;
    if (m_grammar) reference.m_param = m_grammar->getObjectChannel(kind, index, channel);
    return true;
  }
};

// Parsed texts, shared by every curve and thread. A scene holds few distinct
// texts; the table starts afresh should it ever grow past its bound.
std::shared_ptr<const ExprProgram> exprCompiled(const std::string &text) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const ExprProgram>> programs;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = programs.find(text);
    if (found != programs.end()) return found->second;
  }
  auto program                               = std::make_shared<ExprProgram>();
  const std::vector<TExpressionToken> tokens = tokenizeExpression(text);
  ExprParser parser(tokens, nullptr, int(text.size()), program.get());
  if (!parser.run()) {
    program->m_code.clear();
    program->m_references.clear();
    program->m_error = parser.m_error;
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (programs.size() >= 4096) programs.clear();
  programs.emplace(text, program);
  return program;
}

const double exprPi = 3.14159265358979323846;
double exprDegrees(double radians) { return radians * (180.0 / exprPi); }
double exprRadians(double degrees) { return degrees * (exprPi / 180.0); }

// The function of that index of exprFunctions over its arguments.
double exprApply(int function, const double *a) {
  switch (function) {
  case 0: return std::sin(exprRadians(a[0]));
  case 1: return std::cos(exprRadians(a[0]));
  case 2: return std::tan(exprRadians(a[0]));
  case 3: return exprDegrees(std::asin(a[0]));
  case 4: return exprDegrees(std::acos(a[0]));
  case 5: return exprDegrees(std::atan(a[0]));
  case 6: return std::exp(a[0]);
  case 7: return std::log(a[0]);
  case 8: return std::log10(a[0]);
  case 9: return std::sqrt(a[0]);
  case 10: return std::abs(a[0]);
  case 11: return std::floor(a[0]);
  case 12: return std::ceil(a[0]);
  case 13: return std::round(a[0]);
  case 14: return a[0] > 0 ? 1.0 : a[0] < 0 ? -1.0 : 0.0;
  case 15: return exprDegrees(std::atan2(a[0], a[1]));
  case 16: return std::pow(a[0], a[1]);
  case 17: return std::min(a[0], a[1]);
  case 18: return std::max(a[0], a[1]);
  case 19: return std::max(a[1], std::min(a[0], a[2]));
  default: return std::numeric_limits<double>::quiet_NaN();
  }
}

TDoubleParam *exprCurve(const ExprProgramReference &reference, const TExpressionGrammar *grammar) {
  if (!grammar) return nullptr;
  return reference.m_isFx
             ? grammar->getFxParam(reference.m_fxId, reference.m_path)
             : grammar->getObjectChannel(reference.m_kind, reference.m_index, reference.m_channel);
}

// A curve's value at the 0-based frame, in the unit its measure shows.
double exprCurveValue(const TDoubleParam *curve, double frame) {
  const double value = curve->getValue(frame);
  const TMeasure *measure = curve->getMeasure();
  const TUnit *unit       = measure ? measure->getCurrentUnit() : nullptr;
  return unit ? unit->convertTo(value) : value;
}

bool exprRun(const ExprProgram &program, const TExpressionGrammar *grammar, double frame,
             double &value, std::string &error) {
  const std::vector<ExprInstruction> &code = program.m_code;
  // Each curve is looked up once per run.
  std::vector<TDoubleParam *> curves(program.m_references.size(), nullptr);
  std::vector<bool> looked(program.m_references.size(), false);
  std::vector<double> stack;
  stack.reserve(16);
  auto pop = [&stack]() {
    const double v = stack.back();
    stack.pop_back();
    return v;
  };
  for (size_t pc = 0; pc < code.size(); ++pc) {
    const ExprInstruction &in = code[pc];
    switch (in.m_op) {
    case ExprOp::Number:
      stack.push_back(in.m_number);
      break;
    case ExprOp::Frame:
      stack.push_back(frame + 1);
      break;
    case ExprOp::Reference: {
      const size_t r = size_t(in.m_arg);
      if (!looked[r]) {
        curves[r] = exprCurve(program.m_references[r], grammar);
        looked[r] = true;
      }
      if (!curves[r]) {
        error = "\"" + program.m_references[r].m_text + "\" names no curve of this scene.";
        return false;
      }
      const double at = in.m_flag ? pop() - 1 : frame;
      if (!std::isfinite(at)) {
        error = "\"" + program.m_references[r].m_text + "\" is read at no frame.";
        return false;
      }
      stack.push_back(exprCurveValue(curves[r], at));
      break;
    }
    case ExprOp::Function: {
      const int arity = exprFunctions[in.m_arg].m_arity;
      double args[3] = {0, 0, 0};
      for (int a = arity - 1; a >= 0; --a) args[a] = pop();
      stack.push_back(exprApply(in.m_arg, args));
      break;
    }
    case ExprOp::Negate:
      stack.back() = -stack.back();
      break;
    case ExprOp::Not:
      stack.back() = stack.back() == 0 ? 1 : 0;
      break;
    case ExprOp::ToBool:
      stack.back() = stack.back() != 0 ? 1 : 0;
      break;
    case ExprOp::Pop:
      stack.pop_back();
      break;
    case ExprOp::JumpIfZeroKeep:
      if (stack.back() == 0) pc = size_t(in.m_arg) - 1;
      break;
    case ExprOp::JumpIfNonZeroKeep:
      if (stack.back() != 0) pc = size_t(in.m_arg) - 1;
      break;
    case ExprOp::JumpIfZeroPop:
      if (pop() == 0) pc = size_t(in.m_arg) - 1;
      break;
    case ExprOp::Jump:
      pc = size_t(in.m_arg) - 1;
      break;
    default: {
      const double b = pop(), a = pop();
      double r       = 0;
      switch (in.m_op) {
      case ExprOp::Add: r = a + b; break;
      case ExprOp::Subtract: r = a - b; break;
      case ExprOp::Multiply: r = a * b; break;
      case ExprOp::Divide: r = a / b; break;
      case ExprOp::Remainder: r = std::fmod(a, b); break;
      case ExprOp::Power: r = std::pow(a, b); break;
      case ExprOp::Less: r = a < b; break;
      case ExprOp::LessEqual: r = a <= b; break;
      case ExprOp::Greater: r = a > b; break;
      case ExprOp::GreaterEqual: r = a >= b; break;
      case ExprOp::Equal: r = a == b; break;
      case ExprOp::NotEqual: r = a != b; break;
      default: break;
      }
      stack.push_back(r);
    }
    }
  }
  if (stack.size() != 1 || !std::isfinite(stack.back())) {
    error = "The expression gives no finite number here.";
    return false;
  }
  value = stack.back();
  return true;
}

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

bool calculateExpression(const std::string &text, const TExpressionGrammar *grammar, double frame,
                         double &value, std::string &error) {
  const std::shared_ptr<const ExprProgram> program = exprCompiled(text);
  if (!program->m_error.empty()) {
    error = program->m_error;
    return false;
  }
  return exprRun(*program, TExpressionGrammar::isAlive(grammar) ? grammar : nullptr, frame, value,
                 error);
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
