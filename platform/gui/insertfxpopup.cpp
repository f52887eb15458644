#include "insertfxpopup.h"

#include "dialogs.h"

#include "fxcommand.h"
#include "kravofolder.h"
#include "tcolumnhandle.h"
#include "tfxhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"

#include "texception.h"
#include "tfx.h"
#include "tstream.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char *const kMacroFxType = "macroFx";

// The files of one kind's preset folder, by name.
QFileInfoList insertFxPresetFiles(const std::string &type, const QString &suffix) {
  const TFilePath folder = KravoFolder::getFxPresetFolder();
  if (folder.isEmpty()) return QFileInfoList();
  const QDir dir((folder + "presets" + type).getQString());
  return dir.entryInfoList({"*." + suffix}, QDir::Files, QDir::Name);
}

QTreeWidgetItem *insertFxEntry(QTreeWidgetItem *parent, const QString &text,
                               const std::string &type, const QString &preset = QString()) {
  auto *item = new QTreeWidgetItem(parent, {text});
  item->setData(0, InsertFxPopup::TypeRole, QString::fromStdString(type));
  if (!preset.isEmpty()) item->setData(0, InsertFxPopup::PresetRole, preset);
  return item;
}

}  // namespace

InsertFxPopup::InsertFxPopup(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  setObjectName("InsertFxPopup");
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName("fxTree");
  m_tree->setColumnCount(1);
  m_tree->header()->hide();
  auto *insert = new QPushButton(tr("Insert"), this);
  insert->setObjectName("insertButton");

  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  buttons->addWidget(insert);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(m_tree, 1);
  layout->addLayout(buttons);

  connect(insert, &QPushButton::clicked, this, &InsertFxPopup::insertCurrent);
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    if (item && item->data(0, TypeRole).isValid()) insertCurrent();
  });
  refresh();
}

void InsertFxPopup::setHandles(TXsheetHandle *xsheet, TFxHandle *fx, TColumnHandle *column) {
  m_xsheetHandle = xsheet;
  m_fxHandle     = fx;
  m_columnHandle = column;
}

void InsertFxPopup::showEvent(QShowEvent *event) {
  // Presets saved meanwhile show up.
  refresh();
  QFrame::showEvent(event);
}

void InsertFxPopup::refresh() {
  m_tree->clear();
  auto *effects = new QTreeWidgetItem(m_tree, {tr("Effects")});
  effects->setFlags(Qt::ItemIsEnabled);
  for (const std::string &type : TFxDeclaration::declaredIds()) {
    if (type == kMacroFxType) continue;  // made of other fxs: only saved ones are offered
    QTreeWidgetItem *kind = insertFxEntry(effects, QString::fromStdString(type), type);
    for (const QFileInfo &file : insertFxPresetFiles(type, "fx"))
      insertFxEntry(kind, file.completeBaseName(), type, file.absoluteFilePath());
  }
  auto *macros = new QTreeWidgetItem(m_tree, {tr("Macro")});
  macros->setFlags(Qt::ItemIsEnabled);
  for (const QFileInfo &file : insertFxPresetFiles(kMacroFxType, "macrofx"))
    insertFxEntry(macros, file.completeBaseName(), kMacroFxType, file.absoluteFilePath());
  m_tree->expandAll();
}

TFxP InsertFxPopup::createFx(const QTreeWidgetItem *item) {
  if (!item || !item->data(0, TypeRole).isValid()) return TFxP();
  const std::string type = item->data(0, TypeRole).toString().toStdString();
  TFxP fx(TFx::create(type));
  if (!fx) return TFxP();
  const QString preset = item->data(0, PresetRole).toString();
  if (!preset.isEmpty()) {
    try {
      TIStream is{TFilePath(preset)};
      if (!is) is.throwError("the file cannot be opened");
      fx->loadPreset(is);
    } catch (const TException &e) {
      RkGui::error(tr("The preset %1 cannot be read: %2")
                       .arg(preset, QString::fromStdWString(e.getMessage())));
      return TFxP();
    }
    fx->setName(QFileInfo(preset).completeBaseName().toStdWString());
  }
  return fx;
}

bool InsertFxPopup::insertCurrent() {
  QTreeWidgetItem *item = m_tree->currentItem();
  if (!item || !item->data(0, TypeRole).isValid() || !m_xsheetHandle) return false;
  const TFxP fx = createFx(item);
  if (!fx) return false;
  TFx *current = m_fxHandle ? m_fxHandle->getFx() : nullptr;
  if (!current && m_columnHandle)
    if (TXsheet *xsh = m_xsheetHandle->getXsheet())
      if (TXshColumn *column = xsh->getColumn(m_columnHandle->getColumnIndex()))
        current = column->getFx();
  if (!TFxCommand::insertFx(fx.getPointer(), m_xsheetHandle, current)) {
    RkGui::error(tr("The fx %1 cannot be inserted here.").arg(item->text(0)));
    return false;
  }
  if (m_fxHandle) m_fxHandle->setFx(fx.getPointer());
  return true;
}
