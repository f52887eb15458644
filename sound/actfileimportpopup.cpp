#include "actfileimportpopup.h"

#include "actfileinfo.h"

#include "filefield.h"
#include "flipbook.h"
#include "flipconsole.h"
#include "intlineedit.h"
#include "iocommand.h"
#include "lipsyncimport.h"

#include "kravoscene.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tsystem.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// io's seam filled: the chooser's file goes to the one import dialog.
class ActFileImportDialogOpener final : public LipSyncImport {
public:
  bool open(const TFilePath &path) override {
    if (!m_popup) m_popup = new ActFileImportPopup();
    m_popup->setFilePath(path);
    m_popup->show();
    m_popup->raise();
    m_popup->activateWindow();
    return true;
  }

private:
  // The main window owns the dialog; should it go first, a new one is made.
  QPointer<ActFileImportPopup> m_popup;
};

ActFileImportDialogOpener &actFileImportDialogOpener() {
  static ActFileImportDialogOpener opener;
  return opener;
}

struct ActFileImportInstaller {
  ActFileImportInstaller() { ActFileImportPopup::install(); }
} actFileImportInstaller;

const int phonemeRows = 9;

bool isUsableLevel(const TFilePath &path) {
  return !path.isEmpty() && !path.getUndottedType().empty() &&
         TSystem::doesExistFileOrLevel(path);
}

}  // namespace

ActFileImportPopup::ActFileImportPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "MagPieFileImport") {
  setWindowTitle(tr("Import Kravo Lip Sync File"));
  setObjectName("ActFileImportPopup");
  setModal(false);
  setLabelWidth(60);

  m_fromField = new RkGui::IntLineEdit(this, 1);
  m_fromField->setObjectName("ActFileFrom");
  m_toField = new RkGui::IntLineEdit(this, 1);
  m_toField->setObjectName("ActFileTo");
  m_levelField = new RkGui::FileField(this, QString());
  m_levelField->setObjectName("ActFileLevel");
  m_levelField->setFileMode(QFileDialog::AnyFile);
  m_levelField->setFixedWidth(200);

  beginVLayout();
  addSeparator(tr("Frame Range"));
  auto *rangeBox = new QWidget(this);
  rangeBox->setFixedSize(210, 20);
  auto *rangeLay = new QHBoxLayout(rangeBox);
  rangeLay->setContentsMargins(0, 0, 0, 0);
  rangeLay->setSpacing(0);
  auto *toLabel = new QLabel(tr("To: "), rangeBox);
  toLabel->setFixedSize(20, 20);
  toLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rangeLay->addWidget(m_fromField);
  rangeLay->addWidget(toLabel);
  rangeLay->addWidget(m_toField);
  addWidget(tr("From:"), rangeBox);
  addSeparator(tr("Animation Level"));
  addWidget(tr("Level:"), m_levelField);
  auto *frameHeading = new QLabel(tr(" Frame"), this);
  frameHeading->setFixedHeight(20);
  frameHeading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  addWidget(tr("Phoneme"), frameHeading);
  for (int k = 0; k < phonemeRows; ++k) {
    auto *label = new QLabel(this);
    label->setFixedSize(getLabelWidth(), 20);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *field = new RkGui::IntLineEdit(this, 1, 1, INT_MAX);
    field->setFixedSize(54, 20);
    field->setObjectName(QString("ActFileDrawing%1").arg(k));
    m_actFields.append(qMakePair(label, field));
    addWidget(label, field);
  }
  endVLayout();

  const std::vector<int> mask = {
      FlipConsole::eRate,        FlipConsole::eSound,         FlipConsole::eSaveImg,
      FlipConsole::eHisto,       FlipConsole::eCompare,       FlipConsole::eCustomize,
      FlipConsole::eSave,        FlipConsole::eBegin,         FlipConsole::eEnd,
      FlipConsole::eFirst,       FlipConsole::eNext,          FlipConsole::ePause,
      FlipConsole::ePlay,        FlipConsole::ePrev,          FlipConsole::eWhiteBg,
      FlipConsole::eCheckBg,     FlipConsole::eBlackBg,       FlipConsole::eLast,
      FlipConsole::eLoop,        FlipConsole::eGRed,          FlipConsole::eGGreen,
      FlipConsole::eGBlue,       FlipConsole::eRed,           FlipConsole::eGreen,
      FlipConsole::eBlue,        FlipConsole::eMatte,         FlipConsole::eDefineSubCamera,
      FlipConsole::eDefineLoadBox, FlipConsole::eUseLoadBox,  FlipConsole::eFilledRaster,
      FlipConsole::eLocator,     FlipConsole::eZoomIn,        FlipConsole::eZoomOut,
      FlipConsole::eFlipHorizontal, FlipConsole::eFlipVertical, FlipConsole::eResetView};
  m_flipbook = new FlipBook(this, tr("Import Kravo Lip Sync File"), mask, 0, false);
  m_flipbook->setFixedHeight(250);
  auto *viewerFrame = new QFrame(this);
  viewerFrame->setObjectName("LipSynkViewer");
  viewerFrame->setFrameStyle(QFrame::StyledPanel);
  viewerFrame->setStyleSheet("#LipSynkViewer { border: 1px solid rgb(150,150,150); }");
  auto *viewerLay = new QVBoxLayout(viewerFrame);
  viewerLay->setContentsMargins(0, 0, 0, 0);
  viewerLay->setSpacing(0);
  viewerLay->addWidget(m_flipbook);
  m_topLayout->addWidget(viewerFrame);

  auto *importButton = new QPushButton(tr("Import"), this);
  importButton->setObjectName("ActFileImportButton");
  importButton->setDefault(true);
  auto *cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName("ActFileCancelButton");
  addButtonBarWidget(importButton, cancelButton);

  connect(m_levelField, &RkGui::FileField::pathChanged, this,
          &ActFileImportPopup::onLevelPathChanged);
  connect(importButton, &QPushButton::clicked, this, &ActFileImportPopup::onOkPressed);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ActFileImportPopup::~ActFileImportPopup() = default;

void ActFileImportPopup::setFilePath(const TFilePath &path) {
  m_filePath = path;
  m_info.reset(new ActFileInfo(path));
}

void ActFileImportPopup::showEvent(QShowEvent *event) {
  Dialog::showEvent(event);
  if (!m_info) return;
  const int count = m_info->getFrameCount();
  m_fromField->setRange(1, count);
  m_fromField->setValue(1);
  m_toField->setRange(1, count);
  m_toField->setValue(count);
  const QList<QString> &acts = m_info->getActsIdentifier();
  for (int k = 0; k < m_actFields.size(); ++k) {
    QLabel *label              = m_actFields[k].first;
    RkGui::IntLineEdit *field  = m_actFields[k].second;
    const bool shown           = k < acts.size();
    if (shown) {
      field->setProperty("act", acts[k]);
      label->setText(acts[k] + ":");
    }
    label->setVisible(shown);
    field->setVisible(shown);
  }
  // Browsing starts in the level's folder; the chosen level stays.
  const TFilePath held(m_levelField->getPath());
  if (!held.isEmpty() && !held.getUndottedType().empty())
    m_levelField->setPath(held.getParentDir().getQString());
}

void ActFileImportPopup::onLevelPathChanged() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath path = scene->decodeFilePath(TFilePath(m_levelField->getPath()));
  if (!isUsableLevel(path)) {
    RkGui::error(tr("The file path is missing."));
    return;
  }
  m_levelPath = path;
  // Old formats are read (and converted when loaded) by the image library.
  showLevel();
}

void ActFileImportPopup::showLevel() {
  m_flipbook->setLevel(m_levelPath, nullptr, -1, -1, 1, 1, nullptr, false, false);
}

void ActFileImportPopup::onOkPressed() {
  if (!isUsableLevel(m_levelPath)) {
    RkGui::error(tr("The file path is missing."));
    return;
  }
  QList<TFrameId> frameList;
  QList<QString> commentList;
  if (m_info) {
    const QList<QString> acts     = m_info->getActorActs();
    const QList<QString> comments = m_info->getComments();
    const int last  = m_toField->getValue();
    const int count = std::min(acts.size(), comments.size());
    for (int i = m_fromField->getValue() - 1; i < last && i < count; ++i) {
      if (i < 0) continue;
      commentList << comments[i];
      // Every comment gets a drawing, row for row: an act with no row shows
      // none, as "<none>" does.
      TFrameId fid(TFrameId::EMPTY_FRAME);
      if (acts[i] != "<none>")
        for (const auto &row : m_actFields)
          if (row.second->property("act").toString() == acts[i] && !row.second->isHidden()) {
            fid = TFrameId(row.second->getValue());
            break;
          }
      frameList << fid;
    }
  }
  const QString name = m_info ? m_info->getFileName() : QString();
  if (IoCmd::importLipSync(m_levelPath, frameList, commentList, name)) accept();
}

void ActFileImportPopup::install() { LipSyncImportParts::install(&actFileImportDialogOpener()); }
