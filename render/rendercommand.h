#pragma once

// The render commands: Render (MI_Render), Save and Render
// (MI_SaveAndRender), Fast Render to MP4 (MI_FastRender) and Preview
// (MI_Preview), bound when installRenderCommands runs, and Print Current
// Frame (MI_Print).

#include "tfilepath.h"

#include <QObject>

#include <memory>

class KravoScene;
class MovieRenderer;
class TOutputProperties;

class RenderCommand final : public QObject {
  Q_OBJECT

public:
  static RenderCommand *instance();

  // Renders the current scene with its output settings on the renderer's
  // threads, with a progress dialog that cancels; refused (with a message)
  // while a render runs. The output folder is made when missing and the
  // folder's listeners are told of the new files; then the output opens in
  // a flipbook when "generatedMovieViewEnabled" is on (the desktop's player
  // for "mov", "avi" and "3gp" when "defaultViewerEnabled" is on too).
  void onRender();
  // Saves the scene; renders only when the save succeeded.
  void onSaveAndRender();
  // Renders to "<scene name>.mp4" in the "fastRenderPath" folder with the
  // output settings' range, step, shrink and camera.
  void onFastRender();
  // Shows the current xsheet's output in an fx preview.
  void onPreview();

  bool isRendering() const;
  // Cancels a render under way, as the progress dialog's button does.
  void cancel();
  // The path the last render wrote (or was writing), absolute.
  TFilePath lastOutputPath() const;

signals:
  // A render ended: ok when every frame was written and the output is in
  // place.
  void renderFinished(bool ok);

private:
  class Imp;
  std::unique_ptr<Imp> m_imp;

  RenderCommand();
  ~RenderCommand() override;

  // Renders scene with op to outputPath (absolute, decoded); with
  // perColumn, the per-column output op asks for is honoured.
  void render(KravoScene *scene, const TOutputProperties &op, const TFilePath &outputPath,
              bool perColumn);
};

// Binds the commands above to their ids; start-up calls it once.
void installRenderCommands();
