#include "renamecellfield.h"

#include "cellarea.h"
#include "cellselection.h"
#include "xsheetviewer.h"

#include "commandmanager.h"
#include "filenamecheck.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tapp.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "txshsoundtextcolumn.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

TXsheet *renameFieldXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

bool renameFieldIsBlank(QChar ch) { return ch == ' ' || ch == '\t'; }
// Neither a decimal digit nor a plus sign.
bool renameFieldIsOther(QChar ch) { return !(ch >= '0' && ch <= '9') && ch != '+'; }
bool renameFieldHasDigit(const QString &s) {
  for (QChar ch : s)
    if (ch >= '0' && ch <= '9') return true;
  return false;
}
bool renameFieldHasOther(const QString &s) {
  for (QChar ch : s)
    if (renameFieldIsOther(ch)) return true;
  return false;
}
bool renameFieldDigitsOnly(const QString &s) {
  return renameFieldHasDigit(s) && !renameFieldHasOther(s);
}
// A to I (either case) stand for 1 to 9; anything else for 0.
int renameFieldLetterValue(QChar ch) {
  const QChar upper = ch.toUpper();
  return (upper >= 'A' && upper <= 'I') ? upper.unicode() - 'A' + 1 : 0;
}

TFrameId renameFieldFid(int number, const QString &letter = QString()) {
  return TFrameId(number, letter, 4, '.');
}

TCellSelection *renameFieldCellSelection() {
  return dynamic_cast<TCellSelection *>(TApp::instance()->getCurrentSelection()->getSelection());
}

// Typing frame 0 on a level without one: the cells are cleared and stay selected.
void renameFieldClearSelection(TCellSelection *selection) {
  const TCellSelection::Range range = selection->getSelectedCells();
  selection->deleteCells(false);
  selection->selectCells(range.m_r0, range.m_c0, range.m_r1, range.m_c1);
  TApp::instance()->getCurrentSelection()->notifySelectionChanged();
}

// A level typed by name and made on the spot leaves the cast again on undo.
class CreateTypedLevelUndo final : public TUndo {
  TXshLevelP m_level;

  static void notify() {
    TSceneHandle *scene = TApp::instance()->getCurrentScene();
    scene->setDirtyFlag(true);
    scene->notifyCastChange();
  }

public:
  explicit CreateTypedLevelUndo(TXshLevel *level) : m_level(level) {}
  void undo() const override {
    if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
      scene->getLevelSet()->removeLevel(m_level.getPointer());
    notify();
  }
  void redo() const override {
    if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
      scene->getLevelSet()->insertLevel(m_level.getPointer());
    notify();
  }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return QObject::tr("Create Level %1").arg(QString::fromStdWString(m_level->getName()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// A level of the typed name, in the cast; null when the name is refused
// (the checks tell the user why) or the level cannot be made.
TXshLevel *renameFieldCreateLevel(KravoScene *scene, const QString &name, TFrameId &fid) {
  if (!isValidFileName_message(name) || isReservedFileName_message(name)) return nullptr;
  Preferences *prefs = Preferences::instance();
  TXshLevel *level   = nullptr;
  if (prefs->getIntValue(NumberingSystem) == 1) {
    const int type = prefs->getIntValue(DefLevelType);
    level = scene->createNewLevel(type, name.toStdWString(), TDimension(0, 0), 0, TFilePath());
    if (!level) return nullptr;
    TXshSimpleLevel *sl = level->getSimpleLevel();
    if (sl && (type == KVX_XSHLEVEL || type == OVL_XSHLEVEL)) {
      fid = TXshSimpleLevel::formatFId(fid, scene->getProperties()->formatTemplateFIdForInput());
      sl->setFrame(fid, sl->createEmptyFrame());
    }
    if (sl && (type == PLI_XSHLEVEL || type == KVX_XSHLEVEL))
      if (TPalette *palette = TApp::instance()->getPaletteController()->getDefaultPalette(type))
        sl->setPalette(palette->clone());
  } else {
    level = scene->createNewLevel(KVH_XSHLEVEL, name.toStdWString());
  }
  return level;
}

// The nearest row at or above the row holding a level, else below it; -1 when none.
int renameFieldLevelRow(const TXsheet *xsh, int row, int col) {
  for (int r = row; r >= 0; --r)
    if (!xsh->getCell(r, col).isEmpty()) return r;
  const int count = xsh->getFrameCount();
  for (int r = row + 1; r < count; ++r)
    if (!xsh->getCell(r, col).isEmpty()) return r;
  return -1;
}

// A frame typed alone: each column keeps its own level.
void renameFieldFrameOnly(TCellSelection *selection, int row, TFrameId fid,
                          const TFrameId &formatTemplate) {
  TXsheet *xsh                      = renameFieldXsheet();
  const TCellSelection::Range range = selection->getSelectedCells();
  QList<TXshCell> cells;
  bool anyLevel = false, hasFrameZero = true;
  for (int c = range.m_c0; c <= range.m_c1; ++c) {
    const int levelRow = xsh->isColumnEmpty(c) ? -1 : renameFieldLevelRow(xsh, row, c);
    if (levelRow < 0) {
      cells.append(TXshCell());
      continue;
    }
    const TXshCell found = xsh->getCell(levelRow, c);
    TXshSimpleLevel *sl  = found.getSimpleLevel();
    if (sl && sl->getFrameCount() > 0 && sl->getFirstFid().isNoFrame()) {
      cells.append(TXshCell());
      continue;
    }
    // An empty Return continues the drawing right above, else starts over.
    if (fid.isNoFrame()) fid = levelRow >= row - 1 ? found.getFrameId() : renameFieldFid(0);
    TFrameId cellFid = sl ? TXshSimpleLevel::formatFId(fid, formatTemplate) : fid;
    cells.append(TXshCell(found.m_level, cellFid));
    anyLevel = true;
    if (cellFid.getNumber() == 0) hasFrameZero = sl && sl->isFid(cellFid);
  }
  if (!anyLevel) return;
  if (fid.getNumber() != 0 || hasFrameZero) {
    if (cells.size() == 1)
      selection->renameCells(cells.first());
    else
      selection->renameMultiCells(cells);
  } else
    renameFieldClearSelection(selection);
}

void renameFieldWithLevel(TCellSelection *selection, const QString &levelName, TFrameId fid,
                          const TFrameId &formatTemplate) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  TXshLevel *level = scene->getLevelSet()->getLevel(levelName.toStdWString());
  TUndoScopedBlock block;
  if (!level) {
    if (fid.isNoFrame()) return;
    level = renameFieldCreateLevel(scene, levelName, fid);
    if (!level) return;
    TUndoManager::manager()->add(new CreateTypedLevelUndo(level));
    TApp::instance()->getCurrentScene()->notifyCastChange();
  }
  TXshSimpleLevel *sl = level->getSimpleLevel();
  if (sl) fid = TXshSimpleLevel::formatFId(fid, formatTemplate);
  TXshCell cell(level, fid);
  if (fid.getNumber() == 0 && !(sl && sl->isFid(fid)))
    renameFieldClearSelection(selection);
  else
    selection->renameCells(cell);
}

}  // namespace

namespace XsheetGUI {

TypedCellText parseTypedCellText(const QString &typed, bool withLetters) {
  QString text = typed;
  while (!text.isEmpty() && renameFieldIsBlank(text.back())) text.chop(1);
  if (text.isEmpty()) return {QString(), renameFieldFid(TFrameId::NO_FRAME)};

  int blank = -1;
  for (int i = text.size() - 1; i >= 0 && blank < 0; --i)
    if (renameFieldIsBlank(text[i])) blank = i;
  const QString lastWord = text.mid(blank + 1);
  QString head           = blank < 0 ? QString() : text.left(blank);
  while (!head.isEmpty() && renameFieldIsBlank(head.back())) head.chop(1);
  const TypedCellText levelOnly = {text, renameFieldFid(TFrameId::NO_FRAME)};

  if (!withLetters) {
    if (renameFieldDigitsOnly(lastWord)) return {head, renameFieldFid(lastWord.toInt())};
    const QRegularExpression fidPattern(
        QRegularExpression::anchoredPattern(TFilePath::fidRegExpStr()));
    const QRegularExpressionMatch match = fidPattern.match(lastWord);
    if (match.hasMatch())
      return {head, renameFieldFid(match.captured(1).toInt(), match.captured(2))};
    if (renameFieldHasOther(lastWord)) return levelOnly;
    return {QString(), renameFieldFid(TFrameId::EMPTY_FRAME)};
  }

  if (blank >= 0 && !renameFieldHasDigit(lastWord)) return levelOnly;
  if (renameFieldDigitsOnly(lastWord)) return {head, renameFieldFid(lastWord.toInt() * 10)};
  if (renameFieldHasOther(lastWord)) {
    const QString rest = lastWord.left(lastWord.size() - 1);
    if (!renameFieldDigitsOnly(rest)) return levelOnly;
    return {head, renameFieldFid(rest.toInt() * 10 + renameFieldLetterValue(lastWord.back()))};
  }
  return {QString(), renameFieldFid(TFrameId::EMPTY_FRAME)};
}

void applyTypedCellText(int row, int col, const QString &text) {
  TXsheet *xsh       = renameFieldXsheet();
  TXshColumn *column = xsh ? xsh->getColumn(col) : nullptr;
  if (column && column->getFolderColumn()) return;
  if (column && column->getSoundTextColumn()) {
    renameSoundTextCells(column->getSoundTextColumn(), col, row, text);
    return;
  }
  const TypedCellText typed =
      parseTypedCellText(text, Preferences::instance()->isShowFrameNumberWithLettersEnabled());
  // A text that names neither a level nor a frame writes nothing.
  if (typed.m_fid.isEmptyFrame()) return;
  TCellSelection *selection = renameFieldCellSelection();
  if (!selection || selection->isEmpty()) return;
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  const TFrameId formatTemplate = scene->getProperties()->formatTemplateFIdForInput();
  if (typed.m_levelName.isEmpty())
    renameFieldFrameOnly(selection, row, typed.m_fid, formatTemplate);
  else
    renameFieldWithLevel(selection, typed.m_levelName, typed.m_fid, formatTemplate);
}

void renameSoundTextCells(TXshSoundTextColumn *column, int col, int fieldRow,
                          const QString &text) {
  if (!column || column->isLocked(true)) return;
  TXsheet *xsh = renameFieldXsheet();
  int r0 = fieldRow, r1 = fieldRow;
  if (TCellSelection *selection = renameFieldCellSelection()) {
    if (!selection->isEmpty()) {
      const TCellSelection::Range range = selection->getSelectedCells();
      r0 = range.m_r0, r1 = range.m_r1;
    }
  }
  if (r0 < 0) return;
  TUndoManager *manager = TUndoManager::manager();
  {
    TUndoScopedBlock block;
    for (int r = r0; r <= r1; ++r) {
      const TXshCell oldCell = xsh->getCell(r, col, false, false);
      TXshCell cell          = oldCell;
      QString oldText;
      if (TXshSoundTextLevel *oldLevel = oldCell.getSoundTextLevel()) {
        oldText = oldLevel->getFrameText(oldCell.getFrameId().getNumber() - 1);
      } else {
        // A new text at the end of the column's level, or a level of its own.
        int first, last;
        TXshSoundTextLevel *lastLevel = nullptr;
        if (xsh->getCellRange(col, first, last))
          lastLevel = xsh->getCell(last, col, false, false).getSoundTextLevel();
        if (lastLevel) {
          cell = TXshCell(lastLevel, renameFieldFid(lastLevel->getFrameCount() + 1));
        } else {
          TXshSoundTextLevel *newLevel = new TXshSoundTextLevel();
          newLevel->setType(SND_TXT_XSHLEVEL);
          cell = TXshCell(newLevel, renameFieldFid(1));
        }
        xsh->setCell(r, col, cell);
      }
      TXshSoundTextLevel *level = cell.getSoundTextLevel();

      const TXshCell previous = r > 0 ? xsh->getCell(r - 1, col) : TXshCell();
      if (TXshSoundTextLevel *previousLevel = previous.getSoundTextLevel()) {
        const QString previousText =
            previousLevel->getFrameText(previous.getFrameId().getNumber() - 1);
        if (previousText == text || text.isEmpty()) {
          // The cell continues the one above.
          xsh->setCell(r, col, previous);
          manager->add(
              new RenameTextCellUndo(r, col, oldCell, previous, oldText, previousText, previousLevel));
          continue;
        }
        if (level->getFrameText(cell.getFrameId().getNumber() - 1) == previousText) {
          // It shared the text above: it gets a text of its own.
          cell = TXshCell(level, renameFieldFid(level->getFrameCount() + 1));
          xsh->setCell(r, col, cell);
        }
      }
      manager->add(new RenameTextCellUndo(r, col, oldCell, cell, oldText, text, level));
      level->setFrameText(cell.getFrameId().getNumber() - 1, text);
    }
  }
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

void RenameCellUndo::setCell(const TXshCell &cell) const {
  TXsheet *xsh = renameFieldXsheet();
  if (cell.isEmpty())
    xsh->clearCells(m_row, m_col, 1);
  else
    xsh->setCell(m_row, m_col, cell);
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

QString RenameCellUndo::getHistoryString() {
  return QObject::tr("Rename Cell  at Column %1  Frame %2").arg(m_col + 1).arg(m_row + 1);
}

void RenameTextCellUndo::setCell(const TXshCell &cell, const QString &text) const {
  TXsheet *xsh = renameFieldXsheet();
  if (cell.isEmpty()) {
    xsh->clearCells(m_row, m_col, 1);
  } else {
    xsh->setCell(m_row, m_col, cell);
    // The text goes back into the level of the cell it belongs to.
    TXshSoundTextLevel *level = cell.getSoundTextLevel();
    if (!level) level = m_level.getPointer();
    if (level) level->setFrameText(cell.getFrameId().getNumber() - 1, text);
  }
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

QString RenameTextCellUndo::getHistoryString() {
  return QObject::tr("Change Text at Column %1  Frame %2").arg(m_col + 1).arg(m_row + 1);
}

}  // namespace XsheetGUI

namespace XsheetGUI {

RenameCellField::RenameCellField(QWidget *parent, XsheetViewer *viewer)
    : QLineEdit(parent), m_viewer(viewer) {
  connect(this, &QLineEdit::returnPressed, this, &RenameCellField::onReturnPressed);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setObjectName("RenameCellField");
  setAttribute(Qt::WA_TranslucentBackground);
  installEventFilter(this);
}

RenameCellField::~RenameCellField() {}

void RenameCellField::showInRowCol(int row, int col, bool multiColumnSelected) {
  const Orientation *o = m_viewer->orientation();
  m_viewer->scrollTo(row, col);
  m_row = row, m_col = col;

  static QFont font = []() {
    QString family = Preferences::instance()->getStringValue(interfaceFont);
    QFont built(family.isEmpty() ? QString("Helvetica") : family);
    built.setWeight(QFont::Normal);
    return built;
  }();
  font.setPixelSize(12);
  setFont(font);
  setAlignment(Qt::AlignRight | Qt::AlignBottom);

  Preferences *prefs   = Preferences::instance();
  const TXshCell cell  = m_viewer->getXsheet()->getCell(row, col);
  const QPoint xy      = m_viewer->positionToXY(CellPosition(row, col));
  const int height     = o->cellHeight() + 2;
  if (cell.isEmpty()) {
    setFixedSize(o->cellWidth(), height);
    move(xy.x(), xy.y() - 1);
    setText(QString());
  } else {
    if (o->isVerticalTimeline() && prefs->getBoolValue(showDragBars)) {
      const int handle = o->rect(PredefinedRect::DRAG_HANDLE_CORNER).width();
      setFixedSize(o->cellWidth() - handle, height);
      move(xy.x() + handle, xy.y() - 1);
    } else {
      setFixedSize(o->cellWidth(), height);
      move(xy.x(), xy.y() - 1);
    }
    const QString levelName = QString::fromStdWString(cell.m_level->getName());
    const TFrameId fid      = cell.getFrameId();
    QString shown;
    if (TXshSoundTextLevel *textLevel = cell.getSoundTextLevel()) {
      shown = textLevel->getFrameText(fid.getNumber() - 1);
    } else if (!prefs->isShowFrameNumberWithLettersEnabled()) {
      const QString frame =
          (fid.getNumber() > 0 ? QString::number(fid.getNumber()) : QString()) + fid.getLetter();
      shown = frame.isEmpty() ? levelName
              : multiColumnSelected ? frame
                                    : levelName + " " + frame;
    } else if (fid.getNumber() != TFrameId::EMPTY_FRAME && fid.getNumber() != TFrameId::NO_FRAME) {
      const QString frame = m_viewer->getFrameNumberWithLetters(fid.getNumber());
      shown               = multiColumnSelected ? frame : levelName + " " + frame;
    } else {
      shown = levelName;
    }
    setText(shown);
    selectAll();
  }
  show();
  raise();
  setFocus();
}

void RenameCellField::renameCell() {
  const QString s = text();
  clear();
  applyTypedCellText(m_row, m_col, s);
}

void RenameCellField::renameSoundTextColumn(TXshSoundTextColumn *sndTextCol, const QString &s) {
  renameSoundTextCells(sndTextCol, m_col, m_row, s);
}

void RenameCellField::moveCellSelection(int direction) {
  TCellSelection *selection = renameFieldCellSelection();
  if (!selection || selection->isEmpty()) return;
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  const int offset = (r1 - r0 + 1) * direction;
  if (m_row + offset < 0) return;
  selection->selectCells(r0 + offset, c0, r1 + offset, c1);
  showInRowCol(m_row + offset, m_col, c0 != c1);
  m_viewer->updateCells();
  m_viewer->setCurrentRow(m_row);
  TApp::instance()->getCurrentSelection()->notifySelectionChanged();
}

bool RenameCellField::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Tab) {
      onTabPressed();
      return true;
    }
    if (key == Qt::Key_Backtab) {
      onBacktabPressed();
      return true;
    }
  } else if (event->type() == QEvent::ShortcutOverride) {
    if (!Preferences::instance()->getBoolValue(shortcutCommandsWhileRenamingCellEnabled) ||
        !renameFieldCellSelection())
      return QLineEdit::eventFilter(watched, event);
    TXshColumn *column = m_viewer->getXsheet()->getColumn(m_col);
    if (column && column->getSoundTextColumn()) return QLineEdit::eventFilter(watched, event);
    QKeyEvent *keyEvent = static_cast<QKeyEvent *>(event);
    const QString keys =
        QKeySequence(int(keyEvent->modifiers()) | keyEvent->key()).toString(QKeySequence::PortableText);
    CommandManager *commands = CommandManager::instance();
    QAction *action          = commands->getActionFromShortcut(keys);
    if (!action) return QLineEdit::eventFilter(watched, event);
    const char *id = commands->getIdFromAction(action);
    if (!id) return QLineEdit::eventFilter(watched, event);
    static const QStringList textEditing = {"MI_Undo", "MI_Redo", "MI_Clear",
                                            "MI_Copy", "MI_Paste", "MI_Cut"};
    if (textEditing.contains(QString(id))) return QLineEdit::eventFilter(watched, event);
    // Left unaccepted, the override lets the command's shortcut fire.
    return TCellSelection::isEnabledCommand(id);
  }
  return QLineEdit::eventFilter(watched, event);
}

void RenameCellField::keyPressEvent(QKeyEvent *event) {
  TCellSelection *selection = renameFieldCellSelection();
  if (!selection) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    clearFocus();
    m_viewer->setFocus();
    return;
  }
  if (key == Qt::Key_Shift) {
    event->accept();
    return;
  }
  Preferences *prefs   = Preferences::instance();
  const bool ctrlShift = m_viewer->getCellArea()->isControlPressed() &&
                         prefs->getBoolValue(useArrowKeyToShiftCellSelection);
  bool steps = key == Qt::Key_Up || key == Qt::Key_Down;
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    // Inside the text they move the text cursor; at its ends, the selection.
    const bool atEnd = key == Qt::Key_Left ? cursorPosition() == 0 : cursorPosition() == text().size();
    steps = ctrlShift || atEnd;
  }
  if (!steps || selection->isEmpty()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const CellPosition shift = m_viewer->orientation()->arrowShift(key);
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  if (ctrlShift) {
    int newR1 = r1 + shift.frame(), newC1 = c1 + shift.layer();
    if (r0 == r1 && newR1 < r1) newR1 = r1;
    if (c0 == c1 && newC1 < c1) newC1 = c1;
    selection->selectCells(r0, c0, newR1, newC1);
  } else {
    const int rows     = r1 - r0 + 1;
    const int firstCol = prefs->isXsheetCameraColumnVisible() ? -1 : 0;
    const int newR0    = std::max(0, r0 + shift.frame() * rows);
    const int newC0    = std::max(firstCol, c0 + shift.layer());
    selection->selectCells(newR0, newC0, newR0 + rows - 1, newC0 + c1 - c0);
    showInRowCol(std::max(0, m_row + shift.frame() * rows),
                 std::max(firstCol, m_col + shift.layer()), c0 != c1);
  }
  m_viewer->updateCells();
  TApp::instance()->getCurrentSelection()->notifySelectionChanged();
}

void RenameCellField::focusOutEvent(QFocusEvent *event) {
  hide();
  QLineEdit::focusOutEvent(event);
}

void RenameCellField::showEvent(QShowEvent *event) {
  m_isRenamingCell = true;
  connect(TApp::instance()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
          &RenameCellField::onXsheetChanged, Qt::UniqueConnection);
  QLineEdit::showEvent(event);
}

void RenameCellField::hideEvent(QHideEvent *event) {
  m_isRenamingCell = false;
  disconnect(TApp::instance()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
             &RenameCellField::onXsheetChanged);
  QLineEdit::hideEvent(event);
}

void RenameCellField::onReturnPressed() {
  renameCell();
  moveCellSelection(1);
}

void RenameCellField::onXsheetChanged() {
  TCellSelection *selection = renameFieldCellSelection();
  if (!selection) {
    hide();
    return;
  }
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  showInRowCol(m_row, m_col, c0 != c1);
}

}  // namespace XsheetGUI
