#include <QAbstractItemModelTester>
#include <QButtonGroup>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

#include "filefield.h"
#include "glwidgetforhighdpi.h"
#include "imageconvert.h"
#include "intlineedit.h"
#include "rkmimedata.h"
#include "shortcutzoomer.h"
#include "treemodel.h"
#include "validatedchoicedialog.h"

namespace {

class BareZoomer final : public ImageUtils::ShortcutZoomer {
public:
  using ShortcutZoomer::ShortcutZoomer;
  bool zoom(bool, bool) override { return true; }
};

// Answers the browser with a scripted path and records what it was asked.
class ScriptedBrowser final : public RkGui::FileField::BrowserPopupController {
public:
  bool m_accept = true;
  QString m_answer;
  int m_opened = 0;
  QStringList m_filters;
  bool m_directoryOnly = false;
  QString m_initialPath;
  const QWidget *m_parent = nullptr;
  bool m_codePathAsked    = false;

  void openPopup(QStringList filters, bool isDirectoryOnly, QString lastSelectedPath,
                 const QWidget *parentWidget) override {
    ++m_opened;
    m_filters       = filters;
    m_directoryOnly = isDirectoryOnly;
    m_initialPath   = lastSelectedPath;
    m_parent        = parentWidget;
  }
  bool isExecute() override { return m_accept; }
  QString getPath(bool codePath) override {
    m_codePathAsked = codePath;
    return m_answer;
  }
};

// Installs a controller for one test and puts the previous one back.
struct ControllerScope {
  RkGui::FileField::BrowserPopupController *m_previous;
  explicit ControllerScope(RkGui::FileField::BrowserPopupController *controller)
      : m_previous(RkGui::FileField::getBrowserPopupController()) {
    RkGui::FileField::setBrowserPopupController(controller);
  }
  ~ControllerScope() { RkGui::FileField::setBrowserPopupController(m_previous); }
};

class TextRecord final : public RkMimeData {
public:
  QString m_text;
  explicit TextRecord(const QString &text) : m_text(text) {}
  RkMimeData *clone() const override { return new TextRecord(m_text); }
};

class NamedItem final : public TreeModel::Item {
public:
  QString m_name;
  explicit NamedItem(const QString &name) : m_name(name) {}
  QVariant data(int role) const override {
    return role == Qt::DisplayRole ? QVariant(m_name) : QVariant();
  }
};

class YesNoDialog final : public RkGui::ValidatedChoiceDialog {
public:
  using ValidatedChoiceDialog::ValidatedChoiceDialog;
  using ValidatedChoiceDialog::initializeUserInteraction;
  QString acceptResolution(void *, int, bool) override { return QString(); }
};

RkGui::FileField *makeField(QWidget *parent, const QString &path,
                            bool doNotBrowseInitialPath = false, bool codePath = true) {
  return new RkGui::FileField(parent, path, false, doNotBrowseInitialPath, codePath);
}

}  // namespace

Q_DECLARE_METATYPE(std::function<bool(ImageUtils::ShortcutZoomer &)>)

class GuiBasesTest : public QObject {
  Q_OBJECT

private slots:
  // What a number field hands back for a typed text, in the range -5..2147483647.
  void intLineEditValue_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownAfterEditing");
    QTest::newRow("in range") << "42" << 42 << "042";
    QTest::newRow("largest int") << "2147483647" << 2147483647 << "2147483647";
    QTest::newRow("past the bottom") << "-9" << -5 << "-005";
    QTest::newRow("past the largest int") << "99999999999" << 2147483647 << "2147483647";
    QTest::newRow("no number keeps the last value") << "x" << 7 << "007";
  }
  void intLineEditValue() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shownAfterEditing);
    RkGui::IntLineEdit edit(nullptr, 7, -5, 2147483647, 3);
    QCOMPARE(edit.text(), QString("007"));
    edit.setText(typed);  // as pasted: the validator does not see it
    QCOMPARE(edit.getValue(), value);
    QMetaObject::invokeMethod(&edit, "onEditingFinished");
    QCOMPARE(edit.text(), shownAfterEditing);
    edit.setRange(0, 10);
    QVERIFY(edit.getValue() >= 0 && edit.getValue() <= 10);
  }

  // A half-transparent red pixel at the picture's top left.
  void rasterFromPicture_data() {
    QTest::addColumn<bool>("premultiplied");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<int>("row");  // where the picture's top row lands
    QTest::addColumn<int>("red");
    QTest::newRow("as rasters hold it") << true << true << 2 << 128;
    QTest::newRow("straight colours") << false << true << 2 << 255;
    QTest::newRow("rows in order") << true << false << 0 << 128;
  }
  void rasterFromPicture() {
    QFETCH(bool, premultiplied);
    QFETCH(bool, mirrored);
    QFETCH(int, row);
    QFETCH(int, red);
    QImage picture(2, 3, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 128));
    TRaster32P raster = rasterFromQImage(picture, premultiplied, mirrored);
    QCOMPARE(raster->getSize(), TDimension(2, 3));
    QCOMPARE(int(raster->pixels(row)[0].r), red);
    QCOMPARE(int(raster->pixels(row)[0].m), 128);
    QCOMPARE(int(raster->pixels(2 - row)[0].m), 0);
    QVERIFY(!rasterFromQImage(QImage()));
  }

  void zoomerActionsReportNotHandled_data() {
    using Action = std::function<bool(ImageUtils::ShortcutZoomer &)>;
    QTest::addColumn<Action>("action");
    QTest::newRow("fit") << Action([](ImageUtils::ShortcutZoomer &z) { return z.fit(); });
    QTest::newRow("setActualPixelSize")
        << Action([](ImageUtils::ShortcutZoomer &z) { return z.setActualPixelSize(); });
    QTest::newRow("setFlipX") << Action([](ImageUtils::ShortcutZoomer &z) { return z.setFlipX(); });
    QTest::newRow("setFlipY") << Action([](ImageUtils::ShortcutZoomer &z) { return z.setFlipY(); });
    QTest::newRow("resetZoom")
        << Action([](ImageUtils::ShortcutZoomer &z) { return z.resetZoom(); });
    QTest::newRow("resetRotation")
        << Action([](ImageUtils::ShortcutZoomer &z) { return z.resetRotation(); });
    QTest::newRow("resetPosition")
        << Action([](ImageUtils::ShortcutZoomer &z) { return z.resetPosition(); });
    QTest::newRow("toggleFullScreen")
        << Action([](ImageUtils::ShortcutZoomer &z) { return z.toggleFullScreen(false); });
    QTest::newRow("toggleFullScreen quit")
        << Action([](ImageUtils::ShortcutZoomer &z) { return z.toggleFullScreen(true); });
  }
  void zoomerActionsReportNotHandled() {
    QFETCH(std::function<bool(ImageUtils::ShortcutZoomer &)>, action);
    QWidget view;
    BareZoomer zoomer(&view);
    QCOMPARE(zoomer.getWidget(), &view);
    QVERIFY(!action(zoomer));
  }

  void controllerDefaults() {
    RkGui::FileField::BrowserPopupController controller;
    QWidget parent;
    controller.openPopup({"*.png"}, true, "/tmp", &parent);
    QVERIFY(controller.isExecute());
    QVERIFY(controller.getPath(true).isEmpty());
    QVERIFY(controller.getPath(false).isNull());
  }

  void browseSetsPathAndNotifies_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("directoryOnly");
    QTest::newRow("folder") << int(QFileDialog::Directory) << true;
    QTest::newRow("file") << int(QFileDialog::ExistingFile) << false;
  }
  void browseSetsPathAndNotifies() {
    QFETCH(int, mode);
    QFETCH(bool, directoryOnly);
    ScriptedBrowser browser;
    browser.m_answer = "+drawings/new";
    ControllerScope scope(&browser);

    QWidget window;
    RkGui::FileField *field = makeField(&window, "+drawings/old", false, false);
    field->setFileMode(QFileDialog::FileMode(mode));
    field->setFilters({"tif", "png"});
    QSignalSpy changed(field, &RkGui::FileField::pathChanged);

    QPushButton *button = field->findChild<QPushButton *>("FileFieldBrowseButton");
    QVERIFY(button);
    button->click();

    QCOMPARE(browser.m_opened, 1);
    QCOMPARE(browser.m_filters, QStringList({"tif", "png"}));
    QCOMPARE(browser.m_directoryOnly, directoryOnly);
    QCOMPARE(browser.m_initialPath, QString("+drawings/old"));
    QCOMPARE(browser.m_parent, static_cast<const QWidget *>(field));
    QCOMPARE(browser.m_codePathAsked, false);
    QCOMPARE(field->getPath(), QString("+drawings/new"));
    QCOMPARE(changed.count(), 1);
  }

  void browseThatChangesNothingKeepsPath_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancelled") << false << "/elsewhere";
    QTest::newRow("no path") << true << "";
    QTest::newRow("same path") << true << "/start";
  }
  void browseThatChangesNothingKeepsPath() {
    QFETCH(bool, accept);
    QFETCH(QString, answer);
    ScriptedBrowser browser;
    browser.m_accept = accept;
    browser.m_answer = answer;
    ControllerScope scope(&browser);

    QWidget window;
    RkGui::FileField *field = makeField(&window, "/start");
    QSignalSpy changed(field, &RkGui::FileField::pathChanged);
    field->browseDirectory();

    QCOMPARE(browser.m_opened, 1);
    QCOMPARE(field->getPath(), QString("/start"));
    QCOMPARE(changed.count(), 0);
  }

  void browseWithBaseControllerChangesNothing() {
    RkGui::FileField::BrowserPopupController controller;
    ControllerScope scope(&controller);
    QWidget window;
    RkGui::FileField *field = makeField(&window, "/start");
    QSignalSpy changed(field, &RkGui::FileField::pathChanged);
    field->browseDirectory();
    QCOMPARE(field->getPath(), QString("/start"));
    QCOMPARE(changed.count(), 0);
  }

  void browseWithoutControllerDoesNothing() {
    ControllerScope scope(nullptr);
    QWidget window;
    RkGui::FileField *field = makeField(&window, "/start");
    QSignalSpy changed(field, &RkGui::FileField::pathChanged);
    field->browseDirectory();
    QCOMPARE(field->getPath(), QString("/start"));
    QCOMPARE(changed.count(), 0);
  }

  void browseCanHideInitialPath() {
    ScriptedBrowser browser;
    ControllerScope scope(&browser);
    QWidget window;
    RkGui::FileField *field = makeField(&window, "/secret", true);
    field->browseDirectory();
    QCOMPARE(browser.m_opened, 1);
    QVERIFY(browser.m_initialPath.isEmpty());
  }

  void typedPathNotifiesOnlyWhenChanged() {
    QWidget window;
    RkGui::FileField *field = makeField(&window, "/start");
    QSignalSpy changed(field, &RkGui::FileField::pathChanged);
    QLineEdit *edit = field->findChild<QLineEdit *>("FileFieldPath");
    QVERIFY(edit);

    emit edit->editingFinished();
    QCOMPARE(changed.count(), 0);

    edit->setText("/typed");
    emit edit->editingFinished();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(field->getPath(), QString("/typed"));

    // A path set by the program is not a user change.
    field->setPath("/set");
    emit edit->editingFinished();
    QCOMPARE(changed.count(), 1);
  }

  void recordReleaseKeepsRecord() {
    TextRecord record("strokes");
    record.setText("visible");
    record.releaseData();
    QCOMPARE(record.m_text, QString("strokes"));
    QCOMPARE(record.text(), QString("visible"));
  }

  void cloneDataOfRecordUsesItsClone() {
    TextRecord record("strokes");
    QScopedPointer<QMimeData> copy(cloneData(&record));
    TextRecord *copied = dynamic_cast<TextRecord *>(copy.data());
    QVERIFY(copied);
    QVERIFY(copied != &record);
    QCOMPARE(copied->m_text, QString("strokes"));
  }

  void cloneDataCopiesPlainDataDeeply() {
    QMimeData original;
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    original.setText("hello");
    original.setUrls({QUrl::fromLocalFile("/tmp/a.png")});
    original.setData("application/vnd.kravo.levels", QByteArray("\x01\x02", 2));
    original.setImageData(image);
    original.setColorData(QColor(Qt::blue));

    QScopedPointer<QMimeData> copy(cloneData(&original));
    QVERIFY(copy);
    QVERIFY(!qobject_cast<RkMimeData *>(copy.data()));
    QCOMPARE(copy->text(), QString("hello"));
    QCOMPARE(copy->urls(), QList<QUrl>({QUrl::fromLocalFile("/tmp/a.png")}));
    QCOMPARE(copy->data("application/vnd.kravo.levels"), QByteArray("\x01\x02", 2));
    QCOMPARE(qvariant_cast<QImage>(copy->imageData()), image);
    QCOMPARE(qvariant_cast<QColor>(copy->colorData()), QColor(Qt::blue));

    original.setText("changed");
    QCOMPARE(copy->text(), QString("hello"));
  }

  void cloneDataOfNullIsNull() { QVERIFY(!cloneData(nullptr)); }

  void treeModelBuildsAndEdits() {
    TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    TreeModel::Item *root = new TreeModel::Item;
    NamedItem *a          = new NamedItem("a");
    root->appendChild(a);
    a->appendChild(new NamedItem("a1"));
    model.setRootItem(root);
    QCOMPARE(model.getRootItem(), root);

    QCOMPARE(model.rowCount(), 1);
    const QModelIndex ia = model.index(0, 0);
    QCOMPARE(model.getItem(ia), static_cast<TreeModel::Item *>(a));
    QCOMPARE(model.data(ia).toString(), QString("a"));
    QCOMPARE(a->createIndex(), ia);
    QVERIFY(!root->createIndex().isValid());

    // Items added to a displayed tree are announced and get their rows.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    root->insertChild(0, new NamedItem("b"));
    a->appendChild(new NamedItem("a2"));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("b"));
    QCOMPARE(a->getRow(), 1);
    const QModelIndex ia2 = model.index(1, 0, a->createIndex());
    QCOMPARE(model.data(ia2).toString(), QString("a2"));
    QCOMPARE(model.parent(ia2), a->createIndex());
    QCOMPARE(a->getChild(1)->getModel(), &model);

    QPersistentModelIndex removed(model.index(0, 0));
    root->removeChild(0);
    QVERIFY(!removed.isValid());
    QCOMPARE(a->getRow(), 0);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("a"));

    root->removeChild(5);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(!model.index(3, 0).isValid());
    QVERIFY(!model.index(0, 1).isValid());

    a->clearChildren();
    QCOMPARE(model.rowCount(a->createIndex()), 0);
  }

  void treeModelWithoutRootIsEmpty() {
    TreeModel model;
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.index(0, 0).isValid());
    model.setRootItem(new TreeModel::Item);
    model.setRootItem(nullptr);
    QCOMPARE(model.rowCount(), 0);
  }

  void itemRefreshKeepsChildren() {
    TreeModel model;
    TreeModel::Item *root = new TreeModel::Item;
    root->appendChild(new NamedItem("a"));
    model.setRootItem(root);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    root->refresh();
    root->getChild(0)->refresh();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 0);
  }

  void choiceDialogBase() {
    YesNoDialog dialog(nullptr, RkGui::ValidatedChoiceDialog::APPLY_TO_ALL);
    int object = 7;
    dialog.initializeUserInteraction(&object);
    dialog.initializeUserInteraction(nullptr);
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.options(), RkGui::ValidatedChoiceDialog::APPLY_TO_ALL);
    QVERIFY(dialog.buttonGroup());
    QVERIFY(dialog.buttonGroup()->buttons().isEmpty());
    QVERIFY(dialog.buttonGroup()->exclusive());
    QCOMPARE(object, 7);
  }

  // The GL widget is only built, never shown, so no GL context is made.
  void highDpiWidgetRatios() {
    GLWidgetForHighDpi widget;
    widget.resize(200, 100);
    QCOMPARE(widget.getDevPixRatio(), widget.devicePixelRatioF());
    QCOMPARE(widget.getDevPixWidth(), qRound(200 * widget.devicePixelRatioF()));
    QCOMPARE(widget.getDevPixHeight(), qRound(100 * widget.devicePixelRatioF()));
    QCOMPARE(getDevicePixelRatio(&widget), widget.devicePixelRatioF());
    QVERIFY(getDevicePixelRatio() > 0);
  }
};

QTEST_MAIN(GuiBasesTest)
#include "tst_guibases.moc"
