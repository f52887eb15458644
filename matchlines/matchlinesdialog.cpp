#include "matchlinesdialog.h"

#include "intfield.h"
#include "styleindexlineedit.h"

#include "palettecontroller.h"
#include "tapp.h"
#include "tenv.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "txsheethandle.h"

#include <QButtonGroup>
#include <QMainWindow>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

TEnv::IntVar MatchlineStyleIndex("MatchlineStyleIndex", -1);
TEnv::IntVar MatchlinePrevalence("MatchlinePrevalence", 0);
TEnv::IntVar MatchlineInkUsagePolicy("MatchlineInkUsagePolicy", -1);

namespace {

// A blue L and a red R crossing on white, the upper one drawn last; with a
// gap, a white margin parts them where they cross.
QPixmap lineStackPicture(bool lUp, bool gap) {
  QPixmap pixmap(26, 26);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  const auto drawL = [&p](const QColor &c, int w) {
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygon({QPoint(7, 3), QPoint(7, 20), QPoint(21, 20)}));
  };
  const auto drawR = [&p](const QColor &c, int w) {
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygon({QPoint(12, 24), QPoint(12, 6), QPoint(19, 6), QPoint(19, 13),
                             QPoint(12, 13), QPoint(21, 24)}));
  };
  if (lUp) {
    drawR(Qt::red, 3);
    if (gap) drawL(Qt::white, 7);
    drawL(Qt::blue, 3);
  } else {
    drawL(Qt::blue, 3);
    if (gap) drawR(Qt::white, 7);
    drawR(Qt::red, 3);
  }
  return pixmap;
}

QPushButton *lineStackButton(QWidget *parent, bool lUp, bool gap) {
  QPushButton *button = new QPushButton(parent);
  button->setCheckable(true);
  button->setObjectName("MatchLineButton");
  button->setIcon(QIcon(lineStackPicture(lUp, gap).scaled(104, 104, Qt::IgnoreAspectRatio,
                                                          Qt::FastTransformation)));
  button->setIconSize(QSize(104, 104));
  return button;
}

}  // namespace

MatchlinesDialog::MatchlinesDialog()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "Matchlines") {
  setWindowTitle(tr("Apply Match Lines"));

  m_button1 = new QRadioButton(tr("Add Match Line Inks"));
  m_button1->setObjectName("AddMatchLineInks");
  m_button2 = new QRadioButton(tr("Use Ink: "));
  m_button2->setObjectName("UseInk");
  m_button3 = new QRadioButton(tr("Merge Inks"));
  m_button3->setObjectName("MergeInks");
  m_button3->setToolTip(
      tr("Merge Inks : If the target level has the same style as the match line ink\n"
         "(i.e. with the same index and the same color), the existing style will be used.\n"
         "Otherwise, a new style will be added to \"match lines\" page."));
  m_button2->setChecked(true);

  m_pltHandle = new TPaletteHandle(this);
  m_inkIndex  = new RkGui::StyleIndexLineEdit(this);
  m_inkIndex->setObjectName("InkIndex");
  m_inkIndex->setPaletteHandle(m_pltHandle);
  m_inkPrevalence = new RkGui::IntField(this);
  m_inkPrevalence->setObjectName("InkPrevalence");
  m_inkPrevalence->setRange(0, 100);

  m_lup_noGapButton = lineStackButton(this, true, false);
  m_rup_noGapButton = lineStackButton(this, false, false);
  m_lup_gapButton   = lineStackButton(this, true, true);
  m_rup_gapButton   = lineStackButton(this, false, true);
  m_lup_gapButton->setChecked(true);
  m_lineStackGroup = new QButtonGroup(this);
  m_lineStackGroup->setExclusive(true);
  m_lineStackGroup->addButton(m_lup_gapButton, 0);
  m_lineStackGroup->addButton(m_rup_gapButton, 100);
  m_lineStackGroup->addButton(m_lup_noGapButton, 30);
  m_lineStackGroup->addButton(m_rup_noGapButton, 70);

  QPushButton *applyButton = new QPushButton(tr("Apply"), this);
  applyButton->setObjectName("MatchlinesApply");
  applyButton->setDefault(true);
  QPushButton *cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName("MatchlinesCancel");

  m_topLayout->setContentsMargins(5, 5, 5, 5);
  m_topLayout->setSpacing(5);
  {
    QGroupBox *inkUsageBox = new QGroupBox(tr("Ink Usage"), this);
    QGridLayout *inkLay    = new QGridLayout();
    inkLay->setContentsMargins(5, 5, 5, 5);
    inkLay->setSpacing(5);
    inkLay->addWidget(m_button1, 0, 0, 1, 2);
    inkLay->addWidget(m_button2, 1, 0);
    inkLay->addWidget(m_inkIndex, 1, 1, Qt::AlignLeft);
    inkLay->addWidget(m_button3, 2, 0, 1, 2);
    inkLay->setColumnStretch(0, 0);
    inkLay->setColumnStretch(1, 1);
    inkUsageBox->setLayout(inkLay);
    m_topLayout->addWidget(inkUsageBox, 0);

    QGroupBox *lineStackBox = new QGroupBox(tr("Line Stacking Order"), this);
    QVBoxLayout *lineStackLay = new QVBoxLayout();
    lineStackLay->setContentsMargins(5, 5, 5, 5);
    lineStackLay->setSpacing(5);
    QGridLayout *grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    grid->addWidget(new QLabel(tr("L-Up R-Down"), this), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("L-Down R-Up"), this), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Keep\nHalftone"), this), 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_lup_gapButton, 1, 1);
    grid->addWidget(m_rup_gapButton, 1, 2);
    grid->addWidget(new QLabel(tr("Fill\nGaps"), this), 2, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_lup_noGapButton, 2, 1);
    grid->addWidget(m_rup_noGapButton, 2, 2);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(0, 0);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);
    lineStackLay->addLayout(grid, 1);
    QHBoxLayout *prevalenceLay = new QHBoxLayout();
    prevalenceLay->setContentsMargins(0, 0, 0, 0);
    prevalenceLay->setSpacing(5);
    prevalenceLay->addWidget(new QLabel(tr("Line Prevalence"), this), 0);
    prevalenceLay->addWidget(m_inkPrevalence, 1);
    lineStackLay->addLayout(prevalenceLay, 0);
    lineStackBox->setLayout(lineStackLay);
    m_topLayout->addWidget(lineStackBox, 0);
    m_topLayout->addStretch();
  }
  m_buttonLayout->setContentsMargins(0, 0, 0, 0);
  m_buttonLayout->setSpacing(10);
  m_buttonLayout->addWidget(applyButton);
  m_buttonLayout->addWidget(cancelButton);

  connect(m_button2, &QRadioButton::toggled, this, &MatchlinesDialog::onChooseInkClicked);
  connect(applyButton, &QPushButton::clicked, this, &MatchlinesDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &MatchlinesDialog::reject);
  connect(m_lineStackGroup, &QButtonGroup::idPressed, this,
          &MatchlinesDialog::onLineStackButtonPressed);
  connect(m_inkPrevalence, &RkGui::IntField::valueChanged, this,
          &MatchlinesDialog::onInkPrevalenceChanged);
}

int MatchlinesDialog::exec(TPalette *plt) {
  m_pltHandle->setPalette(plt, -1);
  const int styleIndex = MatchlineStyleIndex;
  if (plt && styleIndex > plt->getStyleCount())
    m_inkIndex->setText("1");
  else if (styleIndex != -1)
    m_inkIndex->setText(QString::number(styleIndex));
  m_inkPrevalence->setValue(MatchlinePrevalence);
  onInkPrevalenceChanged(false);
  const int policy = MatchlineInkUsagePolicy;
  if (policy == 0)
    m_button1->setChecked(true);
  else if (policy == 1 || policy == -1)
    m_button2->setChecked(true);
  else if (policy == 2)
    m_button3->setChecked(true);
  m_inkIndex->setEnabled(m_button2->isChecked());

  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    // A scripted run sees the dialog as a person would when it opens.
    showEvent(nullptr);
    if (answer.button == 1 && !answer.text.isNull()) m_inkIndex->setText(answer.text);
    if (answer.button == 1)
      accept();
    else
      reject();
    return result();
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as cancelled):" << windowTitle();
    setResult(Rejected);
    return Rejected;
  }
  return RkGui::Dialog::exec();
}

void MatchlinesDialog::showEvent(QShowEvent *event) {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (xsh != m_currentXsheet) {
    m_inkIndex->setText("1");
    m_currentXsheet = xsh;
  }
  if (event) RkGui::Dialog::showEvent(event);
}

int MatchlinesDialog::getInkIndex() const {
  if (m_button1->isChecked()) return -1;
  if (m_button3->isChecked()) return -2;
  const QString text = m_inkIndex->text();
  if (QStringLiteral("current").contains(text))
    return TApp::instance()->getPaletteController()->getCurrentLevelPalette()->getStyleIndex();
  bool ok         = false;
  const int index = text.toInt(&ok);
  return ok ? index : 0;
}

int MatchlinesDialog::getInkPrevalence() const { return m_inkPrevalence->getValue(); }

void MatchlinesDialog::accept() {
  bool ok         = false;
  const int index = m_inkIndex->text().toInt(&ok);
  MatchlineStyleIndex     = ok ? index : -1;
  MatchlinePrevalence     = getInkPrevalence();
  MatchlineInkUsagePolicy = m_button1->isChecked() ? 0 : m_button2->isChecked() ? 1 : 2;
  RkGui::Dialog::accept();
}

void MatchlinesDialog::onChooseInkClicked(bool value) { m_inkIndex->setEnabled(value); }

void MatchlinesDialog::onLineStackButtonPressed(int id) {
  m_inkPrevalence->setValue(id);
}

void MatchlinesDialog::onInkPrevalenceChanged(bool isDragging) {
  if (isDragging) return;
  const int value = m_inkPrevalence->getValue();
  if (value == 0)
    m_lup_gapButton->setChecked(true);
  else if (value == 100)
    m_rup_gapButton->setChecked(true);
  else if (value < 50)
    m_lup_noGapButton->setChecked(true);
  else
    m_rup_noGapButton->setChecked(true);
}
