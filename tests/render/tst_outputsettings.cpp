// The output and preview settings panels edit the current scene's output
// (preview) properties through the history: each field changes its
// property, marks the scene modified and undoes; the output path keeps its
// folder alias and takes plain names only; presets are files that a new
// page reads back.

#include "../platform/scenemodel/renderscenefixture.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "outputsettingspopup.h"
#include "outputsettingspresets.h"
#include "pane.h"
#include "renderpanels.h"
#include "tapp.h"
#include "tenv.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tpanels.h"
#include "tproperty.h"
#include "trendersettings.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheethandle.h"
#include "wheelguard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// The value of one setting, as text, so one table covers them all.
QString outputSetting(const QString &which, const TOutputProperties &op) {
  int r0, r1, step;
  op.getRange(r0, r1, step);
  const TRenderSettings &rs = op.getRenderSettings();
  if (which == "step") return QString::number(step);
  if (which == "range") return QString("%1-%2").arg(r0).arg(r1);
  if (which == "shrink") return QString::number(op.getShrink());
  if (which == "path") return op.getPath().getQString();
  if (which == "threads") return QString::number(op.getThreadIndex());
  if (which == "bpp") return QString::number(rs.m_bpp);
  if (which == "quality") return QString::number(int(rs.m_quality));
  if (which == "tile") return QString::number(op.getMaxTileSizeIndex());
  if (which == "rate") return QString::number(op.getFrameRate());
  if (which == "multimedia") return QString::number(op.getMultimediaRendering());
  if (which == "board") return op.getBoardSettings()->m_active ? "on" : "off";
  if (which == "subcamera") return op.isSubcameraPreview() ? "on" : "off";
  return "?";
}

// Edits a field as the user does: a combo item picked, a text typed and
// confirmed, a check box clicked.
void userEdit(QWidget *field, const QString &value) {
  // A path field types into its line edit.
  if (!qobject_cast<QComboBox *>(field) && !qobject_cast<QLineEdit *>(field) &&
      !qobject_cast<QCheckBox *>(field))
    if (auto *inner = field->findChild<QLineEdit *>()) field = inner;
  if (auto *combo = qobject_cast<QComboBox *>(field)) {
    const int index = combo->findText(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  } else if (auto *line = qobject_cast<QLineEdit *>(field)) {
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, value);
    QTest::keyClick(line, Qt::Key_Return);
  } else if (auto *check = qobject_cast<QCheckBox *>(field)) {
    check->click();
  } else {
    QFAIL("field of an unknown kind");
  }
}

}  // namespace

class OutputSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

  TSceneHandle *sceneHandle() { return TApp::instance()->getCurrentScene(); }
  TOutputProperties *output() {
    return sceneHandle()->getScene()->getProperties()->getOutputProperties();
  }
  TOutputProperties *preview() {
    return sceneHandle()->getScene()->getProperties()->getPreviewProperties();
  }

  // A fresh clean scene of three rows with an empty history.
  void newScene() {
    auto scene = RenderSceneFixture::makeScene();
    scene->getProperties()->getOutputProperties()->setPath(TFilePath("+outputs/.png"));
    sceneHandle()->setScene(scene.release());
    sceneHandle()->setDirtyFlag(false);
    TUndoManager::manager()->reset();
  }

  static std::unique_ptr<TPanel> panel(const QString &type) {
    std::unique_ptr<TPanel> p(TPanelFactory::createPanel(nullptr, type));
    p->resize(380, 760);
    p->show();
    return p;
  }

  template <class T>
  static T *field(QWidget *page, const char *name) {
    T *w = page->findChild<T *>(name);
    if (!w) qWarning("no field %s", name);
    return w;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    initImageIo();
    TApp::instance()->init();
    installRenderPanels();
    // As the program does at start-up: the wheel leaves unfocused controls.
    RkGui::installWheelGuard();
    RkGui::ScriptedAnswers::setInteractive(false);
  }

  void init() {
    newScene();
    RkGui::ScriptedAnswers::clear();
  }

  void fieldEditsChangeTheSceneAndUndo_data() {
    QTest::addColumn<QString>("panelType");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    const QString out = "OutputSettingsPanel", prev = "PreviewSettingsPanel";
    QTest::newRow("step") << out << "StepField" << "2" << "step" << "2";
    QTest::newRow("start frame") << out << "StartFrameField" << "2" << "range" << "1-2";
    QTest::newRow("end frame") << out << "EndFrameField" << "2" << "range" << "0-1";
    QTest::newRow("shrink") << out << "ShrinkField" << "3" << "shrink" << "3";
    QTest::newRow("format") << out << "FormatCombo" << "tif" << "path" << "+outputs/.tif";
    QTest::newRow("name") << out << "NameField" << "shot" << "path" << "+outputs/shot.png";
    QTest::newRow("folder") << out << "SaveInField" << "+outputs/final" << "path"
                            << "+outputs/final/.png";
    QTest::newRow("threads") << out << "ThreadsCombo" << "Single" << "threads" << "0";
    QTest::newRow("bit depth") << out << "ChannelWidthCombo" << "16 bit" << "bpp" << "64";
    QTest::newRow("resample") << out << "ResampleCombo" << "High" << "quality"
                              << QString::number(int(TRenderSettings::HighResampleQuality));
    QTest::newRow("tile") << out << "TileCombo" << "Small" << "tile" << "3";
    QTest::newRow("frame rate") << out << "FrameRateField" << "12.5" << "rate" << "12.5";
    QTest::newRow("multiple rendering") << out << "MultipleRenderingCombo"
                                        << "Fx Schematic Terminal Nodes" << "multimedia" << "2";
    QTest::newRow("clapperboard") << out << "AddClapperboardCheck" << "" << "board" << "on";
    QTest::newRow("preview shrink") << prev << "ShrinkField" << "4" << "shrink" << "4";
    QTest::newRow("preview step") << prev << "StepField" << "3" << "step" << "3";
    QTest::newRow("preview sub-camera") << prev << "SubcameraPreviewCheck" << "" << "subcamera"
                                        << "on";
  }
  void fieldEditsChangeTheSceneAndUndo() {
    QFETCH(QString, panelType);
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    const bool isPreview = panelType == "PreviewSettingsPanel";
    TOutputProperties *edited = isPreview ? preview() : output();
    TOutputProperties *other  = isPreview ? output() : preview();
    const QString before = outputSetting(setting, *edited);
    const QString otherBefore = outputSetting(setting, *other);
    QVERIFY(before != expected);

    std::unique_ptr<TPanel> p = panel(panelType);
    auto *page = p->findChild<OutputSettingsPopup *>();
    QVERIFY(page);
    QCOMPARE(page->isPreview(), isPreview);
    QCOMPARE(page->getProperties(), edited);
    QWidget *f = p->findChild<QWidget *>(fieldName);
    QVERIFY(f);
    userEdit(f, typed);

    QCOMPARE(outputSetting(setting, *edited), expected);
    QCOMPARE(outputSetting(setting, *other), otherBefore);
    QVERIFY(sceneHandle()->getDirtyFlag());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(outputSetting(setting, *edited), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(outputSetting(setting, *edited), expected);
    // The page shows what undo and redo put back.
    QVERIFY(TUndoManager::manager()->undo());
    if (auto *combo = qobject_cast<QComboBox *>(f)) QVERIFY(combo->currentText() != typed);
    if (auto *check = qobject_cast<QCheckBox *>(f)) QVERIFY(!check->isChecked());
  }

  // A format chosen for the first time brings its writer's options, so the
  // options dialog and the renderer see them all.
  void newFormatTakesItsWriterOptions() {
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    std::unique_ptr<TPropertyGroup> defaults(Tiio::makeWriterProperties("tif"));
    QVERIFY(defaults && defaults->getPropertyCount() > 0);
    userEdit(p->findChild<QComboBox *>("FormatCombo"), "tif");
    QCOMPARE(output()->getFileFormatProperties("tif")->getPropertyCount(),
             defaults->getPropertyCount());
  }

  // Whatever is typed as the name stays a file name inside the chosen
  // folder; a refused name is reported and changes nothing.
  void nameStaysAPlainName_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("climbs out") << "../elsewhere";
    QTest::newRow("folder part") << "renders/shot";
    QTest::newRow("device name") << "CON";
  }
  void nameStaysAPlainName() {
    QFETCH(QString, typed);
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    const TFilePath before = output()->getPath();
    auto *name = p->findChild<QLineEdit *>("NameField");
    userEdit(name, typed);
    QCOMPARE(output()->getPath(), before);
    QVERIFY(!sceneHandle()->getDirtyFlag());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(!RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(name->text(), QString());
  }

  // Name and format edits keep the folder alias and each other.
  void pathEditsKeepTheOtherParts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no name yet") << "+outputs/.png" << "" << "tga" << "+outputs/.tga";
    QTest::newRow("level form") << "+outputs/shot..png" << "shot" << "tif"
                                << "+outputs/shot.tif";
    QTest::newRow("dotted name") << "+outputs/sc1.take2.png" << "sc1.take2" << "jpg"
                                 << "+outputs/sc1.take2.jpg";
    QTest::newRow("absolute") << "/renders/a.png" << "a" << "tif" << "/renders/a.tif";
  }
  void pathEditsKeepTheOtherParts() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    output()->setPath(TFilePath(path));
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    QCOMPARE(p->findChild<QLineEdit *>("NameField")->text(), name);
    userEdit(p->findChild<QComboBox *>("FormatCombo"), format);
    QCOMPARE(output()->getPath().getQString(), expected);
    userEdit(p->findChild<QLineEdit *>("NameField"), "final");
    QCOMPARE(outputPathName(output()->getPath()), std::wstring(L"final"));
    QCOMPARE(outputPathFormat(output()->getPath()), format.toStdString());
    QCOMPARE(outputPathFolder(output()->getPath()), outputPathFolder(TFilePath(path)));
  }

  // Clearing both range fields gives the whole scene back.
  void emptyRangeIsTheWholeScene() {
    output()->setRange(1, 2, 2);
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    auto *start = p->findChild<QLineEdit *>("StartFrameField");
    auto *end   = p->findChild<QLineEdit *>("EndFrameField");
    QCOMPARE(start->text(), QString("2"));
    QCOMPARE(end->text(), QString("3"));
    end->clear();
    start->clear();
    emit start->editingFinished();
    int r0, r1, step;
    QVERIFY(!output()->getRange(r0, r1, step));
    QCOMPARE(step, 2);
    QCOMPARE(end->placeholderText(), QString("3"));
  }

  void cameraChoiceUndoes() {
    TXsheet *xsh          = TApp::instance()->getCurrentXsheet()->getXsheet();
    TStageObjectTree *tree = xsh->getStageObjectTree();
    tree->getStageObject(TStageObjectId::CameraId(1), true);
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    auto *combo = p->findChild<QComboBox *>("CameraCombo");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(tree->getCurrentCameraId(), TStageObjectId::CameraId(0));
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(tree->getCurrentCameraId(), TStageObjectId::CameraId(1));
    QVERIFY(sceneHandle()->getDirtyFlag());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(tree->getCurrentCameraId(), TStageObjectId::CameraId(0));
    QCOMPARE(combo->currentIndex(), 0);
  }

  // The wheel over a combo box scrolls the page: no choice, no dirty scene.
  void wheelPassingOverCombosChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("channel width") << "ChannelWidthCombo";
    QTest::newRow("format") << "FormatCombo";
    QTest::newRow("threads") << "ThreadsCombo";
  }
  void wheelPassingOverCombosChangesNothing() {
    QFETCH(QString, name);
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
    auto *combo = p->findChild<QComboBox *>(name);
    QVERIFY(combo);
    combo->setCurrentIndex(0);
    combo->clearFocus();
    const QString before = combo->currentText();
    for (int angle : {-120, 120, -120}) {
      const QPointF at(combo->width() / 2, combo->height() / 2);
      QWheelEvent wheel(at, QPointF(combo->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, angle),
                        Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(combo, &wheel);
    }
    QCOMPARE(combo->currentText(), before);
    QVERIFY(!sceneHandle()->getDirtyFlag());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  void previewHidesTheOutputParts() {
    std::unique_ptr<TPanel> p = panel("PreviewSettingsPanel");
    for (const char *name : {"SaveInField", "NameField", "FormatCombo", "FormatOptionsButton",
                             "AddClapperboardCheck", "EditClapperboardButton", "PresetCombo",
                             "RenderButton", "FrameRateField", "MultipleRenderingCombo"})
      QVERIFY2(!p->findChild<QWidget *>(name), name);
    for (const char *name : {"CameraCombo", "StartFrameField", "StepField", "ShrinkField",
                             "ResampleCombo", "ChannelWidthCombo", "ThreadsCombo", "TileCombo",
                             "SubcameraPreviewCheck"})
      QVERIFY2(p->findChild<QWidget *>(name), name);
  }

  // The page follows the scene it edits.
  void pageFollowsSceneSwitch() {
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    auto *shrink = p->findChild<QLineEdit *>("ShrinkField");
    QCOMPARE(shrink->text(), QString("1"));
    auto scene = RenderSceneFixture::makeScene();
    scene->getProperties()->getOutputProperties()->setShrink(5);
    sceneHandle()->setScene(scene.release());
    QCOMPARE(shrink->text(), QString("5"));
    // Another page's edit shows here too.
    std::unique_ptr<TPanel> q = panel("OutputSettingsPanel");
    userEdit(q->findChild<QLineEdit *>("ShrinkField"), "2");
    QCOMPARE(shrink->text(), QString("2"));
  }

  // A preset holds format, options and settings, not where the frames go;
  // it is a file, so a new page (as after a restart) reads it back.
  void presetsSurviveARestart() {
    output()->setPath(TFilePath("+outputs/shot.png"));
    {
      std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
      userEdit(p->findChild<QComboBox *>("FormatCombo"), "tif");
      userEdit(p->findChild<QComboBox *>("ChannelWidthCombo"), "16 bit");
      userEdit(p->findChild<QLineEdit *>("FrameRateField"), "30");
      // An option away from the writer's default, as the options dialog sets it.
      auto *option =
          dynamic_cast<TEnumProperty *>(output()->getFileFormatProperties("tif")->getProperty(0));
      QVERIFY(option && option->getCount() > 1);
      option->setIndex(option->getCount() - 1);
      RkGui::ScriptedAnswers::pushText("Print 16");
      p->findChild<QAbstractButton *>("AddPresetButton")->click();
      QCOMPARE(p->findChild<QComboBox *>("PresetCombo")->currentText(), QString("Print 16"));
    }
    const QString savedOptions =
        QString::fromStdString(output()->getFileFormatProperties("tif")->getProperty(0)
                                   ->getValueAsString());

    newScene();
    output()->setPath(TFilePath("+outputs/other.png"));
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    auto *presets = p->findChild<QComboBox *>("PresetCombo");
    const int index = presets->findText("Print 16");
    QVERIFY(index > 0);
    presets->setCurrentIndex(index);
    emit presets->activated(index);
    QCOMPARE(output()->getPath().getQString(), QString("+outputs/other.tif"));
    QCOMPARE(output()->getRenderSettings().m_bpp, 64);
    QCOMPARE(output()->getFrameRate(), 30.0);
    QCOMPARE(QString::fromStdString(
                 output()->getFileFormatProperties("tif")->getProperty(0)->getValueAsString()),
             savedOptions);
    QVERIFY(sceneHandle()->getDirtyFlag());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(output()->getPath().getQString(), QString("+outputs/other.png"));
    QCOMPARE(output()->getRenderSettings().m_bpp, 32);

    // Removing asks first, then the file goes.
    RkGui::ScriptedAnswers::push(1);
    p->findChild<QAbstractButton *>("RemovePresetButton")->click();
    QVERIFY(!OutputSettingsPresets::exists("Print 16"));
    QCOMPARE(presets->findText("Print 16"), -1);
  }

  // A preset file that does not make sense is refused whole.
  void brokenPresetChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a stream") << QByteArray("garbage <<<");
    QTest::newRow("format as a path")
        << QByteArray("<outputPreset><format>'../x'</format><bpp>64</bpp></outputPreset>");
    QTest::newRow("bad depth")
        << QByteArray("<outputPreset><format>tif</format><bpp>7</bpp></outputPreset>");
    QTest::newRow("no format") << QByteArray("<outputPreset><bpp>64</bpp></outputPreset>");
  }
  void brokenPresetChangesNothing() {
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(OutputSettingsPresets::folder().getQString()));
    QFile file(OutputSettingsPresets::folder().getQString() + "/Broken.opreset");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    auto *presets = p->findChild<QComboBox *>("PresetCombo");
    const int index = presets->findText("Broken");
    QVERIFY(index > 0);
    const TFilePath path = output()->getPath();
    presets->setCurrentIndex(index);
    emit presets->activated(index);
    QCOMPARE(output()->getPath(), path);
    QCOMPARE(output()->getRenderSettings().m_bpp, 32);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().join("\n").contains("Broken"));
    QCOMPARE(presets->currentIndex(), 0);
    QFile::remove(file.fileName());
  }

  // A preset name becomes a file name in the presets folder and nowhere else.
  void presetNameStaysInItsFolder() {
    std::unique_ptr<TPanel> p = panel("OutputSettingsPanel");
    RkGui::ScriptedAnswers::pushText("../escape");
    p->findChild<QAbstractButton *>("AddPresetButton")->click();
    QVERIFY(!QFileInfo::exists(OutputSettingsPresets::folder().getParentDir().getQString() +
                               "/escape.opreset"));
    QCOMPARE(p->findChild<QComboBox *>("PresetCombo")->findText("../escape"), -1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().join("\n").contains("../escape"));
  }
};

QTEST_MAIN(OutputSettingsTest)
#include "tst_outputsettings.moc"
