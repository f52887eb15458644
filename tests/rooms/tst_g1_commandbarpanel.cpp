#include "commandbar.h"
#include "kravofolder.h"
#include "pane.h"
#include "tapp.h"
#include "tenv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

void touch(const TFilePath &fp) {
  QDir().mkpath(QFileInfo(fp.getQString()).absolutePath());
  QFile file(fp.getQString());
  QVERIFY(file.open(QFile::WriteOnly));
  file.write("<commandbar/>");
}

}  // namespace

class CommandBarPanelTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void panelHoldsItsBar() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "CommandBar"));
    QVERIFY(panel);
    CommandBar *bar = qobject_cast<CommandBar *>(panel->widget());
    QVERIFY(bar);
    QVERIFY(CommandBar::isValidBarId(bar->getBarId()));
    QVERIFY(dynamic_cast<SaveLoadQSettings *>(panel->widget()));
  }

  void closingRemovesOnlyThatBarsFile() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "CommandBar"));
    std::unique_ptr<TPanel> other(TPanelFactory::createPanel(nullptr, "CommandBar"));
    const QString id      = qobject_cast<CommandBar *>(panel->widget())->getBarId();
    const QString otherId = qobject_cast<CommandBar *>(other->widget())->getBarId();
    QVERIFY(id != otherId);

    const TFilePath own      = CommandBar::getBarFilePath(id);
    const TFilePath otherOwn = CommandBar::getBarFilePath(otherId);
    const TFilePath userDefault = KravoFolder::getMyModuleDir() + "commandbar.xml";
    touch(own);
    touch(otherOwn);
    touch(userDefault);

    panel->onCloseButtonPressed();
    QVERIFY(!QFile::exists(own.getQString()));
    QVERIFY(QFile::exists(otherOwn.getQString()));
    QVERIFY(QFile::exists(userDefault.getQString()));
  }
};

QTEST_MAIN(CommandBarPanelTest)
#include "tst_g1_commandbarpanel.moc"
