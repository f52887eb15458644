#include "preproductionboard.h"

#include "dialogs.h"
#include "filebrowserpopup.h"
#include "filenamecheck.h"
#include "flipbookpool.h"
#include "iconutils.h"
#include "iocommand.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tstream.h"
#include "tsystem.h"
#include "viewfile.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVBoxLayout>

#include <memory>

namespace {

// Beyond these a board file is taken as damaged: every item costs a
// thumbnail, a frame count and a place in the list, and an item is a path.
// The whole file is parsed before its items are read, so its size is bound
// too: what a writer makes of the most items with the longest paths, and
// some more. A character takes at most 6 bytes in a file (a '"' was written
// as "&quot;" by earlier versions; now it is "\x22", as "&" and "<" are, a
// CJK one 3 bytes of UTF-8, a pair of surrogates 4). Saving refuses a board
// past the first two, so whatever it writes reopens.
const int kMaxBoardItems       = 1000;
const int kMaxItemPathLength   = 4096;
const int kMaxWrittenCharBytes = 6;
const int kMaxItemBytes        = 64 + kMaxWrittenCharBytes * kMaxItemPathLength;
const qint64 kMaxBoardFileSize = (qint64(1) << 16) + qint64(kMaxBoardItems) * kMaxItemBytes;

// Refuses, before the file is parsed (which costs several times its size),
// more item elements than a board holds and one longer than an item can be
// written in: no text the writer writes holds "<item" or "</item>".
void checkItemsBeforeParsing(const QByteArray &bytes) {
  int items = 0;
  for (int from = bytes.indexOf("<item"); from >= 0; from = bytes.indexOf("<item", from)) {
    if (++items > kMaxBoardItems)
      throw TException("board : more than " + std::to_string(kMaxBoardItems) + " items");
    const int end = bytes.indexOf("</item>", from);
    if ((end < 0 ? bytes.size() : end) - from > kMaxItemBytes)
      throw TException("item : a path longer than " + std::to_string(kMaxItemPathLength) +
                       " characters");
    if (end < 0) break;
    from = end;
  }
}

class LoadBoardPopup final : public FileBrowserPopup {
public:
  TFilePath m_filePath;
  LoadBoardPopup() : FileBrowserPopup(QObject::tr("Load Board")) {
    setOkText(QObject::tr("Load"));
    setFilterTypes({"zmrbrd"});
  }
  TFilePath getLoadFilePath() const { return m_filePath; }
  bool execute() override {
    const TFilePath fp = getCurrentPath();
    if (fp.isEmpty()) return false;
    if (!TSystem::doesExistFileOrLevel(fp)) {
      RkGui::error(fp.getQString() + QObject::tr(" does not exist."));
      return false;
    }
    if (fp.getUndottedType() != "zmrbrd") {
      RkGui::error(fp.getQString() + QObject::tr("It is possible to load only ZMRBRD files."));
      return false;
    }
    m_filePath = fp;
    return true;
  }
};

class SaveBoardPopup final : public FileBrowserPopup {
public:
  TFilePath m_filePath;
  SaveBoardPopup() : FileBrowserPopup(QObject::tr("Save Board")) {
    setOkText(QObject::tr("Save"));
    setFilterTypes({"zmrbrd"});
  }
  TFilePath getSaveFilePath() const { return m_filePath; }
  bool execute() override {
    const TFilePath fp = getCurrentPath();
    if (fp.isEmpty()) return false;
    const TFilePath target = fp.withType("zmrbrd");
    // Another board is replaced only when the user says so.
    if (TFileStatus(target).doesExist() &&
        RkGui::MsgBox(QObject::tr("File %1 already exists.\nDo you want to overwrite it?")
                          .arg(target.getQString()),
                      QObject::tr("Overwrite"), QObject::tr("Cancel"), 0) != 1)
      return false;
    m_filePath = target;
    return true;
  }
};

LoadBoardPopup *loadPopup() {
  static LoadBoardPopup *popup = new LoadBoardPopup();
  return popup;
}
SaveBoardPopup *savePopup() {
  static SaveBoardPopup *popup = new SaveBoardPopup();
  return popup;
}

QString nameOf(const QString &path) {
  return TFilePath(path.toStdWString()).withoutParentDir().getQString();
}

}  // namespace

BoardButtonBar::BoardButtonBar(QWidget *parent) : QToolBar(parent) {
  setObjectName("buttonBar");
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setIconSize(QSize(17, 17));
  auto add = [this](const char *icon, const QString &text, const QString &iconText,
                    void (BoardButtonBar::*signal)()) {
    QAction *action = addAction(createQIcon(icon), text);
    action->setIconText(iconText);
    connect(action, &QAction::triggered, this, signal);
  };
  add("new_board", tr("Create Board"), tr("New"), &BoardButtonBar::newBoard);
  add("reset_board", tr("Reset Board"), tr("Reset"), &BoardButtonBar::resetBoard);
  add("clear", tr("Clear Board"), tr("Clear"), &BoardButtonBar::clearBoard);
  addSeparator();
  add("new_scene", tr("Create New Scene"), tr("Create Scene"), &BoardButtonBar::newScene);
  addSeparator();
  add("save", tr("Save Board"), tr("Save"), &BoardButtonBar::saveBoard);
  add("saveas", tr("Save Board As"), tr("Save As"), &BoardButtonBar::saveAsBoard);
  add("load", tr("Load Board"), tr("Load"), &BoardButtonBar::onLoadBoard);
  addSeparator();
  add("play", tr("Quick Play"), tr("Quick Play"), &BoardButtonBar::playBoard);
}

PreproductionBoard::PreproductionBoard(QWidget *parent) : QFrame(parent) {
  setObjectName("PreproductionBoard");
  setFrameStyle(QFrame::StyledPanel);
  BoardButtonBar *bar = new BoardButtonBar(this);
  m_fileList = new BoardList(this, Preferences::instance()->getSizeValue(iconSizePB));
  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(2);
  layout->addWidget(bar, 0);
  layout->addWidget(m_fileList, 1);

  connect(bar, &BoardButtonBar::newBoard, this, &PreproductionBoard::onNewBoard);
  connect(bar, &BoardButtonBar::resetBoard, this, &PreproductionBoard::onResetBoard);
  connect(bar, &BoardButtonBar::clearBoard, this, &PreproductionBoard::onClearBoard);
  connect(bar, &BoardButtonBar::newScene, this, &PreproductionBoard::onNewScene);
  connect(bar, &BoardButtonBar::saveBoard, this, &PreproductionBoard::onSaveBoard);
  connect(bar, &BoardButtonBar::saveAsBoard, this, &PreproductionBoard::onSaveAsBoard);
  connect(bar, &BoardButtonBar::loadBoard, this, &PreproductionBoard::onLoadBoard);
  connect(bar, &BoardButtonBar::playBoard, this, &PreproductionBoard::onPlayBoard);
  connect(m_fileList, &BoardList::loadBoard, this, &PreproductionBoard::onLoadBoard);
  connect(m_fileList, &BoardList::playBoard, this, &PreproductionBoard::onPlayBoard);
  connect(m_fileList, &BoardList::toggleIconWrapChanged, this,
          [this](bool wrapped) { m_iconsWrapped = wrapped; });
  connect(m_fileList, &QListWidget::itemChanged, this, &PreproductionBoard::onListChanged);
  connect(m_fileList->model(), &QAbstractItemModel::rowsInserted, this, &PreproductionBoard::onListChanged);
  connect(m_fileList->model(), &QAbstractItemModel::rowsRemoved, this, &PreproductionBoard::onListChanged);
  connect(m_fileList->model(), &QAbstractItemModel::rowsMoved, this, &PreproductionBoard::onListChanged);
  updateTitle();
}

PreproductionBoard::~PreproductionBoard() { m_playFrameReader.stopReading(); }

void PreproductionBoard::save(QSettings &settings, bool) const {
  settings.setValue("wrapped", m_iconsWrapped ? 1u : 0u);
}

void PreproductionBoard::load(QSettings &settings) {
  m_iconsWrapped = settings.value("wrapped", 1).toUInt() == 1;
  if (m_fileList->isWrapping() != m_iconsWrapped) m_fileList->toggleIconWrap();
}

void PreproductionBoard::setDirtyFlag(bool state) {
  if (state == m_dirtyFlag) return;
  m_dirtyFlag = state;
  updateTitle();
}

QString PreproductionBoard::title() const {
  const QString name =
      m_filePath.isEmpty() ? tr("untitled") : QString::fromStdString(m_filePath.getName());
  return tr("Preproduction Board") + " - " + name + (m_dirtyFlag ? "*" : "");
}

void PreproductionBoard::updateTitle() {
  if (QWidget *frame = parentWidget()) frame->setWindowTitle(title());
  setWindowTitle(title());
}

void PreproductionBoard::onListChanged() {
  if (!m_dirtyFlag) setDirtyFlag(true);
}

void PreproductionBoard::onClearBoard() {
  if (m_fileList->count() == 0) return;
  m_fileList->clear();
  setDirtyFlag(true);
}

void PreproductionBoard::onNewBoard() {
  if (m_dirtyFlag && RkGui::MsgBox(tr("Are you sure you want to discard your changes?"), tr("Yes"),
                                   tr("No"), 0) != 1)
    return;
  m_fileList->clear();
  m_filePath = TFilePath();
  m_dirtyFlag = true;
  setDirtyFlag(false);
}

void PreproductionBoard::onResetBoard() {
  if (m_dirtyFlag && RkGui::MsgBox(tr("Are you sure you want to discard your changes?"), tr("Yes"),
                                   tr("No"), 0) != 1)
    return;
  if (m_filePath.isEmpty()) {
    m_fileList->clear();
    m_dirtyFlag = true;
    setDirtyFlag(false);
    return;
  }
  setDirtyFlag(false);
  doLoad(m_filePath);
}

void PreproductionBoard::onSaveBoard() {
  if (m_filePath.isEmpty())
    onSaveAsBoard();
  else
    doSave(m_filePath);
}

void PreproductionBoard::onSaveAsBoard() {
  if (m_fileList->count() == 0) {
    RkGui::warning(tr("The board is empty!"));
    return;
  }
  SaveBoardPopup *popup = savePopup();
  if (popup->exec() != QDialog::Accepted) return;
  const TFilePath fp = popup->getSaveFilePath();
  if (fp.isEmpty()) return;
  if (doSave(fp)) {
    m_filePath = fp;
    updateTitle();
  }
}

bool PreproductionBoard::doSave(const TFilePath &fp) {
  const QStringList paths = m_fileList->paths();
  if (paths.size() > kMaxBoardItems) {
    RkGui::error(tr("The board cannot be saved: it holds %1 items, and a board file holds at "
                    "most %2.")
                     .arg(paths.size())
                     .arg(kMaxBoardItems));
    return false;
  }
  for (int i = 0; i < paths.size(); ++i)
    if (paths[i].size() > kMaxItemPathLength) {
      RkGui::error(tr("The board cannot be saved: the path of item %1 is longer than %2 "
                      "characters.")
                       .arg(i + 1)
                       .arg(kMaxItemPathLength));
      return false;
    }
  try {
    TOStream os(fp);
    TOStream::Attributes attributes;
    attributes["version"] = "1.0";
    os.openChild("zmrboard", attributes);
    os.openChild("generator");
    os << TEnv::getApplicationFullName();
    os.closeChild();
    os.openChild("board");
    for (const QString &path : paths) {
      os.openChild("item");
      os << path;
      os.closeChild();
    }
    os.closeChild();
    os.closeChild();
    // The file replaces the old one only here; a failure keeps the board modified.
    os.close();
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
    return false;
  }
  setDirtyFlag(false);
  return true;
}

void PreproductionBoard::onLoadBoard(const TFilePath &fp) {
  if (!fp.isEmpty()) {
    doLoad(fp);
    return;
  }
  LoadBoardPopup *popup = loadPopup();
  if (popup->exec() != QDialog::Accepted) return;
  if (!popup->getLoadFilePath().isEmpty()) doLoad(popup->getLoadFilePath());
}

bool PreproductionBoard::doLoad(const TFilePath &fp) {
  if (m_dirtyFlag) {
    const int answer = RkGui::MsgBox(
        tr("The current board has been modified.\nDoyou want to save your changes?"),
        {tr("Save"), tr("Discard"), tr("Cancel")}, 0);
    if (answer == 0 || answer == 3) return false;
    if (answer == 1) onSaveBoard();
  }
  // Read into a list of its own: a file that fails leaves the board as it was.
  QStringList paths;
  try {
    if (QFileInfo(fp.getQString()).size() > kMaxBoardFileSize)
      throw TException("board : the file is larger than " + std::to_string(kMaxBoardFileSize) +
                       " bytes");
    {
      QFile file(fp.getQString());
      if (file.open(QIODevice::ReadOnly)) checkItemsBeforeParsing(file.readAll());
    }
    std::unique_ptr<TIStream> is;
    try {
      is.reset(new TIStream(fp));
    } catch (...) {
      throw TException(fp.getWideString() + L": Can't open file");
    }
    std::string tag;
    if (!is->matchTag(tag) || tag != "zmrboard") throw TException("Bad file format");
    is->getTagAttribute("version");
    while (is->matchTag(tag)) {
      if (tag == "generator") {
        std::string generator;
        *is >> generator;
      } else if (tag == "board") {
        while (!is->eos()) {
          std::string itemTag;
          if (!is->matchTag(itemTag) || itemTag != "item")
            throw TException(itemTag + " : unexpected board tag");
          if (paths.size() >= kMaxBoardItems)
            throw TException("board : more than " + std::to_string(kMaxBoardItems) + " items");
          QString path;
          *is >> path;
          if (path.size() > kMaxItemPathLength)
            throw TException("item : a path longer than " + std::to_string(kMaxItemPathLength) +
                             " characters");
          paths << path;
          if (!is->matchEndTag()) throw TException("board : missing end board tag");
        }
      } else
        throw TException(tag + " : unexpected zmrboard tag");
      if (!is->matchEndTag()) throw TException(tag + " : missing end zmrboard tag");
    }
    if (!is->matchEndTag()) throw TException("zmrboard : missing end tag");
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
    return false;
  } catch (...) {
    RkGui::error(tr("Loading error."));
    return false;
  }
  m_fileList->clear();
  for (const QString &path : paths) m_fileList->addFile(nameOf(path), path, -1);
  m_filePath  = fp;
  m_dirtyFlag = true;
  setDirtyFlag(false);
  return true;
}

void PreproductionBoard::onExit(bool &ret) {
  if (!m_dirtyFlag) return;
  if (QWidget *frame = parentWidget())
    if (!frame->isVisible()) frame->show();
  const int answer = RkGui::MsgBox(
      tr("A production board has been modified.\nDo you want to save your changes?"),
      {tr("Save"), tr("Discard"), tr("Cancel")}, 1);
  ret = true;
  if (answer == 3)
    ret = false;
  else if (answer == 1)
    onSaveBoard();
}

void PreproductionBoard::onPlayBoard() {
  if (m_fileList->count() == 0) {
    RkGui::error(tr("There is nothing in the board to play."));
    return;
  }
  QStringList paths;
  const QList<QListWidgetItem *> selected = m_fileList->selectedItems();
  if (selected.isEmpty())
    paths = m_fileList->paths();
  else
    for (QListWidgetItem *item : selected) paths << item->data(Qt::UserRole).toString();
  FlipBook *flipbook = nullptr;
  bool append        = false;
  for (const QString &text : paths) {
    const TFilePath fp(text);
    if (!TSystem::doesExistFileOrLevel(fp)) {
      RkGui::error(tr("File %1 does not exist. Cannot add it to the flipbook.").arg(text));
      continue;
    }
    // Files still being counted are left out rather than waited for.
    const int frames = m_playFrameReader.getFrameCount(fp);
    if (frames <= 0) continue;
    int from = -1, to = -1;
    const std::string type = fp.getUndottedType();
    const TFilePath name   = fp.withoutParentDir();
    if (fp.isLevelName() || type == "pli" || type == "wbn") {
    } else if (name.getWideString() == name.getLevelNameW()) {
      // A file without frame number (a movie, a single picture) plays whole:
      // a single picture's one frame carries no number to fall in 1..n.
    } else {
      // A frame number too large to read names no frame to play.
      try {
        from = to = fp.getFrame().getNumber();
      } catch (...) {
        continue;
      }
    }
    if (!flipbook) flipbook = FlipBookPool::instance()->pop();
    viewFile(fp, from, to, -1, -1, nullptr, flipbook, append, false);
    append = true;
  }
}

TFilePath PreproductionBoard::nextScenePath(const TFilePath &folder, const QString &baseName) {
  int split = baseName.size();
  while (split > 0 && baseName[split - 1].isDigit()) --split;
  const QString prefix = baseName.left(split);
  QString number       = baseName.mid(split);
  if (number.isEmpty()) number = "000";
  bool ok       = false;
  int counter   = number.toInt(&ok);
  counter       = (ok ? counter : 0) + 1;
  TFilePath candidate;
  do {
    candidate = folder + TFilePath((prefix + QString("%1").arg(counter++, number.size(), 10, QChar('0')) +
                                    ".zmr")
                                       .toStdWString());
  } while (TFileStatus(candidate).doesExist());
  return candidate;
}

void PreproductionBoard::onNewScene() {
  auto project = TProjectManager::instance()->getCurrentProject();
  if (!project) return;
  const TFilePath folder = project->getScenesPath();
  KravoScene *scene      = TApp::instance()->getCurrentScene()->getScene();
  QString base;
  if (!scene || scene->isUntitled()) {
    bool ok = false;
    base    = RkGui::getText(tr("Create Scene"), tr("Scene name:"), QString(), &ok);
    if (!ok || base.isEmpty()) return;
    // A typed name stays a plain name inside the scenes folder.
    if (!isPlainFileName_message(base)) return;
  } else
    base = QString::fromStdWString(scene->getScenePath().getWideName());
  const TFilePath path = nextScenePath(folder, base);
  if (!IoCmd::saveSceneIfNeeded(tr("Change project"))) return;
  IoCmd::newScene();
  IoCmd::saveScene(path, 0);
  m_fileList->addFile(nameOf(path.getQString()), path.getQString(), -1);
}
