#include "studiopaletteviewer.h"

#include "dialogs.h"
#include "kravofolder.h"
#include "palettefile.h"
#include "paletteviewer.h"
#include "texception.h"
#include "tpalettehandle.h"

#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int PathRole = Qt::UserRole;

}  // namespace

StudioPaletteViewer::StudioPaletteViewer(QWidget *parent, TPaletteHandle *studioPaletteHandle,
                                         TPaletteHandle *levelPaletteHandle,
                                         TFrameHandle *frameHandle, TXsheetHandle *xsheetHandle,
                                         TXshLevelHandle *levelHandle)
    : QFrame(parent)
    , m_studioPaletteHandle(studioPaletteHandle)
    , m_levelPaletteHandle(levelPaletteHandle) {
  setObjectName("StudioPaletteViewer");

  m_tree = new QTreeWidget(this);
  m_tree->setObjectName("StudioPaletteTree");
  m_tree->setHeaderHidden(true);
  connect(m_tree, &QTreeWidget::itemClicked, this, &StudioPaletteViewer::onItemActivated);
  connect(m_tree, &QTreeWidget::itemActivated, this, &StudioPaletteViewer::onItemActivated);

  m_paletteViewer = new PaletteViewer(this, PaletteViewer::STUDIO_PALETTE, false, false, false);
  m_paletteViewer->setPaletteHandle(studioPaletteHandle);
  m_paletteViewer->setFrameHandle(frameHandle);
  m_paletteViewer->setXsheetHandle(xsheetHandle);
  m_paletteViewer->setLevelHandle(levelHandle);

  QSplitter *splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(m_tree);
  splitter->addWidget(m_paletteViewer);
  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  setRootFolder(KravoFolder::getStudioPaletteFolder());
}

StudioPaletteViewer::~StudioPaletteViewer() {}

void StudioPaletteViewer::setApplication(TApplication *app) {
  m_paletteViewer->setApplication(app);
}

int StudioPaletteViewer::getViewMode() const { return m_paletteViewer->getViewMode(); }

void StudioPaletteViewer::setViewMode(int mode) { m_paletteViewer->setViewMode(mode); }

void StudioPaletteViewer::setRootFolder(const TFilePath &root) {
  m_rootFolder = root.getQString();
  refresh();
}

void StudioPaletteViewer::refresh() {
  m_tree->clear();
  m_palettes.clear();
  if (m_rootFolder.isEmpty()) return;
  QTreeWidgetItem *rootItem = new QTreeWidgetItem(m_tree);
  rootItem->setText(0, tr("Studio Palette"));
  addFolder(rootItem, m_rootFolder);
  rootItem->setExpanded(true);
}

void StudioPaletteViewer::addFolder(QTreeWidgetItem *parentItem, const QString &folder) {
  QDir dir(folder);
  for (const QFileInfo &info :
       dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    QTreeWidgetItem *item = new QTreeWidgetItem(parentItem);
    item->setText(0, info.fileName());
    addFolder(item, info.filePath());
  }
  for (const QFileInfo &info :
       dir.entryInfoList(QStringList() << "*.qsd", QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    QTreeWidgetItem *item = new QTreeWidgetItem(parentItem);
    item->setText(0, info.completeBaseName());
    item->setData(0, PathRole, info.filePath());
  }
}

void StudioPaletteViewer::onItemActivated(QTreeWidgetItem *item) {
  if (!item || !m_studioPaletteHandle) return;
  const QString path = item->data(0, PathRole).toString();
  if (path.isEmpty()) return;
  TPaletteP palette = m_palettes.value(path);
  if (!palette) {
    try {
      palette = PaletteFile::load(TFilePath(path));
    } catch (const TException &e) {
      RkGui::warning(QString::fromStdWString(e.getMessage()));
      return;
    }
    m_palettes.insert(path, palette);
  }
  m_studioPaletteHandle->setPalette(palette.getPointer(), -1);
}
