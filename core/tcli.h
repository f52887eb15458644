#pragma once

// Command-line parsing. A program declares its qualifiers (a switch followed
// by one value) and positional arguments, groups them into usage lines and
// lets a Usage parse argv against them. Elements are owned by the caller and
// must outlive the Usage that refers to them.

#include "tfilepath.h"

#include <ostream>
#include <string>
#include <vector>

namespace TCli {

// Thrown by value while fetching values; Usage::parse reports it.
class UsageError {
public:
  explicit UsageError(const std::string &message) : m_message(message) {}
  const std::string &getError() const { return m_message; }

private:
  std::string m_message;
};

class UsageElement {
public:
  // name: the switch and a placeholder word ("-layout filename"), or the
  // argument's name.
  UsageElement(const std::string &name, const std::string &help);
  virtual ~UsageElement();

  UsageElement(const UsageElement &)            = delete;
  UsageElement &operator=(const UsageElement &) = delete;

  const std::string &getName() const { return m_name; }
  const std::string &getHelp() const { return m_help; }
  // False until the element is found on the command line.
  bool isSelected() const { return m_selected; }
  void select() { m_selected = true; }

  virtual bool isHidden() const { return false; }
  virtual bool isSwitcher() const { return false; }
  virtual bool isArgument() const { return false; }
  virtual bool isMultiArgument() const { return false; }
  // The element as it appears in a usage line.
  virtual void print(std::ostream &out) const;
  virtual void printHelpLine(std::ostream &out) const;
  virtual void dumpValue(std::ostream &out) const = 0;
  // Empty value, not selected.
  virtual void resetValue() { m_selected = false; }
  // Takes the element's value out of argv, where index is the element's own
  // position; what it takes is removed and argc shrinks accordingly.
  virtual void fetch(int index, int &argc, char *argv[]) = 0;

protected:
  std::string m_name;
  std::string m_help;
  bool m_selected = false;
};

class Qualifier : public UsageElement {
public:
  Qualifier(const std::string &name, const std::string &help) : UsageElement(name, help) {}

  // A qualifier without help text is left out of the help.
  bool isHidden() const override { return m_help.empty(); }
  bool isSwitcher() const override { return m_switcher; }
  void print(std::ostream &out) const override;

  // The first word of the name: what the command line holds ("-layout").
  std::string getSwitch() const;

protected:
  bool m_switcher = false;
};

namespace detail {
// The text of a command-line word decoded from the local 8-bit encoding.
void decodeWord(const char *word, std::string &value);
void decodeWord(const char *word, TFilePath &value);
// Removes count entries at index; the terminating null entry moves too.
void removeWords(int index, int count, int &argc, char *argv[]);
}  // namespace detail

template <class T>
class QualifierT final : public Qualifier {
public:
  QualifierT(const std::string &name, const std::string &help) : Qualifier(name, help) {}

  const T &getValue() const { return m_value; }

  void dumpValue(std::ostream &out) const override {
    out << m_name << " = " << (m_selected ? "on" : "off") << " : " << m_value << "\n";
  }
  void resetValue() override {
    m_value = T();
    Qualifier::resetValue();
  }
  void fetch(int index, int &argc, char *argv[]) override {
    if (index + 1 >= argc) throw UsageError("missing argument");
    detail::decodeWord(argv[index + 1], m_value);
    detail::removeWords(index, 2, argc, argv);
  }

private:
  T m_value = T();
};

class Argument : public UsageElement {
public:
  Argument(const std::string &name, const std::string &help) : UsageElement(name, help) {}

  bool isArgument() const override { return true; }
  // Assigns the word at index and removes it.
  void fetch(int index, int &argc, char *argv[]) override;
  // False when the text is not a valid value.
  virtual bool assign(char *text) = 0;
};

template <class T>
class ArgumentT final : public Argument {
public:
  ArgumentT(const std::string &name, const std::string &help) : Argument(name, help) {}

  const T &getValue() const { return m_value; }
  operator T() const { return m_value; }

  void dumpValue(std::ostream &out) const override { out << m_name << " = " << m_value << "\n"; }
  void resetValue() override {
    m_value = T();
    Argument::resetValue();
  }
  bool assign(char *text) override {
    detail::decodeWord(text, m_value);
    return true;
  }

private:
  T m_value = T();
};

// One accepted form of the command line: its qualifiers and arguments in
// order. Copies share the elements.
class UsageLine {
public:
  UsageLine() = default;

  // A new line with the element appended.
  UsageLine operator+(UsageElement &element) const;

  int getCount() const { return int(m_elements.size()); }
  UsageElement *operator[](int i) const { return m_elements[i]; }

private:
  std::vector<UsageElement *> m_elements;
};

class Usage {
public:
  explicit Usage(const std::string &programName);
  ~Usage();

  Usage(const Usage &)            = delete;
  Usage &operator=(const Usage &) = delete;

  void add(const UsageLine &line);

  // True when argv matches one of the usage lines: the elements found are
  // selected and hold their values, every other element is reset, and argv
  // keeps only the words no element took (the program name). Otherwise the
  // error and the usage are written to err and false is returned. "-help"
  // alone prints the usage and also returns false.
  bool parse(int &argc, char *argv[], std::ostream &err);

  void print(std::ostream &out) const;
  void dumpValues(std::ostream &out) const;

private:
  std::vector<UsageElement *> allElements() const;
  const UsageLine *matchingLine(int argumentCount) const;

  std::string m_programName;
  std::vector<UsageLine> m_lines;
};

}  // namespace TCli
