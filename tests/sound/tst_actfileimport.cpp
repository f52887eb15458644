// "Import Kravo Lip Sync File" and the import dialog it opens, offscreen on a
// real project folder: the chooser's start folder, its refusal of a missing
// file, the one import dialog reused with each new file, the act file as
// read, and Import laying comments and drawings into the sheet.

#include "popupfixture.h"

#include "importlipsyncfilepopup.h"
#include "actfileimportpopup.h"
#include "actfileinfo.h"
#include "intlineedit.h"
#include "filefield.h"

#include "iocommand.h"
#include "tiio.h"
#include "tframehandle.h"
#include "tcolumnhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "tundo.h"

#include <QImage>
#include "lipsyncimport.h"

#include "commandmanager.h"
#include "lineedit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Four declared acts, five records: one without a drawing, one with an
// extra field, one with an empty act, one cut short.
const QByteArray actFile = "Kravo\nAI\nE\nO\n\nrest\n1|AI|hello\n2|<none>|pause\n"
                           "Kravo\n3|E|hi|extra\n4||\n5|O\n";

const QString chooserTitle = "Import Kravo Lip Sync File";

QList<ActFileImportPopup *> importDialogs() {
  QList<ActFileImportPopup *> dialogs;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *dialog = qobject_cast<ActFileImportPopup *>(widget)) dialogs.append(dialog);
  return dialogs;
}

ImportLipSyncFilePopup *shownChooser() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->isVisible())
      if (auto *popup = qobject_cast<ImportLipSyncFilePopup *>(widget)) return popup;
  return nullptr;
}

}  // namespace

class ActFileImportTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  TFilePath m_folder;  // the drawings folder: talk.wbz, shout.wbz

  TFilePath at(const QString &name) const { return m_folder + TFilePath(name); }

private slots:
  void initTestCase() {
    initImageIo();
    m_fixture.setUp();
    m_folder = m_fixture.projectFolder(TProject::Drawings);
    for (const char *name : {"talk.wbz", "shout.wbz"})
      PopupFixture::touch(m_folder.getQString() + "/" + name);
    QFile acts(at("acts.wbz").getQString());
    QVERIFY(acts.open(QIODevice::WriteOnly));
    acts.write(actFile);
    acts.close();
    QVERIFY(QImage(QSize(8, 8), QImage::Format_ARGB32).save(at("mouth.png").getQString()));
  }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    ActFileImportPopup::install();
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

    ActFileImportPopup *dialog = nullptr;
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
    }
    dialog->findChild<QPushButton *>("ActFileCancelButton")->click();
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

  void readsTheActFile() {
    const ActFileInfo info(at("acts.wbz"));
    QCOMPARE(info.getFileName(), QString("acts"));
    QCOMPARE(info.getActsIdentifier(), (QList<QString>{"AI", "E", "O", "rest"}));
    QCOMPARE(info.getActorActs(), (QList<QString>{"AI", "<none>", "E", "", "O"}));
    QCOMPARE(info.getComments(), (QList<QString>{"hello", "pause", "hi", "", ""}));
    QCOMPARE(info.getFrameCount(), 5);
    const ActFileInfo missing(at("gone.wbz"));
    QCOMPARE(missing.getFrameCount(), 0);
    QVERIFY(missing.getActsIdentifier().isEmpty());
  }

  // The dialog offers the file's range and one row per declared act; Import
  // needs a level, then puts one comment and one drawing per record.
  void importsCommentsAndDrawings() {
    ActFileImportPopup dialog;
    dialog.setFilePath(at("acts.wbz"));
    dialog.show();
    auto *from = dialog.findChild<RkGui::IntLineEdit *>("ActFileFrom");
    auto *to   = dialog.findChild<RkGui::IntLineEdit *>("ActFileTo");
    QCOMPARE(from->getValue(), 1);
    QCOMPARE(to->getValue(), 5);
    QStringList labels;
    for (int k = 0; k < 9; ++k) {
      auto *field = dialog.findChild<RkGui::IntLineEdit *>(qPrintable(QString("ActFileDrawing%1").arg(k)));
      QCOMPARE(field->isVisibleTo(&dialog), k < 4);
      if (k < 4) labels << field->property("act").toString();
      field->setValue(3 + 2 * k);
    }
    QCOMPARE(labels, (QStringList{"AI", "E", "O", "rest"}));

    auto *import = dialog.findChild<QPushButton *>("ActFileImportButton");
    import->click();
    QCOMPARE(PopupFixture::askedTexts(), QStringList{"The file path is missing."});
    QVERIFY(dialog.isVisible());

    auto *level = dialog.findChild<RkGui::FileField *>("ActFileLevel");
    level->setPath(at("mouth.png").getQString());
    emit level->pathChanged();
    QCOMPARE(dialog.getLevelPath(), at("mouth.png"));
    TApp *app = TApp::instance();
    app->getCurrentFrame()->setFrame(0);
    app->getCurrentColumn()->setColumnIndex(0);
    TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
    import->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(xsh->getColumn(0)->getColumnType(), TXshColumn::eSoundTextType);
    QCOMPARE(xsh->getCell(0, 1).getFrameId(), TFrameId(3));
    QCOMPARE(xsh->getCell(2, 1).getFrameId(), TFrameId(5));
    QCOMPARE(xsh->getCell(4, 1).getFrameId(), TFrameId(7));
    QVERIFY(xsh->getCell(5, 1).isEmpty());
    QVERIFY(TUndoManager::manager()->undo());
  }
};


QTEST_MAIN(ActFileImportTest)
#include "tst_actfileimport.moc"
