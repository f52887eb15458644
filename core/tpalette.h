#pragma once

// Colour styles, palettes (styles by id, grouped in named pages) and the style
// picker record.

#include "timage.h"
#include "tpixel.h"
#include "tsmartpointer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;

// The base of every colour style. A style without a main colour has no colour
// parameters; one with a main colour exposes it as its single parameter.
class TColorStyle : public TSmartObject {
  std::wstring m_name;

public:
  TColorStyle() = default;
  ~TColorStyle() override;

  virtual TColorStyle *clone() const = 0;

  virtual bool hasMainColor() const { return false; }
  virtual TPixel32 getMainColor() const { return TPixel32::Black; }
  virtual void setMainColor(const TPixel32 &) {}

  virtual int getColorParamCount() const { return hasMainColor() ? 1 : 0; }
  virtual TPixel32 getColorParamValue(int) const { return getMainColor(); }
  virtual void setColorParamValue(int, const TPixel32 &color) { setMainColor(color); }

  std::wstring getName() const { return m_name; }
  void setName(const std::wstring &name) { m_name = name; }
};

typedef TSmartPointerT<TColorStyle> TColorStyleP;

class TSolidColorStyle : public TColorStyle {
  TPixel32 m_color;

public:
  explicit TSolidColorStyle(const TPixel32 &color = TPixel32::Black) : m_color(color) {}

  TColorStyle *clone() const override;

  bool hasMainColor() const override { return true; }
  TPixel32 getMainColor() const override { return m_color; }
  void setMainColor(const TPixel32 &color) override { m_color = color; }
};

// Styles are addressed by id (their index in the palette); each style sits on
// at most one page. A new palette has the page "colors" with style 0
// (transparent, "no style") and style 1 (black).
class TPalette final : public TSmartObject {
public:
  class Page {
    friend class TPalette;

    std::wstring m_name;
    int m_index          = -1;
    TPalette *m_palette  = nullptr;
    std::vector<int> m_styleIds;

    explicit Page(const std::wstring &name) : m_name(name) {}

  public:

    std::wstring getName() const { return m_name; }
    void setName(const std::wstring &name) { m_name = name; }
    TPalette *getPalette() const { return m_palette; }
    // The page's position in its palette.
    int getIndex() const { return m_index; }

    int getStyleCount() const { return int(m_styleIds.size()); }
    // -1 when indexInPage is out of range.
    int getStyleId(int indexInPage) const;
    TColorStyle *getStyle(int indexInPage) const;
    // The position of the style on this page, -1 when it is not here.
    int search(int styleId) const;

    // Puts an existing style of the palette on this page; returns its position
    // on the page, or -1 when the id is unknown or the style is on a page already.
    int addStyle(int styleId);
    // Adds a new style to the palette and puts it on this page.
    int addStyle(TColorStyle *style);
    int addStyle(const TPixel32 &color);
  };

  TPalette();
  ~TPalette() override;

  std::wstring getPaletteName() const { return m_paletteName; }
  void setPaletteName(const std::wstring &name) { m_paletteName = name; }

  int getStyleCount() const { return int(m_styles.size()); }
  // Null for an id the palette does not have.
  TColorStyle *getStyle(int styleId) const;
  // Adds a style on no page; the palette takes a reference. Returns its id, or
  // -1 for a null style.
  int addStyle(TColorStyle *style);
  int addStyle(const TPixel32 &color);
  // The page the style sits on; null when none.
  Page *getStylePage(int styleId) const;

  int getPageCount() const { return int(m_pages.size()); }
  Page *getPage(int index) const;
  Page *addPage(const std::wstring &name);

private:
  std::wstring m_paletteName;
  std::vector<std::pair<Page *, TColorStyleP>> m_styles;
  std::vector<std::unique_ptr<Page>> m_pages;

  TPalette(const TPalette &)            = delete;
  TPalette &operator=(const TPalette &) = delete;
};

typedef TSmartPointerT<TPalette> TPaletteP;

// What a style-picking tool looks at: an image, its palette, and the widget it
// picks in (not owned).
class StylePicker {
  TImageP m_image;
  TPaletteP m_palette;
  const QWidget *m_widget = nullptr;

public:
  StylePicker() = default;
  StylePicker(const QWidget *widget, const TImageP &image);
  StylePicker(const QWidget *widget, const TImageP &image, const TPaletteP &palette);
  ~StylePicker();

  StylePicker(const StylePicker &)            = default;
  StylePicker &operator=(const StylePicker &) = default;

  const TImageP &getImage() const { return m_image; }
  const TPaletteP &getPalette() const { return m_palette; }
  const QWidget *getWidget() const { return m_widget; }
};
