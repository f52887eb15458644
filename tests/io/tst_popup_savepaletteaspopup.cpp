// "Save Palette" offscreen on a real project folder: the names it takes and
// refuses, the overwrite question, the reference-image path left out of the
// file but kept in memory, the palette marked clean only by a write that
// succeeded, and the command that toggles the dialog.

#include "popupfixture.h"

#include "savepaletteaspopup.h"

#include "commandmanager.h"
#include "lineedit.h"

#include "palettecontroller.h"
#include "palettefile.h"
#include "tpalettehandle.h"

#include "tpalette.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>

namespace {

const QString paletteTitle = "Save Palette";

RkGui::LineEdit *paletteNameField(QWidget *popup) {
  return popup->findChild<RkGui::LineEdit *>("FileBrowserPopupNameField");
}
QPushButton *paletteOkButton(QWidget *popup) {
  return popup->findChild<QPushButton *>("FileBrowserPopupOkButton");
}

QByteArray fileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SavePaletteAsPopupTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  TFilePath m_folder;  // the project folder, where the dialog starts
  TPaletteP m_palette;

  TFilePath at(const QString &name) const { return m_folder + TFilePath(name); }
  TPaletteHandle *handle() const {
    return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
  }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    m_folder = TFilePath(m_fixture.sandboxFolder());
  }
  void cleanupTestCase() {
    handle()->setPalette(nullptr);
    m_fixture.tearDown();
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    for (const char *name : {"ink.qsd", "ink.png", "ink.png.qsd"}) QFile::remove(at(name).getQString());
    m_palette = new TPalette();
    m_palette->setPaletteName(L"ink");
    m_palette->addStyle(TPixel32(200, 10, 10));
    m_palette->setRefImgPath(TFilePath("+drawings/model.png"));
    m_palette->setDirtyFlag(true);
    handle()->setPalette(m_palette.getPointer());
  }

  // Without a type the name gets ".qsd"; "qsd" stays; any other type is
  // refused without a word. The file never carries the reference image,
  // the palette keeps it and is clean after the write.
  void savesUnderTheTypedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");  // empty: refused
    QTest::newRow("plain name") << "ink" << "ink.qsd";
    QTest::newRow("palette type") << "ink.qsd" << "ink.qsd";
    QTest::newRow("other type") << "ink.png" << "";
  }
  void savesUnderTheTypedName() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    SavePaletteAsPopup popup;
    QSignalSpy changed(handle(), &TPaletteHandle::paletteChanged);
    popup.show();
    QCOMPARE(popup.getBrowser()->getFolder(), m_folder);
    paletteNameField(&popup)->setText(typed);
    paletteOkButton(&popup)->click();

    QCOMPARE(PopupFixture::askedTexts(), QStringList());
    QCOMPARE(m_palette->getRefImgPath(), TFilePath("+drawings/model.png"));
    if (written.isEmpty()) {
      QVERIFY(popup.isVisible());
      QVERIFY(m_palette->getDirtyFlag());
      QCOMPARE(changed.count(), 0);
      const QStringList files = QDir(m_folder.getQString()).entryList({"ink*"}, QDir::Files);
      QCOMPARE(files, QStringList());
      popup.hide();
      return;
    }
    QVERIFY(!popup.isVisible());
    QVERIFY(!m_palette->getDirtyFlag());
    QCOMPARE(changed.count(), 1);
    TPaletteP read = PaletteFile::load(at(written));
    QVERIFY(read->getRefImgPath().isEmpty());
    QCOMPARE(read->getPaletteName(), std::wstring(L"ink"));
    QCOMPARE(read->getStyleCount(), m_palette->getStyleCount());
  }

  // An existing file is written over only after Overwrite; Cancel (or
  // closing the question) writes nothing and keeps the dialog open.
  void asksBeforeOverwriting_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("overwrite") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }
  void asksBeforeOverwriting() {
    QFETCH(int, answer);
    QFETCH(bool, overwritten);
    PopupFixture::touch(at("ink.qsd").getQString());
    const QByteArray before = fileBytes(at("ink.qsd").getQString());

    SavePaletteAsPopup popup;
    popup.setFolder(m_folder);
    RkGui::ScriptedAnswers::pushText("ink");
    RkGui::ScriptedAnswers::push(answer);
    QCOMPARE(popup.exec(), int(overwritten ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(PopupFixture::askedTexts(),
             (QStringList{paletteTitle, "The palette " + at("ink.qsd").getQString() +
                                            " already exists.\nDo you want to overwrite it?"}));
    QCOMPARE(fileBytes(at("ink.qsd").getQString()) != before, overwritten);
    QCOMPARE(m_palette->getDirtyFlag(), !overwritten);
  }

  // A write that fails is reported; the palette stays modified, keeps its
  // reference image and the dialog stays open for another name.
  void aFailedWriteKeepsThePaletteModified() {
    PopupFixture::touch(at("blocker").getQString());  // a file where a folder should be
    SavePaletteAsPopup popup;
    QSignalSpy changed(handle(), &TPaletteHandle::paletteChanged);
    popup.show();
    popup.setFolder(m_folder);
    paletteNameField(&popup)->setText("blocker/ink");
    paletteOkButton(&popup)->click();

    QVERIFY(popup.isVisible());
    QVERIFY(m_palette->getDirtyFlag());
    QCOMPARE(m_palette->getRefImgPath(), TFilePath("+drawings/model.png"));
    QCOMPARE(changed.count(), 0);
    const QStringList asked = PopupFixture::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith("The palette could not be saved."), qPrintable(asked[0]));

    paletteNameField(&popup)->setText("ink");
    paletteOkButton(&popup)->click();
    QVERIFY(!popup.isVisible());
    QVERIFY(!m_palette->getDirtyFlag());
    QVERIFY(QFileInfo::exists(at("ink.qsd").getQString()));
  }

  // Without a current palette there is nothing to save: a warning, and the
  // dialog closes.
  void noCurrentPalette() {
    handle()->setPalette(nullptr);
    SavePaletteAsPopup popup;
    popup.setFolder(m_folder);
    RkGui::ScriptedAnswers::pushText("ink");
    QCOMPARE(popup.exec(), int(QDialog::Accepted));
    QCOMPARE(PopupFixture::askedTexts(), (QStringList{paletteTitle, "No current palette exists"}));
    QVERIFY(!QFileInfo::exists(at("ink.qsd").getQString()));
  }

  // The command shows its kept dialog, hides it when visible, and shows it
  // again where it was left.
  void commandTogglesTheDialog() {
    auto shown = []() -> SavePaletteAsPopup * {
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
          if (auto *popup = qobject_cast<SavePaletteAsPopup *>(widget)) return popup;
      return nullptr;
    };
    QVERIFY(!shown());
    QVERIFY(CommandManager::instance()->execute("MI_SavePaletteAs"));
    SavePaletteAsPopup *popup = shown();
    QVERIFY(popup);
    QCOMPARE(popup->windowTitle(), paletteTitle);
    QVERIFY(!popup->isModal());
    QCOMPARE(popup->parentWidget(), static_cast<QWidget *>(m_fixture.m_window));
    QCOMPARE(paletteOkButton(popup)->text(), QString("Save"));
    QCOMPARE(popup->getBrowser()->getFilterTypes(), QStringList{"qsd"});
    const TFilePath left = TFilePath(m_fixture.sandboxFolder()) + TFilePath("palettes");
    popup->setFolder(left);
    QVERIFY(CommandManager::instance()->execute("MI_SavePaletteAs"));
    QVERIFY(!shown());
    QVERIFY(CommandManager::instance()->execute("MI_SavePaletteAs"));
    QCOMPARE(shown(), popup);
    QCOMPARE(popup->getBrowser()->getFolder(), left);
    popup->hide();
  }
};

QTEST_MAIN(SavePaletteAsPopupTest)
#include "tst_popup_savepaletteaspopup.moc"
