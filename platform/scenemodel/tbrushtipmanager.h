#pragma once

// The store of brush tips: images in the library's "brush tips" folder that
// the brush tools can stamp, plus the built-in default tip.

#include "tfilepath.h"
#include "timage.h"
#include "tsmartpointer.h"

#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

class QImage;

class BrushTipData final : public TSmartObject {
public:
  QImage *m_image = nullptr;  // owned
  QString m_brushTipName;
  QString m_brushTipFolderName;
  TFilePath m_path;
  std::string m_idName;
  TLevelP m_level;
  std::vector<QPolygonF> m_imageContour;

  BrushTipData();
  ~BrushTipData() override;
};

class TBrushTipManager final : public QObject {
  Q_OBJECT

  TFilePath m_rootFolder;
  QSize m_size;
  QString m_filters;
  QImage *m_defaultTipImage = nullptr;
  QList<BrushTipData *> m_tips;  // one reference held on each

public:
  // Built on first use; destroyed at exit.
  static TBrushTipManager *instance();

  // Empty while the library folder is unknown.
  const TFilePath &getRootFolder() const { return m_rootFolder; }
  QSize getSize() const { return m_size; }
  // The file-name patterns of tip images, separated by blanks.
  const QString &getFilters() const { return m_filters; }
  const QImage *getDefaultTipImage() const { return m_defaultTipImage; }

  int getTipCount() const { return m_tips.size(); }
  BrushTipData *getTip(int index) const { return m_tips.value(index); }

private:
  TBrushTipManager();
  ~TBrushTipManager() override;
};
