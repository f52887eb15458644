#include "resourceimportdialog.h"

ResourceImportDialog::ResourceImportDialog() : ResourceImportStrategy(DONT_IMPORT) {}
ResourceImportDialog::~ResourceImportDialog() {}

TFilePath ResourceImportDialog::process(KravoScene *, KravoScene *, TFilePath srcPath) {
  return srcPath;
}

void ResourceImportDialog::askImportQuestion(const TFilePath &) {}

void ResourceImportDialog::setImportEnabled(bool enabled) { m_importEnabled = enabled; }

bool ResourceImportDialog::aborted() const { return m_aborted; }
