#include "aboutpopup.h"

#include "tapp.h"
#include "desktopopen.h"
#include "tenv.h"
#include "tfilepath.h"

#include <QFrame>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

AboutClickableLabel::AboutClickableLabel(QWidget *parent, Qt::WindowFlags f) : QLabel(parent, f) {
  setStyleSheet("text-decoration: underline;");
}

void AboutClickableLabel::mousePressEvent(QMouseEvent *) { emit clicked(); }

QString AboutPopup::licenseFolderPath() {
  return (TEnv::getStuffDir() + "doc/LICENSE").getQString();
}

QString AboutPopup::licenseFilePath() {
  return (TFilePath(licenseFolderPath()) + "LICENSE.txt").getQString();
}

// A local-file URL for every path: it also turns a network share "//host/x"
// into "file://host/x", where the bare text would reach the desktop without
// a scheme.
void AboutPopup::openPath(const QString &path) {
  RkGui::openWithDesktop(QUrl::fromLocalFile(path));
}

QString AboutPopup::buildDate() { return QStringLiteral(__DATE__); }

AboutPopup::AboutPopup(QWidget *parent) : RkGui::Dialog(parent, true, true, "About Quilbo") {
  // The size is this one, not the layout's wish.
  m_mainLayout->setSizeConstraint(QLayout::SetNoConstraint);
  setFixedSize(360, 383);
  setWindowTitle(tr("About Quilbo"));
  setTopMargin(0);

  const QString licenseFolder = licenseFolderPath();
  const QString licenseFile   = licenseFilePath();

  // Tight: everything has to fit the fixed size.
  QVBoxLayout *layout = new QVBoxLayout();
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  QLabel *picture = new QLabel(this);
  picture->setObjectName("AboutPicture");
  picture->setPixmap(QPixmap::fromImage(QImage(":Resources/quilbo_about.png")));
  layout->addWidget(picture);

  QLabel *version = new QLabel(this);
  version->setObjectName("AboutVersion");
  version->setText(QString::fromUtf8(TEnv::getApplicationFullName().c_str()) + "\n" +
                   "Built: " + buildDate());
  layout->addWidget(version);

  layout->addWidget(new QLabel(tr(" "), this));

  AboutClickableLabel *licenseLink = new AboutClickableLabel(this);
  licenseLink->setObjectName("AboutLicenseLink");
  licenseLink->setText(tr("Quilbo License"));
  connect(licenseLink, &AboutClickableLabel::clicked, this,
          [licenseFile] { openPath(licenseFile); });
  layout->addWidget(licenseLink);

  AboutClickableLabel *thirdPartyLink = new AboutClickableLabel(this);
  thirdPartyLink->setObjectName("AboutThirdPartyLink");
  thirdPartyLink->setText(tr("Third Party Licenses"));
  connect(thirdPartyLink, &AboutClickableLabel::clicked, this,
          [licenseFolder] { openPath(licenseFolder); });
  layout->addWidget(thirdPartyLink);

  QLabel *notice = new QLabel(tr("Quilbo is distributed under its own licence terms."), this);
  notice->setObjectName("AboutLicenseNotice");
  notice->setWordWrap(true);
  layout->addWidget(notice);

  layout->addItem(new QSpacerItem(360, 10, QSizePolicy::Minimum, QSizePolicy::Minimum));

  QLabel *thanksHeading = new QLabel(tr("Special thanks to:"), this);
  thanksHeading->setObjectName("AboutThanksHeading");
  layout->addWidget(thanksHeading);

  QLabel *thanked = new QLabel(this);
  thanked->setObjectName("AboutThanked");
  thanked->setTextFormat(Qt::RichText);
  thanked->setWordWrap(true);
  thanked->setText(tr("<i>Everyone who draws with Quilbo and tells us what they find.</i>"));
  layout->addWidget(thanked);

  layout->addWidget(new QLabel(tr("  "), this));

  QLabel *sponsoring = new QLabel(tr("To support Quilbo, see the project page."), this);
  sponsoring->setObjectName("AboutSponsoring");
  sponsoring->setWordWrap(true);
  layout->addWidget(sponsoring);

  layout->addStretch();

  QFrame *frame = new QFrame(this);
  frame->setObjectName("AboutFrame");
  frame->setFixedWidth(360);
  frame->setLayout(layout);
  // The whole main area, not the field column of a row.
  m_topLayout->addWidget(frame, 1);

  QPushButton *closeButton = new QPushButton(tr("Close"), this);
  closeButton->setObjectName("AboutCloseButton");
  closeButton->setDefault(true);
  addButtonBarWidget(closeButton);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutPopup::showEvent(QShowEvent *) {
  QScreen *screen = nullptr;
  if (QMainWindow *mainWindow = TApp::instance()->getMainWindow()) screen = mainWindow->screen();
  if (!screen) screen = this->screen();
  if (!screen) return;
  move(screen->availableGeometry().center() - rect().center());
}
