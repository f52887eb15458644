#pragma once

// A saved scene to clean up: level "A", scan-like pictures saved as
// <folder>/scans/A..png, exposed one frame a row in column 0, with the
// scene's cleanup settings those of the scan fixture writing into
// <folder>/out. Header-only.

#include "scanfixture.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "tlevelset.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "texception.h"

#include <QString>

namespace ScanScene {

// The cleaned level a later session reads.
inline TXshSimpleLevelP readCleaned(const TFilePath &path) {
  TXshSimpleLevelP level(new TXshSimpleLevel(L"read"));
  level->setType(KVX_XSHLEVEL);
  level->setPath(path);
  level->load();
  return level;
}

// The scene file; empty when something could not be written.
inline TFilePath write(const QString &folder, int frames) {
  const TFilePath scans(folder + "/scans/A..png");
  try {
    TXshSimpleLevelP made(new TXshSimpleLevel(L"A"));
    made->setType(OVL_XSHLEVEL);
    for (int f = 1; f <= frames; ++f) made->setFrame(TFrameId(f), ScanFixture::makeScan(f % 3, 0));
    made->save(scans);

    KravoScene scene;
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"A");
    sl->setType(OVL_XSHLEVEL);
    sl->setScene(&scene);
    sl->setPath(scans);
    sl->getProperties()->setDpi(ScanFixture::dpi);
    sl->load();
    scene.getLevelSet()->insertLevel(sl);
    for (int f = 1; f <= frames; ++f)
      scene.getXsheet()->setCell(f - 1, 0, TXshCell(TXshLevelP(sl), TFrameId(f)));
    CleanupParameters *params = scene.getProperties()->getCleanupParameters();
    ScanFixture::setUp(*params, false);
    params->m_path = TFilePath(folder + "/out");
    const TFilePath path(folder + "/shot.zmr");
    scene.save(path);
    return path;
  } catch (const TException &) {
    return TFilePath();
  }
}

}  // namespace ScanScene
