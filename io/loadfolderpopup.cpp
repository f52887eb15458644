#include "loadfolderpopup.h"

#include "filebrowserhooks.h"
#include "iocommand.h"

#include "menuitemhandlers.h"

#include <QPushButton>
#include <QVBoxLayout>

LoadFolderPopup::LoadFolderPopup(QWidget *parent)
    : RkGui::Dialog(parent, true, false, "Load Folder") {
  setWindowTitle(tr("Load Folder"));

  m_treeView = FileBrowserHooks::createFolderTree(this);
  m_treeView->setMinimumSize(300, 400);
  m_topLayout->addWidget(m_treeView, 1);

  QPushButton *okBtn = new QPushButton(tr("Ok"), this);
  okBtn->setObjectName("loadFolderOk");
  okBtn->setDefault(true);
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  cancelBtn->setObjectName("loadFolderCancel");
  addButtonBarWidget(okBtn, cancelBtn);

  // The load runs before the dialog closes.
  bool ret = connect(okBtn, &QPushButton::clicked, this, &LoadFolderPopup::onOk);
  ret      = ret && connect(okBtn, &QPushButton::clicked, this, &QWidget::close);
  ret      = ret && connect(cancelBtn, &QPushButton::clicked, this, &QWidget::close);
  Q_ASSERT(ret);
}

LoadFolderPopup::~LoadFolderPopup() {}

TFilePath LoadFolderPopup::getFolder() const { return m_treeView->getCurrentPath(); }

void LoadFolderPopup::onOk() {
  const TFilePath folder = getFolder();
  if (folder.isEmpty()) return;
  IoCmd::LoadResourceArguments args(folder, TFilePath());
  IoCmd::loadResourceFolders(args, nullptr);
}

namespace {

OpenPopupCommandHandler<LoadFolderPopup> openLoadFolderPopup("MI_LoadFolder");

}  // namespace
