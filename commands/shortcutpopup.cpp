#include "shortcutpopup.h"

#include "commandmanager.h"
#include "iconutils.h"
#include "kravofolder.h"
#include "menuitemhandlers.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTextCodec>
#include <QVBoxLayout>

namespace {

const char kShortcutGroup[]  = "shortcuts";
const char kLoadFromFile[]   = "LoadFromFile";
const char kDeleted[]        = "DELETED";
const char kDefaultPreset[]  = "defquilbo";
const int kFirstUserPreset   = 5;
const int kLastClearableType = MenuCommandType;  // kinds 23 to 25 keep their shortcuts

struct BuiltInPreset {
  const char *text;
  const char *id;
};
const BuiltInPreset kBuiltInPresets[] = {{"Quilbo", "defquilbo"},
                                         {"Toon Boom Harmony", "xqharmony"},
                                         {"Adobe Animate", "xqanimate"},
                                         {"Adobe Flash Pro", "xqadobe"}};

QString portable(const QKeySequence &seq) { return seq.toString(QKeySequence::PortableText); }

QString defaultChooseFile(bool forSave, const QString &title) {
  const QString filter = QObject::tr("Shortcut files (*.ini)");
  if (!forSave) return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
  QString path = QFileDialog::getSaveFileName(nullptr, title, QString(), filter, nullptr,
                                              QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return path;
  if (QFileInfo(path).suffix().isEmpty()) path += ".ini";
  if (QFileInfo::exists(path)) {
    const QString question = QObject::tr("File %1 already exists.\nDo you want to overwrite it?")
                                 .arg(QFileInfo(path).fileName());
    if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Cancel")) != 1)
      return QString();
  }
  return path;
}

ShortcutPopup::FileChooser &fileChooser() {
  static ShortcutPopup::FileChooser chooser = defaultChooseFile;
  return chooser;
}

// The shortcuts a preset file gives, or false when the file cannot be read
// or holds something that is no shortcut text.
bool readPresetFile(const TFilePath &fp, std::vector<std::pair<QString, QString>> &entries) {
  const QString path = fp.getQString();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Only text is a preset; QSettings would read anything without complaint.
  const QByteArray bytes = file.readAll();
  QTextCodec::ConverterState state;
  QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
  if (bytes.contains('\0') || state.invalidChars > 0) return false;
  QSettings settings(path, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return false;
  settings.beginGroup(kShortcutGroup);
  for (const QString &key : settings.childKeys()) {
    const QVariant value = settings.value(key);
    if (value.type() != QVariant::String && value.isValid()) return false;
    const QString text = value.toString().trimmed();
    if (!text.isEmpty()) {
      const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
      if (seq.isEmpty()) return false;
      for (int i = 0; i < seq.count(); ++i)
        if ((seq[i] & ~Qt::KeyboardModifierMask) == Qt::Key_unknown) return false;
    }
    entries.emplace_back(key, text);
  }
  settings.endGroup();
  return true;
}

QString messageOf(const TException &e) {
  return QString::fromStdWString(e.getMessage());
}

}  // namespace

OpenPopupCommandHandler<ShortcutPopup> openShortcutPopup("MI_ShortcutPopup");

//-----------------------------------------------------------------------------

ShortcutItem::ShortcutItem(QTreeWidgetItem *parent, QAction *action)
    : QTreeWidgetItem(parent, UserType), m_action(action) {
  setFlags(parent->flags());
  updateText();
}

ShortcutItem::~ShortcutItem() {}

QString ShortcutItem::displayLabel(const QString &actionText) {
  QString text = actionText;
  if (text.startsWith("&")) text.remove(0, 1);
  text.replace("&&", "&");
  return text;
}

void ShortcutItem::updateText() {
  setText(0, displayLabel(m_action->text()));
  setText(1, portable(m_action->shortcut()));
}

//-----------------------------------------------------------------------------

ShortcutTree::ShortcutTree(QWidget *parent) : QTreeWidget(parent) {
  setObjectName("ShortcutTree");
  setIndentation(14);
  setAlternatingRowColors(true);
  setColumnCount(2);
  header()->close();
  header()->setSectionResizeMode(0, QHeaderView::Fixed);
  header()->setDefaultSectionSize(300);
  header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

  auto *menuCommands = new QTreeWidgetItem(this);
  menuCommands->setText(0, tr("Menu Commands"));
  m_folders.push_back(menuCommands);

  addFolder(tr("Fill"), FillCommandType);
  addFolder(tr("File"), MenuFileCommandType, menuCommands);
  addFolder(tr("Edit"), MenuEditCommandType, menuCommands);
  addFolder(tr("Scan & Cleanup"), MenuScanCleanupCommandType, menuCommands);
  addFolder(tr("Level"), MenuLevelCommandType, menuCommands);
  addFolder(tr("Scene"), MenuXsheetCommandType, menuCommands);
  addFolder(tr("Cells"), MenuCellsCommandType, menuCommands);
  addFolder(tr("Play"), MenuPlayCommandType, menuCommands);
  addFolder(tr("Render"), MenuRenderCommandType, menuCommands);
  addFolder(tr("View"), MenuViewCommandType, menuCommands);
  addFolder(tr("Panels"), MenuWindowsCommandType, menuCommands);
  addFolder(tr("Help"), MenuHelpCommandType, menuCommands);
  addFolder(tr("Right-click Menu Commands"), RightClickMenuCommandType);
  addFolder(tr("Cell Mark"), CellMarkCommandType, m_folders.back());
  addFolder(tr("Tools"), ToolCommandType);
  addFolder(tr("Tool Modifiers"), ToolModifierCommandType);
  addFolder(tr("Stop Motion"), StopMotionCommandType);
  addFolder(tr("Visualization"), ZoomCommandType);
  addFolder(tr("Misc"), MiscCommandType);
  addFolder(tr("RGBA Channels"), RGBACommandType);
  addFolder(tr("Special Modifier Keys"), SpecialModifierKeyType);

  sortItems(0, Qt::AscendingOrder);

  connect(this, &QTreeWidget::currentItemChanged, this, &ShortcutTree::onCurrentItemChanged);
  connect(this, &QTreeWidget::clicked, this, &ShortcutTree::onItemClicked);
}

void ShortcutTree::addFolder(const QString &title, int commandType,
                             QTreeWidgetItem *parentFolder) {
  QTreeWidgetItem *folder;
  if (parentFolder) {
    folder = new QTreeWidgetItem(parentFolder);
    m_subFolders.push_back(folder);
  } else {
    folder = new QTreeWidgetItem(this);
    m_folders.push_back(folder);
  }
  folder->setText(0, title);

  std::vector<QAction *> actions;
  CommandManager::instance()->getActions(CommandType(commandType), actions);
  for (QAction *action : actions) m_items.push_back(new ShortcutItem(folder, action));
}

void ShortcutTree::searchItems(const QString &searchWord) {
  if (searchWord.isEmpty()) {
    for (ShortcutItem *item : m_items) item->setHidden(false);
    for (QTreeWidgetItem *folder : m_subFolders) {
      folder->setHidden(false);
      folder->setExpanded(false);
    }
    for (size_t i = 0; i < m_folders.size(); ++i) {
      m_folders[i]->setHidden(false);
      m_folders[i]->setExpanded(i == 0);
    }
    show();
    emit searched(true);
    update();
    return;
  }

  const QList<QTreeWidgetItem *> found =
      findItems(searchWord, Qt::MatchContains | Qt::MatchRecursive, 0);
  if (found.isEmpty()) {
    hide();
    emit searched(false);
    update();
    return;
  }

  const QSet<QTreeWidgetItem *> hits(found.begin(), found.end());
  for (ShortcutItem *item : m_items) item->setHidden(!hits.contains(item));

  auto revealIfUsed = [](QTreeWidgetItem *folder) {
    bool used = false;
    for (int i = 0; i < folder->childCount() && !used; ++i)
      used = !folder->child(i)->isHidden();
    folder->setHidden(!used);
    folder->setExpanded(used);
  };
  for (QTreeWidgetItem *folder : m_subFolders) revealIfUsed(folder);
  for (QTreeWidgetItem *folder : m_folders) revealIfUsed(folder);
  show();
  emit searched(true);
  update();
}

void ShortcutTree::onCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *) {
  auto *item = dynamic_cast<ShortcutItem *>(current);
  emit actionSelected(item ? item->getAction() : nullptr);
}

void ShortcutTree::onShortcutChanged() {
  for (ShortcutItem *item : m_items) item->updateText();
}

void ShortcutTree::onItemClicked(const QModelIndex &index) {
  setExpanded(index, !isExpanded(index));
}

//-----------------------------------------------------------------------------

ShortcutViewer::ShortcutViewer(QWidget *parent) : QKeySequenceEdit(parent) {
  setObjectName("ShortcutViewer");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  connect(this, &QKeySequenceEdit::editingFinished, this, &ShortcutViewer::onEditingFinished);
}

void ShortcutViewer::setAction(QAction *action) {
  m_action = action;
  if (m_action) {
    setEnabled(true);
    setKeySequence(m_action->shortcut());
    setFocus();
  } else {
    setEnabled(false);
    clear();
  }
}

void ShortcutViewer::keyPressEvent(QKeyEvent *event) {
  const int key = event->key();
  // A modifier pressed alone is not a key of the sequence yet.
  if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
      key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_unknown) {
    QKeySequenceEdit::keyPressEvent(event);
    return;
  }
  if (m_keysPressed == 0) {
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
    case Qt::Key_Pause:
    case Qt::Key_Print:
    case Qt::Key_ScrollLock:
      event->ignore();
      return;
    default:
      break;
    }
    // Plain digits switch styles then; keypad digits carry the keypad modifier.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && event->modifiers() == Qt::NoModifier &&
        Preferences::instance()->getBoolValue(useNumpadForSwitchingStyles)) {
      event->ignore();
      return;
    }
  }
  ++m_keysPressed;
  QKeySequenceEdit::keyPressEvent(event);
}

void ShortcutViewer::enterEvent(QEvent *event) {
  setFocus();
  update();
  QKeySequenceEdit::enterEvent(event);
}

void ShortcutViewer::leaveEvent(QEvent *event) {
  update();
  QKeySequenceEdit::leaveEvent(event);
}

void ShortcutViewer::removeShortcut() {
  if (!m_action) return;
  CommandManager::instance()->setShortcut(m_action, QString(), false);
  emit shortcutChanged();
  clear();
}

// Asks a Yes/No question; on anything but "Yes" puts the action's own
// shortcut back in the field.
bool ShortcutViewer::askAndRestore(const QString &question) {
  const int ret = RkGui::MsgBox(question, tr("Yes"), tr("No"), 1);
  window()->activateWindow();
  if (ret == 1) return true;
  setKeySequence(m_action->shortcut());
  setFocus();
  return false;
}

void ShortcutViewer::onEditingFinished() {
  m_keysPressed = 0;
  const QKeySequence recorded = keySequence();
  const int n                 = recorded.count();
  int keys[4]                 = {0, 0, 0, 0};
  for (int i = 0; i < n && i < 4; ++i) keys[i] = recorded[i];
  const QKeySequence seq(keys[0], keys[1], keys[2], keys[3]);

  if (!m_action) {
    setKeySequence(seq);
    return;
  }

  CommandManager *manager = CommandManager::instance();
  for (int i = 1; i <= n; ++i) {
    const QKeySequence prefix(keys[0], i > 1 ? keys[1] : 0, i > 2 ? keys[2] : 0,
                              i > 3 ? keys[3] : 0);
    const QString prefixText = portable(prefix);
    if (i == 1 && (prefixText == "Left" || prefixText == "Up" || prefixText == "Down" ||
                   prefixText == "Right")) {
      const QString question =
          tr("Using '%1' arrow %2 may block navigation or movement operations in certain "
             "panels.\nUse anyway?")
              .arg(prefix.toString(QKeySequence::NativeText))
              .arg(n == 1 ? tr("as a shortcut") : tr("to start of a shortcut sequence"));
      if (!askAndRestore(question)) return;
    }
    QAction *holder = manager->getActionFromShortcut(prefixText);
    if (holder == m_action) return;
    if (holder) {
      const QString text = prefix.toString(QKeySequence::NativeText);
      const QString question =
          i == n ? tr("'%1' is already assigned to '%2'\nAssign to '%3'?")
                       .arg(text, holder->iconText(), m_action->iconText())
                 : tr("Initial sequence '%1' is assigned to '%2' which takes priority.\nAssign "
                      "shortcut sequence anyway?")
                       .arg(text, holder->iconText());
      if (!askAndRestore(question)) return;
    }
  }
  manager->setShortcut(m_action, portable(seq), true);
  emit shortcutChanged();
  setKeySequence(seq);
}

//-----------------------------------------------------------------------------

void ShortcutPopup::setFileChooser(FileChooser chooser) {
  fileChooser() = chooser ? chooser : FileChooser(defaultChooseFile);
}

ShortcutPopup::ShortcutPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, false, "Shortcut") {
  setWindowTitle(tr("Configure Shortcuts"));

  m_presetChoiceCB = new QComboBox(this);
  m_presetChoiceCB->setObjectName("PresetChoice");
  buildPresets();
  m_presetChoiceCB->setCurrentIndex(0);

  m_list = new ShortcutTree(this);
  m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_sViewer   = new ShortcutViewer(this);
  m_sViewer->setEnabled(false);
  m_removeBtn = new QPushButton(tr("Remove"), this);
  m_removeBtn->setObjectName("RemoveButton");
  m_exportButton = new QPushButton(tr("Export Current Shortcuts"), this);
  m_exportButton->setObjectName("ExportButton");
  m_exportButton->setToolTip(tr("Export Current Shortcuts"));
  m_deletePresetButton = new QPushButton(tr("Delete"), this);
  m_deletePresetButton->setObjectName("DeletePresetButton");
  m_deletePresetButton->setToolTip(tr("Delete Current Preset"));
  m_deletePresetButton->setIcon(createQIcon("delete"));
  m_savePresetButton = new QPushButton(tr("Save As"), this);
  m_savePresetButton->setObjectName("SavePresetButton");
  m_savePresetButton->setToolTip(tr("Save Current Shortcuts as New Preset"));
  m_savePresetButton->setIcon(createQIcon("saveas"));
  m_loadPresetButton = new QPushButton(tr("Load"), this);
  m_loadPresetButton->setObjectName("LoadPresetButton");
  m_loadPresetButton->setToolTip(tr("Use selected preset as shortcuts"));
  m_loadPresetButton->setIcon(createQIcon("load"));
  m_clearAllShortcutsButton = new QPushButton(tr("Clear All Shortcuts"), this);
  m_clearAllShortcutsButton->setObjectName("ClearAllShortcutsButton");
  auto *presetBox = new QGroupBox(tr("Shortcut Presets"), this);
  presetBox->setObjectName("SolidLineFrame");
  auto *noSearchResult = new QLabel(tr("Couldn't find any matching command."), this);
  noSearchResult->setObjectName("NoSearchResultLabel");
  noSearchResult->setHidden(true);
  auto *searchEdit = new QLineEdit(this);
  searchEdit->setObjectName("SearchField");

  auto *mainLay = new QVBoxLayout();
  mainLay->setContentsMargins(5, 5, 5, 5);
  mainLay->setSpacing(8);
  {
    auto *searchLay = new QHBoxLayout();
    searchLay->addWidget(new QLabel(tr("Search:"), this), 0);
    searchLay->addWidget(searchEdit);
    mainLay->addLayout(searchLay, 0);

    auto *listLay = new QVBoxLayout();
    listLay->addWidget(noSearchResult, 0, Qt::AlignHCenter | Qt::AlignTop);
    listLay->addWidget(m_list, 1);
    mainLay->addLayout(listLay, 1);

    auto *bottomLay = new QHBoxLayout();
    bottomLay->addWidget(m_sViewer, 1);
    bottomLay->addWidget(m_removeBtn, 0);
    mainLay->addLayout(bottomLay, 0);
    mainLay->addSpacing(10);

    auto *presetLay = new QHBoxLayout(presetBox);
    presetLay->addWidget(new QLabel(tr("Preset:"), this), 0);
    presetLay->addWidget(m_presetChoiceCB, 1);
    presetLay->addWidget(m_loadPresetButton, 0);
    presetLay->addWidget(m_savePresetButton, 0);
    presetLay->addWidget(m_deletePresetButton, 0);
    mainLay->addWidget(presetBox, 0);
    mainLay->addSpacing(10);

    auto *exportLay = new QHBoxLayout();
    exportLay->setSpacing(5);
    exportLay->addWidget(m_exportButton, 0);
    exportLay->addWidget(m_clearAllShortcutsButton, 0);
    mainLay->addLayout(exportLay, 0);
  }
  m_topLayout->addLayout(mainLay);

  connect(m_list, &ShortcutTree::actionSelected, m_sViewer, &ShortcutViewer::setAction);
  connect(m_removeBtn, &QPushButton::clicked, m_sViewer, &ShortcutViewer::removeShortcut);
  connect(m_sViewer, &ShortcutViewer::shortcutChanged, m_list, &ShortcutTree::onShortcutChanged);
  connect(m_list, &ShortcutTree::searched, noSearchResult, &QLabel::setHidden);
  connect(searchEdit, &QLineEdit::textChanged, this, &ShortcutPopup::onSearchTextChanged);
  connect(m_clearAllShortcutsButton, &QPushButton::clicked, this, [this] { clearAllShortcuts(); });
  connect(m_presetChoiceCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ShortcutPopup::onPresetChanged);
  connect(m_loadPresetButton, &QPushButton::clicked, this, &ShortcutPopup::onLoadPreset);
  connect(m_savePresetButton, &QPushButton::clicked, this, &ShortcutPopup::onSavePreset);
  connect(m_deletePresetButton, &QPushButton::clicked, this, &ShortcutPopup::onDeletePreset);
  connect(m_exportButton, &QPushButton::clicked, this,
          QOverload<>::of(&ShortcutPopup::onExportButton));
}

ShortcutPopup::~ShortcutPopup() {}

void ShortcutPopup::onSearchTextChanged(const QString &text) {
  static bool busy = false;
  if (busy) return;
  busy = true;
  m_list->searchItems(text);
  busy = false;
}

bool ShortcutPopup::showConfirmDialog() {
  return RkGui::MsgBox(tr("This will overwrite all current shortcuts. Continue?"), tr("OK"),
                       tr("Cancel"), 0) == 1;
}

bool ShortcutPopup::showOverwriteDialog(const QString &fileName) {
  const QString question = tr("A file named ") + fileName +
                           tr(" already exists.  Do you want to replace it?");
  return RkGui::MsgBox(question, tr("Yes"), tr("No"), 0) == 1;
}

void ShortcutPopup::showDialog(const QString &text) {
  if (!m_dialog) {
    m_dialog = new RkGui::Dialog(this, false, false, QString());
    m_dialog->setWindowTitle(tr("Quilbo - Setting Shortcuts"));
    m_dialog->setModal(false);
    m_dialog->setTopMargin(10);
    m_dialog->setTopSpacing(10);
    m_dialog->setLabelWidth(500);
    m_dialogLabel = new QLabel(m_dialog);
    m_dialog->beginVLayout();
    m_dialog->addWidget(m_dialogLabel);
    m_dialog->endVLayout();
  }
  m_dialogLabel->setText(text);
  m_dialog->show();
}

void ShortcutPopup::hideDialog() {
  if (m_dialog) m_dialog->hide();
}

void ShortcutPopup::clearAllShortcuts(bool warning) {
  if (warning) {
    if (RkGui::MsgBox(tr("This will erase ALL shortcuts. Continue?"), tr("OK"), tr("Cancel"),
                      0) != 1)
      return;
    showDialog("Clearing All Shortcuts");
  }
  CommandManager *manager = CommandManager::instance();
  for (int type = UndefinedCommandType; type <= kLastClearableType; ++type) {
    std::vector<QAction *> actions;
    manager->getActions(CommandType(type), actions);
    for (QAction *action : actions) {
      QApplication::processEvents();
      manager->setShortcut(action, QString(), false);
    }
  }
  m_list->onShortcutChanged();
  setCurrentPresetPref(kDeleted);
  if (warning) hideDialog();
}

//-----------------------------------------------------------------------------
// Presets

TFilePath ShortcutPopup::builtInPresetFolder() {
  const TFilePath stuff = TEnv::getStuffDir();
  if (stuff.isEmpty()) return TFilePath();
  return stuff + "profiles" + "layouts" + "shortcuts";
}

TFilePath ShortcutPopup::userPresetFolder() {
  const TFilePath module = KravoFolder::getMyModuleDir();
  if (module.isEmpty()) return TFilePath();
  return module + "shortcutpresets";
}

QString ShortcutPopup::checkPresetName(const QString &name) {
  if (name.trimmed().isEmpty()) return tr("The preset name is empty.");
  if (name.startsWith('.') || name.contains("..") || name.contains('/') || name.contains('\\') ||
      name.contains(':'))
    return tr("The preset name cannot contain path separators, \"..\" or begin with a dot.");
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
      return tr("The preset name cannot contain control characters.");
  QStringList reserved = {kLoadFromFile, kDeleted};
  for (const BuiltInPreset &preset : kBuiltInPresets) reserved << preset.id;
  for (const QString &id : reserved)
    if (name.compare(id, Qt::CaseInsensitive) == 0)
      return tr("The name %1 belongs to an included preset.").arg(name);
  return QString();
}

void ShortcutPopup::buildPresets() {
  QSignalBlocker blocker(m_presetChoiceCB);
  m_presetChoiceCB->clear();
  m_presetChoiceCB->addItem(QString(), QString());
  for (const BuiltInPreset &preset : kBuiltInPresets)
    m_presetChoiceCB->addItem(QString::fromLatin1(preset.text), QString::fromLatin1(preset.id));

  const TFilePath folder = userPresetFolder();
  if (!folder.isEmpty() && QFileInfo(folder.getQString()).isDir()) {
    QStringList names;
    try {
      TFilePathSet files;
      TSystem::readDirectory(files, folder, false, true);
      for (const TFilePath &fp : files)
        if (fp.getType() == "ini") names << QString::fromStdWString(fp.getWideName());
    } catch (const TException &) {
    }
    names.sort(Qt::CaseSensitive);
    for (const QString &name : names) m_presetChoiceCB->addItem(name, name);
  }
  m_presetChoiceCB->addItem(tr("Load from file..."), QString(kLoadFromFile));
}

void ShortcutPopup::getCurrentPresetPref() {
  QString preset = Preferences::instance()->getStringValue(shortcutPreset);
  if (preset == kDeleted) preset.clear();
  QSignalBlocker blocker(m_presetChoiceCB);
  const Qt::MatchFlags exactly = Qt::MatchExactly | Qt::MatchCaseSensitive;
  m_presetChoiceCB->setCurrentIndex(m_presetChoiceCB->findData(preset, Qt::UserRole, exactly));
}

void ShortcutPopup::setCurrentPresetPref(const QString &preset) {
  Preferences::instance()->setValue(shortcutPreset, preset, true);
  getCurrentPresetPref();
}

void ShortcutPopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  getCurrentPresetPref();
}

void ShortcutPopup::onPresetChanged() {
  if (m_presetChoiceCB->currentData().toString() == kLoadFromFile) importPreset();
}

void ShortcutPopup::onLoadPreset() {
  const int index  = m_presetChoiceCB->currentIndex();
  const QString id = m_presetChoiceCB->currentData().toString();
  if (index < 0 || id.isEmpty()) return;
  if (id == kLoadFromFile) {
    importPreset();
    return;
  }
  const TFilePath folder = index >= kFirstUserPreset ? userPresetFolder() : builtInPresetFolder();
  if (!showConfirmDialog()) return;
  showDialog(tr("Setting Shortcuts"));
  const TFilePath fp = folder.isEmpty() ? TFilePath() : folder + (id + ".ini");
  if (fp.isEmpty() || !QFileInfo(fp.getQString()).isFile()) {
    hideDialog();
    return;
  }
  clearAllShortcuts(false);
  setPresetShortcuts(fp);
}

void ShortcutPopup::setPresetShortcuts(const TFilePath &fp) {
  std::vector<std::pair<QString, QString>> entries;
  QString applied = QString::fromStdWString(fp.getWideName());
  if (!readPresetFile(fp, entries)) {
    // A damaged preset must not leave the user without shortcuts.
    entries.clear();
    const TFilePath builtIn = builtInPresetFolder();
    const bool haveDefault  = !builtIn.isEmpty() &&
                             readPresetFile(builtIn + (QString(kDefaultPreset) + ".ini"), entries);
    RkGui::warning(tr("The shortcut preset %1 could not be read. The default shortcuts are used "
                      "instead.")
                       .arg(applied));
    if (haveDefault) {
      applied = kDefaultPreset;
    } else {
      entries.clear();
      std::vector<QAction *> actions;
      for (int type = UndefinedCommandType; type <= kLastClearableType; ++type)
        CommandManager::instance()->getActions(CommandType(type), actions);
      for (QAction *action : actions) {
        const char *cmdId = CommandManager::instance()->getIdFromAction(action);
        if (cmdId)
          entries.emplace_back(QString::fromLatin1(cmdId),
                               CommandManager::instance()->getDefaultShortcut(cmdId));
      }
      applied = kDeleted;
    }
  }
  CommandManager *manager = CommandManager::instance();
  for (const auto &entry : entries) {
    const QByteArray id = entry.first.toLatin1();
    QAction *action     = manager->getAction(id.constData(), false);
    if (action) manager->setShortcut(action, entry.second, false);
  }
  emit m_sViewer->shortcutChanged();
  hideDialog();
  buildPresets();
  setCurrentPresetPref(applied);
}

void ShortcutPopup::importPreset() {
  const QString chosen = fileChooser()(false, tr("Load Shortcuts File"));
  if (chosen.isEmpty()) {
    m_presetChoiceCB->setCurrentIndex(0);
    return;
  }
  if (!showConfirmDialog()) return;
  const TFilePath src(chosen);
  const QString name = QString::fromStdWString(src.getWideName());
  const QString why  = checkPresetName(name);
  if (!why.isEmpty()) {
    RkGui::warning(why);
    return;
  }
  const TFilePath folder = userPresetFolder();
  if (folder.isEmpty()) return;
  const TFilePath target = folder + (name + ".ini");
  try {
    TSystem::mkDir(folder);
    if (QFileInfo::exists(target.getQString()) &&
        !showOverwriteDialog(QFileInfo(target.getQString()).fileName()))
      return;
    showDialog("Importing Shortcuts");
    TSystem::copyFile(target, src, true);
  } catch (const TException &e) {
    hideDialog();
    RkGui::error(messageOf(e));
    return;
  }
  clearAllShortcuts(false);
  setPresetShortcuts(target);
}

void ShortcutPopup::onExportButton() { onExportButton(TFilePath()); }

void ShortcutPopup::onExportButton(const TFilePath &path) {
  TFilePath fp = path;
  if (fp.isEmpty()) {
    const QString chosen = fileChooser()(true, tr("Save Current Shortcuts"));
    if (chosen.isEmpty()) return;
    fp = TFilePath(chosen);
  }
  showDialog(tr("Saving Shortcuts"));
  const QString file = fp.getQString();
  // Written afresh: entries of commands that lost their shortcut must go.
  QFile::remove(file);
  {
    QSettings settings(file, QSettings::IniFormat);
    settings.setAtomicSyncRequired(true);
    settings.beginGroup(kShortcutGroup);
    CommandManager *manager = CommandManager::instance();
    for (int type = UndefinedCommandType; type <= kLastClearableType; ++type) {
      std::vector<QAction *> actions;
      manager->getActions(CommandType(type), actions);
      for (QAction *action : actions) {
        QApplication::processEvents();
        const QString shortcut = manager->getShortcutFromAction(action);
        const char *id         = manager->getIdFromAction(action);
        if (id && !shortcut.isEmpty()) settings.setValue(QString::fromLatin1(id), shortcut);
      }
    }
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
      RkGui::error(tr("The file %1 could not be written.").arg(file));
  }
  hideDialog();
}

void ShortcutPopup::onSavePreset() {
  const QString name = RkGui::getText(tr("Enter Preset Name"), tr("Preset Name:"), QString());
  if (name.isEmpty()) return;
  const QString why = checkPresetName(name);
  if (!why.isEmpty()) {
    RkGui::warning(why);
    return;
  }
  const TFilePath folder = userPresetFolder();
  if (folder.isEmpty()) return;
  try {
    TSystem::mkDir(folder);
  } catch (const TException &e) {
    RkGui::error(messageOf(e));
    return;
  }
  const TFilePath fp = folder + (name + ".ini");
  if (QFileInfo::exists(fp.getQString()) && !showOverwriteDialog(name)) return;
  onExportButton(fp);
  buildPresets();
  setCurrentPresetPref(name);
}

void ShortcutPopup::onDeletePreset() {
  const int index = m_presetChoiceCB->currentIndex();
  if (index < kFirstUserPreset) {
    RkGui::MsgBox(RkGui::CRITICAL, tr("Included presets cannot be deleted."));
    return;
  }
  const QString id = m_presetChoiceCB->currentData().toString();
  if (id == kLoadFromFile) return;
  const QString question = tr("Are you sure you want to delete the preset: ") +
                           m_presetChoiceCB->currentText() + tr("?");
  if (RkGui::MsgBox(question, tr("Yes"), tr("No"), 0) != 1) return;

  const TFilePath folder = userPresetFolder();
  if (!folder.isEmpty() && checkPresetName(id).isEmpty()) {
    const TFilePath fp = folder + (id + ".ini");
    if (QFileInfo::exists(fp.getQString())) {
      try {
        TSystem::deleteFile(fp);
      } catch (const TException &e) {
        RkGui::error(messageOf(e));
        return;
      }
      buildPresets();
      QSignalBlocker blocker(m_presetChoiceCB);
      m_presetChoiceCB->setCurrentIndex(0);
    }
  }
  if (Preferences::instance()->getStringValue(shortcutPreset) == id)
    setCurrentPresetPref(kDeleted);
  getCurrentPresetPref();
}
