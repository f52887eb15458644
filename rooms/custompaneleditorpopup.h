#pragma once

// The dialog in which a custom panel is made from a template form by giving
// commands to its buttons and scroll strips.

#include "dialogs.h"
#include "tfilepath.h"

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <QWidget>

class CommandListTree;
class QComboBox;
class QDomElement;
class QLineEdit;

extern const char *const CustomPanelTemplateFolderName;

enum UiType { Button = 0, Scroller_Back, Scroller_Fore, TypeCount };

class CustomPanelUIField final : public QLabel {
  Q_OBJECT

public:
  // isFirst: a strip field takes the command toward the start from a strip
  // name, else the one toward the end.
  CustomPanelUIField(int id, const QString &objectName, QWidget *parent = nullptr,
                     bool isFirst = true);

  // False when nothing changed: the same id, or an id no command has.
  bool setCommand(const QString &commandId);
  QString commandId() const { return m_commandId; }
  int id() const { return m_id; }

signals:
  void highlight(int id);
  void commandChanged(const QString &oldId, const QString &newId);

protected:
  void enterEvent(QEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  int m_id;
  QString m_commandId;
};

struct UiEntry {
  QString objectName;
  UiType type = Button;
  QRect rect;
  CustomPanelUIField *field   = nullptr;
  Qt::Orientation orientation = Qt::Horizontal;
};

class UiPreviewWidget final : public QWidget {
  Q_OBJECT

public:
  UiPreviewWidget(const QPixmap &uiPixmap, const QList<UiEntry> &entries,
                  QWidget *parent = nullptr);

  void setUiPixmap(const QPixmap &uiPixmap);
  const QPixmap &uiPixmap() const { return m_uiPixmap; }
  void onViewerResize(const QSize &size);
  void setHighlight(int id);
  int highlightedId() const { return m_highlightUiId; }
  // The offset of the centred picture.
  QPoint pictureOffset() const;

signals:
  void clicked(int id);
  void dropped(int id, const QString &cmdId, bool fromTree);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  int entryAt(const QPoint &pos) const;

  int m_highlightUiId = -1;
  QList<QRect> m_rectTable;
  QPixmap m_uiPixmap;
};

class UiPreviewArea final : public QScrollArea {
  Q_OBJECT

public:
  explicit UiPreviewArea(QWidget *parent = nullptr);

protected:
  void resizeEvent(QResizeEvent *event) override;
};

class CustomPanelEditorPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  CustomPanelEditorPopup();

  static TFilePath customPaneTemplateFolderPath();
  static TFilePath customPaneFolderPath();

  QComboBox *templateCombo() const { return m_templateCombo; }
  QLineEdit *panelNameEdit() const { return m_panelNameEdit; }
  UiPreviewWidget *previewWidget() const;
  const QList<UiEntry> &uiEntries() const { return m_uiEntries; }
  // The ids of all entries with the name, in id order.
  QList<int> entryIdByObjName(const QString &name) const;

protected slots:
  void onTemplateSwitched();
  void onHighlight(int id);
  void onCommandChanged(const QString &oldId, const QString &newId);
  void onPreviewClicked(int id);
  void onPreviewDropped(int id, const QString &cmdId, bool fromTree);
  void onRegister();
  void onSearchTextChanged(const QString &text);

private:
  bool loadTemplateList();
  void buildEntries(QWidget *form);
  void createFields();
  void updateControls(QWidget *form);
  void replaceObjectNames(QDomElement &element);
  QWidget *loadForm(const QString &path) const;

  CommandListTree *m_commandListTree = nullptr;
  QWidget *m_UiFieldsContainer       = nullptr;
  UiPreviewArea *m_previewArea       = nullptr;
  QComboBox *m_templateCombo         = nullptr;
  QLineEdit *m_panelNameEdit         = nullptr;
  QList<UiEntry> m_uiEntries;
};
