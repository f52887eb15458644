// Mouse handling of the column headers: toggles, drag tools, panning, the
// timeline header-width grip, tooltips, folders and the rename field.

#include "xshcolumnviewer.h"

#include "columnfan.h"
#include "columnselection.h"
#include "dialogs.h"
#include "fxcommand.h"
#include "kravoscene.h"
#include "orientation.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tsoundtrack.h"
#include "tstageobject.h"
#include "tstageobjectcmd.h"
#include "tstageobjectid.h"
#include "tundo.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshfoldercolumn.h"
#include "txshsoundcolumn.h"
#include "txshzeraryfxcolumn.h"
#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The band around the right edge of the timeline's layer header that drags
// its width.
bool mouseInHeaderGrip(int x, int headerRight) {
  return headerRight - 4 <= x && x <= headerRight + 6;
}

int mouseColumnIndexOf(TXsheet *xsh, const TXshColumn *column) {
  for (int c = 0; c < xsh->getColumnCount(); ++c)
    if (xsh->getColumn(c) == column) return c;
  return -1;
}

bool mouseIsLayoutPreference(PreferencesItemId id, const char *value) {
  return Preferences::instance()->getStringValue(id) == QString(value);
}

// The header boxes of one column as the painter places them: toggles and
// boxes shifted down by the xsheet body offset B, names by the folder indent.
struct MouseHeaderGeometry {
  const Orientation *o;
  bool isXsheet;
  int B = 0, T = 0, Fx = 0, Fy = 0;

  MouseHeaderGeometry(XsheetViewer *viewer, TXshColumn *column) : o(viewer->orientation()) {
    isXsheet = o->isVerticalTimeline();
    if (isXsheet)
      B = viewer->getXsheetBodyOffset();
    else
      T = viewer->getTimelineBodyOffset();
    const int depth = column ? column->folderDepth() : 0;
    if (depth > 0) {
      const QRect band = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
      if (isXsheet)
        Fy = depth * band.height();
      else
        Fx = depth * band.width();
    }
  }
  QRect toggle(PredefinedRect which) const { return o->rect(which).translated(0, B); }
  QRect indented(PredefinedRect which) const { return o->rect(which).translated(Fx, B); }
  QRect dragLayer() const { return o->rect(PredefinedRect::DRAG_LAYER).translated(0, Fy).adjusted(0, 0, T, 0); }
  QRect named(PredefinedRect which) const { return o->rect(which).translated(0, Fy); }
};

}  // namespace

namespace XsheetGUI {

bool hasNonEmptyCol(TColumnSelection *selection) {
  if (!selection || selection->isEmpty()) return false;
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return false;
  for (int index : selection->getIndices()) {
    TXshColumn *column = xsh->getColumn(index);
    if (column && !column->isEmpty()) return true;
  }
  return false;
}

//-----------------------------------------------------------------------------
// RenameColumnField

RenameColumnField::RenameColumnField(QWidget *parent, XsheetViewer *)
    : QLineEdit(parent) {
  setObjectName("RenameColumnField");
  setFixedSize(20, 20);
  connect(this, SIGNAL(returnPressed()), SLOT(renameColumn()));
}

void RenameColumnField::show(const QRect &rect, int col) {
  move(rect.topLeft());
  setFixedSize(rect.size());
  static QFont font;
  static bool fontMade = false;
  if (!fontMade) {
    QString family = Preferences::instance()->getStringValue(interfaceFont);
    font           = QFont(family.isEmpty() ? QString("Helvetica") : family, -1, QFont::Normal);
    font.setItalic(false);
    fontMade = true;
  }
  font.setPixelSize(12);
  setFont(font);
  m_col = col;
  TXsheet *xsh = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  TStageObjectId id = col >= 0 ? TStageObjectId::ColumnId(col)
                               : TStageObjectId::CameraId(xsh ? xsh->getCameraColumnIndex() : 0);
  TStageObject *object = xsh ? xsh->getStageObject(id) : nullptr;
  setText(object ? QString::fromStdString(object->getName()) : QString());
  selectAll();
  m_contextMenuActive = false;
  QLineEdit::show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

void RenameColumnField::renameColumn() {
  const std::string name = text().toStdString();
  TXsheet *xsh           = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  // Return on an empty field cancels, as leaving it does.
  if (xsh && !name.empty()) {
    TStageObjectId id = m_col >= 0 ? TStageObjectId::ColumnId(m_col)
                                   : TStageObjectId::CameraId(xsh->getCameraColumnIndex());
    TStageObject *object = xsh->getStageObject(id);
    const std::string before = object ? object->getName() : std::string();
    TXshColumn *column = m_col >= 0 ? xsh->getColumn(m_col) : nullptr;
    TXshZeraryFxColumn *zerary = column ? column->getZeraryFxColumn() : nullptr;
    // The fx and its column keep one name: one undo step renames both.
    TUndoManager::manager()->beginBlock();
    if (zerary)
      TFxCommand::renameFx(zerary->getZeraryColumnFx(), QString::fromStdString(name).toStdWString(),
                           m_xsheetHandle);
    TStageObjectCmd::rename(id, name, m_xsheetHandle);
    TUndoManager::manager()->endBlock();
    m_xsheetHandle->notifyXsheetChanged();
    if (object && object->getName() != before)
      TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  }
  m_col = -1;
  setText("");
  hide();
}

void RenameColumnField::focusOutEvent(QFocusEvent *event) {
  if (!m_contextMenuActive) {
    if (!text().isEmpty())
      renameColumn();
    else
      hide();
  }
  QLineEdit::focusOutEvent(event);
}

void RenameColumnField::contextMenuEvent(QContextMenuEvent *event) {
  // Run here rather than popped up, so that the focus the menu takes while
  // open never commits the rename.
  QMenu *menu = createStandardContextMenu();
  if (!menu) return;
  m_contextMenuActive = true;
  menu->exec(event->globalPos());
  delete menu;
  m_contextMenuActive = false;
}

//-----------------------------------------------------------------------------
// ColumnArea: folders, timers and the rename field

void ColumnArea::createRenameField() {
  m_renameColumnField = new RenameColumnField(this, m_viewer);
  m_renameColumnField->setXsheetHandle(TApp::instance()->getCurrentXsheet());
  m_renameColumnField->hide();
}

void ColumnArea::toggleFolderStatus(TXshColumn *column) {
  TXshFolderColumn *folder = column ? column->getFolderColumn() : nullptr;
  TXsheet *xsh             = m_viewer->getXsheet();
  if (!folder || !xsh) return;
  const int index = mouseColumnIndexOf(xsh, column);
  if (index < 0) return;
  xsh->openCloseFolder(index, !folder->isExpanded());
  if (!xsh->getColumnFan(m_viewer->orientation())->isVisible(m_viewer->getCurrentColumn()))
    m_viewer->setCurrentColumn(index);
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

void ColumnArea::startTransparencyPopupTimer(QMouseEvent *event) {
  if (!m_columnTransparencyPopup)
    m_columnTransparencyPopup = new ColumnTransparencyPopup(m_viewer, this);
  m_columnTransparencyPopup->move(event->globalPos());
  if (!m_transparencyPopupTimer) {
    m_transparencyPopupTimer = new QTimer(this);
    m_transparencyPopupTimer->setSingleShot(true);
    // A hold opens the popup instead of toggling the camera stand on release.
    connect(m_transparencyPopupTimer, &QTimer::timeout, this, [this]() {
      m_doOnRelease = 0;
      openTransparencyPopup();
    });
  }
  m_transparencyPopupTimer->start(300);
}

void ColumnArea::autoOpenCloseFolder() {
  if (m_openCloseFolderTimer) m_openCloseFolderTimer->stop();
  TXsheet *xsh       = m_viewer->getXsheet();
  TXshColumn *column = m_col >= 0 && xsh ? xsh->getColumn(m_col) : nullptr;
  if (!column || column->isEmpty() || !column->getFolderColumn()) return;
  toggleFolderStatus(column);
  delete getDragTool();
  setDragTool(nullptr);
  m_doOnRelease = 0;
}

//-----------------------------------------------------------------------------
// ColumnArea: mouse

void ColumnArea::mousePressEvent(QMouseEvent *event) {
  const Orientation *o = m_viewer->orientation();
  const bool isXsheet  = o->isVerticalTimeline();
  const QPoint pos     = event->pos();
  m_doOnRelease        = 0;
  m_viewer->setQtModifiers(event->modifiers());

  if (!isXsheet && !m_resizingHeader && mouseInHeaderGrip(pos.x(), rect().right())) {
    m_pos            = pos;
    m_resizingHeader = true;
    return;
  }

  m_col = -1;
  if (event->button() == Qt::MiddleButton) {
    m_viewer->setCurrentColumn(-1);
    m_pos       = pos;
    m_isPanning = true;
    return;
  }
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;

  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  const int col = m_viewer->xyToPosition(pos).layer();
  // Nothing is drawn past the camera column, nor there when it is hidden.
  if (col < -1 || (col < 0 && !Preferences::instance()->isXsheetCameraColumnVisible())) return;
  m_col = col;

  if (!xsh->getColumnFan(o)->isActive(m_col)) {
    for (const Orientation *each : Orientations::all()) {
      ColumnFan *fan = xsh->getColumnFan(each);
      for (int c = m_col; c >= 0 && !fan->isActive(c); --c) fan->activate(c);
    }
    TApp::instance()->getCurrentScene()->setDirtyFlag(true);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    return;
  }

  TXshColumn *column = xsh->getColumn(m_col);
  const bool isEmpty = !column || column->isEmpty();
  TApp::instance()->getCurrentObject()->setIsSpline(false, false);
  const QPoint Q = pos - m_viewer->positionToXY(CellPosition(0, m_col));
  const bool dragBarsShown = Preferences::instance()->getBoolValue(showDragBars);
  const bool isLeft        = event->button() == Qt::LeftButton;
  const bool isRight       = event->button() == Qt::RightButton;
  const int ctrlFlag       = isControlPressed() ? 1 : 0;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  TColumnSelection *selection           = m_viewer->getColumnSelection();

  if (m_col < 0) {
    if (o->rect(PredefinedRect::CAMERA_LOCK_AREA).contains(Q)) {
      if (!isLeft) return;
      m_doOnRelease = ToggleLock + ctrlFlag;
    } else if (o->rect(PredefinedRect::CAMERA_CONFIG_AREA).contains(Q)) {
      if (!isLeft) return;
      m_doOnRelease = OpenSettings;
    } else {
      m_viewer->setCurrentColumn(m_col);
      if (isRight && selection->isColumnSelected(m_col)) {
        update();
        return;
      }
      setDragTool(DragTool::makeColumnSelectionTool(m_viewer));
    }
  } else if (isEmpty) {
    m_viewer->setCurrentColumn(m_col);
    if (isRight && selection->isColumnSelected(m_col)) {
      update();
      return;
    }
    const bool moves = !dragBarsShown && hasNonEmptyCol(selection) &&
                       !(modifiers & Qt::ControlModifier) && selection->isColumnSelected(m_col);
    setDragTool(moves ? DragTool::makeColumnMoveTool(m_viewer)
                      : DragTool::makeColumnSelectionTool(m_viewer));
  } else {
    const MouseHeaderGeometry g(m_viewer, column);
    const int type = column->getColumnType();
    TXshZeraryFxColumn *zerary = column->getZeraryFxColumn();

    int toggle = 0;
    if (g.toggle(PredefinedRect::LOCK_AREA).contains(Q))
      toggle = ToggleLock;
    else if (g.toggle(PredefinedRect::EYE_AREA).contains(Q))
      toggle = TogglePreviewVisible;
    else if (g.toggle(PredefinedRect::PREVIEW_LAYER_AREA).contains(Q))
      toggle = ToggleTransparency;
    else if (g.toggle(PredefinedRect::CONFIG_AREA).contains(Q))
      toggle = OpenSettings;

    if (toggle) {
      if (!isLeft) return;
      if (toggle == ToggleLock)
        m_doOnRelease = ToggleLock + ctrlFlag;
      else if (toggle == TogglePreviewVisible) {
        if (type != TXshColumn::eSoundTextType) {
          m_doOnRelease = TogglePreviewVisible + ctrlFlag;
          if (type == TXshColumn::eSoundType)
            TApp::instance()->getCurrentXsheet()->notifyXsheetSoundChanged();
        }
      } else if (toggle == ToggleTransparency) {
        if (type != TXshColumn::ePaletteType && type != TXshColumn::eSoundTextType) {
          m_doOnRelease = ToggleTransparency + ctrlFlag;
          if (!o->flag(PredefinedFlag::CONFIG_AREA_VISIBLE) && type != TXshColumn::eSoundType)
            startTransparencyPopupTimer(event);
        }
      } else if (type != TXshColumn::eZeraryFxType && type != TXshColumn::ePaletteType &&
                 type != TXshColumn::eSoundTextType)
        m_doOnRelease = OpenSettings;
      if (zerary) TApp::instance()->getCurrentFx()->setFx(zerary->getZeraryColumnFx(), true);
      m_viewer->dragToolClick(event);
      update();
      return;
    }

    if (modifiers == Qt::NoModifier) {
      if (type == TXshColumn::eSoundType) {
        TXshSoundColumn *sound = column->getSoundColumn();
        if (g.indented(PredefinedRect::SOUND_ICON).contains(Q)) {
          if (sound->isPlaying())
            sound->stop();
          else {
            // The header shows the end of the playback as its stream ends.
            QPointer<ColumnArea> area(this);
            sound->setPlayEndedHandler([area] {
              if (area) area->update();
            });
            sound->play(0);
            if (!sound->isPlaying()) {
              sound->stop();
              if (!sound->playError().isEmpty())
                TApp::instance()->showMessage(sound->playError(), 5000);
            }
          }
          update();
          return;
        }
        if (!o->flag(PredefinedFlag::CONFIG_AREA_VISIBLE) &&
            g.toggle(PredefinedRect::VOLUME_AREA).contains(Q)) {
          m_viewer->setCurrentColumn(m_col);
          setDragTool(DragTool::makeVolumeDragTool(m_viewer));
          update();
          return;
        }
      } else if (type == TXshColumn::eFolderType && isLeft) {
        if (g.indented(PredefinedRect::FOLDER_TOGGLE_ICON).contains(Q)) {
          toggleFolderStatus(column);
          update();
          return;
        }
        if (isXsheet && mouseIsLayoutPreference(xsheetLayoutPreference, "Minimum")) {
          if (!m_openCloseFolderTimer) {
            m_openCloseFolderTimer = new QTimer(this);
            m_openCloseFolderTimer->setSingleShot(true);
            connect(m_openCloseFolderTimer, SIGNAL(timeout()), SLOT(autoOpenCloseFolder()));
          }
          m_openCloseFolderTimer->start(1000);
        }
      }
    }

    m_viewer->setCurrentColumn(m_col);
    if (!isLeft) {
      update();
      return;
    }

    if (type != TXshColumn::eSoundType && type != TXshColumn::eSoundTextType &&
        type != TXshColumn::eFolderType) {
      TStageObject *object = xsh->getStageObject(m_viewer->getObjectId(m_col));
      const TStageObjectId parent = object ? object->getParent() : TStageObjectId::NoneId;
      bool parentChooser = false, handleChooser = false;
      if (parent.isColumn()) {
        parentChooser = g.toggle(PredefinedRect::PEGBAR_NAME).adjusted(0, 0, -20, 0).contains(Q);
        handleChooser = !parentChooser && g.toggle(PredefinedRect::PARENT_HANDLE_NAME).contains(Q);
      } else
        parentChooser = g.toggle(PredefinedRect::PEGBAR_NAME).contains(Q);
      if (parentChooser || handleChooser) {
        if (parentChooser)
          openParentChooser(m_col);
        else
          openHandleChooser(m_col);
        update();
        return;
      }
    }

    const bool inDragArea = g.dragLayer().contains(Q) ||
                            (!o->flag(PredefinedFlag::DRAG_LAYER_VISIBLE) &&
                             (g.named(PredefinedRect::LAYER_NUMBER).contains(Q) ||
                              g.named(PredefinedRect::LAYER_NAME).contains(Q)));
    bool selectionTool = false;
    if (dragBarsShown) {
      selectionTool = !inDragArea;
      setDragTool(inDragArea ? DragTool::makeColumnMoveTool(m_viewer)
                             : DragTool::makeColumnSelectionTool(m_viewer));
    } else if (selection->isColumnSelected(m_col)) {
      selectionTool = modifiers & Qt::ControlModifier;
      setDragTool(selectionTool ? DragTool::makeColumnSelectionTool(m_viewer)
                                : DragTool::makeColumnMoveTool(m_viewer));
    } else if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
      selectionTool = true;
      setDragTool(DragTool::makeColumnSelectionTool(m_viewer));
    } else {
      // Select the column alone first, so that one press-and-drag moves it.
      selectionTool = true;
      setDragTool(DragTool::makeColumnSelectionTool(m_viewer));
      m_viewer->dragToolClick(event);
      m_viewer->dragToolRelease(event);
      setDragTool(DragTool::makeColumnMoveTool(m_viewer));
    }

    if (selectionTool && (modifiers & Qt::AltModifier) &&
        Preferences::instance()->getIntValue(columnIconLoadingPolicy) ==
            Preferences::LoadOnDemand &&
        (column->getLevelColumn() || column->getMeshColumn() || zerary))
      column->setIconVisible(!column->isIconVisible());

    if (zerary) TApp::instance()->getCurrentFx()->setFx(zerary->getZeraryColumnFx(), true);
  }

  m_viewer->dragToolClick(event);
  update();
}

void ColumnArea::mouseMoveEvent(QMouseEvent *event) {
  const Orientation *o = m_viewer->orientation();
  const bool isXsheet  = o->isVerticalTimeline();
  const QPoint pos     = event->pos();

  if (m_resizingHeader) {
    const int offset = std::max(0, m_viewer->getTimelineBodyOffset() + pos.x() - m_pos.x());
    m_pos            = pos;
    m_viewer->setTimelineBodyOffset(offset);
    m_viewer->positionSections();
    m_viewer->refreshContentSize(0, 0);
    return;
  }

  if (m_openCloseFolderTimer && m_openCloseFolderTimer->isActive()) m_openCloseFolderTimer->stop();
  m_viewer->setQtModifiers(event->modifiers());
  const bool inGrip = !isXsheet && mouseInHeaderGrip(pos.x(), rect().right());
  setCursor(inGrip ? Qt::SizeHorCursor : Qt::ArrowCursor);

  if (m_isPanning) {
    const QPoint delta = m_pos - pos;
    m_viewer->scroll(isXsheet ? QPoint(delta.x(), 0) : QPoint(0, delta.y()));
    return;
  }

  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  int col = m_viewer->xyToPosition(pos).layer();
  if (col < -1) col = 0;
  const QPoint Q = pos - m_viewer->positionToXY(CellPosition(0, col));

  if ((event->buttons() & Qt::LeftButton) && !visibleRegion().contains(pos)) {
    const QRect bounds = visibleRegion().boundingRect();
    m_viewer->setAutoPanSpeed(bounds, isXsheet ? QPoint(pos.x(), bounds.top())
                                               : QPoint(bounds.left(), pos.y()));
  } else
    m_viewer->setAutoPanSpeed(QPoint(0, 0));

  m_pos = pos;
  if (event->buttons() != Qt::NoButton && getDragTool()) {
    m_viewer->dragToolDrag(event);
    update();
    return;
  }

  m_tooltip.clear();
  if (col < 0) {
    if (o->rect(PredefinedRect::CAMERA_LOCK_AREA).contains(Q))
      m_tooltip = tr("Lock Toggle");
    else if (o->rect(PredefinedRect::CAMERA_CONFIG_AREA).contains(Q))
      m_tooltip = tr("Click to select camera");
    update();
    return;
  }

  TXshColumn *column = xsh->getColumn(col);
  const bool isEmpty = !column || column->isEmpty();
  const int type     = column ? column->getColumnType() : -1;
  const bool isSound = type == TXshColumn::eSoundType;
  const bool isFolder = type == TXshColumn::eFolderType;
  const MouseHeaderGeometry g(m_viewer, column);
  const bool configVisible = o->flag(PredefinedFlag::CONFIG_AREA_VISIBLE);
  bool nameOfSound         = false;

  if (g.dragLayer().contains(Q))
    m_tooltip = tr("Click to select column, drag to move it");
  else if (o->flag(PredefinedFlag::LAYER_NUMBER_VISIBLE) &&
           g.named(PredefinedRect::LAYER_NUMBER).contains(Q))
    m_tooltip = isXsheet ? tr("Click to select column, drag to move it")
                         : tr("Click to select column");
  else if (g.named(PredefinedRect::LAYER_NAME).contains(Q)) {
    if (isXsheet && isFolder && m_viewer->getXsheetLayout() == "Minimum")
      m_tooltip = tr("Click to select column, drag to move it, double-click to edit, long press "
                     "to open/close");
    else if (isXsheet)
      m_tooltip = tr("Click to select column, drag to move it, double-click to edit");
    else if (isSound)
      nameOfSound = true;
    else
      m_tooltip = tr("Click to select column, double-click to edit");
  }

  // The toggles and pictures of an empty header are not drawn.
  if (m_tooltip.isEmpty() && !isEmpty) {
    if (nameOfSound) {
      if (g.indented(PredefinedRect::SOUND_ICON).contains(Q))
        m_tooltip = tr("Click to play the soundtrack back");
      else if (!configVisible && g.indented(PredefinedRect::VOLUME_AREA).contains(Q))
        m_tooltip = tr("Set the volume of the soundtrack");
    } else if (g.toggle(PredefinedRect::LOCK_AREA).contains(Q))
      m_tooltip = tr("Lock Toggle");
    else if (g.toggle(PredefinedRect::CONFIG_AREA).contains(Q))
      m_tooltip = tr("Additional column settings");
    else if (g.toggle(PredefinedRect::EYE_AREA).contains(Q))
      m_tooltip = tr("Preview Visibility Toggle");
    else if (g.toggle(PredefinedRect::PREVIEW_LAYER_AREA).contains(Q))
      m_tooltip = tr("Camera Stand Visibility Toggle");
    else if (isSound && g.indented(PredefinedRect::SOUND_ICON).contains(Q))
      m_tooltip = tr("Click to play the soundtrack back");
    else if (isSound && !configVisible && g.indented(PredefinedRect::VOLUME_AREA).contains(Q))
      m_tooltip = tr("Set the volume of the soundtrack");
    else if (isFolder && g.indented(PredefinedRect::FOLDER_TOGGLE_ICON).contains(Q))
      m_tooltip = tr("Open/Close folder");
    else if (!isSound && !isFolder &&
             Preferences::instance()->getIntValue(columnIconLoadingPolicy) ==
                 Preferences::LoadOnDemand)
      m_tooltip = tr("%1 + Click to Toggle Thumbnail").arg(RkGui::trModKey("Alt"));
  }
  update();
}

bool ColumnArea::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    showAreaTooltip(this, m_pos, m_tooltip);
  }
  return QWidget::event(event);
}

void ColumnArea::mouseReleaseEvent(QMouseEvent *event) {
  const Orientation *o = m_viewer->orientation();
  const bool isXsheet  = o->isVerticalTimeline();

  if (m_resizingHeader) {
    m_resizingHeader = false;
    if (!isXsheet && !mouseInHeaderGrip(event->pos().x(), rect().right()))
      setCursor(Qt::ArrowCursor);
    return;
  }

  TApp *app    = TApp::instance();
  TXsheet *xsh = m_viewer->getXsheet();
  if (m_doOnRelease != 0 && xsh) {
    const int action   = m_doOnRelease;
    TXshColumn *column = xsh->getColumn(m_col);
    bool soundChanged  = false;
    // The columns every "all" toggle flips, each from its own state.
    auto eachFlipped = [&](int first, bool skipPaletteAndText, void (*flip)(TXshColumn *)) {
      for (int c = first; c < xsh->getColumnCount(); ++c) {
        TXshColumn *each = xsh->getColumn(c);
        if (!each || (c >= 0 && each->isEmpty())) continue;
        const int type = each->getColumnType();
        if (skipPaletteAndText &&
            (type == TXshColumn::ePaletteType || type == TXshColumn::eSoundTextType))
          continue;
        flip(each);
        if (type == TXshColumn::eSoundType) soundChanged = true;
      }
    };
    switch (action) {
    case ToggleTransparency:
      if (column) {
        column->setCamstandVisible(!column->isCamstandVisible(false));
        soundChanged = column->getSoundColumn() != nullptr;
      }
      break;
    case ToggleAllTransparency:
      eachFlipped(0, true, [](TXshColumn *each) {
        each->setCamstandVisible(!each->isCamstandVisible(true));
      });
      break;
    case TogglePreviewVisible:
      if (column) column->setPreviewVisible(!column->isPreviewVisible(false));
      break;
    case ToggleAllPreviewVisible:
      eachFlipped(0, true, [](TXshColumn *each) {
        each->setPreviewVisible(!each->isPreviewVisible(true));
      });
      soundChanged = false;
      break;
    case ToggleLock:
      if (column) column->lock(!column->isLocked(false));
      break;
    case ToggleAllLock:
      eachFlipped(Preferences::instance()->isXsheetCameraColumnVisible() ? -1 : 0, false,
                  [](TXshColumn *each) { each->lock(!each->isLocked(true)); });
      soundChanged = false;
      break;
    case OpenSettings:
      openSettingsPopup(m_col, event->globalPos() - event->pos());
      break;
    }
    if (soundChanged) app->getCurrentXsheet()->notifyXsheetSoundChanged();
    // Opening a popup changes nothing: only the toggles modify the scene.
    if (action != OpenSettings) {
      app->getCurrentScene()->notifySceneChanged();
      app->getCurrentScene()->setDirtyFlag(true);
      KravoScene *scene = app->getCurrentScene()->getScene();
      const bool filterOnRender =
          scene && scene->getProperties()->isColumnColorFilterOnRenderEnabled();
      if (filterOnRender || (action >= TogglePreviewVisible && action <= ToggleAllLock))
        app->getCurrentXsheet()->notifyXsheetChanged();
    }
    update();
    m_doOnRelease = 0;
  }

  if (m_transparencyPopupTimer) m_transparencyPopupTimer->stop();
  if (m_openCloseFolderTimer) m_openCloseFolderTimer->stop();
  m_viewer->setQtModifiers(Qt::NoModifier);
  m_viewer->dragToolRelease(event);
  m_isPanning = false;
  m_viewer->setAutoPanSpeed(QPoint(0, 0));
}

void ColumnArea::mouseDoubleClickEvent(QMouseEvent *event) {
  const Orientation *o = m_viewer->orientation();
  const bool isXsheet  = o->isVerticalTimeline();
  TXsheet *xsh         = m_viewer->getXsheet();
  const QPoint pos     = event->pos();
  const int col        = m_viewer->xyToPosition(pos).layer();
  if (!xsh || col < -1) return;
  const QPoint p = m_viewer->positionToXY(CellPosition(0, col));
  const QPoint Q = pos - p;
  const int T    = isXsheet ? 0 : m_viewer->getTimelineBodyOffset();

  TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
  const int depth    = column ? column->folderDepth() : 0;
  const QRect band   = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
  auto indent        = [&](QRect r) {
    if (depth <= 0) return r;
    if (isXsheet) return r.translated(0, depth * band.height());
    r.setLeft(r.left() + depth * band.width());
    return r;
  };

  QRect name = o->rect(col < 0 ? PredefinedRect::CAMERA_LAYER_NAME : PredefinedRect::LAYER_NAME);
  name.adjust(0, 0, T, 0);
  name = indent(name);
  if (!name.contains(Q)) return;
  if (col >= 0 && xsh->isColumnEmpty(col)) return;

  QRect field = o->rect(PredefinedRect::RENAME_COLUMN).translated(p).adjusted(0, 0, T, 0);
  field       = indent(field);
  // The sheet's camera column is narrower than a column: its field lies over
  // its own name box.
  if (col < 0 && isXsheet)
    field = QRect(name.topLeft() + p, QSize(name.width(), field.height()));
  if (!isXsheet && !Preferences::instance()->getBoolValue(showDragBars) &&
      mouseIsLayoutPreference(timelineLayoutPreference, "NoDragMinimum"))
    field.adjust(0, 0, 6, 0);
  m_renameColumnField->show(field, col);
}

}  // namespace XsheetGUI
