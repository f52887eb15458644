#include "tproperty.h"
#include "tstream.h"

#include <QtTest>

#include <memory>

namespace {

// A writer-options group as the export panel keeps one per format.
std::unique_ptr<TPropertyGroup> makeGroup() {
  auto g = std::make_unique<TPropertyGroup>();
  auto bpp = new TEnumProperty("Bits Per Pixel");
  bpp->addValue(L"24(RGB)");
  bpp->addValue(L"32(RGBM)");
  g->add(bpp);
  g->add(new TBoolProperty("Alpha Channel", false));
  g->add(new TIntProperty("Quality", 0, 100, 90));
  g->add(new TDoubleProperty("Gamma", 0.1, 5.0, 1.0));
  g->add(new TStringProperty("Codec", L"h264"));
  g->add(new TDoublePairProperty("Range", 0, 10, 1, 2));
  g->add(new TIntPairProperty("Frames", 1, 100, 1, 10));
  g->add(new TStyleIndexProperty("Styles", L"current"));
  g->add(new TPointerProperty("Owner", nullptr));
  auto chips = new TColorChipProperty("Chip");
  chips->addChip(L"red", TPixel32::Red);
  chips->addChip(L"blue; dark", TPixel32::Blue);
  g->add(chips);
  g->add(new TStylusProperty("Stylus", true, false));
  g->add(new TBrushTipProperty("Tip", L""));
  return g;
}

QMap<QString, QString> valuesOf(const TPropertyGroup &g) {
  QMap<QString, QString> values;
  for (int i = 0; i < g.getPropertyCount(); ++i)
    values[QString::fromStdString(g.getProperty(i)->getName())] =
        QString::fromStdString(g.getProperty(i)->getValueAsString());
  return values;
}

}  // namespace

class PropertySaveTest : public QObject {
  Q_OBJECT

private slots:
  void roundTripInsideASettingsFile() {
    auto saved = makeGroup();
    static_cast<TEnumProperty *>(saved->getProperty("Bits Per Pixel"))->setValue(L"32(RGBM)");
    static_cast<TBoolProperty *>(saved->getProperty("Alpha Channel"))->setValue(true);
    static_cast<TIntProperty *>(saved->getProperty("Quality"))->setValue(55);
    static_cast<TDoubleProperty *>(saved->getProperty("Gamma"))->setValue(2.2);
    static_cast<TStringProperty *>(saved->getProperty("Codec"))->setValue(L"a \"codec\"; v:2\n");
    static_cast<TDoublePairProperty *>(saved->getProperty("Range"))->setValue({7.5, 0.25});
    static_cast<TIntPairProperty *>(saved->getProperty("Frames"))->setValue({3, 30});
    static_cast<TStyleIndexProperty *>(saved->getProperty("Styles"))->setValue(L"1,2,3");
    static_cast<TColorChipProperty *>(saved->getProperty("Chip"))->setIndex(1);
    static_cast<TStylusProperty *>(saved->getProperty("Stylus"))->setTiltEnabled(true);
    static_cast<TBrushTipProperty *>(saved->getProperty("Tip"))->setValue(L"pencil");

    QByteArray data;
    {
      QBuffer out(&data);
      out.open(QIODevice::WriteOnly);
      TOStream os(&out);
      os.child("ExportDir") << TFilePath(QString("/out/my clips"));
      os.child("ExportFormat") << std::string("MP4");
      os.openChild("FormatSettings");
      saved->saveData(os);
      os.closeChild();
      os.child("UseMarkers") << 1;
    }

    auto loaded = makeGroup();
    int useMarkers = 0;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    std::string tag;
    while (is.matchTag(tag)) {
      if (tag == "FormatSettings")
        loaded->loadData(is);
      else if (tag == "UseMarkers")
        is >> useMarkers;
      is.closeChild();
    }
    QCOMPARE(useMarkers, 1);
    QCOMPARE(valuesOf(*loaded), valuesOf(*saved));
    QCOMPARE(static_cast<TColorChipProperty *>(loaded->getProperty("Chip"))->getIndex(), 1);
  }

  void entriesThatDoNotFitAreSkipped() {
    QByteArray data(
        "<g>"
        "<property name=\"Quality\" type=\"int\">500</property>"
        "<property name=\"Gamma\" type=\"int\">3</property>"
        "<property name=\"Bits Per Pixel\" type=\"enum\">'16(GREY)'</property>"
        "<property name=\"Unknown\" type=\"int\">1</property>"
        "<future attr=\"x\"><deep>1</deep></future>"
        "<property name=\"Alpha Channel\" type=\"bool\">1</property>"
        "</g>");
    auto g = makeGroup();
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    std::string tag;
    QVERIFY(is.matchTag(tag));
    g->loadData(is);
    QVERIFY(is.matchEndTag());
    auto values = valuesOf(*g);
    QCOMPARE(values["Quality"], QString("90"));
    QCOMPARE(values["Gamma"], QString("1"));
    QCOMPARE(values["Bits Per Pixel"], QString("24(RGB)"));
    QCOMPARE(values["Alpha Channel"], QString("1"));
  }
};

QTEST_GUILESS_MAIN(PropertySaveTest)
#include "tst_propertysave.moc"
