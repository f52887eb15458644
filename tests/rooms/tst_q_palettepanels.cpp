// The level palette panel (its viewer, freeze mode and the style command), the
// studio palette panel and the style editor panel.

#include "cellselection.h"
#include "colorfield.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "palettefile.h"
#include "paletteviewer.h"
#include "studiopaletteviewer.h"
#include "strokeselection.h"
#include "styleeditor.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tpalettehandle.h"
#include "tpanels.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tstyleselection.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

TPalette *makePalette(const std::wstring &name, const TPixel32 &color1) {
  TPalette *palette = new TPalette();
  palette->setPaletteName(name);
  palette->getStyle(1)->setMainColor(color1);
  palette->getStyle(1)->setName(L"line");
  const int id = palette->getPage(0)->addStyle(TPixel32::Green);
  palette->getStyle(palette->getPage(0)->getStyleId(id))->setName(L"fill");
  return palette;
}

TXshSimpleLevel *makeLevel(const std::wstring &name, TPalette *palette) {
  TXshSimpleLevel *level = new TXshSimpleLevel(name);
  level->setType(PLI_XSHLEVEL);
  level->setPalette(palette);
  return level;
}

void expose(TXshSimpleLevel *level, int col, int r0, int r1) {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  for (int r = r0; r <= r1; ++r) xsh->setCell(r, col, TXshCell(level, TFrameId(r - r0 + 1)));
}

void clickStyle(PaletteViewer *viewer, int styleId,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QListWidget *list = viewer->findChild<QListWidget *>("PaletteStyleList");
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->data(Qt::UserRole).toInt() != styleId) continue;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
    return;
  }
  QFAIL("style not listed");
}

// The ids of the styles the list shows selected, in list order.
QList<int> shownSelected(PaletteViewer *viewer) {
  QListWidget *list = viewer->findChild<QListWidget *>("PaletteStyleList");
  QList<int> ids;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->isSelected()) ids << list->item(row)->data(Qt::UserRole).toInt();
  return ids;
}

// The ids of a style selection's styles, in page order.
QList<int> selectedIds(const TStyleSelection &selection) {
  QList<int> ids;
  const TPalette::Page *page =
      selection.getPalette() ? selection.getPalette()->getPage(selection.getPageIndex()) : nullptr;
  if (page)
    for (int index : selection.getIndicesInPage()) ids << page->getStyleId(index);
  return ids;
}

QToolButton *freezeButton(PaletteViewerPanel *panel) {
  return panel->getPaletteViewer()->findChild<QToolButton *>("FreezeButton");
}

}  // namespace

class PalettePanelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  TPaletteP m_paletteA, m_paletteB;
  TXshSimpleLevel *m_levelA = nullptr, *m_levelB = nullptr;

  TApp *app() { return TApp::instance(); }
  TPaletteHandle *levelPalette() { return app()->getPaletteController()->getCurrentLevelPalette(); }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  // Level A (palette A) in column 0, rows 3-5; level B (palette B) in column
  // 1, rows 0-2; column 1, row 0 current: B is the current level.
  void init() {
    app()->init();
    m_paletteA = makePalette(L"A", TPixel32::Red);
    m_paletteB = makePalette(L"B", TPixel32::Blue);
    m_levelA   = makeLevel(L"A", m_paletteA.getPointer());
    m_levelB   = makeLevel(L"B", m_paletteB.getPointer());
    expose(m_levelA, 0, 3, 5);
    expose(m_levelB, 1, 0, 2);
    app()->getCurrentXsheet()->notifyXsheetChanged();
    app()->getCurrentColumn()->setColumnIndex(1);
    app()->getCurrentFrame()->setFrame(0);
    app()->getPaletteController()->editLevelPalette();
    TUndoManager::manager()->reset();
    QCOMPARE(levelPalette()->getPalette(), m_paletteB.getPointer());
  }

  void cleanup() { TSelection::setCurrent(nullptr); }

  void viewerListsTheStylesAndFollowsTheHandle() {
    TPaletteHandle handle;
    PaletteViewer viewer;
    viewer.setPaletteHandle(&handle);
    QListWidget *list = viewer.findChild<QListWidget *>("PaletteStyleList");
    QCOMPARE(list->count(), 0);

    handle.setPalette(m_paletteA.getPointer(), 1);
    QCOMPARE(list->count(), 3);  // the empty style 0, "line", "fill"
    viewer.setViewMode(PaletteViewer::List);
    QVERIFY(list->item(1)->text().contains("line"));
    QVERIFY(list->item(2)->text().contains("fill"));
    QCOMPARE(list->currentItem(), list->item(1));
    QCOMPARE(viewer.findChild<QLabel *>("PaletteNameLabel")->text(), QString("A"));
    auto chipColor = [&](int row) {
      const QImage image = list->item(row)->icon().pixmap(16, 16).toImage();
      return QColor(image.pixel(8, 8));
    };
    QCOMPARE(chipColor(1), QColor(Qt::red));

    m_paletteA->getStyle(1)->setMainColor(TPixel32(0, 0, 255));
    handle.notifyColorStyleChanged(false);
    QCOMPARE(chipColor(1), QColor(Qt::blue));

    handle.setStyleIndex(2);
    QCOMPARE(list->currentItem(), list->item(2));

    handle.setPalette(m_paletteB.getPointer(), 1);
    QCOMPARE(viewer.findChild<QLabel *>("PaletteNameLabel")->text(), QString("B"));
  }

  void pickingAStyleMakesItCurrent() {
    TPaletteHandle handle;
    handle.setPalette(m_paletteA.getPointer(), 1);
    PaletteViewer viewer;
    viewer.setPaletteHandle(&handle);
    viewer.resize(300, 300);
    viewer.show();
    int switches = 0;
    connect(&handle, &TPaletteHandle::colorStyleSwitched, [&]() { ++switches; });
    clickStyle(&viewer, 2);
    QCOMPARE(handle.getStyleIndex(), 2);
    clickStyle(&viewer, 2);  // the current one again is announced too
    QCOMPARE(switches, 2);
  }

  void frozenPanelKeepsItsPalette() {
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentFrame()->setFrame(3);
    QCOMPARE(levelPalette()->getPalette(), m_paletteA.getPointer());

    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "LevelPalette"));
    auto *palettePanel = qobject_cast<PaletteViewerPanel *>(panel.get());
    QVERIFY(palettePanel);
    panel->resize(300, 300);
    panel->show();
    PaletteViewer *viewer = palettePanel->getPaletteViewer();
    QAction *save         = viewer->findChild<QAction *>("SavePaletteAction");
    QVERIFY(save && save->isEnabled());

    QTest::mouseClick(freezeButton(palettePanel), Qt::LeftButton);
    QVERIFY(palettePanel->isFrozen());
    QVERIFY(viewer->isFrozen());
    QVERIFY(!save->isEnabled());

    app()->getCurrentColumn()->setColumnIndex(1);
    app()->getCurrentFrame()->setFrame(0);
    QCOMPARE(levelPalette()->getPalette(), m_paletteB.getPointer());
    QCOMPARE(viewer->getPaletteHandle()->getPalette(), m_paletteA.getPointer());

    clickStyle(viewer, 2);
    QCOMPARE(app()->getPaletteController()->getCurrentPalette(), palettePanel->getPaletteHandle());
  }

  void freezingWithoutAPaletteIsRefused() {
    app()->getCurrentColumn()->setColumnIndex(3);  // an empty column: no level
    QVERIFY(!levelPalette()->getPalette());
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "LevelPalette"));
    auto *palettePanel = qobject_cast<PaletteViewerPanel *>(panel.get());
    panel->show();
    QTest::mouseClick(freezeButton(palettePanel), Qt::LeftButton);
    QVERIFY(!palettePanel->isFrozen());
    QVERIFY(!freezeButton(palettePanel)->isChecked());
  }

  void unfreezingGoesBackToTheFrozenLevel_data() {
    QTest::addColumn<int>("startFrame");
    QTest::addColumn<int>("expectedFrame");
    // Column 0 shows A only at rows 3-5.
    QTest::newRow("cell of the found column is empty") << 0 << 3;
    QTest::newRow("cell of the found column shows A") << 4 << 4;
  }
  void unfreezingGoesBackToTheFrozenLevel() {
    QFETCH(int, startFrame);
    QFETCH(int, expectedFrame);
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentFrame()->setFrame(3);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "LevelPalette"));
    auto *palettePanel = qobject_cast<PaletteViewerPanel *>(panel.get());
    panel->show();
    QTest::mouseClick(freezeButton(palettePanel), Qt::LeftButton);
    QVERIFY(palettePanel->isFrozen());

    app()->getCurrentColumn()->setColumnIndex(1);
    app()->getCurrentFrame()->setFrame(startFrame);
    TCellSelection cells(0, 1, 2, 1);
    app()->getCurrentSelection()->setSelection(&cells);
    QVERIFY(!cells.isEmpty());

    QTest::mouseClick(freezeButton(palettePanel), Qt::LeftButton);
    QVERIFY(!palettePanel->isFrozen());
    QCOMPARE(app()->getCurrentColumn()->getColumnIndex(), 0);
    QCOMPARE(app()->getCurrentFrame()->getFrame(), expectedFrame);
    QVERIFY(cells.isEmpty());
    QCOMPARE(app()->getCurrentLevel()->getLevel(), static_cast<TXshLevel *>(m_levelA));
    QCOMPARE(palettePanel->getPaletteViewer()->getPaletteHandle(), levelPalette());
    QCOMPARE(levelPalette()->getPalette(), m_paletteA.getPointer());
    app()->getCurrentSelection()->setSelection(nullptr);
  }

  void unfreezingWithoutUsersOfThePaletteShowsTheLevelPalette() {
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentFrame()->setFrame(3);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "LevelPalette"));
    auto *palettePanel = qobject_cast<PaletteViewerPanel *>(panel.get());
    panel->show();
    QTest::mouseClick(freezeButton(palettePanel), Qt::LeftButton);
    TXsheet *xsh = app()->getCurrentXsheet()->getXsheet();
    xsh->clearCells(3, 0, 3);
    app()->getCurrentColumn()->setColumnIndex(1);
    app()->getCurrentFrame()->setFrame(1);

    QTest::mouseClick(freezeButton(palettePanel), Qt::LeftButton);
    QVERIFY(!palettePanel->isFrozen());
    QCOMPARE(app()->getCurrentColumn()->getColumnIndex(), 1);
    QCOMPARE(app()->getCurrentFrame()->getFrame(), 1);
    QCOMPARE(palettePanel->getPaletteViewer()->getPaletteHandle(), levelPalette());
  }

  void sceneSwitchUnfreezesAVisiblePanel_data() {
    QTest::addColumn<bool>("hidden");
    QTest::newRow("visible") << false;
    QTest::newRow("hidden after being shown") << true;
  }
  void sceneSwitchUnfreezesAVisiblePanel() {
    QFETCH(bool, hidden);
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentFrame()->setFrame(3);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "LevelPalette"));
    auto *palettePanel = qobject_cast<PaletteViewerPanel *>(panel.get());
    panel->show();
    QTest::mouseClick(freezeButton(palettePanel), Qt::LeftButton);
    QVERIFY(palettePanel->isFrozen());
    if (hidden) panel->hide();

    app()->getCurrentScene()->setScene(new KravoScene());
    QCOMPARE(palettePanel->isFrozen(), hidden);
    if (hidden) return;  // it follows no scene switch while hidden
    QVERIFY(!palettePanel->getPaletteViewer()->isFrozen());
    QCOMPARE(palettePanel->getPaletteViewer()->getPaletteHandle(), levelPalette());
    QVERIFY(
        palettePanel->getPaletteViewer()->findChild<QAction *>("SavePaletteAction")->isEnabled());
    QCOMPARE(app()->getPaletteController()->getCurrentPalette(), levelPalette());
  }

  void resetUnfreezes() {
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentFrame()->setFrame(3);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "LevelPalette"));
    auto *palettePanel = qobject_cast<PaletteViewerPanel *>(panel.get());
    panel->show();
    QTest::mouseClick(freezeButton(palettePanel), Qt::LeftButton);
    panel->reset();
    QVERIFY(!palettePanel->isFrozen());
    QVERIFY(!freezeButton(palettePanel)->isChecked());
    QCOMPARE(palettePanel->getPaletteViewer()->getPaletteHandle(), levelPalette());
  }

  void viewTypeIsTheViewersViewMode() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "LevelPalette"));
    panel->setViewType(PaletteViewer::SmallChipsWithName);
    QCOMPARE(panel->getViewType(), 4);
    QCOMPARE(qobject_cast<PaletteViewerPanel *>(panel.get())->getPaletteViewer()->getViewMode(), 4);
    std::unique_ptr<TPanel> studio(TPanelFactory::createPanel(nullptr, "StudioPalette"));
    studio->setViewType(PaletteViewer::List);
    QCOMPARE(studio->getViewType(), 3);
  }

  // Click picks one style, Shift-click the run from the last click in page
  // order, Ctrl-click adds or takes away one; a run stays on the clicked
  // style's page. The styles picked are the current selection, which the
  // list shows, until another selection takes over or the palette changes.
  void severalStylesMakeOneStyleSelection() {
    TPaletteHandle &handle = *levelPalette();
    TPalette::Page *first = m_paletteA->getPage(0);
    for (int k = 0; k < 3; ++k) first->addStyle(TPixel32(k, k, k));  // ids 3, 4, 5
    TPalette::Page *second = m_paletteA->addPage(L"second");
    second->addStyle(TPixel32::Blue);  // id 6
    second->addStyle(TPixel32::Red);   // id 7
    handle.setPalette(m_paletteA.getPointer(), 1);
    PaletteViewer viewer;
    viewer.setPaletteHandle(&handle);
    viewer.setViewMode(PaletteViewer::List);
    viewer.resize(300, 400);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    const TStyleSelection &selection = viewer.getStyleSelection();
    QCOMPARE(shownSelected(&viewer), QList<int>({1}));  // the current style

    clickStyle(&viewer, 2);
    QVERIFY(selection.isCurrent());
    QCOMPARE(selectedIds(selection), QList<int>({2}));
    clickStyle(&viewer, 5, Qt::ShiftModifier);
    QCOMPARE(selectedIds(selection), QList<int>({2, 3, 4, 5}));
    QCOMPARE(handle.getStyleIndex(), 5);
    clickStyle(&viewer, 3, Qt::ControlModifier);
    QCOMPARE(selectedIds(selection), QList<int>({2, 4, 5}));
    clickStyle(&viewer, 1, Qt::ControlModifier);
    QCOMPARE(selectedIds(selection), QList<int>({1, 2, 4, 5}));
    QCOMPARE(shownSelected(&viewer), QList<int>({1, 2, 4, 5}));
    // From the last Ctrl-click (style 1) back to style 0.
    clickStyle(&viewer, 0, Qt::ShiftModifier);
    QCOMPARE(selectedIds(selection), QList<int>({0, 1}));

    // Shift on the other page runs from its own current place only.
    clickStyle(&viewer, 7, Qt::ShiftModifier);
    QCOMPARE(selection.getPageIndex(), 1);
    QCOMPARE(selectedIds(selection), QList<int>({7}));
    clickStyle(&viewer, 6, Qt::ShiftModifier);
    QCOMPARE(selectedIds(selection), QList<int>({6, 7}));
    QCOMPARE(shownSelected(&viewer), QList<int>({6, 7}));

    // A colour change keeps the selection; another selection empties it.
    handle.notifyColorStyleChanged(false);
    QCOMPARE(shownSelected(&viewer), QList<int>({6, 7}));
    StrokeSelection strokes;
    app()->getCurrentSelection()->setSelection(&strokes);
    QVERIFY(selection.isEmpty());
    QCOMPARE(shownSelected(&viewer), QList<int>({6}));  // the current style again

    // Picked for selected strokes, the style restyles them and they stay selected.
    int restyledWith                             = -1;
    PanelServices::instance().changeStrokesStyle = [&](StrokeSelection *, int style) {
      restyledWith = style;
    };
    CurrentStyleChangeCommand command;
    viewer.setChangeStyleCommand(&command);
    strokes.select(0, true);
    clickStyle(&viewer, 4);
    PanelServices::instance().changeStrokesStyle = nullptr;
    viewer.setChangeStyleCommand(nullptr);
    QCOMPARE(restyledWith, 4);
    QVERIFY(strokes.isCurrent());
    QVERIFY(selection.isEmpty());

    clickStyle(&viewer, 3);
    clickStyle(&viewer, 4, Qt::ShiftModifier);
    handle.setPalette(m_paletteB.getPointer(), 1);
    QVERIFY(selection.isEmpty());
    QCOMPARE(shownSelected(&viewer), QList<int>({1}));
  }

  void pickedStyleRestylesSelectedStrokes_data() {
    QTest::addColumn<bool>("withStrokes");
    QTest::newRow("strokes selected") << true;
    QTest::newRow("no stroke selected") << false;
  }
  void pickedStyleRestylesSelectedStrokes() {
    QFETCH(bool, withStrokes);
    int restyledWith                             = -1;
    PanelServices::instance().changeStrokesStyle = [&](StrokeSelection *, int style) {
      restyledWith = style;
    };
    StrokeSelection strokes;
    if (withStrokes) strokes.select(0, true);
    app()->getCurrentSelection()->setSelection(&strokes);
    levelPalette()->setStyleIndex(2);

    CurrentStyleChangeCommand command;
    QCOMPARE(command.onStyleChanged(), withStrokes);
    QCOMPARE(restyledWith, withStrokes ? 2 : -1);
    app()->getCurrentSelection()->setSelection(nullptr);
    PanelServices::instance().changeStrokesStyle = nullptr;
  }

  void studioPaletteListsThePaletteFiles() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("global/greys"));
    {
      TPaletteP palette(makePalette(L"Greys", TPixel32::Black));
      PaletteFile::save(TFilePath(folder.path() + "/global/greys/Greys.qsd"), palette.getPointer());
    }
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "StudioPalette"));
    auto *studioPanel = qobject_cast<StudioPaletteViewerPanel *>(panel.get());
    studioPanel->getStudioPaletteViewer()->setRootFolder(TFilePath(folder.path()));
    QTreeWidget *tree = panel->findChild<QTreeWidget *>("StudioPaletteTree");
    const QList<QTreeWidgetItem *> found =
        tree->findItems("Greys", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);

    emit tree->itemClicked(found.first(), 0);
    TPaletteHandle *handle = studioPanel->getStudioPaletteHandle();
    QVERIFY(handle->getPalette());
    QCOMPARE(handle->getPalette()->getPaletteName(), std::wstring(L"Greys"));
    // Choosing a palette there makes the studio handle the one the style editor edits.
    QCOMPARE(app()->getPaletteController()->getCurrentPalette(), handle);
    QCOMPARE(panel->findChild<QListWidget *>("PaletteStyleList")->count(), 3);
  }

  void styleEditorEditsTheCurrentStyleWithUndo() {
    levelPalette()->setStyleIndex(1);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "StyleEditor"));
    auto *editorPanel        = qobject_cast<StyleEditorPanel *>(panel.get());
    StyleEditor *editor      = editorPanel->getStyleEditor();
    RkGui::ColorField *field = editor->findChild<RkGui::ColorField *>("StyleColorField");
    QCOMPARE(field->getColor(), TPixel32::Blue);
    QVERIFY(field->isEnabled());

    int changes = 0;
    // The handle outlives this test; the counter's connection must not.
    QObject counter;
    connect(levelPalette(), &TPaletteHandle::colorStyleChanged, &counter, [&]() { ++changes; });
    field->findChild<QSpinBox *>("RedField")->setValue(200);
    QCOMPARE(m_paletteB->getStyle(1)->getMainColor(), TPixel32(200, 0, 255));
    QCOMPARE(changes, 1);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(m_paletteB->getStyle(1)->getMainColor(), TPixel32::Blue);
    QCOMPARE(field->getColor(), TPixel32::Blue);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(m_paletteB->getStyle(1)->getMainColor(), TPixel32(200, 0, 255));
  }

  void styleEditorDragIsOneUndoStep() {
    levelPalette()->setStyleIndex(1);
    StyleEditor editor(app()->getPaletteController());
    QSlider *green = editor.findChild<QSlider *>("GreenSlider");
    QList<bool> drags;
    QObject recorder;
    connect(levelPalette(), &TPaletteHandle::colorStyleChanged, &recorder,
            [&](bool dragging) { drags << dragging; });
    green->setSliderDown(true);
    green->setValue(10);
    green->setValue(20);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    green->setSliderDown(false);
    QCOMPARE(drags, (QList<bool>{true, true, false}));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QCOMPARE(m_paletteB->getStyle(1)->getMainColor(), TPixel32(0, 20, 255));
    TUndoManager::manager()->undo();
    QCOMPARE(m_paletteB->getStyle(1)->getMainColor(), TPixel32::Blue);
  }

  void styleEditorLeavesUneditableStylesAlone_data() {
    QTest::addColumn<int>("styleIndex");
    QTest::addColumn<bool>("locked");
    QTest::newRow("style 0") << 0 << false;
    QTest::newRow("locked palette") << 1 << true;
  }
  void styleEditorLeavesUneditableStylesAlone() {
    QFETCH(int, styleIndex);
    QFETCH(bool, locked);
    m_paletteB->setIsLocked(locked);
    levelPalette()->setStyleIndex(styleIndex);
    StyleEditor editor(app()->getPaletteController());
    RkGui::ColorField *field = editor.findChild<RkGui::ColorField *>("StyleColorField");
    QVERIFY(!field->isEnabled());
    const TPixel32 before = m_paletteB->getStyle(styleIndex)->getMainColor();
    emit field->colorChanged(TPixel32(1, 2, 3), false);
    QCOMPARE(m_paletteB->getStyle(styleIndex)->getMainColor(), before);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    m_paletteB->setIsLocked(false);
  }

  void styleEditorFollowsTheCurrentPalette() {
    StyleEditor editor(app()->getPaletteController());
    TPaletteHandle other;
    other.setPalette(m_paletteA.getPointer(), 1);
    app()->getPaletteController()->setCurrentPalette(&other);
    QCOMPARE(editor.getPaletteHandle(), &other);
    QCOMPARE(editor.findChild<RkGui::ColorField *>("StyleColorField")->getColor(), TPixel32::Red);
    app()->getPaletteController()->editLevelPalette();
    QCOMPARE(editor.getPaletteHandle(), levelPalette());
  }
};

QTEST_MAIN(PalettePanelsTest)
#include "tst_q_palettepanels.moc"
