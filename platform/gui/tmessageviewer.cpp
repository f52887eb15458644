#include "tmessageviewer.h"

#include "tmessagerepository.h"

#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

TMessageViewer::TMessageViewer(QWidget *parent) : QWidget(parent) {
  setObjectName("TMessageViewer");
  m_list = new QListWidget(this);
  m_list->setObjectName("MessageList");

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list, 1);

  TMessageRepository *repository = TMessageRepository::instance();
  for (const auto &message : repository->getMessages())
    onMessageReceived(message.first, message.second);
  connect(repository, &TMessageRepository::messageReceived, this,
          &TMessageViewer::onMessageReceived);
}

TMessageViewer::~TMessageViewer() {}

void TMessageViewer::onMessageReceived(int type, const QString &message) {
  QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
  if (type == TMessageRepository::Warning) icon = QStyle::SP_MessageBoxWarning;
  if (type == TMessageRepository::Error) icon = QStyle::SP_MessageBoxCritical;
  QListWidgetItem *item = new QListWidgetItem(style()->standardIcon(icon), message, m_list);
  item->setData(Qt::UserRole, type);
  m_list->scrollToItem(item);
}
