// The effects of a sheet's fx graph are kept by the scene file: every node
// with its inputs, parameters, name, id, place, groups and linked partners,
// macros with their inner effects; a damaged fx section is refused with a
// message, and an effect the file could not hold is not inserted.

#include "fxcommand.h"
#include "fxdag.h"
#include "kravoscene.h"
#include "scenefile.h"
#include "tcolumnfx.h"
#include "tconst.h"
#include "tdoubleparam.h"
#include "texception.h"
#include "tfxport.h"
#include "tlevelset.h"
#include "tmacrofx.h"
#include "tparamcontainer.h"
#include "tproject.h"
#include "trasterfx.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// An effect with a plain and a control input and parameters of both kinds.
class ParamTestFx final : public TRasterFx {
  TRasterFxPort m_source;
  TRasterFxPort m_matte{true};

public:
  ParamTestFx() {
    addInputPort("Source", m_source);
    addInputPort("Matte", m_matte);
    getParams()->add(TParamP(new TDoubleParam(1)), "amount");
    TParamSet *center = new TParamSet;
    center->addParam(TParamP(new TDoubleParam(0)), "x");
    center->addParam(TParamP(new TDoubleParam(0)), "y");
    getParams()->add(TParamP(center), "center");
  }
  std::string getFxType() const override { return "paramTestFx"; }

protected:
  TFx *create() const override { return new ParamTestFx(); }
};

const TFxDeclarationT<ParamTestFx> paramTestDeclaration("paramTestFx");

// A kind nobody declared: no file could make it again.
class UndeclaredTestFx final : public TRasterFx {
  TRasterFxPort m_source;

public:
  UndeclaredTestFx() { addInputPort("Source", m_source); }
  std::string getFxType() const override { return "undeclaredTestFx"; }
};

TDoubleParam *curve(TFx *fx, const std::string &name) {
  return dynamic_cast<TDoubleParam *>(fx->getParams()->getParam(name));
}
TDoubleParam *centerX(TFx *fx) {
  return dynamic_cast<TDoubleParam *>(
      dynamic_cast<TParamSet *>(fx->getParams()->getParam("center"))->getParam("x"));
}

QString num(double v) { return QString::number(v, 'g', 17); }

QString curveText(const TDoubleParam *param) {
  QString text = "default " + num(param->getDefaultValue());
  for (int k = 0; k < param->getKeyframeCount(); ++k) {
    const TDoubleKeyframe &key = param->getKeyframe(k);
    text += QString(" key %1=%2 type %3 step %4 expr '%5'")
                .arg(num(key.m_frame), num(key.m_value))
                .arg(int(key.m_type))
                .arg(key.m_step)
                .arg(QString::fromStdString(key.m_expressionText));
  }
  return text;
}

QString paramText(const std::string &name, const TParam *param) {
  if (const TDoubleParam *c = dynamic_cast<const TDoubleParam *>(param))
    return QString::fromStdString(name) + "(" + curveText(c) + ")";
  QStringList inner;
  if (const TParamSet *set = dynamic_cast<const TParamSet *>(param))
    for (int i = 0; i < set->getParamCount(); ++i)
      inner << paramText(set->getParamName(i), set->getParam(i));
  return QString::fromStdString(name) + "{" + inner.join(' ') + "}";
}

// How a node is named in the dump: by place for the sheet's own nodes, by
// id for the others (ids are kept by the file).
QString fxName(TXsheet *xsh, const TFx *fx) {
  if (!fx) return "-";
  if (fx == xsh->getFxDag()->getXsheetFx()) return "xsheet";
  if (const TColumnFx *cfx = dynamic_cast<const TColumnFx *>(fx))
    return QString("col%1").arg(cfx->getColumnIndex());
  return QString::fromStdWString(fx->getFxId());
}

QString nodeText(TXsheet *xsh, TFx *fx) {
  const TPointD pos = fx->getAttributes()->getDagNodePos();
  QString text = QString("%1 %2 '%3'")
                     .arg(fxName(xsh, fx), QString::fromStdString(fx->getFxType()),
                          QString::fromStdWString(fx->getName()));
  if (pos != TConst::nowhere) text += " at " + num(pos.x) + "," + num(pos.y);
  for (int id : fx->getAttributes()->getGroupIdStack()) text += QString(" group %1").arg(id);
  for (const std::wstring &name : fx->getAttributes()->getGroupNameStack())
    text += " '" + QString::fromStdWString(name) + "'";
  QStringList linked;
  for (TFx *l = fx->getLinkedFx(); l != fx; l = l->getLinkedFx()) linked << fxName(xsh, l);
  linked.sort();
  if (!linked.isEmpty()) text += " linked " + linked.join(',');
  for (int i = 0; i < fx->getParams()->getParamCount(); ++i)
    text += " " + paramText(fx->getParams()->getParamName(i), fx->getParams()->getParam(i));
  for (int p = 0; p < fx->getInputPortCount(); ++p)
    text += QString(" %1%2=%3")
                .arg(QString::fromStdString(fx->getInputPortName(p)),
                     fx->getInputPort(p)->isaControlPort() ? "(control)" : "",
                     fxName(xsh, fx->getInputPort(p)->getFx()));
  if (TMacroFx *macro = dynamic_cast<TMacroFx *>(fx)) {
    QStringList inner;
    for (const TFxP &f : macro->getFxs()) inner << "[" + nodeText(xsh, f.getPointer()) + "]";
    inner.sort();  // the file keeps each inner fx after its inputs, not the order
    text += " root " + fxName(xsh, macro->getRoot()) + " inner " + inner.join(' ');
  }
  return text;
}

// The graph of a sheet as sorted lines: the order of the internal set is
// not kept, the order of the terminal set is.
QString graphDump(TXsheet *xsh) {
  FxDag *dag = xsh->getFxDag();
  QStringList nodes;
  for (int i = 0; i < dag->getInternalFxs()->getFxCount(); ++i)
    nodes << nodeText(xsh, dag->getInternalFxs()->getFx(i));
  nodes.sort();
  QStringList terminal, outputs;
  for (int i = 0; i < dag->getTerminalFxs()->getFxCount(); ++i)
    terminal << fxName(xsh, dag->getTerminalFxs()->getFx(i));
  for (int i = 0; i < dag->getOutputFxCount(); ++i)
    outputs << fxName(xsh, dag->getOutputFx(i)->getInputPort().getFx());
  return nodes.join('\n') + "\nterminal " + terminal.join(' ') + "\noutputs " + outputs.join(' ');
}

QByteArray sceneText(const QByteArray &fxSection) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quilboScene version=\"71.1\">\n"
         "<header frameCount=\"1\"/>\n"
         "<cast default=\"Cast\"><folder path=\"Cast\"/><level id=\"0\" type=\"10\" name=\"A\" "
         "folder=\"Cast\" path=\"+drawings/A.pli\"/></cast>\n"
         "<xsheet><column index=\"0\" type=\"0\"><cells>1 0 1</cells></column>\n"
         "<column index=\"1\" type=\"0\"><cells>1 0 1</cells></column>\n" +
         fxSection + "\n</xsheet>\n</quilboScene>\n";
}

QByteArray nestedMacros(int depth) {
  QByteArray open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<node type=\"macroFx\" root=\"0\">";
    close += "</node>";
  }
  return open + "<node type=\"overFx\"/>" + close;
}

}  // namespace

class SceneFileFxsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;

  TFilePath scenePath() const { return TFilePath(m_dir.path()) + "proj/scenes/fxs.zmr"; }

  // Two level columns joined by an over fx, a parameter fx after it, a
  // linked partner, a macro on its own and a sub-xsheet with a node too.
  void build(KravoScene &scene) {
    scene.setProject(m_project);
    scene.setScenePath(scenePath());
    TXsheet *xsh     = scene.getXsheet();
    FxDag *dag       = xsh->getFxDag();
    TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"A");
    xsh->setCell(0, 0, TXshCell(level, TFrameId(1)));
    xsh->setCell(0, 1, TXshCell(level, TFrameId(1)));
    TFx *col0 = xsh->getColumn(0)->getFx(), *col1 = xsh->getColumn(1)->getFx();

    auto add = [&](TFx *fx, const std::string &type) {
      dag->getInternalFxs()->addFx(fx);
      dag->assignUniqueId(fx, type);
      return fx;
    };
    TFx *over = add(TFx::create("overFx"), "overFx");
    over->setName(L"both columns");
    over->getAttributes()->setDagNodePos(TPointD(120.5, -40));
    over->getAttributes()->setGroupId(dag->getNewGroupId());
    over->getAttributes()->setGroupName(L"pair");
    TFxPortDG *sources = over->dynamicPortGroup(0);
    for (const char *name : {"Source1", "Source2", "Source3"})
      QVERIFY(sources->addPort(name, new TRasterFxPort()));
    over->getInputPort(0)->setFx(col0);
    over->getInputPort(1)->setFx(col1);  // Source3 stays empty

    TFx *tint = add(TFx::create("paramTestFx"), "paramTestFx");
    tint->setName(L"tint");
    tint->getInputPort("Source")->setFx(over);
    tint->getInputPort("Matte")->setFx(col1);
    curve(tint, "amount")->setDefaultValue(0.25);
    curve(tint, "amount")->setValue(0, 2);
    TDoubleKeyframe key(10, 4);
    key.m_type             = TDoubleKeyframe::Expression;
    key.m_expressionText   = "frame * 2";
    key.m_step             = 2;
    curve(tint, "amount")->setKeyframe(key);
    centerX(tint)->setDefaultValue(-3.5);

    TFx *partner = add(TFx::create("paramTestFx"), "paramTestFx");
    partner->getInputPort("Source")->setFx(col0);
    partner->linkParams(tint);

    TMacroFx *macro = static_cast<TMacroFx *>(add(TFx::create("macroFx"), "macroFx"));
    TFxP top(TFx::create("overFx")), bottom(TFx::create("overFx"));
    top->setFxId(L"top");
    top->setName(L"top");
    bottom->setFxId(L"bottom");
    top->dynamicPortGroup(0)->addPort("Source1", new TRasterFxPort());
    top->getInputPort(0)->setFx(bottom.getPointer());
    // The root comes first, before the fx it takes as input.
    QVERIFY(macro->setFxs({top, bottom}, top.getPointer()));

    for (TFx *fx : {col0, col1}) dag->removeFromXsheet(fx);
    dag->addToXsheet(tint);
    dag->addToXsheet(macro);
    dag->addToXsheet(partner);
    dag->addOutputFx()->getInputPort().setFx(over);

    TXshChildLevel *child = scene.createNewLevel(CHILD_XSHLEVEL, L"Sub")->getChildLevel();
    TXsheet *sub          = child->getXsheet();
    sub->setCell(0, 0, TXshCell(level, TFrameId(1)));
    TFx *inner = TFx::create("paramTestFx");
    sub->getFxDag()->getInternalFxs()->addFx(inner);
    sub->getFxDag()->assignUniqueId(inner, "paramTestFx");
    inner->getInputPort("Source")->setFx(sub->getColumn(0)->getFx());
    sub->getFxDag()->removeFromXsheet(sub->getColumn(0)->getFx());
    sub->getFxDag()->addToXsheet(inner);
    xsh->setCell(0, 2, TXshCell(child, TFrameId(1)));
  }

  static QString loadError(const QByteArray &text) {
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    KravoScene scene;
    SceneFile::Info info;
    try {
      SceneFile::load(scene, buffer, TFilePath("damaged.zmr"), info);
    } catch (const TException &e) {
      return QString::fromStdWString(e.getMessage());
    }
    return QString();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TFxDeclaration::declare(&paramTestDeclaration);
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(TFilePath(m_dir.path()) + "proj/proj.zmrproject"));
  }
  void init() { TUndoManager::manager()->reset(); }

  void everyNodeSurvives() {
    KravoScene scene;
    build(scene);
    scene.save(scenePath());
    const QString before = graphDump(scene.getXsheet());
    TXsheet *sub = scene.getLevelSet()->getLevel(L"Sub")->getChildLevel()->getXsheet();
    const QString subBefore = graphDump(sub);
    // What was built is in the dump (a check of the dump itself).
    QVERIFY2(before.contains("overFx1 overFx 'both columns' at 120.5,-40 group 1 'pair' "
                             "Source1=col0 Source2=col1 Source3=-"),
             qPrintable(before));
    QVERIFY2(before.contains("Matte(control)=col1"), qPrintable(before));
    QVERIFY2(before.contains("expr 'frame * 2'"), qPrintable(before));
    QVERIFY2(before.contains("linked paramTestFx1"), qPrintable(before));
    QVERIFY2(before.contains("root top inner [bottom overFx ''] [top overFx 'top' Source1=bottom]"),
             qPrintable(before));
    QVERIFY2(subBefore.contains("Source=col0"), qPrintable(subBefore));

    KravoScene loaded;
    loaded.load(scenePath());
    QCOMPARE(graphDump(loaded.getXsheet()), before);
    QCOMPARE(graphDump(loaded.getLevelSet()->getLevel(L"Sub")->getChildLevel()->getXsheet()),
             subBefore);

    // Saved again unchanged, the file is the same text.
    QFile file(scenePath().getQString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    loaded.save(scenePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), first);
  }

  // Ids and groups given after a load do not repeat those of the file.
  void newIdsCountOnFromTheFile() {
    {
      KravoScene scene;
      build(scene);
      scene.save(scenePath());
    }
    KravoScene loaded;
    loaded.load(scenePath());
    TXsheetHandle handle;
    handle.setXsheet(loaded.getXsheet());
    TFxP fx(TFx::create("overFx"));
    QVERIFY(TFxCommand::insertFx(fx.getPointer(), &handle, nullptr));
    QCOMPARE(fx->getFxId(), std::wstring(L"overFx2"));
    QVERIFY(loaded.getXsheet()->getFxDag()->getNewGroupId() > 1);
    handle.setXsheet(nullptr);
  }

  void damagedFxSections_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("error");  // empty: the file loads
    QTest::newRow("no nodes, as files before effects were kept")
        << QByteArray("<fx><terminal fxs=\"column:0 column:1\"/><output input=\"xsheet\"/></fx>")
        << QString();
    QTest::newRow("a node and its links")
        << QByteArray("<fx><node type=\"overFx\"><port name=\"Source1\" fx=\"column:0\"/></node>"
                      "<terminal fxs=\"fx:0 column:1\"/><output input=\"fx:0\"/></fx>")
        << QString();
    QTest::newRow("unknown kind") << QByteArray("<fx><node type=\"noSuchFx\"/></fx>")
                                  << "the fx kind \"noSuchFx\" is unknown";
    QTest::newRow("input naming no node")
        << QByteArray("<fx><node type=\"overFx\"><port name=\"Source1\" fx=\"fx:7\"/></node></fx>")
        << "the fx \"fx:7\" does not exist";
    QTest::newRow("input naming itself")
        << QByteArray("<fx><node type=\"overFx\"><port name=\"Source1\" fx=\"fx:0\"/></node></fx>")
        << "the fx \"fx:0\" does not exist";
    QTest::newRow("input naming a later node")
        << QByteArray("<fx><node type=\"overFx\"><port name=\"Source1\" fx=\"fx:1\"/></node>"
                      "<node type=\"overFx\"><port name=\"Source1\" fx=\"fx:0\"/></node></fx>")
        << "the fx \"fx:1\" does not exist";
    QTest::newRow("circle through the xsheet node")
        << QByteArray("<fx><node type=\"overFx\"><port name=\"Source1\" fx=\"xsheet\"/></node>"
                      "<node type=\"overFx\"><port name=\"Source1\" fx=\"fx:0\"/></node>"
                      "<terminal fxs=\"fx:1\"/></fx>")
        << "the fx \"fx:1\" takes the xsheet node as input and feeds it";
    QTest::newRow("terminal naming no node")
        << QByteArray("<fx><terminal fxs=\"fx:0\"/></fx>") << "the fx \"fx:0\" does not exist";
    QTest::newRow("input the kind does not have")
        << QByteArray("<fx><node type=\"overFx\"><port name=\"Matte\" fx=\"column:0\"/></node></fx>")
        << "the fx \"\" has no input \"Matte\"";
    QTest::newRow("input of the wrong kind")
        << QByteArray("<fx>" + nestedMacros(1) +
                      "<node type=\"overFx\" id=\"o\"><port name=\"Source1\" fx=\"fx:0\"/></node></fx>")
        << "the input \"Source1\" of the fx \"o\" does not take \"fx:0\"";
    QTest::newRow("macro reaching out of itself")
        << QByteArray("<fx><node type=\"macroFx\" root=\"0\"><node type=\"overFx\">"
                      "<port name=\"Source1\" fx=\"column:0\"/></node></node></fx>")
        << "the fx \"column:0\" does not exist";
    QTest::newRow("macro without its root")
        << QByteArray("<fx><node type=\"macroFx\" root=\"1\"><node type=\"overFx\"/></node></fx>")
        << "the macro's root is none of its effects";
    QTest::newRow("node inside a plain fx")
        << QByteArray("<fx><node type=\"overFx\"><node type=\"overFx\"/></node></fx>")
        << "an fx node inside an fx that is no macro";
    QTest::newRow("macros nested too deeply")
        << QByteArray("<fx>" + nestedMacros(20) + "</fx>") << "the macros nest too deeply";
    QByteArray many = "<fx>";
    for (int i = 0; i <= 10000; ++i) many += "<node type=\"overFx\"/>";
    QTest::newRow("too many nodes") << QByteArray(many + "</fx>")
                                    << "a sheet holds more than 10000 effects";
    QByteArray ports = "<fx><node type=\"overFx\">";
    for (int i = 1; i <= 10000; ++i)
      ports += "<port name=\"Source" + QByteArray::number(i) + "\" fx=\"column:0\"/>";
    QTest::newRow("the most inputs") << QByteArray(ports + "</node></fx>") << QString();
    QTest::newRow("too many inputs")
        << QByteArray(ports + "<port name=\"Source10001\" fx=\"column:0\"/></node></fx>")
        << "an fx has more than 10000 inputs";
    // Each node takes the one before twice: every walk doubles at each.
    QByteArray diamonds = "<fx><node type=\"overFx\"><port name=\"Source1\" fx=\"column:0\"/></node>";
    for (int i = 1; i < 40; ++i)
      diamonds += "<node type=\"overFx\"><port name=\"Source1\" fx=\"fx:" + QByteArray::number(i - 1) +
                  "\"/><port name=\"Source2\" fx=\"fx:" + QByteArray::number(i - 1) + "\"/></node>";
    QTest::newRow("links that fan out and join again")
        << QByteArray(diamonds + "<terminal fxs=\"fx:39\"/></fx>")
        << "the effects' links fan out and join again too often";
  }
  void damagedFxSections() {
    QFETCH(QByteArray, section);
    QFETCH(QString, error);
    const QString message = loadError(sceneText(section));
    if (error.isEmpty())
      QCOMPARE(message, QString());
    else
      QVERIFY2(message.startsWith("damaged.zmr, line ") && message.endsWith(": " + error),
               qPrintable(message));
  }

  // What the file could not give back is not inserted.
  void insertRefusesWhatTheFileCannotHold() {
    KravoScene scene;
    TXsheet *xsh = scene.getXsheet();
    xsh->setCell(0, 0, TXshCell(scene.createNewLevel(PLI_XSHLEVEL, L"A"), TFrameId(1)));
    TXsheetHandle handle;
    handle.setXsheet(xsh);
    TFxP undeclared(new UndeclaredTestFx);
    QVERIFY(!TFxCommand::insertFx(undeclared.getPointer(), &handle, xsh->getColumn(0)->getFx()));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QCOMPARE(xsh->getFxDag()->getInternalFxs()->getFxCount(), 0);
    QVERIFY(xsh->getFxDag()->getTerminalFxs()->containsFx(xsh->getColumn(0)->getFx()));
    std::wstring why;
    QVERIFY(!SceneFile::canSaveFx(undeclared.getPointer(), &why));
    QCOMPARE(why, std::wstring(L"effects of its kind are not known to the program"));
    handle.setXsheet(nullptr);
  }

  // A graph put together by other means that the reader would refuse makes
  // the save fail before anything is written.
  void unsaveableGraphsAreNotWritten_data() {
    QTest::addColumn<int>("graph");
    QTest::addColumn<QString>("error");
    QTest::newRow("kind nobody declared")
        << 0 << "The effect undeclaredTestFx cannot be saved: effects of its kind are not known "
                "to the program";
    QTest::newRow("circle") << 1 << "The effects of a sheet take each other as input in a circle";
    QTest::newRow("fanning out") << 2 << "The effects of a sheet fan out and join again too often";
    QTest::newRow("too many inputs")
        << 3 << "The effect overFx cannot be saved: it takes more than 10000 inputs";
  }
  void unsaveableGraphsAreNotWritten() {
    QFETCH(int, graph);
    QFETCH(QString, error);
    KravoScene scene;
    scene.setProject(m_project);
    TXsheet *xsh = scene.getXsheet();
    FxDag *dag   = xsh->getFxDag();
    xsh->setCell(0, 0, TXshCell(scene.createNewLevel(PLI_XSHLEVEL, L"A"), TFrameId(1)));
    std::vector<TFxP> fxs;
    auto over = [&](int ports) {
      fxs.push_back(TFxP(TFx::create("overFx")));
      for (int p = 1; p <= ports; ++p)
        fxs.back()->dynamicPortGroup(0)->addPort("Source" + std::to_string(p), new TRasterFxPort());
      dag->getInternalFxs()->addFx(fxs.back().getPointer());
      return fxs.back().getPointer();
    };
    if (graph == 0) {
      fxs.push_back(TFxP(new UndeclaredTestFx));
      dag->getInternalFxs()->addFx(fxs.back().getPointer());
    } else if (graph == 1) {
      TFx *a = over(1), *b = over(1);
      a->getInputPort(0)->setFx(b);
      b->getInputPort(0)->setFx(a);
    } else if (graph == 3) {
      TFx *fx = over(10001);
      for (int p = 0; p < fx->getInputPortCount(); ++p)
        fx->getInputPort(p)->setFx(xsh->getColumn(0)->getFx());
    } else {
      TFx *previous = xsh->getColumn(0)->getFx();
      for (int i = 0; i < 20; ++i) {
        TFx *fx = over(2);
        fx->getInputPort(0)->setFx(previous);
        fx->getInputPort(1)->setFx(previous);
        previous = fx;
      }
    }
    const TFilePath path = TFilePath(m_dir.path()) + "proj/scenes/unsaveable.zmr";
    QString message;
    try {
      scene.save(path);
    } catch (const TException &e) {
      message = QString::fromStdWString(e.getMessage());
    }
    QVERIFY2(message.endsWith(error), qPrintable(message));
    QVERIFY(!QFile::exists(path.getQString()));
    QVERIFY(!QFile::exists(path.getQString() + ".tmp"));
    // The internal fxs hold each other: unwired, they go.
    for (const TFxP &fx : fxs)
      for (int p = 0; p < fx->getInputPortCount(); ++p) fx->getInputPort(p)->setFx(nullptr);
  }
};

QTEST_MAIN(SceneFileFxsTest)
#include "tst_scenefile_fxs.moc"
