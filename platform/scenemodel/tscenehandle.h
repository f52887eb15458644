#pragma once

#include <QObject>

class KravoScene;
class TFilePath;

// The current scene. The handle owns it: the scene it replaces is deleted.
// It also keeps whether the scene has unsaved changes (the dirty flag).
class TSceneHandle final : public QObject {
  Q_OBJECT

public:
  explicit TSceneHandle(QObject *parent = nullptr);
  ~TSceneHandle() override;

  KravoScene *getScene() const { return m_scene; }
  // Takes ownership and emits sceneSwitched; the previous scene is deleted
  // after the signal, so listeners can still let go of it. Null deletes the
  // current scene and emits nothing: there is no scene to switch to.
  void setScene(KravoScene *scene);

  bool getDirtyFlag() const { return m_dirtyFlag; }
  // Every change of the flag, either way, emits nameSceneChanged.
  void setDirtyFlag(bool dirty);

  // sceneChanged; with setDirty a clean scene becomes dirty as well.
  void notifySceneChanged(bool setDirty = true);
  // sceneSwitched, then the scene counts as clean.
  void notifySceneSwitched();
  void notifyNameSceneChange() { emit nameSceneChanged(); }
  void notifyCastChange() { emit castChanged(); }
  void notifyCastFolderAdded(const TFilePath &path) { emit castFolderAdded(path); }
  void notifyPreferenceChanged(const QString &prefName) { emit preferenceChanged(prefName); }
  void notifyPixelUnitSelected(bool on) { emit pixelUnitSelected(on); }
  void notifyImportPolicyChanged(int policy) { emit importPolicyChanged(policy); }

signals:
  void sceneSwitched();
  void sceneChanged();
  void nameSceneChanged();
  void castChanged();
  void castFolderAdded(const TFilePath &path);
  void preferenceChanged(const QString &prefName);
  void pixelUnitSelected(bool on);
  void importPolicyChanged(int policy);

private:
  KravoScene *m_scene = nullptr;
  bool m_dirtyFlag    = false;
};
