#pragma once

// Export Soundtrack: the scene's sound columns mixed, cut to the output
// range (or to the rows holding cells) and written as one sound file.

#include "tsoundtrack.h"

#include <QString>
#include <QWidget>

class KravoScene;

class SoundtrackExport final : public QWidget {
  Q_OBJECT

  bool m_hasSoundtrack = false;
  TSoundTrackP m_st;     // the track being built
  TSoundTrackP m_sound;  // the sheet's mix
  KravoScene *m_scene;

public:
  SoundtrackExport();

  // Mixes the current sheet's sound (col -1: every sound column).
  bool hasSoundTrack(int col = -1);
  // Appends the mix of rows r0..r1 at fps frames per second.
  void makeSoundtrack(int r0, int r1, double fps);
  // Writes the track to path (empty: asks for it); once per exporter.
  // Returns true when a file was written.
  bool saveSoundtrack(const QString &path = QString());

  TSoundTrackP getSoundtrack() const { return m_st; }
};
