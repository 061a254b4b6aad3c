#pragma once

#include <QString>

// The product's menu captions, the main toolbar's labels and help tags, and a few button
// captions that windows share. Each is looked up anew on every call, with its English text
// as the default.
namespace HMStrings {

QString Cleanup();
QString CleanupSelection();
QString editCurrentSlice();
QString hideToolbar();
QString showToolbar();
QString snapToGrid();
QString ViewMenu();
QString RemoveOldTagsConfirm();
QString kAllTagsWindow();
QString kDoneEditing();
QString kExport();
QString kFinishInterruption();
QString kStartInterruption();
QString kHelpAllOff();
QString kHelpHelp();
QString kHelpInterruption();
QString kHelpNewTag();
QString kHelpPreferences();
QString kHelpRecent();
QString kHelpReports();
QString kMenuDeleteTag();
QString kMenuEditTag();
QString kMenuNewTag();
QString kMenuNewTagContextual();
QString kMenuReports();
QString kMenuReportsWindow();
QString kMenuTag();
QString kMenuTagsAllOff();
QString kMenuToggleTag();
QString kRidezuTour();
QString kPageSetup();
QString kPrint();
QString kRecent();
QString kToolbarAllOff();
QString kToolbarInterruption();

} // namespace HMStrings
