#include "vectorinspector.h"

#include "multicolumnsortproxymodel.h"

#include "strokeselection.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "tselectionhandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum { InspectorColumnCount = 10, InspectorPointColumn = 6 };

// The stroke selection of the current tool; null when it has none.
StrokeSelection *inspectorStrokeSelection() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  return tool ? dynamic_cast<StrokeSelection *>(tool->getSelection()) : nullptr;
}

// The stroke a table row stands for: its column 0 read as an integer.
int inspectorRowStroke(const QAbstractItemModel *model, int row) {
  return model->index(row, 0).data(Qt::DisplayRole).toString().toInt();
}

}  // namespace

VectorInspectorPanel::VectorInspectorPanel(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags) {
  m_proxyModel    = new MultiColumnSortProxyModel(this);
  m_proxyGroupBox = new QFrame(this);
  m_proxyView     = new QTreeView(this);
  m_sourceModel   = new QStandardItemModel(0, InspectorColumnCount, this);
  m_emptyModel    = new QStandardItemModel(0, InspectorColumnCount, this);

  m_filterPatternLabel    = new QLabel(tr("&Filter pattern (example 0|1):"), this);
  m_filterSyntaxLabel     = new QLabel(tr("Filter &syntax:"), this);
  m_filterColumnLabel     = new QLabel(tr("Filter &column:"), this);
  m_filterPatternLineEdit = new QLineEdit(this);
  m_filterSyntaxComboBox  = new QComboBox(this);
  m_filterColumnComboBox  = new QComboBox(this);

  const QString headers[InspectorColumnCount] = {
      tr("Stroke Order"), tr("Group Id"), tr("Id"), tr("StyleId"), tr("Self Loop"),
      tr("Quad"),         tr("P"),        tr("x"),  tr("y"),       tr("Thickness")};
  const QString toolTips[InspectorColumnCount] = {
      tr("Order of the stroke in the sequence"),
      tr("Identifier for the group"),
      tr("Unique identifier for the stroke"),
      tr("The palette style index assigned to the stroke"),
      tr("Indicates if the stroke is a closed shape"),
      tr("Order of the quadratic equation in the sequence per stroke"),
      tr("This point is parameter P0, P1, or P2 in the Quad equation"),
      tr("X coordinate of the point"),
      tr("Y coordinate of the point"),
      tr("Thickness of the stroke at this point")};
  for (int c = 0; c < InspectorColumnCount; ++c) {
    for (QStandardItemModel *model : {m_sourceModel, m_emptyModel}) {
      model->setHeaderData(c, Qt::Horizontal, headers[c], Qt::EditRole);
      model->setHeaderData(c, Qt::Horizontal, toolTips[c], Qt::ToolTipRole);
    }
  }

  m_proxyModel->setSourceModel(m_sourceModel);
  m_proxyView->setRootIsDecorated(false);
  m_proxyView->setAlternatingRowColors(true);
  m_proxyView->setModel(m_proxyModel);
  m_proxyView->setSortingEnabled(true);
  m_proxyView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_proxyView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_proxyView->setContextMenuPolicy(Qt::CustomContextMenu);
  // Rows of one height let the view skip measuring every row of a large table.
  m_proxyView->setUniformRowHeights(true);

  m_filterSyntaxComboBox->addItem(tr("Regular expression"));
  m_filterSyntaxComboBox->addItem(tr("Wildcard"));
  m_filterSyntaxComboBox->addItem(tr("Fixed string"));
  for (const QString &header : headers) m_filterColumnComboBox->addItem(header);

  m_filterPatternLabel->setBuddy(m_filterPatternLineEdit);
  m_filterSyntaxLabel->setBuddy(m_filterSyntaxComboBox);
  m_filterColumnLabel->setBuddy(m_filterColumnComboBox);
  for (QLabel *label : {m_filterPatternLabel, m_filterSyntaxLabel, m_filterColumnLabel})
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_filterPatternLineEdit->setToolTip(m_filterPatternLabel->text().remove(QLatin1Char('&')));
  m_filterSyntaxComboBox->setToolTip(m_filterSyntaxLabel->text().remove(QLatin1Char('&')));
  m_filterColumnComboBox->setToolTip(m_filterColumnLabel->text().remove(QLatin1Char('&')));

  connect(m_proxyView, &QWidget::customContextMenuRequested, this,
          &VectorInspectorPanel::showContextMenu);
  connect(m_filterPatternLineEdit, &QLineEdit::textChanged, this,
          &VectorInspectorPanel::filterRegExpChanged);
  connect(m_filterSyntaxComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &VectorInspectorPanel::filterRegExpChanged);
  connect(m_filterColumnComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &VectorInspectorPanel::filterColumnChanged);
  connect(m_proxyView, &QAbstractItemView::clicked, this, &VectorInspectorPanel::onSelectedStroke);
  connect(m_proxyView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &VectorInspectorPanel::onVectorInspectorSelectionChanged);

  m_proxyGroupBox->setContentsMargins(0, 0, 0, 0);
  auto *grid = new QGridLayout(m_proxyGroupBox);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The labels keep clear of their fields.
  grid->setHorizontalSpacing(4);
  auto *scrollArea = new QScrollArea(m_proxyGroupBox);
  scrollArea->setWidgetResizable(true);
  scrollArea->setWidget(m_proxyView);
  m_proxyView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  grid->addWidget(scrollArea, 0, 0, 1, 3);
  grid->addWidget(m_filterPatternLabel, 1, 0, Qt::AlignRight);
  grid->addWidget(m_filterPatternLineEdit, 1, 1, 1, 2);
  grid->addWidget(m_filterSyntaxLabel, 2, 0, Qt::AlignRight);
  grid->addWidget(m_filterSyntaxComboBox, 2, 1, 1, 2);
  grid->addWidget(m_filterColumnLabel, 3, 0, Qt::AlignRight);
  grid->addWidget(m_filterColumnComboBox, 3, 1, 1, 2);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_proxyGroupBox, 1);

  m_proxyView->sortByColumn(0, Qt::AscendingOrder);
  // Every title shows whole, with the sort arrow, before any drawing fills the rows.
  QHeaderView *header = m_proxyView->header();
  for (int c = 0; c < InspectorColumnCount; ++c)
    header->resizeSection(c, std::max(header->sectionSize(c), header->sectionSizeHint(c)));
  m_filterColumnComboBox->setCurrentIndex(InspectorPointColumn);
  m_filterPatternLineEdit->setText(QStringLiteral("2"));
}

VectorInspectorPanel::~VectorInspectorPanel() {
  for (const QMetaObject::Connection &c : m_handleConnections) disconnect(c);
  watchImage(TVectorImageP());
}

void VectorInspectorPanel::watchImage(const TVectorImageP &image) {
  if (image == m_vectorImage) return;
  // Old connections would feed this panel another drawing's changes.
  for (const QMetaObject::Connection &c : m_imageConnections) disconnect(c);
  m_imageConnections.clear();
  m_vectorImage = image;
  TVectorImage *vi = m_vectorImage.getPointer();
  if (!vi) return;
  m_imageConnections = {
      connect(vi, &TVectorImage::changedStrokes, this, &VectorInspectorPanel::onChangedStrokes),
      connect(vi, &TVectorImage::enteredGroup, this, &VectorInspectorPanel::onEnteredGroup),
      connect(vi, &TVectorImage::exitedGroup, this, &VectorInspectorPanel::onExitedGroup),
      connect(vi, &TVectorImage::changedStrokeOrder, this,
              &VectorInspectorPanel::onStrokeOrderChanged),
      connect(vi, &TVectorImage::selectedAllStrokes, this,
              &VectorInspectorPanel::onSelectedAllStrokes)};
}

void VectorInspectorPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The window holding the panel, floating or docked, never shrinks below
  // what shows every label and field whole, at the style it is shown with.
  if (QWidget *frame = parentWidget()) frame->setMinimumSize(frame->minimumSizeHint());
  TApp *app = TApp::instance();
  for (const QMetaObject::Connection &c : m_handleConnections) disconnect(c);
  m_handleConnections = {
      connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched, this,
              &VectorInspectorPanel::onLevelSwitched),
      connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this,
              &VectorInspectorPanel::onLevelSwitched),
      connect(app->getCurrentSelection(), &TSelectionHandle::selectionChanged, this,
              &VectorInspectorPanel::onSelectionChanged),
      connect(app->getCurrentTool(), &ToolHandle::toolSwitched, this,
              &VectorInspectorPanel::onToolSwitched)};
  onLevelSwitched();
  onSelectionChanged();
}

void VectorInspectorPanel::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  for (const QMetaObject::Connection &c : m_handleConnections) disconnect(c);
  m_handleConnections.clear();
  watchImage(TVectorImageP());
}

void VectorInspectorPanel::contextMenuEvent(QContextMenuEvent *event) {
  QMenu menu(this);
  QAction *copy = menu.addAction(tr("Copy"));
  connect(copy, &QAction::triggered, this, &VectorInspectorPanel::copySelectedItemsToClipboard);
  menu.exec(event->globalPos());
}

void VectorInspectorPanel::showContextMenu(const QPoint &pos) {
  QMenu menu;
  QAction *copy = menu.addAction(tr("Copy"));
  connect(copy, &QAction::triggered, this, &VectorInspectorPanel::copySelectedItemsToClipboard);
  menu.exec(m_proxyView->viewport()->mapToGlobal(pos));
}

bool VectorInspectorPanel::isSelected(int index) const {
  return std::find(m_selectedStrokeIndexes.begin(), m_selectedStrokeIndexes.end(), index) !=
         m_selectedStrokeIndexes.end();
}

void VectorInspectorPanel::setSourceModel(QAbstractItemModel *model) {
  m_proxyModel->setSourceModel(model);
}

void VectorInspectorPanel::updateStrokeListData() {
  if (!m_vectorImage) return;
  // Filled while the proxy looks at an empty model: the proxy would
  // otherwise follow each of the many cell changes one by one.
  m_proxyModel->setSourceModel(m_emptyModel);
  m_vectorImage->getStrokeListData(parentWidget(), m_sourceModel);
  // Setting the source again rebuilds the proxy: filtered and sorted anew.
  m_proxyModel->setSourceModel(m_sourceModel);
}

void VectorInspectorPanel::onLevelSwitched() {
  TApp *app          = TApp::instance();
  m_currentImageType = app->getCurrentImageType();
  if (m_currentImageType == TImage::VECTOR) {
    TVectorImageP image;
    if (TXsheet *xsh = app->getCurrentXsheet()->getXsheet()) {
      const TXshCell cell = xsh->getCell(app->getCurrentFrame()->getFrame(),
                                         app->getCurrentColumn()->getColumnIndex(), true, true);
      image = TVectorImageP(cell.getImage(false, 0));
    }
    watchImage(image);
    if (m_vectorImage) {
      updateStrokeListData();
      for (int c = 1; c < m_proxyModel->columnCount(); ++c) m_proxyView->resizeColumnToContents(c);
      // The stroke order column keeps its width as the rows change, wide
      // enough for its title beside the sort arrow.
      m_proxyView->setColumnWidth(0, std::max(100, m_proxyView->header()->sectionSizeHint(0)));
    }
  } else {
    watchImage(TVectorImageP());
    setSourceModel(m_emptyModel);
  }
  update();
  changeWindowTitle();
}

void VectorInspectorPanel::changeWindowTitle() {
  TApp *app = TApp::instance();
  QString levelName;
  if (TXshSimpleLevel *level = app->getCurrentLevel()->getSimpleLevel())
    levelName = QString::fromStdWString(level->getName());
  QString frame;
  if (TFrameHandle *frameHandle = app->getCurrentFrame())
    frame = QString::number(frameHandle->getFrame() + 1);
  const QString title = QStringLiteral("Vector Inspector  ::  Level : ") + levelName +
                        QStringLiteral("  ::  Frame : ") + frame;
  QWidget *target = parentWidget() ? parentWidget() : this;
  target->setWindowTitle(title);
}

void VectorInspectorPanel::onToolSwitched() {
  if (m_currentImageType == TImage::VECTOR) setRowHighlighting();
}

void VectorInspectorPanel::onChangedStrokes() { updateStrokeListData(); }

void VectorInspectorPanel::onEnteredGroup() {
  updateStrokeListData();
  m_proxyView->clearSelection();
}

void VectorInspectorPanel::onExitedGroup() { updateStrokeListData(); }

void VectorInspectorPanel::onSelectedAllStrokes() { setRowHighlighting(); }

void VectorInspectorPanel::onSelectionChanged() {
  if (m_currentImageType != TImage::VECTOR || m_initiatedByVectorInspector) return;
  m_initiatedBySelectTool = true;
  setRowHighlighting();
  m_initiatedBySelectTool = false;
}

void VectorInspectorPanel::onSelectedStroke(const QModelIndex &) {
  m_selectingRowsForStroke = true;
  setRowHighlighting();
  m_selectingRowsForStroke = false;
}

void VectorInspectorPanel::selectRowsOfSelectedStrokes() {
  std::vector<int> strokes = m_selectedStrokeIndexes;
  std::sort(strokes.begin(), strokes.end());
  // One selection of merged row ranges: selecting row by row costs a merge
  // per row on a large table.
  QItemSelection rows;
  const int rowCount = m_proxyModel->rowCount();
  const int lastColumn = std::max(0, m_proxyModel->columnCount() - 1);
  int first = -1, rangeStart = -1;
  for (int r = 0; r <= rowCount; ++r) {
    const bool in = r < rowCount &&
                    std::binary_search(strokes.begin(), strokes.end(),
                                       inspectorRowStroke(m_proxyModel, r));
    if (in && rangeStart < 0) rangeStart = r;
    if (!in && rangeStart >= 0) {
      rows.select(m_proxyModel->index(rangeStart, 0), m_proxyModel->index(r - 1, lastColumn));
      if (first < 0) first = rangeStart;
      rangeStart = -1;
    }
  }
  if (rows.isEmpty()) return;
  m_proxyView->selectionModel()->select(rows,
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  m_proxyView->scrollTo(m_proxyModel->index(first, 0), QAbstractItemView::PositionAtTop);
}

void VectorInspectorPanel::setRowHighlighting() {
  QItemSelectionModel *selectionModel = m_proxyView->selectionModel();
  const bool wasBlocked               = selectionModel->blockSignals(true);
  selectionModel->clearSelection();
  m_proxyModel->invalidate();
  m_selectedStrokeIndexes.clear();

  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  if (tool && tool->getName() == "T_Selection") {
    if (auto *selection = dynamic_cast<StrokeSelection *>(tool->getSelection())) {
      const int rows = m_proxyModel->rowCount();
      // The stroke indexes in the selection below the row count, in order.
      for (int index : selection->getSelection()) {
        if (index >= rows) break;
        if (index >= 0) m_selectedStrokeIndexes.push_back(index);
      }
      if (m_selectedStrokeIndexes.empty())
        selectionModel->clearSelection();
      else
        selectRowsOfSelectedStrokes();
    }
  }
  selectionModel->blockSignals(wasBlocked);
  m_proxyView->viewport()->update();
}

void VectorInspectorPanel::onVectorInspectorSelectionChanged(const QItemSelection &selected,
                                                             const QItemSelection &deselected) {
  if (m_strokeOrderChangedInProgress || m_initiatedBySelectTool || m_selectingRowsForStroke)
    return;
  m_initiatedByVectorInspector = true;
  updateSelectToolSelectedRows(selected, deselected);
  m_initiatedByVectorInspector = false;
}

void VectorInspectorPanel::updateSelectToolSelectedRows(const QItemSelection &selected,
                                                        const QItemSelection &deselected) {
  StrokeSelection *selection = inspectorStrokeSelection();
  if (!selection) return;
  const bool wasBlocked = m_proxyView->blockSignals(true);
  for (const QModelIndex &index : selected.indexes()) {
    if (index.column() != 0) continue;
    selection->select(index.data(Qt::DisplayRole).toString().toInt(), true);
    selection->notifyView();
  }
  int previous = -1;
  bool havePrevious = false;
  for (const QModelIndex &index : deselected.indexes()) {
    if (index.column() != 0) continue;
    const int stroke = index.data(Qt::DisplayRole).toString().toInt();
    if (havePrevious && stroke == previous) continue;
    previous     = stroke;
    havePrevious = true;
    selection->select(stroke, false);
    selection->notifyView();
  }
  m_proxyView->blockSignals(wasBlocked);
}

void VectorInspectorPanel::onStrokeOrderChanged(int fromIndex, int, int moveBefore, bool) {
  m_strokeOrderChangedInProgress = true;
  StrokeSelection *selection     = inspectorStrokeSelection();
  if (selection) selection->notifyView();
  updateStrokeListData();
  std::vector<int> indexes;
  if (selection) indexes.assign(selection->getSelection().begin(), selection->getSelection().end());

  m_proxyView->clearSelection();

  int offset = moveBefore - fromIndex;
  if (fromIndex < moveBefore) --offset;
  const int rows = m_proxyModel->rowCount();
  m_selectedStrokeIndexes.clear();
  if (offset < 0) {
    int floor = 0;
    for (int index : indexes) {
      int moved = index + offset;
      if (moved < floor) moved = floor++;
      m_selectedStrokeIndexes.push_back(moved);
    }
  } else {
    int ceiling = rows - 1;
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
      int moved = *it + offset;
      if (moved > ceiling) moved = ceiling--;
      m_selectedStrokeIndexes.push_back(moved);
    }
  }
  selectRowsOfSelectedStrokes();
  m_strokeOrderChangedInProgress = false;
}

void VectorInspectorPanel::filterRegExpChanged() {
  QString pattern = m_filterPatternLineEdit->text();
  switch (m_filterSyntaxComboBox->currentIndex()) {
  case 1:
    pattern = QRegularExpression::wildcardToRegularExpression(QLatin1Char('*') + pattern +
                                                              QLatin1Char('*'));
    break;
  case 2:
    pattern = QRegularExpression::escape(pattern);
    break;
  default:
    break;
  }
  m_proxyModel->setFilterRegularExpression(
      QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
  setRowHighlighting();
}

void VectorInspectorPanel::filterColumnChanged() {
  m_proxyModel->setFilterKeyColumn(m_filterColumnComboBox->currentIndex());
}

void VectorInspectorPanel::copySelectedItemsToClipboard() {
  QMap<int, QString> lines;
  for (const QModelIndex &index : m_proxyView->selectionModel()->selectedIndexes())
    lines[index.row()] += index.data(Qt::DisplayRole).toString() + QLatin1Char('\t');
  QString text;
  for (const QString &line : lines) text += line.trimmed() + QLatin1Char('\n');
  QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
