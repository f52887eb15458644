#include "cellfixture.h"

#include "stylesheet.h"
#include "txsheet.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// The value a sheet line gives, as the property's type holds it.
QVariant sheetValue(const QMetaProperty &property, QString text) {
  text = text.trimmed();
  if (property.userType() == QMetaType::QColor) {
    QRegularExpression rgba("rgba\\((\\d+),(\\d+),(\\d+),(\\d+)\\)");
    const auto m = rgba.match(text.remove(' '));
    if (m.hasMatch())
      return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                    m.captured(4).toInt());
    return QColor(text);
  }
  if (property.userType() == QMetaType::Int) return text.toInt();
  return text.mid(1, text.size() - 2);  // a quoted picture name
}

QStringList styleProperties() {
  QStringList names;
  const QMetaObject &meta = XsheetStyle::staticMetaObject;
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
    names << meta.property(i).name();
  return names;
}

}  // namespace

class TestXsheetStyle : public QObject {
  Q_OBJECT

  CellFixture f;

  // A viewer styled by the program's own sheet alone.
  std::unique_ptr<XsheetViewer> styledViewer() {
    std::unique_ptr<XsheetViewer> viewer(new XsheetViewer());
    viewer->setStyleSheet(RkGui::builtInStyleSheet());
    viewer->ensurePolished();
    return viewer;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void nothingIsSetBeforeTheSheet() {
    XsheetViewer viewer;
    const QStringList names = styleProperties();
    QCOMPARE(names.size(), 117);
    for (const QString &name : names) {
      const QVariant value = viewer.property(qPrintable(name));
      if (value.userType() == QMetaType::QColor)
        QVERIFY2(!value.value<QColor>().isValid(), qPrintable(name));
      else if (value.userType() == QMetaType::QString)
        QVERIFY2(value.toString().isEmpty(), qPrintable(name));
    }
  }

  // Every property gets the value its sheet line gives, and every property has a line.
  void theBuiltInSheetSetsEveryProperty() {
    auto viewer = styledViewer();
    const QMetaObject &meta = XsheetStyle::staticMetaObject;
    QRegularExpression line("qproperty-(\\w+)\\s*:\\s*([^;]+);");
    QSet<QString> set;
    // The sheet styles other widgets too: only the viewer's block counts.
    const QString sheet = RkGui::builtInStyleSheet();
    const int begin     = sheet.indexOf("XsheetViewer {");
    QVERIFY(begin >= 0);
    const QString block = sheet.mid(begin, sheet.indexOf('}', begin) - begin);
    for (auto it = line.globalMatch(block); it.hasNext();) {
      const auto m     = it.next();
      const int index  = meta.indexOfProperty(qPrintable(m.captured(1)));
      QVERIFY2(index >= 0, qPrintable(m.captured(1)));
      const QMetaProperty property = meta.property(index);
      QCOMPARE(viewer->property(property.name()), sheetValue(property, m.captured(2)));
      set.insert(m.captured(1));
    }
    const QStringList names = styleProperties();
    QCOMPARE(set, QSet<QString>(names.begin(), names.end()));
  }

  void aUserSheetOverridesTheBuiltInOne() {
    std::unique_ptr<XsheetViewer> viewer(new XsheetViewer());
    viewer->setStyleSheet(RkGui::builtInStyleSheet() +
                          "\nXsheetViewer { qproperty-TextColor: #ff0000; }");
    viewer->ensurePolished();
    QCOMPARE(viewer->getTextColor(), QColor(255, 0, 0));
    QVERIFY(viewer->getErrorTextColor().isValid());
  }

  void cellColoursFollowTheLevelType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("side");
    QTest::newRow("old raster") << int(KVH_XSHLEVEL) << "FullcolorColumn" << "FullcolorColumnBorderColor";
    QTest::newRow("raster") << int(OVL_XSHLEVEL) << "FullcolorColumn" << "FullcolorColumnBorderColor";
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << "VectorColumn" << "VectorColumnBorderColor";
    QTest::newRow("kravo raster") << int(KVX_XSHLEVEL) << "LevelColumn" << "LevelColumnBorderColor";
    QTest::newRow("sub-xsheet") << int(CHILD_XSHLEVEL) << "ChildColumn" << "ChildColumnBorderColor";
    QTest::newRow("fx") << int(ZERARYFX_XSHLEVEL) << "FxColumn" << "FxColumnBorderColor";
    QTest::newRow("palette") << int(PLT_XSHLEVEL) << "PaletteColumn" << "PaletteColumnBorderColor";
    QTest::newRow("sound") << int(SND_XSHLEVEL) << "SoundColumn" << "SoundColumnBorderColor";
    QTest::newRow("sound text") << int(SND_TXT_XSHLEVEL) << "SoundTextColumn" << "SoundTextColumnBorderColor";
    QTest::newRow("mesh") << int(MESH_XSHLEVEL) << "MeshColumn" << "MeshColumnBorderColor";
    QTest::newRow("folder") << int(FOLDER_XSHLEVEL) << "FolderColumn" << "FolderColumnBorderColor";
    QTest::newRow("unknown") << int(UNKNOWN_XSHLEVEL) << "" << "";
  }
  void cellColoursFollowTheLevelType() {
    QFETCH(int, type);
    QFETCH(QString, fill);
    QFETCH(QString, side);
    auto viewer = styledViewer();
    TXshSimpleLevel *level = new TXshSimpleLevel(L"A");
    level->setType(type);
    const TXshCell cell(level, TFrameId(1));
    for (bool selected : {false, true}) {
      int ltype = NO_XSHLEVEL;
      QColor cellColor, sideColor;
      viewer->getCellTypeAndColors(ltype, cellColor, sideColor, cell, selected);
      QCOMPARE(ltype, type);
      if (fill.isEmpty()) {
        QCOMPARE(cellColor, QColor(210, 210, 210));
        QCOMPARE(sideColor, QColor(150, 150, 150));
        continue;
      }
      const QString fillName = (selected ? "Selected" : "") + fill + "Color";
      QCOMPARE(cellColor, viewer->property(qPrintable(fillName)).value<QColor>());
      QCOMPARE(sideColor, viewer->property(qPrintable(side)).value<QColor>());
    }
  }

  void anEmptyCellLeavesTheColoursAlone() {
    auto viewer = styledViewer();
    int ltype = PLI_XSHLEVEL;
    QColor cellColor(1, 2, 3), sideColor(4, 5, 6);
    viewer->getCellTypeAndColors(ltype, cellColor, sideColor, TXshCell());
    QCOMPARE(ltype, int(NO_XSHLEVEL));
    QCOMPARE(cellColor, QColor(1, 2, 3));
    QCOMPARE(sideColor, QColor(4, 5, 6));
  }

  void columnColours() {
    auto viewer = styledViewer();
    f.setColumns({". A1 A1", ". . B2"});
    // A folder holding one column without cells.
    auto *folder = f.xsh()->insertColumn(2, TXshColumn::eFolderType)->getFolderColumn();
    folder->setFolderColumnFolderId(f.xsh()->getNewFolderId());
    f.xsh()->insertColumn(3)->setFolderId(folder->getFolderColumnFolderId());
    QColor color(1, 2, 3), side(4, 5, 6);
    // An empty column (and a negative index) gets nothing.
    viewer->getColumnColor(color, side, 3, f.xsh());
    viewer->getColumnColor(color, side, 4, f.xsh());
    viewer->getColumnColor(color, side, -1, f.xsh());
    QCOMPARE(color, QColor(1, 2, 3));
    // A level column takes its first cell's colours.
    viewer->getColumnColor(color, side, 0, f.xsh());
    QCOMPARE(color, viewer->getVectorColumnColor());
    QCOMPARE(side, viewer->getVectorColumnBorderColor());
    // A folder without cells gets the folder colours.
    viewer->getColumnColor(color, side, 2, f.xsh());
    QCOMPARE(color, viewer->getFolderColumnColor());
    QCOMPARE(side, viewer->getFolderColumnBorderColor());
  }

  void buttons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("picture");
    QTest::newRow("preview on") << 1 << "PreviewButtonBgOnColor" << "PreviewButtonOnImage";
    QTest::newRow("preview off") << 2 << "PreviewButtonBgOffColor" << "PreviewButtonOffImage";
    QTest::newRow("camstand on") << 3 << "CamstandButtonBgOnColor" << "CamstandButtonOnImage";
    QTest::newRow("camstand off") << 4 << "CamstandButtonBgOffColor" << "CamstandButtonOffImage";
    QTest::newRow("camstand transparent") << 5 << "CamstandButtonBgOnColor" << "CamstandButtonTranspImage";
    QTest::newRow("lock on") << 6 << "LockButtonBgOnColor" << "LockButtonOnImage";
    QTest::newRow("lock off") << 7 << "LockButtonBgOffColor" << "LockButtonOffImage";
    QTest::newRow("config") << 8 << "ConfigButtonBgColor" << "ConfigButtonImage";
    QTest::newRow("unified transparent") << 9 << "PreviewButtonBgOnColor" << "UnifiedButtonTranspImage";
    QTest::newRow("unknown") << 10 << "" << "";
    QTest::newRow("zero") << 0 << "" << "";
  }
  void buttons() {
    QFETCH(int, kind);
    QFETCH(QString, background);
    QFETCH(QString, picture);
    auto viewer = styledViewer();
    for (bool timeline : {false, true}) {
      const QString prefix = timeline ? "Timeline" : "Xsheet";
      QColor bg;
      QString path = "stale";
      viewer->getButton(kind, bg, path, timeline);
      if (background.isEmpty()) {
        QCOMPARE(bg, QColor(210, 210, 210));
        QVERIFY(path.isEmpty());
      } else {
        QCOMPARE(bg, viewer->property(qPrintable(prefix + background)).value<QColor>());
        QCOMPARE(path, viewer->property(qPrintable(prefix + picture)).toString());
        QVERIFY(!path.isEmpty());
      }
    }
  }

  void focusColoursAreTheOpaquePreferences() {
    auto viewer = styledViewer();
    Preferences::instance()->setValue(currentCellColor, QColor(10, 20, 30, 40), false);
    Preferences::instance()->setValue(currentColumnColor, QColor(50, 60, 70, 0), false);
    QCOMPARE(viewer->getCellFocusColor(), QColor(10, 20, 30));
    QCOMPARE(viewer->getColumnFocusColor(), QColor(50, 60, 70));
  }
};

QTEST_MAIN(TestXsheetStyle)
#include "tst_xsheetstyle.moc"
