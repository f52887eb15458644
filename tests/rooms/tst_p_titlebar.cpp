// The panel title bar: its close button, the placing of its buttons, and the
// buttons with their sets and menus.

#include "pane.h"
#include "paintedtitle.h"
#include "tapp.h"
#include "tdockwindows.h"
#include "tenv.h"
#include "tscenehandle.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(QMouseEvent *)

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos,
               Qt::MouseButton button = Qt::LeftButton) {
  Qt::MouseButtons buttons = type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
  Qt::MouseButton eventButton = type == QEvent::MouseMove ? Qt::NoButton : button;
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), eventButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Counts the presses that reach the panel, where the docking engine takes them.
class PressCounter final : public QObject {
public:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress) ++m_presses;
    return false;
  }
  int m_presses = 0;
};

struct TestRoom {
  TMainWindow window;
  TPanel *panel;
  explicit TestRoom(bool floating) {
    window.resize(500, 400);
    panel = new TPanel(&window);
    panel->setPanelType("P_Bar");
    panel->setWindowTitle("Bar");
    window.addDockWidget(panel);
    if (floating) {
      panel->setFloating(true);
      panel->setGeometry(50, 60, 300, 200);
    } else
      window.getDockLayout()->dockItem(panel, nullptr, 0);
    window.show();
    panel->show();
  }
  TPanelTitleBar *bar() const { return panel->getTitleBar(); }
};

// Closes the menu a right click runs, once its event loop has started.
void closeNextMenu(QString *seenTitles = nullptr) {
  QTimer::singleShot(0, [seenTitles]() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      QMenu *menu = qobject_cast<QMenu *>(widget);
      if (!menu || !menu->isVisible()) continue;
      if (seenTitles)
        for (QAction *action : menu->actions()) *seenTitles += action->text() + ";";
      menu->close();
    }
  });
}

}  // namespace

class TitleBarTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<QMouseEvent *>();
    TEnv::setProfileDir(m_dir.filePath("profile"));
  }

  void closeAreaOfAFloatingPanel_data() {
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("closes");
    QTest::newRow("20 from the right") << 20 << 9 << true;
    QTest::newRow("21 from the right") << 21 << 9 << true;
    QTest::newRow("22 from the right") << 22 << 9 << false;
    QTest::newRow("2 from the right") << 2 << 9 << true;
    QTest::newRow("1 from the right") << 1 << 9 << false;
    QTest::newRow("top row") << 10 << 0 << false;
    QTest::newRow("row 18") << 10 << 18 << true;
    QTest::newRow("row 19") << 10 << 19 << false;
  }
  void closeAreaOfAFloatingPanel() {
    QFETCH(int, fromRight);
    QFETCH(int, y);
    QFETCH(bool, closes);
    TestRoom room(true);
    PressCounter counter;
    room.panel->installEventFilter(&counter);
    QSignalSpy spy(room.panel, &TPanel::closeButtonPressed);
    TPanelTitleBar *bar = room.bar();
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(bar->width() - fromRight, y));
    QCOMPARE(spy.count(), closes ? 1 : 0);
    QCOMPARE(room.panel->isHidden(), closes);
    // Every other press goes on to the docking engine.
    QCOMPARE(counter.m_presses, closes ? 0 : 1);
  }

  void dockedPanelHasNoCloseButton() {
    TestRoom room(false);
    PressCounter counter;
    room.panel->installEventFilter(&counter);
    QSignalSpy spy(room.panel, &TPanel::closeButtonPressed);
    TPanelTitleBar *bar = room.bar();
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(bar->width() - 20, 9));
    QCOMPARE(spy.count(), 0);
    QVERIFY(room.panel->isVisible());
    QCOMPARE(counter.m_presses, 1);
  }

  void closeButtonHighlightArea_data() {
    QTest::addColumn<bool>("floating");
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("19 from the right") << true << 19 << true;
    QTest::newRow("20 from the right") << true << 20 << false;
    QTest::newRow("2 from the right") << true << 2 << true;
    QTest::newRow("1 from the right") << true << 1 << false;
    QTest::newRow("docked") << false << 10 << false;
  }
  void closeButtonHighlightArea() {
    QFETCH(bool, floating);
    QFETCH(int, fromRight);
    QFETCH(bool, highlighted);
    TestRoom room(floating);
    TPanelTitleBar *bar = room.bar();
    sendMouse(bar, QEvent::MouseMove, QPoint(bar->width() - fromRight, 9));
    QCOMPARE(bar->isCloseButtonHighlighted(), highlighted);
    if (highlighted) {
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(bar, &leave);
      QVERIFY(!bar->isCloseButtonHighlighted());
    }
  }

  // A new title shows at once, not when the pointer next passes over the bar.
  void aNewTitleIsPainted_data() {
    QTest::addColumn<bool>("floating");
    QTest::newRow("floating") << true;
    QTest::newRow("docked") << false;
  }
  void aNewTitleIsPainted() {
    QFETCH(bool, floating);
    TestRoom room(floating);
    QVERIFY(QTest::qWaitForWindowExposed(room.panel->window()));
    PaintedTitle painted(room.bar(), room.panel);
    room.panel->setWindowTitle("Xsheet  ::  Frame: 7");
    QTRY_COMPARE(painted.m_title, QString("Xsheet  ::  Frame: 7"));
  }

  void doubleClickIsRelayed() {
    TestRoom room(false);
    QSignalSpy spy(room.panel, &TPanel::doubleClick);
    sendMouse(room.bar(), QEvent::MouseButtonDblClick, QPoint(30, 9));
    QCOMPARE(spy.count(), 1);
  }

  void buttonsWithNegativeXFollowTheRightEdge() {
    TPanelTitleBar bar(nullptr);
    QWidget *right = new QWidget(&bar);
    QWidget *left  = new QWidget(&bar);
    bar.add(QPoint(-40, 2), right);
    bar.add(QPoint(10, 1), left);
    bar.resize(300, 18);
    bar.show();
    QCOMPARE(right->pos(), QPoint(260, 2));
    QCOMPARE(left->pos(), QPoint(10, 1));
    bar.resize(400, 18);
    QCOMPARE(right->pos(), QPoint(360, 2));
  }

  void sameOverColorDoesNotRebuildTheCloseButton() {
    TPanelTitleBar bar(nullptr);
    bar.setOverColor(Qt::red);
    int generations = bar.closeButtonPixmapGenerations();
    bar.setOverColor(Qt::red);
    QCOMPARE(bar.closeButtonPixmapGenerations(), generations);
    bar.setOverColor(Qt::blue);
    QCOMPARE(bar.closeButtonPixmapGenerations(), generations + 1);
    QCOMPARE(bar.closeButtonOverPixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
  }

  void plainButtonToggles() {
    TPanelTitleBarButton button(nullptr, QString());
    QSignalSpy spy(&button, &TPanelTitleBarButton::toggled);
    sendMouse(&button, QEvent::MouseButtonPress, QPoint(1, 1), Qt::RightButton);
    QVERIFY(button.isPressed());
    sendMouse(&button, QEvent::MouseButtonPress, QPoint(1, 1));
    QVERIFY(!button.isPressed());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    button.setPressed(true);  // changes the look only
    QCOMPARE(spy.count(), 2);
  }

  void buttonSetIsExclusive() {
    TPanelTitleBarButtonSet set;
    TPanelTitleBarButton a(nullptr, QString()), b(nullptr, QString()), c(nullptr, QString());
    a.setButtonSet(&set, 0);
    b.setButtonSet(&set, 1);
    c.setButtonSet(&set, 2);
    QCOMPARE(set.buttons().size(), 3);
    QSignalSpy selected(&set, &TPanelTitleBarButtonSet::selected);
    QSignalSpy toggled(&a, &TPanelTitleBarButton::toggled);

    sendMouse(&a, QEvent::MouseButtonPress, QPoint(1, 1));
    QVERIFY(a.isPressed() && !b.isPressed() && !c.isPressed());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(0).toInt(), 0);

    sendMouse(&a, QEvent::MouseButtonPress, QPoint(1, 1));  // already pressed
    QCOMPARE(selected.count(), 1);
    QVERIFY(a.isPressed());

    sendMouse(&c, QEvent::MouseButtonPress, QPoint(1, 1));
    QVERIFY(!a.isPressed() && !b.isPressed() && c.isPressed());
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.last().at(0).toInt(), 2);
    QCOMPARE(toggled.count(), 0);
  }

  void pressedBackgroundFollowsTheIconName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("freeze") << "icons/freeze.svg" << QColor(Qt::cyan);
    QTest::newRow("mixed-case freeze") << "icons/FreEZE_on.svg" << QColor(Qt::cyan);
    QTest::newRow("preview") << "icons/Preview.svg" << QColor(Qt::magenta);
    QTest::newRow("freeze and preview") << "icons/preview_freeze.svg" << QColor(Qt::cyan);
    QTest::newRow("plain") << "icons/grid.svg" << QColor(Qt::yellow);
  }
  void pressedBackgroundFollowsTheIconName() {
    QFETCH(QString, path);
    QFETCH(QColor, expected);
    TPanelTitleBarButton button(nullptr, path);
    button.setFreezeColor(Qt::cyan);
    button.setPreviewColor(Qt::magenta);
    button.setPressedColor(Qt::yellow);
    QCOMPARE(button.pressedBackground(), expected);
    QCOMPARE(button.onPixmap().toImage().pixelColor(0, 0), expected);
    QCOMPARE(button.size(), button.onPixmap().size());
  }

  // Buttons of one icon file share its picture; a file changed on disk is
  // read again by the next button, at its new size and colour.
  void buttonsFollowTheirIconFile() {
    const QString path = m_dir.filePath("shared_icon.svg");
    auto write         = [&](int width, const char *colour) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QString("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='12'>"
                         "<rect width='%1' height='12' fill='%2'/></svg>")
                     .arg(width)
                     .arg(colour)
                     .toUtf8());
    };
    write(14, "#ff0000");
    TPanelTitleBarButton first(nullptr, path), second(nullptr, path);
    QCOMPARE(first.size(), QSize(14, 12));
    QCOMPARE(second.onPixmap().toImage().pixelColor(7, 6), QColor(Qt::red));
    write(18, "#0000ff");
    TPanelTitleBarButton changed(nullptr, path);
    QCOMPARE(changed.size(), QSize(18, 12));
    QCOMPARE(changed.onPixmap().toImage().pixelColor(9, 6), QColor(Qt::blue));
    QCOMPARE(first.onPixmap().toImage().pixelColor(7, 6), QColor(Qt::red));
  }

  void rightClickOpensAMenuAndNeverToggles_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("safe area") << 0;
    QTest::newRow("preview") << 1;
  }
  void rightClickOpensAMenuAndNeverToggles() {
    QFETCH(int, kind);
    QWidget window;
    TPanelTitleBarButton *button =
        kind == 0 ? static_cast<TPanelTitleBarButton *>(
                        new TPanelTitleBarButtonForSafeArea(&window, QString()))
                  : new TPanelTitleBarButtonForPreview(&window, QString());
    window.show();
    QSignalSpy spy(button, &TPanelTitleBarButton::toggled);
    QString seen;
    closeNextMenu(&seen);
    sendMouse(button, QEvent::MouseButtonPress, QPoint(1, 1), Qt::RightButton);
    QVERIFY(!button->isPressed());
    QCOMPARE(spy.count(), 0);
    if (kind == 1)
      QCOMPARE(seen, QString("Current frame;All preview range frames;Selected cells - Auto play;"));
    sendMouse(button, QEvent::MouseButtonPress, QPoint(1, 1), Qt::MiddleButton);
    QVERIFY(button->isPressed());
  }

  void previewMenuChangesTheBehaviourOnlyWhenItDiffers() {
    TEnv::IntVar behavior("ViewerPreviewBehavior", 0);
    behavior = 1;
    TPanelTitleBarButtonForPreview button(nullptr, QString());
    QSignalSpy sceneChanged(TApp::instance()->getCurrentScene(), &TSceneHandle::sceneChanged);
    std::unique_ptr<QMenu> menu(button.createPreviewMenu());
    QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 3);
    QVERIFY(actions[1]->isChecked());
    QVERIFY(!actions[0]->isChecked() && !actions[2]->isChecked());

    actions[1]->trigger();
    QCOMPARE(sceneChanged.count(), 0);
    actions[2]->trigger();
    QCOMPARE(sceneChanged.count(), 1);
    QCOMPARE(int(behavior), 2);
  }

  // Only the configuration and profile folders are searched, never the
  // folders above them.
  void safeAreaSetsComeFromConfigurationOrProfileOnly() {
    QDir root(m_dir.path());
    QVERIFY(root.mkpath("outer/config"));
    QVERIFY(root.mkpath("profile"));
    const QString outerFile   = root.filePath("outer/safearea.ini");
    const QString configFile  = root.filePath("outer/config/safearea.ini");
    const QString profileFile = root.filePath("profile/safearea.ini");
    QVERIFY(TEnv::setArgPathValue("CONFIG", root.filePath("outer/config").toStdString()));
    QCOMPARE(TEnv::getConfigDir().getQString(), root.filePath("outer/config"));

    auto writeSets = [](const QString &path, const QStringList &names) {
      QSettings settings(path, QSettings::IniFormat);
      for (int i = 0; i < names.size(); ++i) {
        settings.beginGroup(QString("Set%1").arg(i));
        if (!names[i].isNull()) settings.setValue("name", names[i]);
        settings.setValue("area", "80, 80");
        settings.endGroup();
      }
    };
    auto names = []() {
      QList<QString> list;
      TPanelTitleBarButtonForSafeArea::getSafeAreaNameList(list);
      return list;
    };

    writeSets(outerFile, {"Planted"});
    QVERIFY(names().isEmpty());

    writeSets(profileFile, {"FromProfile"});
    QCOMPARE(names(), QList<QString>({"FromProfile"}));

    writeSets(configFile, {"PR_safe", QString(), "Wide"});
    QCOMPARE(names(), QList<QString>({"PR_safe", "", "Wide"}));

    TEnv::StringVar current("SafeAreaName", "PR_safe");
    current = std::string("Wide");
    TPanelTitleBarButtonForSafeArea button(nullptr, QString());
    std::unique_ptr<QMenu> menu(button.createSafeAreaMenu());
    QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 3);
    QVERIFY(!actions[0]->isCheckable());
    QVERIFY(actions[2]->isCheckable() && actions[2]->isChecked());
    QCOMPARE(actions[2]->data().toString(), QString("Wide"));

    QSignalSpy sceneChanged(TApp::instance()->getCurrentScene(), &TSceneHandle::sceneChanged);
    actions[2]->trigger();
    QCOMPARE(sceneChanged.count(), 0);
    actions[0]->trigger();
    QCOMPARE(sceneChanged.count(), 1);
    QCOMPARE(std::string(current), std::string("PR_safe"));

    TEnv::setArgPathValue("CONFIG", "");
  }

  void gridsMenuStoresTheGuides() {
    TEnv::IntVar goldenRatio("ShowGoldenRatio", 0);
    goldenRatio = 0;
    TPanelTitleBarButtonForGrids button(nullptr, QString());
    QSignalSpy spy(&button, &TPanelTitleBarButtonForGrids::updateViewer);
    QCheckBox *check = button.getMenu()->findChild<QCheckBox *>("GoldenRatioCheckBox");
    QVERIFY(check);
    QVERIFY(!check->isChecked());
    check->setChecked(true);
    QCOMPARE(int(goldenRatio), 1);
    QCOMPARE(spy.count(), 1);
    QStringList texts;
    for (QCheckBox *box : button.getMenu()->findChildren<QCheckBox *>()) texts << box->text();
    QCOMPARE(texts,
             QStringList({"Rule of Thirds", "Golden Ratio", "Field Guide", "Scene Overlay"}));
  }

  void cameraViewSliderStoresTheOpacity() {
    TEnv::IntVar transparency("CameraViewTransparency", 100);
    transparency = 100;
    TPanelTitleBarButtonForCameraView button(nullptr, QString());
    QSignalSpy spy(&button, &TPanelTitleBarButtonForCameraView::updateViewer);
    QSlider *slider = button.getMenu()->findChild<QSlider *>("CameraViewOpacitySlider");
    QVERIFY(slider);
    QCOMPARE(slider->minimum(), 20);
    QCOMPARE(slider->maximum(), 100);
    slider->setValue(55);
    QCOMPARE(int(transparency), 55);
    QCOMPARE(spy.count(), 1);
  }
};

QTEST_MAIN(TitleBarTest)
#include "tst_p_titlebar.moc"
