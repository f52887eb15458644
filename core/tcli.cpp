#include "tcli.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace TCli {

UsageElement::UsageElement(const std::string &name, const std::string &help)
    : m_name(name), m_help(help) {}

UsageElement::~UsageElement() = default;

void UsageElement::print(std::ostream &out) const { out << m_name; }

void UsageElement::printHelpLine(std::ostream &out) const {
  out << "  " << m_name;
  if (!m_help.empty()) out << "\n      " << m_help;
  out << "\n";
}

void Qualifier::print(std::ostream &out) const { out << "[" << m_name << "]"; }

std::string Qualifier::getSwitch() const { return m_name.substr(0, m_name.find(' ')); }

void Argument::fetch(int index, int &argc, char *argv[]) {
  if (index >= argc) throw UsageError("missing argument");
  if (!assign(argv[index])) throw UsageError(std::string("bad argument: ") + argv[index]);
  detail::removeWords(index, 1, argc, argv);
}

namespace detail {

void decodeWord(const char *word, std::string &value) {
  value = QString::fromLocal8Bit(word).toStdString();
}

void decodeWord(const char *word, TFilePath &value) {
  value = TFilePath(QString::fromLocal8Bit(word));
}

void removeWords(int index, int count, int &argc, char *argv[]) {
  // argv[argc] is the null entry, which moves down with the rest.
  for (int i = index; i + count <= argc; ++i) argv[i] = argv[i + count];
  argc -= count;
}

}  // namespace detail

UsageLine UsageLine::operator+(UsageElement &element) const {
  UsageLine line(*this);
  line.m_elements.push_back(&element);
  return line;
}

Usage::Usage(const std::string &programName) : m_programName(programName) {}

Usage::~Usage() = default;

void Usage::add(const UsageLine &line) { m_lines.push_back(line); }

std::vector<UsageElement *> Usage::allElements() const {
  std::vector<UsageElement *> elements;
  for (const UsageLine &line : m_lines)
    for (int i = 0; i < line.getCount(); ++i)
      if (std::find(elements.begin(), elements.end(), line[i]) == elements.end())
        elements.push_back(line[i]);
  return elements;
}

// The first line that allows every selected qualifier and has exactly that
// many arguments.
const UsageLine *Usage::matchingLine(int argumentCount) const {
  const std::vector<UsageElement *> elements = allElements();
  for (const UsageLine &line : m_lines) {
    int arguments = 0;
    bool multi    = false;
    std::vector<UsageElement *> inLine;
    for (int i = 0; i < line.getCount(); ++i) {
      inLine.push_back(line[i]);
      if (line[i]->isArgument()) {
        ++arguments;
        multi = multi || line[i]->isMultiArgument();
      }
    }
    bool qualifiersFit = true;
    for (UsageElement *e : elements)
      if (!e->isArgument() && e->isSelected() &&
          std::find(inLine.begin(), inLine.end(), e) == inLine.end())
        qualifiersFit = false;
    if (!qualifiersFit) continue;
    if (arguments == argumentCount || (multi && argumentCount >= arguments)) return &line;
  }
  return nullptr;
}

bool Usage::parse(int &argc, char *argv[], std::ostream &err) {
  const std::vector<UsageElement *> elements = allElements();
  for (UsageElement *e : elements) e->resetValue();

  if (argc == 2 && (std::strcmp(argv[1], "-help") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    print(err);
    return false;
  }

  try {
    // Qualifiers first, wherever they stand; what remains are the arguments.
    int i = 1;
    while (i < argc) {
      const std::string word = argv[i];
      Qualifier *found       = nullptr;
      for (UsageElement *e : elements) {
        Qualifier *q = e->isArgument() ? nullptr : dynamic_cast<Qualifier *>(e);
        if (q && q->getSwitch() == word) {
          found = q;
          break;
        }
      }
      if (!found) {
        if (word.size() > 1 && word[0] == '-') throw UsageError("unknown qualifier: " + word);
        ++i;
        continue;
      }
      if (found->isSelected()) throw UsageError("qualifier given twice: " + word);
      found->select();
      found->fetch(i, argc, argv);
    }

    const UsageLine *line = matchingLine(argc - 1);
    if (!line) throw UsageError("the arguments match no usage");
    for (int k = 0; k < line->getCount(); ++k) {
      UsageElement *e = (*line)[k];
      if (!e->isArgument()) continue;
      e->select();
      e->fetch(1, argc, argv);
    }
  } catch (const UsageError &e) {
    for (UsageElement *el : elements) el->resetValue();
    err << m_programName << ": " << e.getError() << "\n";
    print(err);
    return false;
  }
  return true;
}

void Usage::print(std::ostream &out) const {
  out << "Usage:\n";
  for (const UsageLine &line : m_lines) {
    out << "  " << m_programName;
    for (int i = 0; i < line.getCount(); ++i) {
      if (line[i]->isHidden()) continue;
      out << " ";
      line[i]->print(out);
    }
    out << "\n";
  }
  const std::vector<UsageElement *> elements = allElements();
  if (!elements.empty()) out << "\n";
  for (UsageElement *e : elements)
    if (!e->isHidden()) e->printHelpLine(out);
}

void Usage::dumpValues(std::ostream &out) const {
  for (UsageElement *e : allElements()) e->dumpValue(out);
}

}  // namespace TCli
