#include "custompaneleditorpopup.h"

#include "commandlisttree.h"
#include "commandmanager.h"
#include "custompanelmanager.h"
#include "kravofolder.h"
#include "menuitemhandlers.h"
#include "replacingfile.h"
#include "tapp.h"
#include "texception.h"
#include "tsystem.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDomDocument>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUiLoader>
#include <QVBoxLayout>

#include <algorithm>

const char *const CustomPanelTemplateFolderName = "custom panel templates";

namespace {

const char *const kEmptyFieldStyle = "background-color: rgb(255, 255, 128); color: black;";
const char *const kSetFieldStyle   = "background-color: rgb(230, 230, 230); color: black;";

QAction *commandAction(const QString &id) {
  if (id.isEmpty()) return nullptr;
  return CommandManager::instance()->getAction(id.toStdString().c_str());
}

bool isKnownCommand(const QString &id) { return commandAction(id) != nullptr; }

QString labelWithoutMnemonics(QString label) {
  label.replace(QRegularExpression("&([^& ])"), "\\1");
  label.replace("&&", "&");
  return label;
}

QPoint relativePos(QWidget *child, QWidget *ancestor) {
  QPoint pos;
  for (QWidget *w = child; w && w != ancestor; w = w->parentWidget()) pos += w->pos();
  return pos;
}

// Lays the form out as it will look, so positions and sizes can be read.
QPixmap renderForm(QWidget *form) {
  form->ensurePolished();
  if (form->layout()) form->layout()->activate();
  return form->grab();
}

void startCommandDrag(QWidget *source, const QString &commandId) {
  QAction *action = commandAction(commandId);
  if (!action) return;
  const QString label = labelWithoutMnemonics(action->text());
  const QRect bounds  = source->fontMetrics().boundingRect(label).adjusted(-5, -5, 5, 5);
  QPixmap picture(bounds.size());
  picture.fill(Qt::white);
  {
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.drawText(picture.rect(), Qt::AlignCenter, label);
  }
  QMimeData *mime = new QMimeData;
  mime->setText(commandId);
  QDrag *drag = new QDrag(source);
  drag->setMimeData(mime);
  drag->setPixmap(picture);
  drag->exec(Qt::MoveAction);
}

// A command list drag allows copying only; fields and the preview move.
Qt::DropAction resultingAction(const QDropEvent *event) {
  return (event->possibleActions() & Qt::CopyAction) ? Qt::CopyAction : Qt::MoveAction;
}

}  // namespace

//-----------------------------------------------------------------------------

CustomPanelUIField::CustomPanelUIField(int id, const QString &objectName, QWidget *parent,
                                       bool isFirst)
    : QLabel(parent), m_id(id) {
  setText(tr("Drag and set command"));
  QFont f = font();
  f.setPointSize(12);
  setFont(f);
  setStyleSheet(kEmptyFieldStyle);
  setAcceptDrops(true);

  QString first;
  if (isKnownCommand(objectName)) {
    first = objectName;
  } else if (objectName.startsWith("HScroller") || objectName.startsWith("VScroller")) {
    const QStringList parts = objectName.split("__", Qt::KeepEmptyParts);
    if (parts.size() == 3) first = isFirst ? parts[1] : parts[2];
  }
  setCommand(first);
}

bool CustomPanelUIField::setCommand(const QString &commandId) {
  if (commandId == m_commandId) return false;
  if (commandId.isEmpty()) {
    m_commandId.clear();
    setText(tr("Drag and set command"));
    setStyleSheet(kEmptyFieldStyle);
    return true;
  }
  QAction *action = commandAction(commandId);
  if (!action) return false;
  m_commandId = commandId;
  setText(labelWithoutMnemonics(action->text()));
  setStyleSheet(kSetFieldStyle);
  return true;
}

void CustomPanelUIField::enterEvent(QEvent *) { emit highlight(m_id); }

void CustomPanelUIField::leaveEvent(QEvent *) { emit highlight(-1); }

void CustomPanelUIField::mousePressEvent(QMouseEvent *) {
  if (!m_commandId.isEmpty()) startCommandDrag(this, m_commandId);
}

void CustomPanelUIField::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasText() && isKnownCommand(event->mimeData()->text())) {
    event->setDropAction(resultingAction(event));
    event->accept();
  }
  emit highlight(m_id);
}

void CustomPanelUIField::dragLeaveEvent(QDragLeaveEvent *) { emit highlight(-1); }

void CustomPanelUIField::dropEvent(QDropEvent *event) {
  const QString text = event->mimeData()->text();
  const QString old  = m_commandId;
  event->setDropAction(resultingAction(event));
  event->accept();
  if (!setCommand(text)) return;
  if (event->dropAction() == Qt::CopyAction)
    emit commandChanged(QString(), QString());
  else
    emit commandChanged(old, text);
}

//-----------------------------------------------------------------------------

UiPreviewWidget::UiPreviewWidget(const QPixmap &uiPixmap, const QList<UiEntry> &entries,
                                 QWidget *parent)
    : QWidget(parent), m_uiPixmap(uiPixmap) {
  for (const UiEntry &entry : entries) m_rectTable.append(entry.rect);
  setMouseTracking(true);
  setAcceptDrops(true);
  setFixedSize(m_uiPixmap.size());
}

void UiPreviewWidget::setUiPixmap(const QPixmap &uiPixmap) {
  m_uiPixmap = uiPixmap;
  update();
}

void UiPreviewWidget::onViewerResize(const QSize &size) {
  if (m_uiPixmap.isNull()) return;
  setFixedSize(std::max(m_uiPixmap.width(), size.width()),
               std::max(m_uiPixmap.height(), size.height()));
}

void UiPreviewWidget::setHighlight(int id) {
  m_highlightUiId = id;
  update();
}

QPoint UiPreviewWidget::pictureOffset() const {
  return QPoint((width() - m_uiPixmap.width()) / 2, (height() - m_uiPixmap.height()) / 2);
}

int UiPreviewWidget::entryAt(const QPoint &pos) const {
  const QPoint p = pos - pictureOffset();
  for (int i = 0; i < m_rectTable.size(); ++i)
    if (m_rectTable[i].contains(p)) return i;
  return -1;
}

void UiPreviewWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.translate(pictureOffset());
  p.drawPixmap(0, 0, m_uiPixmap);
  for (int i = 0; i < m_rectTable.size(); ++i) {
    if (i == m_highlightUiId)
      p.fillRect(m_rectTable[i], QColor(0, 255, 255, 64));
    p.setPen(Qt::cyan);
    p.setBrush(Qt::NoBrush);
    p.drawRect(m_rectTable[i]);
  }
}

void UiPreviewWidget::mouseMoveEvent(QMouseEvent *event) {
  const int id = entryAt(event->pos());
  if (id != m_highlightUiId) setHighlight(id);
}

void UiPreviewWidget::mousePressEvent(QMouseEvent *) {
  if (m_highlightUiId >= 0) emit clicked(m_highlightUiId);
}

void UiPreviewWidget::leaveEvent(QEvent *) { setHighlight(-1); }

void UiPreviewWidget::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasText() && isKnownCommand(event->mimeData()->text())) {
    event->setDropAction(resultingAction(event));
    event->accept();
  }
}

void UiPreviewWidget::dragMoveEvent(QDragMoveEvent *event) {
  const int id = entryAt(event->pos());
  if (id != m_highlightUiId) setHighlight(id);
  if (id < 0 || !event->mimeData()->hasText() || !isKnownCommand(event->mimeData()->text())) {
    event->ignore();
    return;
  }
  event->setDropAction(resultingAction(event));
  event->accept();
}

void UiPreviewWidget::dropEvent(QDropEvent *event) {
  const int id = entryAt(event->pos());
  if (id < 0) {
    event->ignore();
    return;
  }
  setHighlight(id);
  event->setDropAction(resultingAction(event));
  event->accept();
  emit dropped(id, event->mimeData()->text(), event->dropAction() == Qt::CopyAction);
}

//-----------------------------------------------------------------------------

UiPreviewArea::UiPreviewArea(QWidget *parent) : QScrollArea(parent) {
  setObjectName("UiPreviewArea");
  setAlignment(Qt::AlignCenter);
}

void UiPreviewArea::resizeEvent(QResizeEvent *event) {
  QScrollArea::resizeEvent(event);
  if (UiPreviewWidget *preview = qobject_cast<UiPreviewWidget *>(widget()))
    preview->onViewerResize(viewport()->size());
}

//-----------------------------------------------------------------------------

CustomPanelEditorPopup::CustomPanelEditorPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "CustomPanelEditorPopup") {
  setWindowTitle(tr("Custom Panel Editor"));

  m_commandListTree = new CommandListTree(tr("a control in the panel"), this, false);
  m_commandListTree->setObjectName("CommandListTree");
  m_UiFieldsContainer = new QWidget(this);
  m_UiFieldsContainer->setObjectName("UiFieldsContainer");
  m_previewArea = new UiPreviewArea(this);
  m_previewArea->setStyleSheet("background-color: black;");
  m_templateCombo = new QComboBox(this);
  m_templateCombo->setObjectName("TemplateCombo");
  m_panelNameEdit = new QLineEdit(tr("My Custom Panel"), this);
  m_panelNameEdit->setObjectName("PanelNameEdit");

  QLabel *commandListLabel = new QLabel(tr("Command List"), this);
  commandListLabel->setFont(QFont("Arial", 15, 75));
  QLineEdit *searchEdit = new QLineEdit(this);
  searchEdit->setObjectName("SearchEdit");
  QPushButton *registerButton = new QPushButton(tr("Register"), this);
  registerButton->setObjectName("RegisterButton");
  QPushButton *cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName("CancelButton");

  QHBoxLayout *mainLay = new QHBoxLayout();
  {
    QVBoxLayout *leftLay = new QVBoxLayout();
    leftLay->setSpacing(10);
    leftLay->setMargin(0);
    QHBoxLayout *templateLay = new QHBoxLayout();
    templateLay->setSpacing(5);
    templateLay->addWidget(new QLabel(tr("Template:"), this));
    templateLay->addWidget(m_templateCombo, 1);
    leftLay->addLayout(templateLay);
    leftLay->addWidget(m_UiFieldsContainer);
    leftLay->addWidget(m_previewArea, 1);
    mainLay->addLayout(leftLay);

    QVBoxLayout *rightLay = new QVBoxLayout();
    rightLay->setSpacing(10);
    rightLay->setMargin(0);
    rightLay->addWidget(commandListLabel);
    QHBoxLayout *searchLay = new QHBoxLayout();
    searchLay->setSpacing(5);
    searchLay->addWidget(new QLabel(tr("Search:"), this));
    searchLay->addWidget(searchEdit);
    rightLay->addLayout(searchLay);
    rightLay->addWidget(m_commandListTree, 1);
    mainLay->addLayout(rightLay);
  }
  m_topLayout->addLayout(mainLay, 1);

  QHBoxLayout *nameLay = new QHBoxLayout();
  nameLay->setSpacing(3);
  nameLay->addWidget(new QLabel(tr("Panel name:"), this));
  nameLay->addWidget(m_panelNameEdit);
  m_buttonLayout->addLayout(nameLay);
  m_buttonLayout->addWidget(registerButton);
  m_buttonLayout->addSpacing(10);
  m_buttonLayout->addWidget(cancelButton);

  connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
  connect(m_templateCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &CustomPanelEditorPopup::onTemplateSwitched);
  connect(registerButton, &QPushButton::clicked, this, &CustomPanelEditorPopup::onRegister);
  connect(searchEdit, &QLineEdit::textChanged, this,
          &CustomPanelEditorPopup::onSearchTextChanged);

  loadTemplateList();
}

TFilePath CustomPanelEditorPopup::customPaneTemplateFolderPath() {
  const TFilePath library = KravoFolder::getLibraryFolder();
  return library.isEmpty() ? TFilePath() : library + CustomPanelTemplateFolderName;
}

TFilePath CustomPanelEditorPopup::customPaneFolderPath() {
  return CustomPanelManager::customPanelFolder();
}

UiPreviewWidget *CustomPanelEditorPopup::previewWidget() const {
  return qobject_cast<UiPreviewWidget *>(m_previewArea->widget());
}

QList<int> CustomPanelEditorPopup::entryIdByObjName(const QString &name) const {
  QList<int> ids;
  for (int i = 0; i < m_uiEntries.size(); ++i)
    if (m_uiEntries[i].objectName == name) ids.append(i);
  return ids;
}

namespace {

QList<TFilePath> uiFiles(const TFilePath &folder) {
  TFilePathSet files;
  try {
    TSystem::readDirectory(files, folder, false, true, false);
  } catch (const TException &) {
    files.clear();
  }
  QList<TFilePath> result;
  for (const TFilePath &file : files)
    if (file.getType() == "ui") result.append(file);
  return result;
}

}  // namespace

bool CustomPanelEditorPopup::loadTemplateList() {
  const TFilePath templateFolder = customPaneTemplateFolderPath();
  if (!TSystem::doesExistFileOrLevel(templateFolder)) {
    RkGui::warning(tr("Template folder %1 not found.").arg(templateFolder.getQString()));
    return false;
  }
  TFilePathSet all;
  try {
    TSystem::readDirectory(all, templateFolder, false, true, false);
  } catch (const TException &) {
    all.clear();
  }
  if (all.empty()) {
    RkGui::warning(tr("Template files not found."));
    return false;
  }

  m_templateCombo->clear();
  for (const TFilePath &file : uiFiles(templateFolder))
    m_templateCombo->addItem(QString::fromStdWString(file.getWideName()), file.getQString());
  if (m_templateCombo->count() == 0) {
    RkGui::warning(tr("Template files not found."));
    return false;
  }

  const TFilePath panelFolder = customPaneFolderPath();
  if (TSystem::doesExistFileOrLevel(panelFolder)) {
    const int templateCount = m_templateCombo->count();
    for (const TFilePath &file : uiFiles(panelFolder))
      m_templateCombo->addItem(
          tr("%1 (Edit)").arg(QString::fromStdWString(file.getWideName())), file.getQString());
    if (m_templateCombo->count() > templateCount)
      m_templateCombo->insertSeparator(templateCount);
  }
  return true;
}

QWidget *CustomPanelEditorPopup::loadForm(const QString &path) const {
  QFile file(path);
  if (path.isEmpty() || !file.open(QFile::ReadOnly)) return nullptr;
  QUiLoader loader;
  CustomPanelManager::prepareLoader(loader);
  QWidget *form = loader.load(&file);
  file.close();
  return form;
}

void CustomPanelEditorPopup::onTemplateSwitched() {
  const QString path = m_templateCombo->currentData().toString();
  QWidget *form      = loadForm(path);

  QPixmap picture;
  if (form) {
    buildEntries(form);
    CustomPanelManager::instance()->initializeControl(form);
    createFields();
    picture = renderForm(form);
  } else {
    m_uiEntries.clear();
    createFields();
  }

  if (UiPreviewWidget *old = previewWidget()) {
    old->disconnect(this);
    delete m_previewArea->takeWidget();
  }
  UiPreviewWidget *preview = new UiPreviewWidget(picture, m_uiEntries, m_previewArea);
  preview->setObjectName("UiPreviewWidget");
  connect(preview, &UiPreviewWidget::clicked, this, &CustomPanelEditorPopup::onPreviewClicked);
  connect(preview, &UiPreviewWidget::dropped, this, &CustomPanelEditorPopup::onPreviewDropped);
  m_previewArea->setWidget(preview);
  preview->onViewerResize(m_previewArea->viewport()->size());
  delete form;

  const TFilePath panelFolder = customPaneFolderPath();
  if (!path.isEmpty() && !panelFolder.isEmpty() && TFilePath(path).getParentDir() == panelFolder) {
    const QString text = m_templateCombo->currentText();
    m_panelNameEdit->setText(text.left(text.size() - 7));
  }
}

void CustomPanelEditorPopup::buildEntries(QWidget *form) {
  m_uiEntries.clear();
  renderForm(form);

  QList<QWidget *> widgets = form->findChildren<QWidget *>();
  std::stable_sort(widgets.begin(), widgets.end(), [](QWidget *a, QWidget *b) {
    if (a->pos().y() != b->pos().y()) return a->pos().y() < b->pos().y();
    return a->pos().x() < b->pos().x();
  });

  for (QWidget *widget : widgets) {
    if (widget->objectName().isEmpty() || widget->layout()) continue;
    const QRect area(relativePos(widget, form), widget->size());
    if (qobject_cast<QAbstractButton *>(widget)) {
      UiEntry entry;
      entry.objectName = widget->objectName();
      entry.type       = Button;
      entry.rect       = area;
      m_uiEntries.append(entry);
      continue;
    }
    UiEntry back, fore;
    back.objectName = fore.objectName = widget->objectName();
    back.type                         = Scroller_Back;
    fore.type                         = Scroller_Fore;
    if (area.height() < area.width()) {
      back.orientation = fore.orientation = Qt::Horizontal;
      back.rect = QRect(area.topLeft(), QSize(area.width() / 2, area.height()));
      fore.rect = back.rect.translated(area.width() / 2, 0);
    } else {
      back.orientation = fore.orientation = Qt::Vertical;
      back.rect = QRect(area.topLeft(), QSize(area.width(), area.height() / 2));
      fore.rect = back.rect.translated(0, area.height() / 2);
    }
    m_uiEntries.append(back);
    m_uiEntries.append(fore);
  }
}

void CustomPanelEditorPopup::createFields() {
  for (QWidget *child : m_UiFieldsContainer->findChildren<QWidget *>(QString(),
                                                                     Qt::FindDirectChildrenOnly))
    delete child;
  QGridLayout *grid = qobject_cast<QGridLayout *>(m_UiFieldsContainer->layout());
  if (!grid) {
    grid = new QGridLayout(m_UiFieldsContainer);
    grid->setContentsMargins(15, 15, 15, 15);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(15);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
  }

  int row = 0, buttonCount = 0, scrollerCount = 0;
  for (int id = 0; id < m_uiEntries.size(); ++id) {
    UiEntry &entry = m_uiEntries[id];
    CustomPanelUIField *field = nullptr;
    if (entry.type == Button || entry.type == Scroller_Back) {
      field = new CustomPanelUIField(id, entry.objectName, m_UiFieldsContainer, true);
      grid->addWidget(field, row, 1);
      const QString label = entry.type == Button
                                ? tr("Button") + QString::number(++buttonCount)
                                : tr("Scroller") + QString::number(++scrollerCount);
      grid->addWidget(new QLabel(label, m_UiFieldsContainer), row, 0, Qt::AlignRight);
      if (entry.type == Button) ++row;
    } else {
      field = new CustomPanelUIField(id, entry.objectName, m_UiFieldsContainer, false);
      grid->addWidget(field, row, 2);
      ++row;
    }
    field->setObjectName(QString("UiField%1").arg(id));
    connect(field, &CustomPanelUIField::highlight, this, &CustomPanelEditorPopup::onHighlight);
    connect(field, &CustomPanelUIField::commandChanged, this,
            &CustomPanelEditorPopup::onCommandChanged);
    entry.field = field;
  }
}

void CustomPanelEditorPopup::onHighlight(int id) {
  if (UiPreviewWidget *preview = previewWidget()) preview->setHighlight(id);
}

void CustomPanelEditorPopup::onCommandChanged(const QString &oldId, const QString &newId) {
  CustomPanelUIField *source = qobject_cast<CustomPanelUIField *>(sender());
  if (!newId.isEmpty()) {
    for (UiEntry &entry : m_uiEntries) {
      if (entry.field && entry.field != source && entry.field->commandId() == newId) {
        entry.field->setCommand(oldId);
        break;
      }
    }
  }

  QWidget *form = loadForm(m_templateCombo->currentData().toString());
  if (!form) return;
  updateControls(form);
  if (UiPreviewWidget *preview = previewWidget()) preview->setUiPixmap(renderForm(form));
  delete form;
}

void CustomPanelEditorPopup::updateControls(QWidget *form) {
  for (QWidget *widget : form->findChildren<QWidget *>()) {
    const QList<int> ids = entryIdByObjName(widget->objectName());
    if (ids.isEmpty()) continue;
    const UiEntry &entry = m_uiEntries[ids.first()];
    if (entry.type != Button || !entry.field) continue;
    const QString id = entry.field->commandId();
    QAction *action  = commandAction(id);
    QAbstractButton *button = qobject_cast<QAbstractButton *>(widget);
    if (!action || !button) continue;
    CommandManager::instance()->enlargeIcon(id.toStdString().c_str(), button->iconSize());
    if (QToolButton *toolButton = qobject_cast<QToolButton *>(button))
      toolButton->setDefaultAction(action);
    else
      button->setIcon(action->icon());
  }
}

void CustomPanelEditorPopup::onPreviewClicked(int id) {
  if (id < 0 || id >= m_uiEntries.size() || !m_uiEntries[id].field) return;
  startCommandDrag(previewWidget(), m_uiEntries[id].field->commandId());
}

void CustomPanelEditorPopup::onPreviewDropped(int id, const QString &cmdId, bool fromTree) {
  if (id < 0 || id >= m_uiEntries.size() || !m_uiEntries[id].field) return;
  CustomPanelUIField *field = m_uiEntries[id].field;
  const QString old         = field->commandId();
  if (!field->setCommand(cmdId)) return;
  // Emitted by the field, so the exchange skips the field itself.
  QMetaObject::invokeMethod(field, "commandChanged", Qt::DirectConnection,
                            Q_ARG(QString, fromTree ? QString() : old),
                            Q_ARG(QString, fromTree ? QString() : cmdId));
}

void CustomPanelEditorPopup::onSearchTextChanged(const QString &text) {
  static bool busy = false;
  if (busy) return;
  busy = true;
  m_commandListTree->searchItems(text);
  busy = false;
}

void CustomPanelEditorPopup::onRegister() {
  const QString name = m_panelNameEdit->text();
  if (name.isEmpty()) {
    RkGui::warning(tr("Please input the panel name."));
    return;
  }
  // The name becomes a file name in the custom panel folder.
  const TFilePath target = CustomPanelManager::panelFilePath(name);
  if (target.isEmpty()) {
    RkGui::warning(tr("The panel name cannot contain separators, \"..\" or control characters, "
                      "nor begin with a dot."));
    return;
  }
  if (TSystem::doesExistFileOrLevel(target)) {
    const int answer =
        RkGui::MsgBox(tr("The custom panel %1 already exists. Do you want to overwrite?").arg(name),
                      tr("Overwrite"), tr("Cancel"), 0);
    if (answer != 1) return;
  }
  if (!TSystem::touchParentDir(target)) {
    RkGui::warning(tr("Failed to create folder."));
    return;
  }

  QFile templateFile(m_templateCombo->currentData().toString());
  if (!templateFile.open(QFile::ReadOnly)) {
    RkGui::warning(tr("Failed to open the template."));
    return;
  }
  QDomDocument doc(name);
  const bool parsed = doc.setContent(&templateFile);
  templateFile.close();
  if (!parsed) return;

  QDomElement root = doc.documentElement();
  replaceObjectNames(root);

  // Written beside the target and renamed over it, so a failed write keeps
  // the panel that was there.
  try {
    ReplacingFile::writeFile(target, doc.toByteArray(1));
  } catch (const TException &e) {
    RkGui::warning(tr("Failed to open the file for writing.") + "\n" +
                   QString::fromStdWString(e.getMessage()));
    return;
  }

  CustomPanelManager::instance()->loadCustomPanelEntries();
  close();
}

void CustomPanelEditorPopup::replaceObjectNames(QDomElement &element) {
  for (QDomElement child = element.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    if (child.tagName() == "widget" && child.hasAttribute("name")) {
      const QList<int> ids = entryIdByObjName(child.attribute("name"));
      if (!ids.isEmpty()) {
        const UiEntry &entry = m_uiEntries[ids.first()];
        auto commandOf       = [this](int id) {
          const CustomPanelUIField *field = m_uiEntries[id].field;
          return field ? field->commandId() : QString();
        };
        if (entry.type == Button) {
          child.setAttribute("name", commandOf(ids.first()));
        } else {
          const QString back = ids.size() > 0 ? commandOf(ids[0]) : QString();
          const QString fore = ids.size() > 1 ? commandOf(ids[1]) : QString();
          const QString prefix = entry.orientation == Qt::Horizontal ? "HScroller" : "VScroller";
          child.setAttribute("name", prefix + "__" + back + "__" + fore);
        }
      }
    }
    replaceObjectNames(child);
  }
}

OpenPopupCommandHandler<CustomPanelEditorPopup> openCustomPanelEditorPopup("MI_CustomPanelEditor");
