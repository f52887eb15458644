#include "xdtsimportpopup.h"

#include "xdtsio.h"

#include "tapp.h"

#include "filefield.h"

#include "kravoscene.h"
#include "tsceneproperties.h"

#include "texception.h"
#include "tsystem.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>

namespace {

const char *const SuggestedStyle =
    "#SuggestiveFileField QLineEdit{border-color:#2255aa;border-width:2px;border-style:solid;}";

bool isLevelFileType(const std::string &type) {
  static const QStringList types = {"bmp", "jpg", "png", "rgb", "sgi", "tga",
                                    "tif", "tiff", "wbn", "pli", "psd"};
  return types.contains(QString::fromStdString(type));
}

// The level files of a folder, frame sequences once each. Throws when the
// folder cannot be listed.
TFilePathSet levelFilesIn(const TFilePath &folder) {
  TFilePathSet all, levels;
  TSystem::readDirectory(all, folder, true, true);
  for (const TFilePath &path : all)
    if (isLevelFileType(path.getUndottedType())) levels.push_back(path);
  return levels;
}

TFilePath findLevel(const TFilePathSet &paths, const QString &name) {
  const std::string wanted = name.toStdString();
  for (const TFilePath &path : paths)
    if (path.getName() == wanted) return path;
  return TFilePath();
}

}  // namespace

XDTSImportPopup::XDTSImportPopup(QStringList levelNames, KravoScene *scene, TFilePath scenePath)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "XDTSImport")
    , m_scene(scene) {
  setObjectName("XDTSImportPopup");
  setWindowTitle(tr("Importing XDTS file %1")
                     .arg(QString::fromStdString(scenePath.getLevelName())));

  QPushButton *loadButton   = new QPushButton(tr("Load"), this);
  QPushButton *cancelButton = new QPushButton(tr("Cancel"), this);
  loadButton->setObjectName("LoadButton");
  cancelButton->setObjectName("CancelButton");
  connect(loadButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(loadButton, cancelButton);

  m_tick1Combo = new QComboBox(this);
  m_tick2Combo = new QComboBox(this);
  m_tick1Combo->setObjectName("Tick1Combo");
  m_tick2Combo->setObjectName("Tick2Combo");
  XdtsIo::refreshCellMarkComboItems(m_tick1Combo);
  XdtsIo::refreshCellMarkComboItems(m_tick2Combo);
  m_tick1Combo->setCurrentIndex(m_tick1Combo->findData(0));
  m_tick2Combo->setCurrentIndex(m_tick2Combo->findData(1));

  QLabel *intro = new QLabel(
      tr("Please specify the level locations. Suggested paths are input in the fields with "
         "blue border."),
      this);
  m_topLayout->addWidget(intro);
  m_topLayout->addSpacing(15);

  QWidget *fieldsWidget = new QWidget(this);
  QGridLayout *fieldsGrid = new QGridLayout(fieldsWidget);
  fieldsGrid->setContentsMargins(0, 0, 0, 0);
  fieldsGrid->setHorizontalSpacing(10);
  fieldsGrid->setVerticalSpacing(10);
  fieldsGrid->addWidget(new QLabel(tr("Level Name"), this), 0, 0,
                        Qt::AlignLeft | Qt::AlignVCenter);
  fieldsGrid->addWidget(new QLabel(tr("Level Path"), this), 0, 1,
                        Qt::AlignLeft | Qt::AlignVCenter);
  for (const QString &name : levelNames) {
    if (m_fields.contains(name)) continue;
    const int row = fieldsGrid->rowCount();
    fieldsGrid->addWidget(new QLabel(name, this), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    RkGui::FileField *field = new RkGui::FileField(this, QString(), false, false, true);
    field->setFileMode(QFileDialog::AnyFile);
    field->setObjectName("SuggestiveFileField");
    fieldsGrid->addWidget(field, row, 1);
    connect(field, &RkGui::FileField::pathChanged, this, &XDTSImportPopup::onPathChanged);
    m_fields.insert(name, field);
  }
  fieldsGrid->setColumnStretch(1, 1);
  fieldsGrid->setRowStretch(fieldsGrid->rowCount(), 1);

  QScrollArea *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(fieldsWidget);
  m_topLayout->addWidget(scroll, 1);

  QGridLayout *marksGrid = new QGridLayout();
  marksGrid->setContentsMargins(0, 0, 0, 0);
  marksGrid->setHorizontalSpacing(10);
  marksGrid->setVerticalSpacing(10);
  marksGrid->addWidget(new QLabel(tr("Cell Mark for Inbetween Symbol 1 (O)"), this), 0, 0,
                       Qt::AlignRight | Qt::AlignVCenter);
  marksGrid->addWidget(m_tick1Combo, 0, 1);
  marksGrid->addWidget(new QLabel(tr("Cell Mark for Inbetween Symbol 2 (*)"), this), 1, 0,
                       Qt::AlignRight | Qt::AlignVCenter);
  marksGrid->addWidget(m_tick2Combo, 1, 1);
  marksGrid->setColumnStretch(2, 1);
  m_topLayout->addLayout(marksGrid);

  updateSuggestions(scenePath.getQString());
}

QString XDTSImportPopup::getLevelPath(const QString &levelName) const {
  RkGui::FileField *field = m_fields.value(levelName);
  return field ? field->getPath() : QString();
}

void XDTSImportPopup::getMarkerIds(int &tick1Id, int &tick2Id) const {
  // No current item means the mark asked for does not exist: no mark, never mark 0.
  tick1Id = m_tick1Combo->currentIndex() < 0 ? -1 : m_tick1Combo->currentData().toInt();
  tick2Id = m_tick2Combo->currentIndex() < 0 ? -1 : m_tick2Combo->currentData().toInt();
}

void XDTSImportPopup::updateSuggestions(const QString &samplePath) {
  const TFilePath folder = m_scene->decodeFilePath(TFilePath(samplePath)).getParentDir();
  try {
    const TFilePathSet files = levelFilesIn(folder);
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
      const QString &name = it.key();
      if (!it.value()->getPath().isEmpty() && !m_pathSuggestedLevels.contains(name)) continue;
      TFilePath found = findLevel(files, name);
      // Only a plain name may lead into a sub-folder: "../x" or "a/b" would
      // steer the look-up out of the sheet's folder.
      if (found.isEmpty() && XdtsIo::fileSafeLevelName(name) == name &&
          QFileInfo(QDir(folder.getQString()).filePath(name)).isDir())
        found = findLevel(levelFilesIn(folder + TFilePath(name.toStdWString())), name);
      if (found.isEmpty()) continue;
      it.value()->setPath(m_scene->codeFilePath(found).getQString());
      if (!m_pathSuggestedLevels.contains(name)) m_pathSuggestedLevels.append(name);
    }
  } catch (...) {
    // A folder that cannot be listed suggests nothing; the fields keep their text.
  }
  for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
    it.value()->setStyleSheet(m_pathSuggestedLevels.contains(it.key()) ? SuggestedStyle : "");
}

void XDTSImportPopup::onPathChanged() {
  RkGui::FileField *field = qobject_cast<RkGui::FileField *>(sender());
  if (!field) return;
  const QString name = m_fields.key(field);
  m_pathSuggestedLevels.removeAll(name);
  const TFilePath chosen = m_scene->decodeFilePath(TFilePath(field->getPath()));
  const TFilePath parent = chosen.getParentDir();
  if (QDir(parent.getQString()).dirName() == name) updateSuggestions(parent.getQString());
  updateSuggestions(field->getPath());
}
