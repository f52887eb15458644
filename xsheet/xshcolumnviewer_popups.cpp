// The column settings popups (opacity, colour filter, clipping mask, volume)
// and the pegbar parent and handle choosers of the column headers.

#include "xshcolumnviewer.h"

#include "cellposition.h"
#include "commandmanager.h"
#include "intlineedit.h"
#include "kravoscene.h"
#include "orientation.h"
#include "preferences.h"
#include "tapp.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectcmd.h"
#include "tstageobjecttree.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshsoundcolumn.h"
#include "tundo.h"
#include "xsheetviewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

TXsheet *popupsCurrentXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

// A change of a column's display settings: the scene is modified and the
// sheets repaint.
void popupsNotifyColumnChanged(bool sound = false) {
  TApp *app = TApp::instance();
  if (sound) app->getCurrentXsheet()->notifyXsheetSoundChanged();
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentXsheet()->notifyXsheetChanged();
}

// The index of the column in the current sheet, -1 when it is not there.
int popupsColumnIndex(const TXshColumn *column) {
  TXsheet *xsh = popupsCurrentXsheet();
  if (!xsh || !column) return -1;
  for (int c = 0; c < xsh->getColumnCount(); ++c)
    if (xsh->getColumn(c) == column) return c;
  return -1;
}

int popupsOpacityToPercent(int opacity) { return int(opacity * 100 / 255.0 + 0.5); }
int popupsPercentToOpacity(int percent) { return int(percent * 255 / 100.0 + 0.5); }

// A typed percentage inside the field's range, or -1 while the text is not
// one yet (empty, or a first digit of a larger number).
int popupsTypedPercent(const QString &text, int minValue) {
  bool ok       = false;
  const int p   = text.trimmed().toInt(&ok);
  return ok && p >= minValue && p <= 100 ? p : -1;
}

// The clipping-mask flags change only on level columns that can be masks;
// anything else is left alone, in both directions.
TXshColumn *popupsMaskColumn(int col) {
  TXsheet *xsh       = popupsCurrentXsheet();
  TXshColumn *column = xsh && col >= 0 ? xsh->getColumn(col) : nullptr;
  if (!column || column->getColumnType() != TXshColumn::eLevelType || !canUseAsMask(col))
    return nullptr;
  return column;
}

class ColumnMaskUndo final : public TUndo {
  int m_col;
  bool m_isMask;
  std::string m_name;

public:
  ColumnMaskUndo(int col, bool isMask) : m_col(col), m_isMask(isMask) {}

  void set(bool on) const {
    TXshColumn *column = popupsMaskColumn(m_col);
    if (!column) return;
    column->setIsMask(on);
    popupsNotifyColumnChanged();
  }
  void undo() const override { set(!m_isMask); }
  void redo() const override { set(m_isMask); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override { return QObject::tr("Toggle column as mask. "); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class ColumnMaskInvertUndo final : public TUndo {
  int m_col;
  bool m_invertMask;

public:
  ColumnMaskInvertUndo(int col, bool invertMask) : m_col(col), m_invertMask(invertMask) {}

  void set(bool on) const {
    TXshColumn *column = popupsMaskColumn(m_col);
    if (!column) return;
    column->setInvertedMask(on);
    popupsNotifyColumnChanged();
  }
  void undo() const override { set(!m_invertMask); }
  void redo() const override { set(m_invertMask); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override { return QObject::tr("Toggle invert column mask. "); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Where a chooser list opens, relative to a column origin in the viewer: below
// the parent-handle box, past the toolbars shown above the headers.
QPoint popupsChooserOffset(XsheetViewer *viewer) {
  const Orientation *o = viewer->orientation();
  Preferences *prefs   = Preferences::instance();
  const int toolbars   = (prefs->getBoolValue(showQuickToolbar) ? 30 : 0) +
                       (prefs->getBoolValue(showXsheetBreadcrumbs) ? 30 : 0);
  const int body  = o->isVerticalTimeline() ? viewer->getXsheetBodyOffset() : 0;
  const QRect box = o->rect(PredefinedRect::PARENT_HANDLE_NAME);
  return QPoint(box.left() - viewer->getColumnScrollValue(), box.bottom() + body + toolbars);
}

XsheetViewer *popupsViewerOf(QWidget *widget) {
  return widget ? qobject_cast<XsheetViewer *>(widget->parentWidget()) : nullptr;
}

}  // namespace

namespace XsheetGUI {

//-----------------------------------------------------------------------------
// ColumnTransparencyPopup

ColumnTransparencyPopup::ColumnTransparencyPopup(XsheetViewer *viewer, QWidget *parent)
    : QWidget(parent, Qt::Popup), m_viewer(viewer) {
  setObjectName("ColumnTransparencyPopup");
  setFixedWidth(225);

  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setObjectName("ColumnOpacitySlider");
  m_slider->setRange(1, 100);
  m_slider->setFixedHeight(14);

  m_value = new RkGui::IntLineEdit(this, 1, 1, 100);
  m_value->setObjectName("ColumnOpacityField");
  // Room for "100"; the slider takes the rest of the row.
  m_value->setFixedWidth(m_value->fontMetrics().horizontalAdvance("0000") + 12);

  m_filterColorCombo = new QComboBox(this);
  m_filterColorCombo->setObjectName("ColumnFilterColorCombo");

  m_maskGroupBox = new QGroupBox(tr("Clipping Mask"), this);
  m_maskGroupBox->setObjectName("ColumnMaskGroupBox");
  m_maskGroupBox->setCheckable(true);
  m_invertMask = new QCheckBox(tr("Invert Mask"), this);
  m_invertMask->setObjectName("ColumnInvertMaskBox");
  m_alphaLock = new QCheckBox(tr("Alpha Lock"), this);
  m_alphaLock->setObjectName("ColumnAlphaLockBox");

  // The lock lives here only where the header has no room for its toggle.
  if (viewer && viewer->getXsheetLayout() == "Minimum") {
    m_lockBtn = new QPushButton(tr("Lock Column"), this);
    m_lockBtn->setObjectName("ColumnLockButton");
    m_lockBtn->setCheckable(true);
    m_lockBtn->setIcon(createLockIcon(viewer));

    m_lockExtraBtn = new QPushButton(this);
    m_lockExtraBtn->setFixedSize(20, 20);
    QMenu *lockMenu = new QMenu(m_lockExtraBtn);
    lockMenu->setObjectName("xsheetColumnAreaMenu_Lock");
    for (const char *id : {"MI_LockThisColumnOnly", "MI_LockSelectedColumns", "MI_LockAllColumns",
                           "MI_UnlockSelectedColumns", "MI_UnlockAllColumns",
                           "MI_ToggleColumnLocks"})
      if (QAction *action = CommandManager::instance()->getAction(id)) lockMenu->addAction(action);
    m_lockExtraBtn->setMenu(lockMenu);
  }

  m_keepClosedTimer = new QTimer(this);
  m_keepClosedTimer->setSingleShot(true);
  m_keepClosedTimer->setInterval(300);

  QGridLayout *mainLayout = new QGridLayout();
  mainLayout->setContentsMargins(3, 3, 3, 3);
  mainLayout->setHorizontalSpacing(6);
  mainLayout->setVerticalSpacing(6);
  {
    mainLayout->addWidget(new QLabel(tr("Opacity:"), this), 0, 0,
                          Qt::AlignRight | Qt::AlignVCenter);
    QHBoxLayout *opacityLayout = new QHBoxLayout();
    opacityLayout->setMargin(0);
    opacityLayout->setSpacing(3);
    opacityLayout->addWidget(m_slider);
    opacityLayout->addWidget(m_value);
    opacityLayout->addWidget(new QLabel("%", this));
    mainLayout->addLayout(opacityLayout, 0, 1);

    mainLayout->addWidget(new QLabel(tr("Filter:"), this), 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    mainLayout->addWidget(m_filterColorCombo, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);

    // It starts in the first column and may run into the second.
    mainLayout->addWidget(m_alphaLock, 2, 0, 1, 2);

    QGridLayout *maskLayout = new QGridLayout();
    maskLayout->setContentsMargins(5, 5, 5, 5);
    maskLayout->setHorizontalSpacing(6);
    maskLayout->setVerticalSpacing(6);
    maskLayout->addWidget(m_invertMask, 0, 0, 1, 2);
    maskLayout->setColumnStretch(2, 1);
    m_maskGroupBox->setLayout(maskLayout);
    mainLayout->addWidget(m_maskGroupBox, 3, 0, 1, 2);

    if (m_lockBtn) {
      QHBoxLayout *lockLayout = new QHBoxLayout();
      lockLayout->setMargin(0);
      lockLayout->setSpacing(3);
      lockLayout->addWidget(m_lockBtn);
      lockLayout->addWidget(m_lockExtraBtn);
      // Below the mask box that spans its row, so the two never overlap.
      mainLayout->addLayout(lockLayout, 4, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  setLayout(mainLayout);

  connect(m_slider, &QSlider::sliderReleased, this, &ColumnTransparencyPopup::onSliderReleased);
  connect(m_slider, &QSlider::sliderMoved, this, &ColumnTransparencyPopup::onSliderChange);
  connect(m_slider, &QSlider::valueChanged, this, &ColumnTransparencyPopup::onSliderValueChanged);
  connect(m_value, &QLineEdit::textChanged, this, &ColumnTransparencyPopup::onValueChanged);
  connect(m_filterColorCombo, QOverload<int>::of(&QComboBox::activated), this,
          &ColumnTransparencyPopup::onFilterColorChanged);
  connect(m_maskGroupBox, &QGroupBox::clicked, this, &ColumnTransparencyPopup::onMaskGroupBoxChanged);
  connect(m_invertMask, &QCheckBox::stateChanged, this,
          &ColumnTransparencyPopup::onInvertMaskCBChanged);
  connect(m_alphaLock, &QCheckBox::stateChanged, this,
          &ColumnTransparencyPopup::onAlphaLockCBChanged);
  connect(m_keepClosedTimer, &QTimer::timeout, this, &ColumnTransparencyPopup::resetKeepClosed);
  if (m_lockBtn)
    connect(m_lockBtn, &QPushButton::clicked, this, &ColumnTransparencyPopup::onLockButtonClicked);
}

void ColumnTransparencyPopup::setValueText(int percent) {
  QSignalBlocker blocker(m_value);
  m_value->setText(QString::number(percent));
}

void ColumnTransparencyPopup::notifyColumnChanged() {
  popupsNotifyColumnChanged();
  if (parentWidget()) parentWidget()->update();
}

void ColumnTransparencyPopup::applyOpacity(int percent) {
  if (!m_column) return;
  m_column->setOpacity((unsigned char)popupsPercentToOpacity(percent));
  notifyColumnChanged();
}

void ColumnTransparencyPopup::setColumn(TXshColumn *column) {
  m_column = column;
  if (!column) return;

  const int percent = popupsOpacityToPercent(column->getOpacity());
  {
    // Showing the stored value must not write it back.
    QSignalBlocker sliderBlocker(m_slider);
    m_slider->setValue(percent);
  }
  setValueText(percent);
  m_slider->setEnabled(column->getParentFolderOpacity() == 255);

  m_filterColorCombo->clear();
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const QList<TSceneProperties::ColorFilter> filters =
      scene ? scene->getProperties()->getColorFilters() : QList<TSceneProperties::ColorFilter>();
  for (int i = 0; i < filters.size(); ++i) {
    if (i == 0)
      m_filterColorCombo->addItem(filters[i].name, 0);
    else if (!filters[i].name.isEmpty())
      m_filterColorCombo->addItem(getColorChipIcon(filters[i].color), filters[i].name, i);
  }
  m_filterColorCombo->setCurrentIndex(m_filterColorCombo->findData(column->getColorFilterId()));
  m_filterColorCombo->setEnabled(column->getParentFolderColorFilterId() == 0);

  {
    QSignalBlocker maskBlocker(m_maskGroupBox);
    QSignalBlocker invertBlocker(m_invertMask);
    QSignalBlocker alphaBlocker(m_alphaLock);
    if (canUseAsMask(popupsColumnIndex(column))) {
      m_maskGroupBox->show();
      m_alphaLock->show();
      m_maskGroupBox->setEnabled(!column->isAlphaLocked());
      m_alphaLock->setEnabled(!column->isMask());
      m_maskGroupBox->setChecked(column->isMask());
      m_invertMask->setChecked(column->isInvertedMask());
      m_alphaLock->setChecked(column->isAlphaLocked());
    } else {
      m_maskGroupBox->setChecked(false);
      m_maskGroupBox->setEnabled(false);
      m_invertMask->setChecked(false);
      m_maskGroupBox->hide();
      m_alphaLock->hide();
      m_alphaLock->setChecked(false);
      m_alphaLock->setEnabled(false);
    }
  }

  if (m_lockBtn) {
    m_lockBtn->setChecked(column->isLocked(true));
    const bool vertical = m_viewer && m_viewer->orientation()->isVerticalTimeline();
    m_lockBtn->setVisible(vertical);
    m_lockExtraBtn->setVisible(vertical);
  }
  adjustSize();
}

void ColumnTransparencyPopup::onSliderReleased() { applyOpacity(m_slider->value()); }

void ColumnTransparencyPopup::onSliderChange(int value) {
  setValueText(value);
  applyOpacity(value);
}

void ColumnTransparencyPopup::onSliderValueChanged(int value) {
  if (m_slider->isSliderDown()) return;
  setValueText(value);
  applyOpacity(value);
}

void ColumnTransparencyPopup::onValueChanged(const QString &text) {
  const int percent = popupsTypedPercent(text, 1);
  if (percent < 0) return;
  {
    QSignalBlocker sliderBlocker(m_slider);
    m_slider->setValue(percent);
  }
  applyOpacity(percent);
}

void ColumnTransparencyPopup::onFilterColorChanged() {
  if (!m_column) return;
  const int id = m_filterColorCombo->currentData().toInt();
  if (id == m_column->getColorFilterId()) return;
  m_column->setColorFilterId(id);
  notifyColumnChanged();
}

void ColumnTransparencyPopup::onLockButtonClicked(bool on) {
  if (!m_column) return;
  m_column->lock(on);
  notifyColumnChanged();
}

void ColumnTransparencyPopup::onMaskGroupBoxChanged(bool) {
  {
    QSignalBlocker alphaBlocker(m_alphaLock);
    m_alphaLock->setEnabled(!m_maskGroupBox->isChecked());
  }
  ColumnMaskUndo *undo =
      new ColumnMaskUndo(popupsColumnIndex(m_column.getPointer()), m_maskGroupBox->isChecked());
  undo->redo();
  TUndoManager::manager()->add(undo);
  if (parentWidget()) parentWidget()->update();
}

void ColumnTransparencyPopup::onInvertMaskCBChanged(int state) {
  ColumnMaskInvertUndo *undo =
      new ColumnMaskInvertUndo(popupsColumnIndex(m_column.getPointer()), state == Qt::Checked);
  undo->redo();
  TUndoManager::manager()->add(undo);
  if (parentWidget()) parentWidget()->update();
}

void ColumnTransparencyPopup::onAlphaLockCBChanged(int state) {
  {
    QSignalBlocker maskBlocker(m_maskGroupBox);
    m_maskGroupBox->setEnabled(state != Qt::Checked);
  }
  const int col = popupsColumnIndex(m_column.getPointer());
  if (m_column && m_column->getColumnType() == TXshColumn::eLevelType && canUseAsMask(col)) {
    m_column->setAlphaLocked(state == Qt::Checked);
    popupsNotifyColumnChanged();
  }
  if (parentWidget()) parentWidget()->update();
}

void ColumnTransparencyPopup::hideEvent(QHideEvent *event) {
  m_keepClosed = true;
  m_keepClosedTimer->start();
  QWidget::hideEvent(event);
}

void ColumnTransparencyPopup::resetKeepClosed() {
  m_keepClosedTimer->stop();
  m_keepClosed = false;
}

void ColumnTransparencyPopup::mouseReleaseEvent(QMouseEvent *) {}

//-----------------------------------------------------------------------------
// SoundColumnPopup

SoundColumnPopup::SoundColumnPopup(QWidget *parent) : QWidget(parent, Qt::Popup) {
  setObjectName("SoundColumnPopup");
  setFixedWidth(225);

  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setObjectName("ColumnVolumeSlider");
  m_slider->setRange(0, 100);
  m_slider->setFixedHeight(14);
  m_slider->setFixedWidth(100);

  m_value = new RkGui::IntLineEdit(this, 1, 1, 100);
  m_value->setObjectName("ColumnVolumeField");

  QVBoxLayout *mainLayout = new QVBoxLayout();
  mainLayout->setContentsMargins(3, 3, 3, 3);
  mainLayout->setSpacing(3);
  {
    QHBoxLayout *volumeLayout = new QHBoxLayout();
    volumeLayout->setMargin(0);
    volumeLayout->setSpacing(3);
    volumeLayout->addWidget(new QLabel(tr("Volume:"), this));
    volumeLayout->addWidget(m_slider);
    volumeLayout->addWidget(m_value);
    volumeLayout->addWidget(new QLabel("%", this));
    mainLayout->addLayout(volumeLayout);
  }
  setLayout(mainLayout);

  connect(m_slider, &QSlider::sliderReleased, this, &SoundColumnPopup::onSliderReleased);
  connect(m_slider, &QSlider::sliderMoved, this, &SoundColumnPopup::onSliderChange);
  connect(m_slider, &QSlider::valueChanged, this, &SoundColumnPopup::onSliderValueChanged);
  connect(m_value, &QLineEdit::textChanged, this, &SoundColumnPopup::onValueChanged);
}

void SoundColumnPopup::setValueText(int percent) {
  QSignalBlocker blocker(m_value);
  m_value->setText(QString::number(percent));
}

void SoundColumnPopup::applyVolume(int percent) {
  TXshSoundColumn *sound = m_column ? m_column->getSoundColumn() : nullptr;
  if (!sound) return;
  sound->setVolume(percent / 100.0);
  popupsNotifyColumnChanged(true);
  if (parentWidget()) parentWidget()->update();
}

void SoundColumnPopup::setColumn(TXshColumn *column) {
  m_column                 = column;
  TXshSoundColumn *sound   = column ? column->getSoundColumn() : nullptr;
  if (!sound) return;
  const int percent = int(sound->getVolume() * 100 + 0.5);
  {
    QSignalBlocker sliderBlocker(m_slider);
    m_slider->setValue(percent);
  }
  setValueText(percent);
}

void SoundColumnPopup::onSliderReleased() { applyVolume(m_slider->value()); }

void SoundColumnPopup::onSliderChange(int value) { setValueText(value); }

void SoundColumnPopup::onSliderValueChanged(int value) {
  if (m_slider->isSliderDown()) return;
  setValueText(value);
  applyVolume(value);
}

void SoundColumnPopup::onValueChanged(const QString &text) {
  const int percent = popupsTypedPercent(text, 1);
  if (percent < 0) return;
  {
    QSignalBlocker sliderBlocker(m_slider);
    m_slider->setValue(percent);
  }
  applyVolume(percent);
}

//-----------------------------------------------------------------------------
// ChangeObjectWidget

ChangeObjectWidget::ChangeObjectWidget(QWidget *parent) : QListWidget(parent) {
  setMouseTracking(true);
  setObjectName("XshColumnChangeObjectWidget");
  setAutoFillBackground(true);
  // The list is as wide as its longest entry; a bar along it would hide a row.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListWidget::itemClicked, this, &ChangeObjectWidget::onItemSelected);
}

void ChangeObjectWidget::show(const QPoint &pos) {
  // Rows, texts and frame are measured as a style sheet sets them, which the
  // list takes only once polished.
  ensurePolished();
  refresh();
  const int n = count();
  int height  = 0;
  if (n > 10) {
    m_width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int i = 0; i < 10; ++i) height += sizeHintForRow(i);
  } else {
    for (int i = 0; i < n; ++i) height += sizeHintForRow(i);
  }
  // The rows get the room inside the frame, which a style sheet's border and
  // padding may make wider than a pixel a side: else a short list scrolls.
  const QMargins frame = contentsMargins() + viewportMargins();
  height += frame.top() + frame.bottom();
  const int width = m_width + std::max(0, frame.left() + frame.right() - 2);
  setGeometry(pos.x(), pos.y(), width, height);
  QListWidget::show();
  raise();
  setFocus(Qt::OtherFocusReason);
  if (currentItem()) scrollToItem(currentItem());
}

void ChangeObjectWidget::addText(const QString &text, const QColor &color) {
  QListWidgetItem *item = new QListWidgetItem(text, this);
  item->setData(Qt::ForegroundRole, color);
}

void ChangeObjectWidget::addText(const TStageObjectId &id, const QString &text,
                                 const QColor &color) {
  QListWidgetItem *item = new QListWidgetItem(text, this);
  QPixmap chip(4, 8);
  chip.fill(color);
  item->setData(Qt::DecorationRole, chip);
  item->setData(Qt::UserRole, id.getCode());
}

void ChangeObjectWidget::mouseMoveEvent(QMouseEvent *event) {
  QListWidgetItem *item = itemAt(event->pos());
  if (!item) return;
  clearSelection();
  item->setSelected(true);
}

void ChangeObjectWidget::focusOutEvent(QFocusEvent *event) {
  QListWidget::focusOutEvent(event);
  if (!isVisible()) return;
  hide();
  if (parentWidget()) parentWidget()->update();
}

void ChangeObjectWidget::wheelEvent(QWheelEvent *event) {
  QListWidget::wheelEvent(event);
  event->accept();
}

//-----------------------------------------------------------------------------
// ChangeObjectParent

ChangeObjectParent::ChangeObjectParent(QWidget *parent) : ChangeObjectWidget(parent) {}

void ChangeObjectParent::refresh() {
  clear();
  TXsheet *xsh = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  if (!xsh || !m_objectHandle) return;
  XsheetViewer *viewer          = popupsViewerOf(this);
  TStageObjectTree *tree        = xsh->getStageObjectTree();
  const TStageObjectId current  = m_objectHandle->getObjectId();
  TStageObject *currentObject   = xsh->getStageObject(current);
  const TStageObjectId parentId = currentObject ? currentObject->getParent() : TStageObjectId();
  std::set<TStageObjectId> children;
  if (currentObject)
    for (TStageObject *child : currentObject->getChildren()) children.insert(child->getId());

  struct Entry {
    TStageObjectId id;
    QString text;
    QColor color;
  };
  std::vector<Entry> columns, others;
  QString longest;
  for (int i = 0; i < tree->getStageObjectCount(); ++i) {
    TStageObject *object = tree->getStageObject(i);
    if (!object) continue;
    const TStageObjectId id = object->getId();
    if (id == tree->getMotionPathViewerId() || children.count(id) || id == current) continue;
    const QString text = object->hasSpecifiedName()
                             ? QString::fromStdString(object->getFullName())
                             : getNameTr(id);
    QColor color;
    if (id.isTable())
      color = viewer ? viewer->getTableColor() : QColor();
    else if (id.isPegbar())
      color = viewer ? viewer->getPegColor() : QColor();
    else if (id.isCamera())
      color = !viewer                              ? QColor()
              : id == tree->getCurrentCameraId() ? viewer->getActiveCameraColor()
                                                 : viewer->getOtherCameraColor();
    else if (id.isColumn()) {
      TXshColumn *column = xsh->getColumn(id.getIndex());
      if (!column || column->isEmpty() || !column->canBeParent()) continue;
      QColor sideColor;
      if (viewer) viewer->getColumnColor(color, sideColor, id.getIndex(), xsh);
    } else
      continue;
    if (text.size() > longest.size()) longest = text;
    (id.isColumn() ? columns : others).push_back({id, text, color});
  }
  for (const Entry &e : columns) addText(e.id, e.text, e.color);
  for (const Entry &e : others) addText(e.id, e.text, e.color);

  m_width = fontMetrics().horizontalAdvance(longest) + 32;
  selectCurrent(parentId);
}

void ChangeObjectParent::selectCurrent(const TStageObjectId &id) {
  clearSelection();
  for (int i = 0; i < count(); ++i) {
    QListWidgetItem *it = item(i);
    if (it->data(Qt::UserRole).toUInt() == id.getCode()) {
      setCurrentItem(it);
      return;
    }
  }
}

void ChangeObjectParent::onItemSelected(QListWidgetItem *item) {
  const QVariant data = item ? item->data(Qt::UserRole) : QVariant();
  TXsheet *xsh        = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  if (!data.isValid() || !xsh || !m_objectHandle) return;
  const TStageObjectId newParent(data.toUInt());
  const TStageObjectId current = m_objectHandle->getObjectId();
  if (newParent == current) return;
  if (newParent == xsh->getStageObjectParent(current)) {
    hide();
    return;
  }
  TStageObjectCmd::setParent(current, newParent, "B", m_xsheetHandle, true);
  hide();
  // A link that would close a loop (a child's child) is refused: nothing to tell.
  if (xsh->getStageObjectParent(current) != newParent) return;
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  m_objectHandle->notifyObjectIdChanged(false);
  m_xsheetHandle->notifyXsheetChanged();
  if (parentWidget()) parentWidget()->update();
}

//-----------------------------------------------------------------------------
// ChangeObjectHandle

ChangeObjectHandle::ChangeObjectHandle(QWidget *parent) : ChangeObjectWidget(parent) {}

void ChangeObjectHandle::refresh() {
  clear();
  m_width      = 28;
  TXsheet *xsh = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  if (!xsh || !m_objectHandle) return;
  XsheetViewer *viewer  = popupsViewerOf(this);
  TStageObject *current = xsh->getStageObject(m_objectHandle->getObjectId());
  if (!current) return;

  if (current->getParent().isColumn())
    for (int hook = 20; hook >= 1; --hook)
      addText(QString::number(hook), viewer ? viewer->getPreviewFrameTextColor() : QColor());
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    QColor color = !viewer         ? QColor()
                   : letter == 'B' ? viewer->getColumnFocusColor()
                                   : viewer->getTextColor();
    addText(QString(QChar(letter)), color);
  }

  QString handle = QString::fromStdString(current->getParentHandle());
  if (handle.size() > 1 && handle.startsWith('H')) handle = handle.mid(1);
  selectCurrent(handle);
}

void ChangeObjectHandle::selectCurrent(const QString &text) {
  clearSelection();
  const QList<QListWidgetItem *> found = findItems(text, Qt::MatchExactly);
  if (!found.isEmpty()) setCurrentItem(found.first());
}

void ChangeObjectHandle::onItemSelected(QListWidgetItem *item) {
  TXsheet *xsh = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  if (!item || !xsh || !m_objectHandle) return;
  const QString text = item->text();
  if (text.isEmpty()) return;
  bool isNumber  = false;
  const int hook = text.toInt(&isNumber);
  const QString name = isNumber && hook != 0 ? "H" + text : text;
  TStageObjectCmd::setParentHandle({m_objectHandle->getObjectId()}, name.toStdString(),
                                   m_xsheetHandle);
  hide();
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  m_objectHandle->notifyObjectIdChanged(false);
  m_xsheetHandle->notifyXsheetChanged();
  if (parentWidget()) parentWidget()->update();
}

//-----------------------------------------------------------------------------
// ColumnArea: opening the popups and the choosers

void ColumnArea::createChoosers() {
  TApp *app            = TApp::instance();
  m_changeObjectParent = new ChangeObjectParent(m_viewer);
  m_changeObjectParent->setObjectHandle(app->getCurrentObject());
  m_changeObjectParent->setXsheetHandle(app->getCurrentXsheet());
  m_changeObjectParent->hide();

  m_changeObjectHandle = new ChangeObjectHandle(m_viewer);
  m_changeObjectHandle->setObjectHandle(app->getCurrentObject());
  m_changeObjectHandle->setXsheetHandle(app->getCurrentXsheet());
  m_changeObjectHandle->hide();
}

void ColumnArea::openSettingsPopup(int col, const QPoint &globalOffset) {
  const Orientation *o = m_viewer->orientation();
  const QPoint origin  = m_viewer->positionToXY(CellPosition(0, col < 0 ? -1 : col));
  QRect box            = o->rect(col < 0 ? PredefinedRect::CAMERA_CONFIG_AREA : PredefinedRect::CONFIG_AREA);
  if (o->isVerticalTimeline()) box.setBottom(box.bottom() + m_viewer->getXsheetBodyOffset());
  const QPoint anchor =
      QPoint(origin.x() + box.left() + 1, origin.y() + box.bottom()) + globalOffset;

  if (col < 0) {
    openCameraColumnPopup(anchor);
    return;
  }
  TXshColumn *column = m_viewer->getXsheet()->getColumn(col);
  if (column && column->getSoundColumn()) {
    if (!m_soundColumnPopup) m_soundColumnPopup = new SoundColumnPopup(this);
    m_soundColumnPopup->move(anchor);
    openSoundColumnPopup();
    return;
  }

  if (!m_columnTransparencyPopup)
    m_columnTransparencyPopup = new ColumnTransparencyPopup(m_viewer, this);
  m_columnTransparencyPopup->move(anchor);
  openTransparencyPopup();
  if (!m_columnTransparencyPopup->isVisible()) return;

  // Keep the popup on the screen of the headers.
  const QRect screen = this->screen()->geometry();
  const int sr = screen.right(), sb = screen.bottom();
  const QRect g = m_columnTransparencyPopup->geometry();
  const int ox  = g.left() + g.width() > sr && g.left() < sr ? g.left() + g.width() - sr : 0;
  if (g.top() < sb && sb < g.top() + g.height())
    m_columnTransparencyPopup->move(anchor.x() - (ox - (box.right() - box.left())),
                                    anchor.y() - (g.top() + g.height() - sb));
  else if (ox > 0)
    m_columnTransparencyPopup->move(anchor.x() - ox, anchor.y());
}

void ColumnArea::openTransparencyPopup() {
  if (m_transparencyPopupTimer) m_transparencyPopupTimer->stop();
  if (m_col < 0) return;
  TXshColumn *column = m_viewer->getXsheet()->getColumn(m_col);
  if (!column || column->isEmpty()) return;
  if (!m_columnTransparencyPopup)
    m_columnTransparencyPopup = new ColumnTransparencyPopup(m_viewer, this);
  // The click that just closed the popup must not open it again.
  if (m_columnTransparencyPopup->getColumn() == column && m_columnTransparencyPopup->isKeepClosed())
    return;
  if (!column->isCamstandVisible(true)) {
    column->setCamstandVisible(true);
    popupsNotifyColumnChanged();
    update();
  }
  m_columnTransparencyPopup->setColumn(column);
  m_columnTransparencyPopup->show();
}

void ColumnArea::openSoundColumnPopup() {
  if (m_col < 0) return;
  TXshColumn *column = m_viewer->getXsheet()->getColumn(m_col);
  if (!column || column->isEmpty()) return;
  if (!m_soundColumnPopup) m_soundColumnPopup = new SoundColumnPopup(this);
  if (!column->isCamstandVisible(true)) {
    column->setCamstandVisible(true);
    popupsNotifyColumnChanged(true);
    update();
  }
  m_soundColumnPopup->setColumn(column);
  m_soundColumnPopup->show();
}

void ColumnArea::openParentChooser(int col) {
  const Orientation *o = m_viewer->orientation();
  const QPoint p       = m_viewer->positionToXY(CellPosition(0, col));
  m_changeObjectParent->show(popupsChooserOffset(m_viewer) +
                             QPoint(p.x() + o->rect(PredefinedRect::CAMERA_CELL).width(), p.y()));
}

void ColumnArea::openHandleChooser(int col) {
  // Under the handle box, which sits at the right end of the header.
  const QPoint p = m_viewer->positionToXY(CellPosition(0, col + 1));
  m_changeObjectHandle->show(popupsChooserOffset(m_viewer) + p);
}

}  // namespace XsheetGUI
