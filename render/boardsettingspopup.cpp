#include "boardsettingspopup.h"

#include "boardpresets.h"
#include "tapp.h"

#include "boardpainter.h"
#include "kravoscene.h"
#include "movierenderer.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"

#include "genericfilepopups.h"

#include "checkbox.h"
#include "colorfield.h"
#include "filefield.h"
#include "intlineedit.h"
#include "lineedit.h"

#include "tsystem.h"
#include "tundo.h"

#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

bool boardEditorSameItem(const BoardItem &a, const BoardItem &b) {
  return a.m_name == b.m_name && a.m_type == b.m_type && a.m_rect == b.m_rect &&
         a.m_maximumFontSize == b.m_maximumFontSize && a.m_color == b.m_color &&
         a.m_font == b.m_font && a.m_text == b.m_text && a.m_imgPath == b.m_imgPath &&
         a.m_imgARMode == b.m_imgARMode;
}

bool boardEditorSameBoard(const BoardSettings &a, const BoardSettings &b) {
  if (a.m_active != b.m_active || a.m_duration != b.m_duration ||
      a.m_items.size() != b.m_items.size())
    return false;
  for (int i = 0; i < a.m_items.size(); ++i)
    if (!boardEditorSameItem(a.m_items[i], b.m_items[i])) return false;
  return true;
}

BoardSettings *boardEditorSceneBoard() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->getProperties()->getOutputProperties()->getBoardSettings() : nullptr;
}

// The board lives in the scene's output settings; the history is reset when
// another scene is loaded, so a record always acts on the scene it was made in.
class BoardEditorUndo final : public TUndo {
  BoardSettings m_old, m_new;

  static void apply(const BoardSettings &board) {
    BoardSettings *target = boardEditorSceneBoard();
    if (!target) return;
    *target = board;
    TApp::instance()->getCurrentScene()->notifySceneChanged(true);
  }

public:
  BoardEditorUndo(const BoardSettings &oldBoard, const BoardSettings &newBoard)
      : m_old(oldBoard), m_new(newBoard) {}

  void undo() const override { apply(m_old); }
  void redo() const override { apply(m_new); }
  int getSize() const override {
    return int(sizeof(*this) + (m_old.m_items.size() + m_new.m_items.size()) * sizeof(BoardItem));
  }
  QString getHistoryString() override { return QObject::tr("Edit Clapperboard"); }
};

// The picture of the board with the items' frames; the current item's frame
// can be moved and resized by its corners, always inside the board.
class BoardEditorView final : public QWidget {
public:
  std::function<void(int)> m_onItemPressed;
  std::function<void(int, const QRectF &)> m_onRectEdited;

  explicit BoardEditorView(QWidget *parent) : QWidget(parent) {
    setMinimumSize(320, 180);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
  }

  void setBoard(const QImage &picture, const QList<QRectF> &rects, int current) {
    m_picture = picture;
    m_scaled  = QImage();
    m_rects   = rects;
    m_current = current;
    m_drag    = None;
    QWidget::update();
  }

  // Where the board is drawn: as large as fits, centred, in its aspect ratio.
  QRectF boardArea() const {
    const QSizeF board = m_picture.isNull() ? QSizeF(16, 9) : QSizeF(m_picture.size());
    const QSizeF fit   = board.scaled(QSizeF(size()) - QSizeF(16, 16), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
  }

  QRectF toWidget(const QRectF &ratios) const {
    const QRectF area = boardArea();
    return QRectF(area.x() + ratios.x() * area.width(), area.y() + ratios.y() * area.height(),
                  ratios.width() * area.width(), ratios.height() * area.height());
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(64, 64, 64));
    const QRectF area = boardArea();
    if (m_picture.isNull())
      p.fillRect(area, Qt::white);
    else {
      // Scaled once per size: a drag repaints often.
      const QSize shown = area.size().toSize();
      if (m_scaled.size() != shown)
        m_scaled = m_picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      p.drawImage(area.topLeft(), m_scaled);
    }
    for (int i = 0; i < m_rects.size(); ++i) {
      if (i == m_current) continue;
      p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
      p.drawRect(toWidget(m_rects[i]));
    }
    if (m_current < 0 || m_current >= m_rects.size()) return;
    const QRectF r = toWidget(m_rects[m_current]);
    p.setPen(QPen(QColor(255, 140, 0), 2));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 140, 0));
    for (const QPointF &c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
      p.drawRect(QRectF(c - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle)));
  }

  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() != Qt::LeftButton) return;
    m_drag = None;
    if (m_current >= 0 && m_current < m_rects.size()) m_drag = dragAt(event->pos(), m_current);
    if (m_drag == None) {
      // Later items are drawn over earlier ones: the topmost one is picked.
      for (int i = m_rects.size() - 1; i >= 0; --i)
        if (toWidget(m_rects[i]).contains(event->pos())) {
          m_current = i;
          if (m_onItemPressed) m_onItemPressed(i);
          m_drag = Move;
          break;
        }
    }
    if (m_drag == None) return;
    m_pressPos  = event->pos();
    m_startRect = m_rects[m_current];
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    if (m_drag == None) {
      updateCursor(event->pos());
      return;
    }
    const QRectF area = boardArea();
    if (area.isEmpty()) return;
    const double dx = (event->pos().x() - m_pressPos.x()) / area.width();
    const double dy = (event->pos().y() - m_pressPos.y()) / area.height();
    m_rects[m_current] = draggedRect(dx, dy);
    QWidget::update();
  }

  void mouseReleaseEvent(QMouseEvent *event) override {
    if (m_drag == None || event->button() != Qt::LeftButton) return;
    m_drag = None;
    const QRectF edited = m_rects[m_current];
    if (edited != m_startRect && m_onRectEdited) m_onRectEdited(m_current, edited);
  }

private:
  enum Drag { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };
  static constexpr double kHandle  = 8;
  static constexpr double kMinSide = 0.02;

  Drag dragAt(const QPoint &pos, int index) const {
    const QRectF r = toWidget(m_rects[index]);
    auto near = [&](const QPointF &c) {
      return std::abs(pos.x() - c.x()) <= kHandle && std::abs(pos.y() - c.y()) <= kHandle;
    };
    if (near(r.topLeft())) return TopLeft;
    if (near(r.topRight())) return TopRight;
    if (near(r.bottomLeft())) return BottomLeft;
    if (near(r.bottomRight())) return BottomRight;
    return r.contains(pos) ? Move : None;
  }

  void updateCursor(const QPoint &pos) {
    Drag drag = None;
    if (m_current >= 0 && m_current < m_rects.size()) drag = dragAt(pos, m_current);
    switch (drag) {
    case Move: setCursor(Qt::SizeAllCursor); break;
    case TopLeft:
    case BottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case TopRight:
    case BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    default: unsetCursor();
    }
  }

  // The rectangle at the start of the drag, moved or resized by the pointer's
  // travel (ratios of the board) and kept inside the board.
  QRectF draggedRect(double dx, double dy) const {
    const QRectF s = m_startRect;
    if (m_drag == Move) {
      const double x = std::clamp(s.x() + dx, 0.0, std::max(0.0, 1.0 - s.width()));
      const double y = std::clamp(s.y() + dy, 0.0, std::max(0.0, 1.0 - s.height()));
      return QRectF(x, y, s.width(), s.height());
    }
    double left = s.left(), right = s.right(), top = s.top(), bottom = s.bottom();
    if (m_drag == TopLeft || m_drag == BottomLeft)
      left = std::clamp(left + dx, 0.0, right - kMinSide);
    else
      right = std::clamp(right + dx, left + kMinSide, 1.0);
    if (m_drag == TopLeft || m_drag == TopRight)
      top = std::clamp(top + dy, 0.0, bottom - kMinSide);
    else
      bottom = std::clamp(bottom + dy, top + kMinSide, 1.0);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
  }

  QImage m_picture, m_scaled;
  QList<QRectF> m_rects;
  int m_current = -1;
  Drag m_drag   = None;
  QPoint m_pressPos;
  QRectF m_startRect;
};

QColor boardEditorQColor(const TPixel32 &c) { return QColor(c.r, c.g, c.b, c.m); }
TPixel32 boardEditorPixel(const QColor &c) { return TPixel32(c.red(), c.green(), c.blue(), c.alpha()); }

// Frames the board stands before: the output range at its step, else the
// whole scene at that step.
int boardEditorFrameCount(KravoScene *scene, const TOutputProperties &op) {
  int r0 = 0, r1 = -1, step = 1;
  const bool hasRange = op.getRange(r0, r1, step);
  step = std::max(1, step);
  if (hasRange && r1 >= r0) return (r1 - r0) / step + 1;
  return (scene->getFrameCount() + step - 1) / step;
}

}  // namespace

class BoardSettingsPopup::Imp {
public:
  BoardSettingsPopup *m_popup;
  RkGui::IntLineEdit *m_durationFld;
  QListWidget *m_itemList;
  QPushButton *m_addBtn, *m_removeBtn, *m_upBtn, *m_downBtn;
  QGroupBox *m_itemBox;
  RkGui::LineEdit *m_nameFld;
  QComboBox *m_typeCombo;
  RkGui::LineEdit *m_textFld;
  RkGui::IntLineEdit *m_fontSizeFld;
  QFontComboBox *m_fontCombo;
  RkGui::CheckBox *m_boldCB, *m_italicCB;
  RkGui::ColorField *m_colorFld;
  RkGui::FileField *m_imagePathFld;
  QComboBox *m_arModeCombo;
  BoardEditorView *m_view;
  int m_current     = -1;
  bool m_updating   = false;
  bool m_committing = false;  // the scene's change signal is our own

  explicit Imp(BoardSettingsPopup *popup) : m_popup(popup) {}

  void build();
  void refresh();
  void refreshPicture(const BoardSettings &board);

  // Makes newBoard the scene's board through one undo record; nothing when
  // it equals the present one. current: the item shown afterwards.
  void commit(const BoardSettings &newBoard, int current);
  void editCurrentItem(const std::function<void(BoardItem &)> &edit);

  void addItem();
  void removeItem();
  void moveItem(int offset);
  void savePreset();
  void loadPreset();
};

void BoardSettingsPopup::Imp::build() {
  QWidget *parent = m_popup;

  m_durationFld = new RkGui::IntLineEdit(parent, 0, 0, 100000);
  m_durationFld->setObjectName("durationFld");

  m_itemList = new QListWidget(parent);
  m_itemList->setObjectName("itemList");
  m_addBtn = new QPushButton(tr("Add"), parent);
  m_addBtn->setObjectName("addItemBtn");
  m_removeBtn = new QPushButton(tr("Remove"), parent);
  m_removeBtn->setObjectName("removeItemBtn");
  m_upBtn = new QPushButton(tr("Move Up"), parent);
  m_upBtn->setObjectName("moveUpBtn");
  m_downBtn = new QPushButton(tr("Move Down"), parent);
  m_downBtn->setObjectName("moveDownBtn");

  m_itemBox = new QGroupBox(tr("Item"), parent);
  m_nameFld = new RkGui::LineEdit(m_itemBox);
  m_nameFld->setObjectName("itemNameFld");
  m_typeCombo = new QComboBox(m_itemBox);
  m_typeCombo->setObjectName("itemTypeCombo");
  for (int t = 0; t < BoardItem::TypeCount; ++t)
    m_typeCombo->addItem(typeName(BoardItem::Type(t)), t);
  m_textFld = new RkGui::LineEdit(m_itemBox);
  m_textFld->setObjectName("itemTextFld");
  m_fontSizeFld = new RkGui::IntLineEdit(m_itemBox, 300, 1, 10000);
  m_fontSizeFld->setObjectName("itemMaxFontSizeFld");
  m_fontCombo = new QFontComboBox(m_itemBox);
  m_fontCombo->setObjectName("itemFontCombo");
  m_boldCB = new RkGui::CheckBox(tr("Bold"), m_itemBox);
  m_boldCB->setObjectName("itemBoldCB");
  m_italicCB = new RkGui::CheckBox(tr("Italic"), m_itemBox);
  m_italicCB->setObjectName("itemItalicCB");
  m_colorFld = new RkGui::ColorField(m_itemBox, true, TPixel32::Black, 32, false);
  m_colorFld->setObjectName("itemColorFld");
  m_imagePathFld = new RkGui::FileField(m_itemBox);
  m_imagePathFld->setObjectName("itemImagePathFld");
  m_imagePathFld->setFileMode(QFileDialog::ExistingFile);
  m_imagePathFld->setFilters({"png", "jpg", "jpeg", "bmp", "tif", "tiff", "tga"});
  m_arModeCombo = new QComboBox(m_itemBox);
  m_arModeCombo->setObjectName("itemImageARModeCombo");
  m_arModeCombo->addItem(tr("Ignore Aspect Ratio"), int(Qt::IgnoreAspectRatio));
  m_arModeCombo->addItem(tr("Keep Aspect Ratio"), int(Qt::KeepAspectRatio));
  m_arModeCombo->addItem(tr("Keep Aspect Ratio By Expanding"),
                         int(Qt::KeepAspectRatioByExpanding));

  m_view = new BoardEditorView(parent);
  m_view->setObjectName("boardView");

  QPushButton *saveBtn = new QPushButton(tr("Save Preset As..."), parent);
  saveBtn->setObjectName("savePresetBtn");
  QPushButton *loadBtn = new QPushButton(tr("Load Preset..."), parent);
  loadBtn->setObjectName("loadPresetBtn");
  QPushButton *closeBtn = new QPushButton(tr("Close"), parent);
  closeBtn->setObjectName("closeBtn");

  // Item editor rows.
  QGridLayout *itemLay = new QGridLayout(m_itemBox);
  int row = 0;
  auto addRow = [&](const QString &label, QWidget *w) {
    itemLay->addWidget(new QLabel(label, m_itemBox), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    itemLay->addWidget(w, row++, 1);
  };
  addRow(tr("Name:"), m_nameFld);
  addRow(tr("Type:"), m_typeCombo);
  addRow(tr("Text:"), m_textFld);
  addRow(tr("Maximum Font Size:"), m_fontSizeFld);
  addRow(tr("Font:"), m_fontCombo);
  QHBoxLayout *styleLay = new QHBoxLayout();
  styleLay->setMargin(0);
  styleLay->addWidget(m_boldCB);
  styleLay->addWidget(m_italicCB);
  styleLay->addStretch(1);
  itemLay->addLayout(styleLay, row++, 1);
  addRow(tr("Color:"), m_colorFld);
  addRow(tr("Image:"), m_imagePathFld);
  addRow(tr("Image Fit:"), m_arModeCombo);
  itemLay->setColumnStretch(1, 1);

  QHBoxLayout *durationLay = new QHBoxLayout();
  durationLay->addWidget(new QLabel(tr("Duration (frames):"), parent));
  durationLay->addWidget(m_durationFld);
  durationLay->addStretch(1);

  QHBoxLayout *listBtnLay = new QHBoxLayout();
  for (QPushButton *b : {m_addBtn, m_removeBtn, m_upBtn, m_downBtn}) listBtnLay->addWidget(b);

  QVBoxLayout *leftLay = new QVBoxLayout();
  leftLay->addLayout(durationLay);
  leftLay->addWidget(new QLabel(tr("Items:"), parent));
  leftLay->addWidget(m_itemList, 1);
  leftLay->addLayout(listBtnLay);
  leftLay->addWidget(m_itemBox);

  QHBoxLayout *mainLay = new QHBoxLayout();
  mainLay->setMargin(5);
  mainLay->setSpacing(8);
  mainLay->addLayout(leftLay);
  mainLay->addWidget(m_view, 1);
  m_popup->m_topLayout->addLayout(mainLay);
  m_popup->addButtonBarWidget(saveBtn, loadBtn, closeBtn);

  // Signals that come from the user only, so reloading the fields edits nothing.
  QObject::connect(m_durationFld, &QLineEdit::editingFinished, m_popup, [this] {
    BoardSettings *board = boardEditorSceneBoard();
    if (m_updating || !board) return;
    BoardSettings edited = *board;
    edited.m_duration    = m_durationFld->getValue();
    commit(edited, m_current);
  });
  QObject::connect(m_itemList, &QListWidget::currentRowChanged, m_popup, [this](int row) {
    if (m_updating) return;
    m_popup->setCurrentItem(row);
  });
  QObject::connect(m_addBtn, &QPushButton::clicked, m_popup, [this] { addItem(); });
  QObject::connect(m_removeBtn, &QPushButton::clicked, m_popup, [this] { removeItem(); });
  QObject::connect(m_upBtn, &QPushButton::clicked, m_popup, [this] { moveItem(-1); });
  QObject::connect(m_downBtn, &QPushButton::clicked, m_popup, [this] { moveItem(1); });

  QObject::connect(m_nameFld, &QLineEdit::editingFinished, m_popup, [this] {
    const QString name = m_nameFld->text();
    editCurrentItem([&](BoardItem &item) { item.m_name = name; });
  });
  QObject::connect(m_typeCombo, QOverload<int>::of(&QComboBox::activated), m_popup, [this](int i) {
    const auto type = BoardItem::Type(m_typeCombo->itemData(i).toInt());
    editCurrentItem([&](BoardItem &item) { item.m_type = type; });
  });
  QObject::connect(m_textFld, &QLineEdit::editingFinished, m_popup, [this] {
    const QString text = m_textFld->text();
    editCurrentItem([&](BoardItem &item) { item.m_text = text; });
  });
  QObject::connect(m_fontSizeFld, &QLineEdit::editingFinished, m_popup, [this] {
    const int size = m_fontSizeFld->getValue();
    editCurrentItem([&](BoardItem &item) { item.m_maximumFontSize = size; });
  });
  QObject::connect(m_fontCombo, QOverload<int>::of(&QComboBox::activated), m_popup, [this] {
    const QString family = m_fontCombo->currentFont().family();
    editCurrentItem([&](BoardItem &item) { item.m_font.setFamily(family); });
  });
  QObject::connect(m_boldCB, &QCheckBox::clicked, m_popup, [this](bool on) {
    editCurrentItem([&](BoardItem &item) { item.m_font.setBold(on); });
  });
  QObject::connect(m_italicCB, &QCheckBox::clicked, m_popup, [this](bool on) {
    editCurrentItem([&](BoardItem &item) { item.m_font.setItalic(on); });
  });
  QObject::connect(m_colorFld, &RkGui::ColorField::colorChanged, m_popup,
                   [this](const TPixel32 &color, bool isDragging) {
                     // A slider being dragged makes one record when it is let go.
                     if (isDragging) return;
                     editCurrentItem([&](BoardItem &item) { item.m_color = boardEditorQColor(color); });
                   });
  QObject::connect(m_imagePathFld, &RkGui::FileField::pathChanged, m_popup, [this] {
    const TFilePath path(m_imagePathFld->getPath());
    editCurrentItem([&](BoardItem &item) { item.m_imgPath = path; });
  });
  QObject::connect(m_arModeCombo, QOverload<int>::of(&QComboBox::activated), m_popup,
                   [this](int i) {
                     const auto mode = Qt::AspectRatioMode(m_arModeCombo->itemData(i).toInt());
                     editCurrentItem([&](BoardItem &item) { item.m_imgARMode = mode; });
                   });

  m_view->m_onItemPressed = [this](int index) { m_popup->setCurrentItem(index); };
  m_view->m_onRectEdited  = [this](int index, const QRectF &rect) {
    BoardSettings *board = boardEditorSceneBoard();
    if (!board || index < 0 || index >= board->m_items.size()) return;
    BoardSettings edited          = *board;
    edited.m_items[index].m_rect = rect;
    commit(edited, index);
  };

  QObject::connect(saveBtn, &QPushButton::clicked, m_popup, [this] { savePreset(); });
  QObject::connect(loadBtn, &QPushButton::clicked, m_popup, [this] { loadPreset(); });
  QObject::connect(closeBtn, &QPushButton::clicked, m_popup, &QDialog::close);

  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  auto follow               = [this] {
    if (m_popup->isVisible() && !m_committing) refresh();
  };
  QObject::connect(sceneHandle, &TSceneHandle::sceneChanged, m_popup, follow);
  QObject::connect(sceneHandle, &TSceneHandle::sceneSwitched, m_popup, follow);
}

void BoardSettingsPopup::Imp::refresh() {
  BoardSettings *board = boardEditorSceneBoard();
  const BoardSettings shown = board ? *board : BoardSettings();
  m_updating                = true;
  const int count           = shown.m_items.size();
  m_current                 = count == 0 ? -1 : std::clamp(m_current, 0, count - 1);

  m_durationFld->setValue(shown.m_duration);
  // The list is rebuilt only when the names changed: a click on it refreshes
  // the editor from inside the list's own signal.
  bool sameNames = m_itemList->count() == count;
  for (int i = 0; sameNames && i < count; ++i)
    sameNames = m_itemList->item(i)->text() == shown.m_items[i].m_name;
  if (!sameNames) {
    m_itemList->clear();
    for (const BoardItem &item : shown.m_items) m_itemList->addItem(item.m_name);
  }
  m_itemList->setCurrentRow(m_current);

  m_durationFld->setEnabled(board != nullptr);
  m_addBtn->setEnabled(board != nullptr);
  m_removeBtn->setEnabled(m_current >= 0);
  m_upBtn->setEnabled(m_current > 0);
  m_downBtn->setEnabled(m_current >= 0 && m_current < count - 1);
  m_itemBox->setEnabled(m_current >= 0);

  const BoardItem item = m_current >= 0 ? shown.m_items[m_current] : BoardItem();
  const bool isImage   = item.m_type == BoardItem::Image;
  m_nameFld->setText(item.m_name);
  m_typeCombo->setCurrentIndex(m_typeCombo->findData(int(item.m_type)));
  m_textFld->setText(item.m_text);
  m_textFld->setEnabled(item.m_type == BoardItem::FreeText);
  m_fontSizeFld->setValue(item.m_maximumFontSize);
  m_fontCombo->setCurrentFont(item.m_font);
  m_boldCB->setChecked(item.m_font.bold());
  m_italicCB->setChecked(item.m_font.italic());
  m_colorFld->setColor(boardEditorPixel(item.m_color));
  for (QWidget *w : std::initializer_list<QWidget *>{m_fontSizeFld, m_fontCombo, m_boldCB,
                                                     m_italicCB, m_colorFld})
    w->setEnabled(!isImage);
  m_imagePathFld->setPath(item.m_imgPath.getQString());
  m_imagePathFld->setEnabled(isImage);
  m_arModeCombo->setCurrentIndex(m_arModeCombo->findData(int(item.m_imgARMode)));
  m_arModeCombo->setEnabled(isImage);
  m_updating = false;

  refreshPicture(shown);
}

void BoardSettingsPopup::Imp::refreshPicture(const BoardSettings &board) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  QImage picture;
  if (scene) {
    // The board is drawn at the size of the frames it stands before; very
    // large cameras are drawn smaller, which the editor cannot tell apart.
    QSize size(1920, 1080);
    if (TCamera *camera = scene->getCurrentCamera())
      size = QSize(camera->getRes().lx, camera->getRes().ly);
    if (size.isEmpty()) size = QSize(1920, 1080);
    if (std::max(size.width(), size.height()) > 4096)
      size.scale(4096, 4096, Qt::KeepAspectRatio);
    const TOutputProperties &op = *scene->getProperties()->getOutputProperties();
    const BoardContext context  = BoardContext::fromScene(
        scene, getSceneOutputPath(scene, op), boardEditorFrameCount(scene, op));
    picture = paintBoard(board, size, context);
  }
  QList<QRectF> rects;
  for (const BoardItem &item : board.m_items) rects << item.m_rect;
  m_view->setBoard(picture, rects, m_current);
}

void BoardSettingsPopup::Imp::commit(const BoardSettings &newBoard, int current) {
  BoardSettings *board = boardEditorSceneBoard();
  if (!board) return;
  m_current = current;
  if (boardEditorSameBoard(*board, newBoard)) {
    refresh();
    return;
  }
  const BoardSettings oldBoard = *board;
  *board                       = newBoard;
  TUndoManager::manager()->add(new BoardEditorUndo(oldBoard, newBoard));
  m_committing = true;
  TApp::instance()->getCurrentScene()->notifySceneChanged(true);
  m_committing = false;
  refresh();
}

void BoardSettingsPopup::Imp::editCurrentItem(const std::function<void(BoardItem &)> &edit) {
  BoardSettings *board = boardEditorSceneBoard();
  if (m_updating || !board || m_current < 0 || m_current >= board->m_items.size()) return;
  BoardSettings edited = *board;
  edit(edited.m_items[m_current]);
  commit(edited, m_current);
}

void BoardSettingsPopup::Imp::addItem() {
  BoardSettings *board = boardEditorSceneBoard();
  if (!board) return;
  BoardSettings edited = *board;
  BoardItem item;
  item.m_name = tr("Item");
  item.m_text = tr("Text");
  // After the current item, else at the end.
  const int at = m_current >= 0 ? m_current + 1 : edited.m_items.size();
  edited.m_items.insert(at, item);
  commit(edited, at);
}

void BoardSettingsPopup::Imp::removeItem() {
  BoardSettings *board = boardEditorSceneBoard();
  if (!board || m_current < 0 || m_current >= board->m_items.size()) return;
  BoardSettings edited = *board;
  edited.m_items.removeAt(m_current);
  commit(edited, std::min(m_current, edited.m_items.size() - 1));
}

void BoardSettingsPopup::Imp::moveItem(int offset) {
  BoardSettings *board = boardEditorSceneBoard();
  if (!board || m_current < 0 || m_current >= board->m_items.size()) return;
  const int to = m_current + offset;
  if (to < 0 || to >= board->m_items.size()) return;
  BoardSettings edited = *board;
  edited.m_items.move(m_current, to);
  commit(edited, to);
}

void BoardSettingsPopup::Imp::savePreset() {
  BoardSettings *board = boardEditorSceneBoard();
  if (!board) return;
  KravoScene *scene      = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath folder = BoardPresets::defaultFolder(scene);
  if (!folder.isEmpty()) QDir().mkpath(folder.getQString());

  GenericSaveFilePopup popup(tr("Save Clapperboard Preset"));
  popup.setFilterTypes({BoardPresets::fileType()});
  if (!folder.isEmpty()) popup.setFolder(folder);
  const TFilePath path = popup.getPath();
  if (path.isEmpty()) return;
  QString error;
  if (!BoardPresets::save(path, *board, &error))
    RkGui::error(tr("The clapperboard preset could not be saved.\n%1").arg(error));
}

void BoardSettingsPopup::Imp::loadPreset() {
  BoardSettings *board = boardEditorSceneBoard();
  if (!board) return;
  KravoScene *scene      = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath folder = BoardPresets::defaultFolder(scene);

  GenericLoadFilePopup popup(tr("Load Clapperboard Preset"));
  popup.setFilterTypes({BoardPresets::fileType()});
  if (!folder.isEmpty() && QDir(folder.getQString()).exists()) popup.setFolder(folder);
  const TFilePath path = popup.getPath();
  if (path.isEmpty()) return;

  BoardSettings loaded = *board;
  QString error;
  if (!BoardPresets::load(path, &loaded, &error)) {
    RkGui::error(tr("The clapperboard preset could not be loaded.\n%1").arg(error));
    return;
  }
  // The board may also be in use; an empty one has nothing to lose.
  if (!board->m_items.isEmpty() &&
      RkGui::MsgBox(tr("The clapperboard has items. Replace them with the preset?"),
                    tr("Replace"), tr("Cancel")) != 1)
    return;
  commit(loaded, loaded.m_items.isEmpty() ? -1 : 0);
}

//-----------------------------------------------------------------------------

BoardSettingsPopup::BoardSettingsPopup(QWidget *parent)
    : RkGui::Dialog(parent, true, false, "ClapperboardSettings"), m_imp(new Imp(this)) {
  setWindowTitle(tr("Clapperboard Settings"));
  setObjectName("BoardSettingsPopup");
  m_imp->build();
  update();
}

BoardSettingsPopup::~BoardSettingsPopup() { delete m_imp; }

void BoardSettingsPopup::update() { m_imp->refresh(); }

int BoardSettingsPopup::getCurrentItem() const { return m_imp->m_current; }

void BoardSettingsPopup::setCurrentItem(int index) {
  m_imp->m_current = index;
  m_imp->refresh();
}

void BoardSettingsPopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  update();
}

QString BoardSettingsPopup::typeName(BoardItem::Type type) {
  switch (type) {
  case BoardItem::FreeText: return tr("Free Text");
  case BoardItem::ProjectName: return tr("Project Name");
  case BoardItem::SceneName: return tr("Scene Name");
  case BoardItem::Duration_Frame: return tr("Duration : Frame");
  case BoardItem::Duration_SecFrame: return tr("Duration : Sec + Frame");
  case BoardItem::Duration_HHMMSSFF: return tr("Duration : HH:MM:SS:FF");
  case BoardItem::CurrentDate: return tr("Current Date");
  case BoardItem::CurrentDateTime: return tr("Current Date Time");
  case BoardItem::UserName: return tr("User Name");
  case BoardItem::ScenePath_Aliased: return tr("Scene Location : Aliased Path");
  case BoardItem::ScenePath_Full: return tr("Scene Location : Full Path");
  case BoardItem::MoviePath_Aliased: return tr("Output Location : Aliased Path");
  case BoardItem::MoviePath_Full: return tr("Output Location : Full Path");
  case BoardItem::Image: return tr("Image");
  default: return QString();
  }
}
