#pragma once

// Colour styles, palettes (styles by id, grouped in named pages) and the style
// picker record.

#include "timage.h"
#include "tpixel.h"
#include "tsmartpointer.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;
class TIStream;
class TOStream;

// The base of every colour style. A style without a main colour has no colour
// parameters; one with a main colour exposes it as its single parameter.
class TColorStyle : public TSmartObject {
public:
  // Where on which frame of the reference image the style's colour was picked;
  // the default value means "never picked".
  struct PickedPosition {
    TPoint pos;
    int frame = 0;
    PickedPosition() = default;
    PickedPosition(const TPoint &p, int f = 0) : pos(p), frame(f) {}
    bool operator==(const PickedPosition &o) const { return pos == o.pos && frame == o.frame; }
    bool operator!=(const PickedPosition &o) const { return !(*this == o); }
    bool isSet() const { return *this != PickedPosition(); }
  };

private:
  std::wstring m_name;
  std::wstring m_globalName, m_originalName;
  PickedPosition m_pickedPosition;
  bool m_isEdited    = false;
  bool m_isAutopaint = false;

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

  // The name that links the style to a studio palette's style, and the name it
  // had there before it was renamed in this palette.
  std::wstring getGlobalName() const { return m_globalName; }
  void setGlobalName(const std::wstring &name) { m_globalName = name; }
  std::wstring getOriginalName() const { return m_originalName; }
  void setOriginalName(const std::wstring &name) { m_originalName = name; }

  const PickedPosition &getPickedPosition() const { return m_pickedPosition; }
  void setPickedPosition(const PickedPosition &pos) { m_pickedPosition = pos; }

  // Changed since it was taken from its studio palette.
  bool getIsEditedFlag() const { return m_isEdited; }
  void setIsEditedFlag(bool edited) { m_isEdited = edited; }

  // Autofill: the fill tools paint the areas closed by lines of this style.
  bool isAutopaint() const { return m_isAutopaint; }
  void setAutopaint(bool on) { m_isAutopaint = on; }

protected:
  // Names, picked position, edited and autofill flags of src; for clone().
  void assignAttributes(const TColorStyle &src);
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
    // The style at position from goes to position to, the others close up;
    // false (nothing moves) when either is out of range.
    bool moveStyle(int from, int to);
    // Takes the style at indexInPage off the page; the palette keeps it, so
    // ids stay stable. False when out of range.
    bool removeStyle(int indexInPage);
  };

  TPalette();
  ~TPalette() override;

  // A new palette with copies of every style, page and keyframe; it shares
  // nothing with this one.
  TPalette *clone() const;
  // Becomes a copy of src (styles copied, not shared). With
  // isFromStudioPalette the styles keep this palette's global names where
  // src has none. Assigning a palette to itself changes nothing.
  void assign(const TPalette *src, bool isFromStudioPalette = false);

  std::wstring getPaletteName() const { return m_paletteName; }
  void setPaletteName(const std::wstring &name) { m_paletteName = name; }

  int getStyleCount() const { return int(m_styles.size()); }
  // Null for an id the palette does not have.
  TColorStyle *getStyle(int styleId) const;
  // Adds a style on no page; the palette takes a reference. Returns its id, or
  // -1 for a null style.
  int addStyle(TColorStyle *style);
  int addStyle(const TPixel32 &color);
  // Puts style in place of the style with that id, which keeps its page. The
  // palette takes a reference; for an unknown id nothing changes.
  void setStyle(int styleId, TColorStyle *style);
  // The page the style sits on; null when none.
  Page *getStylePage(int styleId) const;

  int getPageCount() const { return int(m_pages.size()); }
  Page *getPage(int index) const;
  Page *addPage(const std::wstring &name);

  // The picture the colours were picked from; empty when none.
  TFilePath getRefImgPath() const { return m_refImgPath; }
  void setRefImgPath(const TFilePath &path) { m_refImgPath = path; }
  // The colour model's picture itself when it is kept in memory; none when
  // it is read from the path.
  TImageP getRefImg() const { return m_refImg; }
  void setRefImg(const TImageP &image) { m_refImg = image; }
  // When the model is a level: its frames the colours come from, and whether
  // the user chose them.
  const std::vector<TFrameId> &getRefLevelFids() const { return m_refLevelFids; }
  bool areRefLevelFidsSpecified() const { return m_areRefLevelFidsSpecified; }
  void setRefLevelFids(const std::vector<TFrameId> &fids, bool specified) {
    m_refLevelFids             = fids;
    m_areRefLevelFidsSpecified = specified;
  }
  bool hasPickedPosStyle() const;

  bool isLocked() const { return m_isLocked; }
  void setIsLocked(bool locked) { m_isLocked = locked; }
  bool isCleanupPalette() const { return m_isCleanupPalette; }
  void setIsCleanupPalette(bool on) { m_isCleanupPalette = on; }
  // Unsaved changes; never written to the file. Marking the palette dirty
  // also marks it to be asked about before a level save overwrites its
  // file; marking it clean clears both.
  bool getDirtyFlag() const { return m_isDirty; }
  void setDirtyFlag(bool dirty) {
    m_isDirty          = dirty;
    m_askOverwriteFlag = dirty;
  }
  // Whether saving a level over its file should ask before overwriting the
  // palette file too; cleared alone when the user kept the old palette file.
  bool getAskOverwriteFlag() const { return m_askOverwriteFlag; }
  void setAskOverwriteFlag(bool ask) { m_askOverwriteFlag = ask; }

  // A default palette is the one new levels of a kind start from; its
  // type is that level type (0 for none). Both are written to the file.
  bool isDefaultPalette() const { return m_isDefaultPalette; }
  void setIsDefaultPalette(bool on) { m_isDefaultPalette = on; }
  int getDefaultPaletteType() const { return m_defaultPaletteType; }
  void setDefaultPaletteType(int levelType) { m_defaultPaletteType = levelType; }

  // Colour animation: a keyframe keeps a copy of a style at a frame.
  int getFrame() const { return m_currentFrame; }
  void setFrame(int frame) { m_currentFrame = frame; }
  bool isAnimated() const { return !m_keyframes.empty(); }
  bool isKeyframe(int styleId, int frame) const;
  int getKeyframeCount(int styleId) const;
  // The frame of the style's index-th keyframe in frame order; -1 out of range.
  int getKeyframe(int styleId, int index) const;
  // The style's copy kept at the keyframe; null when there is none.
  TColorStyle *getKeyframeStyle(int styleId, int frame) const;
  // Keeps a copy of the style as it is now; nothing for an unknown style.
  void setKeyframe(int styleId, int frame);
  void clearKeyframe(int styleId, int frame);

  // The content of a palette file, written inside the element the caller
  // opened (a "palette" file's first tag).
  void saveData(TOStream &os) const;
  // Why loadData would refuse what saveData writes of this palette (more
  // styles than style ids go to); empty when it would not. Writers ask
  // before they write.
  std::string whyNotSaved() const;
  // Replaces the whole content with what saveData wrote, up to the end of the
  // current element. Throws TException for malformed content, and then
  // leaves the palette as it was.
  void loadData(TIStream &is);

private:
  std::wstring m_paletteName;
  std::vector<std::pair<Page *, TColorStyleP>> m_styles;
  std::vector<std::unique_ptr<Page>> m_pages;
  TFilePath m_refImgPath;
  TImageP m_refImg;
  std::vector<TFrameId> m_refLevelFids;
  bool m_areRefLevelFidsSpecified = false;
  std::map<int, std::map<int, TColorStyleP>> m_keyframes;  // style id -> frame -> copy
  int m_currentFrame      = 0;
  bool m_isLocked         = false;
  bool m_isCleanupPalette = false;
  bool m_isDirty          = false;
  bool m_askOverwriteFlag = false;
  bool m_isDefaultPalette = false;
  int m_defaultPaletteType = 0;

  void swapContent(TPalette &other);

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

  // Points are in image coordinates: the origin at the picture's centre, y
  // up, one unit per pixel.
  // The pixel under the point, counted from the bottom-left corner.
  TPoint getRasterPoint(const TPointD &point) const;
  // The style drawn at the point, -1 for none. mode: 0 areas (paint), 1 lines
  // (ink), 2 whichever shows more. A full-colour picture gives the first
  // style on a page of the palette with exactly that colour.
  int pickStyleId(const TPointD &point, double radius = 1.0, double scale = 1.0,
                  int mode = 0) const;
  // The ink tone of a colour-mapped picture at the point: 255 where it has
  // no ink; -1 for other pictures or outside.
  int pickTone(const TPointD &point) const;
  // The colour of a full-colour picture at a raster point; false outside or
  // for other pictures.
  bool pickColor(const TPoint &rasterPoint, TPixel32 &color) const;
};
