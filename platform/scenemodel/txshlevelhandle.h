#pragma once

#include "txshlevel.h"

#include <QObject>

class TXshSimpleLevel;

// The current level. The handle keeps a reference on it, so a level dropped
// from the cast stays valid while it is current.
class TXshLevelHandle final : public QObject {
  Q_OBJECT

public:
  explicit TXshLevelHandle(QObject *parent = nullptr);
  ~TXshLevelHandle() override;

  TXshLevel *getLevel() const { return m_level.getPointer(); }
  // Null unless the current level is a level of drawings.
  TXshSimpleLevel *getSimpleLevel() const;
  // Null for no level. Emits xshLevelSwitched with the level it replaces.
  void setLevel(TXshLevel *level);

  void notifyLevelChange() { emit xshLevelChanged(); }
  void notifyLevelViewChange() { emit xshLevelViewChanged(); }
  void notifyLevelTitleChange() { emit xshLevelTitleChanged(); }
  void notifyCanvasSizeChange() { emit xshCanvasSizeChanged(); }

signals:
  void xshLevelSwitched(TXshLevel *oldLevel);
  void xshLevelChanged();
  void xshLevelViewChanged();
  void xshLevelTitleChanged();
  void xshCanvasSizeChanged();

private:
  TXshLevelP m_level;
};
