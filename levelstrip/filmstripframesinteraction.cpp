#include "filmstrip.h"

#include "commandmanager.h"
#include "filmstripcommand.h"
#include "filmstripselection.h"
#include "icongenerator.h"
#include "kravoscene.h"
#include "preferences.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "trepetitionguard.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QSettings>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

// The strip's answers to the mouse and the keys: selecting, auto-panning,
// the context menu, dragging frames out and inbetweening from the band.

namespace {

// No frames, or the one unnumbered frame of a single-image level: nothing
// past the first cell can be addressed.
bool interactionHasNoNumberedFrames(const std::vector<TFrameId> &fids) {
  if (fids.empty()) return true;
  if (fids.size() != 1) return false;
  const int number = fids[0].getNumber();
  return number == TFrameId::EMPTY_FRAME || number == TFrameId::NO_FRAME;
}

bool interactionNavigatorLevel(int type) { return type == KVX_XSHLEVEL || type == OVL_XSHLEVEL; }

FilmstripFrames::DragRunner &interactionDragRunner() {
  static FilmstripFrames::DragRunner runner;
  return runner;
}

const char *const kInteractionDrawingsFormat = "application/vnd.kravo.drawings";

}  // namespace

void FilmstripFrames::setDragRunner(DragRunner runner) {
  interactionDragRunner() = std::move(runner);
}

// Relays of the context menu's items; the panel acts on the signals.

void FilmstripFrames::orientationToggled(bool) {
  m_isVertical = !m_isVertical;
  emit orientationToggledSignal(m_isVertical);
}

void FilmstripFrames::comboBoxToggled(bool) { emit comboBoxToggledSignal(); }
void FilmstripFrames::navigatorToggled(bool) { emit navigatorToggledSignal(); }
void FilmstripFrames::levelSelected(int index) { emit levelSelectedSignal(index); }

// Mouse

void FilmstripFrames::mousePressEvent(QMouseEvent *event) {
  m_selecting = false;
  const QPoint pos(qRound(event->localPos().x()), qRound(event->localPos().y()));
  int index    = m_isVertical ? y2index(pos.y()) : x2index(pos.x());
  TFrameId fid = index2fid(index);

  CommandManager *commands = CommandManager::instance();
  commands->enable("MI_CanvasSize", false);
  TXshSimpleLevel *sl = getLevel();
  if (!sl) return;
  const int type = sl->getType();
  if (type == KVX_XSHLEVEL || type == OVL_XSHLEVEL || type == KVH_XSHLEVEL)
    commands->enable("MI_CanvasSize", true);

  // The cell after the last frame addresses the frame that would come next.
  bool clickedEmptySpace = false;
  if (index > 0) {
    std::vector<TFrameId> fids;
    sl->getFids(fids);
    if (interactionHasNoNumberedFrames(fids)) return;
    if (index >= int(fids.size())) {
      fid               = TFrameId(fids.back().getNumber() + 1);
      index             = int(fids.size());
      clickedEmptySpace = true;
    }
  }

  const QPoint clickedPos =
      m_isVertical ? pos - QPoint(0, index2y(index)) : pos - QPoint(index2x(index), 0);
  const QSize icon            = m_iconSize;
  const bool actualIconClicked = !clickedEmptySpace && 7 <= clickedPos.x() &&
                                 clickedPos.x() <= icon.width() + 6 && 8 <= clickedPos.y() &&
                                 clickedPos.y() <= icon.height() + 7;

  if (event->button() == Qt::RightButton) {
    // On a selected frame the selection stays, for the context menu.
    select(index, SIMPLE_SELECT);
  } else if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    const bool middle = event->button() == Qt::MiddleButton;
    m_isNavigatorPanning = false;
    if (middle && fid.getNumber() >= 0 && fid == getCurrentFrameId() &&
        interactionNavigatorLevel(type) && m_viewer && m_viewer->isVisible() && actualIconClicked &&
        m_showNavigator) {
      m_isNavigatorPanning = true;
      execNavigatorPan(pos);
      QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    }

    if (!(fid == TFrameId()) && !middle) {
      const bool inbetweenSelected =
          m_isVertical ? pos.x() >= width() - 21
                       : (height() - 33 <= pos.y() && pos.y() < height() - 20);
      const Qt::KeyboardModifiers modifiers = event->modifiers();
      if (modifiers & Qt::ShiftModifier) {
        select(index, SHIFT_SELECT);
        if (m_selection->isSelected(fid)) {
          m_dragDropArmed = true;
          m_pos           = pos;
        }
      } else if (modifiers & Qt::ControlModifier) {
        select(index, CTRL_SELECT);
      } else if (type == PLI_XSHLEVEL && inbetweenSelected &&
                 m_selection->isInInbetweenRange(fid)) {
        inbetween();
      } else {
        TApp *app = TApp::instance();
        std::vector<TFrameId> fids;
        if (TXshLevel *level = app->getCurrentLevel()->getLevel()) level->getFids(fids);
        if (clickedEmptySpace) fids.push_back(fid);
        TFrameHandle *frameHandle = app->getCurrentFrame();
        frameHandle->setFrameIds(fids);
        // The switch reaches onFrameSwitched at once: it may select the
        // frame alone and set m_justStartedSelection.
        frameHandle->setFid(fid);

        if (actualIconClicked && (!m_selection->isSelected(fid) || m_justStartedSelection)) {
          m_selecting = true;
          select(index, START_DRAG_SELECT);
        } else if (m_selection->isSelected(fid)) {
          // A release without a drag selects this frame alone.
          m_dragDropArmed          = true;
          m_pos                    = pos;
          m_allowResetSelection    = true;
          m_indexForResetSelection = index;
        } else {
          select(index, clickedEmptySpace ? SELECT_EMPTY_SPACE : ONLY_SELECT);
          m_dragDropArmed = true;
          m_pos           = pos;
        }
      }
    }
    update();
  }
  m_justStartedSelection = false;
}

void FilmstripFrames::mouseMoveEvent(QMouseEvent *event) {
  const QPoint pos(qRound(event->localPos().x()), qRound(event->localPos().y()));
  const int index = m_isVertical ? y2index(pos.y()) : x2index(pos.x());

  if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
    TXshSimpleLevel *sl = getLevel();
    if (!sl || sl->getType() != PLI_XSHLEVEL) return;
    const bool overBand = m_isVertical
                              ? pos.x() >= width() - 21
                              : (height() - 28 <= pos.y() && pos.y() < height() - 20);
    if (overBand &&
        m_selection->isInInbetweenRange(index2fid(index)))
      setToolTip(tr("Auto Inbetween"));
    return;
  }

  if (m_showNavigator && m_isNavigatorPanning) {
    execNavigatorPan(pos);
    event->accept();
    return;
  }
  if (event->buttons() & Qt::MiddleButton) return;

  if (m_dragDropArmed && std::abs(m_pos.x() - pos.x()) + std::abs(m_pos.y() - pos.y()) > 10) {
    startDragDrop();
    m_dragDropArmed       = false;
    m_allowResetSelection = false;
  } else if (m_selecting) {
    m_pos = event->globalPos();
    select(index, DRAG_SELECT);
  }

  // Automatic scrolling while the pointer is beyond the visible part: the
  // farther out, the shorter the ticks.
  const int speed = (m_isVertical ? getOneFrameHeight() : getOneFrameWidth()) / 64;
  const QRect visible = visibleRegion().boundingRect();
  const int along = m_isVertical ? pos.y() : pos.x();
  const int low   = m_isVertical ? visible.top() : visible.left();
  const int high  = m_isVertical ? visible.bottom() : visible.right();
  int distance = 0, scrollSpeed = 0;
  if (along < low) {
    distance    = low - along;
    scrollSpeed = -speed;
  } else if (along > high) {
    distance    = along - high;
    scrollSpeed = speed;
  } else {
    m_scrollSpeed = 0;
    stopAutoPanning();
    update();
    return;
  }
  m_timerInterval = distance > 30 ? 50 : distance >= 16 ? 150 : 300;
  m_scrollSpeed   = scrollSpeed;
  if (m_scrollSpeed != 0)
    startAutoPanning();
  else
    stopAutoPanning();
  update();
}

void FilmstripFrames::mouseReleaseEvent(QMouseEvent *) {
  stopAutoPanning();
  // Only a navigator drag set an override cursor; another one (a wait
  // cursor of a running job) is not ours to take away.
  const bool restoreCursor = m_isNavigatorPanning;
  m_isNavigatorPanning     = false;
  m_selecting              = false;
  m_dragDropArmed          = false;
  if (m_allowResetSelection) {
    select(m_indexForResetSelection, ONLY_SELECT);
    update();
  }
  m_allowResetSelection    = false;
  m_indexForResetSelection = -1;
  if (restoreCursor) QGuiApplication::restoreOverrideCursor();
}

void FilmstripFrames::mouseDoubleClickEvent(QMouseEvent *event) {
  const QPoint pos(qRound(event->localPos().x()), qRound(event->localPos().y()));
  const int index     = m_isVertical ? y2index(pos.y()) : x2index(pos.x());
  TXshSimpleLevel *sl = getLevel();
  if (index <= 0 || !sl) {
    select(index, ONLY_SELECT);
    return;
  }
  std::vector<TFrameId> fids;
  sl->getFids(fids);
  if (interactionHasNoNumberedFrames(fids)) return;
  if (index < int(fids.size()))
    select(index, ONLY_SELECT);
  else
    select(int(fids.size()), SELECT_EMPTY_SPACE);
}

void FilmstripFrames::wheelEvent(QWheelEvent *event) { scroll(-event->angleDelta().y()); }

void FilmstripFrames::enterEvent(QEvent *event) {
  getViewer();
  QFrame::enterEvent(event);
}

// Auto-pan timer

void FilmstripFrames::startAutoPanning() {
  if (m_timerId == 0) m_timerId = startTimer(m_timerInterval);
}

void FilmstripFrames::stopAutoPanning() {
  if (m_timerId != 0) killTimer(m_timerId);
  m_timerId     = 0;
  m_scrollSpeed = 0;
}

void FilmstripFrames::timerEvent(QTimerEvent *event) {
  if (m_timerId == 0 || event->timerId() != m_timerId) {
    QFrame::timerEvent(event);
    return;
  }
  scroll(m_scrollSpeed);
  // Restarted at each tick, so that an interval changed by the last move
  // takes effect.
  killTimer(m_timerId);
  m_timerId = startTimer(m_timerInterval);
  if (m_selecting) {
    const QPoint pos = mapFromGlobal(m_pos);
    const int index  = m_isVertical ? y2index(pos.y()) : x2index(pos.x());
    select(index, DRAG_SELECT);
    showFrame(index);
    update();
  }
}

// Keys

void FilmstripFrames::keyPressEvent(QKeyEvent *event) {
  TXshSimpleLevel *sl = getLevel();
  if (!sl) return;
  std::vector<TFrameId> fids;
  sl->getFids(fids);
  if (interactionHasNoNumberedFrames(fids)) return;

  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  TFrameId newId(0);
  if (Preferences::instance()->getBoolValue(downArrowInLevelStripCreatesNewFrame) &&
      frameHandle->isEditingLevel())
    newId = index2fid(int(fids.size()));
  frameHandle->setFrameIds(fids);

  switch (event->key()) {
  case Qt::Key_Home:
    frameHandle->firstFrame();
    break;
  case Qt::Key_End:
    frameHandle->lastFrame();
    break;
  case Qt::Key_Left:
  case Qt::Key_Up:
    frameHandle->prevFrame();
    break;
  case Qt::Key_Right:
  case Qt::Key_Down:
    frameHandle->nextFrame(newId);
    break;
  case Qt::Key_PageUp:
  case Qt::Key_PageDown: {
    // Whole icon lengths, not whole cells.
    const int iconLength = m_isVertical ? m_iconSize.height() : m_iconSize.width();
    const QRegion visible = visibleRegion();
    const QRect first     = visible.begin() != visible.end() ? *visible.begin() : QRect();
    const int length      = m_isVertical ? first.height() : first.width();
    const int step        = iconLength > 0 ? (length / iconLength) * iconLength : 0;
    scroll(event->key() == Qt::Key_PageUp ? -step : step);
    return;
  }
  default:
    return;
  }

  const TFrameId current = frameHandle->getFid();
  m_selection->selectNone();
  m_selection->select(current, true);
  const int index = fid2index(current);
  if (index >= 0) showFrame(index);
  update();
}

// Context menu

void FilmstripFrames::contextMenuEvent(QContextMenuEvent *event) {
  QMenu menu(this);
  CommandManager *commands = CommandManager::instance();
  auto add = [commands](QMenu *target, const char *id) {
    if (QAction *action = commands->getAction(id)) target->addAction(action);
  };

  TXshSimpleLevel *sl = getLevel();
  const int type      = sl ? sl->getType() : 0;
  const bool restricted = sl && (sl->isReadOnly() || sl->isSubsequence());

  add(&menu, "MI_SelectAll");
  add(&menu, "MI_InvertSelection");
  menu.addSeparator();
  if (restricted) {
    add(&menu, "MI_Copy");
    add(&menu, "MI_ExposeResource");
  } else {
    for (const char *id : {"MI_Cut", "MI_Copy", "MI_Paste", "MI_PasteInto", "MI_Insert",
                           "MI_Clear", "MI_ClearFrames"})
      add(&menu, id);
    menu.addSeparator();
    for (const char *id : {"MI_Reverse", "MI_Swing", "MI_Step2", "MI_Step3", "MI_Step4",
                           "MI_Each2", "MI_Each3", "MI_Each4"})
      add(&menu, id);
    menu.addSeparator();
    for (const char *id : {"MI_Duplicate", "MI_MergeFrames", "MI_ExposeResource", "MI_AddFrames"})
      add(&menu, id);
    if (type == PLI_XSHLEVEL) {
      QMenu *inbetweenMenu = menu.addMenu(tr("Inbetween"));
      for (const char *id : {"MI_InbetweenLinear", "MI_InbetweenEaseIn", "MI_InbetweenEaseOut",
                             "MI_InbetweenEaseInOut"})
        add(inbetweenMenu, id);
    }
    add(&menu, "MI_Renumber");
    if (type == KVX_XSHLEVEL) add(&menu, "MI_RevertToCleanedUp");
  }
  if (type == PLI_XSHLEVEL || type == KVX_XSHLEVEL ||
      (type == OVL_XSHLEVEL && !sl->getPath().isUneditable()))
    add(&menu, "MI_RevertToLastSaved");
  menu.addSeparator();

  createSelectLevelMenu(&menu);

  QMenu *panelMenu = menu.addMenu(tr("Panel Settings"));
  QAction *orientation = panelMenu->addAction(tr("Toggle Orientation"));
  QAction *chooser     = panelMenu->addAction(tr("Show/Hide Drop Down Menu"));
  chooser->setCheckable(true);
  chooser->setChecked(m_showComboBox);
  QAction *navigator = panelMenu->addAction(tr("Show/Hide Level Navigator"));
  navigator->setCheckable(true);
  navigator->setChecked(m_showNavigator);
  connect(orientation, &QAction::triggered, this, &FilmstripFrames::orientationToggled);
  connect(chooser, &QAction::triggered, this, &FilmstripFrames::comboBoxToggled);
  connect(navigator, &QAction::triggered, this, &FilmstripFrames::navigatorToggled);

  menu.exec(event->globalPos());
}

void FilmstripFrames::createSelectLevelMenu(QMenu *menu) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  std::vector<TXshLevel *> levels;
  scene->getLevelSet()->listLevels(levels);
  TXsheet *top = scene->getTopXsheet();
  QMenu *levelMenu = nullptr;
  int listed       = 0;
  // Numbered as the panel's chooser lists them: the used drawing levels in
  // the cast's order.
  for (TXshLevel *level : levels) {
    TXshSimpleLevel *sl = level->getSimpleLevel();
    if (!sl || !top || !top->isLevelUsed(level)) continue;
    if (!levelMenu) levelMenu = menu->addMenu(tr("Select Level"));
    QAction *action  = levelMenu->addAction(QString::fromStdWString(sl->getName()));
    const int number = listed++;
    connect(action, &QAction::triggered, this, [this, number]() { levelSelected(number); });
  }
}

// Dragging frames out

void FilmstripFrames::startDragDrop() {
  // A drag runs a nested event loop; a move delivered inside it must not
  // start a second drag.
  static int dragDepth = 0;
  TRepetitionGuard guard(dragDepth);
  if (!guard.hasLock()) return;

  TXshSimpleLevel *sl = getLevel();
  if (!sl) return;
  const std::set<TFrameId> &fids = m_selection->getSelectedFids();
  if (fids.empty()) return;

  // The frames travel in the current selection; the data is only the mark.
  QMimeData *mimeData = new QMimeData();
  mimeData->setData(kInteractionDrawingsFormat, QByteArray());
  QPointer<QDrag> drag(new QDrag(this));
  drag->setMimeData(mimeData);
  const QPixmap icon = IconGenerator::instance()->getIcon(sl, *fids.begin(), true, false);
  if (!icon.isNull()) drag->setPixmap(icon);

  if (const DragRunner &runner = interactionDragRunner())
    runner(drag.data());
  else
    drag->exec(Qt::CopyAction | Qt::MoveAction);
  if (drag) drag->deleteLater();
}

// Inbetweening from the band

void FilmstripFrames::inbetween() {
  TXshSimpleLevel *sl = getLevel();
  if (!sl) return;
  const std::pair<TFrameId, TFrameId> range = m_selection->getInbetweenRange();
  if (!(range.first < range.second)) return;

  QSettings settings;
  const QString stored = settings.value("InbetweenInterpolation", tr("Linear")).toString();
  if (!m_inbetweenDialog) m_inbetweenDialog = new InbetweenDialog(this);
  m_inbetweenDialog->setValue(stored);
  if (m_inbetweenDialog->exec() != QDialog::Accepted) return;

  const QString chosen = m_inbetweenDialog->getValue();
  const int index      = m_inbetweenDialog->getIndex(chosen);
  if (chosen.isEmpty() || index < 0) return;
  // The dialog ran a nested event loop: the level must still be the current one.
  if (getLevel() != sl) return;
  settings.setValue("InbetweenInterpolation", chosen);
  FilmstripCmd::inbetween(sl, range.first, range.second,
                          FilmstripCmd::InbetweenInterpolation(index));
}
