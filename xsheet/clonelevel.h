#pragma once

// Clone level: independent copies of the drawing levels exposed in the
// selected cells (their used frames, their own palette), new levels of the
// cast shown frame for frame in new columns right after the selection.
// Nothing is written to disk: the copies are new levels to be saved.

#include "cellselection.h"
#include "overwritepopup.h"

#include "dialogs.h"
#include "tfilepath.h"
#include "tundo.h"
#include "txshlevel.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class KravoScene;
class QLineEdit;
class QPushButton;
class TXshSimpleLevel;

class CloneLevelUndo final : public TUndo {
public:
  typedef std::map<TXshSimpleLevel *, TXshLevelP> InsertedLevelsMap;
  typedef std::set<int> InsertedColumnsSet;

  // Asks the clone's name when one level is cloned.
  class LevelNamePopup final : public RkGui::Dialog {
  public:
    explicit LevelNamePopup(const std::wstring &defaultLevelName);
    QString getName() const;
    // A scripted answer (asked with the window title) presses "Ok" for
    // button 1, taking its text, when given, as the name; else "Cancel".
    int exec() override;

  private:
    QLineEdit *m_name;
    QPushButton *m_ok, *m_cancel;
  };

  // A path is taken by a file or level on disk or by a level of the cast.
  class ExistsFunc final : public OverwriteDialog::ExistsFunc {
  public:
    explicit ExistsFunc(const KravoScene *scene) : m_scene(scene) {}
    QString conflictString(const TFilePath &path) const override;
    bool operator()(const TFilePath &path) const override;

  private:
    const KravoScene *m_scene;
  };

  explicit CloneLevelUndo(const TCellSelection::Range &range) : m_range(range) {}

  void redo() const override;
  void undo() const override;
  int getSize() const override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

  // Whether the last redo made at least one clone.
  bool isOk() const { return m_ok; }
  const InsertedLevelsMap &insertedLevels() const { return m_insertedLevels; }

private:
  void cloneLevels() const;
  bool chooseLevelName(TFilePath &dstPath) const;
  TXshLevel *chooseOverwrite(std::unique_ptr<OverwriteDialog> &dialog, TFilePath &dstPath) const;
  TXshLevel *cloneLevel(const TXshSimpleLevel *srcSl, const TFilePath &dstPath,
                        const std::set<TFrameId> &frames) const;
  void insertLevels() const;
  void insertCells() const;

  TCellSelection::Range m_range;
  mutable InsertedLevelsMap m_insertedLevels;
  mutable InsertedColumnsSet m_insertedColumns;
  // The sources stay alive for the history text; levels chosen instead of a
  // clone that the cast held before stay in it on undo.
  mutable std::vector<TXshLevelP> m_sources;
  mutable std::set<TXshLevel *> m_heldBefore;
  mutable bool m_clonedLevels = false;
  mutable bool m_ok           = false;
};
