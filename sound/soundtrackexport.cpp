#include "soundtrackexport.h"

#include "genericfilepopups.h"
#include "commandmanager.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "tapp.h"
#include "texception.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tsop.h"
#include "tsoundtrackwriter.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

class ExportSoundtrackCommandHandler final : public MenuItemHandler {
public:
  ExportSoundtrackCommandHandler() : MenuItemHandler("MI_SoundTrack") {}
  void execute() override {
    SoundtrackExport exporter;
    if (exporter.hasSoundTrack(-1))
      exporter.saveSoundtrack();
    else
      RkGui::warning("There is no sound to be exported.");
  }
} exportSoundtrackCommandHandler;

}  // namespace

SoundtrackExport::SoundtrackExport()
    : m_scene(TApp::instance()->getCurrentScene()->getScene()) {}

bool SoundtrackExport::hasSoundTrack(int col) {
  TXsheet::SoundProperties properties;
  try {
    m_sound = TApp::instance()->getCurrentXsheet()->getXsheet()->makeSound(&properties, col);
  } catch (const TException &) {
    // Columns whose sound cannot be mixed together give nothing to export.
    m_sound = TSoundTrackP();
  }
  m_hasSoundtrack = bool(m_sound);
  return m_hasSoundtrack;
}

void SoundtrackExport::makeSoundtrack(int r0, int r1, double fps) {
  if (r1 < r0 || !m_sound || fps <= 0) return;
  const double p = double(m_sound->getSampleRate()) / fps;
  // Rows r0..r1 whole, the last one's samples included, placed as the mix places them.
  const TINT32 s0         = TINT32(std::floor(r0 * p));
  const TINT32 count      = TINT32((r1 - r0 + 1) * p);
  const TSoundTrackP part = m_sound->extract(s0, s0 + count - 1);
  if (!m_st) m_st = TSoundTrack::create(m_sound->getFormat(), 0);
  const TINT32 from = m_st->getSampleCount();
  m_st               = TSop::insertBlank(m_st, from, count);
  if (part && part->getSampleCount() > 0) m_st->copy(part, from);
}

bool SoundtrackExport::saveSoundtrack(const QString &path) {
  if (m_st) return false;
  TFilePath target;
  if (!path.isEmpty()) {
    const TFilePath given(path);
    if (TSystem::doesExistFileOrLevel(given.getParentDir())) target = given;
  } else {
    GenericSaveFilePopup popup("Export Soundtrack");
    popup.addFilterType("wav");
    target = popup.getPath();
  }
  if (target.isEmpty()) return false;

  int r0 = 0, r1 = -1, step = 1;
  TOutputProperties *output = m_scene->getProperties()->getOutputProperties();
  output->getRange(r0, r1, step);
  if (r1 < 0) {
    TXsheet *xsh = m_scene->getXsheet();
    r0 = INT_MAX;
    r1 = INT_MIN;
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      int c0, c1;
      if (!xsh->getCellRange(c, c0, c1)) continue;
      r0 = std::min(r0, c0);
      r1 = std::max(r1, c1);
    }
  }
  makeSoundtrack(r0, r1, output->getFrameRate());
  if (!m_st) return false;
  try {
    TSoundTrackWriter::save(target, m_st);
  } catch (const TException &e) {
    m_st = TSoundTrackP();
    RkGui::error(QObject::tr("The soundtrack could not be exported:\n%1")
                     .arg(QString::fromStdWString(e.getMessage())));
    return false;
  }
  return true;
}
