#include "rendercommand.h"

RenderCommand::RenderCommand() {}

RenderCommand *RenderCommand::instance() {
  static RenderCommand command;
  return &command;
}

void RenderCommand::onRender() {}
void RenderCommand::onSaveAndRender() {}
void RenderCommand::onFastRender() {}
void RenderCommand::onPreview() {}
bool RenderCommand::isRendering() const { return false; }
void RenderCommand::cancel() {}
TFilePath RenderCommand::lastOutputPath() const { return TFilePath(); }

void installRenderCommands() {}
