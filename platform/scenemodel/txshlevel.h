#pragma once

// A level of the cast: the common base of drawings, sub-xsheets, palettes,
// sounds and the rest. Each kind answers its own downcast; the others are null.

#include "tfilepath.h"
#include "tsmartpointer.h"
#include "txshleveltypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HookSet;
class KravoScene;
class TXshSimpleLevel;
class TXshChildLevel;
class TXshZeraryFxLevel;
class TXshPaletteLevel;
class TXshSoundLevel;
class TXshSoundTextLevel;

class TXshLevel : public TSmartObject {
  int m_type = UNKNOWN_XSHLEVEL;
  std::uint64_t m_uniqueId;
  std::wstring m_name;
  KravoScene *m_scene = nullptr;
  std::unique_ptr<HookSet> m_hookSet;

protected:
  explicit TXshLevel(const std::wstring &name = std::wstring());

public:
  ~TXshLevel() override;

  int getType() const { return m_type; }
  // Never given to another level in this run, unlike the object's address,
  // which a later level may reuse: caches keyed by level use it.
  std::uint64_t getUniqueId() const { return m_uniqueId; }
  void setType(int type) { m_type = type; }
  std::wstring getName() const { return m_name; }
  virtual void setName(const std::wstring &name) { m_name = name; }
  KravoScene *getScene() const { return m_scene; }
  virtual void setScene(KravoScene *scene) { m_scene = scene; }

  virtual TXshSimpleLevel *getSimpleLevel() { return nullptr; }
  virtual TXshChildLevel *getChildLevel() { return nullptr; }
  virtual TXshZeraryFxLevel *getZeraryFxLevel() { return nullptr; }
  virtual TXshPaletteLevel *getPaletteLevel() { return nullptr; }
  virtual TXshSoundLevel *getSoundLevel() { return nullptr; }
  virtual TXshSoundTextLevel *getSoundTextLevel() { return nullptr; }

  virtual TFilePath getPath() const { return TFilePath(); }
  // Appends the level's frame ids; a kind without frames leaves the vector as it is.
  virtual void getFids(std::vector<TFrameId> &fids) const {}

  // The level's live hooks (never null).
  HookSet *getHookSet() const { return m_hookSet.get(); }

  // Marks the level modified for saving; kinds without files ignore it.
  virtual void setDirtyFlag(bool dirty) {}
  virtual bool getDirtyFlag() const { return false; }
  // Writes the level's files; kinds without files have nothing to write.
  // Throws TException on failure.
  virtual void save() {}
};

typedef TSmartPointerT<TXshLevel> TXshLevelP;
