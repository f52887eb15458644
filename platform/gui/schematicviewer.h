#pragma once

// The schematic: the stage objects of the current xsheet (stage schematic) or
// its effects (fx schematic), one row per node. The viewer only asks: the
// program carries out deleting, collapsing, exploding and previewing.

#include "tfx.h"
#include "tselection.h"
#include "tstageobjectid.h"
#include "txshcolumn.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

class QAction;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TApplication;
class TFxHandle;
class TObjectHandle;
class TXsheet;
class TXsheetHandle;

// Effects, links between effects and column nodes chosen in the fx schematic.
class FxSelection final : public TSelection {
public:
  // The link from m_inputFx into port m_index of m_outputFx.
  struct Link {
    TFxP m_inputFx, m_outputFx;
    int m_index = -1;
  };

  bool isEmpty() const override;
  void selectNone() override;

  void select(TFx *fx);
  void select(const Link &link);
  void selectColumn(int columnIndex);

  const QList<TFxP> &getFxs() const { return m_fxs; }
  const QList<Link> &getLinks() const { return m_links; }
  const QList<int> &getColumnIndexes() const { return m_columnIndexes; }

private:
  QList<TFxP> m_fxs;
  QList<Link> m_links;
  QList<int> m_columnIndexes;
};

// Stage objects, parent links and motion paths chosen in the stage schematic.
class StageObjectSelection final : public TSelection {
public:
  typedef QPair<TStageObjectId, TStageObjectId> Link;  // child, parent

  bool isEmpty() const override;
  void selectNone() override;

  void select(const TStageObjectId &id);
  void select(const Link &link);
  void selectSpline(int splineIndex);

  const QList<TStageObjectId> &getObjects() const { return m_objects; }
  const QList<Link> &getLinks() const { return m_links; }
  const QList<int> &getSplines() const { return m_splines; }

private:
  QList<TStageObjectId> m_objects;
  QList<Link> m_links;
  QList<int> m_splines;
};

class SchematicViewer : public QWidget {
  Q_OBJECT

public:
  explicit SchematicViewer(QWidget *parent = nullptr);
  ~SchematicViewer() override;

  void setApplication(TApplication *app) { m_app = app; }
  TApplication *getApplication() const { return m_app; }
  // The handles of the xsheet shown and of the node made current by a click;
  // not owned.
  void setXsheetHandle(TXsheetHandle *xsheetHandle);
  void setObjectHandle(TObjectHandle *objectHandle);
  void setFxHandle(TFxHandle *fxHandle);

  bool isStageSchematicViewed() const { return m_isStageSchematic; }
  void setStageSchematicViewed(bool isStageSchematic);

  // The rows shown now: one per node, top to bottom.
  QTreeWidget *getNodeList() const { return m_nodeList; }

public slots:
  // Rebuilds the nodes from the xsheet.
  void updateSchematic();
  // Marks the current object or fx again.
  void updateScenes();
  void onSceneSwitched();

  // What the node menu runs on the selected nodes.
  void deleteSelection();
  void collapseSelection();
  void explodeSelection();
  void previewSelection();
  // Makes the selected effect current and asks for a preset name for it.
  void savePresetOfSelection();

signals:
  void showPreview(TFxP fx);
  void doCollapse(const QList<TFxP> &fxs);
  void doCollapse(QList<TStageObjectId> objects);
  void doExplodeChild(const QList<TFxP> &fxs);
  void doExplodeChild(QList<TStageObjectId> objects);
  void doDeleteFxs(const FxSelection *selection);
  void doDeleteStageObjects(const StageObjectSelection *selection);
  // The user asked to animate the node.
  void editObject();
  void columnPasted(const QList<TXshColumnP> &columns);

private slots:
  void onItemClicked(QTreeWidgetItem *item);
  void updateNodeMenu();

private:
  TXsheet *getXsheet() const;
  void fillStageNodes(TXsheet *xsh);
  void fillFxNodes(TXsheet *xsh);
  QList<TFxP> selectedFxs() const;
  QList<TStageObjectId> selectedObjects() const;
  // The first selected node an effect preset can be saved for: an effect
  // or an effect column, not a level column, the xsheet or the output.
  TFx *selectedPresetFx() const;

  TApplication *m_app = nullptr;
  QPointer<TXsheetHandle> m_xsheetHandle;
  QPointer<TObjectHandle> m_objectHandle;
  QPointer<TFxHandle> m_fxHandle;
  bool m_isStageSchematic = true;

  QToolButton *m_toggleButton;
  QTreeWidget *m_nodeList;
  // Fxs shown in the fx schematic, by row: the rows hold no counted pointer.
  QList<TFxP> m_shownFxs;
};
