#include "convertfolderpopup.h"

#include "filebrowserhooks.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "checkbox.h"
#include "filefield.h"
#include "icongenerator.h"
#include "imageutils.h"
#include "progressdialog.h"
#include "replacingfile.h"

#include "kravoscene.h"
#include "tscenehandle.h"

#include "texception.h"
#include "tfiletype.h"
#include "timage.h"
#include "tlevelio.h"
#include "tsystem.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMetaType>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>

#include <exception>

namespace {

QString convertFolderBoolText(bool value) { return value ? "True" : "False"; }

// Moves the existing result dst to an unused hidden name beside it.
bool convertFolderSetAside(const TFilePath &dst, TFilePath &aside) {
  const QString folder = dst.getParentDir().getQString();
  const QString name   = QString::fromStdWString(dst.withoutParentDir().getWideString());
  for (int i = 0; i < 1000; ++i) {
    const QString candidate =
        QDir(folder).filePath(QString(".%1.replaced%2").arg(name).arg(i ? QString::number(i) : ""));
    if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) continue;
    try {
      TSystem::renameFile(TFilePath(candidate), dst, false);
      aside = TFilePath(candidate);
      return true;
    } catch (const TException &) {
      return false;
    }
  }
  return false;
}

// After the conversion: the set-aside result is dropped when its successor
// was written, and put back otherwise.
void convertFolderSettle(const TFilePath &dst, const TFilePath &aside, bool converted) {
  try {
    if (converted)
      TSystem::deleteFile(aside);
    else
      TSystem::renameFile(dst, aside, true);
  } catch (const TException &) {
    // Left where it is under its hidden name rather than lost.
  }
}

TFilePath convertFolderDecode(const TFilePath &path) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->decodeFilePath(path) : path;
}

}  // namespace

// Converter

ConvertFolderPopup::Converter::Converter(ConvertFolderPopup *parent, QString logTxt,
                                         std::vector<TFilePath> srcPaths, TFilePath folder,
                                         bool skipExisting,
                                         ImageUtils::FrameTaskNotifier *notifier)
    : m_parent(parent)
    , m_logTxt(std::move(logTxt))
    , m_srcPaths(std::move(srcPaths))
    , m_folder(std::move(folder))
    , m_skipExisting(skipExisting)
    , m_notifier(notifier) {}

void ConvertFolderPopup::Converter::run() {
  const int n = int(m_srcPaths.size());
  const QDir base(m_folder.getQString());

  if (m_notifier->abortTask()) {
    m_logTxt += ConvertFolderPopup::tr("Convert aborted.\n");
    m_aborted = true;
    return;
  }
  for (int i = 1; i <= n; ++i) {
    const TFilePath &src = m_srcPaths[i - 1];
    const QString rel    = base.relativeFilePath(src.getQString());
    const TFilePath dst  = getDestinationFilePath(src);

    bool convert = true;
    // The result being replaced waits aside until its successor is written,
    // so a conversion that fails gives it back instead of losing it.
    TFilePath setAside;
    if (TSystem::doesExistFileOrLevel(dst)) {
      if (m_skipExisting) {
        m_logTxt +=
            ConvertFolderPopup::tr("Level %1 already exists; skipped.\n").arg(dst.getQString());
        ++m_skippedCount;
        convert = false;
      } else if (!convertFolderSetAside(dst, setAside)) {
        m_logTxt += ConvertFolderPopup::tr("Failed to remove existing level %1; skipped.\n")
                        .arg(dst.getQString());
        ++m_skippedCount;
        convert = false;
      }
    }
    if (convert) {
      const QString label =
          ConvertFolderPopup::tr("Converting level %1 of %2: %3").arg(i).arg(n).arg(rel);
      // Queued: the label is set on the GUI thread, and dropped with the dialog.
      ConvertFolderPopup *parent = m_parent;
      QMetaObject::invokeMethod(
          parent, [parent, label]() { parent->setProgressLabel(label); }, Qt::QueuedConnection);
      const int doneBefore = m_doneCount;
      convertLevel(src);
      if (!setAside.isEmpty()) convertFolderSettle(dst, setAside, m_doneCount > doneBefore);
    }

    if (m_notifier->abortTask()) {
      m_logTxt += ConvertFolderPopup::tr("Convert aborted.\n");
      m_aborted = true;
      return;
    }
  }
}

void ConvertFolderPopup::Converter::convertLevel(const TFilePath &sourceFilePath) {
  const TFilePath dst = getDestinationFilePath(sourceFilePath);
  TFrameId from(TFrameId::EMPTY_FRAME), to(TFrameId::EMPTY_FRAME);

  if (TFileType::isLevel(TFileType::getInfo(sourceFilePath))) {
    getFrameRange(sourceFilePath, from, to);
    if (from.isEmptyFrame() || to.isEmptyFrame()) {
      m_logTxt += ConvertFolderPopup::tr("Level %1 has no frame; skipped.")
                      .arg(sourceFilePath.getQString()) +
                  "\n";
      m_notifier->notifyError();
      return;
    }
  }

  QString errorText;
  if (!ImageUtils::convertOldLevel2Wbn(sourceFilePath, dst, from, to, m_notifier, &errorText)) {
    // Counted on the notifier already; the log says which level and why.
    m_logTxt += ConvertFolderPopup::tr("Failed to convert level %1: %2\n")
                    .arg(sourceFilePath.getQString(), errorText);
    return;
  }
  ++m_doneCount;
  m_notifier->notifyLevelCompleted(dst);
}

// ConvertFolderPopup

ConvertFolderPopup::ConvertFolderPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "ConvertKVXInFolder") {
  setModal(false);
  setWindowTitle(tr("Convert KVX In Folder"));

  m_okBtn     = new QPushButton(tr("Convert"), this);
  m_cancelBtn = new QPushButton(tr("Cancel"), this);
  m_okBtn->setObjectName("ConvertFolderConvertButton");
  m_cancelBtn->setObjectName("ConvertFolderCancelButton");
  m_notifier       = new ImageUtils::FrameTaskNotifier(this);
  m_progressDialog = new RkGui::ProgressDialog("", tr("Cancel"), 0, 0, nullptr,
                                               Qt::Dialog | Qt::WindowTitleHint);
  m_progressDialog->setWindowTitle(tr("Convert KVX in Folder"));
  m_progressDialog->setWindowModality(Qt::WindowModal);
  m_progressDialog->setObjectName("ConvertFolderProgressDialog");

  m_skip      = new RkGui::CheckBox(tr("Skip Existing Files"), this);
  m_subfolder = new RkGui::CheckBox(tr("Apply to Subfolder"), this);
  m_skip->setObjectName("ConvertFolderSkip");
  m_subfolder->setObjectName("ConvertFolderSubfolder");
  m_skip->setChecked(false);
  m_subfolder->setChecked(false);
  // Typed or browsed: the field stays editable.
  m_convertFolderFld = new RkGui::FileField(nullptr, QString(), false, false, true);
  m_convertFolderFld->setFileMode(QFileDialog::Directory);
  m_convertFolderFld->setObjectName("ConvertFolderField");
  m_srcFileList = new QListWidget(this);
  m_srcFileList->setObjectName("ConvertFolderList");

  m_topLayout->setContentsMargins(5, 5, 5, 5);
  m_topLayout->setSpacing(5);
  {
    auto *folderLay = new QHBoxLayout();
    folderLay->setContentsMargins(0, 0, 0, 0);
    folderLay->addWidget(new QLabel(tr("Folder to convert:"), this), 0);
    folderLay->addWidget(m_convertFolderFld, 1);
    m_topLayout->addLayout(folderLay, 0);

    auto *listLay   = new QHBoxLayout();
    auto *optionLay = new QVBoxLayout();
    listLay->setContentsMargins(0, 0, 0, 0);
    optionLay->setContentsMargins(0, 0, 0, 0);
    optionLay->addWidget(m_skip, 0);
    optionLay->addWidget(m_subfolder, 0);
    optionLay->addStretch(1);
    listLay->addLayout(optionLay, 0);
    listLay->addWidget(m_srcFileList, 1);
    m_topLayout->addLayout(listLay, 1);
  }
  m_buttonLayout->setContentsMargins(0, 0, 0, 0);
  m_buttonLayout->setSpacing(20);
  m_buttonLayout->addWidget(m_okBtn);
  m_buttonLayout->addWidget(m_cancelBtn);

  qRegisterMetaType<TFilePath>("TFilePath");

  connect(m_okBtn, &QPushButton::clicked, this, &ConvertFolderPopup::apply);
  connect(m_cancelBtn, &QPushButton::clicked, this, &ConvertFolderPopup::reject);
  connect(m_notifier, &ImageUtils::FrameTaskNotifier::frameCompleted, m_progressDialog,
          &RkGui::ProgressDialog::setValue);
  connect(m_notifier, &ImageUtils::FrameTaskNotifier::levelCompleted, this,
          &ConvertFolderPopup::onLevelConverted);
  connect(m_progressDialog, &RkGui::ProgressDialog::canceled, m_notifier,
          &ImageUtils::FrameTaskNotifier::onCancelTask);
  connect(m_convertFolderFld, &RkGui::FileField::pathChanged, this,
          &ConvertFolderPopup::onFileInFolderChanged);
  connect(m_skip, &QAbstractButton::clicked, this, &ConvertFolderPopup::onSkipChanged);
  connect(m_subfolder, &QAbstractButton::clicked, this, &ConvertFolderPopup::onSubfolderChanged);
}

ConvertFolderPopup::~ConvertFolderPopup() {
  if (m_converter) {
    // Nothing of the run may reach this dialog any more; the thread reads the
    // notifier, which dies with the dialog, so it must end first.
    disconnect(m_converter, nullptr, this, nullptr);
    m_notifier->onCancelTask();
    m_converter->wait();
    delete m_converter;
    m_converter = nullptr;
    QApplication::restoreOverrideCursor();
  }
  delete m_progressDialog;
}

TFilePath ConvertFolderPopup::decodedFolder() const {
  return convertFolderDecode(TFilePath(m_convertFolderFld->getPath()));
}

TFilePath ConvertFolderPopup::getDestinationFilePath(const TFilePath &sourceFilePath) {
  return sourceFilePath.withNoFrame().withType("wbn");
}

void ConvertFolderPopup::getFrameRange(const TFilePath &sourceFilePath, TFrameId &from,
                                       TFrameId &to) {
  from = to = TFrameId(TFrameId::EMPTY_FRAME);
  if (!TFileType::isLevel(TFileType::getInfo(sourceFilePath))) return;
  try {
    TLevelReaderP reader(sourceFilePath);
    if (!reader) return;
    const TLevelP level = reader->loadInfo();
    if (!level || level->getFrameCount() == 0) return;
    from = level->getTable()->begin()->first;
    to   = level->getTable()->rbegin()->first;
  } catch (const TException &) {
    // A level that cannot be read has no frames to convert.
  } catch (const std::exception &) {
  }
}

void ConvertFolderPopup::setFiles() {
  if (m_convertFolderFld->getPath().isEmpty()) {
    m_srcFilePaths.clear();
    m_srcFileList->clear();
    return;
  }
  const TFilePath folder = decodedFolder();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  TFilePathSet paths;
  try {
    if (m_subfolder->isChecked())
      TSystem::readDirectoryTree(paths, folder, true, true);
    else
      TSystem::readDirectory(paths, folder, true, true, false);
  } catch (const TException &) {
    // A folder that cannot be read lists nothing.
    paths.clear();
  }

  m_srcFilePaths.clear();
  QStringList targetItems, skippedItems;
  for (const TFilePath &path : paths) {
    if (path.getUndottedType() != "kvx") continue;
    const TFilePath dst = getDestinationFilePath(path);
    const QString rel   = (path - folder).getQString();
    if (TSystem::doesExistFileOrLevel(dst)) {
      if (m_skip->isChecked()) {
        skippedItems << "[SKIP] " + rel;
      } else {
        targetItems << "[OVERWRITE] " + rel;
        m_srcFilePaths.push_back(path);
      }
    } else {
      m_srcFilePaths.push_back(path);
      targetItems << rel;
    }
  }
  m_srcFileList->clear();
  m_srcFileList->addItems(targetItems);
  m_srcFileList->addItems(skippedItems);
  QApplication::restoreOverrideCursor();
}

void ConvertFolderPopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  setFiles();
}

void ConvertFolderPopup::onFileInFolderChanged() { setFiles(); }
void ConvertFolderPopup::onSkipChanged() { setFiles(); }
void ConvertFolderPopup::onSubfolderChanged() { setFiles(); }

void ConvertFolderPopup::apply() {
  if (m_convertFolderFld->getPath().isEmpty()) {
    RkGui::error(tr("Target folder is not specified."));
    return;
  }
  if (m_srcFilePaths.empty()) {
    RkGui::error(tr("No files will be converted."));
    return;
  }
  if (m_isConverting) return;

  RkGui::Dialog *question = RkGui::createMsgBox(
      RkGui::QUESTION, tr("Converting %1 files. Are you sure?").arg(m_srcFilePaths.size()),
      {tr("Yes"), tr("No")}, 0, this);
  question->setWindowTitle(tr("Cofirmation"));
  const int answer = question->exec();
  delete question;
  if (answer != 1) return;

  close();
  m_isConverting = true;
  m_progressDialog->reset();
  m_progressDialog->setRange(0, 100);
  m_progressDialog->setValue(0);
  m_progressDialog->setLabelText(QString());
  m_progressDialog->show();
  m_notifier->reset();
  QApplication::setOverrideCursor(Qt::WaitCursor);

  const QString folderText = m_convertFolderFld->getPath();
  QString logTxt           = tr("Convert KVX in folder\n");
  logTxt += tr("Target Folder: %1\n").arg(folderText);
  logTxt += tr("Skip Existing Files: %1\n").arg(convertFolderBoolText(m_skip->isChecked()));
  logTxt += tr("Apply to Subfolder: %1\n").arg(convertFolderBoolText(m_subfolder->isChecked()));
  logTxt += tr("Approx. levels to be converted: %1\n\n").arg(m_srcFilePaths.size());
  logTxt += tr("Started: ") + QDateTime::currentDateTime().toString() + "\n";

  // Everything the thread needs is fixed here, decoded on this thread.
  m_runFolder = convertFolderDecode(TFilePath(folderText));
  std::vector<TFilePath> sources;
  sources.reserve(m_srcFilePaths.size());
  for (const TFilePath &path : m_srcFilePaths) sources.push_back(convertFolderDecode(path));

  m_converter = new Converter(this, logTxt, std::move(sources), m_runFolder,
                              m_skip->isChecked(), m_notifier);
  connect(m_converter, &QThread::finished, this, &ConvertFolderPopup::onConvertFinished,
          Qt::QueuedConnection);
  m_converter->start();
}

void ConvertFolderPopup::onConvertFinished() {
  if (!m_converter) return;
  m_converter->wait();
  m_isConverting = false;
  FileBrowserHooks::refreshFolder(m_runFolder);
  m_progressDialog->close();
  QApplication::restoreOverrideCursor();

  QString logTxt       = m_converter->logTxt();
  const int doneCount  = m_converter->getDoneCount();
  const int skipCount  = m_converter->getSkippedCount();
  const int errorCount = m_notifier->getErrorCount();
  logTxt += m_converter->wasAborted() ? tr("Convert aborted:") : tr("Convert completed:");
  logTxt += tr("  %1 level(s) done, %2 level(s) skipped with %3 error(s).\n")
                .arg(doneCount)
                .arg(skipCount)
                .arg(errorCount);
  logTxt += tr("Ended: ") + QDateTime::currentDateTime().toString();
  delete m_converter;
  m_converter = nullptr;

  ConvertResultPopup resultPopup(logTxt, m_runFolder);
  resultPopup.exec();
}

void ConvertFolderPopup::setProgressLabel(const QString &text) {
  m_progressDialog->setLabelText(text);
}

void ConvertFolderPopup::onLevelConverted(const TFilePath &fullPath) {
  IconGenerator::instance()->invalidate(fullPath, TFrameId(TFrameId::NO_FRAME));
}

// ConvertResultPopup

ConvertResultPopup::ConvertResultPopup(QString logTxt, TFilePath targetPath)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, true, "")
    , m_logTxt(std::move(logTxt))
    , m_targetPath(std::move(targetPath)) {
  setModal(true);
  setObjectName("ConvertResultPopup");

  auto *logBox = new QPlainTextEdit(m_logTxt, this);
  logBox->setReadOnly(true);
  logBox->setObjectName("ConvertResultLog");
  // Room for the log's full paths.
  logBox->setMinimumSize(480, 240);
  auto *saveBtn  = new QPushButton(tr("Save log file.."), this);
  auto *closeBtn = new QPushButton(tr("Close"), this);
  saveBtn->setObjectName("ConvertResultSaveButton");
  closeBtn->setObjectName("ConvertResultCloseButton");

  auto *mainLay = new QVBoxLayout();
  mainLay->setContentsMargins(5, 5, 5, 5);
  mainLay->setSpacing(10);
  mainLay->addWidget(logBox, 1);
  mainLay->addWidget(new QLabel(tr("Do you want to save the log?"), this), 0);
  auto *buttonsLay = new QHBoxLayout();
  buttonsLay->setContentsMargins(0, 0, 0, 0);
  buttonsLay->setSpacing(10);
  buttonsLay->addStretch(1);
  buttonsLay->addWidget(saveBtn);
  buttonsLay->addWidget(closeBtn);
  buttonsLay->addStretch(1);
  mainLay->addLayout(buttonsLay, 0);
  m_topLayout->setContentsMargins(0, 0, 0, 0);
  m_topLayout->addLayout(mainLay);

  connect(closeBtn, &QPushButton::clicked, this, &QWidget::close);
  connect(saveBtn, &QPushButton::clicked, this, &ConvertResultPopup::onSaveLog);
}

int ConvertResultPopup::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(tr("Do you want to save the log?"), &answer)) {
    setResult(Rejected);
    if (answer.button == 1) onSaveLog();
    return result();
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) return Rejected;
  return RkGui::Dialog::exec();
}

void ConvertResultPopup::onSaveLog() {
  SaveLogTxtPopup popup(m_logTxt);
  popup.setModal(true);
  popup.setFilterTypes({"txt"});
  popup.setOkText(tr("Save"));
  popup.setFolder(m_targetPath);
  popup.setFilename(TFilePath("kvx_convert_log.txt"));
  if (popup.exec() == QDialog::Accepted) accept();
}

// SaveLogTxtPopup

SaveLogTxtPopup::SaveLogTxtPopup(QString logTxt)
    : FileBrowserPopup(tr("Save log text")), m_logTxt(std::move(logTxt)) {}

bool SaveLogTxtPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  const TFilePath selected = *m_selectedPaths.begin();
  if (selected.isEmpty()) return false;

  const TFilePath path = convertFolderDecode(selected.withNoFrame().withType("txt"));
  if (TSystem::doesExistFileOrLevel(path)) {
    const QString name = QString::fromStdWString(path.withoutParentDir().getWideString());
    const QString question =
        tr("The log file %1 already exists.\n Do you want to overwrite it?").arg(name);
    if (RkGui::MsgBox(question, tr("Overwrite"), tr("Don't Overwrite"), 0, this) != 1)
      return false;
  }

  // Written aside and renamed over the target: a failed write keeps the old log.
  try {
    ReplacingFile::writeFile(path, m_logTxt.toUtf8());
  } catch (const TException &e) {
    RkGui::error(tr("Failed to open the file %1").arg(path.getQString()) + "\n" +
                 QString::fromStdWString(e.getMessage()));
    return false;
  }
  return true;
}

// The command toggles one kept dialog.
OpenPopupCommandHandler<ConvertFolderPopup> openConvertKVXInFolderPopup("MI_ConvertKVXInFolder");
