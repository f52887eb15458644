#include "tmacrofx.h"

#include "tfxport.h"
#include "trasterfx.h"
#include "tstream.h"

#include <algorithm>

namespace {

int indexOf(const std::vector<TFxP> &fxs, const TFx *fx) {
  for (size_t i = 0; i < fxs.size(); ++i)
    if (fxs[i].getPointer() == fx) return int(i);
  return -1;
}

// The port a link names: by name when it has one (made in the fx's growing
// group when the fx does not have it yet), else by index.
TFxPort *macroFxPort(TFx *fx, int index, const std::string &name) {
  if (name.empty()) return fx->getInputPort(index);
  if (TFxPort *port = fx->getInputPort(name)) return port;
  for (int g = 0; TFxPortDynamicGroup *group = fx->dynamicPortGroup(g); ++g)
    if (group->contains(name) && group->addPort(name, new TRasterFxPort()))
      return fx->getInputPort(name);
  return nullptr;
}

}  // namespace

TMacroFx::TMacroFx() = default;

TMacroFx::~TMacroFx() {
  // The inner effects hold each other through their ports: unwire them so
  // that they can go.
  for (const TFxP &fx : m_fxs)
    for (int p = 0; p < fx->getInputPortCount(); ++p) fx->getInputPort(p)->setFx(nullptr);
}

bool TMacroFx::setFxs(const std::vector<TFxP> &fxs, TFx *root) {
  if (!root || indexOf(fxs, root) < 0) return false;
  m_fxs  = fxs;
  m_root = root;
  return true;
}

TFx *TMacroFx::clone(bool recursive) const {
  std::vector<TFxP> copies;
  for (const TFxP &fx : m_fxs) {
    copies.push_back(TFxP(fx->clone(false)));
    // An inner effect that cannot be copied leaves no macro to copy.
    if (!copies.back()) return nullptr;
  }
  auto *macro = static_cast<TMacroFx *>(TFx::clone(false));
  if (!macro) return nullptr;
  for (size_t i = 0; i < m_fxs.size(); ++i) {
    for (int p = 0; p < m_fxs[i]->getInputPortCount(); ++p) {
      const int j = indexOf(m_fxs, m_fxs[i]->getInputPort(p)->getFx());
      if (TFxPort *port = copies[i]->getInputPort(p); port && j >= 0)
        port->setFx(copies[size_t(j)].getPointer());
    }
  }
  const int root = indexOf(m_fxs, m_root.getPointer());
  if (root >= 0) macro->setFxs(copies, copies[size_t(root)].getPointer());
  return macro;
}

void TMacroFx::savePreset(TOStream &os) const {
  os.openChild("fxPreset", {{"type", getFxType()}});
  os.child("name") << getName();
  os.child("root") << indexOf(m_fxs, m_root.getPointer());
  os.openChild("fxs");
  for (const TFxP &fx : m_fxs) fx->savePreset(os);
  os.closeChild();
  os.openChild("links");
  for (size_t i = 0; i < m_fxs.size(); ++i)
    for (int p = 0; p < m_fxs[i]->getInputPortCount(); ++p) {
      const int j = indexOf(m_fxs, m_fxs[i]->getInputPort(p)->getFx());
      // By name too: a port that grows on demand is made again from it.
      if (j >= 0) os.child("link") << int(i) << p << j << m_fxs[i]->getInputPortName(p);
    }
  os.closeChild();
  os.closeChild();
}

void TMacroFx::loadPresetContents(TIStream &is) {
  if (is.getTagAttribute("type") != getFxType()) is.throwError("not a macro fx preset");
  std::vector<TFxP> fxs;
  std::vector<int> links;
  std::vector<std::string> portNames;  // one per link, empty in older presets
  int root = -1;
  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "root")
      is >> root;
    else if (tag == "fxs") {
      while (is.matchTag(tag)) {
        if (tag != "fxPreset") is.throwError("unexpected " + tag + " among the inner fxs");
        TFxP fx(TFx::create(is.getTagAttribute("type")));
        if (!fx) is.throwError("an fx of an unknown kind (" + is.getTagAttribute("type") + ")");
        fx->loadPresetContents(is);
        fxs.push_back(fx);
        is.closeChild();
      }
    } else if (tag == "links") {
      while (is.matchTag(tag)) {
        if (tag == "link") {
          int i = -1, p = -1, j = -1;
          std::string name;
          is >> i >> p >> j;
          if (!is.eos()) is >> name;
          links.insert(links.end(), {i, p, j});
          portNames.push_back(name);
        }
        is.closeChild();
      }
    }
    is.closeChild();
  }
  const int count = int(fxs.size());
  if (root < 0 || root >= count) is.throwError("the macro's root is not one of its fxs");
  std::vector<TFxPort *> ports;
  for (size_t k = 0; k < links.size(); k += 3) {
    const int i = links[k], p = links[k + 1], j = links[k + 2];
    TFxPort *port = nullptr;
    if (i >= 0 && i < count && j >= 0 && j < count && i != j)
      port = macroFxPort(fxs[size_t(i)].getPointer(), p, portNames[k / 3]);
    if (!port) is.throwError("a link between the macro's fxs that is not there");
    ports.push_back(port);
  }
  for (size_t k = 0; k < links.size(); k += 3) ports[k / 3]->setFx(fxs[size_t(links[k + 2])].getPointer());
  // The old inner effects are unwired before they go.
  for (const TFxP &fx : m_fxs)
    for (int p = 0; p < fx->getInputPortCount(); ++p) fx->getInputPort(p)->setFx(nullptr);
  setFxs(fxs, fxs[size_t(root)].getPointer());
}
