#pragma once

// An input of an fx. A connected port holds one reference on the fx it takes
// as input and is listed among that fx's output connections.

#include "texception.h"

#include <string>
#include <vector>

class TFx;

class TFxPort {
  friend class TFx;
  friend class TFxPortDynamicGroup;

protected:
  TFx *m_owner     = nullptr;
  int m_groupIdx   = -1;  // index of the dynamic port group, -1 for a fixed port
  bool m_isControl = false;
  // Its place among the output connections of the fx it takes as input.
  size_t m_outputSlot = size_t(-1);

public:
  explicit TFxPort(bool isControl) : m_isControl(isControl) {}
  virtual ~TFxPort() = default;

  virtual TFx *getFx() const  = 0;
  virtual void setFx(TFx *fx) = 0;

  bool isConnected() const { return getFx() != nullptr; }
  bool isaControlPort() const { return m_isControl; }
  int getGroupIndex() const { return m_groupIdx; }
  TFx *getOwnerFx() const { return m_owner; }
  void setOwnerFx(TFx *fx) { m_owner = fx; }

  TFxPort(const TFxPort &)            = delete;
  TFxPort &operator=(const TFxPort &) = delete;
};

// A port that accepts only fxs of kind T. T must derive from TFx; the member
// bodies need the complete TFx where the template is instantiated.
template <class T>
class TFxPortT : public TFxPort {
protected:
  T *m_fx = nullptr;

public:
  explicit TFxPortT(bool isControl = false) : TFxPort(isControl) {}
  ~TFxPortT() override {
    if (m_fx) {
      m_fx->removeOutputConnection(this);
      m_fx->release();
    }
  }

  TFx *getFx() const override { return m_fx; }
  T *getTypedFx() const { return m_fx; }
  T *operator->() const { return m_fx; }

  // On a kind mismatch the former fx stays held but is no longer connected.
  void setFx(TFx *fx) override {
    if (m_fx) m_fx->removeOutputConnection(this);
    if (!fx) {
      if (m_fx) m_fx->release();
      m_fx = nullptr;
      return;
    }
    T *typedFx = dynamic_cast<T *>(fx);
    if (!typedFx) throw TException("Fx: port type mismatch");
    typedFx->addRef();
    if (m_fx) m_fx->release();
    m_fx = typedFx;
    m_fx->addOutputConnection(this);
  }
};

// Ports an fx grows on demand (an over fx takes as many layers as are linked
// to it). Each is named with the group's prefix followed by a number; the
// group owns its ports and the fx lists them among its inputs.
class TFxPortDynamicGroup {
  TFx *m_owner;
  int m_groupIndex;
  std::string m_portsPrefix;
  std::vector<TFxPort *> m_ports;

public:
  TFxPortDynamicGroup(TFx *owner, int groupIndex, const std::string &portsPrefix);
  ~TFxPortDynamicGroup();

  TFxPortDynamicGroup(const TFxPortDynamicGroup &)            = delete;
  TFxPortDynamicGroup &operator=(const TFxPortDynamicGroup &) = delete;

  const std::string &portsPrefix() const { return m_portsPrefix; }
  const std::vector<TFxPort *> &ports() const { return m_ports; }
  // The name is the prefix followed by something.
  bool contains(const std::string &portName) const;
  // Takes the port into the group and onto the fx under the name. Refused
  // (false, and the port is deleted) for a name outside the group, a name
  // the fx already has, or a port that belongs to an fx.
  bool addPort(const std::string &name, TFxPort *port);
};

// Makes the fx kinds of the platform itself (the over fx) known to
// TFxDeclaration; the first lookup or declaration calls it, later calls do
// nothing.
void declareStandardFxs();
