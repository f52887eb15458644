// An effect inserted from the Fx Browser (a kind, a preset, a macro, or one
// that joins two columns) is in the saved scene: reopened, the scene holds
// the node, its columns stay connected and it renders as before the save.

#include "scenesavefixture.h"

#include "insertfxpopup.h"
#include "iocommand.h"
#include "subscenecommand.h"

#include "fxdag.h"
#include "stage.h"
#include "tcamera.h"
#include "tcolumnfx.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "tfxport.h"
#include "tmacrofx.h"
#include "tstream.h"
#include "tstageobjecttree.h"
#include "txshcell.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString fxName(TXsheet *xsh, const TFx *fx) {
  if (!fx) return "-";
  if (fx == xsh->getFxDag()->getXsheetFx()) return "xsheet";
  if (const TColumnFx *cfx = dynamic_cast<const TColumnFx *>(fx))
    return QString("col%1").arg(cfx->getColumnIndex());
  return QString::fromStdWString(fx->getFxId());
}

// The user's nodes with their inputs, then the xsheet node's inputs.
QString graphDump(TXsheet *xsh) {
  FxDag *dag = xsh->getFxDag();
  QStringList lines;
  for (int i = 0; i < dag->getInternalFxs()->getFxCount(); ++i) {
    TFx *fx     = dag->getInternalFxs()->getFx(i);
    QString line = fxName(xsh, fx) + " " + QString::fromStdString(fx->getFxType()) + " '" +
                   QString::fromStdWString(fx->getName()) + "'";
    for (int p = 0; p < fx->getInputPortCount(); ++p)
      line += " " + QString::fromStdString(fx->getInputPortName(p)) + "=" +
              fxName(xsh, fx->getInputPort(p)->getFx());
    if (TMacroFx *macro = dynamic_cast<TMacroFx *>(fx)) {
      // The inner fxs by what they take as input, named "root" and "other".
      QStringList inner;
      for (const TFxP &f : macro->getFxs()) {
        QString text = f.getPointer() == macro->getRoot() ? "root" : "other";
        for (int p = 0; p < f->getInputPortCount(); ++p) {
          const TFx *input = f->getInputPort(p)->getFx();
          text += " " + QString::fromStdString(f->getInputPortName(p)) + "=" +
                  (!input ? "-" : input == macro->getRoot() ? "root" : "other");
        }
        inner << "[" + text + "]";
      }
      inner.sort();
      line += " inner " + inner.join(' ');
    }
    lines << line;
  }
  lines.sort();
  QStringList terminal;
  for (int i = 0; i < dag->getTerminalFxs()->getFxCount(); ++i)
    terminal << fxName(xsh, dag->getTerminalFxs()->getFx(i));
  return lines.join('\n') + "\nterminal " + terminal.join(' ');
}

}  // namespace

class SceneSaveFxsTest : public QObject {
  Q_OBJECT

  SceneSaveFixture f;
  QTemporaryDir m_presets;

  QString presetFolder(const QString &type) const {
    return m_presets.filePath("presets/" + type);
  }

  // A one-frame picture level in the project, shown at row 0 of the column.
  void pictureColumn(const QString &name, const QColor &color, int col) {
    const TFilePath path = f.projectFolder() + "drawings" + (name + ".png").toStdWString();
    QImage picture(12, 12, QImage::Format_ARGB32);
    picture.fill(color);
    QVERIFY(QDir().mkpath(path.getParentDir().getQString()));
    QVERIFY(picture.save(path.getQString()));
    TXshLevel *level = f.m_scene->loadLevel(path);
    QVERIFY(level && level->getSimpleLevel());
    f.xsh()->setCell(0, col, TXshCell(level, level->getSimpleLevel()->getFirstFid()));
  }

  // Through the Fx Browser, after the current column.
  bool insert(const QString &entry) {
    InsertFxPopup popup;
    popup.setHandles(f.app()->getCurrentXsheet(), f.app()->getCurrentFx(),
                     f.app()->getCurrentColumn());
    popup.refresh();
    const auto found = popup.tree()->findItems(entry, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    popup.tree()->setCurrentItem(found.first());
    popup.findChild<QPushButton *>("insertButton")->click();
    return f.messages().isEmpty();
  }

  static QByteArray render(KravoScene *scene) {
    TRaster32P ras(64, 48);
    ras->clear();
    scene->renderFrame(ras, 0, scene->getXsheet(), false, false, false);
    return QByteArray(reinterpret_cast<const char *>(ras->getRawData()),
                      ras->getLx() * ras->getLy() * int(sizeof(TPixel32)));
  }
  static int paintedPixels(const QByteArray &pixels) {
    int count = 0;
    for (int i = 0; i < pixels.size(); i += int(sizeof(TPixel32)))
      if (reinterpret_cast<const TPixel32 *>(pixels.constData() + i)->m != 0) ++count;
    return count;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_presets.isValid());
    QVERIFY(TEnv::setArgPathValue("FXPRESETS", m_presets.path().toStdString()));
    QVERIFY(QDir().mkpath(presetFolder("overFx")));
    QVERIFY(QDir().mkpath(presetFolder("macroFx")));
    {
      TFxP over(TFx::create("overFx"));
      TOStream os(TFilePath(presetFolder("overFx") + "/stack.fx"));
      over->savePreset(os);
    }
    {
      TFxP top(TFx::create("overFx")), bottom(TFx::create("overFx"));
      top->dynamicPortGroup(0)->addPort("Source1", new TRasterFxPort());
      top->getInputPort(0)->setFx(bottom.getPointer());
      TMacroFx macro;
      QVERIFY(macro.setFxs({top, bottom}, top.getPointer()));
      TOStream os(TFilePath(presetFolder("macroFx") + "/glow.macrofx"));
      macro.savePreset(os);
    }
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void insertedEffectSurvivesSaveAndLoad_data() {
    QTest::addColumn<QString>("entry");     // what is picked in the Fx Browser
    QTest::addColumn<bool>("twoColumns");  // inserted after a sub-xsheet of two, exploded
    QTest::addColumn<QString>("graph");    // the graph after the insert
    QTest::newRow("Fx Browser") << "overFx" << false
                                << "overFx1 overFx 'overFx1' Source1=col0\nterminal overFx1";
    QTest::newRow("preset") << "stack" << false
                            << "overFx1 overFx 'stack' Source1=col0\nterminal overFx1";
    // A macro has no inputs of its own: it hangs from the xsheet node.
    QTest::newRow("macro") << "glow" << false
                           << "macroFx1 macroFx 'glow' inner [other] [root Source1=other]\nterminal col0 macroFx1";
    QTest::newRow("between two columns")
        << "overFx" << true
        << "overFx1 overFx 'overFx1' Source1=overFx2\n"
           "overFx2 overFx '' Source1=col1 Source2=col0\nterminal overFx1";
  }
  void insertedEffectSurvivesSaveAndLoad() {
    QFETCH(QString, entry);
    QFETCH(bool, twoColumns);
    QFETCH(QString, graph);
    f.newScene("scenes/fxs.zmr");
    TCamera *camera = f.xsh()->getStageObjectTree()->getCurrentCamera();
    camera->setRes(TDimension(64, 48));
    camera->setSize(TDimensionD(64.0 / Stage::inch, 48.0 / Stage::inch));
    pictureColumn("red", Qt::red, 0);
    f.app()->getCurrentFrame()->setFrame(0);
    f.app()->getCurrentColumn()->setColumnIndex(0);
    f.app()->getCurrentFx()->setFx(nullptr);
    if (twoColumns) {
      pictureColumn("blue", Qt::blue, 1);
      std::set<int> columns{0, 1};
      SubsceneCmd::collapse(columns);
      QCOMPARE(f.xsh()->getColumnCount(), 1);
    }
    QVERIFY(insert(entry));
    if (twoColumns) {
      RkGui::ScriptedAnswers::push(1);
      SubsceneCmd::explode(0);
      RkGui::ScriptedAnswers::clear();
    }
    QCOMPARE(graphDump(f.xsh()), graph);
    const QByteArray before = render(f.m_scene);
    QVERIFY(paintedPixels(before) > 0);

    const TFilePath path = f.m_scene->getScenePath();
    QVERIFY(IoCmd::saveScene(path, IoCmd::SILENTLY_OVERWRITE));
    QVERIFY2(f.messages().isEmpty(), qPrintable(f.messages().join('\n')));
    const QByteArray text = f.bytes(path);
    QVERIFY(text.contains("<node type=\"" +
                          QByteArray(entry == "glow" ? "macroFx" : "overFx") + "\""));
    QVERIFY(!text.contains("<terminal fxs=\"\"/>"));

    QVERIFY(IoCmd::loadScene(path, false, false));
    KravoScene *loaded = f.app()->getCurrentScene()->getScene();
    QVERIFY(loaded != f.m_scene);
    f.m_scene = loaded;
    QCOMPARE(graphDump(loaded->getXsheet()), graph);
    for (int c = 0; c < loaded->getXsheet()->getColumnCount(); ++c)
      QVERIFY2(loaded->getXsheet()->getFxDag()->isRendered(loaded->getXsheet()->getColumn(c)->getFx()),
               qPrintable(QString("column %1 is cut off").arg(c)));
    QVERIFY(render(loaded) == before);
  }
};

QTEST_MAIN(SceneSaveFxsTest)
#include "tst_scenesave_fxs.moc"
