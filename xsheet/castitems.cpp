#include "castitems.h"

#include "icongenerator.h"
#include "iconutils.h"
#include "kravoscene.h"
#include "preferences.h"
#include "resources.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <utility>

namespace {

QString nameOf(const TXshLevel *level) { return QString::fromStdWString(level->getName()); }

QString fileNameOf(const TXshLevel *level) {
  return QString::fromStdWString(level->getPath().withoutParentDir().getWideString());
}

bool fileExists(const TXshLevel *level) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath path = scene ? scene->decodeFilePath(level->getPath()) : level->getPath();
  return TSystem::doesExistFileOrLevel(path);
}

}  // namespace

QString LevelCastItem::getName() const { return nameOf(m_level); }
QString LevelCastItem::getToolTip() const { return fileNameOf(m_level); }

int LevelCastItem::getFrameCount() const {
  std::vector<TFrameId> fids;
  m_level->getFids(fids);
  return int(fids.size());
}

TXshSimpleLevel *LevelCastItem::getSimpleLevel() const { return m_level->getSimpleLevel(); }

QPixmap LevelCastItem::getPixmap(bool isSelected) const {
  TXshSimpleLevel *sl = m_level->getSimpleLevel();
  if (!sl || !sl->getScene()) return QPixmap();
  const bool onDemand = Preferences::instance()->getIntValue(columnIconLoadingPolicy) ==
                            Preferences::LoadOnDemand &&
                        !isSelected;
  const QPixmap icon = IconGenerator::instance()->getIcon(sl, sl->getFirstFid(), false, onDemand);
  return scalePixmapKeepingAspectRatio(icon, m_itemPixmapSize, Qt::transparent);
}

bool LevelCastItem::exists() const { return fileExists(m_level) || !getPixmap(false).isNull(); }

QString PaletteCastItem::getName() const { return nameOf(m_paletteLevel); }
QString PaletteCastItem::getToolTip() const { return fileNameOf(m_paletteLevel); }
int PaletteCastItem::getFrameCount() const { return m_paletteLevel->getFrameCount(); }

QPixmap PaletteCastItem::getPixmap(bool) const {
  initQuilboResources();
  static const QPixmap picture = svgToPixmap(":Resources/paletteicon.svg", m_itemPixmapSize,
                                             Qt::KeepAspectRatio, Qt::transparent);
  return picture;
}

bool PaletteCastItem::exists() const { return fileExists(m_paletteLevel); }

QString SoundCastItem::getName() const { return nameOf(m_soundLevel); }
QString SoundCastItem::getToolTip() const { return fileNameOf(m_soundLevel); }
int SoundCastItem::getFrameCount() const { return m_soundLevel->getFrameCount(); }

QPixmap SoundCastItem::getPixmap(bool) const {
  initQuilboResources();
  static const QPixmap picture =
      generateIconPixmap("audio_icon", 1.0, m_itemPixmapSize, Qt::KeepAspectRatio, true);
  return picture;
}

bool SoundCastItem::exists() const { return fileExists(m_soundLevel); }

CastItems::CastItems() {}

CastItems::~CastItems() { clear(); }

QString CastItems::getMimeFormat() { return QStringLiteral("application/vnd.kravo.levels"); }

QStringList CastItems::formats() const { return QStringList(getMimeFormat()); }

bool CastItems::hasFormat(const QString &mimeType) const { return mimeType == getMimeFormat(); }

void CastItems::addItem(CastItem *item) { m_items.push_back(item); }

void CastItems::swapItem(int index1, int index2) {
  const int count = getItemCount();
  if (index1 < 0 || index2 < 0 || index1 >= count || index2 >= count) return;
  std::swap(m_items[size_t(index1)], m_items[size_t(index2)]);
}

void CastItems::clear() {
  for (CastItem *item : m_items) delete item;
  m_items.clear();
}

CastItems *CastItems::getSelectedItems(const std::set<int> &indices) const {
  CastItems *selected = new CastItems();
  for (int index : indices)
    if (index >= 0 && index < getItemCount()) selected->addItem(m_items[size_t(index)]->clone());
  return selected;
}
