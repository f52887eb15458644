#pragma once

#include "timage.h"
#include "tstopwatch.h"

#include <QObject>
#include <QString>

#include <string>
#include <utility>

class TTool;

// The current drawing tool. Tools are found by name in a registry; one name
// may have several tools, each for its own kinds of image (target types), and
// the image kind of the current cell picks among them.
class ToolHandle final : public QObject {
  Q_OBJECT

public:
  // Bits of the image kinds a tool works on.
  enum TargetType {
    NoTarget    = 0,
    VectorImage = 0x1,
    KravoImage  = 0x2,
    RasterImage = 0x4,
    MeshImage   = 0x8,
    AllTargets  = 0x7fffffff
  };

  // Tools live for the whole run; registering one twice does nothing.
  static void registerTool(TTool *tool, int targetTypes = AllTargets);
  static void unregisterTool(TTool *tool);
  // The first tool registered under the name for the target; NoTarget
  // matches any. Null when none.
  static TTool *findTool(const std::string &name, int targetType);

  explicit ToolHandle(QObject *parent = nullptr);
  ~ToolHandle() override;

  // Null when no registered tool of the current name fits the current image.
  TTool *getTool() const { return m_tool; }
  QString getToolName() const { return m_toolName; }
  void setTool(const QString &name);
  int getTargetType() const { return m_targetType; }

  // A tool key pressed: remember the tool in use. On release restoreTool goes
  // back to it when the key was held longer than the hold time, so a held key
  // selects a tool only while it is down and a tap selects it for good.
  void storeTool();
  void restoreTool();
  int getToolHoldTime() const { return m_holdTime; }
  void setToolHoldTime(int milliseconds) { m_holdTime = milliseconds; }
  // The clock that times a held key (tests hand theirs; empty: monotonic).
  void setHoldClock(TStopWatch::Clock clock) { m_storedToolTime.setClock(std::move(clock)); }

  // A tool that runs in place of the current one (shift and trace) while the
  // current tool's name stays.
  void setPseudoTool(const QString &name);
  void unsetPseudoTool();

  // A stroke in progress; its end emits toolEditingFinished.
  bool isToolBusy() const { return m_toolIsBusy; }
  void setToolBusy(bool busy);
  // A navigation key is held in the viewer.
  bool isTempToolActive() const { return m_tempToolActive; }
  void setTempToolActive(bool active) { m_tempToolActive = active; }

  void updateMatrix();

  void notifyToolChanged() { emit toolChanged(); }
  void notifyToolComboBoxListChanged(const std::string &id) { emit toolComboBoxListChanged(id); }
  void notifyToolCursorTypeChanged() { emit toolCursorTypeChanged(); }

public slots:
  // The image kind under the current cell changed: the tool for it takes over.
  void onImageChanged(TImage::Type type);

signals:
  void toolSwitched();
  // An option of the current tool changed.
  void toolChanged();
  void toolComboBoxListChanged(std::string id);
  void toolEditingFinished();
  void toolCursorTypeChanged();

private:
  void activate(TTool *tool);

  TTool *m_tool = nullptr;
  QString m_toolName;
  QString m_pseudoToolName;
  int m_targetType = NoTarget;
  QString m_storedToolName;
  TStopWatch m_storedToolTime;
  int m_holdTime        = 500;
  bool m_toolIsBusy     = false;
  bool m_tempToolActive = false;
};
