// The format options dialog: when it is shown at all, the frame-number
// template it edits in place, and one field per property writing into the
// format's group.

#include "formatsettingspopups.h"
#include "propertywidgets.h"
#include "tfilepath.h"
#include "tiio.h"
#include "tproperty.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

FormatSettingsPopup *findPopup() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *popup = qobject_cast<FormatSettingsPopup *>(w)) return popup;
  return nullptr;
}

// Runs action on each options dialog shown while it lives, then presses its
// Close button; counts the dialogs seen.
class PopupDriver {
public:
  explicit PopupDriver(std::function<void(FormatSettingsPopup *)> action = {})
      : m_action(std::move(action)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      FormatSettingsPopup *popup = findPopup();
      if (!popup || !popup->isVisible() || popup == m_last) return;
      m_last = popup;
      ++m_seen;
      if (m_action) m_action(popup);
      auto *close = popup->findChild<QPushButton *>("closeButton");
      QVERIFY(close);
      close->click();
    });
    m_timer.start();
  }
  int seen() const { return m_seen; }

private:
  std::function<void(FormatSettingsPopup *)> m_action;
  QTimer m_timer;
  FormatSettingsPopup *m_last = nullptr;
  int m_seen                  = 0;
};

std::vector<RkGui::PropertyWidget *> propertyWidgets(QWidget *popup) {
  std::vector<RkGui::PropertyWidget *> result;
  for (QWidget *w : popup->findChildren<QWidget *>())
    if (auto *bound = dynamic_cast<RkGui::PropertyWidget *>(w)) result.push_back(bound);
  return result;
}

// A group with every kind of property the dialog edits, and one it cannot.
TPropertyGroup *makeAllKinds() {
  auto *g    = new TPropertyGroup;
  auto *bits = new TEnumProperty("Bits");
  bits->addValue(L"8");
  bits->addValue(L"16");
  bits->setItemUIName(L"16", "16 bits");
  bits->setValue(L"16");
  g->add(bits);
  g->add(new TBoolProperty("Alpha", true));
  g->add(new TStringProperty("Comment", L"hi"));
  g->add(new TIntProperty("Quality", 0, 100, 40));
  g->add(new TDoubleProperty("Gamma", 0.5, 4.0, 2.2));
  g->add(new TPointerProperty("Owner", nullptr));
  return g;
}

TPropertyGroup *makeGroup(const QString &kind) {
  if (kind == "none") return nullptr;
  if (kind == "empty") return new TPropertyGroup;
  if (kind == "pointer only") {
    auto *g = new TPropertyGroup;
    g->add(new TPointerProperty("Owner", nullptr));
    return g;
  }
  if (kind == "all kinds") return makeAllKinds();
  return Tiio::makeWriterProperties(kind.toStdString());
}

std::vector<std::string> values(TPropertyGroup *g) {
  std::vector<std::string> v;
  for (int i = 0; i < g->getPropertyCount(); ++i)
    v.push_back(g->getProperty(i)->getValueAsString());
  return v;
}

// Changes a field the way a user would, to a value other than its own.
void editField(QWidget *w) {
  if (auto *combo = qobject_cast<QComboBox *>(w)) {
    combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
  } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
    check->click();
  } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
    QTest::keyClick(edit, Qt::Key_X);
  } else if (auto *edit = w->findChild<QLineEdit *>()) {
    edit->selectAll();
    QTest::keyClicks(edit, "3");
    QTest::keyClick(edit, Qt::Key_Return);
  }
}

}  // namespace

class FormatSettingsTest : public QObject {
  Q_OBJECT

private slots:
  // Nothing is shown, and false answered, only when there is neither a
  // field nor a frame-number template to edit.
  void shownOnlyWithSomethingToEdit_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("frameBoxes");
    QTest::newRow("png, empty group") << "png" << "empty" << false << false << false;
    QTest::newRow("png, no group") << "png" << "none" << false << false << false;
    QTest::newRow("png, nothing editable") << "png" << "pointer only" << false << false << false;
    QTest::newRow("mp4 template: no frame numbers") << "mp4" << "empty" << true << false << false;
    QTest::newRow("png template") << "png" << "empty" << true << true << true;
    QTest::newRow("tif, group without template") << "tif" << "tif" << false << true << false;
    QTest::newRow("mp4 group and template") << "mp4" << "all kinds" << true << true << false;
    QTest::newRow("png group and template") << "png" << "all kinds" << true << true << true;
  }
  void shownOnlyWithSomethingToEdit() {
    QFETCH(QString, format);
    QFETCH(QString, group);
    QFETCH(bool, withTemplate);
    QFETCH(bool, shown);
    QFETCH(bool, frameBoxes);
    std::unique_ptr<TPropertyGroup> props(makeGroup(group));
    TFrameId tmpl(0);
    bool hadFrameBoxes = false;
    PopupDriver driver([&](FormatSettingsPopup *popup) {
      hadFrameBoxes = popup->findChild<QComboBox *>("paddingBox") != nullptr;
    });
    QWidget parent;
    const bool result = openFormatSettingsPopup(&parent, format.toStdString(), props.get(),
                                                withTemplate ? &tmpl : nullptr, false, {});
    QCOMPARE(result, shown);
    QCOMPARE(driver.seen(), shown ? 1 : 0);
    QCOMPARE(hadFrameBoxes, frameBoxes);
    // Deleted when closed.
    QTRY_VERIFY(!findPopup());
  }

  // The two frame-number boxes edit the template in place; a padding or a
  // separator they do not list stays until the user picks another.
  void templateEditedInPlace_data() {
    QTest::addColumn<int>("padding");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("pickPadding");  // -1: untouched
    QTest::addColumn<QString>("pickSeparator");
    QTest::addColumn<int>("newPadding");
    QTest::addColumn<QString>("newSeparator");
    QTest::addColumn<QString>("example");
    QTest::newRow("both edited") << 4 << "." << 3 << "_" << 3 << "_" << "shot_001.png";
    QTest::newRow("no padding") << 4 << "_" << 0 << "." << 0 << "." << "shot.1.png";
    QTest::newRow("unlisted kept") << 12 << "-" << -1 << "" << 12 << "-"
                                   << "shot.000000000001.png";
  }
  void templateEditedInPlace() {
    QFETCH(int, padding);
    QFETCH(QString, separator);
    QFETCH(int, pickPadding);
    QFETCH(QString, pickSeparator);
    QFETCH(int, newPadding);
    QFETCH(QString, newSeparator);
    QFETCH(QString, example);
    TFrameId tmpl(TFrameId::EMPTY_FRAME, QString(), padding, separator.at(0).toLatin1());
    TPropertyGroup empty;
    QString title, shownExample;
    PopupDriver driver([&](FormatSettingsPopup *popup) {
      title        = popup->windowTitle();
      auto *pad    = popup->findChild<QComboBox *>("paddingBox");
      auto *sep    = popup->findChild<QComboBox *>("separatorBox");
      QVERIFY(pad && sep);
      QCOMPARE(pad->currentData().toInt(), padding);
      if (pickPadding >= 0) pad->setCurrentIndex(pad->findData(pickPadding));
      if (!pickSeparator.isEmpty()) sep->setCurrentIndex(sep->findText(pickSeparator));
      shownExample = popup->findChild<QLabel *>("frameExample")->text();
    });
    QVERIFY(openFormatSettingsPopup(nullptr, "png", &empty, &tmpl, false,
                                    TFilePath("/tmp/out/shot..png")));
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(title, QString("Png Options - shot"));
    QCOMPARE(tmpl.getZeroPadding(), newPadding);
    QCOMPARE(QString(QChar(tmpl.getStartSeqInd())), newSeparator);
    QCOMPARE(shownExample, example);
  }

  // One field per editable property, in the group's order, showing the
  // group's values untouched; each edit lands in the group.
  void fieldsWriteIntoTheGroup_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("fields");
    // The count of the writer's own group, whatever it grows to.
    std::unique_ptr<TPropertyGroup> tif(Tiio::makeWriterProperties("tif"));
    QVERIFY(tif);
    QTest::newRow("tif") << "tif" << "tif" << tif->getPropertyCount();
    QTest::newRow("jpg") << "jpg" << "jpg" << 1;
    QTest::newRow("tga") << "tga" << "tga" << 1;
    QTest::newRow("all kinds") << "png" << "all kinds" << 5;
  }
  void fieldsWriteIntoTheGroup() {
    QFETCH(QString, format);
    QFETCH(QString, group);
    QFETCH(int, fields);
    std::unique_ptr<TPropertyGroup> props(makeGroup(group));
    QVERIFY(props);
    const std::vector<std::string> before = values(props.get());
    std::vector<std::string> whileShown;
    PopupDriver driver([&](FormatSettingsPopup *popup) {
      const std::vector<RkGui::PropertyWidget *> bound = propertyWidgets(popup);
      QCOMPARE(int(bound.size()), fields);
      whileShown = values(props.get());
      for (RkGui::PropertyWidget *w : bound) {
        TProperty *p = w->property();
        QCOMPARE(props->getProperty(p->getName()), p);
        editField(dynamic_cast<QWidget *>(w));
      }
    });
    QVERIFY(openFormatSettingsPopup(nullptr, format.toStdString(), props.get(), nullptr, false,
                                    {}));
    QCOMPARE(driver.seen(), 1);
    QVERIFY(whileShown == before);
    const std::vector<std::string> after = values(props.get());
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    QCOMPARE(changed, fields);
  }

  // Another group gets fields of its own; the same group reloads its fields.
  void groupReplacedOrReloaded() {
    std::unique_ptr<TPropertyGroup> first(makeAllKinds()), second(makeAllKinds());
    FormatSettingsPopup popup(nullptr, "png", first.get());
    auto *quality = popup.findChild<RkGui::PropertyIntField *>("Quality");
    QVERIFY(quality);
    static_cast<TIntProperty *>(first->getProperty("Quality"))->setValue(77);
    popup.setFormatProperties(first.get());
    QCOMPARE(quality->getValue(), 77);

    popup.setFormatProperties(second.get());
    const std::vector<RkGui::PropertyWidget *> bound = propertyWidgets(&popup);
    QCOMPARE(int(bound.size()), 5);
    for (RkGui::PropertyWidget *w : bound)
      QCOMPARE(second->getProperty(w->property()->getName()), w->property());
    QCOMPARE(popup.findChild<RkGui::PropertyIntField *>("Quality")->getValue(), 40);
  }
};

QTEST_MAIN(FormatSettingsTest)
#include "tst_formatsettings.moc"
