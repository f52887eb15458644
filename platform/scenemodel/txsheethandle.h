#pragma once

#include <QObject>

class TXsheet;

// The xsheet being edited: the scene's top xsheet or an opened sub-xsheet.
// Not owned: the scene owns its xsheets.
class TXsheetHandle final : public QObject {
  Q_OBJECT

public:
  explicit TXsheetHandle(QObject *parent = nullptr);
  ~TXsheetHandle() override;

  TXsheet *getXsheet() const { return m_xsheet; }
  // A different xsheet emits xsheetSwitched.
  void setXsheet(TXsheet *xsheet);

  void notifyXsheetSwitched() { emit xsheetSwitched(); }
  void notifyXsheetChanged() { emit xsheetChanged(); }
  void notifyXsheetSoundChanged() { emit xsheetSoundChanged(); }
  void notifyZoomScaleChanged(int factor) { emit zoomScaleChanged(factor); }
  // Asks the column area to make another camera column current.
  void notifyXsheetCameraChange(int index) { emit xsheetCameraChange(index); }

signals:
  void xsheetSwitched();
  void xsheetChanged();
  void xsheetSoundChanged();
  void zoomScaleChanged(int factor);
  void xsheetCameraChange(int index);

private:
  TXsheet *m_xsheet = nullptr;
};
