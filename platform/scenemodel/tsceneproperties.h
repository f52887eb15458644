#pragma once

// The settings that belong to one scene: cameras, output and preview,
// background, field guide, markers, cell marks, colour filters, note colours,
// overlay, guides, subsampling and cleanup.

#include "tfilepath.h"
#include "tgeometry.h"
#include "tpixel.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class CleanupParameters;
class TCamera;
class TOutputProperties;
class VectorizerParameters;

class TSceneProperties {
public:
  struct CellMark {
    QString name;
    TPixel32 color;
    bool operator==(const CellMark &m) const { return name == m.name && color == m.color; }
  };

  struct ColorFilter {
    QString name;
    TPixel32 color;
    bool operator==(const ColorFilter &f) const { return name == f.name && color == f.color; }
  };

  enum { CellMarkCount = 12, NoteColorCount = 7, ColorFilterCount = 12 };

  TSceneProperties();
  TSceneProperties(const TSceneProperties &src);
  TSceneProperties &operator=(const TSceneProperties &src);
  ~TSceneProperties();

  // Copies every setting of sp; cameras, output properties and cleanup
  // parameters are copied (the cleanup palette is shared).
  void assign(const TSceneProperties *sp);

  // The cameras the scene file lists, owned here; there is always at least
  // one. The cameras in use are the xsheet's camera objects.
  const std::vector<TCamera *> &getCameras() const { return m_cameras; }
  // Replaces the cameras with copies of the given ones.
  void cloneCamerasFrom(const std::vector<TCamera *> &cameras);

  TOutputProperties *getOutputProperties() const { return m_outputProp.get(); }
  TOutputProperties *getPreviewProperties() const { return m_previewProp.get(); }

  CleanupParameters *getCleanupParameters() const { return m_cleanupParameters.get(); }
  // Convert to Vectors' settings, edited in place.
  VectorizerParameters *getVectorizerParameters() const { return m_vectorizerParameters.get(); }

  TPixel32 getBgColor() const { return m_bgColor; }
  void setBgColor(const TPixel32 &color) { m_bgColor = color; }

  int getFieldGuideSize() const { return m_fieldGuideSize; }
  void setFieldGuideSize(int size);
  double getFieldGuideAspectRatio() const { return m_fieldGuideAspectRatio; }
  // Non-positive ratios are refused.
  void setFieldGuideAspectRatio(double ar);

  // Xsheet marker lines: every `distance` rows starting at `offset`; the
  // secondary distance marks seconds.
  void getMarkers(int &distance, int &offset) const;
  void getMarkers(int &distance, int &offset, int &secDistance) const;
  void setMarkers(int distance, int offset);
  void setMarkers(int distance, int offset, int secDistance);

  // Subsampling of raster levels when shown; kept at 1 or more.
  int getFullcolorSubsampling() const { return m_fullcolorSubsampling; }
  void setFullcolorSubsampling(int s);
  int getWbnSubsampling() const { return m_wbnSubsampling; }
  void setWbnSubsampling(int s);

  // The frame id template for levels read into the scene: padding and separator.
  TFrameId &formatTemplateFIdForInput() { return m_formatTemplateFIdForInput; }
  const TFrameId &formatTemplateFIdForInput() const { return m_formatTemplateFIdForInput; }

  // Cell marks; the id of a mark is its index.
  QList<CellMark> getCellMarks() const { return m_cellMarks; }
  // An empty mark for an id out of range.
  CellMark getCellMark(int id) const;
  void setCellMark(const CellMark &mark, int id);
  void setCellMarks(const QList<CellMark> &marks);
  static QList<CellMark> defaultCellMarks();

  // Column colour filters; filter 0 is "None" and is never edited.
  QList<ColorFilter> getColorFilters() const { return m_colorFilters; }
  ColorFilter getColorFilter(int id) const;
  void setColorFilter(const ColorFilter &filter, int id);
  // The filter's colour; white (no tint) for an id out of range.
  TPixel32 getColorFilterColor(int id) const;
  void resetColorFilter(int id);
  static QList<ColorFilter> defaultColorFilters();
  bool isColumnColorFilterOnRenderEnabled() const { return m_columnColorFilterOnRender; }
  void enableColumnColorFilterOnRender(bool on) { m_columnColorFilterOnRender = on; }

  const std::vector<TPixel32> &getNoteColors() const { return m_notesColor; }
  // Black for an index out of range.
  TPixel32 getNoteColor(int index) const;
  void setNoteColor(const TPixel32 &color, int index);
  static std::vector<TPixel32> defaultNoteColors();

  // The overlay drawn over the viewer, in coded form; opacity 0-255.
  TFilePath getOverlayFile() const { return m_overlayFile; }
  void setOverlayFile(const TFilePath &fp) { m_overlayFile = fp; }
  int getOverlayOpacity() const { return m_overlayOpacity; }
  void setOverlayOpacity(int opacity);

  // Ruler guides in stage units, edited in place.
  std::vector<double> &getHGuides() { return m_hGuides; }
  std::vector<double> &getVGuides() { return m_vGuides; }
  const std::vector<double> &getHGuides() const { return m_hGuides; }
  const std::vector<double> &getVGuides() const { return m_vGuides; }

  // Where camera capture saves its frames, in coded form.
  TFilePath cameraCaptureSaveInPath() const { return m_cameraCaptureSaveInPath; }
  void setCameraCaptureSaveInPath(const TFilePath &fp) { m_cameraCaptureSaveInPath = fp; }

  // Public: the cleanup and viewer code read and edit these in place.
  std::unique_ptr<CleanupParameters> m_cleanupParameters;
  std::unique_ptr<VectorizerParameters> m_vectorizerParameters;
  TPixel32 m_bgColor;
  int m_fieldGuideSize;
  double m_fieldGuideAspectRatio;

private:
  std::vector<TCamera *> m_cameras;
  std::unique_ptr<TOutputProperties> m_outputProp, m_previewProp;
  int m_markerDistance, m_markerOffset, m_secMarkerDistance;
  int m_fullcolorSubsampling, m_wbnSubsampling;
  TFrameId m_formatTemplateFIdForInput;
  QList<CellMark> m_cellMarks;
  QList<ColorFilter> m_colorFilters;
  bool m_columnColorFilterOnRender;
  std::vector<TPixel32> m_notesColor;
  TFilePath m_overlayFile;
  int m_overlayOpacity;
  std::vector<double> m_hGuides, m_vGuides;
  TFilePath m_cameraCaptureSaveInPath;

  void clearCameras();
};
