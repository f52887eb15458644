#include "boardlist.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "filedata.h"
#include "icongenerator.h"
#include "iconutils.h"
#include "iocommand.h"
#include "iocommandbase.h"
#include "kravoscene.h"
#include "renameaskravopopup.h"
#include "tfilestatus.h"
#include "trepetitionguard.h"
#include "tsystem.h"
#include "usertext.h"
#include "viewfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

const char *const allowedTypes[]    = {"zmr", "png", "tif", "tiff", "bmp", "pli",
                                       "wbn", "jpg", "gif", "mp4", "mov", "zmrbrd"};
const char *const expandableTypes[] = {"png", "tif", "tiff", "bmp"};

// Set on an item whose frame count has not arrived yet: late counts visit
// only those, without reading the others' files again.
const int CountPendingRole = Qt::UserRole + 1;

TFilePath listPathOf(const QListWidgetItem *item) {
  return TFilePath(item->data(Qt::UserRole).toString());
}

bool listIsScene(const TFilePath &fp) { return fp.getUndottedType() == "zmr"; }

QString listFileNameOf(const TFilePath &fp) { return fp.withoutParentDir().getQString(); }

// A level name ("walk..png") is a sequence whatever its type says.
bool isSequenceName(const TFilePath &fp) {
  try {
    return fp.isLevelName();
  } catch (...) {
    return false;
  }
}

// No file's name is longer than 255 characters; a board file may still
// name one, and its label is shortened in the middle rather than laid out
// whole (the tool tip keeps the name).
const int kMaxLabelName = 255;

QString labelName(const QString &name) {
  if (name.size() <= kMaxLabelName) return name;
  int head = (kMaxLabelName - 1) / 2, tail = head;
  if (name[head - 1].isHighSurrogate()) --head;
  if (name[name.size() - tail].isLowSurrogate()) --tail;
  return name.left(head) + QChar(0x2026) + name.right(tail);
}

}  // namespace

bool isAllowedType(const std::string &type) {
  return std::find(std::begin(allowedTypes), std::end(allowedTypes), type) != std::end(allowedTypes);
}

bool isExpandable(const std::string &type) {
  return std::find(std::begin(expandableTypes), std::end(expandableTypes), type) !=
         std::end(expandableTypes);
}

namespace {

// Characters of scripts that keep their shapes wherever a line breaks, and
// are laid left to right.
bool keepsItsShape(QChar c) {
  if (c.isSurrogate() || c.category() == QChar::Other_Format || c.isMark() || c.isSpace())
    return false;
  switch (c.script()) {
  case QChar::Script_Common:
  case QChar::Script_Latin:
  case QChar::Script_Greek:
  case QChar::Script_Cyrillic:
  case QChar::Script_Han:
  case QChar::Script_Hiragana:
  case QChar::Script_Katakana:
    return c.direction() != QChar::DirR && c.direction() != QChar::DirAL;
  default:
    return false;
  }
}

// What the font makes of single characters and of pairs of them, kept for
// every text wrapped in that font: the exact advance of a character (in
// pixels, a multiple of 1/64) and whether a pair is as wide as its two
// characters (no kerning, no ligature).
struct SideBySide {
  QHash<QChar, qreal> advances;
  QHash<quint32, bool> additivePairs;
};

// The advance of each character of the text when every pair of neighbours in
// it is laid out as its two characters side by side: then every piece of the
// text is as wide as the sum of its characters. Empty otherwise.
std::vector<qreal> sideBySideAdvances(const QString &text, const QFont &font) {
  std::vector<qreal> advances;
  if (text.isEmpty() || !std::all_of(text.begin(), text.end(), keepsItsShape)) return advances;
  static QHash<QString, SideBySide> fonts;
  // Bounded: a program shows few fonts, but each holds pairs it has seen.
  if (fonts.size() > 16) fonts.clear();
  SideBySide &known = fonts[font.key()];
  if (known.additivePairs.size() > 65536) known.additivePairs.clear();
  const QFontMetricsF metrics(font);
  const auto advanceOf = [&](QChar c) {
    auto it = known.advances.constFind(c);
    if (it == known.advances.constEnd()) it = known.advances.insert(c, metrics.horizontalAdvance(c));
    return it.value();
  };
  advances.resize(size_t(text.size()));
  for (int i = 0; i < text.size(); ++i) {
    advances[size_t(i)] = advanceOf(text[i]);
    if (advances[size_t(i)] <= 0) return {};
    if (i == 0) continue;
    const quint32 pair = quint32(text[i - 1].unicode()) << 16 | text[i].unicode();
    auto it = known.additivePairs.constFind(pair);
    if (it == known.additivePairs.constEnd())
      it = known.additivePairs.insert(pair, metrics.horizontalAdvance(text.mid(i - 1, 2)) ==
                                                advances[size_t(i) - 1] + advances[size_t(i)]);
    if (!it.value()) return {};
  }
  return advances;
}

}  // namespace

QString wrapText(const QString &text, const QFont &font, int maxWidthPixels) {
  // Each line is the longest run of characters that fits, as adding them one
  // by one would make it; the widths of single characters only guess where
  // it ends, and the font's advance of the line itself decides. A long text
  // thus costs a few measures a line, not one a character; a text whose
  // neighbours are laid out side by side is measured from its characters'
  // advances alone (rounded as the font rounds a line's).
  const QFontMetrics metrics(font);
  const std::vector<qreal> exact = sideBySideAdvances(text, font);
  std::vector<qreal> before(exact.size() + 1, 0);
  for (size_t i = 0; i < exact.size(); ++i) before[i + 1] = before[i] + exact[i];
  const auto fits = [&](int start, int length) {
    if (!exact.empty())
      return qRound(before[size_t(start + length)] - before[size_t(start)]) <= maxWidthPixels;
    return metrics.horizontalAdvance(text.mid(start, length)) <= maxWidthPixels;
  };
  // The widths of single characters, asked of the font once each.
  QHash<QChar, int> advances;
  const auto advance = [&](QChar c) {
    auto it = advances.constFind(c);
    if (it == advances.constEnd()) it = advances.insert(c, metrics.horizontalAdvance(c));
    return it.value();
  };
  QStringList lines;
  // A first character wider than the limit still goes after a line break.
  if (!text.isEmpty() && !fits(0, 1)) lines << QString();
  int start = 0;
  while (start < text.size()) {
    int guess = 0, width = 0;
    while (start + guess < text.size()) {
      width += advance(text[start + guess]);
      if (width > maxWidthPixels) break;
      ++guess;
    }
    int length = std::max(guess, 1);
    while (length > 1 && !fits(start, length)) --length;
    while (start + length < text.size() && fits(start, length + 1)) ++length;
    lines << text.mid(start, length);
    start += length;
  }
  return lines.join('\n');
}

BoardList::BoardList(QWidget *parent, const QSize &iconSize)
    : QListWidget(parent), m_selection(this), m_iconSize(iconSize) {
  setObjectName("BoardList");
  setFlow(QListView::LeftToRight);
  setViewMode(QListView::IconMode);
  setResizeMode(QListView::Adjust);
  setWrapping(true);
  setMovement(QListView::Free);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setIconSize(iconSize);
  setUniformItemSizes(true);
  setMouseTracking(true);
  horizontalScrollBar()->setCursor(Qt::ArrowCursor);
  verticalScrollBar()->setCursor(Qt::ArrowCursor);

  connect(this, &QListWidget::itemClicked, this, &BoardList::onItemClicked);
  connect(this, &QListWidget::itemDoubleClicked, this, &BoardList::onItemDoubleClicked);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &BoardList::onSelectionChanged);
  connect(&m_frameReader, &FrameCountReader::calculatedFrameCount, this,
          &BoardList::onFramesCountsUpdated);
  connect(IconGenerator::instance(), &IconGenerator::iconGenerated, this,
          &BoardList::onIconGenerated);
  clear();
}

BoardList::~BoardList() {
  m_frameReader.stopReading();
  m_selection.makeNotCurrent();
}

QStringList BoardList::paths() const {
  QStringList result;
  for (int i = 0; i < count(); ++i) result << item(i)->data(Qt::UserRole).toString();
  return result;
}

void BoardList::addFile(const QString &name, const QString &path, int atIndex) {
  const TFilePath fp(path);
  const QPixmap thumbnail = createThumbnail(fp);
  const int frames        = m_frameReader.getFrameCount(fp);
  QString label           = wrapText(labelName(name), font(), m_iconSize.width());
  if (frames >= 0) label += QString("\n[%1]").arg(frames);
  QListWidgetItem *item = new QListWidgetItem(label);
  item->setData(Qt::UserRole, path);
  item->setToolTip(name);
  if (frames < 0 && !listIsScene(fp)) item->setData(CountPendingRole, true);
  if (!thumbnail.isNull()) item->setIcon(QIcon(thumbnail));
  addFile(item, atIndex);
}

void BoardList::addFile(QListWidgetItem *lwi, int atIndex) {
  if (!lwi) return;
  if (count() == 0) {
    m_maxWidgetSize = m_iconSize;
    m_measuredLines = 0;
  }
  if (atIndex < 0)
    addItem(lwi);
  else
    insertItem(atIndex, lwi);
  // Laying the label out to size it is the dearest step of an item: one
  // whose label has no more lines than an item measured before (every line
  // fits the icon's width) is no larger, and the size found so far stands.
  const int lines = lwi->text().count(QLatin1Char('\n')) + 1;
  if (lines <= m_measuredLines) {
    item(count() - 1)->setSizeHint(m_maxWidgetSize);
    return;
  }
  m_measuredLines              = lines;
  QStyleOptionViewItem options = viewOptions();
  const QSize hint             = itemDelegate()->sizeHint(options, indexFromItem(lwi));
  if (hint != m_maxWidgetSize) {
    m_maxWidgetSize = m_maxWidgetSize.expandedTo(hint);
    item(count() - 1)->setSizeHint(m_maxWidgetSize);
  }
}

QPixmap BoardList::createThumbnail(const TFilePath &fp) {
  QPixmap source;
  QColor background = Qt::white;
  QColor frameColor = palette().color(QPalette::Text);
  if (!TSystem::doesExistFileOrLevel(fp)) {
    // Every missing file shows the same picture, made once per list.
    if (m_brokenThumbnail.isNull()) {
      static const QPixmap broken = generateIconPixmap("broken_icon", 1.0, m_iconSize,
                                                       Qt::KeepAspectRatio, true);
      m_brokenThumbnail = framedThumbnail(broken, Qt::transparent, Qt::red);
    }
    return m_brokenThumbnail;
  } else if (listIsScene(fp)) {
    const TFilePath iconPath = KravoScene::getIconPath(fp);
    if (TFileStatus(iconPath).doesExist()) source.load(iconPath.getQString());
  } else if (isSequenceName(fp) || !isExpandable(fp.getUndottedType())) {
    source = IconGenerator::instance()->getIcon(fp, TFrameId(TFrameId::NO_FRAME));
    if (source.isNull()) return QPixmap();
  } else if (TFileStatus(fp).doesExist())
    source.load(fp.getQString());
  return framedThumbnail(source, background, frameColor);
}

QPixmap BoardList::framedThumbnail(const QPixmap &source, const QColor &background,
                                   const QColor &frameColor) const {
  QPixmap result(m_iconSize);
  result.fill(background);
  if (source.isNull()) return result;
  const QPixmap scaled =
      source.scaled(m_iconSize, Qt::KeepAspectRatio, Qt::FastTransformation);
  const QPoint at((m_iconSize.width() - scaled.width()) / 2,
                  (m_iconSize.height() - scaled.height()) / 2);
  QPainter painter(&result);
  painter.drawPixmap(at, scaled);
  painter.setPen(QPen(frameColor, 1, Qt::DotLine));
  painter.drawRect(QRect(at, QSize(scaled.width() - 1, scaled.height() - 1)));
  return result;
}

void BoardList::onIconGenerated() {
  const QSignalBlocker blocker(this);
  for (int i = 0; i < count(); ++i) {
    QListWidgetItem *lwi = item(i);
    if (!lwi->icon().isNull()) continue;
    const TFilePath fp = listPathOf(lwi);
    if (listIsScene(fp)) continue;
    const QPixmap thumbnail = createThumbnail(fp);
    if (!thumbnail.isNull()) lwi->setIcon(QIcon(thumbnail));
  }
}

void BoardList::onFramesCountsUpdated() {
  const QSignalBlocker blocker(this);
  for (int i = 0; i < count(); ++i) {
    QListWidgetItem *lwi = item(i);
    if (!lwi->data(CountPendingRole).toBool()) continue;
    const TFilePath fp = listPathOf(lwi);
    const int frames   = m_frameReader.getFrameCount(fp);
    if (frames <= 0) continue;
    lwi->setText(QString("%1\n[%2]").arg(listFileNameOf(fp)).arg(frames));
    lwi->setData(CountPendingRole, QVariant());
  }
}

void BoardList::toggleIconWrap() {
  if (resizeMode() == QListView::Adjust) {
    setResizeMode(QListView::Fixed);
    setWrapping(false);
  } else {
    setResizeMode(QListView::Adjust);
    setWrapping(true);
  }
}

void BoardList::onToggleIconWrap() {
  toggleIconWrap();
  emit toggleIconWrapChanged(isWrapping());
}

void BoardList::onItemClicked(QListWidgetItem *) { emit itemClicked(m_clickedIndex); }

void BoardList::onItemDoubleClicked(QListWidgetItem *item) {
  if (!item) return;
  const TFilePath fp = listPathOf(item);
  if (listIsScene(fp))
    IoCmd::loadScene(fp, true, true);
  else
    viewFile(fp, -1, -1, -1, -1, nullptr, nullptr, false, false);
}

void BoardList::onSelectionChanged(const QItemSelection &, const QItemSelection &) {
  m_selection.makeCurrent();
}

// ---------------------------------------------------------------------------
// Mouse, drag and drop

void BoardList::mousePressEvent(QMouseEvent *event) {
  QListWidgetItem *pressed = itemAt(event->pos());
  m_clickedIndex           = pressed ? row(pressed) : -1;
  if (!pressed) {
    clearSelection();
    return;
  }
  m_startDrag         = true;
  m_dragStartPosition = event->pos();
  QListWidget::mousePressEvent(event);
  m_selection.makeCurrent();
}

void BoardList::mouseMoveEvent(QMouseEvent *event) {
  if (!m_startDrag) return;
  if ((event->pos() - m_dragStartPosition).manhattanLength() > 20) {
    startDragDrop();
    m_startDrag = false;
  }
}

void BoardList::mouseReleaseEvent(QMouseEvent *) { m_startDrag = false; }

void BoardList::startDragDrop() {
  static int depth = 0;
  TRepetitionGuard guard(depth);
  if (!guard.hasLock()) return;
  QList<QUrl> urls;
  QPixmap image;
  for (QListWidgetItem *lwi : selectedItems()) {
    const TFilePath fp = listPathOf(lwi);
    if (!TSystem::doesExistFileOrLevel(fp)) continue;
    if (urls.isEmpty()) image = lwi->icon().pixmap(m_iconSize);
    urls << QUrl::fromLocalFile(fp.getQString());
  }
  if (urls.isEmpty()) return;
  QMimeData *mime = new QMimeData();
  mime->setUrls(urls);
  QDrag *drag = new QDrag(this);
  drag->setMimeData(mime);
  if (!image.isNull())
    drag->setPixmap(scalePixmapKeepingAspectRatio(image, m_iconSize, Qt::transparent));
  drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void BoardList::dragEnterEvent(QDragEnterEvent *event) {
  if (event->source() == this) {
    QListWidget::dragEnterEvent(event);
    event->acceptProposedAction();
    return;
  }
  for (const QUrl &url : event->mimeData()->urls()) {
    const TFilePath fp(url.toLocalFile());
    if (!isAllowedType(fp.getUndottedType())) return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void BoardList::dragMoveEvent(QDragMoveEvent *event) {
  QListWidget::dragMoveEvent(event);
  event->acceptProposedAction();
}

void BoardList::dropEvent(QDropEvent *event) {
  QListWidgetItem *target = itemAt(event->pos());
  int index               = target ? row(target) : -1;
  if (event->source() == this) {
    if (index == m_clickedIndex) return;
    const QList<QListWidgetItem *> dragged = selectedItems();
    for (QListWidgetItem *lwi : dragged) {
      addFile(lwi->clone(), index);
      if (index >= 0) ++index;
    }
    if (event->dropAction() == Qt::MoveAction)
      for (QListWidgetItem *lwi : dragged) delete takeItem(row(lwi));
    event->acceptProposedAction();
    return;
  }
  for (const QUrl &url : event->mimeData()->urls()) {
    const TFilePath fp(url.toLocalFile());
    const std::string type = fp.getUndottedType();
    if (!isAllowedType(type)) continue;
    if (type == "zmrbrd") {
      emit loadBoard(fp);
      return;
    }
    addFile(listFileNameOf(fp), fp.getQString(), index);
    if (index >= 0) ++index;
  }
  event->acceptProposedAction();
}

// ---------------------------------------------------------------------------
// Painting and the context menu

void BoardList::paintEvent(QPaintEvent *event) {
  QListWidget::paintEvent(event);
  if (count() > 0) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap,
                   tr("Drag/Drop to Add Files"));
}

QMenu *BoardList::createContextMenu() {
  QMenu *menu        = new QMenu(this);
  QAction *wrap      = new QAction(createQIcon("wrap"), tr("Toggle Thumbnail Wrap"), menu);
  QAction *quickPlay = new QAction(createQIcon("play"), tr("Quick Play"), menu);
  connect(wrap, &QAction::triggered, this, &BoardList::onToggleIconWrap);
  connect(quickPlay, &QAction::triggered, this, &BoardList::onQuickPlay);
  auto command = [menu](const char *id) {
    if (QAction *action = CommandManager::instance()->getAction(id)) menu->addAction(action);
  };

  const QList<QListWidgetItem *> selected = selectedItems();
  if (selected.isEmpty()) {
    bool added = false;
    const FileData *data =
        dynamic_cast<const FileData *>(QApplication::clipboard()->mimeData(QClipboard::Clipboard));
    if (data && !data->m_files.empty()) {
      command("MI_Paste");
      added = true;
    }
    if (count() > 0) {
      menu->addAction(quickPlay);
      command("MI_SelectAll");
      added = true;
    }
    if (added) menu->addSeparator();
    menu->addAction(wrap);
    return menu;
  }

  const int selectedCount = selected.size();
  const TFilePath last    = listPathOf(selected.last());
  if (selectedCount == 1 && listIsScene(last)) command("MI_LoadScene");
  QAction *load = menu->addAction(createQIcon("import"), tr("Load As Sub-Scene"));
  connect(load, &QAction::triggered, this, &BoardList::onLoadResources);
  menu->addSeparator();
  command("MI_Cut");
  command("MI_Copy");
  command("MI_Paste");
  if (selectedCount == 1 && isExpandable(last.getUndottedType())) {
    if (m_frameReader.getFrameCount(last) > 1 && isSequenceName(last)) {
      QAction *expand = menu->addAction(createQIcon("expand"), tr("Expand Sequence"));
      connect(expand, &QAction::triggered, this, &BoardList::onExpandSequnce);
    } else if (listFileNameOf(last) !=
               QString::fromStdWString(last.withoutParentDir().getLevelNameW())) {
      QAction *collapse = menu->addAction(createQIcon("collapse"), tr("Collapse Sequence"));
      connect(collapse, &QAction::triggered, this, &BoardList::onCollapseSequnce);
    }
  }
  menu->addSeparator();
  if (selectedCount == 1) {
    QAction *rename = menu->addAction(createQIcon("rename"), tr("Rename"));
    connect(rename, &QAction::triggered, this, &BoardList::onRenameFile);
  }
  command("MI_DuplicateFile");
  command("MI_Clear");
  if (selectedCount == 1) command("MI_ShowFolderContents");
  command("MI_SelectAll");
  command("MI_FileInfo");
  const bool allScenes = std::all_of(selected.begin(), selected.end(),
                                     [](QListWidgetItem *lwi) { return listIsScene(listPathOf(lwi)); });
  if (allScenes) {
    menu->addSeparator();
    command("MI_AddToBatchRenderList");
    command("MI_AddToBatchCleanupList");
    if (m_clickedIndex >= 0) {
      menu->addSeparator();
      command("MI_CollectAssets");
      command("MI_ImportScenes");
      command("MI_ExportScenes");
    }
  }
  menu->addSeparator();
  menu->addAction(quickPlay);
  menu->addSeparator();
  menu->addAction(wrap);
  return menu;
}

void BoardList::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = createContextMenu();
  menu->exec(event->globalPos());
  menu->deleteLater();
}

// ---------------------------------------------------------------------------
// Rename, expand, collapse, load into the scene

void BoardList::onRenameFile() {
  if (count() == 0) return;
  const QList<QListWidgetItem *> selected = selectedItems();
  if (selected.isEmpty()) return;
  QListWidgetItem *lwi = selected.first();
  const TFilePath fp   = listPathOf(lwi);
  if (!TSystem::doesExistFileOrLevel(fp)) {
    RkGui::error(tr("File %1 does not exist. Cannot rename it.").arg(toUserText(fp)));
    return;
  }
  QString suggested = fp.withoutParentDir().withType("").getQString();
  while (!suggested.isEmpty() &&
         (suggested.endsWith('_') || suggested.endsWith('.') || suggested.endsWith(' ')))
    suggested.chop(1);
  RenameAsKravoPopup popup(suggested, -1);
  if (popup.exec() != QDialog::Accepted) return;
  const TFilePath newPath = fp.withName(popup.getName().toStdWString());
  if (TSystem::doesExistFileOrLevel(newPath)) {
    if (RkGui::MsgBox(tr("Warning: file or level %1 already exists; overwrite?")
                          .arg(newPath.getQString()),
                      tr("Yes"), tr("No"), 1) != 1)
      return;
    TSystem::removeFileOrLevel(newPath);
  }
  const QString newName = listFileNameOf(newPath);
  if (popup.doCreatecopy()) {
    if (!TSystem::copyFileOrLevel(newPath, fp)) {
      RkGui::error(tr("The file %1 could not be copied.").arg(fp.getQString()));
      return;
    }
    addFile(newName, newPath.getQString(), row(lwi) + 1);
    return;
  }
  if (!TSystem::renameFileOrLevel(newPath, fp, true)) {
    RkGui::error(tr("The file %1 could not be renamed.").arg(fp.getQString()));
    return;
  }
  const int frames = m_frameReader.getFrameCount(newPath);
  lwi->setText(frames < 0 ? newName : QString("%1\n[%2]").arg(newName).arg(frames));
  lwi->setData(CountPendingRole, frames < 0 && !listIsScene(newPath) ? QVariant(true) : QVariant());
  lwi->setData(Qt::UserRole, newPath.getQString());
}

void BoardList::onExpandSequnce() {
  if (m_clickedIndex < 0 || m_clickedIndex >= count()) return;
  const TFilePath fp = listPathOf(item(m_clickedIndex));
  if (!isExpandable(fp.getUndottedType())) return;
  if (!TSystem::doesExistFileOrLevel(fp)) {
    RkGui::error(tr("File %1 does not exist. Cannot expand it.").arg(toUserText(fp)));
    return;
  }
  // The name is matched as it is, not as a pattern of its own.
  const QString name   = QString::fromStdWString(fp.getWideName());
  const QString sep    = fp.getSepChar() == '.' ? "." : "_";
  const QString type   = QString::fromStdString(fp.getUndottedType());
  const QDir folder(fp.getParentDir().getQString());
  QStringList entries;
  for (const QString &entry :
       folder.entryList(QStringList{"*"}, QDir::AllEntries | QDir::NoDotAndDotDot,
                        QDir::Name | QDir::IgnoreCase)) {
    if (!entry.startsWith(name + sep) || !entry.endsWith("." + type)) continue;
    if (entry.size() <= name.size() + sep.size() + type.size() + 1) continue;
    entries << entry;
  }
  const int at = m_clickedIndex;
  delete takeItem(at);
  for (int i = 0; i < entries.size(); ++i)
    addFile(entries[i], folder.filePath(entries[i]), at + i);
}

void BoardList::onCollapseSequnce() {
  if (m_clickedIndex < 0 || m_clickedIndex >= count()) return;
  const TFilePath fp = listPathOf(item(m_clickedIndex));
  if (!isExpandable(fp.getUndottedType())) return;
  const TFilePath levelPath = fp.withFrame(TFrameId(TFrameId::EMPTY_FRAME), TFrameId::USE_CURRENT_FORMAT);
  const QString levelText   = levelPath.getQString();
  const QString levelName   = QString::fromStdString(levelPath.withoutParentDir().getLevelName());
  const int clicked         = m_clickedIndex;
  for (int i = count() - 1; i >= 0; --i) {
    const TFilePath other = listPathOf(item(i));
    QString otherLevel;
    try {
      otherLevel = other.withFrame(TFrameId(TFrameId::EMPTY_FRAME), TFrameId::USE_CURRENT_FORMAT)
                       .getQString();
    } catch (...) {
      continue;
    }
    if (otherLevel != levelText) continue;
    delete takeItem(i);
    if (i == clicked) addFile(levelName, levelText, clicked);
  }
}

void BoardList::onLoadResources() {
  const std::vector<TFilePath> paths = m_selection.getSelection();
  if (paths.empty()) return;
  IoCmd::LoadResourceArguments args;
  for (const TFilePath &fp : paths) {
    if (!TSystem::doesExistFileOrLevel(fp)) {
      RkGui::error(
          tr("File %1 does not exist. Cannot load it into the current scene.").arg(toUserText(fp)));
      continue;
    }
    args.resourceDatas.push_back(IoCmd::LoadResourceArguments::ResourceData(fp));
  }
  if (args.resourceDatas.empty()) return;
  IoCmd::loadResources(args, true, nullptr);
}
