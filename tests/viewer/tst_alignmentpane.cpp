// The align and distribute pane: the reference entries it offers per tool,
// the buttons it enables against their shared actions, the reference it
// writes into the tool, and how it follows the tool only while shown.

#include "companionpanefixture.h"

#include "alignmentpane.h"
#include "tselectionhandle.h"
#include "ttool.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

const char *const kAlignCommands[] = {"MI_AlignLeft",
                                      "MI_AlignRight",
                                      "MI_AlignTop",
                                      "MI_AlignBottom",
                                      "MI_AlignCenterHorizontal",
                                      "MI_AlignCenterVertical",
                                      "MI_DistributeHorizontal",
                                      "MI_DistributeVertical"};

// Which of the eight commands, in kAlignCommands order, are enabled: one
// letter each, "1" enabled, "0" disabled.
QString enabledMask(const std::function<bool(const char *)> &isEnabled) {
  QString mask;
  for (const char *id : kAlignCommands) mask += isEnabled(id) ? '1' : '0';
  return mask;
}

void setActionsEnabled(const QString &mask) {
  for (int i = 0; i < 8; ++i)
    CompanionPaneFixture::action(kAlignCommands[i])->setEnabled(mask[i] == '1');
}

QStringList comboTexts(const QComboBox *combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

}  // namespace

class AlignmentPaneTest : public QObject {
  Q_OBJECT

  CompanionPaneFixture f;
  std::unique_ptr<AlignmentPane> m_pane;

  QComboBox *combo() const { return m_pane->findChild<QComboBox *>("AlignMethodCombo"); }
  QPushButton *button(const char *id) const { return m_pane->findChild<QPushButton *>(id); }
  QString buttonMask() const {
    return enabledMask([this](const char *id) { return button(id)->isEnabled(); });
  }
  static QString actionMask() {
    return enabledMask(
        [](const char *id) { return CompanionPaneFixture::action(id)->isEnabled(); });
  }
  static TTool *tool(const char *name) { return TTool::getTool(name, ToolHandle::NoTarget); }
  static void setTool(const char *name) { CompanionPaneFixture::app()->getCurrentTool()->setTool(name); }

  // The user picks the reference.
  void pick(int index) { combo()->setCurrentIndex(index); }

private slots:
  void initTestCase() { f.initProgram(); }
  void cleanupTestCase() {
    m_pane.reset();
    f.cleanupProgram();
  }

  void init() {
    setActionsEnabled("11111111");
    for (const char *name : {"T_Selection", "T_ControlPointEditor", "T_Brush"})
      tool(name)->setAlignMethod(0);
    setTool("T_Selection");
    m_pane.reset(new AlignmentPane());
    m_pane->show();
  }
  void cleanup() { m_pane.reset(); }

  void buildsEveryCommandButton() {
    QCOMPARE(m_pane->objectName(), QString("AlignmentPanel"));
    for (const char *id : kAlignCommands) {
      QPushButton *b = button(id);
      QVERIFY2(b, id);
      QCOMPARE(b->actions().size(), 1);
      QCOMPARE(b->actions().first(), f.action(id));
      QCOMPARE(b->size(), QSize(30, 30));
      QVERIFY(b->text().isEmpty());
      QVERIFY2(!b->icon().isNull(), id);
      QSignalSpy triggered(f.action(id), &QAction::triggered);
      QTest::mouseClick(b, Qt::LeftButton);
      QCOMPARE(triggered.count(), 1);
    }
    QCOMPARE(button("MI_AlignLeft")->toolTip(), QString("Align Left"));
    QCOMPARE(button("MI_DistributeVertical")->toolTip(), QString("Distribute Vertically"));
  }

  void referenceEntriesFollowTheTool() {
    QCOMPARE(comboTexts(combo()), QStringList({"Selection Area", "First Selected",
                                               "Last Selected", "Smallest Object",
                                               "Largest Object", "Camera Area"}));
    QVERIFY(combo()->isEnabled());
    pick(CAMERA_AREA);
    QCOMPARE(tool("T_Selection")->getAlignMethod(), int(CAMERA_AREA));

    // The control-point editor has three references; the camera area falls
    // back to the selection area without the tool hearing of it.
    setTool("T_ControlPointEditor");
    QCOMPARE(comboTexts(combo()),
             QStringList({"Selection Area", "First Selected", "Last Selected"}));
    QCOMPARE(combo()->currentIndex(), int(SELECT_AREA));
    QCOMPARE(tool("T_ControlPointEditor")->getAlignMethod(), 0);
    QCOMPARE(tool("T_Selection")->getAlignMethod(), int(CAMERA_AREA));

    pick(LAST_SELECTED);
    QCOMPARE(tool("T_ControlPointEditor")->getAlignMethod(), int(LAST_SELECTED));
    // Back on the selection tool the entry shown is kept.
    setTool("T_Selection");
    QCOMPARE(combo()->count(), 6);
    QCOMPARE(combo()->currentIndex(), int(LAST_SELECTED));

    // Any other tool leaves the entries as they are, out of reach.
    setTool("T_Brush");
    QVERIFY(!combo()->isEnabled());
    QCOMPARE(combo()->count(), 6);
    QCOMPARE(combo()->currentIndex(), int(LAST_SELECTED));
  }

  void buttonsEnabledByToolAndReference_data() {
    QTest::addColumn<QString>("toolName");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("actions");  // before, in kAlignCommands order
    QTest::addColumn<QString>("expected");

    // L R T B CH CV DH DV
    QTest::newRow("editor, first selected: no edges, no distribute")
        << "T_ControlPointEditor" << int(FIRST_SELECTED) << "11111111" << "00001100";
    QTest::newRow("editor, last selected: no edges, no distribute")
        << "T_ControlPointEditor" << int(LAST_SELECTED) << "11111111" << "00001100";
    QTest::newRow("editor, selection area: edges follow centre horizontally")
        << "T_ControlPointEditor" << int(SELECT_AREA) << "00001100" << "11111111";
    QTest::newRow("editor, selection area, centre horizontally off")
        << "T_ControlPointEditor" << int(SELECT_AREA) << "11110111" << "00000100";
    QTest::newRow("selection, smallest object: no distribute")
        << "T_Selection" << int(SMALLEST_OBJECT) << "11111111" << "11111100";
    QTest::newRow("selection, largest object: no distribute")
        << "T_Selection" << int(LARGEST_OBJECT) << "11111111" << "11111100";
    QTest::newRow("selection, selection area: distribute follows left")
        << "T_Selection" << int(SELECT_AREA) << "10000000" << "10000011";
    QTest::newRow("selection, camera area, left off")
        << "T_Selection" << int(CAMERA_AREA) << "01111111" << "01111100";
    QTest::newRow("other tool: buttons mirror the actions")
        << "T_Brush" << int(SELECT_AREA) << "01010101" << "01010101";
  }
  void buttonsEnabledByToolAndReference() {
    QFETCH(QString, toolName);
    QFETCH(int, method);
    QFETCH(QString, actions);
    QFETCH(QString, expected);

    setTool(toolName.toLatin1().constData());
    if (combo()->isEnabled()) pick(method);
    setActionsEnabled(actions);
    m_pane->updateButtons();
    QCOMPARE(buttonMask(), expected);
    // The actions are the ones of menus and shortcuts: they carry the same state.
    QCOMPARE(actionMask(), expected);
  }

  // Done when: the control-point editor with "First Selected" disables the
  // four edge aligns and both distributes, whatever the selection does.
  void editorWithFirstSelectedStaysDisabledAcrossSelectionSwitches() {
    setTool("T_ControlPointEditor");
    pick(FIRST_SELECTED);
    setActionsEnabled("11111111");
    f.app()->getCurrentSelection()->setSelection(nullptr);
    emit f.app()->getCurrentSelection()->selectionSwitched(nullptr, nullptr);
    QCOMPARE(buttonMask(), QString("00001100"));
  }

  void hiddenPaneIsStaleUntilShown() {
    m_pane->hide();
    setTool("T_ControlPointEditor");
    QCOMPARE(combo()->count(), 6);
    setTool("T_Brush");
    QVERIFY(combo()->isEnabled());

    m_pane->show();
    QVERIFY(!combo()->isEnabled());
    // Every show connects and every hide lets go: after two rounds a hidden
    // pane still hears nothing.
    m_pane->hide();
    m_pane->show();
    m_pane->hide();
    setTool("T_Selection");
    QVERIFY(!combo()->isEnabled());
    m_pane->show();
    QVERIFY(combo()->isEnabled());
  }
};

QTEST_MAIN(AlignmentPaneTest)
#include "tst_alignmentpane.moc"
