// Pictures of the column headers: thumbnails, filter colour chips, clipping
// mask badges, the sound icon with its volume scale and the folder arrows.

#include "xshcolumnviewer.h"

#include "fxiconmanager.h"
#include "icongenerator.h"
#include "iconutils.h"
#include "kravoscene.h"
#include "orientation.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tfx.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshfoldercolumn.h"
#include "txshlevelcolumn.h"
#include "txshmeshcolumn.h"
#include "txshsoundcolumn.h"
#include "txshzeraryfxcolumn.h"
#include "xsheetviewer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Where a picture box of a column lies past its named rectangle: below the
// folder bands in the xsheet, right of the folder indent in the timeline.
QPoint columnPicturesOffset(const Orientation *o, XsheetViewer *viewer, const TXshColumn *column,
                            int col) {
  if (o->isVerticalTimeline()) return col < 0 ? QPoint() : QPoint(0, viewer->getXsheetBodyOffset());
  int depth = column ? column->folderDepth() : 0;
  return QPoint(depth * o->rect(PredefinedRect::FOLDER_INDICATOR_AREA).width(), 0);
}

// The column whose icon-visible mark the thumbnail uses: its level column,
// else its mesh column, else its effect column; null for other kinds.
TXshColumn *columnPicturesIconMarkColumn(TXshColumn *column) {
  if (!column) return nullptr;
  if (TXshLevelColumn *level = column->getLevelColumn()) return level;
  if (TXshMeshColumn *mesh = column->getMeshColumn()) return mesh;
  return column->getZeraryFxColumn();
}

bool columnPicturesLoadOnDemand() {
  return Preferences::instance()->getIntValue(columnIconLoadingPolicy) ==
         Preferences::LoadOnDemand;
}

const QPixmap &columnPicturesThemed(QPixmap &cache, const char *name) {
  if (cache.isNull())
    cache = generateIconPixmap(name, 1.0, QSize(), Qt::IgnoreAspectRatio, true);
  return cache;
}

}  // namespace

namespace XsheetGUI {

const QPixmap &ColumnArea::Pixmaps::sound() {
  static QPixmap pixmap;
  return columnPicturesThemed(pixmap, "sound_header");
}

const QPixmap &ColumnArea::Pixmaps::soundPlaying() {
  static QPixmap pixmap;
  return columnPicturesThemed(pixmap, "sound_header_on");
}

const QPixmap &ColumnArea::Pixmaps::folder_arrow_left() {
  static QPixmap pixmap;
  return columnPicturesThemed(pixmap, "folder_arrow_left");
}

const QPixmap &ColumnArea::Pixmaps::folder_arrow_right() {
  static QPixmap pixmap;
  return columnPicturesThemed(pixmap, "folder_arrow_right");
}

const QPixmap &ColumnArea::Pixmaps::folder_arrow_up() {
  static QPixmap pixmap;
  return columnPicturesThemed(pixmap, "folder_arrow_up");
}

const QPixmap &ColumnArea::Pixmaps::folder_arrow_down() {
  static QPixmap pixmap;
  return columnPicturesThemed(pixmap, "folder_arrow_down");
}

QPixmap ColumnArea::getColumnIcon(int columnIndex) {
  const Orientation *o = m_viewer->orientation();
  if (columnIndex == -1) {
    // One picture per orientation, made once.
    static QPixmap xsheetCamera, timelineCamera;
    bool isXsheet  = o->isVerticalTimeline();
    QPixmap &camera = isXsheet ? xsheetCamera : timelineCamera;
    if (camera.isNull())
      camera = svgToPixmap(isXsheet ? ":Resources/camera_small.svg" : ":Resources/camera.svg",
                          QSize(), Qt::IgnoreAspectRatio, Qt::transparent);
    return camera;
  }
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh || xsh->isColumnEmpty(columnIndex)) return QPixmap();
  TXshColumn *column = xsh->getColumn(columnIndex);
  int r0, r1;
  if (!column || (column->getRange(r0, r1), r0 > r1)) return QPixmap();
  const TXshCell cell = xsh->getCell(r0, columnIndex);
  if (!cell.m_level) return QPixmap();
  TXshZeraryFxColumn *zColumn = column->getZeraryFxColumn();

  bool onDemand = false;
  if (columnPicturesLoadOnDemand()) {
    onDemand = m_viewer->getCurrentColumn() != columnIndex;
    TXshColumn *marked = columnPicturesIconMarkColumn(column);
    if (!onDemand && marked && !marked->isIconVisible()) return QPixmap();
  }

  // Layouts without thumbnails never ask the generator to render drawings.
  const QRect thumbnail = o->rect(PredefinedRect::THUMBNAIL);
  if (thumbnail.isEmpty()) return QPixmap();

  QPixmap icon;
  if (zColumn) {
    TZeraryColumnFx *columnFx = zColumn->getZeraryColumnFx();
    TFx *fx                   = columnFx ? columnFx->getZeraryFx() : nullptr;
    icon = FxIconPixmapManager::instance()->getFxIconPm(fx ? fx->getFxType() : std::string());
  } else
    icon = IconGenerator::instance()->getIcon(cell.m_level.getPointer(), cell.getFrameId(), false,
                                              onDemand);
  return scalePixmapKeepingAspectRatio(icon, thumbnail.size(), Qt::white);
}

void ColumnArea::DrawHeader::drawThumbnail(QPixmap &iconPixmap) const {
  if (isEmpty) return;
  QRect box = o->rect(col < 0 ? PredefinedRect::CAMERA_ICON_AREA : PredefinedRect::THUMBNAIL_AREA);
  if (box.isEmpty()) return;
  const QPoint offset = columnPicturesOffset(o, m_viewer, column, col);
  box.translate(orig + offset);

  p.setPen(m_viewer->getVerticalLineColor());
  if (o->flag(PredefinedFlag::THUMBNAIL_AREA_BORDER)) p.drawRect(box);

  if (TXshSoundColumn *sound = column && col >= 0 ? column->getSoundColumn() : nullptr) {
    drawSoundIcon(sound->isPlaying());
    // Layouts without a settings button show the volume in the header.
    if (!o->flag(PredefinedFlag::CONFIG_AREA_VISIBLE)) drawVolumeControl(sound->getVolume());
    return;
  }
  if (TXshFolderColumn *folder = column && col >= 0 ? column->getFolderColumn() : nullptr) {
    drawFolderStatusIcon(folder->isExpanded());
    return;
  }
  if (!o->flag(col < 0 ? PredefinedFlag::CAMERA_ICON_VISIBLE
                       : PredefinedFlag::THUMBNAIL_AREA_VISIBLE))
    return;

  const QRect picture =
      o->rect(col < 0 ? PredefinedRect::CAMERA_ICON : PredefinedRect::THUMBNAIL)
          .translated(orig + offset);
  int type = column && col >= 0 ? int(column->getColumnType()) : -1;
  if (type == TXshColumn::ePaletteType || type == TXshColumn::eSoundTextType) {
    p.drawPixmap(picture, iconPixmap);
    return;
  }

  p.setPen(m_viewer->getTextColor());
  TXshColumn *marked = col >= 0 ? columnPicturesIconMarkColumn(column) : nullptr;
  if (marked && columnPicturesLoadOnDemand() && !marked->isIconVisible()) return;
  if (!iconPixmap.isNull()) p.drawPixmap(picture, iconPixmap);
  if (marked) marked->setIconVisible(true);
}

void ColumnArea::DrawHeader::drawSoundIcon(bool isPlaying) const {
  const QRect box = o->rect(PredefinedRect::SOUND_ICON)
                        .translated(orig + columnPicturesOffset(o, m_viewer, column, col));
  p.drawPixmap(box, isPlaying ? Pixmaps::soundPlaying() : Pixmaps::sound());
}

void ColumnArea::DrawHeader::drawVolumeControl(double volume) const {
  bool isXsheet = o->isVerticalTimeline();
  bool classic  = isXsheet && m_viewer->getXsheetLayout() == "Classic";
  p.setPen(m_viewer->getTextColor());
  const QPoint scaleOrigin = o->point(PredefinedPoint::VOLUME_DIVISIONS_TOP_LEFT) + orig;
  const int la             = o->layerAxis(scaleOrigin);
  const int fa             = o->frameAxis(scaleOrigin);
  for (int i = 0; i <= 20; ++i) {
    // Long ticks every tenth, short ones every other step, dots between.
    int len = i % 10 == 0 ? 3 : i % 2 == 0 ? 2 : 0;
    QLine tick = classic    ? o->horizontalLine(fa + 3 * i, NumberRange(la - len, la))
                 : isXsheet ? o->verticalLine(la + 3 * i, NumberRange(fa, fa + len))
                            : o->horizontalLine(fa + 3 * i, NumberRange(la, la + len));
    p.drawLine(tick);
  }
  p.setBrush(Qt::NoBrush);
  p.drawPath(o->path(PredefinedPath::VOLUME_SLIDER_TRACK).translated(orig));

  const QRect track = o->rect(PredefinedRect::VOLUME_TRACK)
                          .translated(orig + columnPicturesOffset(o, m_viewer, column, col));
  bool vertical = o->flag(PredefinedFlag::VOLUME_AREA_VERTICAL);
  if (vertical) volume = 1 - volume;
  QPoint cursor;
  if (isXsheet && !vertical) {
    int layer = o->frameSide(track).middle();
    int frame = o->layerSide(track).weight(volume);
    cursor    = o->frameLayerToXY(layer, frame) + QPoint(1, 0);
  } else {
    int layer = o->layerSide(track).middle();
    int frame = o->frameSide(track).weight(volume);
    cursor    = o->frameLayerToXY(frame, layer) + QPoint(1, 0);
  }
  const QPainterPath head = o->path(PredefinedPath::VOLUME_SLIDER_HEAD).translated(cursor);
  p.fillPath(head, Qt::white);
  p.strokePath(head, QPen(m_viewer->getLightLineColor()));
}

void ColumnArea::DrawHeader::drawFolderStatusIcon(bool isOpen) const {
  bool isXsheet   = o->isVerticalTimeline();
  const QRect box = o->rect(PredefinedRect::FOLDER_TOGGLE_ICON)
                        .translated(orig + columnPicturesOffset(o, m_viewer, column, col));
  const QPixmap &arrow = isOpen ? (isXsheet ? Pixmaps::folder_arrow_left()
                                            : Pixmaps::folder_arrow_down())
                                : (isXsheet ? Pixmaps::folder_arrow_up()
                                            : Pixmaps::folder_arrow_right());
  p.drawPixmap(box, arrow);
}

void ColumnArea::DrawHeader::drawFilterColor() const {
  if (col < 0 || isEmpty || !column || column->getColorFilterId() == 0) return;
  int type = column->getColumnType();
  if (type == TXshColumn::eSoundType || type == TXshColumn::eSoundTextType ||
      type == TXshColumn::ePaletteType)
    return;
  // Masks and alpha-locked columns show the colour on their badge instead.
  if ((column->isMask() || column->isAlphaLocked()) &&
      !(o->isVerticalTimeline() &&
        Preferences::instance()->getStringValue(xsheetLayoutPreference) == "Minimum"))
    return;
  const TPixel32 color = app->getCurrentScene()->getScene()->getProperties()->getColorFilterColor(
      column->getColorFilterId());
  const QRect box = o->rect(PredefinedRect::FILTER_COLOR)
                        .translated(orig + columnPicturesOffset(o, m_viewer, column, col));
  p.drawPixmap(box, getColorChipIcon(color).pixmap(QSize(12, 12)));
}

void ColumnArea::DrawHeader::drawClippingMask() const {
  if (col < 0 || isEmpty || !column || !(column->isMask() || column->isAlphaLocked()) ||
      !o->flag(PredefinedFlag::THUMBNAIL_AREA_VISIBLE))
    return;
  QColor color(75, 75, 75);
  if (int filterId = column->getColorFilterId()) {
    const TPixel32 filter =
        app->getCurrentScene()->getScene()->getProperties()->getColorFilterColor(filterId);
    color = QColor(filter.r, filter.g, filter.b, filter.m);
  }
  static const QPixmap maskBase =
      generateIconPixmap("clipping_mask", 1.0, QSize(), Qt::KeepAspectRatio, false);
  static const QPixmap alphaLockBase =
      generateIconPixmap("alpha_locked", 1.0, QSize(), Qt::KeepAspectRatio, false);
  const QPixmap badge = ThemeManager::getInstance()->recolorBlackPixels(
      column->isMask() ? maskBase : alphaLockBase, color);
  const QRect box = o->rect(PredefinedRect::CLIPPING_MASK_AREA)
                        .translated(orig + columnPicturesOffset(o, m_viewer, column, col));
  p.drawPixmap(box, badge);
}

}  // namespace XsheetGUI
