#include "alignmentpane.h"

#include "commandmanager.h"
#include "iconutils.h"
#include "tapp.h"
#include "toolhandle.h"
#include "tselectionhandle.h"
#include "ttool.h"
#include "txshlevelhandle.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <string>

// The pictures of the pane's buttons live in a resource file of their own;
// Q_INIT_RESOURCE must be used outside any namespace.
static void initAlignmentPaneResources() { Q_INIT_RESOURCE(alignmentpane); }

namespace {

// The reference entries in ALIGN_METHOD order.
QStringList alignMethodTexts() {
  return {AlignmentPane::tr("Selection Area"), AlignmentPane::tr("First Selected"),
          AlignmentPane::tr("Last Selected"),  AlignmentPane::tr("Smallest Object"),
          AlignmentPane::tr("Largest Object"), AlignmentPane::tr("Camera Area")};
}

// The command a button triggers: its only action. Null when the command was
// never defined.
QAction *alignButtonAction(QPushButton *button) {
  const QList<QAction *> actions = button->actions();
  return actions.isEmpty() ? nullptr : actions.first();
}

void setAlignActionEnabled(QPushButton *button, bool enabled) {
  if (QAction *action = alignButtonAction(button)) action->setEnabled(enabled);
}

bool isAlignActionEnabled(QPushButton *button) {
  QAction *action = alignButtonAction(button);
  return action && action->isEnabled();
}

std::string currentToolName() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  return tool ? tool->getName() : std::string();
}

}  // namespace

AlignmentPane::AlignmentPane(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  initAlignmentPaneResources();
  setObjectName("AlignmentPanel");

  m_alignMethodCB = new QComboBox(this);
  m_alignMethodCB->setObjectName("AlignMethodCombo");
  m_alignMethodCB->addItem(QIcon(), tr("Selection Area"));
  m_alignMethodCB->setCurrentIndex(0);

  auto makeButton = [this](const char *commandId, const char *iconName, const QString &toolTip) {
    auto *button = new QPushButton(createQIcon(iconName), QString(), this);
    button->setObjectName(QString::fromLatin1(commandId));
    // A command never defined leaves the button without action: it stays
    // disabled (see updateButtons) instead of triggering nothing.
    if (QAction *action = CommandManager::instance()->getAction(commandId)) {
      button->addAction(action);
      connect(button, &QPushButton::clicked, action, &QAction::trigger);
    }
    button->setToolTip(toolTip);
    button->setFixedSize(30, 30);
    return button;
  };
  m_alignLeftBtn    = makeButton("MI_AlignLeft", "select_align_left", tr("Align Left"));
  m_alignRightBtn   = makeButton("MI_AlignRight", "select_align_right", tr("Align Right"));
  m_alignTopBtn     = makeButton("MI_AlignTop", "select_align_top", tr("Align Top"));
  m_alignBottomBtn  = makeButton("MI_AlignBottom", "select_align_bottom", tr("Align Bottom"));
  m_alignCenterHBtn = makeButton("MI_AlignCenterHorizontal", "select_align_center_h",
                                 tr("Align Center Horizontally"));
  m_alignCenterVBtn = makeButton("MI_AlignCenterVertical", "select_align_center_v",
                                 tr("Align Center Vertically"));
  m_distributeHBtn  = makeButton("MI_DistributeHorizontal", "select_distribute_h",
                                 tr("Distribute Horizontally"));
  m_distributeVBtn  = makeButton("MI_DistributeVertical", "select_distribute_v",
                                 tr("Distribute Vertically"));

  auto *mainLayout = new QGridLayout();
  mainLayout->setContentsMargins(5, 5, 5, 5);
  mainLayout->setSpacing(2);
  {
    mainLayout->addWidget(new QLabel(tr("Relative to: "), this), 0, 0,
                          Qt::AlignRight | Qt::AlignVCenter);
    mainLayout->addWidget(m_alignMethodCB, 0, 1);

    auto *alignBox = new QGroupBox(tr("Align"), this);
    alignBox->setObjectName("AlignGroup");
    auto *alignLayout = new QGridLayout();
    alignLayout->setContentsMargins(1, 1, 1, 1);
    alignLayout->setSpacing(1);
    alignLayout->addWidget(m_alignLeftBtn, 0, 0, Qt::AlignCenter);
    alignLayout->addWidget(m_alignCenterVBtn, 0, 1, Qt::AlignCenter);
    alignLayout->addWidget(m_alignRightBtn, 0, 2, Qt::AlignCenter);
    alignLayout->addWidget(m_alignTopBtn, 1, 0, Qt::AlignCenter);
    alignLayout->addWidget(m_alignCenterHBtn, 1, 1, Qt::AlignCenter);
    alignLayout->addWidget(m_alignBottomBtn, 1, 2, Qt::AlignCenter);
    alignBox->setLayout(alignLayout);
    mainLayout->addWidget(alignBox, 1, 0, 1, 2);

    auto *distributeBox = new QGroupBox(tr("Distribute"), this);
    distributeBox->setObjectName("DistributeGroup");
    auto *distributeLayout = new QGridLayout();
    distributeLayout->setContentsMargins(1, 1, 1, 1);
    distributeLayout->setSpacing(1);
    distributeLayout->addWidget(m_distributeHBtn, 0, 0, Qt::AlignCenter);
    distributeLayout->addWidget(m_distributeVBtn, 0, 1, Qt::AlignCenter);
    distributeBox->setLayout(distributeLayout);
    mainLayout->addWidget(distributeBox, 2, 0, 1, 2);
  }
  setLayout(mainLayout);

  connect(m_alignMethodCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &AlignmentPane::onAlignMethodChanged);
}

AlignmentPane::~AlignmentPane() {}

void AlignmentPane::updateButtons() {
  const int index = m_alignMethodCB->currentIndex();
  const std::string toolName = currentToolName();
  const bool isSelectionTool = toolName == "T_Selection";
  const bool isControlPointEditor = toolName == "T_ControlPointEditor";
  {
    // Rebuilding the entries is no choice of the user: neither this pane nor
    // the tool hears of it.
    const QSignalBlocker blocker(m_alignMethodCB);
    if (isSelectionTool || isControlPointEditor) {
      const int count = isSelectionTool ? 6 : 3;
      m_alignMethodCB->setEnabled(true);
      m_alignMethodCB->clear();
      m_alignMethodCB->addItems(alignMethodTexts().mid(0, count));
      m_alignMethodCB->setCurrentIndex(index >= 0 && index < count ? index : 0);
    } else
      m_alignMethodCB->setEnabled(false);
  }

  const int method = m_alignMethodCB->currentIndex();
  if (isControlPointEditor) {
    // Control points have no edges of their own to line up against the
    // first or last one.
    const bool edges =
        method == SELECT_AREA ? isAlignActionEnabled(m_alignCenterHBtn) : false;
    for (QPushButton *button : {m_alignLeftBtn, m_alignRightBtn, m_alignTopBtn, m_alignBottomBtn})
      setAlignActionEnabled(button, edges);
  }
  if (isSelectionTool || isControlPointEditor) {
    // Distributing keeps the outermost objects in place: a single reference
    // object makes it meaningless.
    const bool distribute = (method == SELECT_AREA || method == CAMERA_AREA)
                                ? isAlignActionEnabled(m_alignLeftBtn)
                                : false;
    setAlignActionEnabled(m_distributeHBtn, distribute);
    setAlignActionEnabled(m_distributeVBtn, distribute);
  }

  for (QPushButton *button :
       {m_alignLeftBtn, m_alignRightBtn, m_alignTopBtn, m_alignBottomBtn, m_alignCenterHBtn,
        m_alignCenterVBtn, m_distributeHBtn, m_distributeVBtn})
    button->setEnabled(isAlignActionEnabled(button));
}

void AlignmentPane::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  TApp *app = TApp::instance();
  bool ret  = connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched, this,
                      &AlignmentPane::onLevelSwitched);
  ret = ret && connect(app->getCurrentTool(), &ToolHandle::toolSwitched, this,
                       &AlignmentPane::onToolSwitched);
  ret = ret && connect(app->getCurrentSelection(), &TSelectionHandle::selectionSwitched, this,
                       &AlignmentPane::onSelectionSwitched);
  Q_ASSERT(ret);
  updateButtons();
}

void AlignmentPane::hideEvent(QHideEvent *event) {
  QFrame::hideEvent(event);
  TApp *app = TApp::instance();
  app->getCurrentLevel()->disconnect(this);
  app->getCurrentTool()->disconnect(this);
  app->getCurrentSelection()->disconnect(this);
}

void AlignmentPane::onLevelSwitched(TXshLevel *) { updateButtons(); }

void AlignmentPane::onToolSwitched() { updateButtons(); }

void AlignmentPane::onSelectionSwitched(TSelection *, TSelection *) { updateButtons(); }

void AlignmentPane::onAlignMethodChanged(int index) {
  if (TTool *tool = TApp::instance()->getCurrentTool()->getTool()) tool->setAlignMethod(index);
  updateButtons();
}
