#include "tfx.h"

#include "tfxport.h"

#include "tdoubleparam.h"
#include "tparamcontainer.h"
#include "tstream.h"

#include <functional>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>

namespace {

// Ports an fx finds by name with a search of its list.
const size_t portsSearched = 16;

std::map<std::string, const TFxDeclaration *> &fxDeclarations() {
  static std::map<std::string, const TFxDeclaration *> declarations;
  return declarations;
}

unsigned long nextFxIdentifier() {
  static std::atomic<unsigned long> last(0);
  return ++last;
}

}  // namespace

void TFxDeclaration::declare(const TFxDeclaration *declaration) {
  declareStandardFxs();
  if (declaration) fxDeclarations()[declaration->getId()] = declaration;
}

const TFxDeclaration *TFxDeclaration::find(const std::string &id) {
  declareStandardFxs();
  const auto &declarations = fxDeclarations();
  auto found               = declarations.find(id);
  return found != declarations.end() ? found->second : nullptr;
}

std::vector<std::string> TFxDeclaration::declaredIds() {
  declareStandardFxs();
  std::vector<std::string> ids;
  for (const auto &entry : fxDeclarations()) ids.push_back(entry.first);
  return ids;
}

TFx::TFx() : m_prevLinked(this), m_nextLinked(this), m_identifier(nextFxIdentifier()) {}

const TFxDeclaration *TFx::getDeclaration() const {
  const std::string type = getFxType();
  return type.empty() ? nullptr : TFxDeclaration::find(type);
}

TFx *TFx::create(const std::string &type) {
  const TFxDeclaration *declaration = TFxDeclaration::find(type);
  return declaration ? declaration->create() : nullptr;
}

TFx::~TFx() { unlinkParams(); }

TFx *TFx::clone(bool recursive) const {
  TFx *fx = create();
  if (!fx) return nullptr;
  fx->m_name       = m_name;
  fx->m_fxId       = m_fxId;
  fx->m_attributes = m_attributes;
  fx->m_params.copy(m_params);
  if (!recursive) return fx;
  for (int p = 0; p < getInputPortCount(); ++p) {
    TFx *input    = getInputPort(p)->getFx();
    TFxPort *port = fx->getInputPort(p);
    if (!input || !port) continue;
    if (TFx *copy = input->clone(true)) {
      TFxP hold(copy);  // the port takes its own reference
      port->setFx(copy);
    }
  }
  return fx;
}

void TFx::linkParams(TFx *fx) {
  if (!fx || fx == this) return;
  for (TFx *linked = m_nextLinked; linked != this; linked = linked->m_nextLinked)
    if (linked == fx) return;
  // Splices the two rings into one.
  TFx *next = m_nextLinked, *fxNext = fx->m_nextLinked;
  m_nextLinked         = fxNext;
  fxNext->m_prevLinked = this;
  fx->m_nextLinked     = next;
  next->m_prevLinked   = fx;
}

void TFx::unlinkParams() {
  m_prevLinked->m_nextLinked = m_nextLinked;
  m_nextLinked->m_prevLinked = m_prevLinked;
  m_prevLinked = m_nextLinked = this;
}

bool TFx::addInputPort(const std::string &name, TFxPort &port) {
  if (getInputPort(name)) return false;
  m_inputPorts.emplace_back(name, &port);
  if (m_inputPorts.size() > portsSearched) {
    if (m_inputPortIndexes.empty())
      for (size_t i = 0; i < m_inputPorts.size(); ++i)
        m_inputPortIndexes.emplace(m_inputPorts[i].first, int(i));
    else
      m_inputPortIndexes.emplace(name, int(m_inputPorts.size() - 1));
  }
  port.setOwnerFx(this);
  return true;
}

TFxPort *TFx::getInputPort(int index) const {
  if (index < 0 || index >= int(m_inputPorts.size())) return nullptr;
  return m_inputPorts[index].second;
}

TFxPort *TFx::getInputPort(const std::string &name) const {
  if (!m_inputPortIndexes.empty()) {
    const auto found = m_inputPortIndexes.find(name);
    return found != m_inputPortIndexes.end() ? m_inputPorts[size_t(found->second)].second : nullptr;
  }
  for (const auto &entry : m_inputPorts)
    if (entry.first == name) return entry.second;
  return nullptr;
}

std::string TFx::getInputPortName(int index) const {
  if (index < 0 || index >= int(m_inputPorts.size())) return std::string();
  return m_inputPorts[index].first;
}

TFxPort *TFx::getOutputConnection(int index) const {
  closeOutputHoles();
  if (index < 0 || index >= int(m_outputConnections.size())) return nullptr;
  return m_outputConnections[index];
}

void TFx::addOutputConnection(TFxPort *port) {
  if (!port) return;
  const size_t slot = port->m_outputSlot;
  if (slot < m_outputConnections.size() && m_outputConnections[slot] == port) return;
  port->m_outputSlot = m_outputConnections.size();
  m_outputConnections.push_back(port);
}

void TFx::removeOutputConnection(TFxPort *port) {
  const size_t slot = port ? port->m_outputSlot : size_t(-1);
  if (slot >= m_outputConnections.size() || m_outputConnections[slot] != port) return;
  m_outputConnections[slot] = nullptr;
  port->m_outputSlot        = size_t(-1);
  if (slot + 1 == m_outputConnections.size())
    m_outputConnections.pop_back();
  else
    ++m_outputHoles;
}

void TFx::closeOutputHoles() const {
  if (m_outputHoles == 0) return;
  size_t kept = 0;
  for (TFxPort *port : m_outputConnections)
    if (port) {
      port->m_outputSlot         = kept;
      m_outputConnections[kept++] = port;
    }
  m_outputConnections.resize(kept);
  m_outputHoles = 0;
}

TFx *TFxSet::getFx(int index) const {
  if (index < 0 || index >= int(m_fxs.size())) return nullptr;
  return m_fxs[index];
}

bool TFxSet::containsFx(TFx *fx) const { return fx && m_members.count(fx); }

bool TFxSet::addFx(TFx *fx) {
  if (!fx || !m_members.insert(fx).second) return false;
  fx->addRef();
  m_fxs.push_back(fx);
  return true;
}

bool TFxSet::removeFx(TFx *fx) {
  if (!fx || !m_members.erase(fx)) return false;
  // From the end: fxs are mostly taken out last first, or one at a time.
  const auto it = std::find(m_fxs.rbegin(), m_fxs.rend(), fx);
  m_fxs.erase(std::next(it).base());
  fx->release();
  return true;
}

void TFxSet::clear() {
  std::vector<TFx *> fxs;
  fxs.swap(m_fxs);
  m_members.clear();
  for (TFx *fx : fxs) fx->release();
}

// Presets ---------------------------------------------------------------------

namespace {

void saveParam(TOStream &os, const std::string &name, const TParam *param) {
  if (auto *set = dynamic_cast<const TParamSet *>(param)) {
    os.openChild(name);
    for (int i = 0; i < set->getParamCount(); ++i)
      saveParam(os, set->getParamName(i), set->getParam(i));
    os.closeChild();
  } else if (auto *curve = dynamic_cast<const TDoubleParam *>(param)) {
    os.openChild(name);
    curve->saveData(os);
    os.closeChild();
  }
}

// Reads into copies so that a preset failing halfway changes nothing.
void loadParams(TIStream &is, const std::function<TParam *(const std::string &)> &find) {
  std::string tag;
  while (is.matchTag(tag)) {
    TParam *param = find(tag);
    if (auto *set = dynamic_cast<TParamSet *>(param))
      loadParams(is, [set](const std::string &name) { return set->getParam(name); });
    else if (auto *curve = dynamic_cast<TDoubleParam *>(param))
      curve->loadData(is);
    is.closeChild();
  }
}

}  // namespace

void TFx::savePreset(TOStream &os) const {
  os.openChild("fxPreset", {{"type", getFxType()}});
  os.child("name") << m_name;
  os.openChild("params");
  for (int i = 0; i < m_params.getParamCount(); ++i)
    saveParam(os, m_params.getParamName(i), m_params.getParam(i));
  os.closeChild();
  os.closeChild();
}

void TFx::loadPreset(TIStream &is) {
  std::string tag;
  if (!is.matchTag(tag) || tag != "fxPreset") is.throwError("not an fx preset");
  loadPresetContents(is);
  is.closeChild();
}

void TFx::loadPresetContents(TIStream &is) {
  if (is.getTagAttribute("type") != getFxType())
    is.throwError("a preset of another kind of fx (" + is.getTagAttribute("type") + ")");
  TParamContainer values;
  for (int i = 0; i < m_params.getParamCount(); ++i)
    values.add(TParamP(m_params.getParam(i)->clone()), m_params.getParamName(i));
  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "params")
      loadParams(is, [&values](const std::string &name) { return values.getParam(name); });
    is.closeChild();
  }
  for (int i = 0; i < m_params.getParamCount(); ++i)
    m_params.getParam(i)->assignValues(values.getParam(i));
}
