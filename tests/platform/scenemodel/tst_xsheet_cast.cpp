// The cast (TLevelSet): unique names, folders, the scene's look-ups; and the
// name generators that find free names.

#include "kravoscene.h"
#include "namebuilder.h"
#include "namecreator.h"
#include "namemodifier.h"
#include "tlevelset.h"
#include "txsheet.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QtTest>

#include <memory>

namespace {

TXshLevelP drawing(const std::wstring &name) {
  TXshSimpleLevel *level = new TXshSimpleLevel(name);
  level->setType(PLI_XSHLEVEL);
  return level;
}

QStringList names(const std::vector<TXshLevel *> &levels) {
  QStringList out;
  for (TXshLevel *level : levels) out << QString::fromStdWString(level->getName());
  return out;
}

QStringList paths(const std::vector<TFilePath> &folders) {
  QStringList out;
  for (const TFilePath &folder : folders) out << folder.getQString();
  return out;
}

QStringList take(NameBuilder &builder, int count) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << QString::fromStdWString(builder.getNext());
  return out;
}

}  // namespace

class TestXsheetCast : public QObject {
  Q_OBJECT

private slots:
  void namesAreUnique() {
    TLevelSet cast;
    TXshLevelP a = drawing(L"A"), b = drawing(L"B"), a2 = drawing(L"A");
    QVERIFY(cast.insertLevel(a.getPointer()));
    QVERIFY(cast.insertLevel(b.getPointer()));
    QVERIFY(!cast.insertLevel(a.getPointer()));   // already there
    QVERIFY(!cast.insertLevel(a2.getPointer()));  // name taken
    QVERIFY(!cast.insertLevel(drawing(L"").getPointer()));
    QCOMPARE(cast.getLevelCount(), 2);
    QCOMPARE(cast.getLevel(L"A"), a.getPointer());
    QCOMPARE(cast.getLevel(1), b.getPointer());
    QVERIFY(!cast.getLevel(2));

    QVERIFY(!cast.renameLevel(b.getPointer(), L"A"));
    QVERIFY(!cast.renameLevel(b.getPointer(), L""));
    QVERIFY(cast.renameLevel(b.getPointer(), L"C"));
    QCOMPARE(b->getName(), std::wstring(L"C"));
    QVERIFY(!cast.getLevel(L"B"));
    QCOMPARE(cast.getLevel(L"C"), b.getPointer());

    QVERIFY(cast.removeLevel(a.getPointer()));
    QVERIFY(!cast.removeLevel(a.getPointer()));
    QVERIFY(!cast.getLevel(L"A"));
    QVERIFY(cast.insertLevel(a2.getPointer()));  // the name is free again
    QCOMPARE(a->getRefCount(), 1);
  }

  void folders() {
    TLevelSet cast;
    std::vector<TFilePath> top;
    cast.listFolders(top, TFilePath());
    QCOMPARE(paths(top), QStringList{"Cast"});
    QCOMPARE(cast.getDefaultFolder(), TFilePath("Cast"));

    TFilePath chars = cast.createFolder(cast.getDefaultFolder(), L"Characters");
    QCOMPARE(chars, TFilePath("Cast/Characters"));
    TFilePath chars2 = cast.createFolder(cast.getDefaultFolder(), L"Characters");
    QCOMPARE(chars2, TFilePath("Cast/Characters_2"));
    TFilePath props = cast.createFolder(chars, L"Props");
    QVERIFY(cast.createFolder(TFilePath("Nowhere"), L"X").isEmpty());
    std::vector<TFilePath> inside;
    cast.listFolders(inside, TFilePath("Cast"));
    QCOMPARE(paths(inside), (QStringList{"Cast/Characters", "Cast/Characters_2"}));

    TXshLevelP a = drawing(L"A"), b = drawing(L"B");
    TXshLevelP sound(new TXshSoundLevel(L"voice"));
    cast.insertLevel(a.getPointer());
    cast.insertLevel(b.getPointer());
    cast.insertLevel(sound.getPointer());
    QCOMPARE(cast.getFolder(sound.getPointer()), TFilePath("Audio"));
    cast.moveLevelToFolder(props, a.getPointer());
    cast.moveLevelToFolder(TFilePath("Cast/Missing"), b.getPointer());  // no such folder
    QCOMPARE(cast.getFolder(a.getPointer()), props);
    QCOMPARE(cast.getFolder(b.getPointer()), TFilePath("Cast"));
    std::vector<TXshLevel *> levels;
    cast.listLevels(levels, props);
    QCOMPARE(names(levels), QStringList{"A"});

    // Renaming moves the sub-folders and the levels filed there.
    TFilePath cast2 = cast.renameFolder(chars, L"Characters_2");
    QCOMPARE(cast2, TFilePath("Cast/Characters_3"));
    QCOMPARE(cast.getFolder(a.getPointer()), TFilePath("Cast/Characters_3/Props"));
    std::vector<TFilePath> renamed;
    cast.listFolders(renamed, cast2);
    QCOMPARE(paths(renamed), QStringList{"Cast/Characters_3/Props"});

    // Removing sends the levels back to the default folder.
    cast.removeFolder(cast2);
    QCOMPARE(cast.getFolder(a.getPointer()), TFilePath("Cast"));
    std::vector<TFilePath> left;
    cast.listFolders(left, TFilePath("Cast"));
    QCOMPARE(paths(left), QStringList{"Cast/Characters_2"});
    cast.removeFolder(cast.getDefaultFolder());
    cast.listFolders(top = {}, TFilePath());
    QCOMPARE(paths(top), (QStringList{"Cast", "Audio"}));

    levels.clear();
    cast.listLevels(levels);
    QCOMPARE(names(levels), (QStringList{"A", "B", "voice"}));
  }

  // Looking a level up by its path, and refusing to drop a used level when
  // asked to keep used ones.
  void sceneLookUps() {
    KravoScene scene;
    TLevelSet *cast = scene.getLevelSet();
    TXshLevelP a    = drawing(L"LookUpA");
    a->getSimpleLevel()->setPath(TFilePath("/tmp/quilbo-cast/a.pli"));
    a->setScene(&scene);
    QVERIFY(cast->insertLevel(a.getPointer()));
    QCOMPARE(cast->getLevel(scene, TFilePath("/tmp/quilbo-cast/a.pli")), a.getPointer());
    QVERIFY(!cast->hasLevel(scene, TFilePath("/tmp/quilbo-cast/b.pli")));

    scene.getTopXsheet()->setCell(0, 0, TXshCell(a, TFrameId(1)));
    QVERIFY(!cast->removeLevel(a.getPointer(), false));
    QVERIFY(cast->hasLevel(a.getPointer()));
    QVERIFY(cast->removeLevel(a.getPointer(), true));
    QVERIFY(!cast->hasLevel(a.getPointer()));
  }

  void nameModifier_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("candidates");
    QTest::newRow("plain") << "A" << QStringList{"A_2", "A_3", "A_4"};
    QTest::newRow("numbered") << "A_7" << QStringList{"A_8", "A_9"};
    QTest::newRow("underscore without number") << "A_x" << QStringList{"A_x_2", "A_x_3"};
    QTest::newRow("trailing underscore") << "A_" << QStringList{"A__2"};
  }

  void nameModifier() {
    QFETCH(QString, name);
    QFETCH(QStringList, candidates);
    NameModifier modifier(name.toStdWString());
    QCOMPARE(take(modifier, candidates.size()), candidates);
  }

  void nameBuilders() {
    std::unique_ptr<NameBuilder> fromName(NameBuilder::getBuilder(L"Walk"));
    QCOMPARE(take(*fromName, 3), (QStringList{"Walk", "Walk_2", "Walk_3"}));

    std::unique_ptr<NameBuilder> generated(NameBuilder::getBuilder(L""));
    QStringList first = take(*generated, 28);
    QCOMPARE(first.mid(0, 3), (QStringList{"A", "B", "C"}));
    QCOMPARE(first.mid(25, 3), (QStringList{"Z", "AA", "AB"}));
    NameCreator creator;
    take(creator, 51);  // up to AY
    QCOMPARE(take(creator, 2), (QStringList{"AZ", "BA"}));
  }
};

QTEST_GUILESS_MAIN(TestXsheetCast)
#include "tst_xsheet_cast.moc"
