#include "filmstrip.h"

#include "icongenerator.h"
#include "kravocheck.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "pane.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

// The level strip panel: the level chooser above the scrolling strip.

namespace {

// The level the strip shows: the current level when it is one of drawings.
TXshSimpleLevel *panelCurrentLevel() {
  return TApp::instance()->getCurrentLevel()->getSimpleLevel();
}

}  // namespace

Filmstrip::Filmstrip(QWidget *parent, Qt::WindowFlags) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

  m_frameArea        = new QScrollArea(this);
  m_chooseLevelCombo = new QComboBox(this);
  m_frames           = new FilmstripFrames(m_frameArea);

  m_frameArea->setObjectName("filmScrollArea");
  m_frameArea->setFrameStyle(QFrame::StyledPanel);
  setOrientation(m_isVertical);
  m_frameArea->setWidget(m_frames);

  m_chooseLevelCombo->setMaxVisibleItems(50);
  m_chooseLevelCombo->setObjectName("filmLevelCombo");

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_chooseLevelCombo, 0);
  layout->addWidget(m_frameArea, 1);
  setFocusProxy(m_frames);

  onLevelSwitched(nullptr);

  connect(m_frames, &FilmstripFrames::orientationToggledSignal, this,
          &Filmstrip::orientationToggled);
  connect(m_frames, &FilmstripFrames::comboBoxToggledSignal, this, &Filmstrip::comboBoxToggled);
  connect(m_frames, &FilmstripFrames::navigatorToggledSignal, this, &Filmstrip::navigatorToggled);
  connect(m_frames, &FilmstripFrames::levelSelectedSignal, this,
          &Filmstrip::onChooseLevelComboChanged);
  // activated() comes only from the user's choice, never from setCurrentIndex.
  connect(m_chooseLevelCombo, QOverload<int>::of(&QComboBox::activated), this,
          &Filmstrip::onChooseLevelComboChanged);
}

Filmstrip::~Filmstrip() { releaseLevels(); }

void Filmstrip::releaseLevels() {
  for (TXshSimpleLevel *level : m_levels) level->release();
  m_levels.clear();
}

QString Filmstrip::levelItemText(TXshSimpleLevel *level, int frameNumber) {
  QString text = QString::fromStdWString(level->getName());
  if (level->getProperties()->getDirtyFlag()) text += " *";
  if (frameNumber >= 0) text += QString("  [#%1]").arg(frameNumber);
  return text;
}

// Listening while shown

void Filmstrip::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  for (const QMetaObject::Connection &connection : m_connections) disconnect(connection);
  m_connections.clear();

  TApp *app                   = TApp::instance();
  TXshLevelHandle *levelHandle = app->getCurrentLevel();
  TSceneHandle *sceneHandle    = app->getCurrentScene();
  m_connections = {
      connect(levelHandle, &TXshLevelHandle::xshLevelSwitched, this, &Filmstrip::onLevelSwitched),
      connect(levelHandle, &TXshLevelHandle::xshLevelChanged, this, &Filmstrip::onLevelChanged),
      connect(app->getPaletteController()->getCurrentLevelPalette(),
              &TPaletteHandle::colorStyleChangedOnMouseRelease, this, &Filmstrip::onLevelChanged),
      connect(levelHandle, &TXshLevelHandle::xshLevelTitleChanged, this,
              &Filmstrip::onLevelChanged),
      connect(m_frameArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
              &Filmstrip::onSliderMoved),
      connect(sceneHandle, &TSceneHandle::sceneSwitched, this,
              &Filmstrip::updateChooseLevelComboItems),
      connect(sceneHandle, &TSceneHandle::castChanged, this,
              &Filmstrip::updateChooseLevelComboItems),
      connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
              &Filmstrip::updateChooseLevelComboItems),
      connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this,
              &Filmstrip::onFrameSwitched)};

  updateChooseLevelComboItems();
  onFrameSwitched();
  onLevelSwitched(nullptr);
}

void Filmstrip::hideEvent(QHideEvent *event) {
  for (const QMetaObject::Connection &connection : m_connections) disconnect(connection);
  m_connections.clear();
  QWidget::hideEvent(event);
}

void Filmstrip::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (m_isVertical) {
    m_frames->updateContentHeight(-1);
    m_frameArea->verticalScrollBar()->setSingleStep(m_frames->getOneFrameHeight());
  } else {
    m_frames->updateContentWidth(-1);
    m_frameArea->horizontalScrollBar()->setSingleStep(m_frames->getOneFrameWidth());
  }
}

// The chooser

void Filmstrip::updateChooseLevelComboItems() {
  m_chooseLevelCombo->clear();
  // The new list takes its references before the old one lets go, so that no
  // level is freed (and its address reused) while the working frames are
  // carried over.
  std::vector<TXshSimpleLevel *> listed;
  std::map<TXshSimpleLevel *, TFrameId> workingFrames;
  QStringList items;
  if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene()) {
    std::vector<TXshLevel *> levels;
    scene->getLevelSet()->listLevels(levels);
    TXsheet *top = scene->getTopXsheet();
    for (TXshLevel *level : levels) {
      TXshSimpleLevel *sl = level->getSimpleLevel();
      if (!sl || !top || !top->isLevelUsed(level)) continue;
      sl->addRef();
      listed.push_back(sl);
      auto old              = m_workingFrames.find(sl);
      const TFrameId first  = sl->getFirstFid();
      const TFrameId working =
          old != m_workingFrames.end() && sl->isFid(old->second) ? old->second : first;
      workingFrames[sl]     = working;
      const bool showNumber = working != first && working.getNumber() >= 0;
      items << levelItemText(sl, showNumber ? working.getNumber() : -1);
    }
  }
  releaseLevels();
  m_levels        = listed;
  m_workingFrames = workingFrames;
  items << tr("- No Level -");
  m_chooseLevelCombo->addItems(items);
  updateCurrentLevelComboItem();
}

void Filmstrip::updateCurrentLevelComboItem() {
  // "- No Level -" is always the last item.
  const int noLevel = m_chooseLevelCombo->count() - 1;
  if (m_chooseLevelCombo->count() <= 1) {
    m_chooseLevelCombo->setCurrentIndex(noLevel);
    return;
  }
  TXshSimpleLevel *current = panelCurrentLevel();
  if (!current) {
    m_chooseLevelCombo->setCurrentIndex(noLevel);
    return;
  }
  // By name; a level without frames is never matched.
  for (int i = 0; i < int(m_levels.size()); ++i) {
    TXshSimpleLevel *level = m_levels[i];
    if (level->getFrameCount() > 0 && current->getFrameCount() > 0 &&
        level->getName() == current->getName()) {
      m_chooseLevelCombo->setCurrentIndex(i);
      return;
    }
  }
  m_chooseLevelCombo->setCurrentIndex(noLevel);
}

void Filmstrip::updateWindowTitle() {
  updateCurrentLevelComboItem();
  QWidget *titled       = parentWidget() ? parentWidget() : this;
  TXshSimpleLevel *level = panelCurrentLevel();
  if (!level) {
    titled->setWindowTitle(tr("Level Strip"));
    return;
  }
  titled->setWindowTitle(tr("Level:  ") + levelItemText(level, -1));

  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  const int number = frameHandle->isEditingLevel() && level->isFid(frameHandle->getFid())
                         ? frameHandle->getFid().getNumber()
                         : -1;
  // Only a listed level's item takes the text; "- No Level -" keeps its own.
  const int item = m_chooseLevelCombo->currentIndex();
  if (item >= 0 && item < int(m_levels.size()))
    m_chooseLevelCombo->setItemText(item, levelItemText(level, number));
}

void Filmstrip::onFrameSwitched() {
  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  TXshSimpleLevel *level     = panelCurrentLevel();
  if (!frameHandle->isEditingLevel() || !level) return;
  auto working = m_workingFrames.find(level);
  if (working == m_workingFrames.end()) return;
  working->second = frameHandle->getFid();
  // The level's own item; the current item is the same unless two listed
  // levels share the name.
  for (int i = 0; i < int(m_levels.size()); ++i)
    if (m_levels[i] == level) {
      m_chooseLevelCombo->setItemText(i, levelItemText(level, working->second.getNumber()));
      break;
    }
}

void Filmstrip::onChooseLevelComboChanged(int index) {
  TApp *app = TApp::instance();
  if (index < 0 || index >= m_chooseLevelCombo->count()) return;
  if (index == m_chooseLevelCombo->count() - 1) {
    app->getCurrentLevel()->setLevel(nullptr);
    return;
  }
  if (index >= int(m_levels.size())) return;

  // Held here: the switches below may rebuild the list.
  TXshSimpleLevelP level(m_levels[index]);
  TFrameHandle *frameHandle = app->getCurrentFrame();
  frameHandle->setFrameIds(level->getFids());
  auto working       = m_workingFrames.find(level.getPointer());
  const TFrameId fid = working != m_workingFrames.end() ? working->second : level->getFirstFid();

  app->getCurrentLevel()->setLevel(level.getPointer());
  if (TSelection *selection = app->getCurrentSelection()->getSelection()) selection->selectNone();
  frameHandle->setFid(fid);

  // The icons are made again when next asked for.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  for (const TFrameId &frame : level->getFids())
    IconGenerator::instance()->invalidate(level.getPointer(), frame, false);
  QGuiApplication::restoreOverrideCursor();
}

void Filmstrip::onLevelSwitched(TXshLevel *) {
  updateWindowTitle();
  const int checks = KravoCheck::instance()->getChecks();
  if (checks & (KravoCheck::eInk | KravoCheck::ePaint)) {
    // Drawn anew with the check applied.
    TXshLevel *level = TApp::instance()->getCurrentLevel()->getLevel();
    if (!level) return;
    std::vector<TFrameId> fids;
    level->getFids(fids);
    for (const TFrameId &fid : fids) IconGenerator::instance()->remove(level, fid, true);
  }
  update();
}

void Filmstrip::onLevelChanged() {
  // A renumber or a removal may take a level's working frame away: the level
  // then starts again at its first frame, and its item names no frame.
  for (int i = 0; i < int(m_levels.size()); ++i) {
    TXshSimpleLevel *level = m_levels[i];
    auto working           = m_workingFrames.find(level);
    if (working == m_workingFrames.end() || level->isFid(working->second)) continue;
    working->second = level->getFirstFid();
    m_chooseLevelCombo->setItemText(i, levelItemText(level, -1));
  }
  updateWindowTitle();
}

// Orientation and toggles

void Filmstrip::setOrientation(bool isVertical) {
  m_isVertical = isVertical;
  if (m_isVertical) {
    m_frameArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frameArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_frameArea->verticalScrollBar()->setObjectName("LevelStripScrollBar");
  } else {
    m_frameArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_frameArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frameArea->horizontalScrollBar()->setObjectName("LevelStripScrollBar");
  }
  m_frames->setOrientation(m_isVertical);
  // A vertical strip may keep a fixed width when docked.
  if (TPanel *panel = qobject_cast<TPanel *>(parentWidget())) panel->setCanFixWidth(m_isVertical);
}

void Filmstrip::orientationToggled(bool isVertical) { setOrientation(isVertical); }

void Filmstrip::comboBoxToggled() {
  m_chooseLevelCombo->setVisible(m_chooseLevelCombo->isHidden());
  m_showComboBox = !m_chooseLevelCombo->isHidden();
  m_frames->setComboBox(m_showComboBox);
}

void Filmstrip::navigatorToggled() {
  m_showNavigator = !m_showNavigator;
  m_frames->setNavigator(m_showNavigator);
}

// Dragging the bar lands on a cell boundary. Only a drag of the bar's
// slider snaps: the strip's own scrolling (auto-pan by a pixel or two per
// tick, the wheel, showing a frame) would otherwise be pulled back to the
// boundary it left and never get anywhere.
void Filmstrip::onSliderMoved(int val) {
  QScrollBar *bar =
      m_isVertical ? m_frameArea->verticalScrollBar() : m_frameArea->horizontalScrollBar();
  if (!bar->isSliderDown()) return;
  const QSize icon = m_frames->getIconSize();
  const int pitch  = m_isVertical ? icon.height() + 26 : icon.width() + 16;
  if (pitch <= 0) return;
  const int snapped = int(float(val) / float(pitch) + 0.5f) * pitch;
  bar->setValue(snapped);
}

// Room settings

void Filmstrip::save(QSettings &settings, bool) const {
  settings.setValue("vertical", m_isVertical ? 1u : 0u);
  settings.setValue("showCombo", m_chooseLevelCombo->isHidden() ? 0u : 1u);
  settings.setValue("navigator", m_showNavigator ? 1u : 0u);
}

void Filmstrip::load(QSettings &settings) {
  // Only exactly 1 counts as on; a missing key is on.
  m_isVertical = settings.value("vertical", 1u).toUInt() == 1u;
  setOrientation(m_isVertical);
  m_showNavigator = settings.value("navigator", 1u).toUInt() == 1u;
  m_frames->setNavigator(m_showNavigator);
  m_showComboBox = settings.value("showCombo", 1u).toUInt() == 1u;
  m_chooseLevelCombo->setVisible(m_showComboBox);
  m_frames->setComboBox(m_showComboBox);
}

// The inbetween dialog

InbetweenDialog::InbetweenDialog(QWidget *parent)
    : RkGui::Dialog(TApp::instance()->getMainWindow()
                        ? static_cast<QWidget *>(TApp::instance()->getMainWindow())
                        : parent,
                    true, true, QString()) {
  // The main window owns the dialog; without one (no main window yet) the
  // widget that asked for it does, so that it is never left behind.
  setWindowTitle(tr("Inbetween"));
  m_comboBox = new QComboBox(this);
  m_comboBox->addItems({tr("Linear"), tr("Ease In"), tr("Ease Out"), tr("Ease In / Ease Out")});

  beginHLayout();
  addWidget(tr("Interpolation:"), m_comboBox);
  endHLayout();

  QPushButton *ok     = new QPushButton(tr("Inbetween"), this);
  QPushButton *cancel = new QPushButton(tr("Cancel"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(ok, cancel);
}

QString InbetweenDialog::getValue() const { return m_comboBox->currentText(); }

void InbetweenDialog::setValue(const QString &text) {
  const int index = getIndex(text);
  m_comboBox->setCurrentIndex(index >= 0 ? index : 0);
}

int InbetweenDialog::getIndex(const QString &text) const {
  for (int i = 0; i < m_comboBox->count(); ++i)
    if (m_comboBox->itemText(i) == text) return i;
  return -1;
}

int InbetweenDialog::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    if (answer.button == 1 && !answer.text.isEmpty()) setValue(answer.text);
    const int result = answer.button == 1 ? QDialog::Accepted : QDialog::Rejected;
    setResult(result);
    return result;
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return RkGui::Dialog::exec();
}
