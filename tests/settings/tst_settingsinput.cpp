// The mouse wheel and a bare Return in the settings dialogs, with the wheel
// guard installed as the program installs it at start-up. The wheel over an
// unfocused combo box, spin box or slider changes no value and saves
// nothing, while a focused control still takes it. Return, or leaving a
// field, with nothing typed changes no setting and adds no undo step, also
// where the field shows a value rounded (a picture of 120 dpi written as
// dots per metre).

#include "camerasettingspopup.h"
#include "cellmarkspopup.h"
#include "colorfilterspopup.h"
#include "levelcreatepopup.h"
#include "projectpopup.h"
#include "savepresetpopup.h"
#include "levelsettingspopup.h"
#include "preferencespopup.h"
#include "scenesettingspopup.h"
#include "tapp.h"

#include "pane.h"
#include "renderpanels.h"

#include "cellselection.h"
#include "dialogs.h"
#include "tselectionhandle.h"
#include "wheelguard.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "preferences.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshsimplelevel.h"

#include "tiio.h"
#include "tundo.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "mousewheel.h"
#include "settingstestenv.h"

namespace {

TApp *app() { return TApp::instance(); }
KravoScene *scene() { return app()->getCurrentScene()->getScene(); }
Preferences *prefs() { return Preferences::instance(); }

TCamera *camera() {
  TXsheet *xsh = scene()->getXsheet();
  return xsh->getStageObject(xsh->getStageObjectTree()->getCurrentCameraId())->getCamera();
}

QString exact(double value) { return QString::number(value, 'g', 17); }

bool isValueControl(const QWidget *w) {
  return !qobject_cast<const QScrollBar *>(w) &&
         (qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
          qobject_cast<const QAbstractSlider *>(w));
}

QString valueText(const QWidget *w) {
  if (auto *combo = qobject_cast<const QComboBox *>(w))
    return QString("%1 %2").arg(combo->currentIndex()).arg(combo->currentText());
  if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) return spin->text();
  return QString::number(static_cast<const QAbstractSlider *>(w)->value());
}

// What every value control of the window shows, in child order.
QStringList shownValues(const QWidget *window) {
  QStringList values;
  for (const QWidget *w : window->findChildren<QWidget *>())
    if (isValueControl(w)) values << w->objectName() + "=" + valueText(w);
  return values;
}

}  // namespace

class SettingsInputTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  TCellSelection m_selection;
  TXshSimpleLevel *m_picture = nullptr;

  // Everything the dialogs could change, written out in full precision.
  QString settings() const {
    QStringList out;
    const LevelProperties *p = m_picture->getProperties();
    out << QString("picture pol%1 dpi%2,%3 aa%4 ss%5")
               .arg(int(p->getDpiPolicy()))
               .arg(exact(p->getDpi().x), exact(p->getDpi().y))
               .arg(p->options().m_antialias)
               .arg(p->getSubsampling());
    TSceneProperties *sp = scene()->getProperties();
    int distance = 0, offset = 0;
    sp->getMarkers(distance, offset);
    out << QString("scene fps%1 guide%2 ar%3 sub%4,%5 markers%6,%7 overlay%8")
               .arg(exact(sp->getOutputProperties()->getFrameRate()))
               .arg(sp->getFieldGuideSize())
               .arg(exact(sp->getFieldGuideAspectRatio()))
               .arg(sp->getFullcolorSubsampling())
               .arg(sp->getWbnSubsampling())
               .arg(distance)
               .arg(offset)
               .arg(sp->getOverlayOpacity());
    const TCamera *c = camera();
    out << QString("camera %1x%2 in %3x%4 px")
               .arg(exact(c->getSize().lx), exact(c->getSize().ly))
               .arg(c->getRes().lx)
               .arg(c->getRes().ly);
    for (int id = 0; id < PreferencesItemCount; ++id)
      out << prefs()->getItem(PreferencesItemId(id)).value.toString();
    QFile file(prefs()->getFilePath());
    out << (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    return out.join('\n');
  }

  // Hidden while whole: its fields finish their editing before it goes.
  struct HideThenDelete {
    void operator()(QWidget *window) const {
      window->hide();
      delete window;
    }
  };
  using Shown = std::unique_ptr<QWidget, HideThenDelete>;

  // The dialog or panel, shown and active.
  Shown open(const QString &which) {
    Shown window;
    if (which == "Preferences")
      window.reset(new PreferencesPopup());
    else if (which == "Level Settings")
      window.reset(new LevelSettingsPopup());
    else if (which == "Scene Settings")
      window.reset(new SceneSettingsPopup());
    else if (which == "Camera Settings")
      window.reset(new CameraSettingsPopup());
    else if (which == "New Level")
      window.reset(new LevelCreatePopup());
    else if (which == "Cell Marks")
      window.reset(new CellMarksPopup(nullptr));
    else if (which == "Color Filters")
      window.reset(new ColorFiltersPopup(nullptr));
    else if (which == "Save Preset")
      window.reset(new SavePresetPopup());
    else if (which == "New Project")
      window.reset(new ProjectCreatePopup());
    else if (which == "Project Settings")
      window.reset(new ProjectSettingsPopup());
    else if (which == "Output Settings") {
      window.reset(TPanelFactory::createPanel(nullptr, "OutputSettingsPanel"));
      window->resize(380, 500);
    }
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("not active");
    return window;
  }

  // The scroll area of the page holding w, if any, is scrolled to show it.
  static void bringIntoView(QWidget *w) {
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
      if (auto *area = qobject_cast<QScrollArea *>(p)) {
        area->ensureWidgetVisible(w);
        return;
      }
  }

  // The line edit of the named field (or inside it), on its page and in
  // view, given the focus; null when there is none to give it to.
  static QLineEdit *focusField(QWidget *window, const QString &field) {
    QWidget *found = window->findChild<QWidget *>(field);
    if (!found) return nullptr;
    auto *line = qobject_cast<QLineEdit *>(found);
    if (!line) line = found->findChild<QLineEdit *>();
    if (!line) return nullptr;
    if (auto *pages = window->findChild<QListWidget *>("PreferencesCategoryList"))
      for (int page = 0; page < pages->count() && !line->isVisible(); ++page)
        pages->setCurrentRow(page);
    if (!line->isVisible() || !line->isEnabled()) return nullptr;
    bringIntoView(line);
    line->setFocus();
    return line;
  }

private slots:
  void initTestCase() {
    // Right after the application, as main does.
    RkGui::installWheelGuard();
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    prefs()->load();
    // Every item and the DPI rows show.
    QVERIFY(prefs()->setValue(showAdvancedOptions, true));
    QVERIFY(prefs()->setValue(linearUnits, "inch"));
    QVERIFY(prefs()->setValue(cameraUnits, "inch"));
    QVERIFY(prefs()->setValue(pixelsOnly, false));
    initImageIo();
    app()->init();
    installRenderPanels();
    RkGui::ScriptedAnswers::setInteractive(false);
  }
  void cleanupTestCase() {
    app()->getCurrentSelection()->setSelection(nullptr);
    TEnv::setProfileDir(QString());
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    app()->getCurrentSelection()->setSelection(nullptr);
    resetSettingsTestScene();
    // Values the fields show rounded.
    QVERIFY(prefs()->setValue(DefLevelDpi, 72.123456));
    QVERIFY(prefs()->setValue(DefLevelWidth, 10.12345678));
    TSceneProperties *sp = scene()->getProperties();
    sp->getOutputProperties()->setFrameRate(24000.0 / 1001.0);
    sp->setFieldGuideAspectRatio(16.0 / 9.0);
    sp->setOverlayOpacity(127);
    camera()->setSize(TDimensionD(16.123456, 9.0691));
    camera()->setRes(TDimension(1937, 1091));

    // 120 dpi is 4724.4 dots per metre: the picture reads back at 119.9896.
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    image.setDotsPerMeterX(4724);
    image.setDotsPerMeterY(4724);
    const QString path = m_dir.filePath(QString("picture%1.png").arg(QTest::currentDataTag()));
    QVERIFY(image.save(path));
    TXshLevel *level = scene()->loadLevel(TFilePath(path));
    QVERIFY(level && level->getSimpleLevel());
    m_picture = level->getSimpleLevel();
    QCOMPARE(m_picture->getProperties()->getDpiPolicy(), LevelOptions::DP_ImageDpi);
    m_picture->getProperties()->options().m_antialias = 30;
    scene()->getXsheet()->setCell(0, 0, TXshCell(level, TFrameId(1)));
    m_selection.selectCells(0, 0, 0, 0);
    app()->getCurrentSelection()->setSelection(&m_selection);
    TUndoManager::manager()->reset();
    app()->getCurrentScene()->setDirtyFlag(false);
  }
  void cleanup() {
    app()->getCurrentSelection()->setSelection(nullptr);
    m_selection.selectNone();
  }

  // Every value control of the window, on every page, one notch each way.
  void wheelOverUnfocusedControls_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focused");  // the one control given the focus
    QTest::newRow("Preferences") << "Preferences" << QString();
    QTest::newRow("Level Settings") << "Level Settings" << QString();
    QTest::newRow("Scene Settings") << "Scene Settings" << QString();
    QTest::newRow("Output Settings") << "Output Settings" << QString();
    QTest::newRow("focused combo box") << "Output Settings" << "ThreadsCombo";
  }
  void wheelOverUnfocusedControls() {
    QFETCH(QString, window);
    QFETCH(QString, focused);
    const QString before = settings();
    Shown shown = open(window);

    if (!focused.isEmpty()) {
      auto *control = shown->findChild<QComboBox *>(focused);
      QVERIFY(control);
      bringIntoView(control);
      control->setFocus();
      const QString value = valueText(control);
      // Down the list, or up when already at its end.
      turnMouseWheel(control, -120);
      if (valueText(control) == value) turnMouseWheel(control, 120);
      QVERIFY(control->hasFocus());
      QVERIFY(valueText(control) != value);
      return;
    }

    auto *pages  = shown->findChild<QListWidget *>("PreferencesCategoryList");
    const int n  = pages ? pages->count() : 1;
    int wheeled  = 0;
    for (int page = 0; page < n; ++page) {
      if (pages) pages->setCurrentRow(page);
      // The window itself holds the focus: no control has it.
      shown->setFocus();
      for (QWidget *control : shown->findChildren<QWidget *>()) {
        if (!isValueControl(control) || !control->isVisible()) continue;
        bringIntoView(control);
        for (int angle : {-120, 120}) {
          const QStringList values = shownValues(shown.get());
          turnMouseWheel(control, angle);
          QVERIFY2(!control->hasFocus(), qPrintable(control->objectName()));
          QCOMPARE(shownValues(shown.get()), values);
        }
        ++wheeled;
      }
    }
    QVERIFY(wheeled > 0);
    QCOMPARE(settings(), before);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
  }

  // Return in the field, then Tab out of it, nothing typed.
  void bareReturnChangesNothing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    for (const char *field :
         {"dpiFld", "widthFld", "heightFld", "antialiasSoftness", "subsamplingFld"})
      QTest::newRow(qPrintable(QString("Level Settings ") + field)) << "Level Settings" << field;
    for (const char *field : {"frameRateFld", "fieldGuideFld", "aspectRatioFld",
                              "fullcolorSubsamplingFld", "markerIntervalFld", "startFrameFld",
                              "overlayOpacity"})
      QTest::newRow(qPrintable(QString("Scene Settings ") + field)) << "Scene Settings" << field;
    for (const char *field : {"nameFld", "widthFld", "heightFld", "xPixelsFld", "dpiFld", "arFld"})
      QTest::newRow(qPrintable(QString("Camera Settings ") + field)) << "Camera Settings" << field;
    for (const char *field : {"DefLevelDpi", "DefLevelWidth", "undoMemorySize"})
      QTest::newRow(qPrintable(QString("Preferences ") + field)) << "Preferences" << field;
  }
  void bareReturnChangesNothing() {
    QFETCH(QString, window);
    QFETCH(QString, field);
    const QString before = settings();
    Shown shown = open(window);
    QLineEdit *line = focusField(shown.get(), field);
    QVERIFY(line);
    QVERIFY(line->hasFocus());
    const QString text = line->text();
    QTest::keyClick(line, Qt::Key_Return);
    QTest::keyClick(line, Qt::Key_Tab);
    QVERIFY(!line->hasFocus());
    QCOMPARE(line->text(), text);
    QCOMPARE(settings(), before);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  }

  // Deleted while one of its fields has the focus, typed in or not, a dialog
  // lets the field go without finishing the edit into the dialog's parts
  // already destroyed, and applies nothing.
  void deletedWhileAFieldHasTheFocus_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Level Settings name") << "Level Settings" << "nameFld" << "";
    QTest::newRow("Level Settings dpi, typed") << "Level Settings" << "dpiFld" << "7";
    QTest::newRow("Scene Settings, typed") << "Scene Settings" << "frameRateFld" << "7";
    QTest::newRow("Camera Settings, typed") << "Camera Settings" << "widthFld" << "7";
    QTest::newRow("Preferences, typed") << "Preferences" << "DefLevelDpi" << "7";
    QTest::newRow("New Level, typed") << "New Level" << "widthFld" << "7";
    QTest::newRow("Cell Marks, typed") << "Cell Marks" << "markName0" << "7";
    QTest::newRow("Color Filters, typed") << "Color Filters" << "filterName1" << "7";
    QTest::newRow("Project Settings, typed") << "Project Settings" << "folder_drawings" << "7";
  }
  void deletedWhileAFieldHasTheFocus() {
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    const QString before = settings();
    Shown shown = open(window);
    QLineEdit *line = focusField(shown.get(), field);
    QVERIFY(line);
    QVERIFY(line->hasFocus());
    QTest::keyClicks(line, typed);
    delete shown.release();
    QCOMPARE(settings(), before);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }
};

QTEST_MAIN(SettingsInputTest)
#include "tst_settingsinput.moc"
