#include "convertpopup.h"

#include "checkbox.h"
#include "colorfield.h"
#include "convert2wbn.h"
#include "doublelineedit.h"
#include "filebrowser.h"
#include "filefield.h"
#include "formatsettingspopups.h"
#include "icongenerator.h"
#include "imageutils.h"
#include "intlineedit.h"
#include "kravorasterformats.h"
#include "kravoscene.h"
#include "menuitemhandlers.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tcamera.h"
#include "tenv.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tfiletype.h"
#include "tiio.h"
#include "tlevelio.h"
#include "toutputproperties.h"
#include "tpalette.h"
#include "tproperty.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tsystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

TEnv::StringVar ConvertPopupFileFormat("ConvertPopupFileFormat", "tif");
TEnv::IntVar ConvertPopupBgColorR("ConvertPopupBgColorR", 255);
TEnv::IntVar ConvertPopupBgColorG("ConvertPopupBgColorG", 255);
TEnv::IntVar ConvertPopupBgColorB("ConvertPopupBgColorB", 255);
TEnv::IntVar ConvertPopupBgColorA("ConvertPopupBgColorA", 255);
TEnv::IntVar ConvertPopupSkipExisting("ConvertPopupSkipExisting", 0);
TEnv::IntVar ConvertPopupRemoveDot("ConvertPopupRemoveDot", 1);
TEnv::IntVar ConvertPopupSaveToNopaint("ConvertPopupSaveToNopaint", 1);
TEnv::IntVar ConvertPopupAppendDefaultPalette("ConvertPopupAppendDefaultPalette", 0);
TEnv::IntVar ConvertPopupRemoveUnusedStyles("ConvertPopupRemoveUnusedStyles", 0);
TEnv::IntVar ConvertPopupDpiMode("ConvertPopupDpiMode", 2);
TEnv::DoubleVar ConvertPopupDpiValue("ConvertPopupDpiValue", 72);

namespace {

const QString WbnExtension           = "wbn";
const QString OldLevelToWbnExtension = "Old Level to WBN";

OpenPopupCommandHandler<ConvertPopup> openConvertPopup("MI_ConvertFiles");
// Registered here rather than with the file dialogs, which sit below this
// folder and cannot name the dialog.
OpenPopupCommandHandler<ConvertPopupWithInput> openConvertPopupWithInput(
    "MI_ConvertFileWithInput");

KravoScene *convertScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TFilePath convertDecode(const TFilePath &path) {
  KravoScene *scene = convertScene();
  return scene ? scene->decodeFilePath(path) : path;
}

TLevelP convertLevelInfo(const TFilePath &path) {
  try {
    TLevelReaderP reader(path);
    if (reader) return reader->loadInfo();
  } catch (...) {
    // An unreadable file has no frames to offer.
  }
  return TLevelP();
}

bool isPlainName(const QString &text) {
  return !text.contains('/') && !text.contains('\\') && text != "." && text != ".." &&
         !text.contains(QChar(0));
}

bool isLevelPath(const TFilePath &path) { return TFileType::isLevel(TFileType::getInfo(path)); }

// P's folder, "nopaint", P's name with "_np".
TFilePath nopaintPath(const TFilePath &path) {
  return path.getParentDir() + "nopaint" +
         TFilePath(path.getWideName() + L"_np." + QString::fromStdString(path.getType()).toStdWString());
}

TFilePath paletteOf(const TFilePath &path) { return path.withNoFrame().withType("qsd"); }

std::map<std::string, std::unique_ptr<TPropertyGroup>> &formatPropertiesTable() {
  static std::map<std::string, std::unique_ptr<TPropertyGroup>> table;
  return table;
}

}  // namespace

// ---------------------------------------------------------------------------

class ConvertPopup::Converter final : public QThread {
  int m_skippedCount = 0;
  ConvertPopup *m_parent;
  bool m_saveToNopaintOnlyFlag = false;

  // Raised on the worker; shown on the GUI thread in the order raised.
  enum Kind { Info, Warning };
  void message(Kind kind, const QString &text) {
    QMetaObject::invokeMethod(
        m_parent,
        [kind, text] {
          if (kind == Info)
            RkGui::info(text);
          else
            RkGui::warning(text);
        },
        Qt::QueuedConnection);
  }
  void setLabel(const QString &text) {
    RkGui::ProgressDialog *dialog = m_parent->m_progressDialog;
    QMetaObject::invokeMethod(
        dialog, [dialog, text] { dialog->setLabelText(text); }, Qt::QueuedConnection);
  }
  void setRange(int maximum) {
    RkGui::ProgressDialog *dialog = m_parent->m_progressDialog;
    QMetaObject::invokeMethod(
        dialog, [dialog, maximum] { dialog->setRange(0, maximum); }, Qt::QueuedConnection);
  }

  const Settings &settings() const { return m_parent->m_settings; }
  ImageUtils::FrameTaskNotifier *notifier() const { return m_parent->m_notifier; }

  static void removeQuietly(const TFilePath &path) {
    try {
      TSystem::removeFileOrLevel(path);
    } catch (const TException &) {
      // The writer then reports what stands in its way.
    }
  }

public:
  explicit Converter(ConvertPopup *parent) : m_parent(parent) {}

  int getSkippedCount() const { return m_skippedCount; }

  void run() override {
    const Settings &s = settings();
    const int n       = int(s.fullSources.size());
    if (n == 0 || notifier()->abortTask()) return;
    for (int i = 0; i < n && !notifier()->abortTask(); ++i) {
      const TFilePath &source = s.fullSources[i];
      const QString levelName = QString::fromStdString(source.getLevelName());
      const TFilePath dst     = m_parent->getDestinationFilePath(source);
      m_saveToNopaintOnlyFlag = false;
      if (dst == source) {
        message(Info, tr("Level %1 converting to same file format; skipped.").arg(levelName));
        ++m_skippedCount;
        continue;
      }
      const std::vector<TFilePath> undotted = undottedFrames(dst);
      if (TSystem::doesExistFileOrLevel(dst) || !undotted.empty() || frameFilesExist(source, dst)) {
        if (s.skip) {
          message(Info, tr("Level %1 already exists; skipped.").arg(levelName));
          ++m_skippedCount;
          continue;
        }
        if (m_parent->isSaveWbnBackupToNopaintActive()) {
          const TFilePath np = nopaintPath(dst);
          if (TSystem::doesExistFileOrLevel(np)) {
            removeQuietly(np);
            removeQuietly(paletteOf(np));
          }
          m_saveToNopaintOnlyFlag = true;
        } else {
          removeQuietly(dst);
          // The level name finds dotted and underscored frames only.
          for (const TFilePath &frame : undotted) removeQuietly(frame);
        }
      }
      // A Save In folder that is not there yet is made.
      if (!TSystem::touchParentDir(dst)) {
        message(Warning, tr("It is not possible to create folder : %1")
                             .arg(dst.getParentDir().getQString()));
        notifier()->notifyError();
        continue;
      }
      setLabel(n == 1 ? tr("Converting %1").arg(levelName)
                      : tr("Converting level %1 of %2: %3").arg(i + 1).arg(n).arg(levelName));
      notifier()->notifyFrameCompleted(0);
      convertLevel(source);
    }
  }

  // The pictures of the sequence dst written with "Remove dot before frame
  // number" ("A0001.tif"), which its level name does not find: the files
  // whose names the rule gives back for the number (and letter) they hold.
  std::vector<TFilePath> undottedFrames(const TFilePath &dst) const {
    const Settings &s = settings();
    std::vector<TFilePath> frames;
    if (dst.getDots() != ".." || !s.removeDot) return frames;
    const QString folder = dst.getParentDir().getQString();
    const QRegularExpression pattern(
        "^" + QRegularExpression::escape(QString::fromStdWString(dst.getWideName())) +
        "([0-9]+)([A-Za-z]?)\\." + QRegularExpression::escape(QString::fromStdString(dst.getType())) +
        "$");
    for (const QString &entry : QDir(folder).entryList(QDir::Files, QDir::Name)) {
      const QRegularExpressionMatch match = pattern.match(entry);
      if (!match.hasMatch()) continue;
      bool ok      = false;
      const int n  = match.captured(1).toInt(&ok);
      if (!ok) continue;
      const TFrameId fid(n, match.captured(2));
      const TFilePath frame = ImageUtils::convertedFramePath(dst, fid, s.frameTemplate, true);
      if (frame.withoutParentDir().getQString() == entry) frames.push_back(frame);
    }
    return frames;
  }

  // Whether any picture this conversion would write for source is there
  // already: pictures named without the dot ("A0001.tif") are not found by
  // their level name.
  bool frameFilesExist(const TFilePath &source, const TFilePath &dst) const {
    const Settings &s = settings();
    if (dst.getDots() != ".." || !isLevelPath(source)) return false;
    TFrameId from, to;
    m_parent->getFrameRange(source, from, to);
    const TLevelP level = convertLevelInfo(source);
    if (!level || from.isEmptyFrame() || to.isEmptyFrame()) return false;
    for (const auto &item : *level)
      if (!(item.first < from) && !(to < item.first) &&
          TFileStatus(ImageUtils::convertedFramePath(dst, item.first, s.frameTemplate, s.removeDot))
              .doesExist())
        return true;
    return false;
  }

  void convertLevel(const TFilePath &source) {
    const Settings &s = settings();
    const TFilePath dst = m_parent->getDestinationFilePath(source);
    TFrameId from, to;
    if (isLevelPath(source)) {
      m_parent->getFrameRange(source, from, to);
      if (from.isEmptyFrame() || to.isEmptyFrame()) {
        message(Warning, tr("Level %1 has no frame; skipped.")
                             .arg(QString::fromStdString(source.getLevelName())));
        notifier()->notifyError();
        return;
      }
    }
    QString error;
    if (s.format == WbnExtension && s.wbnMode == m_parent->WbnMode_PaintedFromNonAA) {
      setRange(100);
      const TPaletteP palette = m_parent->readUserProvidedPalette();
      ImageUtils::convertNaa2Wbn(source, dst, from, to, notifier(), palette.getPointer(),
                                 s.removeUnusedStyles, s.dpi, &error);
    } else if (s.format == WbnExtension) {
      convertLevelWithConvert2Wbn(source);
    } else if (s.format == OldLevelToWbnExtension) {
      setRange(100);
      ImageUtils::convertOldLevel2Wbn(source, dst, from, to, notifier(), &error);
    } else {
      setRange(100);
      ImageUtils::convert(source, dst, from, to, s.frameRate, s.properties, notifier(), s.bgColor,
                          s.removeDot, s.frameTemplate, &error);
    }
    if (!error.isEmpty()) message(Warning, error);
    notifier()->notifyLevelCompleted(dst);
  }

  void convertLevelWithConvert2Wbn(const TFilePath &source) {
    std::unique_ptr<Convert2Wbn> builder(m_parent->makeWbnConverter(source));
    const TFilePath out = builder->m_levelOut;
    if (m_saveToNopaintOnlyFlag) builder->m_levelOut = nopaintPath(out);
    std::string error;
    if (!builder->init(error)) {
      message(Warning, QString::fromStdString(error));
      builder->abort();
    } else {
      const int count = builder->getFramesToConvertCount();
      setRange(count);
      // A broken frame is told and counted; the level keeps the others.
      for (int j = 0; j < count; ++j) {
        if (!builder->convertNext(error)) {
          message(Warning, QString::fromStdString(error));
          notifier()->notifyError();
        }
        const bool cancelled = notifier()->abortTask();
        notifier()->notifyFrameCompleted(j);
        if (cancelled) {
          builder->abort();
          break;
        }
      }
    }
    builder.reset();
    if (!m_parent->isSaveWbnBackupToNopaintActive() || m_saveToNopaintOnlyFlag) return;
    if (!TSystem::doesExistFileOrLevel(out)) return;
    const TFilePath np = nopaintPath(out);
    try {
      TSystem::mkDir(np.getParentDir());
    } catch (const TException &) {
      // Checked just below: without the folder there is no backup.
    }
    if (!QFileInfo(np.getParentDir().getQString()).isDir()) return;
    if (TSystem::doesExistFileOrLevel(np)) {
      removeQuietly(np);
      removeQuietly(paletteOf(np));
    }
    try {
      TSystem::copyFile(np, out, true);
      TSystem::copyFile(paletteOf(np), paletteOf(out), true);
    } catch (const TException &e) {
      message(Warning, QString::fromStdWString(e.getMessage()));
    }
  }

  static QString tr(const char *text) { return QObject::tr(text); }
};

// ---------------------------------------------------------------------------

ConvertPopup::ConvertPopup(bool specifyInput)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "Convert")
    , WbnMode_Unpainted(tr("Unpainted wbn"))
    , WbnMode_UnpaintedFromNonAA(tr("Unpainted wbn from non AA source"))
    , WbnMode_PaintedFromTwoImages(tr("Painted wbn from two images"))
    , WbnMode_PaintedFromNonAA(tr("Painted wbn from non AA source"))
    , SameAsPainted(tr("Same as Painted"))
    , CreateNewPalette(tr("Create new palette"))
    , m_notifier(new ImageUtils::FrameTaskNotifier(this)) {
  setObjectName("ConvertPopup");
  setModal(false);
  qRegisterMetaType<TFilePath>("TFilePath");

  m_saveInFileFld = new RkGui::FileField(this, QString());
  m_fileNameFld   = new QLineEdit(this);
  m_fromFld       = new RkGui::IntLineEdit(this, 1);
  m_toFld         = new RkGui::IntLineEdit(this, 1);
  m_fileFormat    = new QComboBox(this);
  m_formatOptions = new QPushButton(tr("Options"), this);
  m_bgColorLabel  = new QLabel(tr("Bg Color:"), this);
  m_bgColorField  = new RkGui::ColorField(this, true, TPixel32::White, 35);
  m_skip          = new RkGui::CheckBox(tr("Skip Existing Files"), this);
  m_removeDotBeforeFrameNumber = new QCheckBox(tr("Remove dot before frame number"), this);
  m_okBtn     = new QPushButton(tr("Convert"), this);
  m_cancelBtn = new QPushButton(tr("Cancel"), this);
  m_okBtn->setDefault(true);

  m_saveInFileFld->setObjectName("SaveInField");
  m_fileNameFld->setObjectName("FileNameField");
  m_fromFld->setObjectName("StartField");
  m_toFld->setObjectName("EndField");
  m_fileFormat->setObjectName("FileFormatCombo");
  m_formatOptions->setObjectName("OptionsButton");
  m_skip->setObjectName("SkipExistingCheckBox");
  m_removeDotBeforeFrameNumber->setObjectName("RemoveDotCheckBox");
  m_okBtn->setObjectName("ConvertButton");

  QStringList formats;
  TImageWriter::getSupportedFormats(formats, true);
  TLevelWriter::getSupportedFormats(formats, true);
  Tiio::Writer::getSupportedFormats(formats, true);
  formats.removeDuplicates();
  m_fileFormat->addItems(formats);
  m_fileFormat->setMaxVisibleItems(15);
  const QString stored = QString::fromStdString(ConvertPopupFileFormat.getValue());
  const int storedIndex = m_fileFormat->findText(stored);
  m_fileFormat->setCurrentIndex(storedIndex >= 0 ? storedIndex : m_fileFormat->findText("tif"));

  m_bgColorField->setColor(TPixel32(ConvertPopupBgColorR, ConvertPopupBgColorG,
                                    ConvertPopupBgColorB, ConvertPopupBgColorA));
  m_skip->setChecked(ConvertPopupSkipExisting != 0);
  m_removeDotBeforeFrameNumber->setChecked(ConvertPopupRemoveDot != 0);

  QFrame *mainFrame = new QFrame(this);
  mainFrame->setObjectName("ConvertMainFrame");
  QVBoxLayout *mainLayout = new QVBoxLayout(mainFrame);
  mainLayout->setContentsMargins(5, 5, 5, 5);
  mainLayout->setSpacing(5);
  QGridLayout *grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(5);
  const int stretches[] = {0, 1, 0, 1, 1};
  for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, stretches[c]);
  int r = 0;
  auto label = [this](const QString &text) {
    QLabel *l = new QLabel(text, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  if (specifyInput) {
    m_convertFileFld = new RkGui::FileField(this, QString(), true);
    m_convertFileFld->setObjectName("ConvertFileField");
    m_convertFileFld->setFileMode(QFileDialog::ExistingFile);
    m_convertFileFld->setFilters(
        {"tif", "png", "tga", "wbn", "gif", "bmp", "avi", "jpg", "rgb", "sgi", "png"});
    grid->addWidget(label(tr("File to convert:")), r, 0);
    grid->addWidget(m_convertFileFld, r++, 1, 1, 4);
    m_okBtn->setEnabled(false);
  }
  grid->addWidget(label(tr("Start:")), r, 0);
  grid->addWidget(m_fromFld, r, 1);
  grid->addWidget(label(tr("  End:")), r, 2);
  grid->addWidget(m_toFld, r++, 3);
  grid->addWidget(label(tr("Save in:")), r, 0);
  grid->addWidget(m_saveInFileFld, r++, 1, 1, 4);
  grid->addWidget(label(tr("File Name:")), r, 0);
  grid->addWidget(m_fileNameFld, r++, 1, 1, 4);
  grid->addWidget(label(tr("File Format:")), r, 0);
  grid->addWidget(m_fileFormat, r, 1, 1, 2);
  grid->addWidget(m_formatOptions, r++, 3);
  m_bgColorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(m_bgColorLabel, r, 0);
  grid->addWidget(m_bgColorField, r++, 1, 1, 4);
  grid->addWidget(m_skip, r++, 1, 1, 4);
  grid->addWidget(m_removeDotBeforeFrameNumber, r++, 1, 1, 4);
  mainLayout->addLayout(grid);
  m_wbnFrame = createWbnSettings();
  m_wbnFrame->hide();
  mainLayout->addWidget(m_wbnFrame);
  mainLayout->addStretch(1);
  topLayout()->addWidget(mainFrame);
  topLayout()->setContentsMargins(5, 5, 5, 5);
  topLayout()->setSpacing(5);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  setMainHeight(220);
  buttonLayout()->setContentsMargins(0, 0, 0, 0);
  buttonLayout()->setSpacing(20);
  addButtonBarWidget(m_okBtn, m_cancelBtn);

  // Not a child: it shows while this dialog is hidden.
  m_progressDialog =
      new RkGui::ProgressDialog("", tr("Cancel"), 0, 0, TApp::instance()->getMainWindow());
  m_progressDialog->setObjectName("ConvertProgressDialog");
  m_progressDialog->setWindowTitle(tr("Convert... "));
  m_progressDialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
  m_progressDialog->setWindowModality(Qt::WindowModal);
  m_progressDialog->hide();

  connect(m_okBtn, &QPushButton::clicked, this, &ConvertPopup::apply);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_formatOptions, &QPushButton::clicked, this, &ConvertPopup::onOptionsClicked);
  connect(m_fileFormat, &QComboBox::currentTextChanged, this, &ConvertPopup::onFormatSelected);
  connect(m_wbnMode, &QComboBox::currentTextChanged, this, &ConvertPopup::onWbnModeSelected);
  connect(m_fromFld, &QLineEdit::editingFinished, this, &ConvertPopup::onRangeChanged);
  connect(m_toFld, &QLineEdit::editingFinished, this, &ConvertPopup::onRangeChanged);
  if (m_convertFileFld)
    connect(m_convertFileFld, &RkGui::FileField::pathChanged, this, &ConvertPopup::onFileInChanged);
  connect(m_antialias, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ConvertPopup::onAntialiasSelected);
  connect(m_palettePath, &RkGui::FileField::pathChanged, this,
          &ConvertPopup::onPalettePathChanged);
  connect(m_dpiMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ConvertPopup::onDpiModeSelected);
  connect(m_notifier, &ImageUtils::FrameTaskNotifier::levelCompleted, this,
          &ConvertPopup::onLevelConverted);
  connect(m_notifier, &ImageUtils::FrameTaskNotifier::frameCompleted, m_progressDialog,
          &RkGui::ProgressDialog::setValue);
  connect(m_progressDialog, &RkGui::ProgressDialog::canceled, m_notifier,
          &ImageUtils::FrameTaskNotifier::onCancelTask);
  onWbnModeSelected(m_wbnMode->currentText());
}

QFrame *ConvertPopup::createWbnSettings() {
  QFrame *frame = new QFrame(this);
  frame->setObjectName("SolidLineFrame");
  m_wbnMode = new QComboBox(frame);
  m_wbnMode->setObjectName("WbnModeCombo");
  m_wbnMode->addItems({WbnMode_Unpainted, WbnMode_UnpaintedFromNonAA, WbnMode_PaintedFromTwoImages,
                       WbnMode_PaintedFromNonAA});
  m_unpaintedFolderLabel = new QLabel(tr("Unpainted File Folder:"), frame);
  m_unpaintedFolder      = new RkGui::FileField(frame, SameAsPainted, true);
  m_suffixLabel          = new QLabel(tr(" Unpainted File Suffix:"), frame);
  m_unpaintedSuffix      = new QLineEdit("_np", frame);
  m_unpaintedSuffix->setObjectName("UnpaintedSuffixField");
  m_unpaintedSuffix->setMaximumWidth(40);
  m_applyAutoclose = new QCheckBox(tr("Apply Autoclose"), frame);
  m_antialias      = new QComboBox(frame);
  m_antialias->addItems({tr("Keep Original Antialiasing"), tr("Add Antialiasing with Intensity:"),
                         tr("Remove Antialiasing using Threshold:")});
  m_antialiasIntensity = new RkGui::IntLineEdit(frame, 50, 0, 100);
  m_antialiasIntensity->setEnabled(false);
  m_palettePath = new RkGui::FileField(frame, CreateNewPalette, true);
  m_palettePath->setObjectName("PaletteField");
  m_palettePath->setMinimumWidth(300);
  m_palettePath->setFileMode(QFileDialog::ExistingFile);
  m_palettePath->setFilters({"qsd"});
  m_tolerance          = new RkGui::IntLineEdit(frame, 0, 0, 255);
  m_removeUnusedStyles = new QCheckBox(tr("Remove Unused Styles from Input Palette"), frame);
  m_removeUnusedStyles->setObjectName("RemoveUnusedStylesCheckBox");
  m_appendDefaultPalette = new QCheckBox(tr("Append Default Palette"), frame);
  m_appendDefaultPalette->setToolTip(
      tr("When activated, styles of the default palette\n($KRAVOSTUDIOPALETTE\\cleanup_default.qsd) "
         "will \nbe appended to the palette after conversion in \norder to save the effort of "
         "creating styles \nbefore color designing."));
  m_saveBackupToNopaint = new QCheckBox(tr("Save Backup to \"nopaint\" Folder"), frame);
  m_saveBackupToNopaint->setObjectName("SaveBackupCheckBox");
  m_dpiMode = new QComboBox(frame);
  m_dpiMode->addItems({tr("Image DPI"), tr("Current Camera DPI"), tr("Custom DPI")});
  m_dpiMode->setToolTip(
      tr("Specify the policy for setting DPI of converted wbn. \nIf you select the \"Image DPI\" "
         "option and the source image does not \ncontain the dpi information, then the current "
         "camera dpi will be used.\n"));
  m_dpiFld = new RkGui::DoubleLineEdit(frame, ConvertPopupDpiValue, 1, 10000);
  m_dpiMode->setCurrentIndex(std::max(0, std::min(2, int(ConvertPopupDpiMode))));
  m_dpiFld->setEnabled(m_dpiMode->currentIndex() == 2);

  m_removeUnusedStyles->setChecked(ConvertPopupRemoveUnusedStyles != 0);
  m_appendDefaultPalette->setChecked(ConvertPopupAppendDefaultPalette != 0);
  m_saveBackupToNopaint->setChecked(ConvertPopupSaveToNopaint != 0);

  QGridLayout *grid = new QGridLayout(frame);
  const int stretches[] = {0, 1, 0, 0};
  for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, stretches[c]);
  auto label = [frame](const QString &text) {
    QLabel *l = new QLabel(text, frame);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  m_unpaintedFolderLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_suffixLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(label(tr("Mode:")), 0, 0);
  grid->addWidget(m_wbnMode, 0, 1);
  grid->addWidget(m_unpaintedFolderLabel, 1, 0);
  grid->addWidget(m_unpaintedFolder, 1, 1);
  grid->addWidget(m_suffixLabel, 1, 2);
  grid->addWidget(m_unpaintedSuffix, 1, 3);
  grid->addWidget(m_applyAutoclose, 2, 1, 1, 3);
  grid->addWidget(label(tr("Antialias:")), 3, 0);
  grid->addWidget(m_antialias, 3, 1);
  grid->addWidget(m_antialiasIntensity, 3, 2);
  grid->addWidget(label(tr("Palette:")), 4, 0);
  grid->addWidget(m_palettePath, 4, 1);
  grid->addWidget(label(tr("Tolerance:")), 4, 2);
  grid->addWidget(m_tolerance, 4, 3);
  grid->addWidget(m_removeUnusedStyles, 5, 1, 1, 3);
  grid->addWidget(m_appendDefaultPalette, 6, 1, 1, 3);
  grid->addWidget(m_saveBackupToNopaint, 7, 1, 1, 3);
  grid->addWidget(label(tr("Dpi:")), 8, 0);
  grid->addWidget(m_dpiMode, 8, 1);
  grid->addWidget(m_dpiFld, 8, 2);
  return frame;
}

ConvertPopup::~ConvertPopup() {
  // A running worker reads this dialog's settings and notifier: stop it and
  // wait before they go.
  if (m_converter) {
    m_notifier->onCancelTask();
    m_converter->wait();
    delete m_converter;
    m_converter = nullptr;
    QApplication::restoreOverrideCursor();
  }
  delete m_progressDialog;
}

ConvertPopup *ConvertPopup::browserInstance() {
  static ConvertPopup *popup = new ConvertPopup;
  return popup;
}

void ConvertPopup::setMainHeight(int height) {
  // A floor, not a fixed height: the colour field and the wbn block must
  // not be cut off, and the dialog follows its layout's size.
  if (QWidget *frame = findChild<QWidget *>("ConvertMainFrame")) frame->setMinimumHeight(height);
}

QString ConvertPopup::getWbnMode() const { return m_wbnMode->currentText(); }

void ConvertPopup::setFiles(const std::vector<TFilePath> &paths) {
  m_okBtn->setEnabled(true);
  m_fileFormat->setEnabled(true);
  for (const QString &entry : {QString("svg"), OldLevelToWbnExtension}) {
    const int index = m_fileFormat->findText(entry);
    if (index >= 0) m_fileFormat->removeItem(index);
  }
  enum { FullColor, Vector, OldLevel, ColorMapped } kind = FullColor;
  for (const TFilePath &path : paths) {
    const int type = TFileType::getInfo(path);
    if (type & TFileType::RASTER_IMAGE) continue;
    const std::string ext = QString::fromStdString(path.getType()).toLower().toStdString();
    if (type & TFileType::VECTOR_IMAGE)
      kind = Vector;
    else if (ext == "kvx" || ext == "kvu")
      kind = OldLevel;
    else
      kind = ColorMapped;
    break;
  }
  auto selectLocked = [this](const QString &entry) {
    if (m_fileFormat->findText(entry) < 0) m_fileFormat->addItem(entry);
    m_fileFormat->setCurrentIndex(m_fileFormat->findText(entry));
    m_fileFormat->setEnabled(false);
    onFormatSelected(entry);
  };
  if (kind == FullColor) {
    if (m_fileFormat->findText(WbnExtension) < 0) m_fileFormat->addItem(WbnExtension);
  } else if (kind == Vector) {
    selectLocked("svg");
  } else if (kind == OldLevel) {
    selectLocked(OldLevelToWbnExtension);
  } else {
    const int index = m_fileFormat->findText(WbnExtension);
    if (index >= 0) m_fileFormat->removeItem(index);
  }

  m_srcFilePaths = paths;
  m_imageDpi     = 0;
  if (paths.size() == 1) {
    setWindowTitle(tr("Convert 1 Level"));
    m_fileNameFld->setEnabled(true);
    m_fromFld->setText("");
    m_toFld->setText("");
    m_fromFld->setEnabled(false);
    m_toFld->setEnabled(false);
    try {
      TLevelReaderP reader(paths[0]);
      if (reader) {
        const TLevelP level = reader->loadInfo();
        if (level && level->getFrameCount() > 0) {
          const int first = level->begin()->first.getNumber();
          const int last  = level->getTable()->rbegin()->first.getNumber();
          if (first >= 0 && last >= 0) {
            m_fromFld->setEnabled(true);
            m_toFld->setEnabled(true);
            m_fromFld->setValue(first);
            m_toFld->setValue(last);
          }
          const TSmartPointerT<TImageReader> frameReader =
              reader->getFrameReader(level->begin()->first);
          const TImageP image = frameReader ? frameReader->load() : TImageP();
          if (image) {
            double dpix = 0, dpiy = 0;
            if (TRasterImageP ri = image)
              ri->getDpi(dpix, dpiy);
            else if (TKravoImageP ki = image)
              ki->getDpi(dpix, dpiy);
            m_imageDpi = dpix;
          }
        }
      }
    } catch (...) {
      // An unreadable source converts whole; the thread reports it.
    }
    m_fileNameFld->setText(QString::fromStdWString(paths[0].getWideName()));
  } else {
    setWindowTitle(tr("Convert %1 Levels").arg(paths.size()));
    m_fromFld->setText("");
    m_toFld->setText("");
    m_fileNameFld->setText("");
    m_fromFld->setEnabled(false);
    m_toFld->setEnabled(false);
    m_fileNameFld->setEnabled(false);
  }
  if (!paths.empty()) m_saveInFileFld->setPath(paths[0].getParentDir().getQString());
  m_palettePath->setPath(CreateNewPalette);
  m_removeUnusedStyles->setEnabled(false);
  onDpiModeSelected(m_dpiMode->currentIndex());
}

void ConvertPopup::onFileInChanged() {
  const TFilePath path = convertDecode(TFilePath(m_convertFileFld->getPath()));
  setFiles({path});
}

void ConvertPopup::onFormatChanged(const QString &format) {
  if (format == "avi" || format == "kvx" || format == WbnExtension ||
      format == OldLevelToWbnExtension) {
    m_removeDotBeforeFrameNumber->setChecked(false);
    m_removeDotBeforeFrameNumber->setEnabled(false);
  } else {
    m_removeDotBeforeFrameNumber->setEnabled(true);
    if (format == "tga") m_removeDotBeforeFrameNumber->setChecked(true);
  }
}

void ConvertPopup::onFormatSelected(const QString &format) {
  onFormatChanged(format);
  const bool wbn = format == WbnExtension, oldLevel = format == OldLevelToWbnExtension;
  m_formatOptions->setVisible(!wbn && !oldLevel);
  if (format == "svg" || wbn || oldLevel) {
    m_bgColorLabel->hide();
    m_bgColorField->hide();
    m_wbnFrame->setVisible(wbn);
    if (wbn) {
      setMainHeight(425);
      onWbnModeSelected(getWbnMode());
    } else {
      setMainHeight(220);
    }
  } else {
    m_bgColorLabel->show();
    m_bgColorField->show();
    m_wbnFrame->hide();
    setMainHeight(220);
  }
}

void ConvertPopup::onWbnModeSelected(const QString &mode) {
  const bool twoImages = mode == WbnMode_PaintedFromTwoImages;
  const bool nonAA     = mode == WbnMode_PaintedFromNonAA;
  for (QWidget *w : std::initializer_list<QWidget *>{m_unpaintedFolderLabel, m_unpaintedFolder,
                                                     m_suffixLabel, m_unpaintedSuffix})
    w->setEnabled(twoImages);
  m_antialias->setEnabled(!nonAA);
  m_tolerance->setEnabled(!nonAA);
  m_appendDefaultPalette->setEnabled(!nonAA);
  onPalettePathChanged();
  m_saveBackupToNopaint->setEnabled(mode == WbnMode_Unpainted);
}

void ConvertPopup::onPalettePathChanged() {
  m_removeUnusedStyles->setEnabled(getWbnMode() == WbnMode_PaintedFromNonAA &&
                                   m_palettePath->getPath() != CreateNewPalette);
}

void ConvertPopup::onAntialiasSelected(int index) { m_antialiasIntensity->setEnabled(index != 0); }

void ConvertPopup::onDpiModeSelected(int index) {
  m_dpiFld->setEnabled(index == 2);
  if (index == 2) {
    m_dpiFld->setValue(ConvertPopupDpiValue);
    return;
  }
  double cameraDpi = 72;
  if (KravoScene *scene = convertScene())
    if (TCamera *camera = scene->getCurrentCamera()) cameraDpi = camera->getDpi().x;
  m_dpiFld->setValue(index == 0 && m_imageDpi != 0 ? m_imageDpi : cameraDpi);
}

void ConvertPopup::onRangeChanged() {
  if (m_srcFilePaths.empty()) return;
  const TLevelP level = convertLevelInfo(m_srcFilePaths[0]);
  if (!level || level->getFrameCount() == 0) return;
  const TFrameId first = level->begin()->first, last = level->getTable()->rbegin()->first;
  const int lastNumber = last.isNoFrame() ? 1 : last.getNumber();
  if (m_toFld->getValue() > lastNumber) m_toFld->setValue(lastNumber);
  if (m_fromFld->getValue() < first.getNumber()) m_fromFld->setValue(first.getNumber());
}

void ConvertPopup::captureSettings() {
  Settings &s = m_settings;
  s.sources   = m_srcFilePaths;
  s.fullSources.clear();
  for (const TFilePath &path : m_srcFilePaths) s.fullSources.push_back(convertDecode(path));
  s.saveInText   = m_saveInFileFld->getPath();
  s.saveInFolder = s.saveInText.isEmpty() ? TFilePath() : convertDecode(TFilePath(s.saveInText));
  s.fileName     = m_fileNameFld->text();
  s.format       = m_fileFormat->currentText();
  s.properties   = getFormatProperties(s.format.toStdString());
  s.skip         = m_skip->isChecked();
  s.removeDot    = m_removeDotBeforeFrameNumber->isChecked();
  s.saveBackup   = m_saveBackupToNopaint->isChecked();
  s.appendDefaultPalette = m_appendDefaultPalette->isChecked();
  s.removeUnusedStyles   = m_removeUnusedStyles->isChecked();
  s.autoclose            = m_applyAutoclose->isChecked();
  s.rangeEnabled         = m_fromFld->isEnabled() && m_toFld->isEnabled();
  s.startText            = m_fromFld->text();
  s.endText              = m_toFld->text();
  s.bgColor              = m_bgColorField->getColor();
  s.wbnMode              = getWbnMode();
  s.unpaintedFolderText  = m_unpaintedFolder->getPath();
  s.unpaintedSuffix      = m_unpaintedSuffix->text();
  s.tolerance            = m_tolerance->getValue();
  s.antialiasIndex       = m_antialias->currentIndex();
  s.antialiasValue       = m_antialiasIntensity->getValue();
  s.paletteText          = m_palettePath->getPath();
  s.palettePath =
      s.paletteText == CreateNewPalette ? TFilePath() : convertDecode(TFilePath(s.paletteText));
  s.dpi           = m_dpiFld->getValue();
  s.frameRate     = 24;
  s.frameTemplate = TFrameId();
  if (KravoScene *scene = convertScene()) {
    const TOutputProperties *output = scene->getProperties()->getOutputProperties();
    s.frameRate     = output->getFrameRate();
    s.frameTemplate = output->formatTemplateFId();
  }
}

TFilePath ConvertPopup::getDestinationFilePath(const TFilePath &source) const {
  const Settings &s = m_settings;
  const TFilePath folder = s.saveInText.isEmpty() ? source.getParentDir() : s.saveInFolder;
  const QString ext = s.format == OldLevelToWbnExtension ? WbnExtension : s.format;
  const std::wstring name =
      s.fileName.isEmpty() ? source.getWideName() : s.fileName.toStdWString();
  TFilePath dst = TFilePath(name + L"." + ext.toStdWString());
  if (isLevelPath(source) && !TFileType::isLevel(TFileType::getInfoFromExtension(ext.toStdString())))
    dst = dst.withFrame(TFrameId(TFrameId::EMPTY_FRAME));
  return folder + dst;
}

void ConvertPopup::getFrameRange(const TFilePath &source, TFrameId &from, TFrameId &to) const {
  from = to = TFrameId(TFrameId::EMPTY_FRAME);
  if (!isLevelPath(source)) return;
  const TLevelP level = convertLevelInfo(source);
  if (!level || level->getFrameCount() == 0) return;
  const TFrameId first = level->begin()->first, last = level->getTable()->rbegin()->first;
  from = first;
  to   = last;
  if (m_settings.sources.size() != 1) return;
  auto clamp = [&](int n) { return std::max(first, std::min(last, TFrameId(n))); };
  bool ok        = false;
  const int start = m_settings.startText.toInt(&ok, 10);
  if (ok && TFrameId(start) > from) from = clamp(start);
  const int end = m_settings.endText.toInt(&ok, 10);
  if (ok && TFrameId(end) < to) to = clamp(end);
}

TPropertyGroup *ConvertPopup::getFormatProperties(const std::string &ext) {
  std::unique_ptr<TPropertyGroup> &group = formatPropertiesTable()[ext];
  if (!group) group.reset(Tiio::makeWriterProperties(ext));
  return group.get();
}

TPaletteP ConvertPopup::readUserProvidedPalette() const {
  const Settings &s = m_settings;
  if (s.paletteText == CreateNewPalette || s.format != WbnExtension) return TPaletteP();
  try {
    if (TPaletteP palette = KravoRasterFormats::loadPalette(s.palettePath)) return palette;
  } catch (...) {
    // Reported below, as a missing file is.
  }
  const QString text = tr("Warning: Can't read palette '%1' ").arg(s.paletteText);
  QMetaObject::invokeMethod(
      const_cast<ConvertPopup *>(this), [text] { RkGui::warning(text); }, Qt::QueuedConnection);
  return TPaletteP();
}

bool ConvertPopup::isSaveWbnBackupToNopaintActive() const {
  return m_settings.format == WbnExtension && m_settings.wbnMode == WbnMode_Unpainted &&
         m_settings.saveBackup;
}

Convert2Wbn *ConvertPopup::makeWbnConverter(const TFilePath &source) const {
  const Settings &s = m_settings;
  TFilePath unpainted;
  if (s.wbnMode == WbnMode_PaintedFromTwoImages) {
    const TFilePath folder = s.unpaintedFolderText == SameAsPainted
                                 ? source.getParentDir()
                                 : TFilePath(s.unpaintedFolderText);
    unpainted = convertDecode(source.withParentDir(folder).withName(
        source.getWideName() + s.unpaintedSuffix.toStdWString()));
  }
  const bool range = s.sources.size() == 1 && s.rangeEnabled;
  // An empty Save-in means the source's folder, as for every other format.
  const TFilePath outFolder = s.saveInText.isEmpty() ? source.getParentDir() : s.saveInFolder;
  return new Convert2Wbn(source, unpainted, outFolder, s.fileName,
                         range ? s.startText.toInt() : -1, range ? s.endText.toInt() : -1,
                         s.autoclose, s.palettePath, s.tolerance, s.antialiasIndex,
                         s.antialiasValue, s.wbnMode == WbnMode_UnpaintedFromNonAA,
                         s.appendDefaultPalette, s.dpi);
}

void ConvertPopup::onOptionsClicked() {
  const std::string ext = m_fileFormat->currentText().toStdString();
  TPropertyGroup *group = getFormatProperties(ext);
  KravoScene *scene     = convertScene();
  TFrameId *tmpl =
      scene ? &scene->getProperties()->getOutputProperties()->formatTemplateFId() : nullptr;
  openFormatSettingsPopup(this, ext, group, tmpl, false,
                          m_srcFilePaths.size() == 1 ? m_srcFilePaths[0] : TFilePath());
}

void ConvertPopup::apply() {
  if (m_isConverting) return;
  if (m_srcFilePaths.size() == 1 && m_fileNameFld->text().isEmpty()) {
    RkGui::warning(tr("No output filename specified: please choose a valid level name."));
    return;
  }
  const bool twoImages = m_fileFormat->currentText() == WbnExtension &&
                         getWbnMode() == WbnMode_PaintedFromTwoImages;
  if (twoImages && m_unpaintedSuffix->text().isEmpty()) {
    RkGui::warning(tr("No unpainted suffix specified: cannot convert."));
    return;
  }
  // Typed names stay names: the files are written in the Save-in folder.
  for (const QString &typed : {m_fileNameFld->text(), m_unpaintedSuffix->text()})
    if (!isPlainName(typed)) {
      RkGui::warning(tr("The name \"%1\" is not valid: it cannot hold a folder.").arg(typed));
      return;
    }
  const TPixel32 bg = m_bgColorField->getColor();
  ConvertPopupFileFormat           = m_fileFormat->currentText().toStdString();
  ConvertPopupBgColorR             = bg.r;
  ConvertPopupBgColorG             = bg.g;
  ConvertPopupBgColorB             = bg.b;
  ConvertPopupBgColorA             = bg.m;
  ConvertPopupSkipExisting         = m_skip->isChecked() ? 1 : 0;
  ConvertPopupRemoveDot            = m_removeDotBeforeFrameNumber->isChecked() ? 1 : 0;
  ConvertPopupSaveToNopaint        = m_saveBackupToNopaint->isChecked() ? 1 : 0;
  ConvertPopupAppendDefaultPalette = m_appendDefaultPalette->isChecked() ? 1 : 0;
  ConvertPopupRemoveUnusedStyles   = m_removeUnusedStyles->isChecked() ? 1 : 0;
  ConvertPopupDpiMode              = m_dpiMode->currentIndex();
  if (m_dpiMode->currentIndex() == 2) ConvertPopupDpiValue = m_dpiFld->getValue();

  captureSettings();
  close();
  m_isConverting = true;
  m_progressDialog->reset();
  m_progressDialog->setLabelText("");
  m_progressDialog->setRange(0, 0);
  m_progressDialog->show();
  m_notifier->reset();
  QApplication::setOverrideCursor(Qt::WaitCursor);

  m_converter = new Converter(this);
  connect(m_converter, &QThread::finished, this, &ConvertPopup::onConvertFinished);
  // A suffix without underscore names unpainted frames as "a_np_0001", read
  // only with the underscore rule on (as it is unless something left it off).
  if (twoImages && !m_unpaintedSuffix->text().contains('_'))
    TFilePath::setUnderscoreFormatAllowed(true);
  m_converter->start(QThread::InheritPriority);
}

void ConvertPopup::onLevelConverted(const TFilePath &path) {
  IconGenerator::instance()->invalidate(path, TFrameId(TFrameId::NO_FRAME));
}

void ConvertPopup::onConvertFinished() {
  if (!m_converter) return;
  m_converter->wait();
  m_isConverting = false;
  const Settings &s = m_settings;
  if (!s.sources.empty() && TFilePath(s.saveInText) == s.sources[0].getParentDir())
    FileBrowser::refreshFolder(s.sources[0].getParentDir());
  m_progressDialog->hide();
  QApplication::restoreOverrideCursor();
  const int e = m_notifier->getErrorCount(), k = m_converter->getSkippedCount();
  if (e == 0 && k > 0)
    RkGui::warning(tr("%1 level(s) skipped").arg(k));
  else if (e > 0 && k == 0)
    RkGui::error(tr("Convert completed with %1 error(s) ").arg(e));
  else if (e > 0 && k > 0)
    RkGui::error(tr("Convert completed with %1 error(s) and %2 level(s) skipped").arg(e).arg(k));
  delete m_converter;
  m_converter = nullptr;
}
