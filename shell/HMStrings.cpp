/*
 * Returns each of the product's captions through platform::localized, with a key made of
 * "HMStrings." and the function's name, and the English text as the default. A translation is
 * matched by that key alone. Renaming a function therefore leaves its key unchanged, and changing
 * a default leaves existing translations as they were.
 */
#include "shell/HMStrings.h"

#include "platform/LocalizedText.h"

namespace HMStrings {

QString Cleanup()
{
    // Caption of the View menu's CleanUp command.
    return platform::localized("HMStrings.Cleanup", "Clean Up");
}

QString CleanupSelection()
{
    return platform::localized("HMStrings.CleanupSelection", "Clean Up Selection");
}

QString editCurrentSlice()
{
    return platform::localized("HMStrings.editCurrentSlice", "Edit Current Slice");
}

QString hideToolbar()
{
    // The View menu's toggletoolbar item is built with this caption; showToolbar is the other
    // state's text.
    return platform::localized("HMStrings.hideToolbar", "Hide Toolbar");
}

QString showToolbar()
{
    return platform::localized("HMStrings.showToolbar", "Show Toolbar");
}

QString snapToGrid()
{
    return platform::localized("HMStrings.snapToGrid", "Snap to Grid");
}

QString ViewMenu()
{
    return platform::localized("HMStrings.ViewMenu", "View");
}

QString RemoveOldTagsConfirm()
{
    // The default ends in the single ellipsis character U+2026, while kExport, kPageSetup and
    // kPrint end in three full stops.
    return platform::localized("HMStrings.RemoveOldTagsConfirm", "Remove Old Tags\u2026");
}

QString kAllTagsWindow()
{
    // Key and text differ: the text reads Tag Summary, and the Extra menu's TagsWindow item shows
    // it.
    return platform::localized("HMStrings.kAllTagsWindow", "Tag Summary");
}

QString kDoneEditing()
{
    return platform::localized("HMStrings.kDoneEditing", "Done Editing");
}

QString kExport()
{
    return platform::localized("HMStrings.kExport", "Export...");
}

QString kFinishInterruption()
{
    return platform::localized("HMStrings.kFinishInterruption", "Finish Interruption");
}

QString kStartInterruption()
{
    // Caption of the Tag menu's TagInterruption item; kFinishInterruption is the counterpart text
    // under its own key.
    return platform::localized("HMStrings.kStartInterruption", "Start Interruption\u2026");
}

QString kHelpAllOff()
{
    // The kHelp texts are whole phrases for help tags, where the captions around them are short
    // labels.
    return platform::localized("HMStrings.kHelpAllOff", "Turn off all tags");
}

QString kHelpHelp()
{
    return platform::localized("HMStrings.kHelpHelp", "Read The Fabulous Manual");
}

QString kHelpInterruption()
{
    return platform::localized("HMStrings.kHelpInterruption",
                               "Start an interruption and return to your original tag set when done");
}

QString kHelpNewTag()
{
    return platform::localized("HMStrings.kHelpNewTag", "Add a new tag to the tagspace");
}

QString kHelpPreferences()
{
    return platform::localized("HMStrings.kHelpPreferences", "Change the way the program works");
}

QString kHelpRecent()
{
    return platform::localized("HMStrings.kHelpRecent", "Choose a set of recently used tags");
}

QString kHelpReports()
{
    return platform::localized("HMStrings.kHelpReports", "Show the Reports window");
}

QString kMenuDeleteTag()
{
    return platform::localized("HMStrings.kMenuDeleteTag", "Remove Selected Tags");
}

QString kMenuEditTag()
{
    return platform::localized("HMStrings.kMenuEditTag", "Edit Label");
}

QString kMenuNewTag()
{
    // Just "New" under the Tag menu; the Extra menu's TagNewContextual uses the fuller "New Tag".
    return platform::localized("HMStrings.kMenuNewTag", "New");
}

QString kMenuNewTagContextual()
{
    return platform::localized("HMStrings.kMenuNewTagContextual", "New Tag");
}

QString kMenuReports()
{
    return platform::localized("HMStrings.kMenuReports", "Reports");
}

QString kMenuReportsWindow()
{
    // Caption of the Extra menu's ReportsWindow item; kMenuReports is a separate, shorter text.
    return platform::localized("HMStrings.kMenuReportsWindow", "Reports Window");
}

QString kMenuTag()
{
    return platform::localized("HMStrings.kMenuTag", "Tag");
}

QString kMenuTagsAllOff()
{
    return platform::localized("HMStrings.kMenuTagsAllOff", "Turn All Tags Off");
}

QString kMenuToggleTag()
{
    return platform::localized("HMStrings.kMenuToggleTag", "Toggle Active Status");
}

QString kRidezuTour()
{
    return platform::localized("HMStrings.kRidezuTour", "Ridezu Tour");
}

QString kPageSetup()
{
    return platform::localized("HMStrings.kPageSetup", "Page Setup...");
}

QString kPrint()
{
    return platform::localized("HMStrings.kPrint", "Print...");
}

QString kRecent()
{
    return platform::localized("HMStrings.kRecent", "Recent");
}

QString kToolbarAllOff()
{
    // A shorter form of kMenuTagsAllOff for the toolbar.
    return platform::localized("HMStrings.kToolbarAllOff", "All Off");
}

QString kToolbarInterruption()
{
    return platform::localized("HMStrings.kToolbarInterruption", "Interruption");
}

} // namespace HMStrings
