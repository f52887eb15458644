#include "tipspopup.h"

#include "desktopopen.h"
#include "menuitemhandlers.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "tfilepath.h"
#include "tfilestatus.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
OpenPopupCommandHandler<TipsPopup> openTipsPopup("MI_OpenTips");
}

TipsPopup::TipsPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "TipsPopup") {
  setWindowTitle(tr("Quilbo Tips"));
  setObjectName("TipsPopup");
  setModal(false);

  m_tips = new QTextBrowser(this);
  m_tips->setObjectName("TipsBrowser");
  // External links are the desktop's, but handed to it here through the
  // program's one opener, which tells the user when nothing could open them:
  // with its own link handling off, the browser only reports the click.
  m_tips->setOpenExternalLinks(true);
  m_tips->setOpenLinks(false);
  connect(m_tips, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
    const bool inThePage = url.isRelative() || url.isLocalFile() || url.scheme() == "qrc";
    if (inThePage)
      m_tips->setSource(url);
    else
      RkGui::openWithDesktop(url);
  });

  QFrame *frame = new QFrame(this);
  frame->setObjectName("TipsFrame");
  QVBoxLayout *frameLayout = new QVBoxLayout(frame);
  frameLayout->setSpacing(0);
  frameLayout->setContentsMargins(5, 5, 5, 5);
  frameLayout->addWidget(m_tips, 1);
  frameLayout->addStretch();

  QScrollArea *scrollArea = new QScrollArea(this);
  scrollArea->setObjectName("TipsScrollArea");
  scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollArea->setWidgetResizable(true);
  scrollArea->setWidget(frame);

  m_showAtStartCB = new QCheckBox(tr("Show this at startup"), this);
  m_showAtStartCB->setObjectName("TipsShowAtStartCheckBox");
  m_showAtStartCB->setChecked(Preferences::instance()->getBoolValue(tipsPopupEnabled));
  m_showAtStartCB->setStyleSheet("QCheckBox{ background-color: none; }");

  m_topLayout->setContentsMargins(0, 0, 0, 0);
  m_topLayout->setSpacing(0);
  m_topLayout->addWidget(scrollArea, 1);
  m_topLayout->addStretch();

  // The base's bar starts with a stretch; the check box goes before it.
  m_buttonLayout->setContentsMargins(0, 0, 0, 0);
  m_buttonLayout->setSpacing(10);
  m_buttonLayout->insertWidget(0, m_showAtStartCB, 0, Qt::AlignLeft);

  connect(m_showAtStartCB, &QCheckBox::stateChanged, this, &TipsPopup::onShowAtStartChanged);

  loadTips();
}

TipsPopup::~TipsPopup() {}

void TipsPopup::onShowAtStartChanged(int state) {
  Preferences::instance()->setValue(tipsPopupEnabled, state == Qt::Checked, true);
}

QString TipsPopup::tipsFilePath() {
  const TFilePath docFolder = TEnv::getStuffDir() + "doc";
  TFilePath path            = docFolder + "tips.md";
  const QString language    = Preferences::instance()->getCurrentLanguage();
  if (language != "English") {
    const TFilePath translated = docFolder + language + "tips.md";
    if (TFileStatus(translated).doesExist()) path = translated;
  }
  return path.getQString();
}

void TipsPopup::loadTips() {
  m_tips->setText(tr("Nothing to see here. Keep movin'..."));
  const QString path = tipsFilePath();
  if (!TFileStatus(TFilePath(path)).doesExist()) return;
  m_tips->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  m_tips->setMarkdown(QString::fromUtf8(file.readAll()));
  file.close();
}
