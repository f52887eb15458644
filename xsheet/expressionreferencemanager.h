#pragma once

// Keeps, for every xsheet of the open scene, which columns and curves the
// expressions of each curve refer to, rewrites the expressions when columns
// move or are carried into or out of a sub-xsheet, and asks the user before
// an edit breaks references. All of it only while the preference
// "modifyExpressionOnMovingReferences" is on. GUI thread only.

#include "expressionreferencemonitorinfo.h"
#include "tparamobserver.h"
#include "functiontreemodel.h"
#include "treemodel.h"
#include "tstageobjectid.h"
#include "txsheet.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TDoubleParam;
class TFx;

class ExpressionReferenceManager final : public QObject,
                                         public TXsheetColumnChangeObserver,
                                         public TParamObserver {
  Q_OBJECT

public:
  static ExpressionReferenceManager *instance();

  // Start-up, once the main window exists: monitoring follows the preference.
  void init();

  // The records of the sheet (the current one for null).
  QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &info(TXsheet *xsh = nullptr);
  ExpressionReferenceMonitor *currentMonitor();

  // Rebuilds every record of the sheet.
  void refreshXsheetRefInfo(TXsheet *xsh);
  // The record of the curve in the sheet's records, made when missing.
  ExpressionReferenceMonitorInfo &touchInfo(TDoubleParam *param, TXsheet *xsh = nullptr);
  // Re-reads the curve's expressions; true when they refer to something.
  bool refreshParamsRef(TDoubleParam *curve, TXsheet *xsh = nullptr);
  void checkRef(TreeModel::Item *item, TXsheet *xsh = nullptr);
  void gatherParams(TreeModel::Item *item, QList<TDoubleParam *> &paramSet);
  TreeModel::Item *findChannel(TDoubleParam *param, TreeModel::Item *item);

  // Rewrites the records and expressions of what was carried from one sheet
  // to another (or moved within one sheet).
  void transferReference(TXsheet *fromXsh, TXsheet *toXsh,
                         const QMap<TStageObjectId, TStageObjectId> &idTable,
                         const QMap<TFx *, TFx *> &fxTable);
  void replaceExpressionTexts(TDoubleParam *curve, std::map<std::string, std::string> replaceMap,
                              TXsheet *xsh = nullptr);

  // The questions before an edit; true to go on.
  bool checkReferenceDeletion(const QSet<int> &columnIdsToBeDeleted,
                              const QSet<TFx *> &fxsToBeDeleted,
                              const QList<TStageObjectId> &objIdsToBeDuplicated,
                              bool checkInvert);
  bool checkReferenceDeletion(const QList<TStageObjectId> &objectIdsToBeDeleted);
  bool checkExplode(TXsheet *childXsh, int index, bool removeColumn, bool columnsOnly);
  bool askIfParamIsIgnoredOnSave(bool saveSubXsheet);

  // TXsheetColumnChangeObserver
  void onChange(const TXsheetColumnChange &change) override;
  void onFxAdded(const std::vector<TFx *> &fxs) override;
  void onStageObjectAdded(TStageObjectId objId) override;
  bool isIgnored(TDoubleParam *param) override;
  // TParamObserver
  void onChange(const TParamChange &change) override;
  void onParamDestroyed(TParam *param) override;


public slots:
  void onSceneSwitched();
  void onXsheetSwitched();
  void onXsheetChanged();
  void onPreferenceChanged(const QString &prefName);

private:
  ExpressionReferenceManager();
  ~ExpressionReferenceManager() override;

  // Rewrites the curve's expression keys, adding one line per changed key.
  void rewriteExpressionTexts(TDoubleParam *curve, const std::map<std::string, std::string> &table,
                              TXsheet *xsh, QStringList &changes);
  // The first channel of the curve in the tree as it is: stage objects first.
  FunctionTreeModel::Channel *findChannelInModel(TDoubleParam *param);
  bool doCheckReferenceDeletion(const QSet<int> &columnIdsToBeDeleted,
                                const QSet<TFx *> &fxsToBeDeleted,
                                const QList<TStageObjectId> &objectIdsToBeDeleted,
                                const QList<TStageObjectId> &objIdsToBeDuplicated,
                                bool checkInvert);
  // The current sheet and every sheet its cells show, each once.
  QList<TXsheet *> getAllXsheets() const;
  void scanXsheet(TXsheet *xsh);
  void setMonitoring(bool on);
  bool isMonitoring() const;

  // Tells the manager which sheet a column change, an addition or a question
  // comes from: a sheet that is not current must not have the current
  // sheet's references renumbered. One per sheet address, kept for the
  // program's life (a sheet made later at the same address is that sheet).
  class SheetObserver;
  TXsheetColumnChangeObserver *observerOf(TXsheet *xsh);
  void columnsChanged(TXsheet *xsh, const TXsheetColumnChange &change);
  void fxsAdded(TXsheet *xsh, const std::vector<TFx *> &fxs);
  void stageObjectAdded(TXsheet *xsh, TStageObjectId objId);
  bool ignoredIn(TXsheet *xsh, TDoubleParam *param);

  std::map<TXsheet *, std::unique_ptr<SheetObserver>> m_sheetObservers;
  FunctionTreeModel *m_model;
  bool m_blockParamChange = false;
  bool m_connected        = false;
  // Every curve this manager observes: a record whose curve is not here
  // belongs to a curve that has died, and is never read through its key.
  QSet<TDoubleParam *> m_observed;
};
