#pragma once

// A level of drawings (vector, Kravo raster, full-colour raster, mesh): its
// files, its settings and its frame table.

#include "imagebuilder.h"
#include "levelproperties.h"
#include "timage.h"
#include "tlevelio.h"
#include "txshlevel.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class TPalette;

// The frame range of the next level load (KravoScene::loadLevel), set by the
// load-level dialog: an existing file gives only its frames in [from, to];
// a level made for a file that is not on disk yet gets the frames from..to.
// That load takes the range, so it never reaches a later one; a caller whose
// load may not have happened clears it.
void setLoadingLevelRange(const TFrameId &from, const TFrameId &to);
void clearLoadingLevelRange();
// The range set and not yet taken, which is then forgotten; false when none.
bool takeLoadingLevelRange(TFrameId &from, TFrameId &to);
// The frames of a range written by the user: from itself when it has a
// letter, the plain numbers from from's (the next one after a lettered
// from) through to's, then to when it has a letter. 1a..3b gives 1a, 2, 3, 3b.
std::vector<TFrameId> framesOfLoadingRange(const TFrameId &from, const TFrameId &to);

class TXshSimpleLevel final : public TXshLevel {
public:
  enum FrameStatusBit { Normal = 0, Scanned = 1, Cleanupped = 2, CleanupPreview = 4 };

  // Whether vector levels are shown rasterized, and whether full-colour
  // raster levels may be filled: process-wide switches.
  static bool m_rasterizePli;
  static bool m_fillFullColorRaster;

private:
  TFilePath decodedPath(const TFilePath &path) const;
  // The image of a frame set blank, made now and kept; null for another frame.
  // wasBlank says whether the frame was still blank when its image was kept.
  TImageP makeBlankFrame(const TFrameId &fid, bool &wasBlank) const;
  // The frame's drawing, never its cleanup preview.
  TImageP drawingFrame(const TFrameId &fid, bool toBeModified) const;
  // The frame's image becomes one the file does not give.
  void holdFrame(const TFrameId &fid, const TImageP &image) const;
  // A picture as its file gives it, kept while the cache's budget allows.
  TImageP keepReadFrame(const TFrameId &fid, const TImageP &image) const;
  // Tells the user, once, that the frame's kept edit could not come back.
  void reportLostFrame(const TFrameId &fid) const;
  void forgetFrameImage(const TFrameId &fid) const;
  enum FrameSet { HeldFrames = 1, NullFrames = 2, BlankFrames = 4 };
  // Whether fid is in one of the sets named by the FrameSet bits.
  bool inFrameSets(const TFrameId &fid, int sets) const;
  std::set<TFrameId> heldFrames() const;
  // The cleanup preview kept for a frame that carries the flag; null otherwise.
  TImageP previewFrame(const TFrameId &fid) const;
  void unbindPreview(const TFrameId &fid) const;
  void loadHooks(const TFilePath &levelPath);
  void saveHooks(const TFilePath &levelPath) const;

  TFilePath m_path;
  TFilePath m_scannedPath;
  LevelProperties m_properties;
  std::vector<TFrameId> m_frames;  // ascending, each id once
  bool m_iconsCached = false;
  // The images themselves live in the image cache under cacheId(fid). These
  // frames hold an image that the file does not give (set, made blank, asked
  // for to be modified): the cache keeps it, never drops it. The others are
  // read again from m_reader when the cache has let them go.
  mutable std::set<TFrameId> m_heldFrames;
  // Frames set to no image although the file has one.
  mutable std::set<TFrameId> m_nullFrames;
  // The reader of the file the frame table came from; images not yet in
  // memory are read through it when asked for.
  TLevelReaderP m_reader;
  std::map<TFrameId, int> m_frameStatus;
  std::map<TFrameId, ImageInfo> m_frameInfos;
  // Frames whose blank image is made from their record when first asked for.
  mutable std::set<TFrameId> m_blankFrames;
  // Render and preview threads read frames while the GUI thread edits the
  // level: this guards the three sets above, the records of blank frames and
  // the GUI thread's changes of m_frames and m_frameStatus (it alone changes
  // them, so its own reads go without it).
  // Never held over a file read; the image cache, which never calls back into
  // a level, is called under it only where a check and an add must be one step.
  mutable std::mutex m_framesMutex;
  std::set<TFrameId> m_editableRange;
  std::wstring m_editableRangeUser;
  // Why the range's copy could not be taken; save() refuses while it is set.
  std::wstring m_editableRangeError;
  TPalette *m_palette  = nullptr;  // one reference
  bool m_isReadOnly    = false;
  bool m_isSubsequence = false;
  // Names this level's images in the image manager; never reused.
  std::string m_imageIdPrefix;

public:
  explicit TXshSimpleLevel(const std::wstring &name = std::wstring());
  ~TXshSimpleLevel() override;

  TXshSimpleLevel *getSimpleLevel() override { return this; }

  TFilePath getPath() const override { return m_path; }
  // The same without a copy, for scans over a whole cast.
  const TFilePath &getPathRef() const { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }
  TFilePath getScannedPath() const { return m_scannedPath; }
  void setScannedPath(const TFilePath &path) { m_scannedPath = path; }
  std::wstring getShortName() const { return getName(); }

  LevelProperties *getProperties() { return &m_properties; }
  const LevelProperties *getProperties() const { return &m_properties; }
  // Copies the settings of another level (dpi, resolution, options).
  void clonePropertiesFrom(const TXshSimpleLevel *level);

  void setDirtyFlag(bool dirty) override { m_properties.setDirtyFlag(dirty); }
  bool getDirtyFlag() const override { return m_properties.getDirtyFlag(); }

  bool isReadOnly() const { return m_isReadOnly; }
  void setIsReadOnly(bool readOnly) { m_isReadOnly = readOnly; }
  // Reads the state from the disk: the level is read-only when one of its
  // files (a sequence's frame files, else its file) exists and its
  // permission bits do not let this user write it, as a working copy leaves
  // files that nobody has taken for editing.
  void updateReadOnly();
  // Set when the level shows only part of the frames of its files.
  bool isSubsequence() const { return m_isSubsequence; }
  void setIsSubsequence(bool on) { m_isSubsequence = on; }
  // A full-colour raster level with 16 bits per channel.
  bool is16BitChannelLevel() const;
  // In a read-only level only the frames of the editable range may change.
  bool isFrameReadOnly(const TFrameId &fid) const;
  // The frames at indices from..to (0-based, in level order) become editable
  // by the user. A level kept in one file whose copy of that range is beside
  // it (getTemporaryLevelPath, this computer's name) takes the copy's
  // drawings and hooks for the range's frames, so that a save puts the
  // range's work into the level. A copy that cannot be read, or that holds
  // a frame outside the range, changes no frame and makes save() throw: the
  // level file is never written without the work, nor the work over others.
  void setEditableRange(unsigned int from, unsigned int to, const std::wstring &user);
  std::set<TFrameId> getEditableRange() const { return m_editableRange; }
  void clearEditableRange();
  // The copy of frames from..to (counted from 1) that user on host edits
  // beside a level kept in one file: "<name>_<user>_<host>_<from>-<to>.<type>".
  static TFilePath getTemporaryLevelPath(const TFilePath &levelPath, const std::wstring &user,
                                         const std::wstring &host, unsigned int from,
                                         unsigned int to);
  // The hook positions that the hook file gives for the frames at indices
  // from..to (0-based) replace the level's; other frames keep theirs. Throws
  // TException for a file that cannot be read; the hooks are then unchanged.
  void mergeTemporaryHookFile(unsigned int from, unsigned int to, const TFilePath &hookFile);
  // Writes the level's hook file alone (removing it when no hook is left),
  // beside the level's file; throws TSystemException on failure.
  void saveHookFile() const;

  int getFrameCount() const { return int(m_frames.size()); }
  bool isEmpty() const { return m_frames.empty(); }
  void getFids(std::vector<TFrameId> &fids) const override;
  std::vector<TFrameId> getFids() const { return m_frames; }
  bool isFid(const TFrameId &fid) const;
  // -1 when the level has no such frame.
  int fid2index(const TFrameId &fid) const;
  // Past the last index: the frame number after the last one, and on.
  TFrameId index2fid(int index) const;
  TFrameId getFrameId(int index) const { return index2fid(index); }
  // The index of a present id; for any other id the index it would take.
  int guessIndex(const TFrameId &fid) const;
  TFrameId getFirstFid() const;
  TFrameId getLastFid() const;

  // Files ---------------------------------------------------------------

  // Reads the frame table and palette of the level's file (its path decoded
  // by the level's scene) through the level reader of its type; the images
  // are read when first asked for. A file that does not exist, or a type no
  // reader is registered for, leaves a level with its path and no frames.
  // Throws TException for a damaged file; the frames are then empty.
  void load();
  // The image resolution and dpi of a raster level, from its first picture
  // (a read of that picture). Throws TException when the level's only
  // picture cannot be read; a damaged first of many is posted as a warning.
  void readPictureFormat();
  // Writes the level to its own file (the path decoded by its scene).
  void save() override;
  // Writes every frame, with the palette when overwritePalette, and the
  // hooks, through the level writer of path's type. Frames not in memory
  // are read from oldPath (or from the file they came from). The writers
  // replace files only when complete. Throws TException (TSystemException
  // for the folder) on failure; the previous files are then kept. The
  // level's path is not changed.
  void save(const TFilePath &path, const TFilePath &oldPath = TFilePath(),
            bool overwritePalette = true);
  // What save writes beside the frames of a level saved at path: the
  // palette file of a level that keeps its palette beside it (when
  // overwritePalette, or when there is none yet) and the hooks. Throws as
  // save does.
  void saveCompanions(const TFilePath &path, bool overwritePalette) const;

  // Copies the level files at src (frames, palette companion, history and
  // hook file) to the same names at dst, creating dst's folder. Throws
  // TSystemException naming the file that failed (TException when src
  // does not exist); the files copied before it stay.
  static void copyFiles(const TFilePath &dst, const TFilePath &src);

  // "<folder>/<name>_hooks.xml" beside the level's file.
  static TFilePath getHookPath(const TFilePath &levelPath);
  // The hook file of the level when it exists; empty otherwise.
  static TFilePath getExistingHookFile(const TFilePath &levelPath);
  // The level's files that exist: its frame file(s), the palette companion
  // ("qsd" or "plt"), the history ("hst") and the hook file.
  static void getFiles(const TFilePath &levelPath, TFilePathSet &files);

  // Adds the id to the frame table when missing and keeps the image. While
  // the frame's status carries CleanupPreview the image is kept apart, in
  // the image manager under getImageId(fid, CleanupPreview), as the frame's
  // preview: the drawing, the frame table and the file stay as they are.
  void setFrame(const TFrameId &fid, const TImageP &image);
  // The same with a blank image of the level's kind (Kravo raster: no ink,
  // no paint; raster: transparent; vector: no strokes) of the size, dpi and
  // save box info gives, which becomes the frame's record. The image is made
  // the first time the frame is asked for: many new frames cost no memory
  // until each is shown, drawn or saved.
  void setBlankFrame(const TFrameId &fid, const ImageInfo &info);
  // Empty for a frame without an image. An image not in memory is read from
  // the level's file, when it was loaded from one, and kept in the image
  // cache, which may let it go again over its budget (the next ask reads it
  // once more); an image set, or asked for to be modified, is never let go.
  // A frame that shows a cleanup preview (see setFrame) gives the preview.
  TImageP getFrame(const TFrameId &fid, bool toBeModified = false) const;
  // A frame to read on another thread (a render's workers decode, not the
  // thread that owns the level). Holds the image when getFrame would not read
  // a file for it; otherwise, for a picture read unchanged from a file of its
  // own, what reads it: load() then works on any thread, and keeps what it
  // read in the image cache as getFrame does. Both empty: no image.
  // Copies share one read: whichever asks first reads the file, the others
  // wait for it and get the same image.
  class FrameLoad {
  public:
    TImageP image() const { return m_image; }
    bool needsLoad() const { return !m_image && m_read; }
    TImageP load() const;
    // What load() gave so far (null before it ran), and where the cache keeps it.
    TImageP loaded() const;
    QString cacheId() const;

  private:
    friend class TXshSimpleLevel;
    struct Read;
    TImageP m_image;
    std::shared_ptr<Read> m_read;
  };
  FrameLoad getFrameLoad(const TFrameId &fid) const;
  // The image cache's id of the frame's drawing.
  QString cacheId(const TFrameId &fid) const;
  // The scan of a frame as cleanup reads it: the drawing, never a preview
  // shown in its place. lineProcessed is kept for callers; the level holds
  // one source either way.
  TImageP getFrameToCleanup(const TFrameId &fid, bool lineProcessed) const;
  // The name under which the image manager keeps the frame's image for the
  // status (-1: the frame's own status).
  std::string getImageId(const TFrameId &fid, int frameStatus = -1) const;
  // The frame at full resolution, for copying it. With the flag
  // ImageManager::dontPutInCache an image not in memory is read from the
  // file for the caller alone: the level does not keep it.
  TImageP getFullsampledFrame(const TFrameId &fid, int flags = 0) const;
  // Reads every frame of the level now, so that showing them later waits
  // for no file: the icon maker (setIconMaker) gets each frame's image and
  // the level is marked iconsCached; the images stay in memory only with
  // cacheImagesAsWell.
  void loadAllIconsAndPutInCache(bool cacheImagesAsWell);
  // The GUI library makes and keeps the icons of the frames that
  // loadAllIconsAndPutInCache reads; GUI thread only. Without one no icon is
  // made.
  typedef std::function<void(TXshSimpleLevel *level, const TFrameId &fid, const TImageP &image)>
      IconMaker;
  static void setIconMaker(const IconMaker &maker);
  // The file a frame's image is read from when the level holds it as it is
  // there: the level was loaded from that file and the frame was neither set
  // nor asked for to be modified since (nor, while the level has unsaved
  // changes, read into memory at all). Empty otherwise: the image in memory is
  // the frame. Lets a reader of its own read the frame on another thread.
  TFilePath getUnchangedFramePath(const TFrameId &fid) const;
  bool iconsCached() const { return m_iconsCached; }
  void eraseFrame(const TFrameId &fid);
  void clearFrames();
  // Forgets the images read from the level's file so that the next ask reads
  // them again (with the level's current settings, such as subsampling).
  // Images set in memory or asked for to be modified stay, and a level with
  // unsaved changes keeps all of its images.
  void invalidateFrames();
  // A new empty image of the level's kind and size; empty for an unknown kind.
  TImageP createEmptyFrame() const;
  // The k-th frame in level order takes the k-th id and keeps its image and
  // its hooks. Refused (nothing changes) unless there is one distinct id per
  // frame.
  bool renumber(const std::vector<TFrameId> &fids);

  // What is known of a frame's image without the image (ImageBuilder fills
  // it). With create an empty record is made for a frame of the level;
  // otherwise null when none is kept. Setting another image, erasing or
  // renumbering the frame drops or carries the record with the image.
  ImageInfo *getFrameInfo(const TFrameId &fid, bool create);
  const ImageInfo *getFrameInfo(const TFrameId &fid) const;

  int getFrameStatus(const TFrameId &fid) const;
  void setFrameStatus(const TFrameId &fid, int status);

  // The frame id written with the template's padding and separator.
  static TFrameId formatFId(const TFrameId &fid, const TFrameId &templateFid);

  TPalette *getPalette() const { return m_palette; }
  void setPalette(TPalette *palette);

  // The size of the level's images in pixels.
  TDimension getResolution() const { return m_properties.getImageRes(); }
  // The dpi the level is shown at: the custom one by policy, else the images'
  // own, else the custom one. A frame showing a cleanup preview is shown at
  // the preview's own dpi (the cleanup camera's).
  TPointD getDpi(const TFrameId &fid = TFrameId(TFrameId::NO_FRAME), int frameStatus = -1) const;
  TPointD getImageDpi(const TFrameId &fid = TFrameId(TFrameId::NO_FRAME),
                      int frameStatus = -1) const;
};

typedef TSmartPointerT<TXshSimpleLevel> TXshSimpleLevelP;
