#pragma once

// Sound, dialogue and folder columns put into a test sheet.

#include "txsheet.h"
#include "txshfoldercolumn.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "txshsoundtextcolumn.h"
#include "txshsoundtextlevel.h"

#include <QtTest>

#include <cmath>

// A sound named name of `frames` frames at 24 fps, 48 kHz mono: a sine of
// 2 cycles per frame whose loudness swells and fades over the sound.
inline TXshSoundLevelP soundFixtureLevel(const QString &name, int frames) {
  TXshSoundLevelP level(new TXshSoundLevel(name.toStdWString(), 24));
  TSoundTrackP track  = TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), frames * 2000);
  const TINT32 count  = track->getSampleCount();
  for (TINT32 s = 0; s < count; ++s) {
    const double envelope = 0.2 + 0.75 * std::sin(M_PI * s / count);
    track->setPressure(s, 0, envelope * std::sin(2 * M_PI * s / 1000.0));
  }
  level->setSoundTrack(track);
  return level;
}

// Rows from `row` on hold the sound from `offset` on, one frame per row;
// the column becomes a sound column when there is none.
inline TXshSoundColumn *soundFixtureClip(TXsheet *xsh, int col, const TXshSoundLevelP &level,
                                         int row, int offset, int rows) {
  TXshColumn *column = xsh->getColumn(col);
  if (!column) column = xsh->insertColumn(col, TXshColumn::eSoundType);
  TXshSoundColumn *sound = column->getSoundColumn();
  for (int i = 0; i < rows; ++i)
    sound->setCell(row + i, TXshCell(level.getPointer(), TFrameId(offset + i)));
  xsh->updateFrameCount();
  return sound;
}

// A dialogue column: each text held for its count of rows, from row 0.
inline TXshSoundTextColumn *soundFixtureDialogue(TXsheet *xsh, int col,
                                                 const QList<QPair<QString, int>> &texts) {
  TXshSoundTextColumn *column =
      xsh->insertColumn(col, TXshColumn::eSoundTextType)->getSoundTextColumn();
  TXshSoundTextLevelP level(new TXshSoundTextLevel(L"Dialogue"));
  int row = 0;
  for (int i = 0; i < texts.size(); ++i) {
    level->setFrameText(i, texts[i].first);
    for (int k = 0; k < texts[i].second; ++k)
      column->setCell(row++, TXshCell(level.getPointer(), TFrameId(i + 1)));
  }
  return column;
}

// A folder at col holding the column after it.
inline TXshFolderColumn *soundFixtureFolder(TXsheet *xsh, int col) {
  TXshFolderColumn *folder = xsh->insertColumn(col, TXshColumn::eFolderType)->getFolderColumn();
  folder->setFolderColumnFolderId(xsh->getNewFolderId());
  if (TXshColumn *member = xsh->getColumn(col + 1))
    member->setFolderId(folder->getFolderColumnFolderId());
  return folder;
}
