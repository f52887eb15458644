#pragma once

// The fx previews: the frames of an fx of the current xsheet rendered in
// the background into flipbooks, cached by frame and render settings.
// Edits drop what they touch and the previews render again once the edits
// pause.

#include "tfx.h"

#include <QObject>

#include <memory>
#include <vector>

class FlipBook;
class QMenu;
class QTimer;

class PreviewFxManager : public QObject {
  Q_OBJECT

public:
  static PreviewFxManager *instance();

  // Shows fx's preview in a flipbook, starting or refreshing it; with
  // forceFlipbook in a new flipbook even when one shows it already. Nothing
  // for a null fx.
  FlipBook *showNewPreview(TFxP fx, bool forceFlipbook = false);
  // Renders fx's preview again.
  void refreshView(TFxP fx);
  // Stops and drops every preview; with detachFlipbooks their flipbooks
  // keep their frames and forget the preview, else they are emptied.
  void reset(bool detachFlipbooks);
  // Stops and drops fx's preview; its flipbooks are emptied.
  void reset(TFxP fx);
  // While suspended no preview renders; suspending stops the renders under
  // way, resuming renders the frames still missing.
  static void suspendRendering(bool suspend);
  static bool isRenderingSuspended();

  // The preview commands of a flipbook's context menu (regenerate, clone,
  // freeze) when it shows an fx preview; nothing otherwise.
  void addPreviewCommands(FlipBook *flipbook, QMenu *menu);

  // Makes the schematic's preview request and "MI_PreviewFx" show previews
  // here; start-up does it once the main window exists.
  static void installPanelService();

  // How long edits must pause before the previews they touched render again.
  static const int kQuietMs = 300;

private:
  class Preview;

  PreviewFxManager();
  ~PreviewFxManager() override;

  Preview *previewOf(const FlipBook *flipbook) const;
  void dropPreview(Preview *preview, bool detachFlipbook);
  void dropDeadPreviews();
  // An edit touched fx (every preview for null): those previews stop and
  // render again once the edits pause.
  void onEdit(TFx *fx);
  void onQuiet();
  void clonePreview(FlipBook *flipbook);

  std::vector<std::unique_ptr<Preview>> m_previews;
  QTimer *m_quietTimer;
};
