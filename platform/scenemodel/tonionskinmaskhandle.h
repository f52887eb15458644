#pragma once

#include "onionskinmask.h"

#include <QObject>

// The onion-skin settings the viewers show. Callers copy the mask out, change
// the copy, store it back, and notify when the viewers must redraw.
class TOnionSkinMaskHandle final : public QObject {
  Q_OBJECT

public:
  explicit TOnionSkinMaskHandle(QObject *parent = nullptr);
  ~TOnionSkinMaskHandle() override;

  OnionSkinMask getOnionSkinMask() const { return m_mask; }
  // Stores a copy without notifying.
  void setOnionSkinMask(const OnionSkinMask &mask) { m_mask = mask; }

  // Drops the marked frames, the shift-and-trace state and the light table
  // of a scene; the display choices (enabled, whole scene, every frame,
  // relative frames) stay. Notifies.
  void clear();

  void notifyOnionSkinMaskChanged() { emit onionSkinMaskChanged(); }

signals:
  void onionSkinMaskChanged();

private:
  OnionSkinMask m_mask;
};
