// The camera settings dialog: its fields edit the current camera through undo
// records, mark the scene modified and emit changed(); the command and the
// output settings page open one and the same dialog.

#include "camerasettingsopener.h"
#include "camerasettingspopup.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "commandmanager.h"
#include "dialogs.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tcamera.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"

#include "tenv.h"
#include "tundo.h"
#include "tunit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TStageObject *cameraObject() {
  TXsheet *xsh = TApp::instance()->getCurrentScene()->getScene()->getXsheet();
  return xsh->getStageObject(xsh->getStageObjectTree()->getCurrentCameraId());
}

TCamera *camera() { return cameraObject()->getCamera(); }

bool dirty() { return TApp::instance()->getCurrentScene()->getDirtyFlag(); }

// Size in inches and pixels, as one text for comparing.
QString cameraText(const TCamera &c) {
  return QString("%1x%2 in %3x%4 px")
      .arg(c.getSize().lx, 0, 'f', 3)
      .arg(c.getSize().ly, 0, 'f', 3)
      .arg(c.getRes().lx)
      .arg(c.getRes().ly);
}

void setCameraUnit(const std::wstring &unit) {
  for (const char *name : {"camera.lx", "camera.ly"})
    QVERIFY(TMeasureManager::instance()->get(name)->setCurrentUnit(unit));
}

void type(QLineEdit *field, const QString &text) {
  field->setText(text);
  emit field->editingFinished();
}

}  // namespace

class CameraSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  CameraSettingsPopup *m_popup = nullptr;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    m_popup = new CameraSettingsPopup();
  }
  void cleanupTestCase() { delete m_popup; }

  void init() {
    // A modified scene would be asked about before it is replaced.
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    TApp::instance()->init();
    camera()->setSize(TDimensionD(16, 9));
    camera()->setRes(TDimension(1920, 1080));
    TUndoManager::manager()->reset();
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    RkGui::ScriptedAnswers::clear();
    setCameraUnit(L"inch");
    m_popup->updateFields();
  }

  // Size edits keep the DPI and move the pixels, pixel edits keep it and move
  // the size, a DPI edit keeps the size; the lock keeps the aspect ratio.
  void fieldEdits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("width, locked") << "widthFld" << "8" << true << "inch"
                                   << "8.000x4.500 in 960x540 px";
    QTest::newRow("width, free") << "widthFld" << "8" << false << "inch"
                                 << "8.000x9.000 in 960x1080 px";
    QTest::newRow("height in mm, locked") << "heightFld" << "114.3" << true << "mm"
                                          << "8.000x4.500 in 960x540 px";
    QTest::newRow("x pixels, locked") << "xPixelsFld" << "1280" << true << "inch"
                                      << "10.667x6.000 in 1280x720 px";
    QTest::newRow("x pixels, free") << "xPixelsFld" << "1280" << false << "inch"
                                    << "10.667x9.000 in 1280x1080 px";
    QTest::newRow("y pixels, locked") << "yPixelsFld" << "540" << true << "inch"
                                      << "8.000x4.500 in 960x540 px";
    QTest::newRow("dpi") << "dpiFld" << "60" << true << "inch" << "16.000x9.000 in 960x540 px";
    QTest::newRow("aspect ratio") << "arFld" << "2" << true << "inch"
                                  << "16.000x8.000 in 1920x960 px";
  }
  void fieldEdits() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, locked);
    QFETCH(QString, unit);
    QFETCH(QString, expected);
    setCameraUnit(unit.toStdWString());
    m_popup->updateFields();
    m_popup->findChild<QCheckBox *>("arLockCB")->setChecked(locked);
    const QString before = cameraText(*camera());
    QSignalSpy changed(m_popup, &CameraSettingsPopup::changed);

    type(m_popup->findChild<QLineEdit *>(field), typed);
    QCOMPARE(cameraText(*camera()), expected);
    QCOMPARE(changed.count(), 1);
    QVERIFY(dirty());
    // The other fields show the new camera.
    QCOMPARE(m_popup->findChild<QLineEdit *>("xPixelsFld")->text(),
             QString::number(camera()->getRes().lx));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(cameraText(*camera()), before);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m_popup->findChild<QLineEdit *>("xPixelsFld")->text(), QString("1920"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(cameraText(*camera()), expected);
    m_popup->findChild<QCheckBox *>("arLockCB")->setChecked(true);
  }

  // Renaming is undone to the default name; confirming a field unchanged
  // records nothing and leaves the scene clean.
  void nameAndUnchangedFields() {
    QLineEdit *name = m_popup->findChild<QLineEdit *>("nameFld");
    const QString defaultName = name->text();
    for (const char *field : {"nameFld", "widthFld", "xPixelsFld", "dpiFld", "arFld"})
      emit m_popup->findChild<QLineEdit *>(field)->editingFinished();
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(!dirty());

    type(name, "Main");
    QCOMPARE(QString::fromStdString(cameraObject()->getName()), QString("Main"));
    QVERIFY(dirty());
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!cameraObject()->hasSpecifiedName());
    QCOMPARE(name->text(), defaultName);
  }

  // A camera too large to render is refused with a message; nothing changes.
  void oversizeIsRefused() {
    const QString before = cameraText(*camera());
    type(m_popup->findChild<QLineEdit *>("dpiFld"), "5000");
    QCOMPARE(cameraText(*camera()), before);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(m_popup->findChild<QLineEdit *>("dpiFld")->text(), QString("120.000"));
  }

  // The output settings page and "MI_CameraSettings" reach one dialog, built
  // once; the page's call shows it even when the command has hidden it.
  void openerAndCommandShareTheDialog() {
    installCameraSettingsPopup();
    QWidget *first = CameraSettingsOpener::instance()->openCameraSettings(nullptr);
    QVERIFY(qobject_cast<CameraSettingsPopup *>(first));
    QVERIFY(first->isVisible());
    QCOMPARE(CameraSettingsOpener::instance()->openCameraSettings(nullptr), first);
    QVERIFY(first->isVisible());

    auto *handler = dynamic_cast<OpenPopupCommandHandler<CameraSettingsPopup> *>(
        CommandManager::instance()->getMenuItemHandler("MI_CameraSettings"));
    QVERIFY(handler);
    QCOMPARE(static_cast<QWidget *>(handler->getPopup()), first);
    handler->execute();
    QVERIFY(!first->isVisible());
    QCOMPARE(CameraSettingsOpener::instance()->openCameraSettings(nullptr), first);
    QVERIFY(first->isVisible());
    first->hide();
  }

  // "MI_CameraStage" opens the dialog of the current stage object, moved
  // by its index; a second run finds the same dialog, hiding deletes it.
  void cameraStageDialogs() {
    installCameraSettingsPopup();
    TXsheet *xsh = TApp::instance()->getCurrentScene()->getScene()->getXsheet();
    xsh->getStageObjectTree()->getStageObject(TStageObjectId::CameraId(1), true);
    TApp::instance()->getCurrentObject()->setObjectId(TStageObjectId::CameraId(1));

    CameraSettingsPopup *bound = CameraSettingsPopup::createPopup(TStageObjectId::CameraId(1));
    const QPoint start = bound->pos();
    CommandManager::instance()->execute("MI_CameraStage");
    QVERIFY(bound->isVisible());
    QCOMPARE(bound->windowTitle(), QString("Camera#2 Settings"));
    QCOMPARE(bound->pos(), start + QPoint(20, 10));
    QCOMPARE(bound->getCameraObject()->getId(), TStageObjectId::CameraId(1));
    CommandManager::instance()->execute("MI_CameraStage");
    QCOMPARE(CameraSettingsPopup::createPopup(TStageObjectId::CameraId(1)), bound);
    QCOMPARE(bound->pos(), start + QPoint(40, 20));

    // Confirming the name unchanged leaves the scene clean.
    emit bound->findChild<QLineEdit *>("nameFld")->editingFinished();
    QVERIFY(!dirty());

    QPointer<CameraSettingsPopup> watched(bound);
    bound->hide();
    QTRY_VERIFY(!watched);
    QVERIFY(CameraSettingsPopup::createPopup(TStageObjectId::CameraId(1)) != nullptr);
    CameraSettingsPopup::createPopup(TStageObjectId::CameraId(1))->show();
    CameraSettingsPopup::createPopup(TStageObjectId::CameraId(1))->hide();

    // Another kind of object: the current camera, titled so.
    TApp::instance()->getCurrentObject()->setObjectId(TStageObjectId::ColumnId(0));
    CommandManager::instance()->execute("MI_CameraStage");
    CameraSettingsPopup *column = CameraSettingsPopup::createPopup(TStageObjectId::ColumnId(0));
    QCOMPARE(column->windowTitle(), QString("Current Camera Settings"));
    QCOMPARE(column->getCameraObject(), cameraObject());
    watched = column;
    column->hide();
    QTRY_VERIFY(!watched);
  }

  // Refreshing in pixels-only mode reloads the fields and leaves the camera
  // and a clean scene as they are.
  void pixelsOnlyRefreshEditsNothing() {
    Preferences::instance()->setValue(pixelsOnly, true, false);
    camera()->setSize(TDimensionD(10, 9));
    const QString before = cameraText(*camera());
    m_popup->updateFields();
    QCOMPARE(cameraText(*camera()), before);
    QVERIFY(!dirty());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    Preferences::instance()->setValue(pixelsOnly, false, false);
  }
};

QTEST_MAIN(CameraSettingsTest)
#include "tst_camerasettings.moc"
