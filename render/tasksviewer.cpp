#include "tasksviewer.h"

#include "batches.h"
#include "dialogs.h"
#include "genericfilepopups.h"
#include "texception.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum TasksColumn { TasksNameColumn, TasksStateColumn, TasksProgressColumn, TasksPriorityColumn,
                   TasksServerColumn, TasksColumnCount };

const int kTasksIdRole = Qt::UserRole + 1;

QString tasksStateText(TaskState state) {
  switch (state) {
  case Suspended:
    return QObject::tr("Suspended");
  case Waiting:
    return QObject::tr("Waiting");
  case Running:
    return QObject::tr("Running");
  case Completed:
    return QObject::tr("Completed");
  case Aborted:
    return QObject::tr("Aborted");
  default:
    return QObject::tr("Unknown");
  }
}

QColor tasksStateColor(TaskState state) {
  switch (state) {
  case Suspended:
    return QColor(150, 150, 150);
  case Waiting:
    return QColor(230, 180, 40);
  case Running:
    return QColor(60, 130, 230);
  case Completed:
    return QColor(60, 180, 80);
  case Aborted:
    return QColor(220, 60, 50);
  default:
    return QColor(120, 90, 160);
  }
}

QIcon tasksStateIcon(TaskState state) {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tasksStateColor(state));
  painter.drawEllipse(QRectF(1, 1, 10, 10));
  return QIcon(pixmap);
}

QString tasksProgressText(const TFarmTask &task) {
  QString text = QString("%1/%2").arg(task.m_successfulSteps).arg(task.m_stepCount);
  if (task.m_failedSteps > 0) text += QObject::tr(" (%1 failed)").arg(task.m_failedSteps);
  return text;
}

QString tasksDateText(const QDateTime &date) {
  return date.isValid() ? date.toString("yyyy-MM-dd hh:mm:ss") : QString("-");
}

// The task list as rows of the Tasks panel; the first cell of a row holds
// the task's id.
class TasksTreeModel final : public QStandardItemModel {
public:
  explicit TasksTreeModel(QObject *parent) : QStandardItemModel(0, TasksColumnCount, parent) {
    setHorizontalHeaderLabels({QObject::tr("Name"), QObject::tr("State"),
                               QObject::tr("Progress"), QObject::tr("Priority"),
                               QObject::tr("Server")});
  }

  int rowOf(const QString &id) const {
    for (int row = 0; row < rowCount(); ++row)
      if (item(row, 0)->data(kTasksIdRole).toString() == id) return row;
    return -1;
  }
  QString idAt(int row) const {
    QStandardItem *first = item(row, 0);
    return first ? first->data(kTasksIdRole).toString() : QString();
  }

  void rebuild() {
    removeRows(0, rowCount());
    for (const QString &id : BatchesController::instance()->getTaskIds()) insertTask(id);
  }
  void insertTask(const QString &id) {
    QList<QStandardItem *> cells;
    for (int column = 0; column < TasksColumnCount; ++column) {
      auto *cell = new QStandardItem;
      cell->setEditable(false);
      cells << cell;
    }
    cells[0]->setData(id, kTasksIdRole);
    appendRow(cells);
    refreshTask(id);
  }
  void removeTask(const QString &id) {
    const int row = rowOf(id);
    if (row >= 0) removeRow(row);
  }
  void refreshTask(const QString &id) {
    const int row         = rowOf(id);
    const TFarmTask *task = BatchesController::instance()->getTask(id);
    if (row < 0 || !task) return;
    item(row, TasksNameColumn)->setText(task->m_name);
    item(row, TasksNameColumn)->setToolTip(task->m_taskFilePath.getQString());
    QStandardItem *state = item(row, TasksStateColumn);
    state->setText(tasksStateText(task->m_status));
    state->setIcon(tasksStateIcon(task->m_status));
    state->setForeground(tasksStateColor(task->m_status));
    item(row, TasksProgressColumn)->setText(tasksProgressText(*task));
    item(row, TasksPriorityColumn)->setText(QString::number(task->m_priority));
    item(row, TasksServerColumn)->setText(task->m_server);
  }
};

}  // namespace

class TasksViewer::Imp {
public:
  TasksViewer *m_viewer;
  TasksTreeModel *m_model;
  QTreeView *m_tree;
  QTimer m_refresh;
  QAction *m_start, *m_stop, *m_remove;

  // The properties of the selected task.
  QWidget *m_properties;
  QLineEdit *m_name, *m_output, *m_scene;
  QLabel *m_kind, *m_user, *m_submitted, *m_started, *m_completed, *m_server;
  QSpinBox *m_from, *m_to, *m_step, *m_shrink, *m_priority, *m_chunkSize;
  QListWidget *m_dependencies;
  QString m_shownId;
  bool m_filling  = false;
  bool m_applying = false;  // the fields already show what is being stored

  explicit Imp(TasksViewer *viewer) : m_viewer(viewer) {}

  BatchesController *batches() const { return BatchesController::instance(); }

  QStringList selectedIds() const {
    QStringList ids;
    for (const QModelIndex &index : m_tree->selectionModel()->selectedRows())
      ids << m_model->idAt(index.row());
    return ids;
  }

  QSpinBox *spinBox(const char *name, int minimum, int maximum) {
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    QObject::connect(box, QOverload<int>::of(&QSpinBox::valueChanged), m_viewer,
                     [this] { applyEdits(); });
    return box;
  }

  void buildProperties() {
    m_properties = new QWidget;
    m_properties->setObjectName("taskProperties");
    auto *form = new QFormLayout(m_properties);
    m_name     = new QLineEdit;
    m_name->setObjectName("taskName");
    m_output = new QLineEdit;
    m_output->setObjectName("taskOutput");
    for (QLineEdit *edit : {m_name, m_output})
      QObject::connect(edit, &QLineEdit::editingFinished, m_viewer, [this] { applyEdits(); });
    m_kind      = new QLabel;
    m_scene     = new QLineEdit;  // read only; scrolls to show the file's name
    m_user      = new QLabel;
    m_submitted = new QLabel;
    m_started   = new QLabel;
    m_completed = new QLabel;
    m_server    = new QLabel;
    m_scene->setObjectName("taskScene");
    m_scene->setReadOnly(true);
    m_from      = spinBox("taskFrom", 1, 1000000);
    m_to        = spinBox("taskTo", 1, 1000000);
    m_step      = spinBox("taskStep", 1, 1000);
    m_shrink    = spinBox("taskShrink", 1, 100);
    m_priority  = spinBox("taskPriority", 0, 100);
    m_chunkSize = spinBox("taskChunkSize", 1, 1000000);
    m_dependencies = new QListWidget;
    m_dependencies->setObjectName("taskDependencies");
    m_dependencies->setMaximumHeight(90);
    QObject::connect(m_dependencies, &QListWidget::itemChanged, m_viewer,
                     [this] { applyEdits(); });

    form->addRow(QObject::tr("Name:"), m_name);
    form->addRow(QObject::tr("Kind:"), m_kind);
    form->addRow(QObject::tr("Scene:"), m_scene);
    form->addRow(QObject::tr("Output:"), m_output);
    form->addRow(QObject::tr("From:"), m_from);
    form->addRow(QObject::tr("To:"), m_to);
    form->addRow(QObject::tr("Step:"), m_step);
    form->addRow(QObject::tr("Shrink:"), m_shrink);
    form->addRow(QObject::tr("Priority:"), m_priority);
    form->addRow(QObject::tr("Chunk Size:"), m_chunkSize);
    form->addRow(QObject::tr("Dependencies:"), m_dependencies);
    form->addRow(QObject::tr("User:"), m_user);
    form->addRow(QObject::tr("Submitted:"), m_submitted);
    form->addRow(QObject::tr("Started:"), m_started);
    form->addRow(QObject::tr("Completed:"), m_completed);
    form->addRow(QObject::tr("Server:"), m_server);
  }

  // Shows the first selected task; the fields are locked while it is
  // queued or runs.
  void fillProperties() {
    const QStringList ids = selectedIds();
    m_shownId             = ids.isEmpty() ? QString() : ids.first();
    const TFarmTask *task = batches()->getTask(m_shownId);
    m_filling             = true;
    m_properties->setEnabled(task != nullptr);
    const bool editable = task && batches()->isTaskEditable(m_shownId);
    for (QWidget *field : std::initializer_list<QWidget *>{
             m_name, m_output, m_from, m_to, m_step, m_shrink, m_priority, m_chunkSize,
             m_dependencies})
      field->setEnabled(editable);
    m_dependencies->clear();
    if (!task) {
      for (QLineEdit *edit : {m_name, m_output, m_scene}) edit->clear();
      for (QLabel *label : {m_kind, m_user, m_submitted, m_started, m_completed, m_server})
        label->clear();
      m_filling = false;
      return;
    }
    m_name->setText(task->m_name);
    m_kind->setText(task->m_isComposerTask ? QObject::tr("Render") : QObject::tr("Cleanup"));
    m_scene->setText(task->m_taskFilePath.getQString());
    m_output->setText(task->m_outputPath.getQString());
    m_output->setEnabled(editable && task->m_isComposerTask);
    m_from->setValue(task->m_from);
    m_to->setValue(task->m_to);
    m_step->setValue(task->m_step);
    m_shrink->setValue(task->m_shrink);
    m_priority->setValue(task->m_priority);
    m_chunkSize->setValue(task->m_chunkSize);
    const TFarmTask::Dependencies *dependencies = task->getDependencies();
    QStringList dependsOn;
    for (int i = 0; i < dependencies->getTaskCount(); ++i) dependsOn << dependencies->getTaskId(i);
    for (const QString &id : batches()->getTaskIds()) {
      if (id == m_shownId) continue;
      auto *entry = new QListWidgetItem(batches()->getTask(id)->m_name, m_dependencies);
      entry->setData(kTasksIdRole, id);
      entry->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      entry->setCheckState(dependsOn.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
    m_user->setText(task->m_hostName.isEmpty() ? task->m_user
                                               : task->m_user + "@" + task->m_hostName);
    m_submitted->setText(tasksDateText(task->m_submissionDate));
    m_started->setText(tasksDateText(task->m_startDate));
    m_completed->setText(tasksDateText(task->m_completionDate));
    m_server->setText(task->m_server);
    m_filling = false;
  }

  void applyEdits() {
    if (m_filling) return;
    TFarmTask *task = batches()->getTask(m_shownId);
    if (!task || !batches()->isTaskEditable(m_shownId)) return;
    const QString name = m_name->text().trimmed();
    if (!name.isEmpty()) task->m_name = name;
    if (task->m_isComposerTask && !m_output->text().trimmed().isEmpty())
      task->m_outputPath = TFilePath(m_output->text().trimmed());
    task->m_from      = m_from->value();
    task->m_to        = std::max(m_to->value(), task->m_from);
    task->m_step      = m_step->value();
    task->m_shrink    = m_shrink->value();
    task->m_priority  = m_priority->value();
    task->m_chunkSize = m_chunkSize->value();
    task->m_stepCount = (task->m_to - task->m_from) / task->m_step + 1;
    auto *dependencies = new TFarmTask::Dependencies;
    for (int i = 0; i < m_dependencies->count(); ++i)
      if (m_dependencies->item(i)->checkState() == Qt::Checked)
        dependencies->add(m_dependencies->item(i)->data(kTasksIdRole).toString());
    task->setDependencies(dependencies);
    m_applying = true;
    batches()->taskEdited(m_shownId);
    m_applying = false;
  }

  void updateActions() {
    const bool any = !selectedIds().isEmpty();
    m_start->setEnabled(any);
    m_stop->setEnabled(any);
    m_remove->setEnabled(any);
  }

  void start() {
    QString error;
    for (const QString &id : selectedIds())
      if (!batches()->startTask(id, &error)) {
        RkGui::warning(error);
        break;
      }
    fillProperties();
  }

  void stop() {
    QString error;
    for (const QString &id : selectedIds())
      if (!batches()->stopTask(id, &error)) {
        RkGui::warning(error);
        break;
      }
    fillProperties();
  }

  void remove() {
    for (const QString &id : selectedIds()) batches()->removeTask(id);
  }

  void addTask(bool render) {
    GenericLoadFilePopup popup(render ? QObject::tr("Add Render Task")
                                      : QObject::tr("Add Cleanup Task"));
    popup.setFilterTypes({"zmr"});
    const TFilePath path = popup.getPath();
    if (path.isEmpty()) return;
    QString error;
    const bool added = render ? batches()->addComposerTask(path, &error)
                              : batches()->addCleanupTask(path, &error);
    if (!added) RkGui::warning(error);
  }

  // False when the user cancelled or the list could not be saved.
  bool saveList(bool askName) {
    TFilePath path = batches()->getListPath();
    if (askName || path.isEmpty()) {
      GenericSaveFilePopup popup(QObject::tr("Save Task List"));
      popup.setFilterTypes({"zmrbat"});
      if (!path.isEmpty()) {
        popup.setFolder(path.getParentDir());
        popup.setFilename(path.withoutParentDir());
      }
      path = popup.getPath();
      if (path.isEmpty()) return false;
    }
    try {
      batches()->save(path);
    } catch (const TException &e) {
      RkGui::error(QString::fromStdWString(e.getMessage()));
      return false;
    }
    return true;
  }

  void loadList() {
    if (batches()->isDirty() && batches()->getTaskCount() > 0) {
      const int answer = RkGui::MsgBox(QObject::tr("The task list has been modified.\nSave it first?"),
                                       QObject::tr("Save"), QObject::tr("Don't Save"),
                                       QObject::tr("Cancel"), 0, m_viewer);
      if (answer == 0 || answer == 3) return;
      if (answer == 1 && !saveList(false)) return;
    }
    GenericLoadFilePopup popup(QObject::tr("Load Task List"));
    popup.setFilterTypes({"zmrbat"});
    const TFilePath path = popup.getPath();
    if (path.isEmpty()) return;
    try {
      batches()->load(path);
    } catch (const TException &e) {
      RkGui::error(QString::fromStdWString(e.getMessage()));
    }
  }
};

TasksViewer::TasksViewer(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_imp(new Imp(this)) {
  setObjectName("TasksViewer");
  BatchesController *batches = BatchesController::instance();

  auto *toolbar = new QToolBar;
  toolbar->setObjectName("tasksToolbar");
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto addAction = [&](const char *name, const QString &text, void (Imp::*run)()) {
    QAction *action = toolbar->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, run] { (m_imp->*run)(); });
    return action;
  };
  m_imp->m_start  = addAction("startTasks", tr("Start"), &Imp::start);
  m_imp->m_stop   = addAction("stopTasks", tr("Stop"), &Imp::stop);
  m_imp->m_remove = addAction("removeTasks", tr("Remove"), &Imp::remove);
  toolbar->addSeparator();
  QAction *addRender = toolbar->addAction(tr("Add Render Task..."));
  addRender->setObjectName("addRenderTask");
  connect(addRender, &QAction::triggered, this, [this] { m_imp->addTask(true); });
  QAction *addCleanup = toolbar->addAction(tr("Add Cleanup Task..."));
  addCleanup->setObjectName("addCleanupTask");
  connect(addCleanup, &QAction::triggered, this, [this] { m_imp->addTask(false); });
  toolbar->addSeparator();
  addAction("loadTaskList", tr("Load Task List..."), &Imp::loadList);
  QAction *save = toolbar->addAction(tr("Save Task List..."));
  save->setObjectName("saveTaskList");
  connect(save, &QAction::triggered, this, [this] { m_imp->saveList(false); });
  QAction *saveAs = toolbar->addAction(tr("Save Task List As..."));
  saveAs->setObjectName("saveTaskListAs");
  connect(saveAs, &QAction::triggered, this, [this] { m_imp->saveList(true); });

  m_imp->m_model = new TasksTreeModel(this);
  m_imp->m_tree  = new QTreeView;
  m_imp->m_tree->setObjectName("tasksTree");
  m_imp->m_tree->setModel(m_imp->m_model);
  m_imp->m_tree->setRootIsDecorated(false);
  m_imp->m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_imp->m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_imp->m_tree->setAllColumnsShowFocus(true);
  m_imp->m_tree->header()->setStretchLastSection(true);
  m_imp->m_tree->setColumnWidth(TasksNameColumn, 180);
  m_imp->m_tree->setColumnWidth(TasksStateColumn, 110);
  m_imp->m_tree->setColumnWidth(TasksProgressColumn, 90);
  m_imp->m_tree->setColumnWidth(TasksPriorityColumn, 70);

  m_imp->buildProperties();
  auto *splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(m_imp->m_tree);
  splitter->addWidget(m_imp->m_properties);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar);
  layout->addWidget(splitter, 1);

  m_imp->m_model->rebuild();
  connect(m_imp->m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    m_imp->fillProperties();
    m_imp->updateActions();
  });
  connect(batches, &BatchesController::taskInserted, this, [this](const QString &id) {
    m_imp->m_model->insertTask(id);
    m_imp->fillProperties();  // a new task can be depended on
  });
  connect(batches, &BatchesController::taskRemoved, this, [this](const QString &id) {
    m_imp->m_model->removeTask(id);
    m_imp->fillProperties();
  });
  connect(batches, &BatchesController::taskChanged, this, [this](const QString &id) {
    m_imp->m_model->refreshTask(id);
    if (id == m_imp->m_shownId && !m_imp->m_filling && !m_imp->m_applying)
      m_imp->fillProperties();
  });
  connect(batches, &BatchesController::listChanged, this, [this] {
    m_imp->m_model->rebuild();
    m_imp->fillProperties();
  });

  m_imp->m_refresh.setInterval(kRefreshMs);
  connect(&m_imp->m_refresh, &QTimer::timeout, this, [] { BatchesController::instance()->update(); });

  m_imp->fillProperties();
  m_imp->updateActions();
  batches->setTasksTree(m_imp->m_model);
}

TasksViewer::~TasksViewer() {
  BatchesController *batches = BatchesController::instance();
  if (batches->getTasksTree() == m_imp->m_model) batches->setTasksTree(nullptr);
  // The widgets and the model go before the state their handlers use.
  m_imp->m_refresh.stop();
  qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
  delete m_imp->m_model;
  delete m_imp;
}

void TasksViewer::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  BatchesController::instance()->setTasksTree(m_imp->m_model);
  BatchesController::instance()->update();
  m_imp->m_refresh.start();
}

void TasksViewer::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  m_imp->m_refresh.stop();
}
