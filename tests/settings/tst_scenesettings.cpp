// Scene Settings applies each edit to the current scene at once; its cell
// marks and colour filters dialogs make undo records.

#include "scenesettingspopup.h"
#include "tapp.h"

#include "colorfield.h"
#include "dialogs.h"
#include "filefield.h"
#include "intfield.h"

#include "kravoscene.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"

#include "tenv.h"
#include "tundo.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "settingstestenv.h"

namespace {

TApp *app() { return TApp::instance(); }
TSceneProperties *props() {
  return app()->getCurrentScene()->getScene()->getProperties();
}
bool dirty() { return app()->getCurrentScene()->getDirtyFlag(); }

void type(QLineEdit *field, const QString &text) {
  field->setText(text);
  emit field->editingFinished();
}

QString filterText(int id) {
  const TSceneProperties::ColorFilter f = props()->getColorFilter(id);
  return QString("%1 %2,%3,%4").arg(f.name).arg(f.color.r).arg(f.color.g).arg(f.color.b);
}

}  // namespace

class SceneSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  SceneSettingsPopup *m_popup = nullptr;

  template <class T>
  T *child(QObject *parent, const QString &name) {
    T *w = parent->findChild<T *>(name);
    if (!w) qFatal("no child %s", qPrintable(name));
    return w;
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    m_popup = new SceneSettingsPopup();
  }
  void cleanupTestCase() {
    delete m_popup;
    TEnv::setProfileDir(QString());
  }

  void init() {
    resetSettingsTestScene();
    m_popup->show();
  }
  void cleanup() { m_popup->hide(); }

  // The markers: the start frame field shows offset + 1 and stores the
  // typed value - 1.
  void markers() {
    type(child<QLineEdit>(m_popup, "markerIntervalFld"), "4");
    type(child<QLineEdit>(m_popup, "startFrameFld"), "3");
    int distance = 0, offset = 0;
    props()->getMarkers(distance, offset);
    QCOMPARE(distance, 4);
    QCOMPARE(offset, 2);
    QVERIFY(dirty());
    QCOMPARE(child<QLineEdit>(m_popup, "startFrameFld")->text(), QString("3"));
  }

  // Confirming an unchanged value changes nothing; a changed frame rate is
  // stored and marks the scene modified.
  void frameRate() {
    QLineEdit *fps = child<QLineEdit>(m_popup, "frameRateFld");
    emit fps->editingFinished();
    QVERIFY(!dirty());
    type(fps, "25");
    QCOMPARE(props()->getOutputProperties()->getFrameRate(), 25.0);
    QVERIFY(dirty());
  }

  // Return in a field commits the field and opens neither editor behind the
  // dialog's buttons.
  void returnInAFieldPressesNoButton() {
    QVERIFY(QTest::qWaitForWindowExposed(m_popup));
    QLineEdit *fps = child<QLineEdit>(m_popup, "frameRateFld");
    QSignalSpy marks(child<QPushButton>(m_popup, "editCellMarksBtn"), &QPushButton::clicked);
    QSignalSpy filters(child<QPushButton>(m_popup, "editColorFiltersBtn"), &QPushButton::clicked);
    fps->selectAll();
    QTest::keyClicks(fps, "30");
    QTest::keyClick(fps, Qt::Key_Return);
    QCOMPARE(props()->getOutputProperties()->getFrameRate(), 30.0);
    QCOMPARE(marks.count(), 0);
    QCOMPARE(filters.count(), 0);
    QWidget *marksPopup = m_popup->findChild<QWidget *>("CellMarksPopup");
    QVERIFY(!marksPopup || !marksPopup->isVisible());
    QVERIFY(m_popup->isVisible());
  }

  // Opacity rounds to the nearest both ways, so a refresh shows what was
  // set and stores nothing new.
  void overlayOpacity_data() {
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("stored");
    QTest::newRow("50") << 50 << 128;
    QTest::newRow("49") << 49 << 125;
    QTest::newRow("100") << 100 << 255;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 3;
  }
  void overlayOpacity() {
    QFETCH(int, shown);
    QFETCH(int, stored);
    RkGui::IntField *opacity = child<RkGui::IntField>(m_popup, "overlayOpacity");
    opacity->setValue(shown);
    emit opacity->valueChanged(false);
    QCOMPARE(props()->getOverlayOpacity(), stored);
    for (int i = 0; i < 3; ++i) m_popup->update();
    QCOMPARE(opacity->getValue(), shown);
    QCOMPARE(props()->getOverlayOpacity(), stored);
  }

  // A refresh of the fields is no edit: an open dialog that follows scene
  // changes leaves a clean scene clean.
  void refreshDoesNotEdit() {
    props()->setOverlayOpacity(200);
    m_popup->update();
    QVERIFY(!dirty());
    QCOMPARE(props()->getOverlayOpacity(), 200);
  }

  // A missing overlay file is refused: the field shows the stored one.
  void missingOverlay() {
    RkGui::FileField *file = child<RkGui::FileField>(m_popup, "overlayFile");
    file->setPath(m_dir.filePath("nothing.png"));
    emit file->pathChanged();
    QVERIFY(props()->getOverlayFile().isEmpty());
    QVERIFY(file->getPath().isEmpty());
  }

  // Cell marks: a changed name is one record named after the mark's number;
  // unchanged or emptied names change nothing.
  void cellMarks() {
    child<QPushButton>(m_popup, "editCellMarksBtn")->click();
    QWidget *marks = child<QWidget>(m_popup, "CellMarksPopup");
    QLineEdit *name0 = child<QLineEdit>(marks, "markName0");
    const QString before = props()->getCellMark(0).name;
    emit name0->editingFinished();
    type(name0, "");
    QCOMPARE(name0->text(), before);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(!dirty());

    type(name0, "Retake");
    QCOMPARE(props()->getCellMark(0).name, QString("Retake"));
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
             QString("Edit Cell Mark #0"));
    QVERIFY(dirty());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(props()->getCellMark(0).name, before);
    QCOMPARE(name0->text(), before);

    auto *color3 = child<RkGui::ColorField>(marks, "markColor3");
    color3->notifyColorChanged(TPixel32(1, 2, 3), true);
    QVERIFY(!(props()->getCellMark(3).color == TPixel32(1, 2, 3)));
    color3->notifyColorChanged(TPixel32(1, 2, 3), false);
    QVERIFY(props()->getCellMark(3).color == TPixel32(1, 2, 3));
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
             QString("Edit Cell Mark #3"));
  }

  // Colour filters: a blank filter given a colour is named after its id, one
  // given a name turns red; clearing empties it; undo restores the row.
  void colorFilters() {
    child<QPushButton>(m_popup, "editColorFiltersBtn")->click();
    QWidget *filters = child<QWidget>(m_popup, "ColorFiltersPopup");
    QVERIFY(!filters->findChild<QWidget *>("filterName0"));
    props()->resetColorFilter(2);
    props()->resetColorFilter(4);
    props()->setColorFilter({"Sky", TPixel32(0, 0, 255)}, 3);
    m_popup->update();

    child<RkGui::ColorField>(filters, "filterColor2")->notifyColorChanged(TPixel32(9, 8, 7), false);
    QCOMPARE(filterText(2), QString("Color Filter 2 9,8,7"));
    QVERIFY(child<QPushButton>(filters, "filterClear2")->isEnabled());

    const QString blank4 = filterText(4);
    type(child<QLineEdit>(filters, "filterName4"), "Fog");
    QCOMPARE(filterText(4), QString("Fog 255,0,0"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(filterText(4), blank4);
    QVERIFY(child<QLineEdit>(filters, "filterName4")->text().isEmpty());
    QVERIFY(!child<QPushButton>(filters, "filterClear4")->isEnabled());

    child<QPushButton>(filters, "filterClear3")->click();
    QCOMPARE(filterText(3), QString(" 0,0,0"));
    QCOMPARE(TUndoManager::manager()->getUndoItem(TUndoManager::manager()->getCurrentHistoryIndex())
                 ->getHistoryString(),
             QString("Edit Color Filter #3"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(filterText(3), QString("Sky 0,0,255"));
    QCOMPARE(child<QLineEdit>(filters, "filterName3")->text(), QString("Sky"));
  }
};

QTEST_MAIN(SceneSettingsTest)
#include "tst_scenesettings.moc"
