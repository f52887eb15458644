#include "versioncontroldialogs.h"

#include "svncleanupdialog.h"
#include "svncommitdialog.h"
#include "svncommitframerangedialog.h"
#include "svndeletedialog.h"
#include "svnlockframerangedialog.h"
#include "svnlockdialog.h"
#include "svnpurgedialog.h"
#include "svnrevertdialog.h"
#include "svnupdateandlockdialog.h"
#include "svnupdatedialog.h"
#include "versioncontrol.h"

namespace {

QDialog *createDialog(const QString &name, QWidget *parent, const QString &dir,
                      const QVariantList &a) {
  auto list = [&](int i) { return a.value(i).toStringList(); };
  auto text = [&](int i) { return a.value(i).toString(); };
  auto flag = [&](int i) { return a.value(i).toBool(); };
  auto number = [&](int i) { return a.value(i).toInt(); };
  if (name == "SVNCommitDialog") return new SVNCommitDialog(parent, dir, list(0), flag(1), number(2));
  if (name == "SVNCommitFrameRangeDialog")
    return new SVNCommitFrameRangeDialog(parent, dir, text(0));
  if (name == "SVNRevertDialog") return new SVNRevertDialog(parent, dir, list(0), flag(1), number(2));
  if (name == "SVNRevertFrameRangeDialog")
    return new SVNRevertFrameRangeDialog(parent, dir, text(0), text(1));
  if (name == "SVNUpdateDialog")
    return new SVNUpdateDialog(parent, dir, list(0), number(1), flag(2), flag(3), flag(4));
  if (name == "SVNUpdateAndLockDialog")
    return new SVNUpdateAndLockDialog(parent, dir, list(0), number(1), number(2));
  if (name == "SVNLockDialog") return new SVNLockDialog(parent, dir, list(0), flag(1), number(2));
  if (name == "SVNDeleteDialog") return new SVNDeleteDialog(parent, dir, list(0), flag(1), number(2));
  if (name == "SVNPurgeDialog") return new SVNPurgeDialog(parent, dir);
  if (name == "SVNCleanupDialog") return new SVNCleanupDialog(parent, dir);
  if (name == "SVNLockFrameRangeDialog")
    return new SVNLockFrameRangeDialog(parent, dir, text(0), number(1));
  if (name == "SVNLockMultiFrameRangeDialog")
    return new SVNLockMultiFrameRangeDialog(parent, dir, list(0));
  if (name == "SVNUnlockFrameRangeDialog") return new SVNUnlockFrameRangeDialog(parent, dir, text(0));
  if (name == "SVNUnlockMultiFrameRangeDialog")
    return new SVNUnlockMultiFrameRangeDialog(parent, dir, list(0));
  if (name == "SVNFrameRangeLockInfoDialog")
    return new SVNFrameRangeLockInfoDialog(parent, dir, text(0));
  if (name == "SVNMultiFrameRangeLockInfoDialog")
    return new SVNMultiFrameRangeLockInfoDialog(parent, dir, list(0));
  return nullptr;
}

}  // namespace

void installVersionControlDialogs() { VersionControl::setDialogFactory(createDialog); }
