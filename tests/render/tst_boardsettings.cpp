// The clapperboard editor: item edits, the item list and dragging on the
// picture change the current scene's board through undo records and mark the
// scene modified; presets written by one popup come back whole in another.

#include "boardsettingspopup.h"
#include "tapp.h"

#include "colorfield.h"
#include "dialogs.h"
#include "filefield.h"

#include "kravoscene.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"

#include "tenv.h"
#include "tundo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

BoardSettings *sceneBoard() {
  return TApp::instance()
      ->getCurrentScene()
      ->getScene()
      ->getProperties()
      ->getOutputProperties()
      ->getBoardSettings();
}

bool dirty() { return TApp::instance()->getCurrentScene()->getDirtyFlag(); }

// Every field of an item, as text, so a whole board compares in one QCOMPARE.
QString itemDump(const BoardItem &item) {
  return QStringList{item.m_name,
                     QString::number(item.m_type),
                     QString("%1 %2 %3 %4")
                         .arg(item.m_rect.x())
                         .arg(item.m_rect.y())
                         .arg(item.m_rect.width())
                         .arg(item.m_rect.height()),
                     QString::number(item.m_maximumFontSize),
                     item.m_color.name(QColor::HexArgb),
                     item.m_font.family(),
                     QString::number(item.m_font.bold()),
                     QString::number(item.m_font.italic()),
                     item.m_text,
                     item.m_imgPath.getQString(),
                     QString::number(item.m_imgARMode)}
      .join('|');
}

QStringList boardDump(const BoardSettings &board) {
  QStringList dump{QString("duration %1").arg(board.m_duration)};
  for (const BoardItem &item : board.m_items) dump << itemDump(item);
  return dump;
}

QStringList itemNames() {
  QStringList names;
  for (const BoardItem &item : sceneBoard()->m_items) names << item.m_name;
  return names;
}

// A board of a title text and a logo picture.
BoardSettings sampleBoard() {
  BoardSettings board;
  board.m_duration = 12;
  BoardItem title;
  title.m_name = "Title";
  title.m_text = "Shot 7";
  title.m_rect = QRectF(0.1, 0.1, 0.5, 0.2);
  title.m_font.setFamily(QFont().family());
  BoardItem logo;
  logo.m_name    = "Logo";
  logo.m_type    = BoardItem::Image;
  logo.m_rect    = QRectF(0.6, 0.5, 0.3, 0.4);
  logo.m_imgPath = TFilePath("+extras/logo.png");
  logo.m_font.setFamily(QFont().family());
  board.m_items << title << logo;
  return board;
}

// Acts on a field as a user does: types and confirms, picks, ticks.
void editField(QWidget *field, const QVariant &value) {
  if (auto *edit = qobject_cast<QLineEdit *>(field)) {
    edit->setText(value.toString());
    emit edit->editingFinished();
  } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
    combo->setCurrentIndex(value.toInt());
    emit combo->activated(value.toInt());
  } else if (auto *check = qobject_cast<QCheckBox *>(field)) {
    check->click();
  } else if (auto *spin = qobject_cast<QSpinBox *>(field)) {
    spin->setValue(value.toInt());
  } else
    QFAIL("no way to edit this field");
}

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, pos, w->mapToGlobal(pos),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

// The part of the view the board is drawn on: whatever differs from the
// view's background colour (its corner).
QRect drawnBoardArea(QWidget *view) {
  const QImage image = view->grab().toImage();
  const QRgb background = image.pixel(0, 0);
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) area |= QRect(x, y, 1, 1);
  return area;
}

}  // namespace

class BoardSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  BoardSettingsPopup *makePopup() {
    auto *popup = new BoardSettingsPopup();
    popup->setAttribute(Qt::WA_DeleteOnClose);
    return popup;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
  }

  void init() {
    // A modified scene would be asked about before it is replaced.
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    TApp::instance()->init();
    TCamera *camera = TApp::instance()->getCurrentScene()->getScene()->getCurrentCamera();
    camera->setSize(TDimensionD(16, 9));
    camera->setRes(TDimension(320, 180));
    *sceneBoard() = sampleBoard();
    TUndoManager::manager()->reset();
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    RkGui::ScriptedAnswers::clear();
  }

  // Each field of the item editor writes its item, marks the scene modified
  // and is undone and redone whole.
  void itemFieldEdits_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("part");  // of itemDump
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << 0 << "itemNameFld" << QVariant("Heading") << 0 << "Heading";
    QTest::newRow("type") << 0 << "itemTypeCombo" << QVariant(int(BoardItem::SceneName)) << 1
                          << QString::number(BoardItem::SceneName);
    QTest::newRow("maximum font size")
        << 0 << "itemMaxFontSizeFld" << QVariant("64") << 3 << "64";
    QTest::newRow("colour") << 0 << "RedField" << QVariant(200) << 4 << "#ffc80000";
    QTest::newRow("bold") << 0 << "itemBoldCB" << QVariant() << 6 << "1";
    QTest::newRow("italic") << 0 << "itemItalicCB" << QVariant() << 7 << "1";
    QTest::newRow("text") << 0 << "itemTextFld" << QVariant("Shot 8") << 8 << "Shot 8";
    QTest::newRow("image path")
        << 1 << "itemImagePathFld" << QVariant("+extras/other.png") << 9 << "+extras/other.png";
    QTest::newRow("image fit") << 1 << "itemImageARModeCombo" << QVariant(0) << 10
                               << QString::number(Qt::IgnoreAspectRatio);
  }
  void itemFieldEdits() {
    QFETCH(int, item);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, part);
    QFETCH(QString, expected);
    const QStringList before = boardDump(*sceneBoard());

    BoardSettingsPopup *popup = makePopup();
    popup->setCurrentItem(item);
    QWidget *widget = popup->findChild<QWidget *>(field);
    QVERIFY2(widget, qPrintable(field));
    // A path field is typed into its line.
    if (auto *fileField = qobject_cast<RkGui::FileField *>(widget))
      widget = fileField->findChild<QLineEdit *>();
    editField(widget, value);

    const QStringList after = boardDump(*sceneBoard());
    QCOMPARE(itemDump(sceneBoard()->m_items[item]).split('|')[part], expected);
    // Nothing else changed.
    for (int i = 0; i < before.size(); ++i)
      if (i != item + 1) QCOMPARE(after[i], before[i]);
    QVERIFY(dirty());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(boardDump(*sceneBoard()), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(boardDump(*sceneBoard()), after);
    popup->close();
  }

  // Confirming a field without changing it adds no step and leaves the
  // scene clean.
  void unchangedFieldEditsNothing() {
    BoardSettingsPopup *popup = makePopup();
    popup->setCurrentItem(0);
    auto *name = popup->findChild<QLineEdit *>("itemNameFld");
    QCOMPARE(name->text(), QString("Title"));
    emit name->editingFinished();
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(!dirty());
    popup->close();
  }

  // Add puts a new item after the current one, the moves swap neighbours and
  // stop at the ends, remove takes the current one; each is one step, and
  // undoing them all gives the first board back.
  void itemListEdits() {
    const QStringList before = boardDump(*sceneBoard());
    BoardSettingsPopup *popup = makePopup();
    popup->setCurrentItem(0);
    auto press = [&](const char *name) {
      auto *button = popup->findChild<QPushButton *>(name);
      QVERIFY(button);
      button->click();
    };

    press("addItemBtn");
    QCOMPARE(itemNames(), (QStringList{"Title", "Item", "Logo"}));
    QCOMPARE(popup->getCurrentItem(), 1);
    press("moveDownBtn");
    QCOMPARE(itemNames(), (QStringList{"Title", "Logo", "Item"}));
    QCOMPARE(popup->getCurrentItem(), 2);
    QVERIFY(!popup->findChild<QPushButton *>("moveDownBtn")->isEnabled());
    press("moveUpBtn");
    press("moveUpBtn");
    QCOMPARE(itemNames(), (QStringList{"Item", "Title", "Logo"}));
    QVERIFY(!popup->findChild<QPushButton *>("moveUpBtn")->isEnabled());
    popup->setCurrentItem(1);
    press("removeItemBtn");
    QCOMPARE(itemNames(), (QStringList{"Item", "Logo"}));
    QCOMPARE(popup->findChild<QListWidget *>("itemList")->count(), 2);
    QVERIFY(dirty());

    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 5);
    while (TUndoManager::manager()->undo()) {
    }
    QCOMPARE(boardDump(*sceneBoard()), before);
    popup->close();
  }

  // The duration is an edit of the board like any other.
  void durationEdit() {
    BoardSettingsPopup *popup = makePopup();
    editField(popup->findChild<QLineEdit *>("durationFld"), "36");
    QCOMPARE(sceneBoard()->m_duration, 36);
    QVERIFY(dirty());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(sceneBoard()->m_duration, 12);
    popup->close();
  }

  // Dragging inside the current item moves it, dragging its corner resizes
  // it; either way it stays inside the board, and one drag is one step.
  void dragOnThePicture_data() {
    QTest::addColumn<QString>("grab");  // "centre" or "corner" (bottom-right)
    QTest::addColumn<QPointF>("travel");  // in board widths and heights
    QTest::addColumn<QRectF>("expected");
    // Title: (0.1, 0.1, 0.5, 0.2).
    QTest::newRow("move") << "centre" << QPointF(0.2, 0.25) << QRectF(0.3, 0.35, 0.5, 0.2);
    QTest::newRow("move past the corner")
        << "centre" << QPointF(2, 2) << QRectF(0.5, 0.8, 0.5, 0.2);
    QTest::newRow("move past the origin")
        << "centre" << QPointF(-2, -2) << QRectF(0, 0, 0.5, 0.2);
    QTest::newRow("resize") << "corner" << QPointF(0.1, 0.3) << QRectF(0.1, 0.1, 0.6, 0.5);
    QTest::newRow("resize past the edge")
        << "corner" << QPointF(3, 3) << QRectF(0.1, 0.1, 0.9, 0.9);
  }
  void dragOnThePicture() {
    QFETCH(QString, grab);
    QFETCH(QPointF, travel);
    QFETCH(QRectF, expected);
    const QStringList before = boardDump(*sceneBoard());

    BoardSettingsPopup *popup = makePopup();
    popup->resize(900, 500);
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    popup->setCurrentItem(0);
    QWidget *view = popup->findChild<QWidget *>("boardView");
    QVERIFY(view);
    const QRect area = drawnBoardArea(view);
    // The camera is 16:9 and so is the board drawn.
    QVERIFY2(std::abs(area.width() * 9.0 / area.height() - 16) < 0.3,
             qPrintable(QString("%1x%2").arg(area.width()).arg(area.height())));

    auto at = [&](const QPointF &ratio) {
      return QPoint(qRound(area.x() + ratio.x() * area.width()),
                    qRound(area.y() + ratio.y() * area.height()));
    };
    const QRectF start = sceneBoard()->m_items[0].m_rect;
    const QPointF from = grab == "centre" ? start.center() : start.bottomRight();
    sendMouse(view, QEvent::MouseButtonPress, at(from));
    sendMouse(view, QEvent::MouseMove, at(from + travel / 2));
    sendMouse(view, QEvent::MouseMove, at(from + travel));
    QCOMPARE(sceneBoard()->m_items[0].m_rect, start);  // nothing is recorded mid-drag
    sendMouse(view, QEvent::MouseButtonRelease, at(from + travel));

    const QRectF moved = sceneBoard()->m_items[0].m_rect;
    const double pixel = 2.5 / area.width();  // a pixel's rounding either way
    QVERIFY2(std::abs(moved.x() - expected.x()) < pixel &&
                 std::abs(moved.y() - expected.y()) < pixel &&
                 std::abs(moved.width() - expected.width()) < pixel &&
                 std::abs(moved.height() - expected.height()) < pixel,
             qPrintable(QString("%1 %2 %3 %4")
                            .arg(moved.x())
                            .arg(moved.y())
                            .arg(moved.width())
                            .arg(moved.height())));
    QVERIFY(moved.left() >= 0 && moved.top() >= 0 && moved.right() <= 1 + 1e-9 &&
            moved.bottom() <= 1 + 1e-9);
    QVERIFY(dirty());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(boardDump(*sceneBoard()), before);
    popup->close();
  }

  // Pressing on another item's frame makes it current.
  void pressPicksTheItem() {
    BoardSettingsPopup *popup = makePopup();
    popup->resize(900, 500);
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    popup->setCurrentItem(0);
    QWidget *view   = popup->findChild<QWidget *>("boardView");
    const QRect area = drawnBoardArea(view);
    const QPoint logoCentre(qRound(area.x() + 0.75 * area.width()),
                            qRound(area.y() + 0.7 * area.height()));
    sendMouse(view, QEvent::MouseButtonPress, logoCentre);
    sendMouse(view, QEvent::MouseButtonRelease, logoCentre);
    QCOMPARE(popup->getCurrentItem(), 1);
    QCOMPARE(popup->findChild<QLineEdit *>("itemNameFld")->text(), QString("Logo"));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    popup->close();
  }

  // A preset saved from one scene loads whole into a fresh popup on another
  // scene: without a question on an empty board, after one on a full board
  // (Cancel keeps it), as one undoable step.
  void presetRoundTrip() {
    BoardSettings saved = sampleBoard();
    saved.m_items[0].m_color = QColor(10, 20, 30, 200);
    saved.m_items[0].m_font.setBold(true);
    saved.m_items[0].m_text  = "two 'quoted'\nlines";
    saved.m_items[1].m_imgARMode = Qt::KeepAspectRatioByExpanding;
    *sceneBoard()            = saved;
    const QString path       = m_dir.filePath("presets/main.zmrboard");
    QVERIFY(QDir().mkpath(m_dir.filePath("presets")));

    BoardSettingsPopup *first = makePopup();
    RkGui::ScriptedAnswers::pushText(path);
    first->findChild<QPushButton *>("savePresetBtn")->click();
    first->close();
    QVERIFY(QFile::exists(path));

    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    TApp::instance()->init();
    TUndoManager::manager()->reset();
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    QVERIFY(sceneBoard()->m_items.isEmpty());
    RkGui::ScriptedAnswers::clear();

    BoardSettingsPopup *second = makePopup();
    QPushButton *load = second->findChild<QPushButton *>("loadPresetBtn");
    RkGui::ScriptedAnswers::pushText(path);
    load->click();
    QCOMPARE(boardDump(*sceneBoard()), boardDump(saved));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);  // the file dialog only
    QCOMPARE(second->findChild<QListWidget *>("itemList")->count(), 2);
    QVERIFY(dirty());

    // A full board is replaced only when the user says so.
    sceneBoard()->m_items.removeLast();
    const QStringList full = boardDump(*sceneBoard());
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(path);
    RkGui::ScriptedAnswers::push(2);  // Cancel
    load->click();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 2);
    QCOMPARE(boardDump(*sceneBoard()), full);
    RkGui::ScriptedAnswers::pushText(path);
    RkGui::ScriptedAnswers::push(1);  // Replace
    load->click();
    QCOMPARE(boardDump(*sceneBoard()), boardDump(saved));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(boardDump(*sceneBoard()), full);
    second->close();
  }

  // A file that is no preset is reported and changes nothing.
  void brokenPresetChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another kind") << QByteArray("<palette><name>x</name></palette>");
    QTest::newRow("cut short")
        << QByteArray("<clapperboard><duration>5</duration><items><item><name>A");
    QTest::newRow("word for a number")
        << QByteArray("<clapperboard><duration>many</duration></clapperboard>");
  }
  void brokenPresetChangesNothing() {
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath("broken.zmrboard");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    const QStringList before = boardDump(*sceneBoard());

    BoardSettingsPopup *popup = makePopup();
    RkGui::ScriptedAnswers::pushText(path);
    popup->findChild<QPushButton *>("loadPresetBtn")->click();
    QCOMPARE(boardDump(*sceneBoard()), before);
    QVERIFY(!dirty());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QVERIFY2(asked.last().startsWith("The clapperboard preset could not be loaded."),
             qPrintable(asked.join(" / ")));
    popup->close();
  }
};

QTEST_MAIN(BoardSettingsTest)
#include "tst_boardsettings.moc"
