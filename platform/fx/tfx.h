#pragma once

// The base of every effect: a counted node of the fx graph with named input
// ports and the list of ports (of other fxs) that take it as input.

#include "tfxattributes.h"
#include "tparamcontainer.h"
#include "tsmartpointer.h"

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TFx;
class TIStream;
class TOStream;
class TFxPort;
class TFxPortDynamicGroup;
typedef TFxPortDynamicGroup TFxPortDG;

// The persistent type of an fx kind, by which new fxs of the kind are made.
class TFxDeclaration {
  std::string m_id;

public:
  explicit TFxDeclaration(const std::string &id) : m_id(id) {}
  virtual ~TFxDeclaration() = default;
  const std::string &getId() const { return m_id; }
  virtual TFx *create() const = 0;

  // Makes the declaration known under its id (a later one of the same id
  // takes its place); the declaration must outlive the program's fxs.
  static void declare(const TFxDeclaration *declaration);
  // Null for an id nobody declared.
  static const TFxDeclaration *find(const std::string &id);
  // The ids declared, in alphabetical order.
  static std::vector<std::string> declaredIds();
};

template <class T>
class TFxDeclarationT final : public TFxDeclaration {
public:
  explicit TFxDeclarationT(const std::string &id) : TFxDeclaration(id) {}
  TFx *create() const override { return new T(); }
};

class TFx : public TSmartObject {
  std::wstring m_name;
  std::wstring m_fxId;
  // Ports are members of the concrete fx; the fx only lists them.
  std::vector<std::pair<std::string, TFxPort *>> m_inputPorts;
  // The ports' indexes by name once there are many (an over fx may take
  // thousands of inputs); empty while a search of the list is as quick.
  std::unordered_map<std::string, int> m_inputPortIndexes;
  // In the order connected; a disconnected port leaves a hole (null) that
  // the next look at the list closes, so that an fx feeding thousands of
  // ports loses them one by one at no cost.
  mutable std::vector<TFxPort *> m_outputConnections;
  mutable size_t m_outputHoles = 0;
  void closeOutputHoles() const;
  // The fxs whose parameters are linked form a ring; alone, both point here.
  TFx *m_prevLinked;
  TFx *m_nextLinked;
  TFxAttributes m_attributes;
  TParamContainer m_params;
  unsigned long m_identifier;

public:
  TFx();
  ~TFx() override;

  std::wstring getName() const { return m_name; }
  void setName(const std::wstring &name) { m_name = name; }
  std::wstring getFxId() const { return m_fxId; }
  void setFxId(const std::wstring &id) { m_fxId = id; }
  // The kind of effect, as the effect browser and the fx icons name it;
  // empty for the internal nodes (columns, xsheet, output).
  virtual std::string getFxType() const { return std::string(); }
  // The declaration of the fx's kind: the one declared under getFxType(),
  // null for kinds nobody declared.
  virtual const TFxDeclaration *getDeclaration() const;
  // A new fx of the declared kind, null for an unknown id.
  static TFx *create(const std::string &type);

  // A number no other fx of this run of the program has.
  unsigned long getIdentifier() const { return m_identifier; }

  TFxAttributes *getAttributes() { return &m_attributes; }
  const TFxAttributes *getAttributes() const { return &m_attributes; }

  // The animatable parameters; the concrete fx adds them when it is made.
  TParamContainer *getParams() { return &m_params; }
  const TParamContainer *getParams() const { return &m_params; }

  // Registers a port of this fx under a unique name and makes the fx its owner.
  bool addInputPort(const std::string &name, TFxPort &port);
  int getInputPortCount() const { return int(m_inputPorts.size()); }
  TFxPort *getInputPort(int index) const;
  TFxPort *getInputPort(const std::string &name) const;
  std::string getInputPortName(int index) const;

  int getOutputConnectionCount() const {
    return int(m_outputConnections.size() - m_outputHoles);
  }
  TFxPort *getOutputConnection(int index) const;
  // A port is listed once however often it is added.
  void addOutputConnection(TFxPort *port);
  void removeOutputConnection(TFxPort *port);

  // A new effect of the same kind, name, id, parameter values and schematic
  // attributes, connected to nothing unless recursive (its inputs are then
  // clones too); null for a kind that cannot be copied.
  virtual TFx *clone(bool recursive = true) const;
  // From now on this effect's parameters and fx's are the same: editing
  // either edits both. Links are shared: every fx linked to either joins.
  virtual void linkParams(TFx *fx);
  // Leaves the group of linked effects; the others stay linked together.
  void unlinkParams();
  // The next effect of its linked group; itself when it is linked to none.
  TFx *getLinkedFx() const { return m_nextLinked; }

  // A preset: the kind, the name and every parameter's values, in an
  // element that loadPreset reads back.
  virtual void savePreset(TOStream &os) const;
  // Takes the parameter values of a preset of this kind; parameters the
  // preset does not name keep theirs. Throws TException for a damaged preset
  // or one of another kind, the fx then unchanged.
  void loadPreset(TIStream &is);
  // The same with the preset's element already entered: reads its contents,
  // leaving the element open.
  virtual void loadPresetContents(TIStream &is);

  virtual TFxPortDG *dynamicPortGroup(int groupIndex) const { return nullptr; }
  virtual TFxPort *getXsheetPort() const { return nullptr; }

protected:
  // A new effect of the same kind with default values; null for a kind that
  // cannot be copied. clone() builds on it.
  virtual TFx *create() const { return nullptr; }
};

typedef TSmartPointerT<TFx> TFxP;

// A set of fxs in the order they were added, holding one reference on each.
class TFxSet {
  std::vector<TFx *> m_fxs;
  std::unordered_set<const TFx *> m_members;

public:
  TFxSet() = default;
  ~TFxSet() { clear(); }

  TFxSet(const TFxSet &)            = delete;
  TFxSet &operator=(const TFxSet &) = delete;

  int getFxCount() const { return int(m_fxs.size()); }
  // Null out of range.
  TFx *getFx(int index) const;
  bool containsFx(TFx *fx) const;
  // False when the fx is null or already held.
  bool addFx(TFx *fx);
  // False when the fx is not held.
  bool removeFx(TFx *fx);
  void getFxs(std::set<TFx *> &fxs) const { fxs.insert(m_fxs.begin(), m_fxs.end()); }
  std::set<TFx *> getFxs() const { return std::set<TFx *>(m_fxs.begin(), m_fxs.end()); }
  void clear();
};
