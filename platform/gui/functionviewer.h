#pragma once

// The function editor: the animated channels of the current stage object with
// their values at the current frame, and the keyframes of the chosen channel.
// Curve files are asked for through curveIo; the program reads and writes them.

#include "tdoubleparam.h"

#include <QPointer>
#include <QWidget>

#include <string>

class QListWidget;
class QTabWidget;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TColumnHandle;
class TFrameHandle;
class TFxHandle;
class TObjectHandle;
class TSceneHandle;
class TStageObject;
class TXsheetHandle;

class FunctionViewer : public QWidget {
  Q_OBJECT

public:
  enum CurveIo { SaveCurve = 0, LoadCurve = 1, ExportCurve = 2 };

  FunctionViewer(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~FunctionViewer() override;

  // The viewer follows the handles it is given (not owned) until replaced.
  void setXsheetHandle(TXsheetHandle *xsheetHandle);
  void setFrameHandle(TFrameHandle *frameHandle);
  void setObjectHandle(TObjectHandle *objectHandle);
  void setFxHandle(TFxHandle *fxHandle);
  void setColumnHandle(TColumnHandle *columnHandle);
  void setSceneHandle(TSceneHandle *sceneHandle);

  void setFocusColumnsOrGraph();
  void clearFocusColumnsAndGraph();
  bool columnsOrGraphHasFocus() const;
  // The segment area shows its expression page.
  bool isExpressionPageActive() const;

  QTreeWidget *getChannelList() const { return m_channelTree; }
  // The channel chosen in the list; null when none.
  TDoubleParam *getCurrentChannel() const;

public slots:
  // Lists the channels of the current object again.
  void rebuildModel();
  void refreshValues();
  // The curve of the chosen channel, for the curve menu.
  void saveCurrentCurve() { requestCurveIo(SaveCurve); }
  void loadCurrentCurve() { requestCurveIo(LoadCurve); }
  void exportCurrentCurve() { requestCurveIo(ExportCurve); }

signals:
  // type: CurveIo; name: the channel's name for an export.
  void curveIo(int type, TDoubleParam *curve, const std::string &name);
  // The user asked to animate the object.
  void editObject();

private slots:
  void onCurrentChannelChanged();

private:
  TStageObject *getCurrentObject() const;
  void requestCurveIo(int type);

  QPointer<TXsheetHandle> m_xsheetHandle;
  QPointer<TFrameHandle> m_frameHandle;
  QPointer<TObjectHandle> m_objectHandle;
  QPointer<TFxHandle> m_fxHandle;
  QPointer<TColumnHandle> m_columnHandle;
  QPointer<TSceneHandle> m_sceneHandle;

  QLabel *m_objectLabel;
  QTreeWidget *m_channelTree;
  QTabWidget *m_segmentPages;
  QListWidget *m_keyframeList;
  QLineEdit *m_expressionField;
};
