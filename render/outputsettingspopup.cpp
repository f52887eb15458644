#include "outputsettingspopup.h"

#include "boardsettingspopup.h"
#include "camerasettingsopener.h"
#include "checkbox.h"
#include "dialogs.h"
#include "doublelineedit.h"
#include "filefield.h"
#include "filenamecheck.h"
#include "formatsettingspopups.h"
#include "intlineedit.h"
#include "kravoscene.h"
#include "lineedit.h"
#include "moviewriter.h"
#include "outputsettingspresets.h"
#include "rendercommand.h"
#include "separator.h"
#include "tapp.h"
#include "tiio.h"
#include "tlevelio.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "trendersettings.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

KravoScene *outputCurrentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TOutputProperties *outputPropertiesOf(KravoScene *scene, bool isPreview) {
  if (!scene) return nullptr;
  TSceneProperties *sp = scene->getProperties();
  return isPreview ? sp->getPreviewProperties() : sp->getOutputProperties();
}

QString outputHistoryPrefix(bool isPreview) {
  return isPreview ? QObject::tr("Preview Settings: ") : QObject::tr("Output Settings: ");
}

// One edit of the scene's output (or preview) properties: both states kept
// whole, so undo and redo put back every field at once.
class OutputPropertiesUndo final : public TUndo {
  TOutputProperties m_before, m_after;
  bool m_isPreview;
  QString m_what;

  void assign(const TOutputProperties &props) const {
    TOutputProperties *target = outputPropertiesOf(outputCurrentScene(), m_isPreview);
    if (!target) return;
    *target = props;
    TApp::instance()->getCurrentScene()->notifySceneChanged();
  }

public:
  OutputPropertiesUndo(const TOutputProperties &before, const TOutputProperties &after,
                       bool isPreview, const QString &what)
      : m_before(before), m_after(after), m_isPreview(isPreview), m_what(what) {}

  void undo() const override { assign(m_before); }
  void redo() const override { assign(m_after); }
  int getSize() const override { return int(sizeof(*this)) + 2 * 1024; }
  QString getHistoryString() override { return outputHistoryPrefix(m_isPreview) + m_what; }
};

// The camera an xsheet renders through; the xsheet is held, so the record
// stays good after the user leaves a sub-xsheet.
class OutputCameraUndo final : public TUndo {
  TXsheetP m_xsheet;
  TStageObjectId m_before, m_after;
  bool m_isPreview;

  void assign(const TStageObjectId &id) const {
    m_xsheet->getStageObjectTree()->setCurrentCameraId(id);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    TApp::instance()->getCurrentScene()->notifySceneChanged();
  }

public:
  OutputCameraUndo(TXsheet *xsheet, const TStageObjectId &before, const TStageObjectId &after,
                   bool isPreview)
      : m_xsheet(xsheet), m_before(before), m_after(after), m_isPreview(isPreview) {}

  void undo() const override { assign(m_before); }
  void redo() const override { assign(m_after); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return outputHistoryPrefix(m_isPreview) + QObject::tr("Camera");
  }
};

// The file formats frames can be rendered to, sorted.
QStringList outputRenderFormats() {
  QStringList formats;
  Tiio::Writer::getSupportedFormats(formats, true);
  TLevelWriter::getSupportedFormats(formats, true);
  for (QString &f : formats) f = f.toLower();
  formats.removeDuplicates();
  formats.sort();
  return formats;
}

void outputFillCombo(QComboBox *combo, const QStringList &texts) {
  for (int i = 0; i < texts.size(); ++i) combo->addItem(texts[i], i);
}

// Selects the item whose data is value; a value the list lacks gets an item
// of its own, so what the scene holds is shown, never silently replaced.
void outputSelectData(QComboBox *combo, const QVariant &value, const QString &textIfMissing) {
  int index = combo->findData(value);
  if (index < 0) {
    combo->addItem(textIfMissing, value);
    index = combo->count() - 1;
  }
  combo->setCurrentIndex(index);
}

}  // namespace

class OutputSettingsPopup::Imp {
public:
  OutputSettingsPopup *m_page = nullptr;
  bool m_isPreview            = false;

  QComboBox *m_cameraCombo          = nullptr;
  QPushButton *m_cameraSettingsBtn  = nullptr;
  QLineEdit *m_startFld             = nullptr;
  QLineEdit *m_endFld               = nullptr;
  RkGui::IntLineEdit *m_stepFld     = nullptr;
  RkGui::IntLineEdit *m_shrinkFld   = nullptr;

  QWidget *m_presetSection          = nullptr;
  QComboBox *m_presetCombo          = nullptr;
  QToolButton *m_addPresetBtn       = nullptr;
  QToolButton *m_removePresetBtn    = nullptr;

  QWidget *m_outputSection          = nullptr;
  RkGui::FileField *m_folderFld     = nullptr;
  RkGui::LineEdit *m_nameFld        = nullptr;
  QComboBox *m_formatCombo          = nullptr;
  QToolButton *m_formatOptionsBtn   = nullptr;

  QComboBox *m_resampleCombo        = nullptr;
  QComboBox *m_channelWidthCombo    = nullptr;
  QComboBox *m_threadsCombo         = nullptr;
  QComboBox *m_tileCombo            = nullptr;
  QLabel *m_frameRateLabel          = nullptr;
  RkGui::DoubleLineEdit *m_frameRateFld = nullptr;
  QLabel *m_multimediaLabel         = nullptr;
  QComboBox *m_multimediaCombo      = nullptr;
  RkGui::CheckBox *m_subcameraCheck = nullptr;

  QWidget *m_boardSection           = nullptr;
  RkGui::CheckBox *m_boardCheck     = nullptr;
  QPushButton *m_editBoardBtn       = nullptr;
  QPointer<BoardSettingsPopup> m_boardPopup;

  QPushButton *m_renderBtn          = nullptr;

  TOutputProperties *props() const {
    return outputPropertiesOf(outputCurrentScene(), m_isPreview);
  }

  // One user edit: change runs on the properties, then the record of the
  // before and after states joins the history and the scene counts as
  // modified.
  void edit(const QString &what, const std::function<void(TOutputProperties &)> &change) {
    TOutputProperties *op = props();
    if (!op) return;
    const TOutputProperties before(*op);
    change(*op);
    TUndoManager::manager()->add(new OutputPropertiesUndo(before, *op, m_isPreview, what));
    if (!m_isPreview && m_presetCombo) m_presetCombo->setCurrentIndex(0);
    TSceneHandle *sh = TApp::instance()->getCurrentScene();
    sh->setDirtyFlag(true);
    sh->notifySceneChanged();
  }

  // The format's options when it has none yet: the writer's defaults, so the
  // options dialog and the renderer see every option.
  static void fillFormatOptions(TOutputProperties &op, const std::string &ext) {
    if (ext.empty()) return;
    TPropertyGroup *group = op.getFileFormatProperties(ext);
    if (group->getPropertyCount() > 0) return;
    if (TPropertyGroup *defaults = Tiio::makeWriterProperties(ext))
      op.setFileFormatProperties(ext, defaults);
  }

  void build();
  QGridLayout *section(QVBoxLayout *outer, const QString &title, const QString &name,
                       QWidget **sectionWidget);
  void load();
  void loadPresets(const QString &select);

  void onCameraChosen(int index);
  void onRangeEdited();
  void onStepEdited();
  void onShrinkEdited();
  void onFolderEdited();
  void onNameEdited();
  void onFormatChosen(int index);
  void onFormatOptions();
  void onResampleChosen(int index);
  void onChannelWidthChosen(int index);
  void onThreadsChosen(int index);
  void onTileChosen(int index);
  void onFrameRateEdited();
  void onMultimediaChosen(int index);
  void onSubcameraClicked(bool on);
  void onBoardClicked(bool on);
  void onEditBoard();
  void onCameraSettings();
  void onPresetChosen(int index);
  void onAddPreset();
  void onRemovePreset();
};

QGridLayout *OutputSettingsPopup::Imp::section(QVBoxLayout *outer, const QString &title,
                                               const QString &name, QWidget **sectionWidget) {
  auto *box = new QWidget(m_page);
  box->setObjectName(name);
  auto *v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addWidget(new RkGui::Separator(title, box));
  auto *grid = new QGridLayout();
  grid->setContentsMargins(4, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(5);
  grid->setColumnStretch(1, 1);
  v->addLayout(grid);
  outer->addWidget(box);
  if (sectionWidget) *sectionWidget = box;
  return grid;
}

namespace {

QLabel *outputRowLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QComboBox *outputCombo(const QString &name, QWidget *parent) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(6);
  return combo;
}

}  // namespace

void OutputSettingsPopup::Imp::build() {
  QWidget *page = m_page;
  auto *outerLayout = new QVBoxLayout(page);
  outerLayout->setContentsMargins(0, 0, 0, 0);
  outerLayout->setSpacing(0);

  auto *scroll = new QScrollArea(page);
  scroll->setObjectName("OutputSettingsScroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *content = new QWidget(scroll);
  auto *v       = new QVBoxLayout(content);
  v->setContentsMargins(8, 8, 8, 8);
  v->setSpacing(10);

  // Presets.
  if (!m_isPreview) {
    QGridLayout *g = section(v, tr("Presets"), "PresetSection", &m_presetSection);
    m_presetCombo  = outputCombo("PresetCombo", content);
    // Tool buttons are as narrow as their text: the row fits a docked panel.
    m_addPresetBtn = new QToolButton(content);
    m_addPresetBtn->setText(tr("Add..."));
    m_addPresetBtn->setObjectName("AddPresetButton");
    m_addPresetBtn->setToolTip(tr("Save the format and render settings as a new preset"));
    m_removePresetBtn = new QToolButton(content);
    m_removePresetBtn->setText(tr("Remove"));
    m_removePresetBtn->setObjectName("RemovePresetButton");
    m_removePresetBtn->setToolTip(tr("Remove the chosen preset"));
    auto *h = new QHBoxLayout();
    h->setSpacing(4);
    h->addWidget(m_presetCombo, 1);
    h->addWidget(m_addPresetBtn);
    h->addWidget(m_removePresetBtn);
    g->addWidget(outputRowLabel(tr("Preset:"), content), 0, 0);
    g->addLayout(h, 0, 1);
  }

  // Camera.
  {
    QGridLayout *g = section(v, tr("Camera"), "CameraSection", nullptr);
    m_cameraCombo  = outputCombo("CameraCombo", content);
    m_cameraSettingsBtn = new QPushButton(tr("Camera Settings..."), content);
    m_cameraSettingsBtn->setObjectName("CameraSettingsButton");
    int row = 0;
    g->addWidget(outputRowLabel(tr("Camera:"), content), row, 0);
    g->addWidget(m_cameraCombo, row++, 1);
    g->addWidget(m_cameraSettingsBtn, row++, 1, Qt::AlignLeft);

    auto *rangeValidator = new QIntValidator(1, 999999, content);
    m_startFld           = new RkGui::LineEdit(content);
    m_startFld->setObjectName("StartFrameField");
    m_startFld->setValidator(rangeValidator);
    m_endFld = new RkGui::LineEdit(content);
    m_endFld->setObjectName("EndFrameField");
    m_endFld->setValidator(rangeValidator);
    m_startFld->setToolTip(tr("First frame to render; empty renders from the first"));
    m_endFld->setToolTip(tr("Last frame to render; empty renders to the last"));
    auto *h = new QHBoxLayout();
    h->setSpacing(4);
    h->addWidget(m_startFld, 1);
    h->addWidget(new QLabel(tr("to"), content));
    h->addWidget(m_endFld, 1);
    g->addWidget(outputRowLabel(tr("Frames:"), content), row, 0);
    g->addLayout(h, row++, 1);

    m_stepFld = new RkGui::IntLineEdit(content, 1, 1, 9999);
    m_stepFld->setObjectName("StepField");
    m_shrinkFld = new RkGui::IntLineEdit(content, 1, 1, 64);
    m_shrinkFld->setObjectName("ShrinkField");
    auto *h2 = new QHBoxLayout();
    h2->setSpacing(4);
    h2->addWidget(m_stepFld, 1);
    h2->addWidget(new QLabel(tr("Shrink:"), content));
    h2->addWidget(m_shrinkFld, 1);
    g->addWidget(outputRowLabel(tr("Step:"), content), row, 0);
    g->addLayout(h2, row++, 1);
  }

  // Where the frames go and in what format.
  if (!m_isPreview) {
    QGridLayout *g = section(v, tr("File"), "OutputSection", &m_outputSection);
    m_folderFld    = new RkGui::FileField(content, QString(), false, false, true);
    m_folderFld->setObjectName("SaveInField");
    // The browse button shows "...": as narrow as that, for a docked panel.
    if (auto *browse = m_folderFld->findChild<QPushButton *>("FileFieldBrowseButton"))
      browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(browse->text()) + 16);
    m_nameFld = new RkGui::LineEdit(content);
    m_nameFld->setObjectName("NameField");
    m_formatCombo = outputCombo("FormatCombo", content);
    for (const QString &f : outputRenderFormats()) m_formatCombo->addItem(f, f);
    m_formatOptionsBtn = new QToolButton(content);
    m_formatOptionsBtn->setText(tr("Options"));
    m_formatOptionsBtn->setObjectName("FormatOptionsButton");
    int row = 0;
    g->addWidget(outputRowLabel(tr("Save in:"), content), row, 0);
    g->addWidget(m_folderFld, row++, 1);
    g->addWidget(outputRowLabel(tr("Name:"), content), row, 0);
    g->addWidget(m_nameFld, row++, 1);
    auto *h = new QHBoxLayout();
    h->setSpacing(4);
    h->addWidget(m_formatCombo, 1);
    h->addWidget(m_formatOptionsBtn);
    g->addWidget(outputRowLabel(tr("Format:"), content), row, 0);
    g->addLayout(h, row++, 1);
  }

  // How the frames are computed.
  {
    QGridLayout *g  = section(v, tr("Settings"), "SettingsSection", nullptr);
    m_resampleCombo = outputCombo("ResampleCombo", content);
    const std::pair<TRenderSettings::ResampleQuality, QString> qualities[] = {
        {TRenderSettings::StandardResampleQuality, tr("Standard")},
        {TRenderSettings::ImprovedResampleQuality, tr("Improved")},
        {TRenderSettings::HighResampleQuality, tr("High")},
        {TRenderSettings::Triangle_FilterResampleQuality, tr("Triangle filter")},
        {TRenderSettings::Mitchell_FilterResampleQuality, tr("Mitchell-Netravali filter")},
        {TRenderSettings::Cubic5_FilterResampleQuality, tr("Cubic convolution, a = .5")},
        {TRenderSettings::Cubic75_FilterResampleQuality, tr("Cubic convolution, a = .75")},
        {TRenderSettings::Cubic1_FilterResampleQuality, tr("Cubic convolution, a = 1")},
        {TRenderSettings::Hann2_FilterResampleQuality, tr("Hann window, rad = 2")},
        {TRenderSettings::Hann3_FilterResampleQuality, tr("Hann window, rad = 3")},
        {TRenderSettings::Hamming2_FilterResampleQuality, tr("Hamming window, rad = 2")},
        {TRenderSettings::Hamming3_FilterResampleQuality, tr("Hamming window, rad = 3")},
        {TRenderSettings::Lanczos2_FilterResampleQuality, tr("Lanczos window, rad = 2")},
        {TRenderSettings::Lanczos3_FilterResampleQuality, tr("Lanczos window, rad = 3")},
        {TRenderSettings::Gauss_FilterResampleQuality, tr("Gaussian")},
        {TRenderSettings::ClosestPixel_FilterResampleQuality, tr("Closest pixel")},
        {TRenderSettings::Bilinear_FilterResampleQuality, tr("Bilinear")}};
    for (const auto &q : qualities) m_resampleCombo->addItem(q.second, int(q.first));

    m_channelWidthCombo = outputCombo("ChannelWidthCombo", content);
    m_channelWidthCombo->addItem(tr("8 bit"), 32);
    m_channelWidthCombo->addItem(tr("16 bit"), 64);

    m_threadsCombo = outputCombo("ThreadsCombo", content);
    outputFillCombo(m_threadsCombo, {tr("Single"), tr("Half"), tr("All")});
    m_tileCombo = outputCombo("TileCombo", content);
    outputFillCombo(m_tileCombo, {tr("None"), tr("Large"), tr("Medium"), tr("Small")});

    int row = 0;
    g->addWidget(outputRowLabel(tr("Resample:"), content), row, 0);
    g->addWidget(m_resampleCombo, row++, 1);
    g->addWidget(outputRowLabel(tr("Channel width:"), content), row, 0);
    g->addWidget(m_channelWidthCombo, row++, 1);
    g->addWidget(outputRowLabel(tr("Dedicated CPUs:"), content), row, 0);
    g->addWidget(m_threadsCombo, row++, 1);
    g->addWidget(outputRowLabel(tr("Render tile:"), content), row, 0);
    g->addWidget(m_tileCombo, row++, 1);

    if (!m_isPreview) {
      m_frameRateFld = new RkGui::DoubleLineEdit(content, 24, 0.01, 1000, 2);
      m_frameRateFld->setObjectName("FrameRateField");
      m_frameRateLabel = outputRowLabel(tr("Frame rate:"), content);
      g->addWidget(m_frameRateLabel, row, 0);
      g->addWidget(m_frameRateFld, row++, 1);
      m_multimediaCombo = outputCombo("MultipleRenderingCombo", content);
      outputFillCombo(m_multimediaCombo,
                      {tr("None"), tr("Fx Schematic Flows"), tr("Fx Schematic Terminal Nodes")});
      m_multimediaCombo->setToolTip(
          tr("Render each column flow, or each terminal node, of the fx schematic to its own "
             "output"));
      m_multimediaLabel = outputRowLabel(tr("Multiple rendering:"), content);
      g->addWidget(m_multimediaLabel, row, 0);
      g->addWidget(m_multimediaCombo, row++, 1);
    } else {
      m_subcameraCheck = new RkGui::CheckBox(tr("Use Sub-Camera"), content);
      m_subcameraCheck->setObjectName("SubcameraPreviewCheck");
      g->addWidget(m_subcameraCheck, row++, 1);
    }
  }

  // The clapperboard.
  if (!m_isPreview) {
    QGridLayout *g = section(v, tr("Clapperboard"), "ClapperboardSection", &m_boardSection);
    m_boardCheck   = new RkGui::CheckBox(tr("Add Clapperboard"), content);
    m_boardCheck->setObjectName("AddClapperboardCheck");
    m_editBoardBtn = new QPushButton(tr("Edit Clapperboard..."), content);
    m_editBoardBtn->setObjectName("EditClapperboardButton");
    auto *h = new QHBoxLayout();
    h->setSpacing(6);
    h->addWidget(m_boardCheck);
    h->addStretch(1);
    h->addWidget(m_editBoardBtn);
    g->addLayout(h, 0, 0, 1, 2);
  }
  v->addStretch(1);
  scroll->setWidget(content);
  outerLayout->addWidget(scroll, 1);

  if (!m_isPreview) {
    auto *bar = new QHBoxLayout();
    bar->setContentsMargins(8, 6, 8, 8);
    m_renderBtn = new QPushButton(tr("Render"), page);
    m_renderBtn->setObjectName("RenderButton");
    m_renderBtn->setDefault(true);
    bar->addStretch(1);
    bar->addWidget(m_renderBtn);
    outerLayout->addLayout(bar);
  }

  // One label column for every section, as wide as its longest text: the
  // fields line up and no label is cut.
  int widest = 0;
  for (QLabel *label : content->findChildren<QLabel *>())
    if (label->alignment() & Qt::AlignRight) widest = std::max(widest, label->sizeHint().width());
  for (QGridLayout *grid : content->findChildren<QGridLayout *>())
    grid->setColumnMinimumWidth(0, widest);
}

void OutputSettingsPopup::Imp::load() {
  TOutputProperties *op = props();
  m_page->setEnabled(op != nullptr);
  if (!op) return;
  KravoScene *scene = outputCurrentScene();
  TXsheet *xsh      = TApp::instance()->getCurrentXsheet()->getXsheet();

  {
    const QSignalBlocker b(m_cameraCombo);
    m_cameraCombo->clear();
    if (xsh) {
      TStageObjectTree *tree = xsh->getStageObjectTree();
      const TStageObjectId current = tree->getCurrentCameraId();
      for (TStageObject *obj : tree->getStageObjects()) {
        const TStageObjectId id = obj->getId();
        if (!id.isCamera()) continue;
        m_cameraCombo->addItem(QString::fromStdString(obj->getName()), id.getIndex());
        if (id == current) m_cameraCombo->setCurrentIndex(m_cameraCombo->count() - 1);
      }
    }
  }

  int r0 = 0, r1 = -1, step = 1;
  const bool hasRange = op->getRange(r0, r1, step);
  const int frameCount = scene ? scene->getFrameCount() : 0;
  m_startFld->setText(hasRange ? QString::number(r0 + 1) : QString());
  m_endFld->setText(hasRange ? QString::number(r1 + 1) : QString());
  m_startFld->setPlaceholderText("1");
  m_endFld->setPlaceholderText(QString::number(std::max(1, frameCount)));
  m_stepFld->setValue(step);
  m_shrinkFld->setValue(op->getShrink());

  const TRenderSettings &rs = op->getRenderSettings();
  {
    const QSignalBlocker b1(m_resampleCombo), b2(m_channelWidthCombo), b3(m_threadsCombo),
        b4(m_tileCombo);
    outputSelectData(m_resampleCombo, int(rs.m_quality), tr("Quality %1").arg(int(rs.m_quality)));
    outputSelectData(m_channelWidthCombo, rs.m_bpp,
                     rs.m_bpp == 128 ? tr("32 bit Floating point") : tr("%1 bpp").arg(rs.m_bpp));
    m_threadsCombo->setCurrentIndex(qBound(0, op->getThreadIndex(), 2));
    m_tileCombo->setCurrentIndex(qBound(0, op->getMaxTileSizeIndex(), 3));
  }
  if (m_subcameraCheck) m_subcameraCheck->setChecked(op->isSubcameraPreview());

  if (m_isPreview) return;

  const TFilePath path = op->getPath();
  m_folderFld->setPath(outputPathFolder(path).getQString());
  m_nameFld->setText(QString::fromStdWString(outputPathName(path)));
  m_nameFld->setPlaceholderText(
      scene ? QString::fromStdWString(scene->getSceneName()) : QString());
  {
    const QSignalBlocker b1(m_formatCombo), b2(m_multimediaCombo);
    const QString ext = QString::fromStdString(outputPathFormat(path));
    outputSelectData(m_formatCombo, ext, ext);
    m_multimediaCombo->setCurrentIndex(qBound(0, op->getMultimediaRendering(), 2));
  }
  m_frameRateFld->setValue(op->getFrameRate());
  m_boardCheck->setChecked(op->getBoardSettings()->m_active);
  if (m_boardPopup) m_boardPopup->update();
}

void OutputSettingsPopup::Imp::loadPresets(const QString &select) {
  const QSignalBlocker b(m_presetCombo);
  m_presetCombo->clear();
  m_presetCombo->addItem(tr("<custom>"));
  m_presetCombo->addItems(OutputSettingsPresets::names());
  const int index = select.isEmpty() ? 0 : m_presetCombo->findText(select);
  m_presetCombo->setCurrentIndex(std::max(0, index));
  m_removePresetBtn->setEnabled(m_presetCombo->currentIndex() > 0);
}

void OutputSettingsPopup::Imp::onCameraChosen(int index) {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh || index < 0) return;
  TStageObjectTree *tree = xsh->getStageObjectTree();
  const TStageObjectId before = tree->getCurrentCameraId();
  const TStageObjectId after  = TStageObjectId::CameraId(m_cameraCombo->itemData(index).toInt());
  if (after == before) return;
  auto *undo = new OutputCameraUndo(xsh, before, after, m_isPreview);
  undo->redo();
  TUndoManager::manager()->add(undo);
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

void OutputSettingsPopup::Imp::onRangeEdited() {
  TOutputProperties *op = props();
  if (!op) return;
  int r0 = 0, r1 = -1, step = 1;
  const bool hadRange = op->getRange(r0, r1, step);
  const QString start = m_startFld->text().trimmed(), end = m_endFld->text().trimmed();
  int n0 = -1, n1 = -1;
  if (!start.isEmpty() || !end.isEmpty()) {
    KravoScene *scene    = outputCurrentScene();
    const int frameCount = std::max(1, scene ? scene->getFrameCount() : 1);
    n0 = start.isEmpty() ? 0 : std::max(1, start.toInt()) - 1;
    n1 = end.isEmpty() ? std::max(n0, frameCount - 1) : std::max(1, end.toInt()) - 1;
    // A start after the end renders that one frame rather than nothing.
    if (n1 < n0) {
      if (m_endFld->hasFocus())
        n0 = n1;
      else
        n1 = n0;
    }
  }
  const bool hasRange = n0 >= 0;
  if (hasRange == hadRange && (!hasRange || (n0 == r0 && n1 == r1))) {
    load();  // shows the range as stored (e.g. a half-empty range completed)
    return;
  }
  edit(tr("Frame Range"), [&](TOutputProperties &p) {
    if (hasRange)
      p.setRange(n0, n1, step);
    else
      p.setRange(0, -1, step);
  });
}

void OutputSettingsPopup::Imp::onStepEdited() {
  TOutputProperties *op = props();
  if (!op) return;
  int r0, r1, step;
  op->getRange(r0, r1, step);
  const int value = m_stepFld->getValue();
  if (value == step) return;
  edit(tr("Step"), [&](TOutputProperties &p) { p.setRange(r0, r1, value); });
}

void OutputSettingsPopup::Imp::onShrinkEdited() {
  TOutputProperties *op = props();
  const int value       = m_shrinkFld->getValue();
  if (!op || value == op->getShrink()) return;
  edit(tr("Shrink"), [&](TOutputProperties &p) { p.setShrink(value); });
}

void OutputSettingsPopup::Imp::onFolderEdited() {
  TOutputProperties *op = props();
  KravoScene *scene     = outputCurrentScene();
  if (!op || !scene) return;
  const TFilePath before = outputPathFolder(op->getPath());
  const QString text     = m_folderFld->getPath().trimmed();
  if (text.isEmpty()) {
    RkGui::warning(tr("The folder to save in cannot be empty."));
    m_folderFld->setPath(before.getQString());
    return;
  }
  TFilePath folder(text);
  if (folder == before) return;
  // A folder inside the project goes back to its alias form ("+outputs/..."),
  // so the scene still renders there when the project moves.
  folder = scene->codeFilePath(folder);
  if (folder == before) {
    m_folderFld->setPath(before.getQString());
    return;
  }
  edit(tr("Save In"), [&](TOutputProperties &p) {
    p.setPath(outputPathWithFolder(p.getPath(), folder));
  });
}

void OutputSettingsPopup::Imp::onNameEdited() {
  TOutputProperties *op = props();
  if (!op) return;
  const QString text      = m_nameFld->text().trimmed();
  const std::wstring name = text.toStdWString();
  if (name == outputPathName(op->getPath())) {
    m_nameFld->setText(text);
    return;
  }
  // The name becomes part of a file name: it never names a folder.
  if (!text.isEmpty() && (!isValidFileName_message(text) || isReservedFileName_message(text))) {
    m_nameFld->setText(QString::fromStdWString(outputPathName(op->getPath())));
    return;
  }
  edit(tr("Name"), [&](TOutputProperties &p) { p.setPath(outputPathWithName(p.getPath(), name)); });
}

void OutputSettingsPopup::Imp::onFormatChosen(int index) {
  TOutputProperties *op = props();
  if (!op || index < 0) return;
  const std::string ext = m_formatCombo->itemData(index).toString().toStdString();
  if (ext.empty() || ext == outputPathFormat(op->getPath())) return;
  edit(tr("Format"), [&](TOutputProperties &p) {
    p.setPath(outputPathWithFormat(p.getPath(), ext));
    fillFormatOptions(p, ext);
  });
}

namespace {

// The values of a format's options and of the frame-number template, to
// tell whether the options dialog changed anything.
QStringList outputOptionValues(TOutputProperties &op, const std::string &ext) {
  QStringList values;
  TPropertyGroup *group = op.getFileFormatProperties(ext);
  for (int i = 0; i < group->getPropertyCount(); ++i) {
    TProperty *p = group->getProperty(i);
    values << QString::fromStdString(p->getName() + "=" + p->getValueAsString());
  }
  values << QString::number(op.formatTemplateFId().getZeroPadding())
         << QString(QChar(op.formatTemplateFId().getStartSeqInd()));
  return values;
}

}  // namespace

void OutputSettingsPopup::Imp::onFormatOptions() {
  TOutputProperties *op = props();
  if (!op) return;
  const std::string ext = outputPathFormat(op->getPath());
  if (ext.empty()) return;
  // The dialog edits the scene's properties in place; the state before it
  // opened makes the record.
  const TOutputProperties before(*op);
  fillFormatOptions(*op, ext);
  TOutputProperties filled(*op);
  const QStringList valuesBefore = outputOptionValues(filled, ext);
  // Movies have no frame numbers: their template is not shown.
  TFrameId *tmpl = MovieLevelWriter::isMovieExtension(ext) ? nullptr : &op->formatTemplateFId();
  const QPointer<OutputSettingsPopup> page(m_page);
  if (!openFormatSettingsPopup(m_page, ext, op->getFileFormatProperties(ext), tmpl, false)) {
    RkGui::info(tr("The %1 format has no options.").arg(QString::fromStdString(ext)));
    return;
  }
  // The dialog is modal, yet the page or the scene may have gone meanwhile.
  if (!page || props() != op || outputOptionValues(*op, ext) == valuesBefore) return;
  TUndoManager::manager()->add(
      new OutputPropertiesUndo(before, *op, m_isPreview, tr("Format Options")));
  if (m_presetCombo) m_presetCombo->setCurrentIndex(0);
  TSceneHandle *sh = TApp::instance()->getCurrentScene();
  sh->setDirtyFlag(true);
  sh->notifySceneChanged();
}

void OutputSettingsPopup::Imp::onResampleChosen(int index) {
  TOutputProperties *op = props();
  if (!op || index < 0) return;
  const auto q = TRenderSettings::ResampleQuality(m_resampleCombo->itemData(index).toInt());
  if (q == op->getRenderSettings().m_quality) return;
  edit(tr("Resample Balance"), [&](TOutputProperties &p) {
    TRenderSettings rs = p.getRenderSettings();
    rs.m_quality       = q;
    p.setRenderSettings(rs);
  });
}

void OutputSettingsPopup::Imp::onChannelWidthChosen(int index) {
  TOutputProperties *op = props();
  if (!op || index < 0) return;
  const int bpp = m_channelWidthCombo->itemData(index).toInt();
  if (bpp == op->getRenderSettings().m_bpp) return;
  edit(tr("Channel Width"), [&](TOutputProperties &p) {
    TRenderSettings rs = p.getRenderSettings();
    rs.m_bpp           = bpp;
    p.setRenderSettings(rs);
  });
}

void OutputSettingsPopup::Imp::onThreadsChosen(int index) {
  TOutputProperties *op = props();
  if (!op || index < 0 || index == op->getThreadIndex()) return;
  edit(tr("Dedicated CPUs"), [&](TOutputProperties &p) { p.setThreadIndex(index); });
}

void OutputSettingsPopup::Imp::onTileChosen(int index) {
  TOutputProperties *op = props();
  if (!op || index < 0 || index == op->getMaxTileSizeIndex()) return;
  edit(tr("Render Tile"), [&](TOutputProperties &p) { p.setMaxTileSizeIndex(index); });
}

void OutputSettingsPopup::Imp::onFrameRateEdited() {
  TOutputProperties *op = props();
  if (!op) return;
  const double fps = m_frameRateFld->getValue();
  // The field shows two decimals: a rate it cannot show exactly is left
  // alone unless the user typed another one.
  if (fps <= 0 || std::abs(fps - op->getFrameRate()) < 0.005) return;
  edit(tr("Frame Rate"), [&](TOutputProperties &p) { p.setFrameRate(fps); });
}

void OutputSettingsPopup::Imp::onMultimediaChosen(int index) {
  TOutputProperties *op = props();
  if (!op || index < 0 || index == op->getMultimediaRendering()) return;
  edit(tr("Multiple Rendering"), [&](TOutputProperties &p) { p.setMultimediaRendering(index); });
}

void OutputSettingsPopup::Imp::onSubcameraClicked(bool on) {
  TOutputProperties *op = props();
  if (!op || on == op->isSubcameraPreview()) return;
  edit(tr("Use Sub-Camera"), [&](TOutputProperties &p) { p.setSubcameraPreview(on); });
}

void OutputSettingsPopup::Imp::onBoardClicked(bool on) {
  TOutputProperties *op = props();
  if (!op || on == op->getBoardSettings()->m_active) return;
  edit(tr("Clapperboard"), [&](TOutputProperties &p) { p.getBoardSettings()->m_active = on; });
}

void OutputSettingsPopup::Imp::onEditBoard() {
  if (!m_boardPopup) m_boardPopup = new BoardSettingsPopup(m_page);
  m_boardPopup->update();
  m_boardPopup->show();
  m_boardPopup->raise();
  m_boardPopup->activateWindow();
}

void OutputSettingsPopup::Imp::onCameraSettings() {
  QWidget *dialog = CameraSettingsOpener::instance()->openCameraSettings(m_page);
  if (!dialog) {
    RkGui::warning(tr("The camera settings are not available."));
    return;
  }
  QObject::connect(dialog, SIGNAL(changed()), m_page, SLOT(updateField()), Qt::UniqueConnection);
}

void OutputSettingsPopup::Imp::onPresetChosen(int index) {
  m_removePresetBtn->setEnabled(index > 0);
  TOutputProperties *op = props();
  if (!op || index <= 0) return;
  const QString name = m_presetCombo->itemText(index);
  TOutputProperties applied(*op);
  QString error;
  if (!OutputSettingsPresets::apply(name, applied, &error)) {
    RkGui::warning(error);
    loadPresets(QString());
    return;
  }
  const std::string ext = outputPathFormat(applied.getPath());
  if (m_formatCombo->findData(QString::fromStdString(ext)) < 0) {
    RkGui::warning(tr("The preset \"%1\" renders to the %2 format, which cannot be written here.")
                       .arg(name, QString::fromStdString(ext)));
    loadPresets(QString());
    return;
  }
  edit(tr("Preset %1").arg(name), [&](TOutputProperties &p) {
    p = applied;
    fillFormatOptions(p, ext);
  });
  loadPresets(name);
}

void OutputSettingsPopup::Imp::onAddPreset() {
  TOutputProperties *op = props();
  if (!op) return;
  bool ok            = false;
  const QPointer<OutputSettingsPopup> page(m_page);
  const QString name =
      RkGui::getText(tr("Add Preset"), tr("Preset name:"), QString(), &ok).trimmed();
  if (!page || !ok || name.isEmpty()) return;
  if (!OutputSettingsPresets::isValidName(name)) {
    RkGui::error(tr("\"%1\" cannot name a preset: use a name that can be a file name.").arg(name));
    return;
  }
  if (OutputSettingsPresets::exists(name) &&
      RkGui::MsgBox(tr("The preset \"%1\" already exists.\nDo you want to replace it?").arg(name),
                    tr("Replace"), tr("Cancel"), 1, m_page) != 1)
    return;
  op = props();
  if (!page || !op) return;
  QString error;
  if (!OutputSettingsPresets::save(name, *op, &error)) {
    RkGui::error(error);
    return;
  }
  loadPresets(name);
}

void OutputSettingsPopup::Imp::onRemovePreset() {
  const int index = m_presetCombo->currentIndex();
  if (index <= 0) return;
  const QString name = m_presetCombo->itemText(index);
  const QPointer<OutputSettingsPopup> page(m_page);
  if (RkGui::MsgBox(tr("Remove the preset \"%1\"?").arg(name), tr("Remove"), tr("Cancel"), 1,
                    m_page) != 1 ||
      !page)
    return;
  QString error;
  if (!OutputSettingsPresets::remove(name, &error)) RkGui::error(error);
  loadPresets(QString());
}

OutputSettingsPopup::OutputSettingsPopup(QWidget *parent, bool isPreview)
    : QFrame(parent), m_imp(new Imp) {
  setObjectName(isPreview ? "PreviewSettingsPopup" : "OutputSettingsPopup");
  m_imp->m_page      = this;
  m_imp->m_isPreview = isPreview;
  m_imp->build();
  Imp *d = m_imp;

  connect(d->m_cameraCombo, QOverload<int>::of(&QComboBox::activated), this,
          [d](int i) { d->onCameraChosen(i); });
  connect(d->m_cameraSettingsBtn, &QPushButton::clicked, this, [d] { d->onCameraSettings(); });
  connect(d->m_startFld, &QLineEdit::editingFinished, this, [d] { d->onRangeEdited(); });
  connect(d->m_endFld, &QLineEdit::editingFinished, this, [d] { d->onRangeEdited(); });
  connect(d->m_stepFld, &QLineEdit::editingFinished, this, [d] { d->onStepEdited(); });
  connect(d->m_shrinkFld, &QLineEdit::editingFinished, this, [d] { d->onShrinkEdited(); });
  connect(d->m_resampleCombo, QOverload<int>::of(&QComboBox::activated), this,
          [d](int i) { d->onResampleChosen(i); });
  connect(d->m_channelWidthCombo, QOverload<int>::of(&QComboBox::activated), this,
          [d](int i) { d->onChannelWidthChosen(i); });
  connect(d->m_threadsCombo, QOverload<int>::of(&QComboBox::activated), this,
          [d](int i) { d->onThreadsChosen(i); });
  connect(d->m_tileCombo, QOverload<int>::of(&QComboBox::activated), this,
          [d](int i) { d->onTileChosen(i); });
  if (isPreview) {
    connect(d->m_subcameraCheck, &QCheckBox::clicked, this,
            [d](bool on) { d->onSubcameraClicked(on); });
  } else {
    connect(d->m_presetCombo, QOverload<int>::of(&QComboBox::activated), this,
            [d](int i) { d->onPresetChosen(i); });
    connect(d->m_addPresetBtn, &QToolButton::clicked, this, [d] { d->onAddPreset(); });
    connect(d->m_removePresetBtn, &QToolButton::clicked, this, [d] { d->onRemovePreset(); });
    connect(d->m_folderFld, &RkGui::FileField::pathChanged, this, [d] { d->onFolderEdited(); });
    connect(d->m_nameFld, &QLineEdit::editingFinished, this, [d] { d->onNameEdited(); });
    connect(d->m_formatCombo, QOverload<int>::of(&QComboBox::activated), this,
            [d](int i) { d->onFormatChosen(i); });
    connect(d->m_formatOptionsBtn, &QToolButton::clicked, this, [d] { d->onFormatOptions(); });
    connect(d->m_frameRateFld, &QLineEdit::editingFinished, this, [d] { d->onFrameRateEdited(); });
    connect(d->m_multimediaCombo, QOverload<int>::of(&QComboBox::activated), this,
            [d](int i) { d->onMultimediaChosen(i); });
    connect(d->m_boardCheck, &QCheckBox::clicked, this, [d](bool on) { d->onBoardClicked(on); });
    connect(d->m_editBoardBtn, &QPushButton::clicked, this, [d] { d->onEditBoard(); });
    connect(d->m_renderBtn, &QPushButton::clicked, this,
            [] { RenderCommand::instance()->onRender(); });
    d->loadPresets(QString());
  }

  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  TXsheetHandle *xshHandle  = TApp::instance()->getCurrentXsheet();
  connect(sceneHandle, &TSceneHandle::sceneSwitched, this, [this] {
    if (m_imp->m_presetCombo) m_imp->loadPresets(QString());
    updateField();
  });
  connect(sceneHandle, &TSceneHandle::sceneChanged, this, &OutputSettingsPopup::updateField);
  connect(sceneHandle, &TSceneHandle::nameSceneChanged, this, &OutputSettingsPopup::updateField);
  connect(xshHandle, &TXsheetHandle::xsheetSwitched, this, &OutputSettingsPopup::updateField);
  connect(xshHandle, &TXsheetHandle::xsheetChanged, this, &OutputSettingsPopup::updateField);
  connect(xshHandle, &TXsheetHandle::xsheetCameraChange, this, &OutputSettingsPopup::updateField);
  updateField();
}

OutputSettingsPopup::~OutputSettingsPopup() {
  // Fields finishing their edit while the children go must not reach the
  // state deleted here.
  for (QObject *child : findChildren<QObject *>())
    QObject::disconnect(child, nullptr, this, nullptr);
  QObject::disconnect(TApp::instance()->getCurrentScene(), nullptr, this, nullptr);
  QObject::disconnect(TApp::instance()->getCurrentXsheet(), nullptr, this, nullptr);
  delete m_imp;
}

bool OutputSettingsPopup::isPreview() const { return m_imp->m_isPreview; }

TOutputProperties *OutputSettingsPopup::getProperties() const { return m_imp->props(); }

void OutputSettingsPopup::updateField() { m_imp->load(); }
