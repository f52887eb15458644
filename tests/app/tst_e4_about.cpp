// The About dialog: its texts, the licence links, where it opens, and the
// main window's command that runs it.

#include "../desktopopencatcher.h"
#include "aboutpopup.h"
#include "commandmanager.h"
#include "commandsurfaces.h"
#include "mainwindow.h"
#include "preferences.h"
#include "resources.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

class E4AboutTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  DesktopOpenCatcher m_urls;
  MainWindow *m_window = nullptr;

  // Characters that a hand-made file URL gets wrong.
  QString stuffDir() const { return m_dir.filePath("stuff #1 %41"); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initQuilboResources();
    QVERIFY(QDir().mkpath(stuffDir()));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", stuffDir().toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", m_dir.filePath("profiles").toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    TApp::instance()->init();
    CommandSurfaces::install();
    RoomPanelFactory::install();
    m_window = new MainWindow();
    m_window->show();
  }

  void cleanupTestCase() { delete m_window; }

  void init() { m_urls.clear(); }

  void contents() {
    AboutPopup popup(nullptr);
    QCOMPARE(popup.windowTitle(), QString("About Quilbo"));
    QCOMPARE(popup.getName(), QString("About Quilbo"));
    QCOMPARE(popup.size(), QSize(360, 383));

    QLabel *picture = popup.findChild<QLabel *>("AboutPicture");
    QVERIFY(picture && !picture->pixmap(Qt::ReturnByValue).isNull());

    const QString version = popup.findChild<QLabel *>("AboutVersion")->text();
    QCOMPARE(version, QString::fromStdString(TEnv::getApplicationFullName()) +
                          "\nBuilt: " + AboutPopup::buildDate());
    QVERIFY2(
        QRegularExpression("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\\d \\d{4}$")
            .match(AboutPopup::buildDate())
            .hasMatch(),
        qPrintable(AboutPopup::buildDate()));

    QCOMPARE(popup.findChild<QLabel *>("AboutLicenseLink")->text(), QString("Quilbo License"));
    QCOMPARE(popup.findChild<QLabel *>("AboutThirdPartyLink")->text(),
             QString("Third Party Licenses"));
    QPushButton *close = popup.findChild<QPushButton *>("AboutCloseButton");
    QVERIFY(close->isDefault());
    QCOMPARE(close->text(), QString("Close"));
  }

  void linksOpenTheLicences_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("path");

    const QString folder = "/doc/LICENSE";
    QTest::newRow("licence, left")
        << "AboutLicenseLink" << int(Qt::LeftButton) << folder + "/LICENSE.txt";
    QTest::newRow("licence, right")
        << "AboutLicenseLink" << int(Qt::RightButton) << folder + "/LICENSE.txt";
    QTest::newRow("third party, middle")
        << "AboutThirdPartyLink" << int(Qt::MiddleButton) << folder;
  }

  // Opened whether or not the files exist.
  void linksOpenTheLicences() {
    QFETCH(QString, link);
    QFETCH(int, button);
    QFETCH(QString, path);

    AboutPopup popup(nullptr);
    QTest::mouseClick(popup.findChild<QLabel *>(link), Qt::MouseButton(button));
    QCOMPARE(m_urls.urls(), QList<QUrl>{QUrl::fromLocalFile(stuffDir() + path)});
    QCOMPARE(m_urls.urls().first().toLocalFile(), stuffDir() + path);
  }

  // The files the links open ship with the program.
  void shippedLicenceFiles() {
    const QString file = QFINDTESTDATA("../../stuff/doc/LICENSE/LICENSE.txt");
    QVERIFY(!file.isEmpty());
    QFile licence(file);
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QVERIFY(licence.readAll().contains("Quilbo is distributed under its own licence terms"));
  }

  // Each showing centres it on the main window's screen.
  void opensCentredOnTheMainWindowsScreen() {
    AboutPopup popup(m_window);
    const QRect area = m_window->screen()->availableGeometry();
    for (int i = 0; i < 2; ++i) {
      popup.show();
      QCOMPARE(popup.size(), QSize(360, 383));
      QCOMPARE(popup.pos(), area.center() - QPoint((360 - 1) / 2, (383 - 1) / 2));
      popup.hide();
      popup.move(3, 4);
    }
  }

  // The window's one instance runs modally each time; Close accepts it.
  void commandRunsTheWindowsInstance() {
    QList<AboutPopup *> popups = m_window->findChildren<AboutPopup *>();
    QCOMPARE(popups.size(), 1);
    AboutPopup *popup = popups.first();
    for (int i = 0; i < 2; ++i) {
      bool wasModal = false;
      QTimer::singleShot(0, popup, [popup, &wasModal] {
        wasModal = popup->isVisible() && popup->isModal();
        popup->findChild<QPushButton *>("AboutCloseButton")->click();
      });
      QVERIFY(CommandManager::instance()->execute("MI_About"));
      QVERIFY(wasModal);
      QCOMPARE(popup->result(), int(QDialog::Accepted));
      QVERIFY(!popup->isVisible());
    }
    QCOMPARE(m_window->findChildren<AboutPopup *>().size(), 1);
  }
};

QTEST_MAIN(E4AboutTest)
#include "tst_e4_about.moc"
