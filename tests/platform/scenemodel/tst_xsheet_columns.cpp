// Columns of the xsheet: inserting, removing and moving them keeps their
// stage objects, column fxs, fans and observer in step; column folders.

#include "xsheettext.h"

#include "columnfan.h"
#include "fxdag.h"
#include "tcolumnfx.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshfoldercolumn.h"
#include "txshpalettecolumn.h"

#include <QtTest>

#include <functional>

typedef std::function<void(TXsheet *)> SheetEdit;
Q_DECLARE_METATYPE(SheetEdit)

namespace {

class Recorder final : public TXsheetColumnChangeObserver {
public:
  QStringList m_changes;
  void onChange(const TXsheetColumnChange &change) override {
    m_changes << QString("%1 %2 %3").arg(change.m_type).arg(change.m_index1).arg(change.m_index2);
  }
};

// Every column as "<cells>/<its stage object's name>".
QString columnsAndObjects(TXsheet *xsh) {
  QStringList out;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TStageObject *object =
        xsh->getStageObjectTree()->getStageObject(TStageObjectId::ColumnId(c), false);
    QString name = object ? QString::fromStdString(object->getName()) : "-";
    out << XsheetText::get(xsh, c) + "/" + name;
  }
  return out.join(" | ");
}

// Orientations are the viewer's; the sheet keys its fans by their address.
const Orientation *orientation(int i) {
  return reinterpret_cast<const Orientation *>(quintptr(16 * (i + 1)));
}

}  // namespace

class TestXsheetColumns : public QObject {
  Q_OBJECT

private slots:
  void stageObjectsFollowTheirColumns_data() {
    QTest::addColumn<SheetEdit>("edit");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("change");
    QTest::newRow("insert")
        << SheetEdit([](TXsheet *x) { x->insertColumn(1); })
        << "A1/a | /- | B1/b | C1/c" << "0 1 -1";
    QTest::newRow("remove")
        << SheetEdit([](TXsheet *x) { x->removeColumn(1); }) << "A1/a | C1/c" << "1 1 -1";
    QTest::newRow("move right")
        << SheetEdit([](TXsheet *x) { x->moveColumn(0, 2); }) << "B1/b | C1/c | A1/a"
        << "2 0 2";
    QTest::newRow("move left")
        << SheetEdit([](TXsheet *x) { x->moveColumn(2, 0); }) << "C1/c | A1/a | B1/b"
        << "2 2 0";
    QTest::newRow("move past the end")
        << SheetEdit([](TXsheet *x) { x->moveColumn(1, 4); })
        << "A1/a | C1/c | /- | /- | B1/b" << "2 1 4";
    QTest::newRow("remove past the end")
        << SheetEdit([](TXsheet *x) { x->removeColumn(7); }) << "A1/a | B1/b | C1/c" << "";
  }

  void stageObjectsFollowTheirColumns() {
    QFETCH(SheetEdit, edit);
    QFETCH(QString, expected);
    QFETCH(QString, change);
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    const char *names[] = {"a", "b", "c"};
    for (int c = 0; c < 3; ++c) {
      text.set(xsh.getPointer(), c, QString(QChar('A' + c)) + "1");
      xsh->getStageObject(TStageObjectId::ColumnId(c))->setName(names[c]);
    }
    Recorder recorder;
    xsh->setObserver(&recorder);
    edit(xsh.getPointer());
    QCOMPARE(columnsAndObjects(xsh.getPointer()), expected);
    QCOMPARE(recorder.m_changes.join(","), change);
    for (int c = 0; c < xsh->getColumnCount(); ++c)
      if (TXshColumn *column = xsh->getColumn(c)) {
        QCOMPARE(column->getXsheet(), xsh.getPointer());
        QCOMPARE(xsh->getColumnIndex(column), c);
        QCOMPARE(dynamic_cast<TColumnFx *>(column->getFx())->getColumnIndex(), c);
      }
  }

  void columnFxsJoinAndLeaveTheSheet() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    FxDag *dag = xsh->getFxDag();
    text.set(xsh.getPointer(), 2, "A1");  // made by writing a cell
    TFx *touched = xsh->getColumn(2)->getFx();
    QVERIFY(touched);
    QVERIFY(dag->getTerminalFxs()->containsFx(touched));
    TXshColumn *inserted = xsh->insertColumn(0);
    QVERIFY(dag->getTerminalFxs()->containsFx(inserted->getFx()));
    TXshColumn *palette = xsh->insertColumn(0, TXshColumn::ePaletteType);
    QVERIFY(palette->getPaletteColumn() && palette->getFx());
    QVERIFY(!dag->getTerminalFxs()->containsFx(palette->getFx()));

    TXshColumnP kept(xsh->getColumn(4));
    QCOMPARE(kept->getFx(), touched);
    xsh->removeColumn(4);
    QVERIFY(!dag->getTerminalFxs()->containsFx(touched));
    QVERIFY(!kept->getXsheet());
    // Put back, as an undo of the removal does: the same column object.
    xsh->insertColumn(4, kept.getPointer());
    QCOMPARE(xsh->getColumn(4), kept.getPointer());
    QVERIFY(dag->getTerminalFxs()->containsFx(touched));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 4), QString("A1"));
  }

  void sceneFramesMoveTheKeys() {
    TXsheetP xsh(new TXsheet);
    TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(0));
    object->setKeyframeWithoutUndo(2);
    object->setKeyframeWithoutUndo(5);
    auto keys = [object] {
      TStageObject::KeyframeMap map;
      object->getKeyframes(map);
      QList<int> rows;
      for (const auto &entry : map) rows << entry.first;
      return rows;
    };
    insertFrame(object, 3);
    QCOMPARE(keys(), (QList<int>{2, 6}));
    removeFrame(object, 2);
    QCOMPARE(keys(), (QList<int>{5}));
    removeFrame(object, 0);
    QCOMPARE(keys(), (QList<int>{4}));

    xsh->setStageObjectParent(TStageObjectId::ColumnId(1), TStageObjectId::PegbarId(0));
    QCOMPARE(xsh->getStageObjectParent(TStageObjectId::ColumnId(1)), TStageObjectId::PegbarId(0));
  }

  void firstFreeColumn() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    QCOMPARE(xsh->getFirstFreeColumnIndex(), 0);
    text.set(xsh.getPointer(), 1, "A1");
    xsh->insertColumn(3);  // an empty column at the end
    QCOMPARE(xsh->getColumnCount(), 4);
    QCOMPARE(xsh->getFirstFreeColumnIndex(), 2);
    QVERIFY(xsh->isColumnEmpty(0));
    QVERIFY(xsh->isColumnEmpty(3));
    QVERIFY(!xsh->isColumnEmpty(1));
  }

  // Index -1 is the camera column: one object per sheet, with no cells, that
  // column edits leave alone.
  void cameraColumn() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    TXshColumn *camera = xsh->getColumn(-1);
    QVERIFY(camera);
    QCOMPARE(camera->getColumnType(), TXshColumn::eCameraType);
    QCOMPARE(camera->getXsheet(), xsh.getPointer());
    QVERIFY(xsh->isColumnEmpty(-1));
    QVERIFY(!xsh->isFolderColumn(-1));
    QVERIFY(!xsh->getColumn(-2));
    QVERIFY(!xsh->setCell(0, -1, xsh->getCell(0, 0)));
    QVERIFY(!camera->isLocked(true));
    camera->lock(true);

    text.set(xsh.getPointer(), 0, "A1 A2");
    xsh->insertColumn(0);
    xsh->removeColumn(0);
    xsh->moveColumn(0, 1);
    QCOMPARE(xsh->getColumnCount(), 2);
    QCOMPARE(xsh->getColumn(-1), camera);
    QVERIFY(camera->isLocked(true));
    QCOMPARE(text.get(xsh.getPointer(), 1), QString("A1 A2"));
    QVERIFY(!xsh->getColumn(1)->isLocked());
  }

  void folders() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1");
    text.set(xsh.getPointer(), 1, "B1");
    text.set(xsh.getPointer(), 2, "C1");
    int id = xsh->getNewFolderId();
    QVERIFY(xsh->getNewFolderId() != id);  // never handed out twice

    TXshColumn *folderColumn = xsh->insertColumn(2, TXshColumn::eFolderType);
    TXshFolderColumn *folder = folderColumn->getFolderColumn();
    folder->setFolderColumnFolderId(id);
    QVERIFY(folder->isEmpty());
    QVERIFY(xsh->isFolderColumn(2));
    for (int c : {0, 1}) xsh->getColumn(c)->setFolderId(id);
    QVERIFY(!folder->isEmpty());
    QCOMPARE(xsh->getFolderColumnById(id), folder);
    QVERIFY(xsh->getNewFolderId() > id);

    // Folder state reaches the members.
    folder->lock(true);
    folder->setOpacity(128);
    folder->setCamstandVisible(false);
    QVERIFY(xsh->getColumn(0)->isLocked(true));
    QVERIFY(!xsh->getColumn(0)->isLocked());
    QVERIFY(!xsh->getColumn(1)->isCamstandVisible(true));
    QVERIFY(xsh->getColumn(1)->isCamstandVisible());
    QCOMPARE(int(xsh->getColumn(0)->getParentFolderOpacity()), 128);
    QVERIFY(!xsh->getColumn(3)->isLocked(true));

    ColumnFan *fan = xsh->getColumnFan(orientation(0));
    xsh->openCloseFolder(2, false);
    QVERIFY(!folder->isExpanded());
    QVERIFY(!xsh->getColumn(0)->isColumnVisible());
    QVERIFY(!fan->isVisible(0) && !fan->isVisible(1));
    QVERIFY(fan->isVisible(2) && fan->isVisible(3));
    // A fan asked for later starts with the folder closed too.
    QVERIFY(!xsh->getColumnFan(orientation(1))->isVisible(1));
    QCOMPARE(xsh->getColumnFan(orientation(0)), fan);

    // Fans keep their states with the columns.
    fan->deactivate(3);
    xsh->insertColumn(0);
    QVERIFY(!fan->isVisible(1) && !fan->isVisible(2));
    QVERIFY(fan->isVisible(0));
    QVERIFY(!fan->isActive(4));
    xsh->removeColumn(0);
    xsh->openCloseFolder(2, true);
    QVERIFY(fan->isVisible(0) && fan->isVisible(1));
    QVERIFY(!fan->isActive(3));

    TXshColumn *member = xsh->getColumn(0);
    member->setFolderId(id + 50);
    QCOMPARE(member->folderDepth(), 2);
    QCOMPARE(member->getFolderId(), id + 50);
    QCOMPARE(member->getFolderId(0), id);
    member->removeFolderId(0);
    QStack<int> inner;
    inner.push(id + 50);
    QCOMPARE(member->getFolderIdStack(), inner);
    member->removeFromAllFolders();
    QVERIFY(!member->isInFolder());
    QCOMPARE(member->getFolderId(), -1);
  }
};

QTEST_GUILESS_MAIN(TestXsheetColumns)
#include "tst_xsheet_columns.moc"
