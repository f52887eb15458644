// The palette-operation question: which choices a set of files gets, what
// the answer fills in, which controls the choices enable, and the answer
// remembered across runs, applied or cancelled.

#include "colormodelbehaviorpopup.h"

#include "colormodelbehavior.h"

#include "colorfield.h"
#include "dialogs.h"
#include "intlineedit.h"

#include "tenv.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

typedef std::set<TFilePath> Paths;

Paths paths(const QStringList &names) {
  Paths result;
  for (const QString &name : names) result.insert(TFilePath("/models/" + name));
  return result;
}

// The parts of a dialog a user sees and touches.
struct View {
  ColorModelBehaviorPopup *popup;
  explicit View(ColorModelBehaviorPopup *p) : popup(p) {}

  QList<QRadioButton *> operations() const { return popup->findChildren<QRadioButton *>(); }
  QGroupBox *picking() const { return popup->findChild<QGroupBox *>("ColorModelPickingGroup"); }
  QComboBox *pickType() const { return popup->findChild<QComboBox *>("ColorModelPickTypeCombo"); }
  RkGui::ColorField *gridColor() const {
    return popup->findChild<RkGui::ColorField *>("ColorModelGridColor");
  }
  RkGui::IntLineEdit *gridWidth() const {
    return popup->findChild<RkGui::IntLineEdit *>("ColorModelGridLineWidth");
  }
  QList<QPushButton *> orders() const {
    return popup->findChildren<QPushButton *>("MatchLineButton");
  }
  QStringList operationTexts() const {
    QStringList texts;
    for (QRadioButton *b : operations()) texts << b->text();
    return texts;
  }
};

const QStringList kOperations = {"Overwrite the destination palette.",
                                 "Keep the destination palette and apply it to the color model.",
                                 "Add color model's palette to the destination palette."};

const QString kQuestion =
    "The color model palette is different from the destination palette.\nWhat do you want to "
    "do? ";

int storedInt(const char *name) { return TEnv::IntVar(name); }
std::string storedString(const char *name) { return TEnv::StringVar(name); }

}  // namespace

class ColorModelBehaviorPopupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

  static void store(int operation, int pickType, const std::string &color, int width, int order) {
    TEnv::IntVar("ColorModelBehavior_PaletteOperation")    = operation;
    TEnv::IntVar("ColorModelBehavior_RasterImagePickType") = pickType;
    TEnv::StringVar("ColorModelBehavior_ChipGridColor")    = color;
    TEnv::IntVar("ColorModelBehavior_ChipGridLineWidth")   = width;
    TEnv::IntVar("ColorModelBehavior_ChipOrder")           = order;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    store(0, 0, "#FF00FF", 2, 0);
  }

  // What a first run shows.
  void defaults() {
    QTemporaryDir fresh;
    TEnv::setProfileDir(fresh.path());
    {
      ColorModelBehaviorPopup popup(paths({"a.png"}));
      View view(&popup);
      QVERIFY(view.operations()[0]->isChecked());
      QCOMPARE(view.pickType()->currentIndex(), 0);
      QCOMPARE(view.gridColor()->getColor(), TPixel32::Magenta);
      QCOMPARE(view.gridWidth()->getValue(), 2);
      QVERIFY(view.orders()[0]->isChecked());
    }
    TEnv::setProfileDir(m_profile.path());
  }

  void choicesByFiles_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("raster");
    QTest::newRow("levels with palettes") << QStringList{"a.pli", "b.wbn"} << false;
    QTest::newRow("a picture") << QStringList{"a.png"} << true;
    QTest::newRow("a level and a picture") << QStringList{"a.pli", "b.tif"} << true;
    QTest::newRow("a psd file") << QStringList{"a.psd"} << true;
  }

  void choicesByFiles() {
    QFETCH(QStringList, files);
    QFETCH(bool, raster);
    ColorModelBehaviorPopup popup(paths(files));
    View view(&popup);
    QCOMPARE(popup.windowTitle(), QString("Select the Palette Operation"));
    QCOMPARE(popup.findChild<QLabel *>("ColorModelBehaviorLabel")->text(), kQuestion);
    QCOMPARE(view.operationTexts(), raster ? kOperations : QStringList(kOperations.mid(0, 2)));
    QCOMPARE(view.picking() != nullptr, raster);
    QCOMPARE(view.pickType() != nullptr, raster);
    QCOMPARE(view.orders().size(), raster ? 3 : 0);
    if (!raster) return;
    QCOMPARE(view.picking()->title(), QString("Picking Colors from Raster Image"));
    QCOMPARE(view.pickType()->count(), 3);
    QCOMPARE(view.pickType()->itemText(2), QString("Pick Colors in Color Chip Grid"));
    QCOMPARE(view.orders()[1]->toolTip(), QString("Horizontal - Bottom to top"));
    QCOMPARE(view.orders()[0]->size(), QSize(54, 48));
    QVERIFY(!view.orders()[0]->icon().isNull());
    QCOMPARE(view.gridWidth()->getValue(), 2);
    QCOMPARE(view.gridWidth()->getMaxValue(), 20);
  }

  // Without a picture the answer leaves the picking fields as they were.
  void answerWithoutPicture() {
    store(1, 2, "#00ff00", 7, 2);
    ColorModelBehaviorPopup popup(paths({"a.pli"}));
    PaletteCmd::ColorModelLoadingConfiguration config;
    config.behavior       = PaletteCmd::AddColorModelPlt;
    config.rasterPickType = PaletteCmd::IntegrateSimilarColors;
    config.gridColor      = TPixel32::Blue;
    config.gridLineWidth  = 3;
    config.colorChipOrder = PaletteCmd::LowerLeft;
    popup.getLoadingConfiguration(config);
    QCOMPARE(config.behavior, PaletteCmd::ReplaceColorModelPlt);
    QCOMPARE(config.rasterPickType, PaletteCmd::IntegrateSimilarColors);
    QCOMPARE(config.gridColor, TPixel32::Blue);
    QCOMPARE(config.gridLineWidth, 3);
    QCOMPARE(config.colorChipOrder, PaletteCmd::LowerLeft);
  }

  // The stored answer is shown again and read back whole.
  void answerWithPicture() {
    store(2, 2, "#00FF80", 7, 1);
    ColorModelBehaviorPopup popup(paths({"a.png"}));
    View view(&popup);
    QVERIFY(view.operations()[2]->isChecked());
    QCOMPARE(view.pickType()->currentIndex(), 2);
    QCOMPARE(view.gridColor()->getColor(), TPixel32(0, 255, 128));
    QCOMPARE(view.gridWidth()->getValue(), 7);
    QVERIFY(view.orders()[1]->isChecked());
    PaletteCmd::ColorModelLoadingConfiguration config;
    popup.getLoadingConfiguration(config);
    QCOMPARE(config.behavior, PaletteCmd::AddColorModelPlt);
    QCOMPARE(config.rasterPickType, PaletteCmd::PickColorChipGrid);
    QCOMPARE(config.gridColor, TPixel32(0, 255, 128));
    QCOMPARE(config.gridLineWidth, 7);
    QCOMPARE(config.colorChipOrder, PaletteCmd::LowerLeft);
  }

  // An answer the dialog cannot show falls back to the first operation, and
  // closing stores that.
  void storedAddWithoutPicture() {
    store(2, 0, "#FF00FF", 2, 0);
    {
      ColorModelBehaviorPopup popup(paths({"a.pli", "b.wbn"}));
      QVERIFY(View(&popup).operations()[0]->isChecked());
    }
    QCOMPARE(storedInt("ColorModelBehavior_PaletteOperation"), 0);
    // Untouched: the dialog had no picking controls.
    QCOMPARE(storedString("ColorModelBehavior_ChipGridColor"), std::string("#FF00FF"));
  }

  void colourStoredLowerCase() {
    { ColorModelBehaviorPopup popup(paths({"a.png"})); }
    QCOMPARE(storedString("ColorModelBehavior_ChipGridColor"), std::string("#ff00ff"));
  }

  void enabledControls_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("pickType");
    QTest::addColumn<bool>("pickingEnabled");
    QTest::addColumn<bool>("gridEnabled");
    QTest::newRow("overwrite, every colour") << 0 << 0 << true << false;
    QTest::newRow("add, similar colours") << 2 << 1 << true << false;
    QTest::newRow("add, chip grid") << 2 << 2 << true << true;
    QTest::newRow("keep the destination") << 1 << 2 << false << false;
  }

  // Set while shown, and again when the user changes the choices.
  void enabledControls() {
    QFETCH(int, operation);
    QFETCH(int, pickType);
    QFETCH(bool, pickingEnabled);
    QFETCH(bool, gridEnabled);
    auto check = [&](ColorModelBehaviorPopup &popup) {
      View view(&popup);
      QCOMPARE(view.picking()->isEnabled(), pickingEnabled);
      QCOMPARE(view.gridColor()->isEnabled(), gridEnabled);
      QCOMPARE(view.gridWidth()->isEnabled(), gridEnabled);
      QCOMPARE(view.orders()[2]->isEnabled(), gridEnabled);
    };
    store(operation, pickType, "#FF00FF", 2, 0);
    ColorModelBehaviorPopup stored(paths({"a.png"}));
    check(stored);

    store(pickType == 2 ? 0 : 1, pickType == 2 ? 0 : 2, "#FF00FF", 2, 0);
    ColorModelBehaviorPopup changed(paths({"a.png"}));
    View view(&changed);
    view.operations()[operation]->click();
    view.pickType()->setCurrentIndex(pickType);
    check(changed);
  }

  // Cancelling stores what the dialog shows, as applying does.
  void answerRemembered_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("apply") << 1 << int(QDialog::Accepted);
    QTest::newRow("cancel") << 2 << int(QDialog::Rejected);
    QTest::newRow("closed") << 0 << int(QDialog::Rejected);
  }

  void answerRemembered() {
    QFETCH(int, button);
    QFETCH(int, result);
    {
      ColorModelBehaviorPopup popup(paths({"a.png"}));
      View view(&popup);
      view.operations()[2]->click();
      view.pickType()->setCurrentIndex(2);
      view.gridColor()->setColor(TPixel32(0x12, 0xAB, 0xCD));
      view.gridWidth()->setValue(9);
      view.orders()[2]->click();
      view.pickType()->setCurrentIndex(1);
      RkGui::ScriptedAnswers::push(button);
      QCOMPARE(popup.exec(), result);
      QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{kQuestion});
    }
    QCOMPARE(storedInt("ColorModelBehavior_PaletteOperation"), 2);
    QCOMPARE(storedInt("ColorModelBehavior_RasterImagePickType"), 1);
    QCOMPARE(storedString("ColorModelBehavior_ChipGridColor"), std::string("#12abcd"));
    QCOMPARE(storedInt("ColorModelBehavior_ChipGridLineWidth"), 9);
    QCOMPARE(storedInt("ColorModelBehavior_ChipOrder"), 2);
  }

  // What io asks through its seam: the stored answer when applied, nothing
  // when cancelled.
  void installedQuestion() {
    ColorModelBehaviorPopup::install();
    store(0, 2, "#FF00FF", 4, 2);
    PaletteCmd::ColorModelLoadingConfiguration config;
    RkGui::ScriptedAnswers::push(1);
    QVERIFY(ColorModelBehavior::instance()->ask(paths({"a.png"}), config, nullptr));
    QCOMPARE(config.behavior, PaletteCmd::KeepColorModelPlt);
    QCOMPARE(config.rasterPickType, PaletteCmd::PickColorChipGrid);
    QCOMPARE(config.gridLineWidth, 4);
    QCOMPARE(config.colorChipOrder, PaletteCmd::LeftUpper);

    PaletteCmd::ColorModelLoadingConfiguration untouched;
    RkGui::ScriptedAnswers::push(2);
    QVERIFY(!ColorModelBehavior::instance()->ask(paths({"a.png"}), untouched, nullptr));
    QCOMPARE(untouched.behavior, PaletteCmd::ReplaceColorModelPlt);
    // Nobody to answer: cancelled, never waiting.
    QVERIFY(!ColorModelBehavior::instance()->ask(paths({"a.png"}), untouched, nullptr));
  }
};

QTEST_MAIN(ColorModelBehaviorPopupTest)
#include "tst_colormodelbehaviorpopup.moc"
