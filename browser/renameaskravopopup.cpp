#include "renameaskravopopup.h"

#include "filebrowser.h"
#include "fileselection.h"

#include "filenamecheck.h"
#include "lineedit.h"
#include "tapp.h"
#include "texception.h"
#include "tsystem.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <string>

// Rename as level: one file or numbered sequence renamed, or copied, under a
// new level name.

RenameAsKravoPopup::RenameAsKravoPopup(const QString &name, int frames)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "RenameAsKravo")
    , m_origName(name)
    , m_frames(frames) {
  setWindowTitle(tr("Rename"));

  QLabel *title = new QLabel(
      frames == -1 ? tr("Renaming File '%1'").arg(name)
                   : tr("Renaming File Sequence '%1' [%2 Frame(s)]").arg(name).arg(frames),
      this);
  title->setFixedHeight(20);
  title->setObjectName("TitleTxtLabel");

  m_name = new RkGui::LineEdit(name, this);
  m_name->setFixedHeight(20);
  m_name->setObjectName("RenameAsKravoName");
  m_createCopy = new QCheckBox(tr("Create copy and rename"), this);
  m_createCopy->setFixedHeight(20);
  m_createCopy->setObjectName("RenameAsKravoCreateCopy");

  beginHLayout();
  QFormLayout *form      = new QFormLayout();
  QHBoxLayout *titleRow = new QHBoxLayout();
  titleRow->addStretch();
  titleRow->addWidget(title);
  titleRow->addStretch();
  form->addRow(titleRow);
  form->addRow(tr("New Name:"), m_name);
  form->addRow(m_createCopy);
  addLayout(form, false);
  endHLayout();

  m_okBtn = new QPushButton(tr("Rename"), this);
  m_okBtn->setObjectName("RenameAsKravoOk");
  m_okBtn->setDefault(true);
  m_cancelBtn = new QPushButton(tr("Cancel"), this);
  m_cancelBtn->setObjectName("RenameAsKravoCancel");
  connect(m_okBtn, &QPushButton::clicked, this, &RenameAsKravoPopup::onOk);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_okBtn, m_cancelBtn);
}

RenameAsKravoPopup::~RenameAsKravoPopup() = default;

QString RenameAsKravoPopup::getName() const { return m_name->text(); }

bool RenameAsKravoPopup::doCreatecopy() const { return m_createCopy->isChecked(); }

void RenameAsKravoPopup::onOk() {
  const QString name = m_name->text();
  if (!isValidFileName(name)) {
    RkGui::error(
        tr("The file name cannot be empty or contain any of the following characters:\n  \\ / "
           ": * ? \"  |"));
    return;
  }
  if (name == m_origName) {
    RkGui::error(tr("Name has not changed. Try something else."));
    return;
  }
  if (!isPlainFileName_message(name)) return;
  accept();
}

namespace {

// The entries of the folder of type format whose level name is name, by
// name ignoring case.
void getLevelFiles(const QString &parentPath, const QString &name, const QString &format,
                   QStringList &pathIn) {
  const QStringList entries = QDir(parentPath).entryList(QStringList{"*." + format});
  for (const QString &entry : entries) {
    QString entryParent, entryName, entryFormat;
    if (parsePathName(entry, entryParent, entryName, entryFormat) && entryName == name)
      pathIn.append(entry);
  }
}

// The palette file that goes with a level of this type ("qsd" of a "wbn",
// "plt" of a "kvx" or "kvu"); empty for other types.
TFilePath renamedPaletteOf(const TFilePath &path) {
  const std::string type = toLower(path.getUndottedType());
  if (type == "wbn") return path.withNoFrame().withType("qsd");
  if (type == "kvx" || type == "kvu") return path.withNoFrame().withType("plt");
  return TFilePath();
}

// Removes a file or level and its palette file; false when something stays.
bool removeRenamedLevel(const TFilePath &path) {
  bool removed = !TSystem::doesExistFileOrLevel(path) || TSystem::removeFileOrLevel(path);
  const TFilePath palette = renamedPaletteOf(path);
  if (!palette.isEmpty() && QFileInfo::exists(palette.getQString()))
    removed = QFile::remove(palette.getQString()) && removed;
  return removed;
}

// A name beside the level that neither it nor its palette has: where a level
// being replaced waits until its replacement is in place.
TFilePath asideLevelPath(const TFilePath &path) {
  const std::wstring name = path.getWideName();
  for (int n = 1;; ++n) {
    const TFilePath aside =
        path.withName(name + L"~replaced" + (n > 1 ? std::to_wstring(n) : std::wstring()));
    const TFilePath palette = renamedPaletteOf(aside);
    if (!TSystem::doesExistFileOrLevel(aside) &&
        (palette.isEmpty() || !QFileInfo::exists(palette.getQString())))
      return aside;
  }
}

QString messageOf(const TException &e) { return QString::fromStdWString(e.getMessage()); }

// Copies (with a "wbn"'s palette) or moves (every frame, with the palette)
// the file or level at oldPath to newPath. All or none: a palette that cannot
// be copied takes the copied level back. Throws what failed.
void copyOrMoveLevel(const TFilePath &newPath, const TFilePath &oldPath, bool copy) {
  if (!copy) {
    TSystem::renameFileOrLevel_throw(newPath, oldPath, true);
    return;
  }
  TSystem::copyFileOrLevel_throw(newPath, oldPath);
  if (oldPath.getUndottedType() != "wbn") return;
  const TFilePath oldPalette = oldPath.withNoFrame().withType("qsd");
  if (!QFileInfo::exists(oldPalette.getQString())) return;
  try {
    TSystem::copyFile(newPath.withNoFrame().withType("qsd"), oldPalette);
  } catch (...) {
    TSystem::removeFileOrLevel(newPath);
    throw;
  }
}

void renameSingleFileOrKravoLevel(const QString &fullpath, int frameCount) {
  const TFilePath fpin(fullpath);
  // A sequence shows its bare level name.
  QString shownName = fpin.withParentDir(TFilePath()).withType("").getQString();
  while (shownName.endsWith('_') || shownName.endsWith('.') || shownName.endsWith(' '))
    shownName.chop(1);

  RenameAsKravoPopup popup(shownName, frameCount);
  if (popup.exec() != QDialog::Accepted) return;
  const bool copy = popup.doCreatecopy();

  const TFilePath fpout = fpin.withName(popup.getName().toStdWString());
  const QString failed =
      copy ? QObject::tr("The file or level %1 could not be copied to %2.")
           : QObject::tr("The file or level %1 could not be renamed to %2.");

  if (!TSystem::doesExistFileOrLevel(fpout)) {
    try {
      copyOrMoveLevel(fpout, fpin, copy);
    } catch (const TException &e) {
      RkGui::error(failed.arg(fpin.getQString(), fpout.getQString()) + "\n" + messageOf(e));
    }
    return;
  }

  if (RkGui::MsgBox(QObject::tr("Warning: file or level %1 already exists; overwrite?")
                        .arg(fpout.getQString()),
                    QObject::tr("Yes"), QObject::tr("No"), 1) != 1)
    return;

  // The level being replaced is set aside, not removed: it goes only once
  // its replacement is in place, and comes back when that fails.
  const TFilePath aside = asideLevelPath(fpout);
  try {
    TSystem::renameFileOrLevel_throw(aside, fpout, true);
  } catch (const TException &e) {
    RkGui::error(failed.arg(fpin.getQString(), fpout.getQString()) + "\n" + messageOf(e));
    return;
  }

  try {
    copyOrMoveLevel(fpout, fpin, copy);
  } catch (const TException &e) {
    QString text = failed.arg(fpin.getQString(), fpout.getQString()) + "\n" + messageOf(e);
    if (!TSystem::renameFileOrLevel(fpout, aside, true))
      text += "\n" + QObject::tr("The previous %1 is kept as %2.")
                         .arg(fpout.getQString(), aside.getQString());
    RkGui::error(text);
    return;
  }

  if (!removeRenamedLevel(aside))
    RkGui::warning(QObject::tr("The replaced file or level %1 could not be removed.")
                       .arg(aside.getQString()));
}

void doRenameAsKravoLevel(const QString &fullpath) {
  QString parentPath, name, format;
  int frameCount = -1;
  if (parsePathName(fullpath, parentPath, name, format) && format != "zmr") {
    QStringList pathIn;
    getLevelFiles(parentPath, name, format, pathIn);
    frameCount = pathIn.size();
  }
  renameSingleFileOrKravoLevel(fullpath, frameCount);
}

}  // namespace

void FileBrowser::renameAsKravoLevel() {
  FileSelection *selection = getSelection();
  if (!selection) return;
  const std::vector<TFilePath> paths = selection->getSelectedFiles();
  if (paths.size() != 1) return;

  doRenameAsKravoLevel(paths.front().getQString());
  // Moved, copied or cancelled: the listing shows what happened.
  FileBrowser::refreshFolder(paths.front().getParentDir());
}
