#include "tasksviewer.h"

#include "batches.h"
#include "dialogs.h"
#include "tfarmcontroller.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

QString serversStateText(ServerState state) {
  switch (state) {
  case Ready:
    return QObject::tr("Ready");
  case Busy:
    return QObject::tr("Busy");
  case NotResponding:
    return QObject::tr("Not Responding");
  case Down:
    return QObject::tr("Down");
  case Offline:
    return QObject::tr("Offline");
  default:
    return QObject::tr("Unknown");
  }
}

}  // namespace

class BatchServersViewer::Imp {
public:
  QComboBox *m_processWith;
  QLineEdit *m_host;
  QSpinBox *m_port;
  QTreeWidget *m_servers;

  bool onFarm() const { return m_processWith->currentIndex() == 1; }

  void updateFields() {
    m_host->setEnabled(onFarm());
    m_port->setEnabled(onFarm());
  }

  // The choice goes to the batch list, which keeps it for the next run.
  void apply() {
    updateFields();
    const QString host = onFarm() ? m_host->text().trimmed() : QString();
    BatchesController::instance()->setFarmController(host, quint16(m_port->value()));
  }

  void refresh() {
    m_servers->clear();
    if (onFarm() && m_host->text().trimmed().isEmpty()) {
      RkGui::warning(QObject::tr("Type the name or address of the farm's controller first."));
      return;
    }
    TFarmController *controller = BatchesController::instance()->getController();
    std::vector<ServerInfo> servers;
    if (!controller || !controller->getServers(servers)) {
      RkGui::warning(QObject::tr("The servers could not be listed: %1")
                         .arg(controller ? controller->errorString() : QString()));
      return;
    }
    for (const ServerInfo &server : servers) {
      auto *row = new QTreeWidgetItem(m_servers);
      row->setText(0, server.m_name);
      row->setText(1, server.m_ipAddress);
      row->setText(2, server.m_portNumber);
      row->setText(3, serversStateText(server.m_state));
      row->setText(4, QString::number(server.m_cpuCount));
      row->setText(5, QObject::tr("%1 MB").arg(server.m_totPhysMem / 1024));
      row->setText(6, server.m_currentTaskId);
    }
  }
};

BatchServersViewer::BatchServersViewer(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_imp(new Imp) {
  setObjectName("BatchServersViewer");
  BatchesController *batches = BatchesController::instance();

  m_imp->m_processWith = new QComboBox;
  m_imp->m_processWith->setObjectName("processWith");
  m_imp->m_processWith->addItems({tr("Local"), tr("Render Farm")});
  m_imp->m_processWith->setCurrentIndex(batches->farmHost().isEmpty() ? 0 : 1);
  m_imp->m_host = new QLineEdit(batches->farmHost());
  m_imp->m_host->setObjectName("farmHost");
  m_imp->m_port = new QSpinBox;
  m_imp->m_port->setObjectName("farmPort");
  m_imp->m_port->setRange(1, 65535);
  m_imp->m_port->setValue(batches->farmPort());

  m_imp->m_servers = new QTreeWidget;
  m_imp->m_servers->setObjectName("serversList");
  m_imp->m_servers->setRootIsDecorated(false);
  m_imp->m_servers->setHeaderLabels({tr("Name"), tr("IP Address"), tr("Port"), tr("State"),
                                     tr("CPUs"), tr("Memory"), tr("Task")});
  auto *refresh = new QPushButton(tr("Refresh"));
  refresh->setObjectName("refreshServers");

  auto *form = new QFormLayout;
  form->addRow(tr("Process with:"), m_imp->m_processWith);
  form->addRow(tr("Controller Host:"), m_imp->m_host);
  form->addRow(tr("Controller Port:"), m_imp->m_port);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_imp->m_servers, 1);
  layout->addWidget(refresh, 0, Qt::AlignRight);

  connect(m_imp->m_processWith, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this] { m_imp->apply(); });
  connect(m_imp->m_host, &QLineEdit::editingFinished, this, [this] {
    if (m_imp->onFarm()) m_imp->apply();
  });
  connect(m_imp->m_port, &QSpinBox::editingFinished, this, [this] {
    if (m_imp->onFarm()) m_imp->apply();
  });
  connect(refresh, &QPushButton::clicked, this, [this] { m_imp->refresh(); });
  m_imp->updateFields();
}

BatchServersViewer::~BatchServersViewer() {
  qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
  delete m_imp;
}
