#include "palettelevelreader.h"

#include "palettefile.h"

#include <QMutexLocker>

PaletteLevelReader::PaletteLevelReader(const TFilePath &path) : TLevelReader(path) {}

TLevelP PaletteLevelReader::loadInfo() {
  TLevelP level;
  level->setName(getFilePath().getName());
  level->setPalette(getPalette());
  return level;
}

TPalette *PaletteLevelReader::getPalette() {
  QMutexLocker guard(&m_mutex);
  if (!m_palette) m_palette = PaletteFile::load(getFilePath());
  return m_palette.getPointer();
}
