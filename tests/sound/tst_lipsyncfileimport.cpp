// "Import Kravo Lip Sync File" and the import dialog it opens, offscreen on a
// real project folder: the chooser's start folder, its refusal of a missing
// file, and the one import dialog reused with each new file.

#include "popupfixture.h"

#include "importlipsyncfilepopup.h"
#include "lipsyncfileimportpopup.h"
#include "lipsyncimport.h"

#include "commandmanager.h"
#include "lineedit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

const QString chooserTitle = "Import Kravo Lip Sync File";

QList<LipSyncFileImportPopup *> importDialogs() {
  QList<LipSyncFileImportPopup *> dialogs;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *dialog = qobject_cast<LipSyncFileImportPopup *>(widget)) dialogs.append(dialog);
  return dialogs;
}

ImportLipSyncFilePopup *shownChooser() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->isVisible())
      if (auto *popup = qobject_cast<ImportLipSyncFilePopup *>(widget)) return popup;
  return nullptr;
}

}  // namespace

class LipSyncFileImportTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  TFilePath m_folder;  // the drawings folder: talk.wbz, shout.wbz

  TFilePath at(const QString &name) const { return m_folder + TFilePath(name); }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    m_folder = m_fixture.projectFolder(TProject::Drawings);
    for (const char *name : {"talk.wbz", "shout.wbz"})
      PopupFixture::touch(m_folder.getQString() + "/" + name);
  }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    LipSyncFileImportPopup::install();
  }

  // A missing file is reported and keeps the chooser open; an existing one
  // goes to the import dialog, shown non-modally, and the chooser closes.
  // A second file reuses the same import dialog.
  void chosenFileOpensTheImportDialog() {
    ImportLipSyncFilePopup chooser;
    chooser.setFolder(m_folder);
    RkGui::ScriptedAnswers::pushText("gone.wbz");
    QCOMPARE(chooser.exec(), int(QDialog::Rejected));
    QCOMPARE(PopupFixture::askedTexts(),
             (QStringList{chooserTitle, at("gone.wbz").getQString() + " does not exist."}));
    QVERIFY(importDialogs().isEmpty());

    LipSyncFileImportPopup *dialog = nullptr;
    for (const QString name : {"talk.wbz", "shout.wbz"}) {
      RkGui::ScriptedAnswers::clear();
      RkGui::ScriptedAnswers::pushText(name);
      QCOMPARE(chooser.exec(), int(QDialog::Accepted));
      QCOMPARE(PopupFixture::askedTexts(), QStringList{chooserTitle});
      QCOMPARE(importDialogs().size(), 1);
      if (!dialog) dialog = importDialogs().first();
      QCOMPARE(importDialogs().first(), dialog);
      QVERIFY(dialog->isVisible());
      QVERIFY(!dialog->isModal());
      QCOMPARE(dialog->windowTitle(), chooserTitle);
      QCOMPARE(dialog->parentWidget(), static_cast<QWidget *>(m_fixture.m_window));
      QCOMPARE(dialog->getFilePath(), at(name));
      QCOMPARE(dialog->findChild<QLabel *>("LipSyncFilePath")->text(), at(name).getQString());
    }
    dialog->findChild<QPushButton *>("LipSyncCancelButton")->click();
    QVERIFY(!dialog->isVisible());
  }

  // With no import dialog installed the chooser has nowhere to send the
  // file and stays open.
  void withoutTheImportDialog() {
    LipSyncImportParts::install(nullptr);
    ImportLipSyncFilePopup chooser;
    chooser.setFolder(m_folder);
    chooser.show();
    chooser.findChild<RkGui::LineEdit *>("FileBrowserPopupNameField")->setText("talk.wbz");
    chooser.findChild<QPushButton *>("FileBrowserPopupOkButton")->click();
    QVERIFY(chooser.isVisible());
    chooser.hide();
  }

  // The command toggles its kept chooser, which starts in the project's
  // drawings folder, lists lip-sync files and forgets the name typed before.
  void commandTogglesTheChooser() {
    QVERIFY(!shownChooser());
    QVERIFY(CommandManager::instance()->execute("MI_ImportMagpieFile"));
    ImportLipSyncFilePopup *chooser = shownChooser();
    QVERIFY(chooser);
    QCOMPARE(chooser->windowTitle(), chooserTitle);
    QVERIFY(!chooser->isModal());
    QCOMPARE(chooser->getBrowser()->getFolder(), m_folder);
    QCOMPARE(chooser->getBrowser()->getFilterTypes(), QStringList{"wbz"});
    QCOMPARE(chooser->findChild<QPushButton *>("FileBrowserPopupOkButton")->text(),
             QString("Load"));
    auto *nameField = chooser->findChild<RkGui::LineEdit *>("FileBrowserPopupNameField");
    nameField->setText("half typed");
    chooser->setFolder(TFilePath(m_fixture.sandboxFolder()));
    const TFilePath left = chooser->getBrowser()->getFolder();

    QVERIFY(CommandManager::instance()->execute("MI_ImportMagpieFile"));
    QVERIFY(!shownChooser());
    QVERIFY(CommandManager::instance()->execute("MI_ImportMagpieFile"));
    QCOMPARE(shownChooser(), chooser);
    QCOMPARE(nameField->text(), QString());
    QCOMPARE(chooser->getBrowser()->getFolder(), left);
    chooser->hide();
  }
};

QTEST_MAIN(LipSyncFileImportTest)
#include "tst_lipsyncfileimport.moc"
