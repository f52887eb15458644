#include "exportpanel.h"

#include "kravofolder.h"

#include "boardpanels.h"
#include "cliplistviewer.h"
#include "preproductionboard.h"
#include "rendercontroller.h"

#include "boardpanelcontent.h"
#include "dialogs.h"
#include "filefield.h"
#include "formatsettingspopups.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "lineedit.h"
#include "mainwindow.h"
#include "separator.h"
#include "tapp.h"
#include "tenv.h"
#include "tfiletype.h"
#include "tiio.h"
#include "tlevelio.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"
#include "texception.h"
#include "tstream.h"
#include "tsystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TEnv::IntVar ExportUseMarkers("ExportUseMarkers", 1);

namespace {

RenderController *exportController() { return RenderController::instance(); }

QString sceneFolder(KravoScene *scene) {
  if (!scene) return QString();
  const TFilePath out = scene->getProperties()->getOutputProperties()->getPath();
  return scene->decodeFilePath(out).getParentDir().getQString();
}

QHBoxLayout *row(const QString &label, QWidget *widget, QWidget *second = nullptr) {
  QHBoxLayout *layout = new QHBoxLayout;
  layout->setSpacing(5);
  layout->setContentsMargins(0, 0, 0, 0);
  QLabel *l = new QLabel(label);
  // 65 pixels, or what the label's font needs.
  l->setFixedWidth(std::max(65, l->sizeHint().width()));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(l);
  layout->addWidget(widget, 1);
  if (second) layout->addWidget(second);
  return layout;
}

class BoardPanels final : public BoardPanelContent {
public:
  QWidget *createExportPanel(QWidget *parent) override { return new ExportPanel(parent); }
  QWidget *createPreproductionBoard(QWidget *parent) override {
    PreproductionBoard *board = new PreproductionBoard(parent);
    if (auto *window = qobject_cast<MainWindow *>(TApp::instance()->getMainWindow()))
      QObject::connect(window, &MainWindow::exit, board, &PreproductionBoard::onExit);
    return board;
  }
};

}  // namespace

void installBoardPanels() {
  static BoardPanels panels;
  BoardPanelContent::install(&panels);
}

ExportPanel::ExportPanel(QWidget *parent) : QFrame(parent) {
  setObjectName("exportPanel");
  setStyleSheet("#exportPanel { margin: 1px; border: 0px; }");
  setWindowTitle(tr("Export"));
  setMinimumWidth(270);
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();

  m_clipListViewer = new ClipListViewer(this);
  m_saveInFileFld  = new RkGui::FileField(nullptr, QString(), false, false, true);
  m_saveInFileFld->setObjectName("saveIn");
  m_saveInFileFld->setPath(sceneFolder(scene));
  m_fileNameFld = new RkGui::LineEdit(
      scene ? QString::fromStdWString(scene->getScenePath().getWideName()) : QString());
  m_fileNameFld->setObjectName("fileName");
  m_fileFormat = new QComboBox;
  m_fileFormat->setObjectName("fileFormat");
  m_fileFormat->setFixedHeight(22);
  QStringList formats;
  TImageWriter::getSupportedFormats(formats, true);
  TLevelWriter::getSupportedFormats(formats, true);
  Tiio::Writer::getSupportedFormats(formats, true);
  formats.removeDuplicates();
  formats.sort(Qt::CaseSensitive);
  m_fileFormat->addItems(formats);
  QPushButton *options = new QPushButton(tr("Options"));
  options->setMinimumWidth(75);
  options->setFixedHeight(20);
  m_useMarker = new QCheckBox(tr("Use Markers"));
  m_useMarker->setObjectName("useMarkers");
  m_useMarker->setMinimumHeight(30);
  m_useMarker->setChecked(ExportUseMarkers != 0);
  QPushButton *exportButton = new QPushButton(tr("Export"));
  exportButton->setObjectName("export");
  exportButton->setFixedSize(65, 20);

  QVBoxLayout *main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->setAlignment(Qt::AlignTop);
  main->addWidget(m_clipListViewer, 1);
  main->addWidget(new RkGui::Separator(""));
  QFrame *settingsBox = new QFrame;
  settingsBox->setObjectName("settingsBox");
  QVBoxLayout *settings = new QVBoxLayout(settingsBox);
  settings->setContentsMargins(15, 15, 15, 15);
  settings->setSpacing(5);
  settings->setAlignment(Qt::AlignTop);
  settings->addLayout(row(tr("Save in:"), m_saveInFileFld));
  settings->addLayout(row(tr("File Name:"), m_fileNameFld));
  settings->addLayout(row(tr("File Format:"), m_fileFormat, options));
  settings->addWidget(m_useMarker);
  main->addWidget(settingsBox);
  main->addWidget(new RkGui::Separator(""));
  QFrame *exportBox = new QFrame;
  exportBox->setObjectName("exportBox");
  QHBoxLayout *exportLayout = new QHBoxLayout(exportBox);
  exportLayout->addWidget(exportButton, 0, Qt::AlignCenter);
  main->addWidget(exportBox);

  connect(TApp::instance()->getCurrentScene(), &TSceneHandle::sceneSwitched, this,
          &ExportPanel::onSceneSwitched);
  connect(m_fileFormat, &QComboBox::currentTextChanged, this, &ExportPanel::onFormatChanged);
  connect(options, &QPushButton::pressed, this, &ExportPanel::openSettingsPopup);
  connect(m_useMarker, &QCheckBox::toggled, this, &ExportPanel::onUseMarkerToggled);
  connect(exportButton, &QPushButton::pressed, this, &ExportPanel::generateMovie);

  loadExportSettings();
  exportController()->setMovieExt(m_fileFormat->currentText().toStdString());
  exportController()->setUseMarkers(m_useMarker->isChecked());
}

ExportPanel::~ExportPanel() {
  // A settings file that cannot be written costs only the next defaults, but
  // the user hears why; the old file stays as it was.
  try {
    saveExportSettings();
  } catch (const TException &e) {
    RkGui::warning(tr("The export settings could not be saved.\n%1")
                       .arg(QString::fromStdWString(e.getMessage())));
  } catch (...) {
    RkGui::warning(tr("The export settings could not be saved."));
  }
}

// The user's own choices go to the user's profile; the shared configuration
// folder is only read.
TFilePath ExportPanel::settingsPath() {
  return KravoFolder::getMyModuleDir() + TFilePath("exportsettings.txt");
}

void ExportPanel::loadExportSettings() {
  const TFilePath path = settingsPath();
  if (!TSystem::doesExistFileOrLevel(path)) return;
  try {
    TIStream is(path);
    std::string tag;
    while (is.matchTag(tag)) {
      if (tag == "ExportDir") {
        TFilePath dir;
        is >> dir;
        m_saveInFileFld->setPath(dir.getQString());
      } else if (tag == "ExportFormat") {
        std::string format;
        is >> format;
        m_fileFormat->setCurrentIndex(m_fileFormat->findText(QString::fromStdString(format),
                                                             Qt::MatchExactly | Qt::MatchCaseSensitive));
      } else if (tag == "FormatSettings") {
        const std::string ext = m_fileFormat->currentText().toStdString();
        if (TPropertyGroup *props = exportController()->getOutputProperties()->getFileFormatProperties(ext))
          props->loadData(is);
      } else if (tag == "UseMarkers") {
        int on = 0;
        is >> on;
        m_useMarker->setChecked(on != 0);
      }
      is.closeChild();
    }
  } catch (...) {
    // A damaged settings file leaves what was read so far.
  }
}

void ExportPanel::saveExportSettings() {
  TSystem::touchParentDir(settingsPath());
  TOStream os(settingsPath());
  os.openChild("ExportDir");
  os << TFilePath(m_saveInFileFld->getPath());
  os.closeChild();
  os.openChild("ExportFormat");
  os << m_fileFormat->currentText().toStdString();
  os.closeChild();
  os.openChild("FormatSettings");
  if (TPropertyGroup *props = exportController()->getOutputProperties()->getFileFormatProperties(
          m_fileFormat->currentText().toStdString()))
    props->saveData(os);
  os.closeChild();
  os.openChild("UseMarkers");
  os << (m_useMarker->isChecked() ? 1 : 0);
  os.closeChild();
  os.close();
}

void ExportPanel::onSceneSwitched() {
  m_clipListViewer->resetList();
  m_clipListViewer->update();
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (scene) m_fileNameFld->setText(QString::fromStdWString(scene->getScenePath().getWideName()));
}

void ExportPanel::onUseMarkerToggled(bool on) {
  exportController()->setUseMarkers(on);
  ExportUseMarkers = on ? 1 : 0;
}

void ExportPanel::onFormatChanged(const QString &text) {
  exportController()->setMovieExt(text.toUtf8().toStdString());
}

void ExportPanel::openSettingsPopup() {
  if (!TApp::instance()->getCurrentScene()->getScene()) return;
  const std::string ext = exportController()->getMovieExt();
  openFormatSettingsPopup(this, ext, exportController()->getOutputProperties()->getFileFormatProperties(ext),
                          nullptr, true, TFilePath());
}

void ExportPanel::generateMovie() { exportController()->generateMovie(outputPath(), true); }

TFilePath ExportPanel::outputPath() const {
  // Without a name the movie is "untitled" inside the folder, never a file
  // named after the folder beside it.
  QString name = m_fileNameFld->text().trimmed();
  if (name.isEmpty()) name = "untitled";
  TFilePath path = TFilePath(m_saveInFileFld->getPath()) + TFilePath(name.toStdWString());
  path           = path.withType(exportController()->getMovieExt());
  if (TFileType::getInfo(path) == TFileType::RASTER_IMAGE)
    path = path.withFrame(TFrameId(TFrameId::EMPTY_FRAME));
  if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
    path = scene->decodeFilePath(path);
  return path;
}

void ExportPanel::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  if (exportController()->getClipCount() == 0) m_clipListViewer->addCurrentScene();
}
