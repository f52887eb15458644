#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjectcmd.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

typedef TStageObject SO;

// Everything the keyframe records touch: every key of every channel with
// its kind and handles, the object's eases, centre and offset.
QString dump(const TStageObject *object) {
  QStringList out;
  TStageObject::KeyframeMap keys;
  object->getKeyframes(keys);
  for (const auto &entry : keys) {
    QStringList channels;
    for (const TDoubleKeyframe &k : entry.second.m_channels)
      channels << (k.m_isKeyframe ? QString("%1/%2/%3/%4")
                                        .arg(k.m_value)
                                        .arg(int(k.m_type))
                                        .arg(k.m_speedIn.x)
                                        .arg(k.m_speedOut.x)
                                  : QString("-"));
    out << QString("%1[%2]e%3,%4")
               .arg(entry.first)
               .arg(channels.join(' '))
               .arg(entry.second.m_easeIn)
               .arg(entry.second.m_easeOut);
  }
  TPointD c, o;
  object->getCenterAndOffset(c, o);
  out << QString("c%1,%2 o%3,%4").arg(c.x).arg(c.y).arg(o.x).arg(o.y);
  return out.join(" | ");
}

}  // namespace

class TestStageUndo : public QObject {
  Q_OBJECT

  TXsheetP m_xsheet;
  TXsheetHandle *m_xshHandle  = nullptr;
  TObjectHandle *m_objHandle  = nullptr;
  TStageObject *m_object      = nullptr;
  const TStageObjectId m_id   = TStageObjectId::ColumnId(0);

private slots:
  void init() {
    TUndoManager::manager()->reset();
    m_xsheet    = new TXsheet();
    m_xshHandle = new TXsheetHandle(this);
    m_objHandle = new TObjectHandle(this);
    m_xshHandle->setXsheet(m_xsheet.getPointer());
    m_object = m_xsheet->getStageObject(m_id);
    // Keys at 0 and 10 moving x from 0 to 10, the first easing out.
    m_object->getParam(SO::T_X)->setValue(0, 0);
    m_object->getParam(SO::T_X)->setValue(10, 10);
    m_object->setKeyframeWithoutUndo(0);
    m_object->setKeyframeWithoutUndo(10);
    TStageObject::Keyframe k0 = m_object->getKeyframe(0);
    k0.m_easeOut              = 2;
    m_object->setKeyframeWithoutUndo(0, k0);
  }

  void cleanup() {
    TUndoManager::manager()->reset();
    delete m_xshHandle;
    delete m_objHandle;
    m_object = nullptr;
    m_xsheet = TXsheetP();
  }

  // Built before the change, added, then run.
  void setKeyBeforeTheChange_data() {
    QTest::addColumn<bool>("partial");
    QTest::newRow("no key there") << false;
    QTest::newRow("a partial key there") << true;
  }

  void setKeyBeforeTheChange() {
    QFETCH(bool, partial);
    if (partial) {
      TStageObject::Keyframe k = m_object->getKeyframe(5);
      k.m_channels[SO::T_Y].m_isKeyframe = true;
      k.m_channels[SO::T_Y].m_value      = 3;
      k.m_easeIn                         = 1;
      m_object->setKeyframeWithoutUndo(5, k);
      QVERIFY(!m_object->isFullKeyframe(5));
    }
    QString before = dump(m_object);
    QSignalSpy changed(m_objHandle, &TObjectHandle::objectChanged);

    auto *undo = new UndoSetKeyFrame(m_id, 5, m_xshHandle);
    undo->setObjectHandle(m_objHandle);
    TUndoManager::manager()->add(undo);
    undo->redo();
    QVERIFY(m_object->isFullKeyframe(5));
    QCOMPARE(m_object->getKeyframe(5).m_channels[SO::T_X].m_value, 5.0);
    QString after = dump(m_object);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(m_object), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(m_object), after);
  }

  // The toggle form: the key is made from nothing, then the record added.
  void setKeyAfterTheChange() {
    QString before = dump(m_object);
    m_object->setKeyframeWithoutUndo(7);
    auto *undo = new UndoSetKeyFrame(m_id, 7, m_xshHandle);
    undo->setObjectHandle(m_objHandle);
    TUndoManager::manager()->add(undo);
    QString after = dump(m_object);

    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!m_object->isKeyframe(7));
    QCOMPARE(dump(m_object), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(m_object), after);
  }

  void removeKey() {
    m_object->setCenterAndOffset(TPointD(1, 2), TPointD(3, 4));
    QString before = dump(m_object);
    TStageObject::Keyframe key = m_object->getKeyframe(0);
    TPointD center, offset;
    m_object->getCenterAndOffset(center, offset);

    m_object->removeKeyframeWithoutUndo(0);
    m_object->setCenterAndOffset(TPointD(), TPointD());
    auto *undo = new UndoRemoveKeyFrame(m_id, 0, key, center, offset, m_xshHandle);
    undo->setObjectHandle(m_objHandle);
    TUndoManager::manager()->add(undo);
    QSignalSpy changed(m_objHandle, &TObjectHandle::objectChanged);
    QSignalSpy xsheetChanged(m_xshHandle, &TXsheetHandle::xsheetChanged);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(m_object), before);
    QCOMPARE(m_object->getKeyframe(0).m_easeOut, 2.0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(xsheetChanged.count(), 1);

    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(!m_object->isKeyframe(0));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(m_object), before);
  }

  void recordsKeepTheirXsheet() {
    auto *undo = new UndoSetKeyFrame(m_id, 4, m_xshHandle);
    TUndoManager::manager()->add(undo);
    undo->redo();
    // Another xsheet becomes current; the record still edits its own.
    TXsheetP other(new TXsheet());
    m_xshHandle->setXsheet(other.getPointer());
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!m_object->isKeyframe(4));
    QVERIFY(!other->getStageObject(m_id)->isKeyframe(4));
  }

  void renameHasItsOwnUndo() {
    TStageObjectCmd::rename(m_id, "hero", m_xshHandle);
    QCOMPARE(m_object->getName(), std::string("hero"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(m_object->getName(), std::string("Col1"));
    QVERIFY(!m_object->hasSpecifiedName());
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(m_object->getName(), std::string("hero"));
  }

  void setParentUndo() {
    TStageObjectId peg = TStageObjectId::PegbarId(0);
    TStageObjectCmd::setParent(m_id, peg, "B", m_xshHandle);
    QVERIFY(m_object->getParent() == peg);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(m_object->getParent() == TStageObjectId::TableId);
    // A loop is refused and records nothing.
    TStageObjectCmd::setParent(peg, m_id, "B", m_xshHandle);
    TStageObjectCmd::setParent(m_id, peg, "B", m_xshHandle);
    QVERIFY(m_object->getParent() == TStageObjectId::TableId);
  }
};

QTEST_GUILESS_MAIN(TestStageUndo)
#include "tst_stage_undo.moc"
