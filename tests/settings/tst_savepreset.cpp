// Save Preset: the current effect's values go to "<presets>/presets/<type>/
// <name>.fx" (".macrofx" for a macro) and read back; a name that is no plain
// file name, a declined overwrite or a failed write leaves the disk as it was.

#include "savepresetpopup.h"
#include "tapp.h"

#include "dialogs.h"
#include "lineedit.h"

#include "kravofolder.h"
#include "tcolumnfx.h"
#include "tfxhandle.h"

#include "tdoubleparam.h"
#include "texception.h"
#include "tfx.h"
#include "tfxport.h"
#include "tmacrofx.h"
#include "trasterfx.h"
#include "tstream.h"
#include "tsystem.h"
#include "tzeraryfx.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "settingstestenv.h"

namespace {

class SoftTestFx final : public TRasterFx {
public:
  TDoubleParamP m_value;
  TRasterFxPort m_input;
  SoftTestFx() : m_value(new TDoubleParam(1)) {
    getParams()->add(m_value, "value");
    addInputPort("Source", m_input);
  }
  std::string getFxType() const override { return "softTestFx"; }

protected:
  TFx *create() const override { return new SoftTestFx(); }
};

class CardTestFx final : public TZeraryFx {
public:
  TDoubleParamP m_value;
  CardTestFx() : m_value(new TDoubleParam(3)) { getParams()->add(m_value, "value"); }
  std::string getFxType() const override { return "cardTestFx"; }

protected:
  TFx *create() const override { return new CardTestFx(); }
};

const TFxDeclarationT<SoftTestFx> softDeclaration("softTestFx");

QString readFile(const TFilePath &path) {
  QFile file(path.getQString());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString lastAsked() {
  const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
  return asked.isEmpty() ? QString() : asked.last();
}

}  // namespace

class SavePresetTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  bool save(SavePresetPopup &popup, const QString &name) {
    popup.findChild<RkGui::LineEdit *>("nameFld")->setText(name);
    return popup.apply();
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    TApp::instance()->init();
    TFxDeclaration::declare(&softDeclaration);
    QVERIFY(!KravoFolder::getFxPresetFolder().isEmpty());
  }
  void cleanupTestCase() {
    TApp::instance()->getCurrentFx()->setFx(nullptr, false);
    TEnv::setProfileDir(QString());
  }
  void init() { RkGui::ScriptedAnswers::clear(); }

  void plainFxPresetReadsBack() {
    TFxP fx(new SoftTestFx());
    static_cast<SoftTestFx *>(fx.getPointer())->m_value->setDefaultValue(7.5);
    TApp::instance()->getCurrentFx()->setFx(fx.getPointer(), false);
    SavePresetPopup popup;
    QSignalSpy saved(TApp::instance()->getCurrentFx(), &TFxHandle::fxPresetSaved);
    QVERIFY(save(popup, "soft"));
    QCOMPARE(saved.count(), 1);
    const TFilePath path = KravoFolder::getFxPresetFolder() + "presets/softTestFx/soft.fx";
    QVERIFY(TSystem::doesExistFileOrLevel(path));

    SoftTestFx copy;
    TIStream is(path);
    copy.loadPreset(is);
    QCOMPARE(copy.m_value->getDefaultValue(), 7.5);
  }

  void zeraryColumnSavesTheFxInside() {
    TFxP card(new CardTestFx());
    TFxP column(new TZeraryColumnFx());
    static_cast<TZeraryColumnFx *>(column.getPointer())->setZeraryFx(card.getPointer());
    TApp::instance()->getCurrentFx()->setFx(column.getPointer(), false);
    SavePresetPopup popup;
    QVERIFY(save(popup, "card"));
    QVERIFY(TSystem::doesExistFileOrLevel(KravoFolder::getFxPresetFolder() +
                                          "presets/cardTestFx/card.fx"));
  }

  void macroPresetReadsBack() {
    TFxP inner(new SoftTestFx()), root(new SoftTestFx());
    static_cast<SoftTestFx *>(root.getPointer())->m_value->setDefaultValue(4);
    root->getInputPort(0)->setFx(inner.getPointer());
    TFxP macro(new TMacroFx());
    QVERIFY(static_cast<TMacroFx *>(macro.getPointer())->setFxs({inner, root}, root.getPointer()));
    TApp::instance()->getCurrentFx()->setFx(macro.getPointer(), false);
    SavePresetPopup popup;
    QVERIFY(save(popup, "pair"));
    const TFilePath path = KravoFolder::getFxPresetFolder() + "presets/macroFx/pair.macrofx";

    TMacroFx read;
    TIStream is(path);
    read.loadPreset(is);
    QCOMPARE(int(read.getFxs().size()), 2);
    auto *readRoot = dynamic_cast<SoftTestFx *>(read.getRoot());
    QVERIFY(readRoot);
    QCOMPARE(readRoot->m_value->getDefaultValue(), 4.);
    QCOMPARE(readRoot->getInputPort(0)->getFx(), read.getFxs()[0].getPointer());
  }

  // Inputs that grow on demand are made again from their names; presets
  // whose links name ports by index alone read as before.
  void macroOfGrownInputsReadsBack() {
    TFxP top(TFx::create("overFx")), bottom(TFx::create("overFx"));
    for (const char *name : {"Source1", "Source2"})
      QVERIFY(top->dynamicPortGroup(0)->addPort(name, new TRasterFxPort()));
    top->getInputPort(1)->setFx(bottom.getPointer());  // Source1 stays empty
    TFxP macro(new TMacroFx());
    QVERIFY(static_cast<TMacroFx *>(macro.getPointer())->setFxs({top, bottom}, top.getPointer()));
    TApp::instance()->getCurrentFx()->setFx(macro.getPointer(), false);
    SavePresetPopup popup;
    QVERIFY(save(popup, "stacked"));
    TMacroFx read;
    TIStream is(KravoFolder::getFxPresetFolder() + "presets/macroFx/stacked.macrofx");
    read.loadPreset(is);
    QCOMPARE(int(read.getFxs().size()), 2);
    TFx *readTop = read.getRoot();
    QVERIFY(readTop && readTop->getInputPort("Source2"));
    QCOMPARE(readTop->getInputPort("Source2")->getFx(), read.getFxs()[1].getPointer());

    const QString path = m_dir.filePath("byindex.macrofx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<fxPreset type='macroFx'><root>1</root><fxs><fxPreset type='softTestFx'>"
               "</fxPreset><fxPreset type='softTestFx'></fxPreset></fxs>"
               "<links><link>1 0 0</link></links></fxPreset>");
    file.close();
    TMacroFx byIndex;
    TIStream old{TFilePath(path)};
    byIndex.loadPreset(old);
    QCOMPARE(byIndex.getRoot()->getInputPort(0)->getFx(), byIndex.getFxs()[0].getPointer());
  }

  // A preset that is not for the fx, or whose macro links point nowhere,
  // is refused and the fx keeps what it had.
  void foreignOrDamagedPresetChangesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("another kind") << "<fxPreset type='cardTestFx'><params><value><default>2"
                                     "</default></value></params></fxPreset>";
    QTest::newRow("cut short") << "<fxPreset type='softTestFx'><params><value><default>2";
    QTest::newRow("macro link out of range")
        << "<fxPreset type='macroFx'><root>0</root><fxs><fxPreset type='softTestFx'/></fxs>"
           "<links><link>0 0 5</link></links></fxPreset>";
    QTest::newRow("macro root out of range")
        << "<fxPreset type='macroFx'><root>3</root><fxs><fxPreset type='softTestFx'/></fxs>"
           "</fxPreset>";
  }
  void foreignOrDamagedPresetChangesNothing() {
    QFETCH(QString, text);
    const QString path = m_dir.filePath("damaged.fx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    SoftTestFx soft;
    TMacroFx macro;
    TFx *target = text.contains("macroFx") ? static_cast<TFx *>(&macro) : &soft;
    auto load = [&] {
      TIStream is{TFilePath(path)};
      target->loadPreset(is);
    };
    QVERIFY_EXCEPTION_THROWN(load(), TException);
    QCOMPARE(soft.m_value->getDefaultValue(), 1.);
    QVERIFY(macro.getFxs().empty());
  }

  void refusedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("separator") << "../../escape";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("sub folder") << "a/b";
    QTest::newRow("reserved") << "CON";
  }
  void refusedNames() {
    QFETCH(QString, name);
    TFxP fx(new SoftTestFx());
    TApp::instance()->getCurrentFx()->setFx(fx.getPointer(), false);
    SavePresetPopup popup;
    const QString presets = (KravoFolder::getFxPresetFolder()).getQString();
    const QStringList before =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(!save(popup, name));
    QVERIFY(!lastAsked().isEmpty());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!QFile::exists(presets + "/escape.fx"));
  }

  void overwriteAsksFirst() {
    TFxP fx(new SoftTestFx());
    TApp::instance()->getCurrentFx()->setFx(fx.getPointer(), false);
    SavePresetPopup popup;
    QVERIFY(save(popup, "keep"));
    const TFilePath path = KravoFolder::getFxPresetFolder() + "presets/softTestFx/keep.fx";
    const QString first  = readFile(path);
    static_cast<SoftTestFx *>(fx.getPointer())->m_value->setDefaultValue(9);
    RkGui::ScriptedAnswers::push(2);
    QVERIFY(!save(popup, "keep"));
    QCOMPARE(lastAsked(), QString("Do you want to overwrite?"));
    QCOMPARE(readFile(path), first);
    RkGui::ScriptedAnswers::push(1);
    QVERIFY(save(popup, "keep"));
    QVERIFY(readFile(path) != first);
  }

  void failedWriteIsReported() {
    TFxP fx(new SoftTestFx());
    TApp::instance()->getCurrentFx()->setFx(fx.getPointer(), false);
    SavePresetPopup popup;
    // A folder where the file should go: nothing can replace it.
    const TFilePath path = KravoFolder::getFxPresetFolder() + "presets/softTestFx/blocked.fx";
    QVERIFY(QDir().mkpath(path.getQString()));
    RkGui::ScriptedAnswers::push(1);
    QSignalSpy saved(TApp::instance()->getCurrentFx(), &TFxHandle::fxPresetSaved);
    QVERIFY(!save(popup, "blocked"));
    QVERIFY(lastAsked().startsWith("The preset"));
    QCOMPARE(saved.count(), 0);
  }
};

QTEST_MAIN(SavePresetTest)
#include "tst_savepreset.moc"
