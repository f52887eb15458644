#pragma once

// The onion-skin settings of the viewers: which frames are shown as ghosts
// and how, plus the shift-and-trace and light-table states. A value: copy it
// out of the onion-skin handle, change it, set it back.

#include "tgeometry.h"

#include <QList>

#include <utility>
#include <vector>

class TXsheet;

class OnionSkinMask {
public:
  enum ShiftTraceStatus {
    DISABLED                        = 0,
    EDITING_GHOST                   = 1,
    ENABLED                         = 2,
    ENABLED_WITHOUT_GHOST_MOVEMENTS = 3
  };

  // (frame or offset, fade) entries, kept in ascending frame order.
  typedef std::vector<std::pair<int, double>> FrameList;

private:
  FrameList m_fos;  // fixed frames
  FrameList m_mos;  // offsets from the current frame
  FrameList m_dos;  // offsets in drawings, used instead of m_mos outside relative-frame mode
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

  // Setting a frame on adds it with the automatic fade (an entry already
  // there keeps its fade); setting it off removes it.
  void setMos(int drow, bool on) { set(m_mos, drow, on); }
  void setFos(int row, bool on) { set(m_fos, row, on); }
  void setDos(int row, bool on) { set(m_dos, row, on); }
  bool isMos(int drow) const { return find(m_mos, drow) >= 0; }
  bool isFos(int row) const { return find(m_fos, row) >= 0; }
  bool isDos(int row) const { return find(m_dos, row) >= 0; }

  // Listing by index, in ascending order. Index out of range: 0.
  int getMosCount() const { return int(m_mos.size()); }
  int getMos(int i) const { return frameAt(m_mos, i); }
  int getFosCount() const { return int(m_fos.size()); }
  int getFos(int i) const { return frameAt(m_fos, i); }
  int getDosCount() const { return int(m_dos.size()); }
  int getDos(int i) const { return frameAt(m_dos, i); }

  // Fades by mark (the fixed row or the offset): 0 opaque, upwards fainter,
  // AutoFade for the automatic fade of the mark's distance. A frame that is
  // no mark reads AutoFade and is not written.
  static constexpr double AutoFade = -1.0;
  double getMosOpacity(int drow) const { return fadeOf(m_mos, drow); }
  void setMosOpacity(int drow, double fade) { setFadeOf(m_mos, drow, fade); }
  double getFosOpacity(int row) const { return fadeOf(m_fos, row); }
  void setFosOpacity(int row, double fade) { setFadeOf(m_fos, row, fade); }
  double getDosOpacity(int drow) const { return fadeOf(m_dos, drow); }
  void setDosOpacity(int drow, double fade) { setFadeOf(m_dos, drow, fade); }

  // The relative list: the moving frames in relative-frame mode, the marked
  // drawings otherwise.
  int getRosCount() const { return m_isRelativeFrameMode ? getMosCount() : getDosCount(); }
  int getRos(int i) const { return m_isRelativeFrameMode ? getMos(i) : getDos(i); }
  double getRosOpacity(int ros) const {
    return m_isRelativeFrameMode ? getMosOpacity(ros) : getDosOpacity(ros);
  }
  void setRosOpacity(int ros, double fade) {
    if (m_isRelativeFrameMode)
      setMosOpacity(ros, fade);
    else
      setDosOpacity(ros, fade);
  }

  // The automatic fade of a ghost the signed distance away: each step adds
  // a sheet of the preference's paper thickness. Below 1 (never invisible).
  static double getOnionSkinFade(int distance);

  // The (row, fade) pairs of the frames the mask marks for the column at the
  // current row, in ascending rows, automatic fades resolved: fixed rows,
  // and the relative marks of the mode in force (drawing offsets count the
  // column's exposures). The current row is left out; so are rows before 0.
  void getAll(int currentRow, std::vector<std::pair<int, double>> &rows, const TXsheet *xsh,
              int currentCol) const;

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
  static double fadeOf(const FrameList &list, int frame);
  static void setFadeOf(FrameList &list, int frame, double fade);
};
