#pragma once

// A level of texts, one per frame (lip-sync and dialogue columns).

#include "txshlevel.h"

#include <QList>
#include <QString>

class TXshSoundTextLevel final : public TXshLevel {
  QList<QString> m_framesText;

public:
  explicit TXshSoundTextLevel(const std::wstring &name = std::wstring());
  ~TXshSoundTextLevel() override;

  TXshSoundTextLevel *getSoundTextLevel() override { return this; }

  int getFrameCount() const { return m_framesText.size(); }
  // An empty text for a frame the level does not have.
  QString getFrameText(int frameIndex) const;
  // Grows the level with empty texts up to the frame; negative frames are ignored.
  void setFrameText(int frameIndex, const QString &text);
};

typedef TSmartPointerT<TXshSoundTextLevel> TXshSoundTextLevelP;
