#include "filebrowserpopup.h"

#include "filebrowserhooks.h"
#include "tapp.h"

#include "filenamecheck.h"
#include "iconutils.h"
#include "lineedit.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tproject.h"
#include "tscenehandle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString fileNameRefusedText() {
  return QObject::tr("A filename cannot be empty or contain any of the following "
                     "characters:\n \\ / : * ? \" < > |");
}

// The last path component of typed text, up to its first dot.
QString typedBaseName(const QString &text) {
  QString name    = text;
  const int slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
  if (slash >= 0) name = name.mid(slash + 1);
  const int dot = name.indexOf('.');
  return dot >= 0 ? name.left(dot) : name;
}

bool isExistingFolder(const TFilePath &path) {
  return !path.isEmpty() && QFileInfo(path.getQString()).isDir();
}

}  // namespace

FileBrowserPopup::FileBrowserPopup(const QString &title, int options, QString applyButtonTxt,
                                   QWidget *customWidget)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, false, QString())
    , m_multiSelectionEnabled(options & MULTISELECTION)
    , m_forSaving(options & FOR_SAVING)
    , m_dialogSize(800, 600)
    , m_customWidget(customWidget) {
  setWindowTitle(title);
  setModal(false);
  setObjectName("FileBrowserPopup");

  m_browser = FileBrowserHooks::createBrowser(this, m_multiSelectionEnabled);
  m_browser->setObjectName("FileBrowserPopupBrowser");
  m_nameFieldLabel = new QLabel(tr("File name:"), this);
  m_nameField      = new RkGui::LineEdit(this);
  m_nameField->setObjectName("FileBrowserPopupNameField");
  m_okButton = new QPushButton(tr("OK"), this);
  m_okButton->setObjectName("FileBrowserPopupOkButton");
  m_cancelButton = new QPushButton(tr("Cancel"), this);
  m_cancelButton->setObjectName("FileBrowserPopupCancelButton");
  if (options & WITH_APPLY_BUTTON) {
    m_applyButton =
        new QPushButton(applyButtonTxt.isEmpty() ? tr("Apply") : applyButtonTxt, this);
    m_applyButton->setObjectName("FileBrowserPopupApplyButton");
  }
  for (QPushButton *button : {m_okButton, m_applyButton, m_cancelButton}) {
    if (!button) continue;
    button->setMaximumWidth(100);
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  if (!(options & CUSTOM_LAYOUT)) {
    auto *mainLayout = new QVBoxLayout();
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(3);
    mainLayout->addWidget(m_browser, 1);

    auto *nameLayout = new QHBoxLayout();
    nameLayout->setContentsMargins(5, 5, 5, 5);
    nameLayout->setSpacing(3);
    nameLayout->addWidget(m_nameFieldLabel, 0);
    nameLayout->addWidget(m_nameField, 1);
    mainLayout->addLayout(nameLayout);

    if (m_customWidget) mainLayout->addWidget(m_customWidget);

    auto *buttonLayout = new QHBoxLayout();
    buttonLayout->setContentsMargins(5, 5, 5, 5);
    buttonLayout->setSpacing(15);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_okButton);
    if (m_applyButton) buttonLayout->addWidget(m_applyButton);
    buttonLayout->addWidget(m_cancelButton);
    mainLayout->addLayout(buttonLayout);

    m_topLayout->setContentsMargins(0, 0, 0, 0);
    m_topLayout->addLayout(mainLayout);
  }

  connect(m_okButton, &QPushButton::clicked, this, &FileBrowserPopup::onOkPressed);
  // Return in the name field does what OK does, in every file dialog.
  connect(m_nameField, &RkGui::LineEdit::returnPressedNow, m_okButton,
          [this]() { m_okButton->animateClick(); });
  connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
  connect(m_browser, &FileBrowserWidget::filePathsSelected, this,
          &FileBrowserPopup::onFilePathsSelected);
  connect(m_browser, &FileBrowserWidget::filePathClicked, this,
          &FileBrowserPopup::filePathClicked);
  if (m_applyButton)
    connect(m_applyButton, &QPushButton::clicked, this, &FileBrowserPopup::onApplyPressed);

  resize(m_dialogSize);
  if (QMainWindow *mainWindow = TApp::instance()->getMainWindow()) {
    const QPoint mainCenter = mainWindow->mapToGlobal(mainWindow->rect().center());
    const QPoint ownCenter  = mapToGlobal(rect().center());
    move(pos() + mainCenter - ownCenter);
  }
}

FileBrowserPopup::~FileBrowserPopup() {
  // A dialog destroyed while shown gives the selection it put aside back.
  if (m_selectionPushed) TApp::instance()->getCurrentSelection()->popSelection();
}

void FileBrowserPopup::setOkText(const QString &text) {
  m_okButton->setText(text);
  if (text == tr("Save")) m_forSaving = true;
}

void FileBrowserPopup::setFilterTypes(const QStringList &types) { m_browser->setFilterTypes(types); }

void FileBrowserPopup::addFilterType(const QString &type) { m_browser->addFilterType(type); }

void FileBrowserPopup::removeFilterType(const QString &type) { m_browser->removeFilterType(type); }

void FileBrowserPopup::setFileMode(bool isDirectoryOnly) {
  m_isDirectoryOnly = isDirectoryOnly;
  disconnect(m_browser, &FileBrowserWidget::treeFolderChanged, this,
             &FileBrowserPopup::onFilePathClicked);
  if (isDirectoryOnly) {
    m_nameFieldLabel->setText(tr("Folder name:"));
    connect(m_browser, &FileBrowserWidget::treeFolderChanged, this,
            &FileBrowserPopup::onFilePathClicked);
  } else {
    m_nameFieldLabel->setText(tr("File name:"));
  }
}

void FileBrowserPopup::setFolder(const TFilePath &folderPath) {
  m_browser->setFolder(folderPath, true, true, true);
}

void FileBrowserPopup::setFilename(const TFilePath &filename) {
  m_nameField->setText(filename.getQString());
}

TFilePath FileBrowserPopup::getCurrentPath() const {
  return m_selectedPaths.empty() ? TFilePath() : *m_selectedPaths.begin();
}

std::vector<TFrameId> FileBrowserPopup::getCurrentFIds() const {
  return m_currentFIdsSet.empty() ? std::vector<TFrameId>() : m_currentFIdsSet.front();
}

void FileBrowserPopup::onFilePathsSelected(const std::set<TFilePath> &paths,
                                           const std::list<std::vector<TFrameId>> &fIds) {
  if (paths.empty() && m_forSaving) return;
  m_selectedPaths  = paths;
  m_currentFIdsSet = fIds;
  if (paths.size() != 1) {
    m_nameField->clear();
    return;
  }
  const TFilePath &path = *paths.begin();
  if (m_isDirectoryOnly)
    m_nameField->setText(isExistingFolder(path) ? path.getQString()
                                                : m_browser->getFolder().getQString());
  else
    m_nameField->setText(QString::fromStdWString(path.getLevelNameW()));
  m_pickedName = m_nameField->text();
}

void FileBrowserPopup::forgetPickedName() {
  if (!m_pickedName.isEmpty() && m_nameField->text() == m_pickedName) m_nameField->clear();
  m_pickedName.clear();
}

void FileBrowserPopup::onFilePathClicked(const TFilePath &path) {
  onFilePathsSelected({path}, {});
}

TFilePath FileBrowserPopup::typedPath(const QString &text) const {
  if (text.isEmpty()) return TFilePath();
  const TFilePath typed(text);
  const TFilePath joined =
      m_isDirectoryOnly || typed.isAbsolute() ? typed : m_browser->getFolder() + typed;
  const TFilePath path(QDir::cleanPath(joined.getQString()));
  if (m_forSaving || m_isDirectoryOnly || path.getDots() != ".") return path;
  if (!QFileInfo(path.getQString()).isFile()) return path;
  return path.withFrame();
}

bool FileBrowserPopup::openTypedFolder(const QString &text) {
  if (m_forSaving || m_isDirectoryOnly || text.isEmpty()) return false;
  const TFilePath folder = typedPath(text);
  if (!isExistingFolder(folder)) return false;
  // Emptied first: opening the folder tells the dialog, which reads the field.
  m_nameField->clear();
  setFolder(folder);
  return true;
}

bool FileBrowserPopup::takeTypedName(const TFilePath &folder, bool check) {
  const QString text = m_nameField->text();
  if (text.isEmpty()) return true;
  // A folder is opened, not taken for a file.
  if (openTypedFolder(text)) return false;
  if (check) {
    const QString baseName = typedBaseName(text);
    if (!m_isDirectoryOnly && !isValidFileName(baseName)) {
      RkGui::error(fileNameRefusedText());
      return false;
    }
    if (isReservedFileName_message(baseName)) return false;
  }
  // ".." in the typed text is resolved here, so that the project check
  // below sees where the file really goes.
  Q_UNUSED(folder);
  m_selectedPaths = {typedPath(text)};
  // A typed name carries no frames of its own.
  m_currentFIdsSet = {};
  return true;
}

bool FileBrowserPopup::gatherPaths(const TFilePath &folder, bool forOk,
                                   std::set<TFilePath> &paths) const {
  for (const TFilePath &path : m_selectedPaths) {
    if (folder.isEmpty()) {
      if (path.isEmpty() || !path.isAbsolute()) {
        RkGui::error(tr("Invalid file"));
        return false;
      }
      paths.insert(path);
    } else {
      if (forOk && m_forSaving && m_browser->getFilterTypes().contains("zmr")) {
        const TFilePath projectFolder =
            TProjectManager::instance()->getCurrentProjectPath().getParentDir();
        if (!projectFolder.isAncestorOf(path)) {
          RkGui::warning(tr("You cannot save a scene outside of the current project's folder."));
          return false;
        }
      }
      if (!m_isDirectoryOnly)
        paths.insert(path);
      else if (forOk && isExistingFolder(path))
        paths.insert(path);
      else
        paths.insert(folder);
    }
    if (!m_multiSelectionEnabled) break;
  }
  return true;
}

bool FileBrowserPopup::takeSelection(bool forOk) {
  const TFilePath folder = m_browser->getFolder();
  // Refusals leave the selection as it was.
  const std::set<TFilePath> oldPaths              = m_selectedPaths;
  const std::list<std::vector<TFrameId>> oldFIds = m_currentFIdsSet;
  std::set<TFilePath> paths;
  if (!takeTypedName(folder, forOk) || !gatherPaths(folder, forOk, paths)) {
    m_selectedPaths  = oldPaths;
    m_currentFIdsSet = oldFIds;
    return false;
  }
  // The browser's selection is cleared without telling the dialog: a
  // subclass that refreshes its panels from the selection would otherwise
  // empty them before execute() reads them. The frames chosen with the items
  // stay with the paths.
  const std::list<std::vector<TFrameId>> fIds = m_currentFIdsSet;
  {
    const QSignalBlocker blocker(m_browser);
    m_browser->selectNone();
  }
  m_selectedPaths  = paths;
  m_currentFIdsSet = fIds;
  return true;
}

void FileBrowserPopup::onOkPressed() {
  if (!takeSelection(true) || !execute()) return;
  QCoreApplication::processEvents();
  accept();
}

void FileBrowserPopup::onApplyPressed() {
  if (!takeSelection(false) || !executeApply()) return;
  QCoreApplication::processEvents();
}

void FileBrowserPopup::setVisible(bool visible) {
  if (visible && !isVisible() && !m_selectionPushed) {
    TApp::instance()->getCurrentSelection()->pushSelection();
    m_selectionPushed = true;
  }
  QDialog::setVisible(visible);
}

void FileBrowserPopup::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  m_selectedPaths.clear();
  m_currentFIdsSet.clear();

  const TFilePath projectPath = TProjectManager::instance()->getCurrentProjectPath();
  if (projectPath != m_currentProjectPath) {
    m_currentProjectPath = projectPath;
    initFolder();
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    if (Preferences::instance()->getIntValue(PreferencesItemId::pathAliasPriority) ==
            Preferences::SceneFolderAlias &&
        scene && !scene->isUntitled())
      setFolder(scene->decodeFilePath(scene->getScenePath()).getParentDir());
    m_nameField->update();
    m_nameField->setFocus();
  }
  resize(m_dialogSize);
}

void FileBrowserPopup::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;
  if (m_selectionPushed) {
    TApp::instance()->getCurrentSelection()->popSelection();
    m_selectionPushed = false;
  }
  m_dialogSize = size();
  move(pos());
  resize(size());
}

int FileBrowserPopup::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    if (answer.button == 0) return Rejected;
    const bool wasModal = isModal();
    setResult(Rejected);
    setModal(true);
    show();
    const TFilePath typed(answer.text);
    if (typed.isAbsolute() && !m_isDirectoryOnly) {
      setFolder(typed.getParentDir());
      m_nameField->setText(QString::fromStdWString(typed.withoutParentDir().getWideString()));
    } else {
      m_nameField->setText(answer.text);
    }
    onOkPressed();
    // One try: a refused or failed answer leaves the dialog as Cancel would.
    if (isVisible()) hide();
    setModal(wasModal);
    return result();
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered file dialog (counted as cancelled):" << windowTitle();
    return Rejected;
  }
  return RkGui::Dialog::exec();
}

void FileBrowserPopup::setModalBrowserToParent(QWidget *widget) {
  if (!widget) return;
  for (QWidget *topLevel : QApplication::topLevelWidgets()) {
    if (!topLevel->isWindow() || !topLevel->isModal() || !topLevel->isVisible()) continue;
    if (!qobject_cast<FileBrowserPopup *>(topLevel)) continue;
    const Qt::WindowFlags flags = widget->windowFlags();
    widget->setParent(topLevel);
    widget->setWindowFlags(flags);
    return;
  }
}

TFilePath FileBrowserPopup::currentDrawingsFolder() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return TFilePath();
  const TFilePath drawings =
      TProjectManager::instance()->getCurrentProject()->getFolder(TProject::Drawings);
  return scene->decodeFilePath(drawings);
}

QPushButton *createShowButton(QWidget *parent) {
  auto *button = new QPushButton(parent);
  button->setObjectName("menuToggleButton");
  button->setFixedSize(15, 15);
  button->setIcon(createQIcon("menu_toggle"));
  button->setCheckable(true);
  button->setChecked(false);
  button->setAutoDefault(false);
  return button;
}
