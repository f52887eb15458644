#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjectcmd.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QSignalSpy>
#include <QtTest>

// Motion paths in a tree: the object that shows the edited path, and adding
// and removing paths with undo.
class TestSplines : public QObject {
  Q_OBJECT

  TXsheetP m_xsheet;
  TXsheetHandle m_xshHandle;
  TObjectHandle m_objHandle;

  TStageObjectTree *tree() const { return m_xsheet->getStageObjectTree(); }

private slots:
  void init() {
    TUndoManager::manager()->reset();
    m_xsheet = new TXsheet();
    m_xshHandle.setXsheet(m_xsheet.getPointer());
    m_objHandle.setObjectId(TStageObjectId::NoneId);
    m_objHandle.setIsSpline(false, false);
    m_objHandle.setSplineObject(nullptr);
  }
  void cleanup() {
    TUndoManager::manager()->reset();
    m_objHandle.setSplineObject(nullptr);
    m_xshHandle.setXsheet(nullptr);
    m_xsheet = nullptr;
  }

  // The motion-path viewer is an object of its own: found by its id, no
  // member of the hierarchy, and it stops following a removed path.
  void motionPathViewer() {
    const TStageObjectId id = tree()->getMotionPathViewerId();
    const int objects       = tree()->getStageObjectCount();
    QVERIFY(!tree()->getStageObject(id, false));
    TStageObject *viewer = tree()->getStageObject(id, true);
    QVERIFY(viewer);
    QCOMPARE(viewer, tree()->getMotionPathViewer());
    QCOMPARE(viewer->getId(), id);
    QCOMPARE(tree()->getStageObject(id, false), viewer);
    QCOMPARE(tree()->getStageObjectCount(), objects);
    QVERIFY(viewer->getParent().isNone());
    // Other spline ids still name no object.
    QVERIFY(!tree()->getStageObject(TStageObjectId::SplineId(0), true));

    TStageObjectSpline *spline = tree()->createSpline();
    viewer->setSpline(spline);
    tree()->removeSpline(spline);
    QVERIFY(!viewer->getSpline());
  }

  // A new path goes on the current object (the viewer); undo and redo.
  void addNewSpline() {
    m_objHandle.setObjectId(tree()->getMotionPathViewerId());
    QSignalSpy changed(&m_xshHandle, &TXsheetHandle::xsheetChanged);
    TStageObjectSpline *spline =
        TStageObjectCmd::addNewSpline(&m_xshHandle, &m_objHandle, nullptr, TPointD(), true);
    QVERIFY(spline);
    QVERIFY(tree()->containsSpline(spline));
    QCOMPARE(tree()->getMotionPathViewer()->getSpline(), spline);
    QCOMPARE(m_objHandle.getCurrentSpline(), spline);
    QVERIFY(changed.count() >= 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(tree()->getSplineCount(), 0);
    QVERIFY(!tree()->getMotionPathViewer()->getSpline());
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(tree()->containsSpline(spline));
    QCOMPARE(tree()->getMotionPathViewer()->getSpline(), spline);
  }

  // Removal: followers stop following, the edited path is dropped from the
  // handle (spline mode ends); undo brings path, id and followers back.
  void deleteSplines() {
    TStageObjectSpline *a = tree()->createSpline();
    TStageObjectSpline *b = tree()->createSpline();
    const int idA         = a->getId();
    TStageObject *column  = m_xsheet->getStageObject(TStageObjectId::ColumnId(0));
    column->setSpline(a);
    tree()->getMotionPathViewer()->setSpline(a);
    m_objHandle.setObjectId(tree()->getMotionPathViewerId());
    m_objHandle.setSplineObject(a);
    m_objHandle.setIsSpline(true);
    QSignalSpy switched(&m_objHandle, &TObjectHandle::objectSwitched);

    TStageObjectCmd::deleteSelection({}, {}, {idA, 12345}, &m_xshHandle, &m_objHandle, nullptr,
                                     true);
    QCOMPARE(tree()->getSplineCount(), 1);
    QVERIFY(tree()->containsSpline(b));
    QVERIFY(!column->getSpline());
    QVERIFY(!tree()->getMotionPathViewer()->getSpline());
    QVERIFY(!m_objHandle.getCurrentSpline());
    QVERIFY(!m_objHandle.isSpline());
    QCOMPARE(switched.count(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(tree()->containsSpline(a));
    QCOMPARE(a->getId(), idA);
    QCOMPARE(column->getSpline(), a);
    QCOMPARE(tree()->getMotionPathViewer()->getSpline(), a);
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(!tree()->containsSpline(a));
  }

  // Nothing to remove records nothing.
  void deleteUnknown() {
    TStageObjectCmd::deleteSelection({}, {}, {7}, &m_xshHandle, &m_objHandle, nullptr, true);
    QVERIFY(!TUndoManager::manager()->undo());
  }
};

QTEST_MAIN(TestSplines)
#include "tst_splines.moc"
