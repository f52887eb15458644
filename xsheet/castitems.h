#pragma once

#include <QMimeData>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <set>
#include <vector>

class TXshLevel;
class TXshPaletteLevel;
class TXshSimpleLevel;
class TXshSoundLevel;

// One item of the scene cast: a drawing level, a palette or a sound. The
// cast owns the level; an item lives only as long as the listing it is in.
class CastItem {
public:
  virtual ~CastItem() {}
  virtual QString getName() const              = 0;
  virtual QString getToolTip() const           = 0;
  virtual int getFrameCount() const            = 0;
  virtual QPixmap getPixmap(bool isSelected) const = 0;
  virtual TXshSimpleLevel *getSimpleLevel() const { return nullptr; }
  virtual TXshSoundLevel *getSoundLevel() const { return nullptr; }
  virtual TXshPaletteLevel *getPaletteLevel() const { return nullptr; }
  // A new item of the same kind; the caller owns it.
  virtual CastItem *clone() const = 0;
  // Whether the item's file is there (see the kinds).
  virtual bool exists() const = 0;
};

class LevelCastItem final : public CastItem {
public:
  LevelCastItem(TXshLevel *level, QSize itemPixmapSize)
      : m_level(level), m_itemPixmapSize(itemPixmapSize) {}

  TXshLevel *getLevel() const { return m_level; }
  QString getName() const override;
  QString getToolTip() const override;
  int getFrameCount() const override;
  // The icon of the level's first frame fitted into the item's size.
  QPixmap getPixmap(bool isSelected) const override;
  TXshSimpleLevel *getSimpleLevel() const override;
  CastItem *clone() const override { return new LevelCastItem(m_level, m_itemPixmapSize); }
  // A level not saved yet counts when it has something to show.
  bool exists() const override;

private:
  TXshLevel *m_level;
  QSize m_itemPixmapSize;
};

class PaletteCastItem final : public CastItem {
public:
  PaletteCastItem(TXshPaletteLevel *paletteLevel, QSize itemPixmapSize)
      : m_paletteLevel(paletteLevel), m_itemPixmapSize(itemPixmapSize) {}

  QString getName() const override;
  QString getToolTip() const override;
  int getFrameCount() const override;
  // One picture for every palette item, made at the size first asked.
  QPixmap getPixmap(bool isSelected) const override;
  TXshPaletteLevel *getPaletteLevel() const override { return m_paletteLevel; }
  CastItem *clone() const override { return new PaletteCastItem(m_paletteLevel, m_itemPixmapSize); }
  bool exists() const override;

private:
  TXshPaletteLevel *m_paletteLevel;
  QSize m_itemPixmapSize;
};

class SoundCastItem final : public CastItem {
public:
  SoundCastItem(TXshSoundLevel *soundLevel, QSize itemPixmapSize)
      : m_soundLevel(soundLevel), m_itemPixmapSize(itemPixmapSize) {}

  QString getName() const override;
  QString getToolTip() const override;
  int getFrameCount() const override;
  // One picture for every sound item, made at the size first asked.
  QPixmap getPixmap(bool isSelected) const override;
  TXshSoundLevel *getSoundLevel() const override { return m_soundLevel; }
  CastItem *clone() const override { return new SoundCastItem(m_soundLevel, m_itemPixmapSize); }
  bool exists() const override;

private:
  TXshSoundLevel *m_soundLevel;
  QSize m_itemPixmapSize;
};

// The scene cast's drag record: items under "application/vnd.kravo.levels",
// in process only (a recipient casts the data back to read them).
class CastItems final : public QMimeData {
  Q_OBJECT

public:
  CastItems();
  ~CastItems() override;

  static QString getMimeFormat();
  QStringList formats() const override;
  bool hasFormat(const QString &mimeType) const override;

  // Takes ownership.
  void addItem(CastItem *item);
  int getItemCount() const { return int(m_items.size()); }
  CastItem *getItem(int index) const { return m_items[index]; }
  // Exchanges two entries (sorting); out-of-range indices change nothing.
  void swapItem(int index1, int index2);
  // Deletes the items; their levels stay.
  void clear();
  // Clones of the items at the indices, ascending, out-of-range ones
  // skipped; the caller owns the record.
  CastItems *getSelectedItems(const std::set<int> &indices) const;

private:
  std::vector<CastItem *> m_items;
};
