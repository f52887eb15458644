#pragma once

// The settings of a cleanup: how scanned drawings are aligned, cropped to
// the cleanup camera, and turned into Kravo raster lines and colours.

#include "fdginfo.h"
#include "targetcolors.h"
#include "tcamera.h"
#include "tfilepath.h"
#include "tpalette.h"

#include <string>
#include <vector>

class KravoScene;
class TIStream;
class TOStream;

class CleanupParameters {
public:
  enum AutocenterType { AUTOCENTER_NONE = 0, AUTOCENTER_FDG = 1, AUTOCENTER_CTR = 2 };
  enum PegbarSide { PEGS_NONE = 0, PEGS_BOTTOM = 1, PEGS_TOP = 2, PEGS_LEFT = 3, PEGS_RIGHT = 4 };
  enum LineProcessingMode { lpNone = 0, lpGrey = 1, lpColor = 2 };
  enum AutoAdjustMode {
    AUTO_ADJ_NONE      = 0,
    AUTO_ADJ_BLACK_EQ  = 1,
    AUTO_ADJ_HISTOGRAM = 2,
    AUTO_ADJ_HISTO_L   = 3
  };

  FDG_INFO m_fdgInfo;
  bool m_dirtyFlag;
  AutocenterType m_autocenterType;
  PegbarSide m_pegSide;
  TCamera m_camera;
  int m_rotate;
  bool m_flipx, m_flipy;
  double m_offx, m_offy;
  int m_lineProcessingMode;
  double m_closestField;
  AutoAdjustMode m_autoAdjustMode;
  double m_sharpness;
  bool m_transparencyCheckEnabled;
  bool m_noAntialias;
  bool m_postAntialias;
  int m_despeckling;
  int m_aaValue;
  TargetColors m_colors;
  TPaletteP m_cleanupPalette;
  TFilePath m_path;  // the output folder; empty for the default
  bool m_offx_lock, m_offy_lock;
  double m_altBrightness, m_altContrast;
  std::string m_lpNoneFormat;

  // The defaults, with a default cleanup palette.
  CleanupParameters();

  // The settings in use, copied from and into the current scene's when a
  // scene is made current or saved.
  static CleanupParameters GlobalParameters;

  // Copies every setting of src; with clonePalette the cleanup palette is
  // a copy of src's, else shared with it.
  void assign(const CleanupParameters *src, bool clonePalette = true);

  // The output folder decoded through the scene; empty when unset.
  TFilePath getPath(KravoScene *scene) const;
  // The cleaned image's size in pixels and its resolution: the cleanup camera's.
  void getOutputImageInfo(TDimension &outDim, double &outDpiX, double &outDpiY) const;

  // The field guides the cleanup knows, by name.
  static void getFdgNames(std::vector<std::string> &names);
  // Takes the named guide's geometry; false (nothing changes) for an unknown name.
  bool setFdgByName(const std::string &name);
  const FDG_INFO &getFdgInfo() const { return m_fdgInfo; }

  // Every setting, as a sequence of elements at the stream's current level.
  void saveData(TOStream &os) const;
  // Why loadData would refuse or drop what saveData writes of these
  // settings (a cleanup style past id 4096, a camera of more than 100,000
  // pixels a side); empty when it would not.
  std::string whyNotSaved() const;
  // Reads what saveData wrote up to the end of the current level; settings
  // the stream lacks keep their values, unknown elements are passed over.
  // Malformed values throw TException. A cleanup palette read is marked as
  // one; globalParams tells that the set read is the scene's own and is
  // accepted for the callers' sake.
  void loadData(TIStream &is, bool globalParams);

  // A cleanup palette with its black-line style as style 1.
  static TPalette *createDefaultCleanupPalette();

private:
  struct WithoutPalette {};
  // The process-wide set is built before any palette can be.
  explicit CleanupParameters(WithoutPalette);
};
