#pragma once

// The program's environment: its name and version, its system folders, and
// the named settings variables that dialogs and panels keep across runs.
//
// Folders. The stuff folder (key "ROOT") is, in this order: the folder given
// with setArgPathValue; the folder named by the root variable of the process
// environment ("QUILBOROOT"); the "quilbostuff" folder beside the program (a
// portable installation); "../share/quilbo/stuff" from the program's folder
// (an installed program); the source tree's stuff folder, for the program
// run from the top of its build folder. Every other system folder is, in this
// order: the folder given with setArgPathValue for its key; the same child of
// a stuff folder given with setArgPathValue; the process environment variable
// made of the system prefix and the key ("QUILBOPROFILES"); its child of the
// stuff folder. When the stuff folder is the source tree's or an installed
// one, the folders the program writes into (everything but "CONFIG") are
// children of the user's data folder instead, so neither a checkout nor the
// installed files receive anybody's files; start-up gives them what the stuff
// folder ships (installShippedFiles).
//
// Variables live in "env.ini" in the user's profile folder: the folder given
// with setProfileDir, else "<profiles folder>/users/<user>" when the profiles
// folder is known, else the application's configuration location. They are
// read on first use and written by saveAllEnvVariables.

#include <map>
#include <string>

class TFilePath;
class QString;
class QStringList;

namespace TEnv {

class Variable {
public:
  Variable(const std::string &name, const std::string &defaultValue);
  explicit Variable(const std::string &name);
  virtual ~Variable();

  Variable(const Variable &) = delete;
  Variable &operator=(const Variable &) = delete;

  const std::string &getName() const;
  // The stored text, or the default's when nothing is stored.
  std::string getValue() const;
  // Stores text as the value.
  void assignValue(const std::string &value);

  // The value under this name in the shared table; variables of the same
  // name share it. Opaque outside the environment's own code.
  struct Entry;

protected:
  Entry *m_entry;
  std::string m_default;
};

class IntVar final : public Variable {
public:
  IntVar(const std::string &name, int defaultValue);
  explicit IntVar(const std::string &name);
  // The default when the stored text is not a whole number.
  operator int() const;
  IntVar &operator=(int v);
};

class DoubleVar final : public Variable {
public:
  DoubleVar(const std::string &name, double defaultValue);
  explicit DoubleVar(const std::string &name);
  // The default when the stored text is not a number.
  operator double() const;
  DoubleVar &operator=(double v);
};

class StringVar final : public Variable {
public:
  StringVar(const std::string &name, const std::string &defaultValue);
  explicit StringVar(const std::string &name);
  operator std::string() const;
  StringVar &operator=(const std::string &v);
};

// Writes every variable that holds a value to the profile's "env.ini"; the
// former file stays whole when writing fails (false).
bool saveAllEnvVariables();
// Drops the values in memory and reads the file again.
void loadAllEnvVariables();

// Where "env.ini" lives. Setting a folder (empty: back to the default)
// drops the values in memory; they are read again from the new place.
void setProfileDir(const QString &folder);
QString getProfileDir();
QString getEnvFilePath();

void setRootVarName(const std::string &name);
void setSystemVarPrefix(const std::string &prefix);
std::string getRootVarName();
std::string getSystemVarPrefix();
// The program's own file, as start-up received it.
void setApplicationFileName(const std::string &path);

std::string getApplicationName();      // "Quilbo"
std::string getApplicationVersion();   // "major.minor.patch"
std::string getApplicationFullName();  // name, a blank, version

// Where the stuff folder is looked up when it is undefined: the root
// variable's name.
TFilePath getRootVarPath();
// Empty when undefined.
TFilePath getStuffDir();
TFilePath getConfigDir();
// The system folder of a key of getSystemPathMap(); empty for an unknown key
// or while the stuff folder is undefined and no folder was given.
TFilePath getSystemVarPathValue(const std::string &key);

// The system folder keys, in order, with the folder in force for each (empty
// while undefined). The keys do not carry the prefix.
std::map<std::string, std::string> getSystemPathMap();
// Overrides one system folder (an empty folder drops the override). The key
// is a key of getSystemPathMap, alone or after the system prefix
// ("QUILBOPROFILES"), or the root variable's name for the stuff folder;
// false for any other key.
bool setArgPathValue(const std::string &key, const std::string &folder);

// True when the stuff folder in force is the one beside the program.
bool getIsPortable();

// Gives the system folders that live in the user's data folder (see
// getUserDataDir) the files the stuff folder ships for them: each shipped
// file or folder with nothing at its place is copied there, and nothing that
// is there is replaced, so a user's changes stay and what went missing comes
// back. With everything in place it only looks. Folders chosen by argument or
// environment, and those inside the stuff folder, are left alone. Returns one
// message, with the system's reason, for each file that could not be copied
// or folder that could not be made.
QStringList installShippedFiles();

// Where the writable folders go while the stuff folder is the source tree's:
// "Quilbo" in the user's generic data location (~/.local/share/Quilbo).
QString getUserDataDir();

// The last resort for the stuff folder. By default it is the source tree's
// stuff folder, taken only by the program that runs from the top of the build
// folder; a folder set here is taken by any program (an empty one: never).
// Used only when the folder exists.
void setFallbackStuffDir(const QString &folder);
// Back to the source tree's stuff folder.
void resetFallbackStuffDir();

}  // namespace TEnv
