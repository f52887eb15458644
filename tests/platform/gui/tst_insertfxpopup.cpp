// The fx browser: it lists the declared effects with their saved presets and
// the saved macros, and inserts the chosen one after the current column with
// undo, or on its own; a preset that cannot be read is said and inserts nothing.

#include "insertfxpopup.h"

#include "dialogs.h"

#include "fxdag.h"
#include "kravoscene.h"
#include "tcolumnfx.h"
#include "tcolumnhandle.h"
#include "tfxhandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tenv.h"
#include "tfx.h"
#include "tstream.h"
#include "tundo.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

class InsertFxPopupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<KravoScene> m_scene;
  TXsheetHandle m_xsheetHandle;
  TFxHandle m_fxHandle;
  TColumnHandle m_columnHandle;

  TXsheet *xsh() const { return m_scene->getXsheet(); }
  FxDag *dag() const { return xsh()->getFxDag(); }
  TFx *columnFx() const { return xsh()->getColumn(0)->getFx(); }
  QString presets(const QString &type) const { return m_dir.filePath("fxs/presets/" + type); }

  QTreeWidgetItem *entry(InsertFxPopup &popup, const QString &text) const {
    const auto found = popup.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  bool insert(InsertFxPopup &popup, const QString &text) {
    QTreeWidgetItem *item = entry(popup, text);
    if (!item) return false;
    popup.tree()->setCurrentItem(item);
    popup.findChild<QPushButton *>("insertButton")->click();
    return true;
  }
  void setUpPopup(InsertFxPopup &popup) {
    popup.setHandles(&m_xsheetHandle, &m_fxHandle, &m_columnHandle);
    popup.refresh();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(TEnv::setArgPathValue("FXPRESETS", m_dir.filePath("fxs").toStdString()));
    QVERIFY(QDir().mkpath(presets("overFx")));
    QVERIFY(QDir().mkpath(presets("macroFx")));
    TFxP over(TFx::create("overFx"));
    TOStream os(TFilePath(presets("overFx") + "/stack.fx"));
    over->savePreset(os);
    os.close();
    QFile garbage(presets("overFx") + "/broken.fx");
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("<fxPreset type=\"overFx\"><params><");
    QFile macro(presets("macroFx") + "/glow.macrofx");
    QVERIFY(macro.open(QIODevice::WriteOnly));
    macro.write("<fxPreset type=\"macroFx\"/>");
  }

  // A scene with one level column, current, feeding the xsheet node.
  void init() {
    RkGui::ScriptedAnswers::clear();
    TUndoManager::manager()->reset();
    m_fxHandle.setFx(nullptr, false);
    m_scene.reset(new KravoScene);
    TXshSimpleLevelP level(new TXshSimpleLevel(L"A"));
    level->setType(OVL_XSHLEVEL);
    xsh()->setCell(0, 0, TXshCell(TXshLevelP(level.getPointer()), TFrameId(1)));
    m_xsheetHandle.setXsheet(xsh());
    m_columnHandle.setColumnIndex(0);
    QVERIFY(columnFx());
    QVERIFY(dag()->getTerminalFxs()->containsFx(columnFx()));
  }
  void cleanup() {
    m_xsheetHandle.setXsheet(nullptr);
    m_scene.reset();
  }

  void listsKindsPresetsAndMacros() {
    InsertFxPopup popup;
    setUpPopup(popup);
    QTreeWidgetItem *over = entry(popup, "overFx");
    QVERIFY(over);
    QCOMPARE(over->parent()->text(0), QString("Effects"));
    QStringList children;
    for (int i = 0; i < over->childCount(); ++i) children << over->child(i)->text(0);
    QCOMPARE(children, QStringList({"broken", "stack"}));
    QTreeWidgetItem *glow = entry(popup, "glow");
    QVERIFY(glow);
    QCOMPARE(glow->parent()->text(0), QString("Macro"));
    // A macro is made of other fxs: only saved ones are offered.
    QCOMPARE(entry(popup, "macroFx"), static_cast<QTreeWidgetItem *>(nullptr));
  }

  // After the current column: it takes the column as input and the xsheet
  // node takes it instead; undo puts the graph back, redo again.
  void insertAfterTheColumn() {
    InsertFxPopup popup;
    setUpPopup(popup);
    TFx *column = columnFx();
    QVERIFY(insert(popup, "stack"));
    TFx *inserted = m_fxHandle.getFx();
    QVERIFY(inserted);
    QCOMPARE(inserted->getFxType(), std::string("overFx"));
    QCOMPARE(inserted->getName(), std::wstring(L"stack"));
    QCOMPARE(inserted->getInputPort(0)->getFx(), column);
    QVERIFY(dag()->getInternalFxs()->containsFx(inserted));
    QVERIFY(dag()->getTerminalFxs()->containsFx(inserted));
    QVERIFY(!dag()->getTerminalFxs()->containsFx(column));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!dag()->getInternalFxs()->containsFx(inserted));
    QVERIFY(!dag()->getTerminalFxs()->containsFx(inserted));
    QVERIFY(dag()->getTerminalFxs()->containsFx(column));
    QCOMPARE(column->getOutputConnectionCount(), 0);

    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(inserted->getInputPort(0)->getFx(), column);
    QVERIFY(dag()->getTerminalFxs()->containsFx(inserted));
    QVERIFY(!dag()->getTerminalFxs()->containsFx(column));
  }

  // Without a current node the fx hangs from the xsheet node alone.
  void insertOnItsOwn() {
    m_columnHandle.setColumnIndex(-1);
    InsertFxPopup popup;
    setUpPopup(popup);
    QVERIFY(insert(popup, "overFx"));
    TFx *inserted = m_fxHandle.getFx();
    QVERIFY(inserted);
    QVERIFY(dag()->getTerminalFxs()->containsFx(inserted));
    QVERIFY(dag()->getTerminalFxs()->containsFx(columnFx()));
    QCOMPARE(columnFx()->getOutputConnectionCount(), 0);
  }

  void unreadablePresetInsertsNothing() {
    InsertFxPopup popup;
    setUpPopup(popup);
    QVERIFY(insert(popup, "broken"));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith("The preset " + presets("overFx") + "/broken.fx cannot be read"),
             qPrintable(asked[0]));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QCOMPARE(dag()->getInternalFxs()->getFxCount(), 0);
  }
};

QTEST_MAIN(InsertFxPopupTest)
#include "tst_insertfxpopup.moc"
