#pragma once

// The exposure sheet printed as a paper time sheet: a page template (built in
// or read from a preset), the drawing of its grid and of the scene's columns,
// the zoomable preview and the Export Xsheet PDF dialog.

#include "dialogs.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QPageSize>
#include <QPair>
#include <QPen>
#include <QPixmap>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPdfWriter;
class QPushButton;
class QRadioButton;
class QTextEdit;
class TFilePath;
class TXshLevelColumn;
class TXshSoundColumn;
class TXshSoundTextColumn;

namespace RkGui {
class ColorField;
class FileField;
class IntLineEdit;
}  // namespace RkGui

enum XSheetPDFDataType {
  Data_Memo = 0,
  Data_Second,
  Data_Frame,
  Data_TotalPages,
  Data_CurrentPage,
  Data_DateTimeAndScenePath,
  Data_SceneName,
  Data_Logo,
  Data_Invalid
};

enum ExportArea { Area_Actions = 0, Area_Cells };
enum ContinuousLineMode { Line_Always = 0, Line_MoreThan3s, Line_None };
enum TickMarkType { TickMark_Dot = 0, TickMark_Circle, TickMark_Filled, TickMark_Asterisk };

struct XSheetPDFFormatInfo {
  QColor lineColor;
  QString dateTimeText;
  QString scenePathText;
  QString sceneNameText;
  ExportArea exportArea = Area_Cells;
  QString templateFontFamily;
  QString contentsFontFamily;
  QString memoText;
  QString logoText;
  QPixmap logoPixmap;
  bool drawSound             = false;
  bool serialFrameNumber     = false;
  bool drawLevelNameOnBottom = false;
  ContinuousLineMode continuousLineMode = Line_Always;
  int tick1MarkId                       = -1;
  int tick2MarkId                       = -1;
  int keyMarkId                         = -1;
  TickMarkType tick1MarkType            = TickMark_Dot;
  TickMarkType tick2MarkType            = TickMark_Dot;
};

typedef void (*DecoFunc)(QPainter &, QRect, QMap<XSheetPDFDataType, QRect> &, bool);

struct XSheetPDF_InfoFormat {
  int width;
  QString label;
  DecoFunc decoFunc;
};

struct XSheetPDFTemplateParams {
  QPageSize::PageSizeId documentPageSize = QPageSize::JisB4;
  QMarginsF documentMargin;
  QList<XSheetPDF_InfoFormat> array_Infos;
  int bodylabelTextSize_Large = 0;
  int bodylabelTextSize_Small = 0;
  int keyBlockWidth           = 0;
  int cellsBlockWidth         = 0;
  int cameraBlockWidth        = 0;
  int infoHeaderHeight        = 0;
};

namespace XSheetPDFTemplateParamIDs {
extern const std::string BodyAmount, BodyWidth, BodyHeight, BodyHMargin, BodyTop, HeaderHeight,
    KeyColWidth, KeyColAmount, LastKeyColWidth, DialogColWidth, CellsColWidth, CellsColAmount,
    CameraColWidth, CameraColAmount, RowHeight, OneSecHeight, FrameLength, InfoOriginLeft,
    InfoOriginTop, InfoTitleHeight, InfoBodyHeight, MemoLinesAmount, ExtraCellsColAmount,
    DrawCameraGrid, DrawCameraHeaderGrid, DrawCameraHeaderLabel, DrawCellsHeaderLabel,
    TranslateBodyLabel, TranslateInfoLabel, IsBlockBorderThick, ThinLineWidth, ThickLineWidth,
    BodyOutlineWidth;
}

// Millimetres to pixels at 400 dots per inch, halves away from zero.
int mm2px(double mm);

// A square picture of the inbetween symbol; white behind it when withBG.
QPixmap tickMarkPm(TickMarkType type, int size, bool withBG);

typedef QList<QPair<TXshLevelColumn *, QString>> XSheetPDFColumns;

class XSheetPDFTemplate {
protected:
  XSheetPDFTemplateParams m_p;
  std::map<std::string, int> m_params;
  QPen thinPen, thickPen, blockBorderPen, bodyOutlinePen;
  XSheetPDFFormatInfo m_info;
  QList<QList<QRect>> m_colLabelRects;
  QList<QList<QRect>> m_colLabelRects_bottom;
  QList<QList<QRect>> m_cellRects;
  QList<QRect> m_soundCellRects;
  QMap<XSheetPDFDataType, QRect> m_dataRects;
  XSheetPDFColumns m_columns;
  QList<TXshSoundColumn *> m_soundColumns;
  TXshSoundTextColumn *m_noteColumn = nullptr;
  int m_duration;
  bool m_useExtraColumns = false;

  XSheetPDFTemplate(const XSheetPDFColumns &columns, int duration);
  void computeDerived();

public:
  virtual ~XSheetPDFTemplate() = default;

  int param(const std::string &id, int defaultValue = 0) const;
  void setInfo(const XSheetPDFFormatInfo &info);
  void setLogoPixmap(const QPixmap &pm) { m_info.logoPixmap = pm; }
  // The sound columns whose waveforms the dialogue column shows when the
  // soundtrack is printed; borrowed from the xsheet.
  void setSoundColumns(const QList<TXshSoundColumn *> &columns) { m_soundColumns = columns; }
  // The dialogue column printed beside the frames; null for none.
  void setNoteColumn(TXshSoundTextColumn *column) { m_noteColumn = column; }
  QSize logoPixelSize() const;
  void addInfo(int width, const QString &label, DecoFunc f = nullptr);

  int framePageCount() const;
  int columnsInPage() const;
  int parallelPageCount() const;

  void initializePage(QPdfWriter &writer) const;
  QPixmap initializePreview() const;
  QPageSize::PageSizeId pageSize() const { return m_p.documentPageSize; }

  void drawXsheetTemplate(QPainter &painter, int framePage, bool isPreview);
  void drawXsheetContents(QPainter &painter, int framePage, int parallelPage, bool isPreview);

  // What the last drawn page registered, in device coordinates.
  const QList<QList<QRect>> &cellRects() const { return m_cellRects; }
  const QList<QList<QRect>> &colLabelRects() const { return m_colLabelRects; }
  const QList<QRect> &soundCellRects() const { return m_soundCellRects; }
  const QMap<XSheetPDFDataType, QRect> &dataRects() const { return m_dataRects; }
  const XSheetPDFFormatInfo &info() const { return m_info; }

  // Whether the page arithmetic and the frame rectangles hold for this template:
  // at least one frame per page, no more frames than its bodies hold, and
  // room for a column in the chosen export area.
  bool isUsable(ExportArea area) const;

private:
  void drawXsheetBody(QPainter &p, int framePage, int bodyId);
  void drawKeyBlock(QPainter &p, int framePage, int bodyId);
  void drawDialogBlock(QPainter &p, int framePage, int bodyId);
  void drawCellsBlock(QPainter &p, int bodyId);
  void drawCameraBlock(QPainter &p);
  void drawGrid(QPainter &p, int colAmount, int colWidth, int blockWidth);
  void drawHeaderGrid(QPainter &p, int colAmount, int colWidth, int blockWidth);
  void registerColLabelRects(QPainter &p, int colAmount, int colWidth, int bodyId);
  void registerCellRects(QPainter &p, int colAmount, int colWidth, int bodyId);
  void registerSoundRects(QPainter &p, int colWidth, int bodyId);
  void drawInfoHeader(QPainter &p);
  void drawLogo(QPainter &p);

  void drawSound(QPainter &p, int framePage);
  void drawDialogue(QPainter &p, int framePage);
  void drawColumn(QPainter &p, int k, TXshLevelColumn *column, const QString &name,
                  int framePage);
  bool continuousCheck(TXshLevelColumn *column, int n, int r) const;
  void drawCellNumber(QPainter &p, QRect rect, const class TXshCell &cell, bool isKey);
  void drawContinuousLine(QPainter &p, QRect rect, bool isEmpty);
  void drawEndMark(QPainter &p, QRect upperRect);
  void drawLevelName(QPainter &p, QRect rect, QString name, bool isBottom);
  void drawTickMark(QPainter &p, QRect rect, TickMarkType type);
};

class XSheetPDFTemplate_B4_6sec final : public XSheetPDFTemplate {
public:
  XSheetPDFTemplate_B4_6sec(const XSheetPDFColumns &columns, int duration);
};

class XSheetPDFTemplate_Custom final : public XSheetPDFTemplate {
  bool m_valid = false;

public:
  XSheetPDFTemplate_Custom(const QString &fp, const XSheetPDFColumns &columns, int duration);
  bool isValid() const { return m_valid; }
};

// ---------------------------------------------------------------- preview

// One pixmap at a zoom between 0.1 and 1.0.
class ZoomablePreviewPane : public QWidget {
  QPixmap m_pixmap;
  double m_scaleFactor = 1.0;

  void resizeToScale();

public:
  explicit ZoomablePreviewPane(QWidget *parent = nullptr) : QWidget(parent) {}
  void setPixmap(QPixmap pixmap);
  void doZoom(double delta);
  void fitScaleTo(QSize size);
  double scaleFactor() const { return m_scaleFactor; }
  const QPixmap &pixmap() const { return m_pixmap; }

protected:
  void paintEvent(QPaintEvent *) override;
};

// The scroll area around a pane: the wheel zooms, a drag pans, the context
// menu fits the page.
class ZoomablePreviewArea : public QScrollArea {
  Q_OBJECT
  QPoint m_mousePos;

public:
  explicit ZoomablePreviewArea(QWidget *parent = nullptr) : QScrollArea(parent) {}

public slots:
  void fitToWindow();

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
};

class XsheetPdfPreviewPane final : public ZoomablePreviewPane {
public:
  using ZoomablePreviewPane::ZoomablePreviewPane;
};

class XsheetPdfPreviewArea final : public ZoomablePreviewArea {
public:
  using ZoomablePreviewArea::ZoomablePreviewArea;
};

// ---------------------------------------------------------------- dialog

class ExportXsheetPdfPopup final : public RkGui::Dialog {
  Q_OBJECT

  XsheetPdfPreviewPane *m_previewPane;
  XsheetPdfPreviewArea *m_previewArea;
  RkGui::FileField *m_pathFld;
  QLineEdit *m_fileNameFld;
  QComboBox *m_templateCombo, *m_exportAreaCombo, *m_continuousLineCombo;
  RkGui::ColorField *m_lineColorFld;
  RkGui::IntLineEdit *m_durationFld;
  QCheckBox *m_addDateTimeCB, *m_addScenePathCB, *m_drawSoundCB, *m_addSceneNameCB,
      *m_serialFrameNumberCB, *m_levelNameOnBottomCB, *m_drawDialogueCB;
  QComboBox *m_dialogueColCombo;
  QFontComboBox *m_templateFontCB, *m_contentsFontCB;
  QTextEdit *m_memoEdit;
  QLabel *m_pageInfoLbl;
  QRadioButton *m_logoTxtRB, *m_logoImgRB;
  QLineEdit *m_logoTextEdit;
  RkGui::FileField *m_logoImgPathField;
  QLineEdit *m_sceneNameEdit;
  QLineEdit *m_currentPageEdit;
  int m_totalPageCount = 1;
  // The page is drawn once the changes of one turn of the event loop are
  // in: a whole page at the printing resolution is a large picture, and one
  // change of settings often calls for several updates.
  bool m_previewPending = false;
  // The next page drawn is fitted to the preview area (a newly shown dialog).
  bool m_fitPreview = false;
  QPushButton *m_prev, *m_next;
  QComboBox *m_tick1IdCombo, *m_tick2IdCombo, *m_keyIdCombo;
  QComboBox *m_tick1MarkCombo, *m_tick2MarkCombo;

  XSheetPDFColumns m_columns;
  QList<TXshSoundColumn *> m_soundColumns;
  QMap<int, TXshSoundTextColumn *> m_noteColumns;
  int m_duration                    = 0;
  XSheetPDFTemplate *m_currentTmpl = nullptr;

public:
  ExportXsheetPdfPopup();
  ~ExportXsheetPdfPopup() override;

  XSheetPDFTemplate *currentTemplate() const { return m_currentTmpl; }

  // The preset folder of the library.
  static TFilePath presetFolder();

protected:
  void showEvent(QShowEvent *) override;
  void closeEvent(QCloseEvent *) override;

public slots:
  void onExport();
  void onExportPNG();
  void initTemplate();
  void setInfo();
  // Updates the page count and the template's settings now and draws the
  // previewed page later (drawPreview).
  void updatePreview();
  // Draws the previewed page if an update still waits for it.
  void drawPreview();
  void onLogoModeToggled();
  void onLogoImgPathChanged();
  void onPrev();
  void onNext();
  void onTickIdComboActivated();
  void onDurationEdited();

private:
  void initialize();
  void saveSettings();
  void loadSettings();
  void loadPresetItems();
  // The chosen template, made anew from the settings.
  void makeTemplate();
  // The checked target, or an empty path when the user stopped.
  TFilePath prepareTarget(const QString &extension);
  void onExportFinished(const TFilePath &fp);
  void drawPage(QPainter &painter, int framePage, int parallelPage, bool isPreview);
};

// Binds "MI_ExportXsheetPDF" to the dialog, made on its first use.
void installExportXsheetPdfPopup();

// A new choice of the four inbetween symbols, with their icons.
QComboBox *createTickMarkCombo(QWidget *parent);
