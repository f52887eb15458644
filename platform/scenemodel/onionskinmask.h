#pragma once

// The onion-skin settings of the viewers: which frames are shown as ghosts
// and how, plus the shift-and-trace and light-table states. A value: copy it
// out of the onion-skin handle, change it, set it back.

#include "tgeometry.h"

#include <QList>

#include <utility>
#include <vector>

class OnionSkinMask {
public:
  enum ShiftTraceStatus {
    DISABLED                        = 0,
    EDITING_GHOST                   = 1,
    ENABLED                         = 2,
    ENABLED_WITHOUT_GHOST_MOVEMENTS = 3
  };

  // (frame or offset, opacity) entries, kept in ascending frame order.
  typedef std::vector<std::pair<int, double>> FrameList;

private:
  FrameList m_fos;  // fixed frames
  FrameList m_mos;  // offsets from the current frame
  FrameList m_dos;  // marked frames used instead of m_mos outside relative-frame mode
  bool m_enabled;
  bool m_wholeScene;
  bool m_everyFrame;
  ShiftTraceStatus m_shiftTraceStatus;
  bool m_showShiftOrigin;
  TAffine m_ghostAff[2];
  TPointD m_ghostCenter[2];
  int m_ghostFrame[2];
  QList<int> m_ghostFlipKeys;
  bool m_LightTableStatus;
  bool m_isRelativeFrameMode;

public:
  OnionSkinMask();

  bool isEnabled() const { return m_enabled; }
  void enable(bool on) { m_enabled = on; }
  // Nothing to show: no fixed frames and no relative ones in the current mode.
  bool isEmpty() const;

  // Setting a frame on adds it with full opacity (an entry already there keeps
  // its opacity); setting it off removes it.
  void setMos(int drow, bool on) { set(m_mos, drow, on); }
  void setFos(int row, bool on) { set(m_fos, row, on); }
  void setDos(int row, bool on) { set(m_dos, row, on); }
  bool isMos(int drow) const { return find(m_mos, drow) >= 0; }
  bool isFos(int row) const { return find(m_fos, row) >= 0; }
  bool isDos(int row) const { return find(m_dos, row) >= 0; }

  // Index out of range: frame 0, opacity 0, and setters change nothing.
  int getMosCount() const { return int(m_mos.size()); }
  int getMos(int i) const { return frameAt(m_mos, i); }
  double getMosOpacity(int i) const { return opacityAt(m_mos, i); }
  void setMosOpacity(int i, double opacity) { setOpacityAt(m_mos, i, opacity); }
  int getFosCount() const { return int(m_fos.size()); }
  int getFos(int i) const { return frameAt(m_fos, i); }
  double getFosOpacity(int i) const { return opacityAt(m_fos, i); }
  void setFosOpacity(int i, double opacity) { setOpacityAt(m_fos, i, opacity); }
  int getDosCount() const { return int(m_dos.size()); }
  int getDos(int i) const { return frameAt(m_dos, i); }
  double getDosOpacity(int i) const { return opacityAt(m_dos, i); }
  void setDosOpacity(int i, double opacity) { setOpacityAt(m_dos, i, opacity); }

  // The relative list: the moving frames in relative-frame mode, the marked
  // frames otherwise.
  int getRosCount() const { return m_isRelativeFrameMode ? getMosCount() : getDosCount(); }
  int getRos(int i) const { return m_isRelativeFrameMode ? getMos(i) : getDos(i); }
  double getRosOpacity(int i) const {
    return m_isRelativeFrameMode ? getMosOpacity(i) : getDosOpacity(i);
  }
  void setRosOpacity(int i, double opacity) {
    if (m_isRelativeFrameMode)
      setMosOpacity(i, opacity);
    else
      setDosOpacity(i, opacity);
  }

  bool isWholeScene() const { return m_wholeScene; }
  void setIsWholeScene(bool on) { m_wholeScene = on; }
  bool isEveryFrame() const { return m_everyFrame; }
  void setIsEveryFrame(bool on) { m_everyFrame = on; }
  bool isRelativeFrameMode() const { return m_isRelativeFrameMode; }
  void setRelativeFrameMode(bool on) { m_isRelativeFrameMode = on; }

  ShiftTraceStatus getShiftTraceStatus() const { return m_shiftTraceStatus; }
  void setShiftTraceStatus(ShiftTraceStatus status) { m_shiftTraceStatus = status; }
  bool isShiftTraceEnabled() const { return m_shiftTraceStatus != DISABLED; }
  bool getShowShiftOrigin() const { return m_showShiftOrigin; }
  void setShowShiftOrigin(bool on) { m_showShiftOrigin = on; }

  // Ghosts are 0 and 1; other indices read as defaults and are not written.
  TAffine getShiftTraceGhostAff(int ghost) const;
  void setShiftTraceGhostAff(int ghost, const TAffine &aff);
  TPointD getShiftTraceGhostCenter(int ghost) const;
  void setShiftTraceGhostCenter(int ghost, const TPointD &center);
  int getShiftTraceGhostFrameOffset(int ghost) const;
  void setShiftTraceGhostFrameOffset(int ghost, int offset);

  // Each key is held once; appending a held key moves it to the end.
  void appendGhostFlipKey(int key);
  void removeGhostFlipKey(int key) { m_ghostFlipKeys.removeAll(key); }
  QList<int> getGhostFlipKey() const { return m_ghostFlipKeys; }
  void clearGhostFlipKey() { m_ghostFlipKeys.clear(); }

  bool getLightTableStatus() const { return m_LightTableStatus; }
  void setLightTableStatus(bool on) { m_LightTableStatus = on; }

private:
  static int find(const FrameList &list, int frame);
  static void set(FrameList &list, int frame, bool on);
  static int frameAt(const FrameList &list, int i);
  static double opacityAt(const FrameList &list, int i);
  static void setOpacityAt(FrameList &list, int i, double opacity);
};
