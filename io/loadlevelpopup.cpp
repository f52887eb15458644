#include "loadlevelpopup.h"

#include "filebrowserhooks.h"
#include "iocommand.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "cellselection.h"
#include "framenumberlineedit.h"

#include "checkbox.h"
#include "doublelineedit.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "preferences.h"
#include "stage.h"
#include "tframehandle.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "txshsimplelevel.h"

#include "timage.h"
#include "tlevelio.h"
#include "tsystem.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <limits>

namespace {

// What reading a level's frame table gave.
enum class LoadLevelInfo { Read, NoLevel, Failed };

// The frame ids of the level file, in frame order, without its images.
LoadLevelInfo readLoadLevelFids(const TFilePath &path, std::vector<TFrameId> &fids) {
  fids.clear();
  try {
    TLevelReaderP reader(path);
    if (!reader) return LoadLevelInfo::NoLevel;
    TLevelP level = reader->loadInfo();
    if (!level) return LoadLevelInfo::NoLevel;
    for (const auto &entry : *level->getTable()) fids.push_back(entry.first);
    return LoadLevelInfo::Read;
  } catch (...) {
    return LoadLevelInfo::Failed;
  }
}

QLabel *loadLevelFieldLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QComboBox *loadLevelStepCombo(QWidget *parent) {
  auto *combo = new QComboBox(parent);
  combo->addItem(QObject::tr("Auto"));
  for (int i = 1; i <= 8; ++i) combo->addItem(QString::number(i));
  return combo;
}

// A row field's text as a number; 0 for anything else.
int loadLevelRowNumber(const QLineEdit *field) { return field->text().toInt(); }

bool loadLevelHasLetter(const TFrameId &fid) { return !fid.getLetter().isEmpty(); }

bool loadLevelSameFrame(const TFrameId &a, const TFrameId &b) {
  return a.getNumber() == b.getNumber() && a.getLetter() == b.getLetter();
}

}  // namespace

LoadLevelPopup::LoadLevelPopup()
    : FileBrowserPopup(tr("Load Level"), MULTISELECTION | WITH_APPLY_BUTTON, QString(),
                       new QWidget()) {
  setModal(false);
  setOkText(tr("Load"));
  QWidget *panels = m_customWidget;
  panels->setObjectName("LoadLevelPanels");

  m_subsequenceFrame = new QFrame(panels);
  m_fromFrame        = new FrameNumberLineEdit(panels, TFrameId(1), true);
  m_toFrame          = new FrameNumberLineEdit(panels, TFrameId(1), true);

  m_arrLvlPropWidget = new QWidget(panels);
  m_arrangementFrame = new QFrame(panels);
  m_xFrom            = new FrameNumberLineEdit(panels, TFrameId(1), true);
  m_xTo              = new FrameNumberLineEdit(panels, TFrameId(1), true);
  m_stepCombo        = loadLevelStepCombo(panels);
  m_incCombo         = loadLevelStepCombo(panels);
  const int maxInt   = (std::numeric_limits<int>::max)();
  m_posFrom          = new RkGui::IntLineEdit(panels, 1, 1, maxInt);
  m_posTo            = new RkGui::IntLineEdit(panels, 1, 1, maxInt);

  m_levelPropertiesFrame = new QFrame(panels);
  m_levelName            = new RkGui::LineEdit(panels);
  m_dpiWidget            = new QWidget(panels);
  m_dpiPolicy            = new QComboBox(panels);
  m_dpi = new RkGui::DoubleLineEdit(panels, 1.0, 1.0, (std::numeric_limits<double>::max)());
  m_subsampling = new RkGui::IntLineEdit(panels, 1, 1, maxInt);
  m_antialias   = new RkGui::IntLineEdit(panels, 10, 0, 100);
  m_premultiply = new RkGui::CheckBox(tr("Premultiply"), panels);
  m_whiteTransp = new RkGui::CheckBox(tr("White As Transparent"), panels);

  m_notExistLabel = new QLabel(tr("(FILE DOES NOT EXIST)"), panels);
  m_rasterCacheBehaviorComboBox = new QComboBox(panels);

  // Names for the style sheet and for tests.
  m_subsequenceFrame->setObjectName("LoadLevelFrame");
  m_arrangementFrame->setObjectName("LoadLevelFrame");
  m_levelPropertiesFrame->setObjectName("LoadLevelFrame");
  m_notExistLabel->setObjectName("FileDoesNotExistLabel");
  m_fromFrame->setObjectName("LoadLevelFromFrame");
  m_toFrame->setObjectName("LoadLevelToFrame");
  m_xFrom->setObjectName("LoadLevelXFrom");
  m_xTo->setObjectName("LoadLevelXTo");
  m_stepCombo->setObjectName("LoadLevelStep");
  m_incCombo->setObjectName("LoadLevelInc");
  m_posFrom->setObjectName("LoadLevelPosFrom");
  m_posTo->setObjectName("LoadLevelPosTo");
  m_levelName->setObjectName("LoadLevelName");
  m_dpiWidget->setObjectName("LoadLevelDpiWidget");
  m_dpiPolicy->setObjectName("LoadLevelDpiPolicy");
  m_dpi->setObjectName("LoadLevelDpi");
  m_subsampling->setObjectName("LoadLevelSubsampling");
  m_antialias->setObjectName("LoadLevelAntialias");
  m_premultiply->setObjectName("LoadLevelPremultiply");
  m_whiteTransp->setObjectName("LoadLevelWhiteTransp");
  m_rasterCacheBehaviorComboBox->setObjectName("LoadLevelCachingBehavior");

  m_fromFrame->setMaximumWidth(50);
  m_toFrame->setMaximumWidth(50);
  m_dpiPolicy->addItem(QObject::tr("Image DPI"), int(LevelOptions::DP_ImageDpi));
  m_dpiPolicy->addItem(QObject::tr("Custom DPI"), int(LevelOptions::DP_CustomDpi));
  m_dpi->setFixedWidth(54);
  m_notExistLabel->hide();

  m_rasterCacheBehaviorComboBox->addItem(tr("On Demand"),
                                         int(IoCmd::LoadResourceArguments::ON_DEMAND));
  m_rasterCacheBehaviorComboBox->addItem(tr("All Icons"),
                                         int(IoCmd::LoadResourceArguments::ALL_ICONS));
  m_rasterCacheBehaviorComboBox->addItem(
      tr("All Icons & Images"), int(IoCmd::LoadResourceArguments::ALL_ICONS_AND_IMAGES));
  const int caching = m_rasterCacheBehaviorComboBox->findData(
      Preferences::instance()->getIntValue(PreferencesItemId::rasterLevelCachingBehavior));
  if (caching >= 0) m_rasterCacheBehaviorComboBox->setCurrentIndex(caching);

  QPushButton *subsequenceButton = createShowButton(panels);
  QPushButton *arrLvlPropButton  = createShowButton(panels);

  auto titleLabel = [panels](const QString &text) {
    auto *label = new QLabel(text, panels);
    label->setObjectName("TitleTxtLabel");
    return label;
  };

  // Layout
  auto *mainLayout = new QVBoxLayout();
  mainLayout->setContentsMargins(5, 5, 5, 5);
  mainLayout->setSpacing(3);
  {
    auto *cachingLayout = new QHBoxLayout();
    cachingLayout->setContentsMargins(0, 0, 0, 0);
    cachingLayout->setSpacing(5);
    cachingLayout->addStretch();
    cachingLayout->addWidget(titleLabel(tr("Raster Level Caching Behavior")));
    cachingLayout->addWidget(m_rasterCacheBehaviorComboBox);
    mainLayout->addLayout(cachingLayout);

    // The label sits under the name field, past its "File name:" label.
    auto *subsequenceHeadLayout = new QHBoxLayout();
    subsequenceHeadLayout->setContentsMargins(0, 0, 0, 0);
    subsequenceHeadLayout->setSpacing(5);
    subsequenceHeadLayout->addSpacing(QFontMetrics(font()).horizontalAdvance(tr("File name:")) +
                                      3);
    subsequenceHeadLayout->addWidget(m_notExistLabel);
    subsequenceHeadLayout->addStretch();
    subsequenceHeadLayout->addWidget(titleLabel(tr("Load Subsequence Level")));
    subsequenceHeadLayout->addWidget(subsequenceButton);
    mainLayout->addLayout(subsequenceHeadLayout);

    auto *subsequenceLayout = new QHBoxLayout();
    subsequenceLayout->setContentsMargins(5, 5, 5, 5);
    subsequenceLayout->setSpacing(5);
    subsequenceLayout->addWidget(loadLevelFieldLabel(tr("From:"), panels));
    subsequenceLayout->addWidget(m_fromFrame);
    subsequenceLayout->addWidget(loadLevelFieldLabel(tr(" To:"), panels));
    subsequenceLayout->addWidget(m_toFrame);
    m_subsequenceFrame->setLayout(subsequenceLayout);
    mainLayout->addWidget(m_subsequenceFrame, 0, Qt::AlignRight | Qt::AlignVCenter);

    auto *arrLvlPropHeadLayout = new QHBoxLayout();
    arrLvlPropHeadLayout->setContentsMargins(0, 0, 0, 0);
    arrLvlPropHeadLayout->setSpacing(3);
    arrLvlPropHeadLayout->addWidget(titleLabel(tr("Level Settings & Arrangement in Scene")), 1,
                                    Qt::AlignRight);
    arrLvlPropHeadLayout->addWidget(arrLvlPropButton);
    mainLayout->addLayout(arrLvlPropHeadLayout);

    auto *propertiesLayout = new QGridLayout();
    propertiesLayout->setContentsMargins(5, 5, 5, 5);
    propertiesLayout->setSpacing(5);
    propertiesLayout->addWidget(loadLevelFieldLabel(tr("Level Name:"), panels), 0, 0);
    propertiesLayout->addWidget(m_levelName, 0, 1);
    {
      auto *dpiLayout = new QHBoxLayout();
      dpiLayout->setContentsMargins(0, 0, 0, 0);
      dpiLayout->setSpacing(5);
      dpiLayout->addSpacing(10);
      dpiLayout->addWidget(loadLevelFieldLabel(tr("DPI:"), panels));
      dpiLayout->addWidget(m_dpiPolicy);
      dpiLayout->addWidget(m_dpi, 1);
      m_dpiWidget->setLayout(dpiLayout);
    }
    propertiesLayout->addWidget(m_dpiWidget, 0, 2, 1, 3);
    propertiesLayout->addWidget(m_premultiply, 1, 0, 1, 2);
    propertiesLayout->addWidget(loadLevelFieldLabel(tr("Antialias Softness:"), panels), 1, 2,
                                1, 2);
    propertiesLayout->addWidget(m_antialias, 1, 4);
    propertiesLayout->addWidget(m_whiteTransp, 2, 0, 1, 2);
    propertiesLayout->addWidget(loadLevelFieldLabel(tr("Subsampling:"), panels), 2, 2, 1, 2);
    propertiesLayout->addWidget(m_subsampling, 2, 4);
    propertiesLayout->setColumnStretch(1, 1);
    propertiesLayout->setColumnStretch(4, 1);
    m_levelPropertiesFrame->setLayout(propertiesLayout);

    auto *arrangementLayout = new QGridLayout();
    arrangementLayout->setContentsMargins(5, 5, 5, 5);
    arrangementLayout->setSpacing(5);
    arrangementLayout->addWidget(loadLevelFieldLabel(tr("From:"), panels), 0, 0);
    arrangementLayout->addWidget(m_xFrom, 0, 1);
    arrangementLayout->addWidget(loadLevelFieldLabel(tr(" To:"), panels), 0, 2);
    arrangementLayout->addWidget(m_xTo, 0, 3);
    arrangementLayout->addWidget(loadLevelFieldLabel(tr(" Step:"), panels), 1, 0);
    arrangementLayout->addWidget(m_stepCombo, 1, 1);
    arrangementLayout->addWidget(loadLevelFieldLabel(tr(" Inc:"), panels), 1, 2);
    arrangementLayout->addWidget(m_incCombo, 1, 3);
    arrangementLayout->addWidget(loadLevelFieldLabel(tr(" Frames:"), panels), 2, 0);
    arrangementLayout->addWidget(m_posFrom, 2, 1);
    arrangementLayout->addWidget(new QLabel(tr("::"), panels), 2, 2, Qt::AlignCenter);
    arrangementLayout->addWidget(m_posTo, 2, 3);
    arrangementLayout->setColumnStretch(1, 1);
    arrangementLayout->setColumnStretch(3, 1);
    m_arrangementFrame->setLayout(arrangementLayout);

    auto *arrLvlPropLayout = new QHBoxLayout();
    arrLvlPropLayout->setContentsMargins(0, 0, 0, 0);
    arrLvlPropLayout->setSpacing(10);
    arrLvlPropLayout->addWidget(m_levelPropertiesFrame);
    arrLvlPropLayout->addWidget(m_arrangementFrame);
    m_arrLvlPropWidget->setLayout(arrLvlPropLayout);
    mainLayout->addWidget(m_arrLvlPropWidget, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
  panels->setLayout(mainLayout);

  connect(subsequenceButton, &QPushButton::toggled, m_subsequenceFrame, &QWidget::setVisible);
  connect(arrLvlPropButton, &QPushButton::toggled, m_arrLvlPropWidget, &QWidget::setVisible);
  m_subsequenceFrame->hide();
  m_arrLvlPropWidget->hide();

  connect(m_fromFrame, &QLineEdit::editingFinished, this,
          &LoadLevelPopup::onSubsequentFrameChanged);
  connect(m_toFrame, &QLineEdit::editingFinished, this,
          &LoadLevelPopup::onSubsequentFrameChanged);
  for (QLineEdit *field : {static_cast<QLineEdit *>(m_xFrom), static_cast<QLineEdit *>(m_xTo),
                           static_cast<QLineEdit *>(m_posFrom)})
    connect(field, &QLineEdit::editingFinished, this, &LoadLevelPopup::updatePosTo);
  for (QComboBox *combo : {m_stepCombo, m_incCombo})
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LoadLevelPopup::updatePosTo);
  connect(m_nameField, &QLineEdit::editingFinished, this, &LoadLevelPopup::onNameSetEditted);
  // A typed name is taken again in the folder chosen; a picked one is not.
  connect(m_browser, &FileBrowserWidget::treeFolderChanged, this, [this] {
    forgetPickedName();
    onNameSetEditted();
  });
  connect(m_browser, &FileBrowserWidget::filePathDoubleClicked, this,
          &LoadLevelPopup::onFilePathDoubleClicked);
  connect(m_dpiPolicy, QOverload<int>::of(&QComboBox::activated), this,
          &LoadLevelPopup::onDpiPolicyActivated);
  connect(m_premultiply, &QCheckBox::clicked, this, &LoadLevelPopup::onDoPremultiplyClicked);
  connect(m_whiteTransp, &QCheckBox::clicked, this, &LoadLevelPopup::onWhiteTranspClicked);

  // OK and Apply go through the guard (see runGuarded).
  disconnect(m_okButton, &QPushButton::clicked, this, &FileBrowserPopup::onOkPressed);
  connect(m_okButton, &QPushButton::clicked, this,
          [this]() { runGuarded(&FileBrowserPopup::onOkPressed); });
  if (m_applyButton) {
    disconnect(m_applyButton, &QPushButton::clicked, this, &FileBrowserPopup::onApplyPressed);
    connect(m_applyButton, &QPushButton::clicked, this,
            [this]() { runGuarded(&FileBrowserPopup::onApplyPressed); });
  }

  LevelOptions defaults;
  setLevelProperties(defaults);
}

LoadLevelPopup::~LoadLevelPopup() {
  // Hidden while whole: hiding takes the focus out of the fields, whose
  // editingFinished would otherwise reach a dialog half destroyed.
  hide();
}

void LoadLevelPopup::runGuarded(void (FileBrowserPopup::*action)()) {
  const bool wasTaking = m_takingSelection;
  m_takingSelection    = true;
  (this->*action)();
  m_takingSelection = wasTaking;
}

void LoadLevelPopup::getLevelProperties(LevelOptions &options) {
  options.m_dpiPolicy   = LevelOptions::DpiPolicy(m_dpiPolicy->currentData().toInt());
  options.m_dpi         = m_dpi->getValue();
  options.m_subsampling = m_subsampling->getValue();
  options.m_antialias   = m_antialias->getValue();
  options.m_whiteTransp = m_whiteTransp->isChecked();
  options.m_premultiply = m_premultiply->isChecked();
}

void LoadLevelPopup::setLevelProperties(LevelOptions &options) {
  const int policy = m_dpiPolicy->findData(int(options.m_dpiPolicy));
  if (policy >= 0) m_dpiPolicy->setCurrentIndex(policy);
  m_dpi->setValue(options.m_dpi);
  m_subsampling->setValue(options.m_subsampling);
  m_antialias->setValue(options.m_antialias);
  m_whiteTransp->setChecked(options.m_whiteTransp);
  m_premultiply->setChecked(options.m_premultiply);
  onDpiPolicyActivated();
}

QString LoadLevelPopup::getLevelNameWithoutSceneNumber(std::string orgName) {
  const QString name = QString::fromStdString(orgName);
  KravoScene *scene  = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return name;
  // The scene keeps the rule, so that the loader's clean-up of unused
  // levels looks for the same name.
  return QString::fromStdWString(scene->getLevelNameWithoutSceneNumber(name.toStdWString()));
}

void LoadLevelPopup::disableAll() {
  for (QLineEdit *field : {static_cast<QLineEdit *>(m_fromFrame),
                           static_cast<QLineEdit *>(m_toFrame), static_cast<QLineEdit *>(m_xFrom),
                           static_cast<QLineEdit *>(m_xTo), static_cast<QLineEdit *>(m_levelName),
                           static_cast<QLineEdit *>(m_posTo)})
    field->clear();
  m_subsequenceFrame->setEnabled(false);
  m_arrangementFrame->setEnabled(false);
  m_levelPropertiesFrame->setEnabled(false);
}

void LoadLevelPopup::updateBottomGUI() {
  if (m_selectedPaths.size() != 1) {
    disableAll();
    if (m_selectedPaths.size() > 1) {
      // The level settings then apply to every selected level.
      m_levelName->setEnabled(false);
      m_levelPropertiesFrame->setEnabled(true);
    }
    return;
  }
  const TFilePath path   = *m_selectedPaths.begin();
  const std::string type = path.getUndottedType();
  if (path.isEmpty() || type.empty()) {
    disableAll();
    return;
  }

  if (type == "qsd") {
    for (QLineEdit *field : {m_fromFrame, m_toFrame, m_xFrom, m_xTo})
      field->setText("1");
    m_subsequenceFrame->setEnabled(false);
    m_levelName->setText(QString::fromStdWString(path.getWideName()));
    m_posTo->setText(m_posFrom->text());
    m_arrangementFrame->setEnabled(false);
    m_levelPropertiesFrame->setEnabled(false);
    updatePosTo();
    return;
  }

  if (type == "zmr") {
    // A sub-xsheet: the scene's length, read from its file's header.
    KravoScene scene;
    scene.setScenePath(path);
    const int frameCount = scene.getFrameCount();
    m_fromFrame->setText(QString::number(std::min(1, frameCount)));
    m_toFrame->setText(QString::number(frameCount));
    m_subsequenceFrame->setEnabled(false);
    m_xFrom->setText(m_fromFrame->text());
    m_xTo->setText(m_toFrame->text());
    m_levelName->setText(QString::fromStdWString(path.getWideName()));
    m_stepCombo->setCurrentIndex(0);
    m_incCombo->setCurrentIndex(0);
    m_arrangementFrame->setEnabled(false);
    m_levelPropertiesFrame->setEnabled(false);
    updatePosTo();
    return;
  }

  std::vector<TFrameId> fids = getCurrentFIds();
  if (fids.empty()) {
    switch (readLoadLevelFids(path, fids)) {
    case LoadLevelInfo::Failed:
      disableAll();
      return;
    case LoadLevelInfo::NoLevel:
      return;
    case LoadLevelInfo::Read:
      break;
    }
    if (fids.empty()) return;
  }
  m_fromFrame->setValue(fids.front());
  m_xFrom->setValue(fids.front());
  m_toFrame->setValue(fids.back());
  m_xTo->setValue(fids.back());
  m_subsequenceFrame->setEnabled(true);

  m_levelName->setText(getLevelNameWithoutSceneNumber(path.getName()));

  if (Preferences::instance()->isShowFrameNumberWithLettersEnabled() &&
      m_stepCombo->currentIndex() == 0)
    m_stepCombo->setCurrentIndex(1);

  m_arrangementFrame->setEnabled(true);
  m_levelName->setEnabled(true);
  m_levelPropertiesFrame->setEnabled(true);
  updatePosTo();
}

void LoadLevelPopup::onNameSetEditted() {
  m_selectedPaths.clear();
  m_currentFIdsSet.clear();
  // The frames 1 to 1 of a level to be made must not stay for a file that
  // exists: it shows its own range, or none.
  if (!m_notExistLabel->isHidden()) disableAll();
  const QString text = m_nameField->text();
  if (text.isEmpty()) {
    m_notExistLabel->hide();
    updateBottomGUI();
    update();
    return;
  }
  if (openTypedFolder(text)) return;
  const TFilePath path = typedPath(text);
  m_selectedPaths.insert(path);
  if (TSystem::doesExistFileOrLevel(path)) {
    // No frame lists: the level's frames come from its file.
    m_notExistLabel->hide();
    updateBottomGUI();
  } else {
    // A level to be made: it has the frames From to To.
    m_notExistLabel->show();
    for (FrameNumberLineEdit *field : {m_fromFrame, m_toFrame, m_xFrom, m_xTo})
      field->setValue(TFrameId(1));
    m_subsequenceFrame->setEnabled(true);
    m_levelName->setText(QString::fromStdWString(path.getWideName()));
    m_arrangementFrame->setEnabled(true);
    m_levelName->setEnabled(true);
    m_levelPropertiesFrame->setEnabled(true);
    updatePosTo();
  }
  update();
}

void LoadLevelPopup::updatePosTo() {
  const TFilePath path   = m_selectedPaths.empty() ? TFilePath() : *m_selectedPaths.begin();
  const std::string type = path.getUndottedType();
  if (type == "qsd") {
    m_posTo->setText(m_posFrom->text());
    return;
  }

  TFrameId from = m_xFrom->getValue();
  TFrameId to   = m_xTo->getValue();
  if (type == "zmr") {
    from = TFrameId(from.getNumber());
    to   = TFrameId(to.getNumber());
  }
  long long span = 0;
  if (!(to < from))
    span = (long long)to.getNumber() - from.getNumber() + 1 + (loadLevelHasLetter(to) ? 1 : 0);

  const int step = m_stepCombo->currentIndex();  // 0: Auto
  const int inc  = m_incCombo->currentIndex();
  long long rows = 0;
  if (inc > 0) {
    // Only the numbers count, not the level's actual frames.
    const int hold = step > 0 ? step : inc;
    rows           = (span + inc - 1) / inc * hold;
  } else if (!m_notExistLabel->isHidden()) {
    rows = step > 0 ? span * step : span;
  } else if (type == "zmr") {
    rows = span;
  } else {
    std::vector<TFrameId> fids = getCurrentFIds();
    if (fids.empty()) {
      if (path.isEmpty()) return;
      if (readLoadLevelFids(path, fids) != LoadLevelInfo::Read) return;
    }
    long long count = 0;
    if (step > 0) {
      for (const TFrameId &fid : fids)
        if (!(fid < from) && !(to < fid)) ++count;
      rows = count * step;
    } else {
      for (const TFrameId &fid : fids) {
        if (fid < from) continue;
        if (to < fid) break;
        ++count;
      }
      rows = count;
    }
  }
  m_posTo->setText(QString::number(rows + loadLevelRowNumber(m_posFrom) - 1));
}

void LoadLevelPopup::onSubsequentFrameChanged() {
  m_xFrom->setValue(m_fromFrame->getValue());
  m_xTo->setValue(m_toFrame->getValue());
  updatePosTo();
}

void LoadLevelPopup::onDpiPolicyActivated() {
  m_dpi->setEnabled(m_dpiPolicy->currentData().toInt() == int(LevelOptions::DP_CustomDpi));
}

void LoadLevelPopup::onDoPremultiplyClicked() {
  if (m_whiteTransp->isChecked()) m_whiteTransp->setChecked(false);
}

void LoadLevelPopup::onWhiteTranspClicked() {
  if (m_premultiply->isChecked()) m_premultiply->setChecked(false);
}

void LoadLevelPopup::onFrameSwitched() {
  TFrameHandle *frame = TApp::instance()->getCurrentFrame();
  if (frame->isEditingLevel())
    m_posFrom->setText("1");
  else
    m_posFrom->setValue(frame->getFrame() + 1);
  updatePosTo();
}

void LoadLevelPopup::onSelectionChanged(TSelection *selection) {
  auto *cells = dynamic_cast<TCellSelection *>(selection);
  if (!cells) return;
  m_posFrom->setValue(cells->getSelectedCells().m_r0 + 1);
  updatePosTo();
}

void LoadLevelPopup::onPreferenceChanged(const QString &prefName) {
  if (!prefName.isEmpty() && prefName != "pixelsOnly") return;
  const bool pixelsOnly = Preferences::instance()->getBoolValue(PreferencesItemId::pixelsOnly);
  m_dpiWidget->setHidden(pixelsOnly);
  if (!pixelsOnly) return;
  const int imageDpi = m_dpiPolicy->findData(int(LevelOptions::DP_ImageDpi));
  if (imageDpi >= 0) m_dpiPolicy->setCurrentIndex(imageDpi);
  m_dpi->setValue(Stage::standardDpi);
  m_dpi->setEnabled(false);
}

void LoadLevelPopup::onFilePathsSelected(const std::set<TFilePath> &paths,
                                         const std::list<std::vector<TFrameId>> &fIds) {
  // OK and Apply empty the browser's selection once they have taken it; the
  // panels keep what they show for the load under way.
  if (m_takingSelection) return;
  const std::set<TFilePath> selected              = paths;
  const std::list<std::vector<TFrameId>> selectedIds = fIds;
  m_notExistLabel->hide();
  // Each pick starts afresh: a file whose frames cannot be read (a sound)
  // keeps no range or last row of what was picked or typed before.
  disableAll();
  FileBrowserPopup::onFilePathsSelected(selected, selectedIds);
  updateBottomGUI();
}

void LoadLevelPopup::onFilePathDoubleClicked(const TFilePath &) {
  runGuarded(&FileBrowserPopup::onOkPressed);
}

void LoadLevelPopup::initFolder() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath projectFolder =
      TProjectManager::instance()->getCurrentProjectPath().getParentDir();
  setFolder(scene ? scene->decodeFilePath(projectFolder) : TFilePath());
  onFilePathsSelected(m_selectedPaths, m_currentFIdsSet);
}

void LoadLevelPopup::connectWhileShown(bool on) {
  if (on == m_connectedWhileShown) return;
  m_connectedWhileShown = on;
  TApp *app             = TApp::instance();
  TFrameHandle *frame   = app->getCurrentFrame();
  TSelectionHandle *selection = app->getCurrentSelection();
  TSceneHandle *scene         = app->getCurrentScene();
  if (on) {
    connect(frame, &TFrameHandle::frameSwitched, this, &LoadLevelPopup::onFrameSwitched);
    connect(frame, &TFrameHandle::frameTypeChanged, this, &LoadLevelPopup::onFrameSwitched);
    connect(selection, &TSelectionHandle::selectionChanged, this,
            &LoadLevelPopup::onSelectionChanged);
    connect(scene, &TSceneHandle::preferenceChanged, this, &LoadLevelPopup::onPreferenceChanged);
  } else {
    disconnect(frame, &TFrameHandle::frameSwitched, this, &LoadLevelPopup::onFrameSwitched);
    disconnect(frame, &TFrameHandle::frameTypeChanged, this, &LoadLevelPopup::onFrameSwitched);
    disconnect(selection, &TSelectionHandle::selectionChanged, this,
               &LoadLevelPopup::onSelectionChanged);
    disconnect(scene, &TSceneHandle::preferenceChanged, this,
               &LoadLevelPopup::onPreferenceChanged);
  }
}

void LoadLevelPopup::showEvent(QShowEvent *event) {
  const bool ours = !event->spontaneous();
  if (ours) m_nameField->clear();
  FileBrowserPopup::showEvent(event);
  if (!ours) return;
  connectWhileShown(true);
  onFrameSwitched();
  onSelectionChanged(TApp::instance()->getCurrentSelection()->getSelection());
  onPreferenceChanged(QString());
  onNameSetEditted();
}

void LoadLevelPopup::hideEvent(QHideEvent *event) {
  FileBrowserPopup::hideEvent(event);
  if (!event->spontaneous()) connectWhileShown(false);
}

bool LoadLevelPopup::execute() {
  // A range set here and not taken by a load must not reach the next one.
  struct RangeReset {
    ~RangeReset() { clearLoadingLevelRange(); }
  } rangeReset;

  const bool notExist = !m_notExistLabel->isHidden();
  IoCmd::LoadResourceArguments args;
  if (m_selectedPaths.size() == 1) {
    const TFilePath path = *m_selectedPaths.begin();
    const TFrameId from  = m_fromFrame->getValue();
    const TFrameId to    = m_toFrame->getValue();
    if (notExist) {
      setLoadingLevelRange(from, to);
    } else if (m_subsequenceFrame->isEnabled() && m_subsequenceFrame->isVisibleTo(this)) {
      std::vector<TFrameId> fids = getCurrentFIds();
      if (fids.empty() && readLoadLevelFids(path, fids) != LoadLevelInfo::Read) return false;
      // A level without frames has no ends to compare: it loads whole.
      const bool sameEnds = !fids.empty() && loadLevelSameFrame(fids.front(), from) &&
                            loadLevelSameFrame(fids.back(), to);
      if (!fids.empty() && !sameEnds) setLoadingLevelRange(from, to);
    }

    args = IoCmd::LoadResourceArguments(path, TFilePath());
    args.row0       = loadLevelRowNumber(m_posFrom) - 1;
    args.frameCount = loadLevelRowNumber(m_posTo) - loadLevelRowNumber(m_posFrom) + 1;
    if (!m_currentFIdsSet.empty())
      args.frameIdsSet.push_back(m_currentFIdsSet.front());
    else if (notExist)
      args.frameIdsSet.push_back(framesOfLoadingRange(from, to));
    const TFrameId xFrom = m_xFrom->getValue();
    const TFrameId xTo   = m_xTo->getValue();
    if (!xFrom.isEmptyFrame()) args.xFrom = xFrom;
    if (!xTo.isEmptyFrame()) args.xTo = xTo;
    args.levelName             = m_levelName->text().toStdWString();
    args.step                  = m_stepCombo->currentIndex();
    args.inc                   = m_incCombo->currentIndex();
    args.doesFileActuallyExist = !notExist;
  } else {
    args = IoCmd::LoadResourceArguments(TFilePath(), TFilePath());
    args.row0 = loadLevelRowNumber(m_posFrom) - 1;
    for (const TFilePath &path : m_selectedPaths) args.resourceDatas.emplace_back(path);
    // The browser gives one list per item in the paths' order: each path
    // keeps its own frames.
    for (const std::vector<TFrameId> &fids : m_currentFIdsSet) args.frameIdsSet.push_back(fids);
  }
  args.cachingBehavior = IoCmd::LoadResourceArguments::CacheRasterBehavior(
      m_rasterCacheBehaviorComboBox->currentData().toInt());

  if (m_arrLvlPropWidget->isVisibleTo(this) && m_levelPropertiesFrame->isEnabled()) {
    for (IoCmd::LoadResourceArguments::ResourceData &rd : args.resourceDatas) {
      LevelOptions options;
      getLevelProperties(options);
      rd.m_options = options;
    }
  }

  return IoCmd::loadResources(args, true, nullptr) > 0;
}

OpenPopupCommandHandler<LoadLevelPopup> openLoadLevelPopup("MI_LoadLevel");
