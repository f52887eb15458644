#include "xshcolumnviewer.h"

#include "columnfan.h"
#include "columnselection.h"
#include "iconutils.h"
#include "orientation.h"
#include "preferences.h"
#include "tapp.h"
#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshleveltypes.h"
#include "txshsoundcolumn.h"
#include "txshzeraryfxcolumn.h"
#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QFont>
#include <QHash>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

bool columnAreaCtrlPressed = false;

// A toggle's picture depends only on its file, size, background and fading:
// made on first use and kept, so a paint renders no SVG.
const QPixmap &columnAreaTogglePicture(const QString &svgPath, QSize size, const QColor &bgColor,
                                       bool faded) {
  static QHash<QString, QPixmap> pictures;
  const QString key = QString("%1|%2x%3|%4|%5")
                          .arg(svgPath)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(bgColor.rgba())
                          .arg(faded);
  auto found = pictures.constFind(key);
  if (found != pictures.constEnd()) return *found;
  QPixmap icon = svgToPixmap(svgPath, size, Qt::KeepAspectRatio, bgColor);
  if (faded) {
    // A closed folder overrides the toggle: its own state shows faded.
    icon.setDevicePixelRatio(1.0);
    icon = convertImageToPixmap(adjustImageOpacity(icon.toImage(), 0.4));
  }
  return *pictures.insert(key, icon);
}

QString headerFontFamily() {
  QString family = Preferences::instance()->getStringValue(interfaceFont);
  return family.isEmpty() ? QString("Helvetica") : family;
}

}  // namespace

QSet<TXshLevel *> getLevels(TXshColumn *column) {
  QSet<TXshLevel *> levels;
  TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
  if (!cellColumn || cellColumn->isEmpty()) return levels;
  int r0, r1;
  cellColumn->getRange(r0, r1);
  for (int r = r0; r <= r1; ++r) {
    TXshCell cell = cellColumn->getCell(r, true, true);
    if (TXshLevel *level = cell.m_level.getPointer()) levels.insert(level);
  }
  return levels;
}

bool canUseAsMask(int col) {
  TXsheet *xsh        = TApp::instance()->getCurrentXsheet()->getXsheet();
  TXshColumn *column  = xsh ? xsh->getColumn(col) : nullptr;
  if (!column || column->getColumnType() != TXshColumn::eLevelType) return false;
  for (TXshLevel *level : getLevels(column)) {
    int type = level->getType();
    if (type == PLI_XSHLEVEL || type == KVX_XSHLEVEL || type == OVL_XSHLEVEL) return true;
  }
  return false;
}

QIcon createLockIcon(XsheetViewer *viewer) {
  bool isTimeline = !viewer->orientation()->isVerticalTimeline();
  QColor onBg, offBg;
  QString onPath, offPath;
  viewer->getButton(LOCK_ON_XSHBUTTON, onBg, onPath, isTimeline);
  viewer->getButton(LOCK_OFF_XSHBUTTON, offBg, offPath, isTimeline);
  QIcon icon;
  icon.addPixmap(svgToPixmap(offPath, QSize(16, 16), Qt::KeepAspectRatio, offBg), QIcon::Normal,
                 QIcon::Off);
  icon.addPixmap(svgToPixmap(onPath, QSize(16, 16), Qt::KeepAspectRatio, onBg), QIcon::Normal,
                 QIcon::On);
  return icon;
}

QIcon getColorChipIcon(TPixelRGBM32 color) {
  QPixmap chip(12, 12);
  if (color.m == 255) {
    chip.fill(QColor(color.r, color.g, color.b));
    return QIcon(chip);
  }
  static QPixmap checker;
  if (checker.isNull()) {
    checker = QPixmap(12, 12);
    checker.fill(Qt::white);
    QPainter cp(&checker);
    cp.fillRect(0, 0, 6, 6, Qt::black);
    cp.fillRect(6, 6, 6, 6, Qt::black);
  }
  chip = checker;
  QPainter painter(&chip);
  painter.fillRect(0, 0, 12, 12,
                   QColor::fromRgba64(color.r * 257, color.g * 257, color.b * 257, color.m * 257));
  painter.end();
  return QIcon(chip);
}

namespace XsheetGUI {

QString ChangeObjectParent::getNameTr(TStageObjectId id) {
  if (id == TStageObjectId::TableId) return QObject::tr("Table");
  return QString::fromStdString(id.toString());
}

//-----------------------------------------------------------------------------
// DrawHeader

ColumnArea::DrawHeader::DrawHeader(ColumnArea *nArea, QPainter &nP, int nCol)
    : area(nArea), p(nP), col(nCol) {
  m_viewer = area->m_viewer;
  o        = m_viewer->orientation();
  app      = TApp::instance();
  xsh      = m_viewer->getXsheet();
  isEmpty  = col >= 0 ? xsh->isColumnEmpty(col) : false;
  column   = xsh->getColumn(col);
  orig     = m_viewer->positionToXY(CellPosition(0, std::max(col, -1)));
}

int ColumnArea::DrawHeader::folderDepth() const { return column ? column->folderDepth() : 0; }

int ColumnArea::DrawHeader::bodyOffset() const { return m_viewer->getXsheetBodyOffset(); }

void ColumnArea::DrawHeader::prepare() const {
  static QFont font(headerFontFamily(), -1, QFont::Normal);
  font.setPixelSize(12);
  p.setFont(font);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void ColumnArea::DrawHeader::levelColors(QColor &columnColor, QColor &dragColor) const {
  if (col < 0) {
    TStageObjectId current = xsh->getStageObjectTree()->getCurrentCameraId();
    bool active = current.getIndex() == xsh->getCameraColumnIndex();
    columnColor = dragColor =
        active ? m_viewer->getActiveCameraColor() : m_viewer->getOtherCameraColor();
    return;
  }
  bool isReference = !(column && (column->isControl() || column->isRendered() ||
                                  column->getMeshColumn() || column->getFolderColumn()));
  if (isReference) {
    columnColor = m_viewer->getReferenceColumnColor();
    dragColor   = m_viewer->getReferenceColumnBorderColor();
    return;
  }
  m_viewer->getColumnColor(columnColor, dragColor, col, xsh);
  if (column->isMask() && o->isVerticalTimeline() && m_viewer->getXsheetLayout() == "Minimum")
    columnColor = columnColor.lighter(175);
}

void ColumnArea::DrawHeader::paletteColors(QColor &columnColor, QColor &dragColor) const {
  if (column && (column->isControl() || column->isRendered())) {
    columnColor = m_viewer->getPaletteColumnColor();
    dragColor   = m_viewer->getPaletteColumnBorderColor();
  } else {
    columnColor = m_viewer->getReferenceColumnColor();
    dragColor   = m_viewer->getReferenceColumnBorderColor();
  }
}

void ColumnArea::DrawHeader::drawBaseFill(const QColor &columnColor,
                                          const QColor &dragColor) const {
  bool isSpline   = app->getCurrentObject()->isSpline();
  bool isXsheet   = o->isVerticalTimeline();
  int B           = bodyOffset();
  int T           = m_viewer->getTimelineBodyOffset();
  QRect folderBand = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
  int depth       = folderDepth();

  QRect rect = o->rect(col < 0 ? PredefinedRect::CAMERA_LAYER_HEADER : PredefinedRect::LAYER_HEADER)
                   .translated(orig);
  if (isXsheet)
    rect.adjust(0, 0, 0, B);
  else {
    rect.adjust(0, 0, T, 0);
    if (!isEmpty) rect.adjust(73, 0, 0, 0);
  }
  if (!isXsheet && depth > 0) rect.adjust(depth * folderBand.width(), 0, 0, 0);
  if (isXsheet && col >= 0 && (!column || column->isEmpty())) rect.adjust(0, 0, 0, B);
  int x0 = rect.left(), y0 = rect.top();

  if (isEmpty)
    p.fillRect(rect, m_viewer->getEmptyColumnHeadColor());
  else if (col < 0)
    p.fillRect(rect, columnColor);
  else {
    p.fillRect(rect, columnColor);
    if (Preferences::instance()->getBoolValue(showDragBars) &&
        o->flag(PredefinedFlag::DRAG_LAYER_VISIBLE)) {
      QRect dragBar = o->rect(PredefinedRect::DRAG_LAYER).translated(x0 - 73, y0);
      if (!isXsheet) dragBar.adjust(0, 0, T - depth * folderBand.width(), 0);
      if (o->flag(PredefinedFlag::DRAG_LAYER_BORDER)) {
        p.setPen(m_viewer->getVerticalLineColor());
        p.drawRect(dragBar);
      }
      p.fillRect(dragBar, dragBar.contains(area->m_pos) ? m_viewer->getXsheetDragBarHighlightColor()
                                                        : dragColor);
    }
  }

  p.setPen(m_viewer->getVerticalLineHeadColor());
  QLine line = o->verticalLine(m_viewer->columnToLayerAxis(col), o->frameSide(rect));
  if (isXsheet && column && !column->isEmpty() && (depth > 0 || column->getFolderColumn()))
    line.setP1(line.p1() + QPoint(0, depth * folderBand.height()));
  if (isXsheet && column) line.setP2(line.p2() + QPoint(0, B));
  if (isEmpty || isXsheet) p.drawLine(line);

  TColumnSelection *selection = m_viewer->getColumnSelection();
  bool selected               = selection && selection->isColumnSelected(col) && !isSpline;
  p.fillRect(rect, selected ? m_viewer->getSelectedColumnHead()
                            : m_viewer->getColumnHeadPastelizer());
}

void ColumnArea::DrawHeader::drawToggle(int kind, QRect areaRect, QRect picRect,
                                        bool borderFlag, bool borderOnly, bool noPicture,
                                        bool faded, bool classicLockOff) const {
  bool isXsheet = o->isVerticalTimeline();
  QColor bgColor;
  QString svgPath;
  m_viewer->getButton(kind, bgColor, svgPath, !isXsheet);
  p.setPen(isXsheet ? m_viewer->getColumnIconLineColor() : m_viewer->getTimelineIconLineColor());
  if (borderOnly) {
    if (borderFlag) p.drawRect(areaRect);
    return;
  }
  // A transparent lock-off box would vanish on the classic sheet's fill.
  if (classicLockOff && bgColor.alpha() == 0) bgColor = QColor(255, 255, 255, 128);
  p.fillRect(areaRect, bgColor);
  if (borderFlag) p.drawRect(areaRect);
  if (noPicture) return;
  p.drawPixmap(picRect, columnAreaTogglePicture(svgPath, picRect.size(), bgColor, faded));
}

void ColumnArea::DrawHeader::drawEye() const {
  bool isXsheet = o->isVerticalTimeline();
  if (isEmpty || !o->flag(PredefinedFlag::EYE_AREA_VISIBLE)) return;
  if (col < 0 && isXsheet) return;
  int kind = column && column->isPreviewVisible(false) ? PREVIEW_ON_XSHBUTTON : PREVIEW_OFF_XSHBUTTON;
  QPoint shift = isXsheet ? QPoint(0, bodyOffset()) : QPoint();
  bool borderOnly = col < 0 || (column && column->getColumnType() == TXshColumn::eSoundTextType);
  bool noPicture  = isXsheet && m_viewer->getXsheetLayout() == "Classic" && kind == PREVIEW_OFF_XSHBUTTON;
  bool faded      = column && column->isInFolder() && !column->isPreviewVisible(true);
  drawToggle(kind, o->rect(PredefinedRect::EYE_AREA).translated(orig + shift),
             o->rect(PredefinedRect::EYE).translated(orig + shift),
             o->flag(PredefinedFlag::EYE_AREA_BORDER), borderOnly, noPicture, faded);
}

void ColumnArea::DrawHeader::drawPreviewToggle(int opacity) const {
  bool isXsheet = o->isVerticalTimeline();
  if (isEmpty || !o->flag(PredefinedFlag::PREVIEW_LAYER_AREA_VISIBLE)) return;
  if (col < 0 && isXsheet) return;
  int kind = !(column && column->isCamstandVisible(false)) ? CAMSTAND_OFF_XSHBUTTON
             : opacity < 255                                ? CAMSTAND_TRANSP_XSHBUTTON
                                                            : CAMSTAND_ON_XSHBUTTON;
  QPoint shift = isXsheet ? QPoint(0, bodyOffset()) : QPoint();
  int type     = column ? int(column->getColumnType()) : -1;
  bool borderOnly =
      col < 0 || type == TXshColumn::ePaletteType || type == TXshColumn::eSoundTextType;
  bool noPicture = isXsheet && m_viewer->getXsheetLayout() == "Classic" && kind == CAMSTAND_OFF_XSHBUTTON;
  bool faded     = column && column->isInFolder() && !column->isCamstandVisible(true);
  drawToggle(kind, o->rect(PredefinedRect::PREVIEW_LAYER_AREA).translated(orig + shift),
             o->rect(PredefinedRect::PREVIEW_LAYER).translated(orig + shift),
             o->flag(PredefinedFlag::PREVIEW_LAYER_AREA_BORDER), borderOnly, noPicture, faded);
}

void ColumnArea::DrawHeader::drawLock() const {
  bool isXsheet = o->isVerticalTimeline();
  if (isEmpty || !o->flag(PredefinedFlag::LOCK_AREA_VISIBLE)) return;
  int kind     = column && column->isLocked(true) ? LOCK_ON_XSHBUTTON : LOCK_OFF_XSHBUTTON;
  QPoint shift = isXsheet && col >= 0 ? QPoint(0, bodyOffset()) : QPoint();
  bool classic = isXsheet && m_viewer->getXsheetLayout() == "Classic";
  bool faded   = column && column->isInFolder() && !column->isLocked(false);
  drawToggle(kind,
             o->rect(col < 0 ? PredefinedRect::CAMERA_LOCK_AREA : PredefinedRect::LOCK_AREA)
                 .translated(orig + shift),
             o->rect(col < 0 ? PredefinedRect::CAMERA_LOCK : PredefinedRect::LOCK)
                 .translated(orig + shift),
             o->flag(PredefinedFlag::LOCK_AREA_BORDER), false,
             classic && kind == LOCK_OFF_XSHBUTTON, faded, classic && kind == LOCK_OFF_XSHBUTTON);
}

void ColumnArea::DrawHeader::drawConfig() const {
  bool isXsheet = o->isVerticalTimeline();
  if (isEmpty) return;
  if (!o->flag(col < 0 ? PredefinedFlag::CAMERA_CONFIG_AREA_VISIBLE
                       : PredefinedFlag::CONFIG_AREA_VISIBLE))
    return;
  QPoint shift = isXsheet && col >= 0 ? QPoint(0, bodyOffset()) : QPoint();
  int type     = column ? int(column->getColumnType()) : -1;
  bool noPicture = (column && dynamic_cast<TXshZeraryFxColumn *>(column)) ||
                   type == TXshColumn::ePaletteType || type == TXshColumn::eSoundTextType;
  drawToggle(CONFIG_XSHBUTTON,
             o->rect(col < 0 ? PredefinedRect::CAMERA_CONFIG_AREA : PredefinedRect::CONFIG_AREA)
                 .translated(orig + shift),
             o->rect(col < 0 ? PredefinedRect::CAMERA_CONFIG : PredefinedRect::CONFIG)
                 .translated(orig + shift),
             o->flag(col < 0 ? PredefinedFlag::CAMERA_CONFIG_AREA_BORDER
                             : PredefinedFlag::CONFIG_AREA_BORDER),
             false, noPicture, false);
}

void ColumnArea::DrawHeader::drawFolderIndicator() const {
  int depth = folderDepth();
  if (col < 0 || depth == 0) return;
  QRect band = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA).translated(orig);
  if (band.isEmpty()) return;
  bool isXsheet = o->isVerticalTimeline();
  for (int i = 0; i < depth; ++i) {
    QRect r = isXsheet ? band.translated(0, i * band.height()) : band.translated(i * band.width(), 0);
    p.setPen(Qt::NoPen);
    p.setBrush(m_viewer->getFolderColumnColor());
    p.drawRect(r);
    p.setPen(m_viewer->getVerticalLineColor());
    if (isXsheet) {
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(QPoint(r.left(), r.bottom() + 1), QPoint(r.right(), r.bottom() + 1));
    } else {
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.drawLine(QPoint(r.right() + 1, r.top()), QPoint(r.right() + 1, r.bottom()));
    }
    p.setBrush(Qt::NoBrush);
  }
}

void ColumnArea::DrawHeader::drawColumnNumber() const {
  Preferences *prefs = Preferences::instance();
  if (col < 0 || isEmpty || !o->flag(PredefinedFlag::LAYER_NUMBER_VISIBLE) ||
      !prefs->getBoolValue(showColumnNumbers))
    return;
  bool isXsheet = o->isVerticalTimeline();
  QRect band    = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
  int depth     = folderDepth();
  QRect box     = o->rect(PredefinedRect::LAYER_NUMBER).translated(orig);
  if (depth > 0)
    box.translate(isXsheet ? QPoint(0, depth * band.height()) : QPoint(depth * band.width(), 0));
  p.setPen(m_viewer->getVerticalLineColor());
  if (o->flag(PredefinedFlag::LAYER_NUMBER_BORDER)) p.drawRect(box);
  p.setPen(column && column->getFolderColumn() ? QColor(Qt::black) : m_viewer->getTextColor());
  int valign = isXsheet ? Qt::AlignVCenter : Qt::AlignBottom;
  if (!isXsheet) {
    int up = 1;
    if (!prefs->getBoolValue(showDragBars)) {
      QString layout = prefs->getStringValue(timelineLayoutPreference);
      if (layout == "NoDragCompact") up += 1;
      else if (layout == "Roomy") up += 3;
    }
    box.translate(0, -up);
  }
  p.drawText(box, Qt::AlignHCenter | valign | Qt::TextSingleLine, QString::number(col + 1));
}

void ColumnArea::DrawHeader::drawColumnName() const {
  if (!o->flag(PredefinedFlag::LAYER_NAME_VISIBLE)) return;
  Preferences *prefs = Preferences::instance();
  bool isXsheet      = o->isVerticalTimeline();
  bool dragBars      = prefs->getBoolValue(showDragBars);
  QString layout     = prefs->getStringValue(timelineLayoutPreference);

  TStageObject *object = xsh->getStageObject(m_viewer->getObjectId(col));
  QString name         = object ? QString::fromStdString(object->getName()) : QString();
  if (column && object && !object->hasSpecifiedName() &&
      prefs->getIntValue(levelNameDisplayType) == Preferences::ShowLevelNameOnColumnHeader) {
    QSet<TXshLevel *> levels = getLevels(column);
    if (levels.size() == 1) name = QString::fromStdWString((*levels.begin())->getName());
  }

  QRect band = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
  int depth  = folderDepth();
  QRect box  = o->rect(col < 0 ? PredefinedRect::CAMERA_LAYER_NAME : PredefinedRect::LAYER_NAME)
                  .translated(orig);
  if (!isXsheet) box.adjust(0, 0, m_viewer->getTimelineBodyOffset(), 0);
  if (depth > 0) {
    if (isXsheet) box.translate(0, depth * band.height());
    else box.adjust(depth * band.width(), 0, 0, 0);
  }

  bool backLit = false;
  int leftInset = 3, rightInset = -2;
  int valign    = isXsheet ? Qt::AlignVCenter : Qt::AlignBottom;
  bool classic  = isXsheet && m_viewer->getXsheetLayout() == "Classic";
  int type      = column ? int(column->getColumnType()) : -1;

  if (isEmpty)
    p.setPen(m_viewer->getColumnTextColor());
  else {
    if (isXsheet && !classic) {
      if (dragBars && col >= 0 && box.contains(area->m_pos)) {
        p.fillRect(box.adjusted(0, -1, 0, 0), m_viewer->getXsheetDragBarHighlightColor());
        backLit = true;
      } else
        p.fillRect(box, m_viewer->getXsheetColumnNameBgColor());
    }
    if (o->flag(PredefinedFlag::LAYER_NAME_BORDER)) {
      int w = (isXsheet || dragBars) ? 2 : layout == "NoDragMinimum" ? 6 : 2;
      p.drawRect(box.adjusted(0, 0, w, 0));
    }
    bool blackPen = backLit || (column && column->getFolderColumn());
    if (classic) {
      rightInset = -20;
      if (col >= 0 && column && column->isPreviewVisible(true) &&
          type != TXshColumn::eSoundTextType && type != TXshColumn::ePaletteType)
        blackPen = true;
    } else if (prefs->getBoolValue(showColumnNumbers) &&
               o->flag(PredefinedFlag::LAYER_NUMBER_VISIBLE)) {
      if (isXsheet) rightInset = -20;
      else {
        // The camera has no number: its picture sits left of the name box.
        leftInset  = col < 0 ? 3 : 24;
        rightInset = -2;
      }
    }
    p.setPen(blackPen ? QColor(Qt::black) : m_viewer->getColumnTextColor());
  }

  if (col < 0 && isXsheet) {
    // The camera column is narrow: its name reads from top to bottom.
    p.save();
    p.translate(box.topRight());
    p.rotate(90);
    p.drawText(QRect(QPoint(5, 0), QPoint(box.bottom() - box.top(), box.right() - box.left())),
               Qt::AlignLeft | valign, name);
    p.restore();
    return;
  }
  int v = 0;
  if (!isXsheet) {
    if (dragBars) v = (col < 0 || isEmpty) ? -4 : -1;
    else v = layout == "NoDragCompact" ? -2 : layout == "Roomy" ? -4 : -1;
  }
  p.drawText(box.adjusted(leftInset, v, rightInset, v), Qt::AlignLeft | valign | Qt::TextSingleLine,
             name);
}

void ColumnArea::DrawHeader::drawPegbarName() const {
  if (isEmpty || col < 0 || !o->flag(PredefinedFlag::PEGBAR_NAME_VISIBLE)) return;
  bool isXsheet         = o->isVerticalTimeline();
  TStageObjectId colId  = m_viewer->getObjectId(col);
  TStageObjectId parent = xsh->getStageObjectParent(colId);
  TStageObject *parentObject = xsh->getStageObject(parent);
  QString text = parentObject && parentObject->hasSpecifiedName()
                     ? QString::fromStdString(parentObject->getName())
                     : ChangeObjectParent::getNameTr(parent);

  static QFont measureFont = [] {
    QFont f(headerFontFamily(), -1, QFont::Normal);
    f.setPixelSize(12);
    return f;
  }();
  QFontMetrics metrics(measureFont);
  TStageObject *object = xsh->getStageObject(colId);
  int handleAllowance  = object && object->getParentHandle() == "B" ? 0 : 20;
  int limit            = o->rect(PredefinedRect::PEGBAR_NAME).width() - handleAllowance;
  while (!text.isEmpty() && limit < metrics.horizontalAdvance(text)) text.chop(1);

  QRect band = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
  int depth  = folderDepth();
  QRect box  = o->rect(PredefinedRect::PEGBAR_NAME).translated(orig);
  if (isXsheet) box.translate(0, bodyOffset());
  else if (depth > 0) box.translate(depth * band.width(), 0);

  p.setPen(m_viewer->getVerticalLineColor());
  if (o->flag(PredefinedFlag::PEGBAR_NAME_BORDER)) p.drawRect(box);
  int type = column ? int(column->getColumnType()) : -1;
  if (type == TXshColumn::eSoundType || type == TXshColumn::eSoundTextType ||
      type == TXshColumn::eFolderType)
    return;

  if (Preferences::instance()->getBoolValue(parentColorsInXsheetColumn) && column &&
      column->isPreviewVisible(true)) {
    QColor color = Qt::transparent;
    if (parent.isCamera())
      color = parent == xsh->getStageObjectTree()->getCurrentCameraId()
                  ? m_viewer->getActiveCameraColor()
                  : m_viewer->getOtherCameraColor();
    else if (parent.isPegbar())
      color = m_viewer->getPegColor();
    else if (parent.isTable())
      color = m_viewer->getTableColor();
    else if (parent.isColumn()) {
      QColor side;
      m_viewer->getColumnColor(color, side, parent.getIndex(), xsh);
    }
    if (color.isValid() && color.alpha() != 0)
      p.fillRect(QRect(QPoint(box.left() + 1, box.top() + 1), box.bottomRight()), color);
  }
  p.setPen(m_viewer->getTextColor());
  p.drawText(box.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             text);
}

void ColumnArea::DrawHeader::drawParentHandleName() const {
  if (col < 0 || isEmpty || !o->flag(PredefinedFlag::PARENT_HANDLE_NAME_VISIBILE)) return;
  int type = column ? int(column->getColumnType()) : -1;
  if (type == TXshColumn::eSoundType || type == TXshColumn::eSoundTextType ||
      type == TXshColumn::eFolderType)
    return;
  TStageObject *object = xsh->getStageObject(m_viewer->getObjectId(col));
  if (!object || !object->getParent().isColumn()) return;

  bool isXsheet = o->isVerticalTimeline();
  QRect band    = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
  int depth     = folderDepth();
  QRect box     = o->rect(PredefinedRect::PARENT_HANDLE_NAME).translated(orig);
  if (isXsheet) box.translate(0, bodyOffset());
  else if (depth > 0) box.translate(depth * band.width(), 0);

  p.setPen(Qt::yellow);
  if (o->flag(PredefinedFlag::PARENT_HANDLE_NAME_BORDER)) p.drawRect(box);

  QString handle = QString::fromStdString(object->getParentHandle());
  if (handle.startsWith("H") && handle.size() > 1) handle.remove(0, 1);
  if (handle == "B") {
    p.setPen(QPen(m_viewer->getVerticalLineColor(), 1, Qt::DotLine));
    p.drawLine(QPoint(box.left() + 2, box.top()), QPoint(box.left() + 2, box.bottom()));
    return;
  }
  p.setPen(m_viewer->getVerticalLineColor());
  p.drawRect(box.adjusted(2, 0, 0, 0));
  p.setPen(m_viewer->getTextColor());
  p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, handle);
}

//-----------------------------------------------------------------------------
// ColumnArea

ColumnArea::ColumnArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(parent) {
  setObjectName("XsheetColumnArea");
  setFocusPolicy(Qt::NoFocus);
  createChoosers();
  createRenameField();
  createMenuActions();
  setAttribute(Qt::WA_MouseTracking);
}

void ColumnArea::onControlPressed(bool pressed) {
  columnAreaCtrlPressed = pressed;
  update();
}

bool ColumnArea::isControlPressed() { return columnAreaCtrlPressed; }

DragTool *ColumnArea::getDragTool() const { return m_viewer->getDragTool(); }

void ColumnArea::setDragTool(DragTool *tool) { m_viewer->setDragTool(tool); }

namespace {

// Level and folder heads share one order of elements; only folders go
// without the clipping-mask badge.
template <class Header>
void columnAreaDrawLevelHead(const Header &h, int opacity, QPixmap &icon, bool withMask) {
  h.drawEye();
  h.drawPreviewToggle(opacity);
  h.drawLock();
  h.drawFolderIndicator();
  h.drawColumnName();
  h.drawColumnNumber();
  h.drawThumbnail(icon);
  h.drawFilterColor();
  if (withMask) h.drawClippingMask();
  h.drawConfig();
  h.drawPegbarName();
  h.drawParentHandleName();
}

// Sound, palette and dialogue heads share one order of elements; only their
// colours, the camera-stand opacity and the picture differ.
template <class Header>
void columnAreaDrawSmallHead(const Header &h, int opacity, QPixmap &icon) {
  h.drawEye();
  h.drawPreviewToggle(opacity);
  h.drawLock();
  h.drawConfig();
  h.drawFolderIndicator();
  h.drawColumnName();
  h.drawColumnNumber();
  h.drawThumbnail(icon);
  h.drawPegbarName();
  h.drawParentHandleName();
}

}  // namespace

void ColumnArea::drawLevelColumnHead(QPainter &p, int col) {
  DrawHeader h(this, p, col);
  h.prepare();
  QColor columnColor, dragColor;
  h.levelColors(columnColor, dragColor);
  TXshColumn *column = m_viewer->getXsheet()->getColumn(col);
  QPixmap icon       = getColumnIcon(col);
  h.drawBaseFill(columnColor, dragColor);
  bool isFolder = column && column->getFolderColumn();
  columnAreaDrawLevelHead(h, column ? column->getOpacity() : 0, icon, !isFolder);
}

// A folder's head is a level head without the clipping-mask badge.
void ColumnArea::drawFolderColumnHead(QPainter &p, int col) { drawLevelColumnHead(p, col); }

void ColumnArea::drawSoundColumnHead(QPainter &p, int col) {
  DrawHeader h(this, p, col);
  h.prepare();
  QColor columnColor, dragColor;
  h.levelColors(columnColor, dragColor);
  TXshColumn *column     = m_viewer->getXsheet()->getColumn(col);
  TXshSoundColumn *sound = column ? column->getSoundColumn() : nullptr;
  static QPixmap noPicture;
  h.drawBaseFill(columnColor, dragColor);
  columnAreaDrawSmallHead(h, sound ? int(sound->getVolume() * 255 + 0.5) : 0, noPicture);
}

void ColumnArea::drawPaletteColumnHead(QPainter &p, int col) {
  DrawHeader h(this, p, col);
  h.prepare();
  QColor columnColor, dragColor;
  h.paletteColors(columnColor, dragColor);
  static QPixmap palettePicture = svgToPixmap(":Resources/palette_header.svg", QSize(),
                                              Qt::IgnoreAspectRatio, Qt::transparent);
  h.drawBaseFill(columnColor, dragColor);
  columnAreaDrawSmallHead(h, 0, palettePicture);
}

void ColumnArea::drawSoundTextColumnHead(QPainter &p, int col) {
  DrawHeader h(this, p, col);
  h.prepare();
  QColor columnColor, dragColor;
  h.paletteColors(columnColor, dragColor);
  static QPixmap notePicture =
      generateIconPixmap("notelevel", 1.0, QSize(), Qt::IgnoreAspectRatio, true);
  h.drawBaseFill(columnColor, dragColor);
  columnAreaDrawSmallHead(h, 255, notePicture);
}

void ColumnArea::drawFoldedColumnHead(QPainter &p, int col) {
  const Orientation *o = m_viewer->orientation();
  bool isXsheet        = o->isVerticalTimeline();
  QRect r = o->rect(PredefinedRect::FOLDED_LAYER_HEADER)
                .translated(m_viewer->positionToXY(CellPosition(0, col)));
  if (isXsheet) r.adjust(0, 0, 0, m_viewer->getXsheetBodyOffset());
  else r.adjust(0, 0, m_viewer->getTimelineBodyOffset(), 0);
  // The grip is drawn in xsheet terms (a along the layer, b along the frame
  // axis) and turned for the timeline by swapping the coordinates.
  int a = isXsheet ? r.left() : r.top();
  int h = isXsheet ? r.height() : r.width();
  auto pt = [isXsheet](int x, int y) { return isXsheet ? QPoint(x, y) : QPoint(y, x); };
  auto box = [&](int x0, int y0, int x1, int y1) {
    p.fillRect(QRect(pt(x0, y0), pt(x1, y1)).normalized(), m_viewer->getFoldedColumnBGColor());
  };
  box(a + 1, 1, (isXsheet ? r.right() : r.bottom()) + 1, 18);
  box(a + 1, 17, a + 2, h - 18);
  box(a + 4, 20, a + 5, h - 17);
  box(a + 7, 17, a + 8, h - 18);
  p.setPen(m_viewer->getFoldedColumnLineColor());
  p.drawLine(pt(a, 17), pt(a, h));
  p.drawLine(pt(a + 3, 17), pt(a + 3, h));
  p.drawLine(pt(a + 6, 17), pt(a + 6, h));
  p.drawLine(pt(a + 1, 17), pt(a + 2, 17));
  p.drawLine(pt(a + 4, 20), pt(a + 5, 20));
  p.drawLine(pt(a + 7, 17), pt(a + 8, 17));
  p.setPen(Qt::black);
  p.drawPoint(pt(a + 1, 12));
  p.drawLine(pt(a + 2, 11), pt(a + 2, 13));
  p.drawLine(pt(a + 3, 10), pt(a + 3, 14));
  p.drawLine(pt(a + 6, 10), pt(a + 6, 14));
  p.drawLine(pt(a + 7, 11), pt(a + 7, 13));
  p.drawPoint(pt(a + 8, 12));
}

void ColumnArea::drawCurrentColumnFocus(QPainter &p, int col) {
  const Orientation *o = m_viewer->orientation();
  bool isXsheet        = o->isVerticalTimeline();
  TXsheet *xsh         = m_viewer->getXsheet();
  QRect r = o->rect(col < 0 ? PredefinedRect::CAMERA_LAYER_NAME : PredefinedRect::LAYER_NAME)
                .translated(m_viewer->positionToXY(CellPosition(0, col)));
  if (!isXsheet) r.adjust(0, 0, m_viewer->getTimelineBodyOffset(), 0);
  TXshColumn *column = xsh ? xsh->getColumn(col) : nullptr;
  QRect band         = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
  if (column && column->folderDepth() > 0) {
    int d = column->folderDepth();
    if (isXsheet) r.translate(0, d * band.height());
    else r.adjust(d * band.width(), 0, 0, 0);
  }
  Preferences *prefs = Preferences::instance();
  if (!isXsheet && !prefs->getBoolValue(showDragBars) &&
      prefs->getStringValue(timelineLayoutPreference) == "NoDragMinimum")
    r.adjust(0, 0, 6, 0);
  p.setPen(m_viewer->getColumnFocusColor());
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  p.drawRect(r.adjusted(1, 1, -1, -1));
}

void ColumnArea::paintEvent(QPaintEvent *event) {
  QRect toBeUpdated = event->rect();
  QPainter p(this);
  p.setClipRect(toBeUpdated);
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  const Orientation *o = m_viewer->orientation();
  bool isXsheet        = o->isVerticalTimeline();
  ColumnFan *fan       = xsh->getColumnFan(o);

  if (isXsheet) {
    int maxDepth = 0;
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (column && fan->isVisible(c)) maxDepth = std::max(maxDepth, column->folderDepth());
    }
    int offset = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA).height() * maxDepth;
    if (offset != m_viewer->getXsheetBodyOffset()) {
      m_viewer->setXsheetBodyOffset(offset);
      m_viewer->positionSections();
    }
  }

  CellRange visible = m_viewer->xyRectToRange(toBeUpdated);
  int c0            = visible.from().layer();
  int c1            = visible.to().layer();
  if (!isXsheet) c1 = std::min(c1, std::max(1, xsh->getColumnCount()) - 1);

  for (int col = c0; col <= c1; ++col) {
    // The fan knows nothing of the camera column: it is always shown unfolded.
    if (col >= 0 && !fan->isVisible(col)) continue;
    if (col >= 0 && !fan->isActive(col)) {
      drawFoldedColumnHead(p, col);
      continue;
    }
    TXshColumn *column = xsh->getColumn(col);
    if (!column || column->isEmpty() || col < 0) {
      drawLevelColumnHead(p, col);
      continue;
    }
    switch (column->getColumnType()) {
    case TXshColumn::eSoundType: drawSoundColumnHead(p, col); break;
    case TXshColumn::eSoundTextType: drawSoundTextColumnHead(p, col); break;
    case TXshColumn::ePaletteType: drawPaletteColumnHead(p, col); break;
    case TXshColumn::eFolderType: drawFolderColumnHead(p, col); break;
    default: drawLevelColumnHead(p, col); break;
    }
  }

  p.setPen(m_viewer->getVerticalLineHeadColor());
  p.setBrush(Qt::NoBrush);
  if (isXsheet) p.drawRect(toBeUpdated.adjusted(-1, 0, -1, -2));
  else p.drawRect(toBeUpdated.adjusted(0, 0, -2, -1));

  drawCurrentColumnFocus(p, m_viewer->getCurrentColumn());
  if (DragTool *tool = getDragTool()) tool->drawColumnsArea(p);
}

}  // namespace XsheetGUI
