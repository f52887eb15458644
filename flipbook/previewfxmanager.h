#pragma once

// The fx previews: the frames of an fx of the current xsheet rendered in
// the background into flipbooks, cached by frame and render settings.
// Edits drop what they touch and the previews render again once the edits
// pause.

#include "tfx.h"

#include <QObject>

class FlipBook;
class QMenu;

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
  // keep their frames and forget the preview.
  void reset(bool detachFlipbooks);
  // Stops and drops fx's preview.
  void reset(TFxP fx);
  // While suspended no preview renders; suspending stops the renders under
  // way.
  static void suspendRendering(bool suspend);
  static bool isRenderingSuspended();

  // The preview commands of a flipbook's context menu (regenerate, clone,
  // freeze) when it shows an fx preview; nothing otherwise.
  void addPreviewCommands(FlipBook *flipbook, QMenu *menu);

private:
  PreviewFxManager();
  ~PreviewFxManager() override;
};
