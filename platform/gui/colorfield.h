#pragma once

// Small colour editors of many dialogs: a sample square with one slider and
// number field per channel. A field can hand its colour to the style editor:
// clicking the sample asks the installed editor controller to edit it.

#include "tpalette.h"
#include "tpixel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;
class QSpinBox;
class TCleanupStyle;
class TPaletteHandle;

namespace RkGui {

// The square showing a colour over a chessboard; a thick frame marks it while
// the style editor edits it.
class ColorSample final : public QWidget {
  Q_OBJECT

public:
  ColorSample(QWidget *parent, int size);

  TPixel32 getColor() const { return m_color; }
  void setColor(const TPixel32 &color);
  bool isMarked() const { return m_marked; }
  void setMarked(bool marked);
  void setChessboardColors(const TPixel32 &col1, const TPixel32 &col2);

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  TPixel32 m_color;
  TPixel32 m_chess1, m_chess2;
  bool m_marked = false;
};

// A colour with its red, green, blue and (optionally) matte channels.
class ColorField : public QWidget {
  Q_OBJECT

public:
  // The program installs one; fields call it when their colour is to be
  // edited in the style editor, and when that editing ends.
  class ColorFieldEditorController {
  public:
    virtual ~ColorFieldEditorController() {}
    virtual void edit(ColorField *colorField) {}
    virtual void hide() {}
  };

  ColorField(QWidget *parent = nullptr, bool isAlphaActive = true,
             TPixel32 color = TPixel32(0, 0, 0), int squareSize = 40, bool useStyleEditor = true,
             int sliderWidth = -1);
  ~ColorField() override;

  TPixel32 getColor() const { return m_color; }
  // Shows the colour; emits nothing.
  void setColor(const TPixel32 &color);
  // Without alpha the matte stays opaque and its channel is hidden.
  void setAlphaActive(bool active);
  void hideChannelsFields(bool hide);
  void setChessboardColors(const TPixel32 &col1, const TPixel32 &col2);

  bool isEditing() const { return m_sample->isMarked(); }
  // Marks the sample; emits editingChanged when the field is set to tell.
  void setIsEditing(bool editing);
  void setEditingChangeNotified(bool notify) { m_notifyEditingChange = notify; }
  void notifyColorChanged(const TPixel32 &color, bool isDragging) {
    emit colorChanged(color, isDragging);
  }

  // Not owned; null turns the hand-over off.
  static void setEditorController(ColorFieldEditorController *controller);
  static ColorFieldEditorController *getEditorController();

signals:
  // The user changed the colour; while a slider is dragged isDragging is
  // true, and its release sends the final colour once more with false.
  void colorChanged(const TPixel32 &color, bool isDragging);
  void editingChanged(const TPixel32 &color, bool isEditing);

protected:
  void hideEvent(QHideEvent *event) override;

private slots:
  void onSampleClicked();

private:
  enum Channel { Red, Green, Blue, Matte, ChannelCount };

  void updateChannels();
  void onChannelEdited(int channel, int value, bool isDragging);

  TPixel32 m_color;
  ColorSample *m_sample;
  QWidget *m_channelsBox;
  QLabel *m_labels[ChannelCount];
  QSlider *m_sliders[ChannelCount];
  QSpinBox *m_fields[ChannelCount];
  bool m_alphaActive;
  bool m_useStyleEditor;
  bool m_notifyEditingChange = false;
  bool m_updating            = false;

  static ColorFieldEditorController *m_editorController;
};

// The two colours of a cleanup style: the colour looked for in the scan and
// the output colour, with the style's brightness and contrast. Edits go into
// the style itself, which the field shares with its palette.
class CleanupColorField : public QWidget {
  Q_OBJECT

public:
  class CleanupColorFieldEditorController {
  public:
    virtual ~CleanupColorFieldEditorController() {}
    virtual void edit(CleanupColorField *colorField) {}
    virtual void hide() {}
  };

  // ph, when given, is told of each change of the style. greyMode shows no
  // output colour.
  CleanupColorField(QWidget *parent, TCleanupStyle *cleanupStyle, TPaletteHandle *ph,
                    bool greyMode);
  ~CleanupColorField() override;

  TCleanupStyle *getStyle() const;
  // Takes over the colour parameters of style.
  void setStyle(TColorStyle *style);
  TPixel32 getColor() const;
  void setColor(const TPixel32 &color);
  TPixel32 getOutputColor() const;
  void setOutputColor(const TPixel32 &color);
  // Shows the style's present values.
  void updateColor();
  void setContrastEnabled(bool enable);

  bool isEditing() const { return m_colorSample->isMarked(); }
  void setIsEditing(bool editing);

  static void setEditorController(CleanupColorFieldEditorController *controller);
  static CleanupColorFieldEditorController *getEditorController();

signals:
  void StyleSelected(TCleanupStyle *style);

private slots:
  void onSampleClicked();

private:
  void styleChanged();

  TColorStyleP m_style;  // a TCleanupStyle
  QPointer<TPaletteHandle> m_ph;
  ColorSample *m_colorSample;
  ColorSample *m_outputSample;
  QSpinBox *m_brightnessField;
  QSpinBox *m_contrastField;
  bool m_updating = false;

  static CleanupColorFieldEditorController *m_editorController;
};

}  // namespace RkGui
